// The menu bar: its place above the controls, its lock during a run, and
// every item with scripted dialogs: the workbook, the merge, the site check,
// the city table refresh, the settings file, the guide, the version and Quit.

#include <atomic>
#include <chrono>
#include <thread>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "areas/area_database.h"
#include "areas/town_facility_counts.h"
#include "main/window/check_list_box.h"
#include "net/output_lock.h"
#include "parse/file_path.h"
#include "parse/resume_journal.h"
#include "tests/main/window/window_harness.h"
#include "tests/support/loopback_site.h"
#include "tests/support/site_pages.h"
#include "tests/support/written_csv.h"

using namespace kazerune;
using namespace kazerune::gui;
using namespace kazerune::testing;

namespace {

// Office-number page address of the test site: Facility appends a facility's number to it, so each
// test row carries the page link a run would have written.
constexpr const char* kPageUrl = "https://www.wam.go.jp/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=";

// Sets only three fields of a listed facility (its name, its office number and the page link made
// from that number), which is all the list commands below compare or count.
FacilityFields Facility(const std::string& name, const std::string& office) {
  return Fields({{kNameField, name}, {kOfficeNumberField, office}, {kPageUrlField, kPageUrl + office}});
}

// Goes through the UTF-8 form of the path, so Japanese file names compare equal with the QString
// paths that the scripted dialogs return and the messages show.
QString Path(const std::filesystem::path& path) { return QString::fromStdString(Utf8Path(path)); }

// What a menu item did, in the order the items look for it: the title of the
// first file dialog, the caption of the first message, the name of the file
// opened, the run's workbook chosen, the window closed; else "nothing".
QString FirstEffect(const WindowHarness& harness) {
  if (!harness.saveDialog.requests.empty()) return harness.saveDialog.requests[0].title;
  if (!harness.messages.shown.empty()) return harness.messages.shown[0].caption;
  if (!harness.opened.isEmpty()) return QFileInfo(harness.opened[0]).fileName();
  // Looked at after the dialogs, messages and opened files, since ticking 取得後に Excel ブックも作成する
  // changes only a check mark and shows nothing.
  if (harness.window->workbookAfterRunAction->isChecked()) return QStringLiteral("workbook chosen");
  // Looked at last: Quit hides the window, and each other item leaves it shown.
  if (!harness.window->isVisible()) return QStringLiteral("closed");
  return QStringLiteral("nothing");
}

// The window made active, as the user's keys need it.
bool Activated(MainWindow& window) {
  // activateWindow only asks the window system; the wait confirms it, or gives false on timeout,
  // so that the key clicks that follow go to this window.
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

// Presses a key in the open menu; false when no menu is open.
bool PressInOpenMenu(Qt::Key key) {
  // A menu opens as a popup after the key event is handled, so this waits up to 2 seconds for it,
  // then sends the key to that popup.
  if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000)) return false;
  QTest::keyClick(QApplication::activePopupWidget(), key);
  return true;
}

// The items of a menu of the menu bar, separators left out.
QStringList MenuItems(const MainWindow& window, const QString& title) {
  QStringList items;
  // Matches the exact title, ampersand included; a title matching no menu gives an empty list,
  // which then fails the comparison.
  for (QAction* menu : window.menuBar->actions()) {
    if (menu->text() != title) continue;
    for (QAction* item : menu->menu()->actions()) {
      // Separators are actions too, with empty text, and would add blank entries to the list.
      if (!item->isSeparator()) items << item->text();
    }
  }
  return items;
}

// A window whose site check the site holds: it answers the entry page and
// holds back its answer to every search, as long as it is up.
struct HeldSiteCheck {
  // Members are destroyed in reverse order, so the desktop site connection goes first, then the
  // loopback site, and the harness with its window last.
  WindowHarness harness;
  LoopbackSite site;
  std::unique_ptr<DesktopSite> desktopSite;

  // Starts the check and waits until the site holds its search (the window
  // answers meanwhile: qWaitFor keeps its events going); false when it never
  // got there.
  bool Start() {
    // The entry page is served from the stored site page, so the check gets past its first step.
    site.AddGet("/sfkohyoout/COP000100E0000.do", ReadFileBytes(TestData("pages/site/entry.html")));
    // The search is taken but its answer is stalled, which keeps the check in its second step for
    // as long as the loopback site is up.
    site.AddPost("/sfkohyoout/COP000101E01.do", SiteAnswer{.delivery = SiteAnswer::Delivery::StallBeforeAnswer});
    // Set up before the window is made and the check triggered, so the check goes to the loopback
    // site instead of the harness's fake site.
    desktopSite = ConnectToLoopbackSite(harness, site);
    harness.Open().checkSiteAction->trigger();
    // Two requests at the site, the entry page and the held search, mean the check now waits on
    // the search; the wait gives up after 20 seconds.
    return QTest::qWaitFor([this] { return site.Requests().size() == 2; }, 20000);
  }
};

}  // namespace

// Each private slot is one Qt Test case; a slot ending in _data supplies rows for the slot of the
// same name without that suffix, which then runs once per row.
class WindowMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void MenuBarSitsAboveTheControls();
  void MenuItemsAnswerTheirAccessKeys_data();
  void MenuItemsAnswerTheirAccessKeys();
  void F10OpensTheFileMenuUnlessLocked();
  void MenuIsLockedDuringARun();
  void WorkbookIsWrittenWhereChosenAndItsSummaryShown();
  void CancelledChoiceWritesNothing_data();
  void CancelledChoiceWritesNothing();
  void FileThatIsNotAListIsNamedWithItsLine_data();
  void FileThatIsNotAListIsNamedWithItsLine();
  void MergeWritesTheListAndShowsItsSummary();
  void ListCommandOnAFileThatARunIsWritingIsRefused();
  void CompareWritesTheChangesAndShowsTheirSummary();
  void CompareWithAnUnfinishedListNamesItAndCallsNothingGone();
  void SiteCheckShowsEveryStepAndTheVerdict();
  void SiteCheckOfASiteThatDoesNotAnswer();
  void SiteCheckHeldBackByTheSiteIsCancelled();
  void ClosingDuringTheSiteCheckEndsTheProgramOnceItHasStopped();
  void RefreshAreasAsksFirst();
  void SettingsFileIsSavedAndOpened();
  void GuideOpensTheHtmlBesideTheProgram();
  void MissingGuideIsReported();
  void VersionNamesTheLibrariesAndTheSite();
  void QuitClosesTheWindow();
  void RunWritesItsWorkbookBeforeTheQuestionWhenChosen_data();
  void RunWritesItsWorkbookBeforeTheQuestionWhenChosen();
  void EndQuestionCountsTheValuesThatExcelWouldCalculate_data();
  void EndQuestionCountsTheValuesThatExcelWouldCalculate();
  void RunShowsTheTimeLeftAndKeepsTheTownsCounts();
};

void WindowMenuTest::MenuBarSitsAboveTheControls() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  // Texts include the ampersand of each access key and are compared in order, so an item renamed,
  // moved or added fails here.
  QCOMPARE(MenuItems(window, "ファイル(&F)"),
           QStringList({"一覧を最新にする(&U)...", "Excel ブックに変換(&E)...", "一覧に新着情報を反映(&M)...",
                        "2 つの一覧を比べる(&C)...", "取得後に Excel ブックも作成する(&W)", "終了(&X)"}));
  QCOMPARE(MenuItems(window, "ツール(&T)"), QStringList({"サイトを確認(&S)...", "市区町村データを更新(&U)...",
                                                         "定期実行の設定(&R)...", "設定ファイルを開く(&O)"}));
  QCOMPARE(MenuItems(window, "ヘルプ(&H)"), QStringList({"利用の手引き(&G)", "バージョン情報(&A)"}));
  // The menu bar's height depends on the style, so sizes are checked relative to it: the window
  // grows by exactly that height and the Start button moves down by the same amount.
  const int menuHeight = window.menuBar->height();
  QVERIFY(menuHeight > 0);
  QCOMPARE(window.menuBar->y(), 0);
  QCOMPARE(window.size(), QSize(454, 394 + menuHeight));
  QCOMPARE(window.startButton->mapTo(&window, QPoint(0, 0)), QPoint(10, 305 + menuHeight));
}

// Each row presses menu with Alt to open that menu, then item inside it, and expects FirstEffect
// to give effect.
void WindowMenuTest::MenuItemsAnswerTheirAccessKeys_data() {
  QTest::addColumn<Qt::Key>("menu");  // with Alt
  QTest::addColumn<Qt::Key>("item");
  QTest::addColumn<QString>("effect");
  QTest::newRow("Alt+F E") << Qt::Key_F << Qt::Key_E << "Excel ブックにする CSV ファイルを選んでください";
  QTest::newRow("Alt+F M") << Qt::Key_F << Qt::Key_M << "元の一覧の CSV ファイルを選んでください";
  QTest::newRow("Alt+F C") << Qt::Key_F << Qt::Key_C << "古い一覧の CSV ファイルを選んでください";
  QTest::newRow("Alt+F W") << Qt::Key_F << Qt::Key_W << "workbook chosen";
  QTest::newRow("Alt+F X") << Qt::Key_F << Qt::Key_X << "closed";
  QTest::newRow("Alt+T S") << Qt::Key_T << Qt::Key_S << "サイトの確認";
  // Refreshing the city table asks before it does anything, so its effect is that question's
  // caption, not a dialog title.
  QTest::newRow("Alt+T U") << Qt::Key_T << Qt::Key_U << "確認";
  // The settings file is opened with no dialog or message, so the effect is the name of the file
  // handed over to be opened.
  QTest::newRow("Alt+T O") << Qt::Key_T << Qt::Key_O << "zrk.ini";
  QTest::newRow("Alt+H G") << Qt::Key_H << Qt::Key_G << "guide-ja.html";
  QTest::newRow("Alt+H A") << Qt::Key_H << Qt::Key_A << "バージョン情報";
}

// Each item's own key triggers it at once: a key that two items of a menu
// shared would only move between them.
void WindowMenuTest::MenuItemsAnswerTheirAccessKeys() {
  QFETCH(Qt::Key, menu);
  QFETCH(Qt::Key, item);
  QFETCH(QString, effect);
  WindowHarness harness;
  // Written so that Alt+H G opens the guide instead of reporting it missing; the other rows ignore
  // it.
  WriteFileBytes(harness.folder / "guide-ja.html", "<html></html>");
  MainWindow& window = harness.Open();
  QVERIFY(Activated(window));
  QTest::keyClick(&window, menu, Qt::AltModifier);
  QVERIFY(PressInOpenMenu(item));
  QTRY_COMPARE(FirstEffect(harness), effect);
  // No popup left: the item's key triggered it and closed the menu at once, instead of moving the
  // highlight to another item with that key.
  QVERIFY(QApplication::activePopupWidget() == nullptr);
}

void WindowMenuTest::F10OpensTheFileMenuUnlessLocked() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  QVERIFY(Activated(window));
  // F10 opens the File menu; E in it starts the workbook conversion, whose first dialog title
  // shows it ran.
  QTest::keyClick(&window, Qt::Key_F10);
  QVERIFY(PressInOpenMenu(Qt::Key_E));
  QTRY_COMPARE(FirstEffect(harness), QStringLiteral("Excel ブックにする CSV ファイルを選んでください"));
  // The run now waits at the gate with the window locked.
  QVERIFY(StartHeldRun(harness));
  QTest::keyClick(&window, Qt::Key_F10);
  QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
  // Gives a popup time to appear if either key had opened one.
  QTest::qWait(100);
  QVERIFY(QApplication::activePopupWidget() == nullptr);
  // Cancelling a run asks first; Yes is scripted before the click so the run is cancelled.
  harness.messages.answers = {MessageAnswer::Yes};
  QTest::mouseClick(window.cancelButton, Qt::LeftButton);
  // The worker stays inside its held request until the gate opens, so the run cannot wind down to
  // idle before this.
  harness.gate.Open();
  QVERIFY(QTest::qWaitFor([&] { return IsIdle(window); }, 20000));
}

void WindowMenuTest::MenuIsLockedDuringARun() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  QVERIFY(window.menuBar->isEnabled());
  QVERIFY(StartHeldRun(harness));
  // The whole menu bar is disabled while a run holds the window, and enabled again once it is
  // idle.
  QVERIFY(!window.menuBar->isEnabled());
  harness.messages.answers = {MessageAnswer::Yes};
  QTest::mouseClick(window.cancelButton, Qt::LeftButton);
  harness.gate.Open();
  QVERIFY(QTest::qWaitFor([&] { return IsIdle(window); }, 20000));
  QVERIFY(window.menuBar->isEnabled());
}

void WindowMenuTest::WorkbookIsWrittenWhereChosenAndItsSummaryShown() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  const std::filesystem::path csv = harness.folder / "一覧.csv";
  WriteFileBytes(csv, WrittenCsv(33, {Facility("さくら", "1310100011")}));
  const std::filesystem::path xlsx = harness.folder / "ブック.xlsx";
  // The first choice is the CSV to read, the second where to save the workbook.
  harness.saveDialog.answers = {Path(csv), Path(xlsx)};
  window.convertToWorkbookAction->trigger();
  QCOMPARE(harness.saveDialog.requests.size(), std::size_t{2});
  QCOMPARE(harness.saveDialog.requests[0].choice, FileChoice::Open);
  QCOMPARE(harness.saveDialog.requests[1].choice, FileChoice::Save);
  // The save dialog proposes the CSV's name with .xlsx in the same folder; the answer ブック.xlsx is
  // still where the workbook goes.
  QCOMPARE(harness.saveDialog.requests[1].fileName, Path(harness.folder / "一覧.xlsx"));
  QVERIFY(std::filesystem::exists(xlsx));
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  QCOMPARE(harness.messages.shown[0].caption, QStringLiteral("Excel ブックに変換"));
  // One facility gives 1 row and 1 link, then the output path is named.
  QCOMPARE(harness.messages.shown[0].informative, "行: 1\nリンク: 1\n出力: " + Path(xlsx));
}

void WindowMenuTest::CancelledChoiceWritesNothing_data() {
  // The workbook asks two choices and the merge three; answered of them get a file, then the next
  // is cancelled.
  QTest::addColumn<int>("answered");  // choices answered before the one cancelled
  QTest::addColumn<bool>("merge");
  QTest::newRow("workbook: the CSV") << 0 << false;
  QTest::newRow("workbook: where to save") << 1 << false;
  QTest::newRow("merge: the full list") << 0 << true;
  QTest::newRow("merge: the new information") << 1 << true;
  QTest::newRow("merge: where to save") << 2 << true;
}

void WindowMenuTest::CancelledChoiceWritesNothing() {
  QFETCH(int, answered);
  QFETCH(bool, merge);
  WindowHarness harness;
  MainWindow& window = harness.Open();
  const std::filesystem::path csv = harness.folder / "a.csv";
  WriteFileBytes(csv, WrittenCsv(33, {Facility("さくら", "1310100011")}));
  // Worked example: for answered 2 (merge, where to save) i takes 0 and 1, both a.csv, so the full
  // list and the new information are the same file; out.csv would only be pushed at i 2, which no
  // row reaches.
  for (int i = 0; i < answered; ++i)
    harness.saveDialog.answers.push_back(Path(harness.folder / (i < 2 ? "a.csv" : "out.csv")));
  // An empty answer is the cancel the scripted dialog passes back.
  harness.saveDialog.answers.push_back(std::nullopt);
  (merge ? window.mergeNewInfoAction : window.convertToWorkbookAction)->trigger();
  // Exactly one request past the answered ones: a cancelled choice ends the command without asking
  // anything more.
  QCOMPARE(harness.saveDialog.requests.size(), std::size_t(answered + 1));
  QVERIFY(harness.messages.shown.empty());
  QVERIFY(!std::filesystem::exists(harness.folder / "a.xlsx"));
  QVERIFY(!std::filesystem::exists(harness.folder / "out.csv"));
}

// message holds %1, filled with the bad file's path; an empty input names a file that is never
// written.
void WindowMenuTest::FileThatIsNotAListIsNamedWithItsLine_data() {
  QTest::addColumn<bool>("merge");
  QTest::addColumn<QString>("input");  // file name in the folder; empty: missing
  QTest::addColumn<QString>("message");
  QTest::newRow("workbook of another CSV") << false << "他.csv"
                                           << "%1 の 1 行目: このプログラムが書いた CSV の見出しではありません";
  QTest::newRow("workbook of a missing file") << false << ""
                                              << "%1 を開けません";
  QTest::newRow("merge of another CSV") << true << "他.csv"
                                        << "%1 の 1 行目: このプログラムが書いた CSV の見出しではありません";
  QTest::newRow("merge of a missing file") << true << ""
                                           << "%1 を開けません";
}

void WindowMenuTest::FileThatIsNotAListIsNamedWithItsLine() {
  QFETCH(bool, merge);
  QFETCH(QString, input);
  QFETCH(QString, message);
  WindowHarness harness;
  MainWindow& window = harness.Open();
  const std::filesystem::path good = harness.folder / "良.csv";
  WriteFileBytes(good, WrittenCsv(33, {Facility("さくら", "1310100011")}));
  const std::filesystem::path bad = harness.folder / (input.isEmpty() ? "無い.csv" : input.toStdString());
  if (!input.isEmpty()) WriteFileBytes(bad, "\"a\",\"b\"\r\n");
  const std::filesystem::path out = harness.folder / (merge ? "out.csv" : "out.xlsx");
  // The merge reads the bad file as the new information after a good full list; the workbook reads
  // it as its only input.
  harness.saveDialog.answers = merge ? std::deque<std::optional<QString>>{Path(good), Path(bad), Path(out)}
                                     : std::deque<std::optional<QString>>{Path(bad), Path(out)};
  (merge ? window.mergeNewInfoAction : window.convertToWorkbookAction)->trigger();
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  QCOMPARE(harness.messages.shown[0].text, message.arg(Path(bad)));
  QCOMPARE(harness.messages.shown[0].caption, QStringLiteral("Error"));
  QVERIFY(!std::filesystem::exists(out));
  // Neither the output nor a file named with .part appended beside it may be left after the failed
  // read.
  std::filesystem::path aside = out;
  aside += ".part";
  QVERIFY(!std::filesystem::exists(aside));
}

void WindowMenuTest::MergeWritesTheListAndShowsItsSummary() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  const std::filesystem::path base = harness.folder / "全件.csv";
  const std::filesystem::path newer = harness.folder / "新着.csv";
  // The full list has さくら and もも; the newer one has もも under a new name and a new うめ.
  WriteFileBytes(base, WrittenCsv(33, {Facility("さくら", "1310100011"), Facility("もも", "1310100012")}));
  FacilityFields renamed = Facility("もも 新", "1310100012");
  FacilityFields added = Facility("うめ", "1310100013");
  WriteFileBytes(newer, WrittenCsv(34, {renamed, added}));
  // Saving over the full list itself, which is also what the save dialog proposes.
  harness.saveDialog.answers = {Path(base), Path(newer), Path(base)};
  window.mergeNewInfoAction->trigger();
  QCOMPARE(harness.saveDialog.requests[2].choice, FileChoice::Save);
  QCOMPARE(harness.saveDialog.requests[2].fileName, Path(base));
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  QCOMPARE(harness.messages.shown[0].caption, QStringLiteral("一覧に新着情報を反映"));
  // Worked counts: さくら kept, もも replaced by its newer row, うめ added, so 3 rows.
  QCOMPARE(harness.messages.shown[0].informative, QStringLiteral("そのまま: 1\n置き換え: 1\n追加: 1\n計: 3 行"));
  QCOMPARE(ReadFileBytes(base), WrittenCsv(34, {Facility("さくら", "1310100011"), renamed, added}));
}

// A list that a run holds is neither written over nor read: the run's
// message, and the files as they were.
void WindowMenuTest::ListCommandOnAFileThatARunIsWritingIsRefused() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  const std::filesystem::path base = harness.folder / "全件.csv";
  const std::filesystem::path newer = harness.folder / "新着.csv";
  const std::string bytes = WrittenCsv(33, {Facility("さくら", "1310100011")});
  WriteFileBytes(base, bytes);
  WriteFileBytes(newer, bytes);
  // Held for the whole test, as a run writing to the full list would hold it.
  const OutputLock run(base);
  harness.saveDialog.answers = {Path(base), Path(newer), Path(base)};
  window.mergeNewInfoAction->trigger();
  harness.saveDialog.answers = {Path(base), Path(harness.folder / "全件.xlsx")};
  window.convertToWorkbookAction->trigger();
  // Each command stops with exactly one message, the same text as OutputBusy for that file,
  // whichever of its choices names the locked list.
  QCOMPARE(harness.messages.shown.size(), std::size_t{2});
  for (const ShownMessage& shown : harness.messages.shown) {
    QCOMPARE(shown.text, QString::fromUtf8(OutputBusy(base).what()));
    QCOMPARE(shown.caption, QStringLiteral("Error"));
  }
  // The locked list is left with its bytes unchanged, and the workbook is not made.
  QCOMPARE(ReadFileBytes(base), bytes);
  QVERIFY(!std::filesystem::exists(harness.folder / "全件.xlsx"));
}

void WindowMenuTest::CompareWritesTheChangesAndShowsTheirSummary() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  const std::filesystem::path older = harness.folder / "前.csv";
  const std::filesystem::path newer = harness.folder / "後.csv";
  const std::filesystem::path out = harness.folder / "変更点.csv";
  WriteFileBytes(older, WrittenCsv(33, {Facility("さくら", "1310100011"), Facility("もも", "1310100012")}));
  WriteFileBytes(newer, WrittenCsv(33, {Facility("さくら", "1310100011"), Facility("うめ", "1310100013")}));
  harness.saveDialog.answers = {Path(older), Path(newer), Path(out)};
  window.compareListsAction->trigger();
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  QCOMPARE(harness.messages.shown[0].caption, QStringLiteral("2 つの一覧を比べる"));
  // Worked counts: さくら in both is unchanged, もも only in the older list is gone, うめ only in the
  // newer list is new, and no row changed.
  QCOMPARE(harness.messages.shown[0].informative, QStringLiteral("新規: 1\n廃止: 1\n変更: 0\n変わらず: 1"));
  QVERIFY(std::filesystem::exists(out));
}

// A newer list whose run stopped before its last town: the facility it
// lacks is 未取得, not 廃止, and the summary names the list and how to finish it.
void WindowMenuTest::CompareWithAnUnfinishedListNamesItAndCallsNothingGone() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  const std::filesystem::path older = harness.folder / "前.csv";
  const std::filesystem::path newer = harness.folder / "後.csv";
  const std::filesystem::path out = harness.folder / "変更点.csv";
  WriteFileBytes(older, WrittenCsv(33, {Facility("さくら", "1310100011"), Facility("もも", "1310100012")}));
  WriteFileBytes(newer, WrittenCsv(33, {Facility("さくら", "1310100011")}));
  ResumeJournal journal;
  // Two towns to search with done at 1, so one town is left, the 1 named in the summary.
  journal.units = {{UnitKind::Town, "13101", "東京都千代田区"}, {UnitKind::Town, "13102", "東京都中央区"}};
  journal.done = 1;
  journal.sha256 = std::string(64, '0');
  // Written where ResumeJournalPath puts the journal of the newer list, which is how the compare
  // learns that list is unfinished.
  WriteFileBytes(ResumeJournalPath(newer), ResumeJournalText(journal));
  harness.saveDialog.answers = {Path(older), Path(newer), Path(out)};
  window.compareListsAction->trigger();
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  // もも, absent from the unfinished newer list, counts as 未取得 instead of 廃止, and the text gives
  // both ways to go on with the newer list's path.
  QCOMPARE(
      harness.messages.shown[0].informative,
      QStringLiteral("新規: 0\n廃止: 0\n変更: 0\n変わらず: 1\n未取得: 1\n新しい一覧 (") + Path(newer) +
          QStringLiteral(
              ") は取得が終わっていない一覧です (まだ検索していない市区町村 1 件)。続きは、同じ保存先で取得を始める"
              "か kazerune-cli --resume --out \"") +
          Path(newer) + QStringLiteral("\" で取得できます。"));
}

void WindowMenuTest::SiteCheckShowsEveryStepAndTheVerdict() {
  WindowHarness harness;
  ServeSitePages(harness.site, SiteConfig{}, TestData("pages/site"));
  MainWindow& window = harness.Open();
  // Attached after the window is open and before the check starts, so the check's first site
  // request is the one held.
  harness.gate.Attach(harness.site);
  window.checkSiteAction->trigger();
  // The window answers while the first request is held, locked as during a run.
  QVERIFY(QTest::qWaitFor([&] { return harness.gate.Arrived() == 1; }, 20000));
  QVERIFY(IsLocked(window));
  QVERIFY(!window.menuBar->isEnabled());
  // The status counts the check's three steps; the first is under way.
  QCOMPARE(window.statusLabel->text(), QStringLiteral("公表サイトを確認しています... (1/3)"));
  // Opening the gate lets the held request and each later one through.
  harness.gate.Open();
  QVERIFY(QTest::qWaitFor([&] { return IsIdle(window); }, 20000));
  QCOMPARE(harness.site.Requests().size(), std::size_t{4});
  QVERIFY(window.menuBar->isEnabled());
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  const ShownMessage& shown = harness.messages.shown[0];
  QCOMPARE(shown.caption, QStringLiteral("サイトの確認"));
  QCOMPARE(shown.flags, unsigned{MsgOk | MsgIconInformation});
  const QStringList lines = shown.text.split('\n');
  // An opening line, then one line for each of the three steps.
  QCOMPARE(lines.size(), 4);
  QCOMPARE(lines[0], QStringLiteral("公表サイト https://www.wam.go.jp/ のページを読み取れるか確かめます。"));
  QCOMPARE(lines[1], QStringLiteral("1. 検索の入口ページ: 受信し、検索に使うトークンを読み取りました。"));
  QCOMPARE(lines[2], QStringLiteral("2. 市区町村コード 13101 の検索: 受信し、施設 3 件のリンクを読み取りました。"));
  // Only the end of the facility step's line is fixed: the first facility's name, number and all
  // 32 fields found with values.
  QVERIFY2(lines[3].endsWith(
               "事業所名「さくらの里 作業所」、事業所番号「1310100011」を読み取りました (値のあった項目 32/32)。"),
           qPrintable(lines[3]));
  QCOMPARE(shown.informative, QStringLiteral("結果: 公表サイトのページを読み取れます。"));
  // The check leaves no tmp.dat behind in the db folder.
  QVERIFY(!std::filesystem::exists(harness.folder / "db" / "tmp.dat"));
}

void WindowMenuTest::SiteCheckOfASiteThatDoesNotAnswer() {
  // The harness's fake site has no pages here, so the first step gets no answer and the verdict
  // comes with the error icon.
  WindowHarness harness;
  MainWindow& window = harness.Open();
  window.checkSiteAction->trigger();
  QVERIFY(QTest::qWaitFor([&] { return IsIdle(window); }, 20000));
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  const ShownMessage& shown = harness.messages.shown[0];
  QCOMPARE(shown.flags, unsigned{MsgOk | MsgIconError});
  // value(1) gives an empty string instead of failing when the text has fewer than two lines.
  QCOMPARE(shown.text.split('\n').value(1), QStringLiteral("1. 検索の入口ページ: 応答がありませんでした。"));
  QCOMPARE(shown.informative, QStringLiteral("結果: 公表サイトに接続できませんでした。"));
  QVERIFY(IsIdle(window));
}

// The check runs off the window's thread: the window shows its step while the
// site holds back the search, and キャンセル ends it at once, without a message.
void WindowMenuTest::SiteCheckHeldBackByTheSiteIsCancelled() {
  HeldSiteCheck held;
  QVERIFY(held.Start());
  MainWindow& window = *held.harness.window;
  const WindowHarness& harness = held.harness;
  // The second step, the search, is the one the loopback site holds.
  QTRY_COMPARE(window.statusLabel->text(), QStringLiteral("公表サイトを確認しています... (2/3)"));
  // One step done so far.
  QCOMPARE(window.progressBar->value(), 1);
  QVERIFY(IsLocked(window));
  QVERIFY(!window.menuBar->isEnabled());

  QTest::mouseClick(window.cancelButton, Qt::LeftButton);
  // Idle within 5 seconds although the site still holds the search, so the cancel does not wait
  // for the site's answer.
  QVERIFY(QTest::qWaitFor([&] { return IsIdle(window); }, 5000));
  QCOMPARE(window.statusLabel->text(), QStringLiteral("サイトの確認を中止しました。"));
  QCOMPARE(window.progressBar->value(), 0);
  QVERIFY(window.menuBar->isEnabled());
  QVERIFY(harness.messages.shown.empty());
  // Still two requests: no step starts after the cancel.
  QCOMPARE(held.site.Requests().size(), std::size_t{2});
}

// As during a run: the close is asked, the check stops, and the program ends
// once it has, with the settings saved.
void WindowMenuTest::ClosingDuringTheSiteCheckEndsTheProgramOnceItHasStopped() {
  HeldSiteCheck held;
  QVERIFY(held.Start());
  MainWindow& window = *held.harness.window;
  WindowHarness& harness = held.harness;
  // Scripted answer to the question that closing during the check asks.
  harness.messages.answers = {MessageAnswer::Yes};
  window.close();
  // The question is asked within close itself, before it returns.
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  QCOMPARE(harness.messages.shown[0].text, QStringLiteral("取得処理の実行中ですが終了しますか？"));
  // Still shown after Yes: the program ends only once the check has stopped.
  QVERIFY(window.isVisible());
  // terminations counts the window's requests to end the program; exactly one comes, with no
  // second message.
  QVERIFY(QTest::qWaitFor([&] { return harness.terminations == 1; }, 5000));
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  // The settings were saved before the program ended.
  QVERIFY2(harness.IniText().find("[Config]") != std::string::npos, harness.IniText().c_str());
}

void WindowMenuTest::RefreshAreasAsksFirst() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  harness.messages.answers = {MessageAnswer::No};
  window.refreshAreasAction->trigger();
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  QCOMPARE(harness.messages.shown[0].text, QStringLiteral("市区町村データを更新しますか？"));
  // No leaves the city table alone: the site gets no request.
  QVERIFY(harness.site.Requests().empty());
}

void WindowMenuTest::SettingsFileIsSavedAndOpened() {
  WindowHarness harness;
  // Every selection starts at 0, and a [Site] section the window does not set.
  harness.WriteIni("[Config]\nAreaSel=0\nAreaSelect=0\nItemSelect=0\n[Site]\nPauseMs=500\n");
  MainWindow& window = harness.Open();
  SelectTokyo(window);
  window.openSettingsAction->trigger();
  // The settings file is opened once, after the current selection has been written to it.
  QCOMPARE(harness.opened, QStringList{Path(harness.IniFile())});
  const std::string ini = harness.IniText();
  // Saving rewrites the selection but keeps the [Site] setting.
  QVERIFY2(ini.find("PauseMs=500") != std::string::npos, ini.c_str());
  // A single 1 among 0s: the one prefecture SelectTokyo ticked.
  QVERIFY2(ini.find("AreaSelect=00000000000010000000000000000000000000000000000") != std::string::npos, ini.c_str());
}

void WindowMenuTest::GuideOpensTheHtmlBesideTheProgram() {
  WindowHarness harness;
  // The harness folder plays the program's folder, so the guide goes beside the program there.
  WriteFileBytes(harness.folder / "guide-ja.html", "<html></html>");
  MainWindow& window = harness.Open();
  window.guideAction->trigger();
  QCOMPARE(harness.opened, QStringList{Path(harness.folder / "guide-ja.html")});
  QVERIFY(harness.messages.shown.empty());
}

void WindowMenuTest::MissingGuideIsReported() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  window.guideAction->trigger();
  QVERIFY(harness.opened.isEmpty());
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  // The message names the full path where the guide was looked for.
  QCOMPARE(harness.messages.shown[0].text, "利用の手引きが見つかりません: " + Path(harness.folder / "guide-ja.html"));
}

void WindowMenuTest::VersionNamesTheLibrariesAndTheSite() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  window.aboutAction->trigger();
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  const ShownMessage& shown = harness.messages.shown[0];
  QCOMPARE(shown.caption, QStringLiteral("バージョン情報"));
  // KAZERUNE_VERSION is a string literal, joined to the text around it at compile time.
  QVERIFY2(shown.text.startsWith("Kazerune " KAZERUNE_VERSION "\n"), qPrintable(shown.text));
  // Each library name must start a line; for Qt and SQLite the major version number follows it.
  for (const char* library : {"\nQt 6.", "\nlibcurl ", "\nSQLite 3.", "\nlibxlsxwriter "}) {
    QVERIFY2(shown.text.contains(QString::fromUtf8(library)), library);
  }
  QCOMPARE(shown.informative, QStringLiteral("公表サイト: www.wam.go.jp"));
}

void WindowMenuTest::QuitClosesTheWindow() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  window.quitAction->trigger();
  // With no run going, Quit closes at once, asking nothing.
  QVERIFY(!window.isVisible());
  QVERIFY(harness.messages.shown.empty());
}

// With a workbook made, the question at the end offers it (text cells, which
// Excel never calculates) before the CSV file: Yes opens the workbook, No the
// CSV file.
void WindowMenuTest::RunWritesItsWorkbookBeforeTheQuestionWhenChosen_data() {
  // Cancel opens no file; when the workbook is not chosen, the plain question's Yes opens the CSV
  // file.
  QTest::addColumn<bool>("chosen");
  QTest::addColumn<MessageAnswer>("answer");
  QTest::addColumn<QString>("opened");
  QTest::newRow("chosen, Yes") << true << MessageAnswer::Yes << QStringLiteral("一覧.xlsx");
  QTest::newRow("chosen, No") << true << MessageAnswer::No << QStringLiteral("一覧.csv");
  QTest::newRow("chosen, Cancel") << true << MessageAnswer::Cancel << QString();
  QTest::newRow("not chosen, Yes") << false << MessageAnswer::Yes << QStringLiteral("一覧.csv");
}

void WindowMenuTest::RunWritesItsWorkbookBeforeTheQuestionWhenChosen() {
  QFETCH(bool, chosen);
  QFETCH(MessageAnswer, answer);
  QFETCH(QString, opened);
  WindowHarness harness;
  ServeWholeSitePages(harness.site, SiteConfig{});
  MainWindow& window = harness.Open();
  window.workbookAfterRunAction->setChecked(chosen);
  const std::filesystem::path xlsx = harness.folder / "一覧.xlsx";
  // Stays empty unless the question is shown, so the comparison below also fails when the question
  // never comes.
  std::optional<bool> workbookAtTheQuestion;
  QString statusAtTheQuestion;
  // onShow runs before the answer, so it sees the folder and status as they are while the question
  // is up.
  harness.messages.onShow = [&](const ShownMessage& message) {
    // Only the question at the end of the run counts here.
    if (message.caption != "処理確認") return;
    workbookAtTheQuestion = std::filesystem::exists(xlsx);
    statusAtTheQuestion = window.statusLabel->text();
  };
  harness.messages.answers = {answer};
  StartTwoTownRun(harness);
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(window), 20000);
  QCOMPARE(harness.messages.Captions(), QStringList{"処理確認"});
  QCOMPARE(workbookAtTheQuestion, std::optional<bool>(chosen));
  QCOMPARE(statusAtTheQuestion, QStringLiteral("取得が完了しました。"));
  const ShownMessage& question = harness.messages.shown[0];
  if (chosen) {
    QCOMPARE(question.text, QStringLiteral("情報の取得処理が完了しました。\n作成した Excel ブックを開きますか？"));
    QCOMPARE(question.flags, unsigned{MsgYesNoCancel | MsgIconQuestion | MsgTopmost});
    QCOMPARE(question.informative, QStringLiteral("「いいえ」で CSV ファイルを開きます。"));
  } else {
    QCOMPARE(question.text, QStringLiteral("情報の取得処理が完了しました。\n保存したファイルを開きますか？"));
    QCOMPARE(question.informative, QString());
  }
  // Cancel opens nothing; else the one file named by the row, in the harness folder.
  QCOMPARE(harness.opened,
           opened.isEmpty() ? QStringList{} : QStringList{Path(harness.folder / PathFromUtf8(opened.toStdString()))});
  // close returns true: with no run going it asks nothing.
  QVERIFY(window.close());
  // The choice is saved in the settings file on close.
  QVERIFY(harness.IniText().find(chosen ? "MakeWorkbook=1" : "MakeWorkbook=0") != std::string::npos);
  // A second Open makes a new window from the saved settings, which restores the choice.
  QCOMPARE(harness.Open().workbookAfterRunAction->isChecked(), chosen);
}

void WindowMenuTest::EndQuestionCountsTheValuesThatExcelWouldCalculate_data() {
  QTest::addColumn<bool>("workbook");
  QTest::newRow("CSV file alone") << false;
  QTest::newRow("with the workbook") << true;
}

// A fax number that Excel would calculate ("+81-…") in the run's rows.
void WindowMenuTest::EndQuestionCountsTheValuesThatExcelWouldCalculate() {
  QFETCH(bool, workbook);
  WindowHarness harness;
  ServeWholeSitePages(harness.site, SiteConfig{});
  std::string page = ReadFileBytes(TestData("pages/site/facility_1310100029.html"));
  // 12 is the length of the replaced number; the new one starts with +, which Excel takes for a
  // formula.
  page.replace(page.find("03-5280-0001"), 12, "+81-3-5280-0001");
  // The changed page is served at that facility's page address with service code 22.
  harness.site.AddGet(
      "https://www.wam.go.jp/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=1310100029&SERVICE_CD=22", page);
  MainWindow& window = harness.Open();
  window.workbookAfterRunAction->setChecked(workbook);
  StartTwoTownRun(harness);
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(window), 20000);
  QCOMPARE(harness.messages.Captions(), QStringList{"処理確認"});
  // Exactly 1: the one fax number changed above.
  const QString count = QStringLiteral(
      "Excel で CSV ファイルを開くと数式として計算される値が 1 "
      "個あります（=、+、-、@ で始まる値）。Excel ブックにすると文字列のまま表示されます。");
  // With the workbook, the hint about No comes first, then the count on its own line.
  QCOMPARE(harness.messages.shown[0].informative,
           workbook ? QStringLiteral("「いいえ」で CSV ファイルを開きます。\n") + count : count);
}

void WindowMenuTest::RunShowsTheTimeLeftAndKeepsTheTownsCounts() {
  WindowHarness harness;
  ServeSitePages(harness.site, SiteConfig{}, TestData("pages/site"));
  // Atomics, because OnRequest runs on the worker thread while the test reads them on the window's
  // thread.
  std::atomic<int> requests{0};
  std::atomic<bool> held{false}, released{false};
  // Held at the first facility's page: its status is shown by then.
  harness.site.OnRequest([&](const std::string&) {
    // Only the third request is held; the others pass straight through.
    if (++requests != 3) return;
    held = true;
    while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  MainWindow& window = harness.Open();
  StartTwoTownRun(harness);
  QTRY_VERIFY_WITH_TIMEOUT(held, 20000);
  // The time left follows the status after a full-width space.
  QTRY_COMPARE(window.statusLabel->text(), QStringLiteral("[東京都千代田区] 施設情報 取得中 1件/3件　残り約 1分"));
  // A status that the time left would push past the controls' left edge is
  // shown alone (a long wait for the site, in a wide font).
  const int right = window.statusLabel->x() + window.statusLabel->width();
  const int room = right - window.cancelButton->x();
  QString waiting = QStringLiteral("サイトの応答を待っています（メンテナンス）。次の再試行まで 10:00");
  while (window.statusLabel->fontMetrics().horizontalAdvance(waiting + QStringLiteral("　残り約 1分")) <= room) {
    waiting.prepend(QStringLiteral("待"));
  }
  // ShowStatus then shows the long status alone, without the time left, and the label starts no
  // further left than Cancel.
  window.ShowStatus(waiting.toStdString());
  QCOMPARE(window.statusLabel->text(), waiting);
  QVERIFY(window.statusLabel->x() >= window.cancelButton->x());
  // A short status again gets the time left appended.
  window.ShowStatus("[東京都千代田区] 施設情報 取得中 1件/3件");
  QCOMPARE(window.statusLabel->text(), QStringLiteral("[東京都千代田区] 施設情報 取得中 1件/3件　残り約 1分"));
  // Releases the worker from its wait so the run can finish.
  released = true;
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(window), 20000);
  AreaDatabase database(harness.DatabaseFile());
  // The counts of the last run are kept per town: 3 for 13101 and 2 for 13103, and none for 13102,
  // which was not in the run.
  QCOMPARE(LastFacilityCounts(database, ""), (std::map<std::string, int>{{"13101", 3}, {"13103", 2}}));
}

QTEST_MAIN(WindowMenuTest)
#include "window_menu_test.moc"
