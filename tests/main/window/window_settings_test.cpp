// The selection kept in db/zrk.ini: restored at start, saved when the idle
// window closes.

#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include "main/window/check_list_box.h"
#include "tests/main/window/window_harness.h"

using namespace kazerune::gui;
using namespace kazerune::testing;

// Each slot builds its own WindowHarness, so every test starts from a fresh folder and writes
// whatever ini it needs before opening the window; a slot with a _data twin runs once per row that
// twin adds.
class WindowSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void FirstStartTicksNothing();
  void MissingKeysTickEverything_data();
  void MissingKeysTickEverything();
  void ServiceTicksAreReadByPosition_data();
  void ServiceTicksAreReadByPosition();
  void AreaSelOutsideTheComboLeavesItWithoutSelection_data();
  void AreaSelOutsideTheComboLeavesItWithoutSelection();
  void PrefectureCitiesRoundTrip();
  void CityTicksFollowPositionsWhenTheCitiesChanged();
  void SaveLeavesTheRestOfTheFileAsItWas();
  void NothingIsWrittenWithoutTheDbFolder();
  void FailedSaveIsShownAndTheWindowStillCloses();
};

// With no ini written at all, every area and service row starts unticked; this differs from an ini
// that exists but lacks the lists, which ticks everything.
void WindowSettingsTest::FirstStartTicksNothing() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  // Ticks gives one character per row, so the lengths match the 47 prefectures and 29 services.
  QCOMPARE(Ticks(*window.areaList), std::string(47, '0'));
  QCOMPARE(Ticks(*window.serviceList), std::string(29, '0'));
  QVERIFY(!window.allAreasCheck->isChecked());
  QVERIFY(!window.allServicesCheck->isChecked());
  QCOMPARE(window.areaList->ItemIndex(), 0);
  QCOMPARE(window.serviceList->ItemIndex(), 0);
  QCOMPARE(window.areaCombo->currentIndex(), 0);
}

// Each row is a file that exists but has no usable AreaSelect or ItemSelect, whether the section,
// the keys or their values are missing; every such case must tick all rows, set both all boxes and
// show no message.
void WindowSettingsTest::MissingKeysTickEverything_data() {
  QTest::addColumn<QString>("ini");
  QTest::newRow("empty file") << "";
  QTest::newRow("empty Config") << "[Config]\n";
  QTest::newRow("no Config") << "[Site]\nPauseMs=0\n";
  // AreaSel alone is not a stored selection: the two tick lists are still missing.
  QTest::newRow("lists missing") << "[Config]\nAreaSel=0\n";
  QTest::newRow("lists empty") << "[Config]\nAreaSelect=\nItemSelect=\n";
}

void WindowSettingsTest::MissingKeysTickEverything() {
  QFETCH(QString, ini);
  WindowHarness harness;
  harness.WriteIni(ini.toStdString());
  MainWindow& window = harness.Open();
  QCOMPARE(Ticks(*window.areaList), std::string(47, '1'));
  QCOMPARE(Ticks(*window.serviceList), std::string(29, '1'));
  QVERIFY(window.allAreasCheck->isChecked());
  QVERIFY(window.allServicesCheck->isChecked());
  QCOMPARE(window.areaList->ItemIndex(), 0);
  QCOMPARE(window.serviceList->ItemIndex(), 0);
  QVERIFY(harness.messages.shown.empty());
}

// Stored ticks are read character by character against row positions, and the current row becomes
// the first ticked row, or row 0 when none is ticked.
void WindowSettingsTest::ServiceTicksAreReadByPosition_data() {
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QString>("ticks");
  QTest::addColumn<bool>("allBox");
  QTest::addColumn<int>("current");
  const std::string none(29, '0');
  // The 'x' reads as unticked, so "1x1" gives rows 0 and 2 ticked; row 0 is the first tick, so it
  // stays current.
  QTest::newRow("1x1") << "1x1" << QString::fromStdString("101" + none.substr(3)) << false << 0;
  // The first '1' is at position 3, so row 3 becomes current.
  QTest::newRow("first tick current") << "0001" << QString::fromStdString("0001" + none.substr(4)) << false << 3;
  QTest::newRow("none ticked") << QString::fromStdString(none) << QString::fromStdString(none) << false << 0;
  // The 11 characters past row 28 are dropped; with all 29 rows ticked, the all box is checked.
  QTest::newRow("longer than the list") << QString(40, '1') << QString(29, '1') << true << 0;
}

void WindowSettingsTest::ServiceTicksAreReadByPosition() {
  QFETCH(QString, stored);
  QFETCH(QString, ticks);
  QFETCH(bool, allBox);
  QFETCH(int, current);
  WindowHarness harness;
  harness.WriteIni("[Config]\nItemSelect=" + stored.toStdString() + "\nAreaSelect=0\n");
  MainWindow& window = harness.Open();
  QCOMPARE(QString::fromStdString(Ticks(*window.serviceList)), ticks);
  QCOMPARE(window.allServicesCheck->isChecked(), allBox);
  QCOMPARE(window.serviceList->ItemIndex(), current);
}

// The combo holds 48 entries, indices 0 to 47, so 99 and 48 leave it without a current item (-1),
// and -1 is what gets saved; text that is not a number and negative values fall back to index 0.
void WindowSettingsTest::AreaSelOutsideTheComboLeavesItWithoutSelection_data() {
  QTest::addColumn<QString>("areaSel");
  QTest::addColumn<int>("comboIndex");
  QTest::newRow("99") << "99" << -1;
  QTest::newRow("48") << "48" << -1;
  QTest::newRow("not a number") << "abc" << 0;
  QTest::newRow("negative") << "-3" << 0;
}

void WindowSettingsTest::AreaSelOutsideTheComboLeavesItWithoutSelection() {
  QFETCH(QString, areaSel);
  QFETCH(int, comboIndex);
  WindowHarness harness;
  // Both tick strings are shorter than their lists: the missing positions read as unticked, and
  // the save pads them with '0' to 47 and 29 characters.
  harness.WriteIni("[Config]\nAreaSel=" + areaSel.toStdString() + "\nAreaSelect=01\nItemSelect=1\n");
  MainWindow& window = harness.Open();
  QCOMPARE(window.areaCombo->currentIndex(), comboIndex);
  QCOMPARE(window.areaList->Count(), 47);
  QCOMPARE(Ticks(*window.areaList), "01" + std::string(45, '0'));
  // Closing rewrites [Config] with the combo index, full-length tick strings and MakeWorkbook=0,
  // in that order.
  window.close();
  QCOMPARE(harness.IniText(), "[Config]\nAreaSel=" + std::to_string(comboIndex) + "\nAreaSelect=01" +
                                  std::string(45, '0') + "\nItemSelect=1" + std::string(28, '0') +
                                  "\nMakeWorkbook=0\n");
}

// The second Open reuses the same harness and ini, so it reads back exactly what the first window
// saved on close.
void WindowSettingsTest::PrefectureCitiesRoundTrip() {
  WindowHarness harness;
  MainWindow& first = harness.Open();
  PickArea(first, kTokyo);
  Tick(*first.areaList, {1, 2});
  Tick(*first.serviceList, {2, 5});
  QVERIFY(first.close());
  // Rows 2 and 5 of 29: "001001" followed by 23 zeros.
  const std::string services = "001001" + std::string(23, '0');
  QCOMPARE(harness.IniText(), "[Config]\nAreaSel=13\nAreaSelect=011\nItemSelect=" + services + "\nMakeWorkbook=0\n");

  MainWindow& second = harness.Open();
  QCOMPARE(second.areaCombo->currentIndex(), kTokyo);
  QCOMPARE(Items(*second.areaList), (QStringList{"千代田区", "中央区", "港区"}));
  // The area list now holds three city rows, so the stored tick string is 3 characters long, not
  // 47.
  QCOMPARE(Ticks(*second.areaList), std::string("011"));
  QCOMPARE(second.areaList->ItemIndex(), 1);
  QVERIFY(!second.allAreasCheck->isChecked());
  QCOMPARE(Ticks(*second.serviceList), services);
  // The current row is the first ticked one: row 1 among the cities and row 2 among the services.
  QCOMPARE(second.serviceList->ItemIndex(), 2);
}

// City ticks are kept by position, not by city: once 13101 is deleted, "011" is laid over 中央区 and
// 港区 as "01", so the tick that belonged to 中央区 now falls on 港区 and the third character has no row.
void WindowSettingsTest::CityTicksFollowPositionsWhenTheCitiesChanged() {
  WindowHarness harness;
  harness.WriteIni("[Config]\nAreaSel=13\nAreaSelect=011\nItemSelect=1\n");
  harness.ChangeDatabase("DELETE FROM T01_CITY WHERE CityID = '13101'");
  MainWindow& window = harness.Open();
  QCOMPARE(Items(*window.areaList), (QStringList{"中央区", "港区"}));
  QCOMPARE(Ticks(*window.areaList), std::string("01"));
}

// Section and key names are matched without regard to case; the existing key is rewritten in place
// under the saved spelling, and the new keys are added at the end of the section, before its blank
// line. Comments, quoted values, other sections and CRLF endings are kept.
void WindowSettingsTest::SaveLeavesTheRestOfTheFileAsItWas() {
  WindowHarness harness;
  const std::string site =
      "; where the site is\r\n[Site]\r\nHost=127.0.0.1:8443\r\nCaFile=C:\\certs\\my ca.pem\r\n\r\n";
  harness.WriteIni(site + "[config]\r\nitemselect=1\r\nOther=\"kept\"\r\n\r\n[Later]\r\nx=1\r\n");
  MainWindow& window = harness.Open();
  // The stored '1' for row 0 plus the tick on row 1 save as "11" and 27 zeros; AreaSelect was
  // missing, so all 47 areas were ticked and are saved that way.
  Tick(*window.serviceList, {1});
  QVERIFY(window.close());
  QCOMPARE(harness.IniText(), site + "[config]\r\nItemSelect=11" + std::string(27, '0') +
                                  "\r\nOther=\"kept\"\r\nAreaSel=0\r\nAreaSelect=" + std::string(47, '1') +
                                  "\r\nMakeWorkbook=0\r\n\r\n[Later]\r\nx=1\r\n");
}

// When the db folder is gone at close, the save neither recreates it nor reports anything, and the
// close still succeeds.
void WindowSettingsTest::NothingIsWrittenWithoutTheDbFolder() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  std::filesystem::remove_all(harness.folder / "db");
  QVERIFY(window.close());
  QVERIFY(!std::filesystem::exists(harness.folder / "db"));
  QVERIFY(harness.messages.shown.empty());
}

void WindowSettingsTest::FailedSaveIsShownAndTheWindowStillCloses() {
  WindowHarness harness;
  // A folder where the new text would go beside the file: nowhere to write.
  std::filesystem::create_directories(harness.folder / "db" / "zrk.ini.new" / "in the way");
  MainWindow& window = harness.Open();
  // The blocking folder only matters when writing: opening reads without complaint.
  QVERIFY(harness.messages.shown.empty());
  QVERIFY(window.close());
  QCOMPARE(harness.messages.Captions(), QStringList{"Kazerune"});
  QVERIFY(harness.messages.shown[0].text.contains("zrk.ini"));
}

QTEST_MAIN(WindowSettingsTest)
#include "window_settings_test.moc"
