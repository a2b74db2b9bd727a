// The city table refresh from the window: Ctrl+Shift+F12, its question, the
// locked window, and the outcome.

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "areas/area_database.h"
#include "areas/city_refresh.h"
#include "main/window/check_list_box.h"
#include "tests/main/window/window_harness.h"
#include "tests/support/city_list_site.h"
#include "tests/support/loopback_site.h"

using namespace kazerune;
using namespace kazerune::gui;
using namespace kazerune::testing;

namespace {

// Every prefecture answers with an empty list, 東京都 with two towns; the
// table holds no town before, so that no prefecture loses its cities.
void ServeCityLists(WindowHarness& harness) {
  // Emptying T01_CITY first means the table after a successful refresh holds only the towns served
  // here, so the replacement can be compared row for row.
  harness.ChangeDatabase("DELETE FROM T01_CITY");
  FakeSite& site = harness.site;
  SiteConfig config;
  // One empty list for each of the 47 prefectures, so every request of the refresh has an answer;
  // 47 is also the request count the tests expect.
  for (int areaId = 1; areaId <= 47; ++areaId) site.AddGet(CityListUrl(config, areaId), "[]\r\n");
  // Registered after the loop for the same URL, so the Tokyo list carries three towns; the tests
  // expect them under AreaID 13, and the one named bad lets a trigger refuse its insert.
  site.AddGet(CityListUrl(config, kTokyo),
              TownObject("新宿区", "13104") + TownObject("bad", "13105") + TownObject("渋谷区", "13113") + "\r\n");
}

// Reads the table through a fresh AreaDatabase on the harness's file, so it sees what the refresh
// committed; rows come ordered by AreaID and CityID as "AreaID CityID CityName", for example "13
// 13104 新宿区", so two snapshots compare as vectors.
std::vector<std::string> CityRows(const WindowHarness& harness) {
  AreaDatabase database(harness.DatabaseFile());
  std::vector<std::string> rows;
  for (const auto& row : database.Query("SELECT AreaID, CityID, CityName FROM T01_CITY ORDER BY AreaID, CityID")) {
    rows.push_back(row.Field("AreaID") + " " + row.Field("CityID") + " " + row.Field("CityName"));
  }
  return rows;
}

// The window is made active and waited for before the key click, so the shortcut is sent to an
// active window; a window that never becomes active fails the check here.
void PressRefreshShortcut(MainWindow& window) {
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
}

// Waits until the refresh has ended: Cancel is off again.
bool WaitForTheEnd(const MainWindow& window) {
  // Polls for up to 20000 ms and returns false on timeout, which the callers turn into a failed
  // QVERIFY.
  return QTest::qWaitFor([&] { return !window.cancelButton->isEnabled(); }, 20000);
}

}  // namespace

// Each private slot runs as one Qt Test case with a new WindowHarness of its own.
class WindowRefreshTest : public QObject {
  Q_OBJECT

 private slots:
  void ShortcutAnsweredNoChangesNothing();
  void ShortcutAnsweredYesReplacesTheCityTable();
  void NewInformationKeepsTheServicesLockedAfterTheRefresh();
  void FailedInsertShowsNgOnceAndStoresTheOthers();
  void PrefectureWithoutAnswerKeepsTheOldTable();
  void RefusedListsKeepTheOldTableAndSaySo();
  void RefreshHeldBackByTheSiteIsCancelledAndKeepsTheOldTable();
};

void WindowRefreshTest::ShortcutAnsweredNoChangesNothing() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  const auto before = CityRows(harness);
  // The one queued answer is No, so the question is the only message and the refresh never starts.
  harness.messages.answers = {MessageAnswer::No};
  PressRefreshShortcut(window);
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  QCOMPARE(harness.messages.shown[0].text, QStringLiteral("市区町村データを更新しますか？"));
  QCOMPARE(harness.messages.shown[0].caption, QStringLiteral("確認"));
  QCOMPARE(harness.messages.shown[0].flags, unsigned{MsgYesNo | MsgIconQuestion});
  // No request reached the site, and the table compares equal to the snapshot taken before the
  // shortcut.
  QVERIFY(harness.site.Requests().empty());
  QCOMPARE(CityRows(harness), before);
}

void WindowRefreshTest::ShortcutAnsweredYesReplacesTheCityTable() {
  WindowHarness harness;
  ServeCityLists(harness);
  MainWindow& window = harness.Open();
  // Attached after Open and before the shortcut, so the first request the gate counts and holds is
  // the refresh's first prefecture.
  harness.gate.Attach(harness.site);
  harness.messages.answers = {MessageAnswer::Yes};
  QStringList statusAtTheMessages;
  // Records the status at the moment each message appears; its last entry is the status shown with
  // the completion message.
  harness.messages.onShow = [&](const ShownMessage&) { statusAtTheMessages << window.statusLabel->text(); };
  PressRefreshShortcut(window);
  // The window answers while the first request is held, locked as during a run.
  QVERIFY(QTest::qWaitFor([&] { return harness.gate.Arrived() == 1; }, 20000));
  QVERIFY(IsLocked(window));
  // QTRY polls until the status shows the first of 47 prefectures while its request is still held.
  QTRY_COMPARE(window.statusLabel->text(), QStringLiteral("1/47 取得中..."));
  // Opening the gate releases the held request and lets the other 46 through.
  harness.gate.Open();
  QVERIFY(WaitForTheEnd(window));

  // One request per prefecture: 47 in all.
  QCOMPARE(harness.site.Requests().size(), std::size_t{47});
  QVERIFY(IsIdle(window));
  QCOMPARE(harness.messages.shown.back().text, QStringLiteral("処理完了"));
  QCOMPARE(harness.messages.shown.back().caption, QStringLiteral("Kazerune"));
  // The status says how the refresh ended from its message on, and the bar is empty again.
  QCOMPARE(statusAtTheMessages.last(), QStringLiteral("市区町村データを更新しました。"));
  QCOMPARE(window.statusLabel->text(), QStringLiteral("市区町村データを更新しました。"));
  QCOMPARE(window.progressBar->value(), 0);
  // The row named bad is stored here, as no trigger refuses it in this test.
  QCOMPARE(CityRows(harness), (std::vector<std::string>{"13 13104 新宿区", "13 13105 bad", "13 13113 渋谷区"}));
  // No scratch file is left in the db folder after the refresh.
  QVERIFY(ScratchFilesIn(harness.folder / "db").empty());
}

void WindowRefreshTest::NewInformationKeepsTheServicesLockedAfterTheRefresh() {
  WindowHarness harness;
  ServeCityLists(harness);
  MainWindow& window = harness.Open();
  // Checked before the refresh: after it ends, Start is back on but the service controls stay off,
  // as a new-information run takes no service.
  window.newInfoCheck->setChecked(true);
  harness.messages.answers = {MessageAnswer::Yes};
  PressRefreshShortcut(window);
  QVERIFY(WaitForTheEnd(window));
  QCOMPARE(harness.messages.shown.back().text, QStringLiteral("処理完了"));
  QVERIFY(window.startButton->isEnabled());
  QVERIFY(!window.allServicesCheck->isEnabled());
  QVERIFY(!window.serviceList->isEnabled());
}

void WindowRefreshTest::FailedInsertShowsNgOnceAndStoresTheOthers() {
  WindowHarness harness;
  ServeCityLists(harness);
  // The trigger aborts only the insert of the town named bad; the other two towns of the Tokyo
  // list are still stored.
  harness.ChangeDatabase(
      "CREATE TRIGGER refuse BEFORE INSERT ON T01_CITY WHEN NEW.CityName = 'bad' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  MainWindow& window = harness.Open();
  harness.messages.answers = {MessageAnswer::Yes};
  PressRefreshShortcut(window);
  QVERIFY(WaitForTheEnd(window));

  // Three messages: the question, a single NG for the refused row, and the completion message.
  QCOMPARE(harness.messages.Captions().count(), 3);  // the question, "NG", "処理完了"
  QCOMPARE(harness.messages.shown[1].text, QStringLiteral("NG"));
  QCOMPARE(harness.messages.shown[2].text, QStringLiteral("処理完了"));
  QCOMPARE(CityRows(harness), (std::vector<std::string>{"13 13104 新宿区", "13 13113 渋谷区"}));
}

void WindowRefreshTest::PrefectureWithoutAnswerKeepsTheOldTable() {
  WindowHarness harness;
  // Only prefectures 1 to 19 have lists; the 20th request meets the refused connection, so the
  // refresh stops after 20 requests and its message names that prefecture, 長野県.
  for (int areaId = 1; areaId < 20; ++areaId) harness.site.AddGet(CityListUrl(SiteConfig{}, areaId), "[]\r\n");
  // The failure's fields feed both the message and the details: no HTTP status (0) and libcurl
  // error 7 with its text.
  harness.site.FailWith({FailureCause::ConnectionRefused, "www.wam.go.jp", 0, 7, "Couldn't connect to server"});
  MainWindow& window = harness.Open();
  const auto before = CityRows(harness);
  harness.messages.answers = {MessageAnswer::Yes};
  // Qt Test expects this debug line and keeps it out of the output; the test fails if it is never
  // logged.
  QTest::ignoreMessage(QtDebugMsg, "HTTP ステータス: なし\nlibcurl のエラー 7: Couldn't connect to server");
  QString statusAtTheMessage;
  harness.messages.onShow = [&](const ShownMessage&) { statusAtTheMessage = window.statusLabel->text(); };
  PressRefreshShortcut(window);
  QVERIFY(WaitForTheEnd(window));

  QCOMPARE(harness.site.Requests().size(), std::size_t{20});
  QVERIFY(harness.messages.shown.back().text.contains(QStringLiteral("長野県")));
  QVERIFY(harness.messages.shown.back().text.contains(QStringLiteral(
      "\nwww.wam.go.jp に接続できませんでした (接続を拒否されました)。ホスト名とポート番号を確認してください。\n")));
  QCOMPARE(harness.messages.shown.back().details,
           QStringLiteral("HTTP ステータス: なし\nlibcurl のエラー 7: Couldn't connect to server"));
  QCOMPARE(harness.messages.shown.back().caption, QStringLiteral("Error"));
  // The failed refresh leaves the table as it was.
  QCOMPARE(CityRows(harness), before);
  QVERIFY(IsIdle(window));
  QCOMPARE(statusAtTheMessage, QStringLiteral("サイトにアクセスできないため市区町村データを更新できませんでした。"));
  QCOMPARE(window.statusLabel->text(), statusAtTheMessage);
  QCOMPARE(window.progressBar->value(), 0);
}

// Lists without a single town are refused: the refresh ends as an error.
void WindowRefreshTest::RefusedListsKeepTheOldTableAndSaySo() {
  WindowHarness harness;
  // Every list, Tokyo's included, is empty, which the refresh refuses.
  for (int areaId = 1; areaId <= 47; ++areaId) harness.site.AddGet(CityListUrl(SiteConfig{}, areaId), "[]\r\n");
  MainWindow& window = harness.Open();
  const auto before = CityRows(harness);
  harness.messages.answers = {MessageAnswer::Yes};
  QString statusAtTheMessage;
  harness.messages.onShow = [&](const ShownMessage&) { statusAtTheMessage = window.statusLabel->text(); };
  PressRefreshShortcut(window);
  QVERIFY(WaitForTheEnd(window));

  QVERIFY(
      harness.messages.shown.back().text.contains(QStringLiteral("どの都道府県の一覧にも市区町村がありませんでした")));
  // The refused refresh keeps the old table, and the status and bar end as after the unreachable
  // site, with the error wording.
  QCOMPARE(CityRows(harness), before);
  QCOMPARE(statusAtTheMessage, QStringLiteral("エラーのため市区町村データを更新できませんでした。"));
  QCOMPARE(window.statusLabel->text(), statusAtTheMessage);
  QCOMPARE(window.progressBar->value(), 0);
}

// The refresh runs off the window's thread: the window shows the prefecture
// whose list the site holds back, and キャンセル ends the refresh at once with
// the table as it was.
void WindowRefreshTest::RefreshHeldBackByTheSiteIsCancelledAndKeepsTheOldTable() {
  WindowHarness harness;
  LoopbackSite site;
  // Prefectures 1 and 2 answer at once; from 3 on the site stalls, so the refresh waits on the
  // third request.
  ServeCityLists(site, [](int areaId) {
    return areaId < 3 ? SiteAnswer{.body = "[]\r\n"} : SiteAnswer{.delivery = SiteAnswer::Delivery::StallBeforeAnswer};
  });
  // The DesktopSite connects the harness to the loopback site and is kept alive to the end of the
  // test.
  const std::unique_ptr<DesktopSite> desktopSite = ConnectToLoopbackSite(harness, site);
  MainWindow& window = harness.Open();
  const auto before = CityRows(harness);
  harness.messages.answers = {MessageAnswer::Yes};
  PressRefreshShortcut(window);
  QVERIFY(QTest::qWaitFor([&] { return site.Requests().size() == 3; }, 20000));
  // The third of 47 is under way with two prefectures done, so the bar stands at 2.
  QTRY_COMPARE(window.statusLabel->text(), QStringLiteral("3/47 取得中..."));
  QCOMPARE(window.progressBar->value(), 2);
  QVERIFY(IsLocked(window));

  // Cancelling the refresh asks nothing: the only message stays the question of the shortcut.
  QTest::mouseClick(window.cancelButton, Qt::LeftButton);
  // A 5000 ms wait, shorter than the others, though the site still stalls the third request.
  QVERIFY(QTest::qWaitFor([&] { return IsIdle(window); }, 5000));
  QCOMPARE(window.statusLabel->text(), QStringLiteral("市区町村データの更新を中止しました。"));
  QCOMPARE(window.progressBar->value(), 0);
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});  // the question only
  QCOMPARE(CityRows(harness), before);
  // No request is made after the cancel.
  QCOMPARE(site.Requests().size(), std::size_t{3});
}

// QTEST_MAIN builds the application and runs the slots; the moc include below is needed because
// the Q_OBJECT class sits in this .cpp file.
QTEST_MAIN(WindowRefreshTest)
#include "window_refresh_test.moc"
