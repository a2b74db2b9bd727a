// The selection controls: check-all boxes in step with their lists, the combo
// box that reloads the area list, the new-information box and Clear.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "main/window/check_list_box.h"
#include "tests/main/window/window_harness.h"

using namespace kazerune::gui;
using namespace kazerune::testing;

namespace {

enum class Toggle { Space, Mouse };
enum class WhichList { Areas, Services };

void UserToggle(Toggle how, CheckListBox& list, int row) {
  if (how == Toggle::Space) {
    ToggleWithSpace(list, row);
  } else {
    ToggleWithMouse(list, row);
  }
}

QCheckBox& BoxOf(MainWindow& window, WhichList which) {
  return which == WhichList::Areas ? *window.allAreasCheck : *window.allServicesCheck;
}

CheckListBox& ListOf(MainWindow& window, WhichList which) {
  return which == WhichList::Areas ? *window.areaList : *window.serviceList;
}

const QStringList kTokyoCities = {"千代田区", "中央区", "港区"};

}  // namespace

Q_DECLARE_METATYPE(Toggle)
Q_DECLARE_METATYPE(WhichList)

class WindowSelectionTest : public QObject {
  Q_OBJECT

 private slots:
  void CheckAllBoxFollowsTheUsersTicks_data();
  void CheckAllBoxFollowsTheUsersTicks();
  void CheckAllBoxTicksAndUnticksItsList_data();
  void CheckAllBoxTicksAndUnticksItsList();
  void ChangesFromCodeRunHandlersOnlyAsTheBoxesWould();
  void ComboChoiceReloadsTheAreaListAndDropsTicks();
  void PrefectureWithoutCitiesLeavesTheListEmpty();
  void NewInformationLocksTheServicesKeepingTheirTicks();
  void ClearAnsweredNoChangesNothing();
  void ClearAnsweredYesResetsTheSelection();
  void ClearInAllPrefectureModeKeepsTheListItHas();
  void DatabaseErrorIsShownAndTheWindowGoesOn();
};

void WindowSelectionTest::CheckAllBoxFollowsTheUsersTicks_data() {
  QTest::addColumn<WhichList>("which");
  QTest::addColumn<Toggle>("how");
  QTest::newRow("areas, space key") << WhichList::Areas << Toggle::Space;
  QTest::newRow("areas, mouse") << WhichList::Areas << Toggle::Mouse;
  QTest::newRow("services, space key") << WhichList::Services << Toggle::Space;
  QTest::newRow("services, mouse") << WhichList::Services << Toggle::Mouse;
}

// A user toggle of each item, by key or by mouse, must keep the check-all box in step with the
// list, in both directions.
void WindowSelectionTest::CheckAllBoxFollowsTheUsersTicks() {
  QFETCH(WhichList, which);
  QFETCH(Toggle, how);
  WindowHarness harness;
  MainWindow& window = harness.Open();
  QCheckBox& box = BoxOf(window, which);
  CheckListBox& list = ListOf(window, which);
  // The box is checked before each toggle, not after, so it must stay unticked until the last item
  // is ticked.
  for (int row = 0; row < list.Count(); ++row) {
    QVERIFY2(!box.isChecked(), qPrintable(QString("ticked before item %1").arg(row)));
    UserToggle(how, list, row);
    QVERIFY(list.Checked(row));
  }
  QVERIFY(box.isChecked());
  // Unticking row 5 must untick the box. The list needs at least six items, both for this step and
  // so that Count() - 6 below is not negative.
  UserToggle(how, list, 5);
  QVERIFY(!box.isChecked());
  // For a 47-item list this builds five '1', one '0', then 41 '1', so only row 5 is unticked.
  const std::string expected = std::string(5, '1') + "0" + std::string(list.Count() - 6, '1');
  QCOMPARE(Ticks(list), expected);
  // Re-ticking the single gap must tick the box again.
  UserToggle(how, list, 5);
  QVERIFY(box.isChecked());
}

void WindowSelectionTest::CheckAllBoxTicksAndUnticksItsList_data() {
  QTest::addColumn<WhichList>("which");
  QTest::newRow("areas") << WhichList::Areas;
  QTest::newRow("services") << WhichList::Services;
}

// Clicking the check-all box ticks every item and moves focus to the list, and pressing space on
// the box unticks them all.
void WindowSelectionTest::CheckAllBoxTicksAndUnticksItsList() {
  QFETCH(WhichList, which);
  WindowHarness harness;
  MainWindow& window = harness.Open();
  // The window is activated and awaited so that the focus comparison below is meaningful.
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QCheckBox& box = BoxOf(window, which);
  CheckListBox& list = ListOf(window, which);
  // Starting with only rows 1 and 2 ticked shows that the click ticks every item rather than
  // flipping each one.
  Tick(list, {1, 2});
  box.setFocus();
  QTest::mouseClick(&box, Qt::LeftButton);
  QCOMPARE(Ticks(list), std::string(list.Count(), '1'));
  QCOMPARE(QApplication::focusWidget(), &list);
  box.setFocus();
  QTest::keyClick(&box, Qt::Key_Space);
  QVERIFY(!box.isChecked());
  QCOMPARE(Ticks(list), std::string(list.Count(), '0'));
}

// The area list holds 47 items right after Open, which is the count the checks below rely on.
void WindowSelectionTest::ChangesFromCodeRunHandlersOnlyAsTheBoxesWould() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  // Ticking every item from code leaves the box alone.
  window.areaList->SetAllChecked(true);
  QVERIFY(!window.allAreasCheck->isChecked());
  // A box set from code runs its handler when its state changes...
  window.areaList->SetAllChecked(false);
  window.allAreasCheck->setChecked(true);
  QCOMPARE(Ticks(*window.areaList), std::string(47, '1'));
  // ...and not when it stays the same.
  window.areaList->SetChecked(0, false);
  window.allAreasCheck->setChecked(true);
  QVERIFY(!window.areaList->Checked(0));
  // The combo index set from code does not reload the list.
  window.areaCombo->setCurrentIndex(kTokyo);
  QCOMPARE(window.areaList->Count(), 47);
}

// A user choice in the combo replaces the area list, clears every tick, moves the current row to 0
// and unticks the check-all box.
void WindowSelectionTest::ComboChoiceReloadsTheAreaListAndDropsTicks() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  // The box is ticked first so the reload can be seen to untick it.
  window.allAreasCheck->setChecked(true);
  PickArea(window, kTokyo);
  QCOMPARE(Items(*window.areaList), kTokyoCities);
  QCOMPARE(Ticks(*window.areaList), std::string("000"));
  QCOMPARE(window.areaList->ItemIndex(), 0);
  QVERIFY(!window.allAreasCheck->isChecked());
  // Ticking every item before returning to index 0 shows that the reloaded full list also comes
  // back unticked.
  window.areaList->SetAllChecked(true);
  PickArea(window, 0);
  QCOMPARE(window.areaList->Count(), 47);
  // Checking the last of the 47 items confirms that the whole list reloaded in order.
  QCOMPARE(window.areaList->ItemText(46), QString("沖縄県"));
  QCOMPARE(Ticks(*window.areaList), std::string(47, '0'));
  QCOMPARE(window.areaList->ItemIndex(), 0);
}

// Picking kAomori must leave the area list with zero items. The item index then becomes -1,
// meaning no current row, and focus must stay on the combo.
void WindowSelectionTest::PrefectureWithoutCitiesLeavesTheListEmpty() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  window.areaCombo->setFocus();
  PickArea(window, kAomori);
  QCOMPARE(window.areaList->Count(), 0);
  QCOMPARE(window.areaList->ItemIndex(), -1);
  QCOMPARE(QApplication::focusWidget(), window.areaCombo);
}

// Ticking the new-information box disables the service box and list, and unticking it enables them
// again without touching their ticks.
void WindowSelectionTest::NewInformationLocksTheServicesKeepingTheirTicks() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  // Rows 1 and 3 are ticked, so after the lock and unlock the check at 176 expects "0101" followed
  // by 25 zeros, which is 29 services.
  Tick(*window.serviceList, {1, 3});
  QTest::mouseClick(window.newInfoCheck, Qt::LeftButton);
  QVERIFY(!window.allServicesCheck->isEnabled());
  QVERIFY(!window.serviceList->isEnabled());
  QTest::mouseClick(window.newInfoCheck, Qt::LeftButton);
  QVERIFY(window.allServicesCheck->isEnabled());
  QVERIFY(window.serviceList->isEnabled());
  QCOMPARE(Ticks(*window.serviceList), "0101" + std::string(25, '0'));
}

// When the Clear confirmation is answered No, the area choice, all ticks and the service lock set
// up here stay as they were.
void WindowSelectionTest::ClearAnsweredNoChangesNothing() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  PickArea(window, kTokyo);
  Tick(*window.areaList, {1});
  window.allServicesCheck->setChecked(true);
  window.newInfoCheck->setChecked(true);
  // The harness returns No to the confirmation, and the check at 188 requires exactly one message
  // to have been shown.
  harness.messages.answers = {MessageAnswer::No};
  QTest::mouseClick(window.clearButton, Qt::LeftButton);
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  QCOMPARE(harness.messages.shown[0].text, QString("設定した条件を初期化します。\nよろしいですか？"));
  QCOMPARE(harness.messages.shown[0].caption, QString("変更確認"));
  QCOMPARE(harness.messages.shown[0].flags, unsigned{MsgYesNo | MsgIconQuestion | MsgTopmost});
  QCOMPARE(window.areaCombo->currentIndex(), kTokyo);
  QCOMPARE(Ticks(*window.areaList), std::string("010"));
  // All 29 services were ticked through their box and stay ticked. The service list stays disabled
  // because new information is still ticked.
  QCOMPARE(Ticks(*window.serviceList), std::string(29, '1'));
  QVERIFY(window.newInfoCheck->isChecked());
  QVERIFY(!window.serviceList->isEnabled());
}

// When Clear is answered Yes, the combo returns to index 0, every box and tick is cleared, the
// services are unlocked and both current rows go back to 0.
void WindowSelectionTest::ClearAnsweredYesResetsTheSelection() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  // Renaming area 1 in the database after Open shows that Clear reloads the prefecture names from
  // the database when the combo was away from index 0.
  harness.ChangeDatabase("UPDATE T00_AREA SET AreaName = '北海道（DB）' WHERE AreaID = 1");
  PickArea(window, kTokyo);
  window.allAreasCheck->setChecked(true);
  window.allServicesCheck->setChecked(true);
  window.newInfoCheck->setChecked(true);
  // Moving the service current row to 7 lets the test show that Clear resets it to 0.
  window.serviceList->SetItemIndex(7);
  harness.messages.answers = {MessageAnswer::Yes};
  QTest::mouseClick(window.clearButton, Qt::LeftButton);
  QVERIFY(window.statusLabel->text().isEmpty());
  QCOMPARE(window.areaCombo->currentIndex(), 0);
  QCOMPARE(window.areaList->ItemText(0), QString("北海道（DB）"));
  QCOMPARE(Ticks(*window.areaList), std::string(47, '0'));
  QCOMPARE(Ticks(*window.serviceList), std::string(29, '0'));
  for (QCheckBox* box : {window.allAreasCheck, window.allServicesCheck, window.newInfoCheck})
    QVERIFY(!box->isChecked());
  QVERIFY(window.allServicesCheck->isEnabled());
  QVERIFY(window.serviceList->isEnabled());
  QCOMPARE(window.areaList->ItemIndex(), 0);
  QCOMPARE(window.serviceList->ItemIndex(), 0);
}

// Here the combo stays at index 0. The old name is still expected after Clear, so the loaded list
// is kept and only the ticks on rows 0 and 12 are dropped.
void WindowSelectionTest::ClearInAllPrefectureModeKeepsTheListItHas() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  harness.ChangeDatabase("UPDATE T00_AREA SET AreaName = '北海道（DB）' WHERE AreaID = 1");
  Tick(*window.areaList, {0, 12});
  harness.messages.answers = {MessageAnswer::Yes};
  QTest::mouseClick(window.clearButton, Qt::LeftButton);
  QCOMPARE(window.areaList->ItemText(0), QString("北海道"));
  QCOMPARE(Ticks(*window.areaList), std::string(47, '0'));
}

// After the city table is dropped, reloading for kTokyo fails. That must produce one message whose
// caption is "Kazerune" and whose text names the table.
void WindowSelectionTest::DatabaseErrorIsShownAndTheWindowGoesOn() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  harness.ChangeDatabase("DROP TABLE T01_CITY");
  PickArea(window, kTokyo);
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  QCOMPARE(harness.messages.shown[0].caption, QString("Kazerune"));
  QVERIFY2(harness.messages.shown[0].text.contains("T01_CITY"), qPrintable(harness.messages.shown[0].text));
  // Picking index 0 afterwards must still load all 47 items and leave the window idle, so the
  // error does not block later use.
  PickArea(window, 0);
  QCOMPARE(window.areaList->Count(), 47);
  QVERIFY(IsIdle(window));
}

// QTEST_MAIN creates the application and runs the private slots as tests. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(WindowSelectionTest)
#include "window_selection_test.moc"
