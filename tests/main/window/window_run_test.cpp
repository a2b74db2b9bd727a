// A run seen from the window: Start's checks and the save dialog, the cancel
// and close state machine, and the outcome of a run.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "crawl/resume.h"
#include "main/window/check_list_box.h"
#include "main/window/desktop_site.h"
#include "net/output_lock.h"
#include "net/policy.h"
#include "parse/cp932.h"
#include "parse/facility_record.h"
#include "parse/file_path.h"
#include "parse/page_lines.h"
#include "tests/main/window/window_harness.h"
#include "tests/support/loopback_site.h"
#include "tests/support/site_pages.h"

using namespace kazerune;
using namespace kazerune::gui;
using namespace kazerune::testing;

namespace {

// The message of a site that cannot be reached, split by \r\n; several tests compare against it,
// including those where the harness's site simply has no pages.
const QString kUnreachable = "サイトへのアクセスができませんでした。\r\nしばらく時間を置いてから再度実行してください。";
// The flags of the notices: OK, information icon and topmost; the selection checks of Start use
// them for the no-area and no-service cases.
constexpr unsigned kNotice = MsgOk | MsgIconInformation | MsgTopmost;
constexpr int kIdleWaitMs = 20000;
const QString kCancelledStatus = "取得を中断しました。";
// The statuses a cancelled and a failed run leave behind; StatusSaysHowTheRunEnded checks both.
const QString kFailedStatus = "エラーのため取得を中止しました。";

// A held run cancelled and, while it stops, cancelled again: the window lets
// go of the worker, which is still held.
bool LetGoOfHeldRun(WindowHarness& harness) {
  // False if the held run cannot be started.
  if (!StartHeldRun(harness)) return false;
  // One Yes for the first click's question; the second click, made while the run stops, shows no
  // question of its own, as the tests see only 中断確認.
  harness.messages.answers = {MessageAnswer::Yes};
  QTest::mouseClick(harness.window->cancelButton, Qt::LeftButton);
  QTest::mouseClick(harness.window->cancelButton, Qt::LeftButton);
  return true;
}

// A run that fails once it has started: the area database loses its city
// table after the start's checks, as the run's site is made, so that the run
// cannot read its towns.
void BreakTheDatabaseOnceTheRunStarts(WindowHarness& harness) {
  // The earlier factory is copied into the lambda, so the new one can call it; reading
  // harness.siteFactory at call time would make the lambda call itself.
  harness.siteFactory = [&harness, connect = harness.siteFactory](const std::filesystem::path& scratchFolder) {
    // Dropped when the run's site is made, so the start's checks have already read the city table.
    harness.ChangeDatabase("DROP TABLE T01_CITY");
    return connect(scratchFolder);
  };
}

// The two facility pages of 千代田区 in the fixture site; its search lists the
// first of them twice, first and last.
const std::vector<std::string> kTroubledPages = {
    "/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=1310100011&SERVICE_CD=46",
    "/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=1310100029&SERVICE_CD=22"};

// A run of 千代田区 with every service into out.csv of the harness's folder,
// waited for to its end.
bool RunChiyoda(WindowHarness& harness) {
  MainWindow& window = *harness.window;
  // PickArea fills the area list with Tokyo's towns; row 0 is 千代田区 in the fixture site.
  PickArea(window, kTokyo);
  Tick(*window.areaList, {0});
  window.allServicesCheck->setChecked(true);
  harness.saveDialog.answer = QString::fromStdString((harness.folder / "out.csv").string());
  QTest::mouseClick(window.startButton, Qt::LeftButton);
  // False if the run has not ended within 20000 ms.
  return QTest::qWaitFor([&window] { return IsIdle(window); }, kIdleWaitMs);
}

}  // namespace

// Each private slot is a Qt Test case; a slot ending in _data fills the rows of the slot of the
// same name.
class WindowRunTest : public QObject {
  Q_OBJECT

 private slots:
  void StartChecksTheSelectionInOrder_data();
  void StartChecksTheSelectionInOrder();
  void CancelledSaveDialogStartsNothing();
  void CsvExtensionIsAddedUnlessPresent_data();
  void CsvExtensionIsAddedUnlessPresent();
  void FileThatCannotBeDeletedStopsTheStart();
  void FileThatAnotherRunWritesStopsTheStartAndStaysUntouched();
  void DatabaseThatCannotBeReadStopsTheStartAndLeavesTheFile();
  void UnreachableSiteKeepsItsMessageAndGivesTheCauseInTheDetails();
  void CancelAnsweredNoLetsTheRunGoOn();
  void CancelAnsweredYesEndsQuietlyWhenTheWorkerStops();
  void SecondCancelFreesTheWindowAtOnce();
  void NextRunWaitsForTheWorkerLetGoOf();
  void CloseConfirmedWhileWaitingForTheWorkerLetGoOfStartsNoRun();
  void FailureToStartTheWorkerIsShownAndUnlocksTheWindow();
  void CloseAnsweredNoChangesNothing();
  void ConfirmedCloseEndsTheProgramAfterTheWorker();
  void CancelAfterAConfirmedCloseEndsAtOnce();
  void CloseConfirmedWhileStoppingEndsTheProgram();
  void FailureOfTheRunIsShownAlone();
  void StatusSaysHowTheRunEnded_data();
  void StatusSaysHowTheRunEnded();
  void CompletedRunOffersToOpenTheFile_data();
  void CompletedRunOffersToOpenTheFile();
  void NewInformationRunWritesDatedRows();
  void MarkupChangedHalfwayStopsTheRunAndSaysSo();
  void PagesThatNeverAnswerEndTheRunWithTheirList_data();
  void PagesThatNeverAnswerEndTheRunWithTheirList();
  void HolesLeftAreFetchedWhenTheRunIsResumed();
  void JapaneseNamesOfTheCsvFileAndTheCaFile();
};

void WindowRunTest::StartChecksTheSelectionInOrder_data() {
  QTest::addColumn<int>("comboIndex");
  QTest::addColumn<bool>("newInfo");
  QTest::addColumn<bool>("areaTicked");
  QTest::addColumn<bool>("serviceTicked");
  QTest::addColumn<QString>("message");
  QTest::addColumn<unsigned>("flags");
  // With new information on and Tokyo picked, this check fails before the empty area list is
  // looked at; this notice lacks MsgTopmost, unlike kNotice.
  QTest::newRow("new information for one prefecture, before the empty area list")
      << kTokyo << true << false << false
      << "新着情報の取得は市区町村ごとには指定できません。\r\n全都道府県一覧から都道府県を指定してください。"
      << unsigned{MsgOk | MsgIconInformation};
  QTest::newRow("no area") << 0 << false << false << true << "地域は1つ以上を指定してください。" << kNotice;
  QTest::newRow("no service") << 0 << false << true << false << "サービスの種類は1つ以上を指定してください。"
                              << kNotice;
  // A null message marks a row that passes every check: no message, and the save dialog is asked
  // once.
  QTest::newRow("new information needs no service") << 0 << true << true << false << QString() << 0u;
}

void WindowRunTest::StartChecksTheSelectionInOrder() {
  QFETCH(int, comboIndex);
  QFETCH(bool, newInfo);
  QFETCH(bool, areaTicked);
  QFETCH(bool, serviceTicked);
  QFETCH(QString, message);
  QFETCH(unsigned, flags);
  WindowHarness harness;
  MainWindow& window = harness.Open();
  // Index 0 leaves the combo as opened; only a row with another index picks an area.
  if (comboIndex > 0) PickArea(window, comboIndex);
  window.newInfoCheck->setChecked(newInfo);
  if (areaTicked) Tick(*window.areaList, {0});
  if (serviceTicked) Tick(*window.serviceList, {0});
  QTest::mouseClick(window.startButton, Qt::LeftButton);
  if (message.isEmpty()) {
    QVERIFY(harness.messages.shown.empty());
    QCOMPARE(harness.saveDialog.requests.size(), std::size_t{1});
  } else {
    QCOMPARE(harness.messages.shown.size(), std::size_t{1});
    QCOMPARE(harness.messages.shown[0].text, message);
    QCOMPARE(harness.messages.shown[0].caption, QString("Error"));
    QCOMPARE(harness.messages.shown[0].flags, flags);
    QVERIFY(harness.saveDialog.requests.empty());
  }
  // Start stays on and Cancel off in every row, as no run started.
  QVERIFY(window.startButton->isEnabled());
  QVERIFY(!window.cancelButton->isEnabled());
}

void WindowRunTest::CancelledSaveDialogStartsNothing() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  SelectTokyo(window);
  // The harness's save dialog has no answer set, so the dialog counts as cancelled and nothing
  // else happens.
  QTest::mouseClick(window.startButton, Qt::LeftButton);
  QCOMPARE(harness.saveDialog.requests.size(), std::size_t{1});
  const SaveDialogRequest& request = harness.saveDialog.requests[0];
  QCOMPARE(request.title, QString("取得情報の保存先を指定してください"));
  // The filter is in the description|pattern form the window passes to the dialog.
  QCOMPARE(request.filter, QString("CSVファイル (*.csv)|*.csv"));
  QCOMPARE(request.fileName, QString("障害者福祉施設一覧.csv"));
  QVERIFY(IsIdle(window));
  QVERIFY(harness.messages.shown.empty());
  QVERIFY(harness.site.Requests().empty());
}

void WindowRunTest::CsvExtensionIsAddedUnlessPresent_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("used");
  // Only a final .csv, in any letter case, is kept; another extension, or a dot only in the folder
  // name, gets .csv appended.
  QTest::newRow("no extension") << "list"
                                << "list.csv";
  QTest::newRow("another extension") << "list.txt"
                                     << "list.txt.csv";
  QTest::newRow("upper case") << "list.CSV"
                              << "list.CSV";
  QTest::newRow("mixed case") << "list.Csv"
                              << "list.Csv";
  QTest::newRow("dot in the folder only") << "d.csv/list"
                                          << "d.csv/list.csv";
}

// The run also replaces an existing file of the final name without a question.
void WindowRunTest::CsvExtensionIsAddedUnlessPresent() {
  QFETCH(QString, typed);
  QFETCH(QString, used);
  WindowHarness harness;
  MainWindow& window = harness.Open();
  // The folder d.csv must exist for the last row's path.
  std::filesystem::create_directories(harness.folder / "d.csv");
  const std::filesystem::path expected = harness.folder / used.toStdString();
  // An older file at the final name, which the run must overwrite.
  WriteFileBytes(expected, "an older file");
  SelectTokyo(window);
  harness.saveDialog.answer = QString::fromStdString((harness.folder / typed.toStdString()).string());
  QTest::mouseClick(window.startButton, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(window), kIdleWaitMs);
  // The harness's site has no pages, so the run ends as unreachable with only the Shift_JIS header
  // and CRLF in the file.
  QCOMPARE(ReadFileBytes(expected), ToShiftJis(CsvHeader(false)) + "\r\n");
  QCOMPARE(harness.messages.Captions(), QStringList{"Error"});
  QCOMPARE(harness.messages.shown[0].text, kUnreachable);
  // The typed name is never created when .csv was added.
  if (used != typed) QVERIFY(!std::filesystem::exists(harness.folder / typed.toStdString()));
}

void WindowRunTest::UnreachableSiteKeepsItsMessageAndGivesTheCauseInTheDetails() {
  WindowHarness harness;
  // Host not found: no HTTP status (0) and libcurl error 6 with its text.
  harness.site.FailWith({FailureCause::HostNotFound, "www.wam.go.jx", 0, 6, "Could not resolve host: www.wam.go.jx"});
  MainWindow& window = harness.Open();
  SelectTokyo(window);
  harness.saveDialog.answer = QString::fromStdString((harness.folder / "out.csv").string());
  const QString cause = QStringLiteral(
      "ホスト名 www.wam.go.jx を解決できませんでした。ホスト名とネットワークの接続を確認してください。\n"
      "HTTP ステータス: なし\nlibcurl のエラー 6: Could not resolve host: www.wam.go.jx");
  // The cause, built from the failure, is logged as a debug line and put in the details, while the
  // text stays kUnreachable.
  QTest::ignoreMessage(QtDebugMsg, cause.toUtf8().constData());
  QTest::mouseClick(window.startButton, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(window), kIdleWaitMs);
  QCOMPARE(harness.messages.Captions(), QStringList{"Error"});
  QCOMPARE(harness.messages.shown[0].text, kUnreachable);
  QCOMPARE(harness.messages.shown[0].flags, kNotice);
  QCOMPARE(harness.messages.shown[0].details, cause);
}

void WindowRunTest::FileThatCannotBeDeletedStopsTheStart() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  // busy.csv is a non-empty directory, which cannot be deleted as a file; the start stops with the
  // in-use message before any request.
  std::filesystem::create_directories(harness.folder / "busy.csv" / "inside");
  SelectTokyo(window);
  harness.saveDialog.answer = QString::fromStdString((harness.folder / "busy.csv").string());
  QTest::mouseClick(window.startButton, Qt::LeftButton);
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  QCOMPARE(harness.messages.shown[0].text,
           QString("選択されたファイルが他のアプリケーションで使用中の為\n開くことができませんでした。"));
  QCOMPARE(harness.messages.shown[0].caption, QString("Error"));
  QCOMPARE(harness.messages.shown[0].flags, kNotice);
  QVERIFY(IsIdle(window));
  QVERIFY(harness.site.Requests().empty());
}

void WindowRunTest::FileThatAnotherRunWritesStopsTheStartAndStaysUntouched() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  const std::filesystem::path output = harness.folder / "out.csv";
  WriteFileBytes(output, "rows of the other run");
  // The test holds the output's lock for as long as this scope lasts, so Start meets a file
  // already locked and shows OutputBusy's text without touching the rows.
  const OutputLock otherRun(output);
  SelectTokyo(window);
  harness.saveDialog.answer = QString::fromStdString(output.string());
  QTest::mouseClick(window.startButton, Qt::LeftButton);
  QCOMPARE(harness.messages.Captions(), QStringList{"Error"});
  QCOMPARE(harness.messages.shown[0].text, QString::fromUtf8(OutputBusy(output).what()));
  QCOMPARE(harness.messages.shown[0].flags, kNotice);
  QVERIFY(IsIdle(window));
  QVERIFY(harness.site.Requests().empty());
  QCOMPARE(ReadFileBytes(output), std::string("rows of the other run"));
}

// The earlier list stays as it was when the run cannot start: the area
// database's failure is said in Japanese, the engine's text last.
void WindowRunTest::DatabaseThatCannotBeReadStopsTheStartAndLeavesTheFile() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  const std::filesystem::path output = harness.folder / "out.csv";
  WriteFileBytes(output, "rows of the earlier run");
  SelectTokyo(window);
  // Dropped after SelectTokyo filled the lists, so the failure comes from the start's own read of
  // the table.
  harness.ChangeDatabase("DROP TABLE T01_CITY");
  harness.saveDialog.answer = QString::fromStdString(output.string());
  QTest::mouseClick(window.startButton, Qt::LeftButton);
  QCOMPARE(harness.messages.Captions(), QStringList{"Error"});
  const QString text = harness.messages.shown[0].text;
  // QVERIFY2 prints the whole text if either part is missing.
  QVERIFY2(text.startsWith(QStringLiteral("市区町村データを読めません: ")), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("\n詳細: no such table: T01_CITY")), qPrintable(text));
  QVERIFY(IsIdle(window));
  QVERIFY(harness.site.Requests().empty());
  QCOMPARE(ReadFileBytes(output), std::string("rows of the earlier run"));
}

// Also: the progress and the status while the run is held, and Alt+C being
// Cancel while Clear is locked.
void WindowRunTest::CancelAnsweredNoLetsTheRunGoOn() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  // Activated so that the Alt+C key click reaches the window.
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QVERIFY(StartHeldRun(harness));
  QVERIFY(IsLocked(window));
  // While held, the bar's range is 3 with 1 reached.
  QCOMPARE(window.progressBar->maximum(), 3);
  QCOMPARE(window.progressBar->value(), 1);
  QCOMPARE(window.statusLabel->text(), QString("ページ情報を取得中です。しばらくお待ちください。"));
  // The label's right edge sits at 444 px.
  QCOMPARE(window.statusLabel->x() + window.statusLabel->width(), 444);
  QTest::keyClick(&window, Qt::Key_C, Qt::AltModifier);
  QTRY_COMPARE(harness.messages.shown.size(), std::size_t{1});
  QCOMPARE(harness.messages.shown[0].text, QString("取得処理を中断します。\nよろしいですか？"));
  QCOMPARE(harness.messages.shown[0].caption, QString("中断確認"));
  QCOMPARE(harness.messages.shown[0].flags, unsigned{MsgYesNo | MsgIconQuestion | MsgTopmost});
  QVERIFY(IsLocked(window));
  // No Yes was queued, so the run keeps going; opening the gate lets it end on the site without
  // pages.
  harness.gate.Open();
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(window), kIdleWaitMs);
  QCOMPARE(harness.messages.Captions(), (QStringList{"中断確認", "Error"}));
  QCOMPARE(harness.messages.shown[1].text, kUnreachable);
  QCOMPARE(window.progressBar->value(), 0);
}

void WindowRunTest::CancelAnsweredYesEndsQuietlyWhenTheWorkerStops() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  QVERIFY(StartHeldRun(harness));
  // Yes is queued before the click; the window stays locked until the gate lets the worker stop.
  harness.messages.answers = {MessageAnswer::Yes};
  QTest::mouseClick(window.cancelButton, Qt::LeftButton);
  QVERIFY(IsLocked(window));
  harness.gate.Open();
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(window), kIdleWaitMs);
  QCOMPARE(harness.messages.Captions(), QStringList{"中断確認"});
  // The file keeps only its header and CRLF: the cancel added no row.
  QCOMPARE(ReadFileBytes(harness.folder / "out.csv"), ToShiftJis(CsvHeader(false)) + "\r\n");
  // terminations counts the program's ends; a cancel alone ends nothing.
  QCOMPARE(harness.terminations, 0);
}

void WindowRunTest::SecondCancelFreesTheWindowAtOnce() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  QVERIFY(LetGoOfHeldRun(harness));
  // Idle at once, while the worker is still held at the gate.
  QVERIFY(IsIdle(window));
  QCOMPARE(window.statusLabel->text(), kCancelledStatus);
  // The worker let go of still reports; nothing in the window changes.
  QSignalSpy reported(&window, &MainWindow::retiredWorkerReported);
  harness.gate.Open();
  QTRY_COMPARE_WITH_TIMEOUT(reported.count(), 1, kIdleWaitMs);
  QVERIFY(IsIdle(window));
  QCOMPARE(window.statusLabel->text(), kCancelledStatus);
  QCOMPARE(window.progressBar->value(), 0);
  QCOMPARE(harness.messages.Captions(), QStringList{"中断確認"});
}

void WindowRunTest::NextRunWaitsForTheWorkerLetGoOf() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  QVERIFY(LetGoOfHeldRun(harness));
  // The old worker still writes its file: a run on the same file is refused.
  QTest::mouseClick(window.startButton, Qt::LeftButton);
  QCOMPARE(harness.messages.Captions(), (QStringList{"中断確認", "Error"}));
  QCOMPARE(harness.messages.shown[1].text, QString::fromUtf8(OutputBusy(harness.folder / "out.csv").what()));
  QVERIFY(IsIdle(window));
  // A run on another file waits for it, serving its calls and timers (one
  // opens the gate) but no user input.
  harness.saveDialog.answer = QString::fromStdString((harness.folder / "next.csv").string());
  // The gate opens 50 ms into the wait, which only a timer can do while user input is held off.
  QTimer::singleShot(50, [&harness] { harness.gate.Open(); });
  QTest::mouseClick(window.startButton, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(window), kIdleWaitMs);
  // The next run then ends on the site without pages.
  QCOMPARE(harness.messages.Captions(), (QStringList{"中断確認", "Error", "Error"}));
  QCOMPARE(harness.messages.shown[2].text, kUnreachable);
}

void WindowRunTest::CloseConfirmedWhileWaitingForTheWorkerLetGoOfStartsNoRun() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  QVERIFY(LetGoOfHeldRun(harness));
  harness.saveDialog.answer = QString::fromStdString((harness.folder / "next.csv").string());
  harness.messages.answers = {MessageAnswer::Yes};
  // The close at 20 ms falls inside the wait and is answered Yes; the gate opens at 60 ms and ends
  // the wait.
  QTimer::singleShot(20, [&window] { window.close(); });
  QTimer::singleShot(60, [&harness] { harness.gate.Open(); });
  QTest::mouseClick(window.startButton, Qt::LeftButton);
  // Ended as the Start click returns: no new run to wait for.
  QCOMPARE(harness.terminations, 1);
  QCOMPARE(harness.messages.Captions(), (QStringList{"中断確認", "終了確認"}));
  QVERIFY(std::filesystem::exists(harness.IniFile()));
}

// A run without its site access (its scratch file in the db folder cannot be
// made: a full disk, say) is refused before the earlier list is touched.
void WindowRunTest::FailureToStartTheWorkerIsShownAndUnlocksTheWindow() {
  WindowHarness harness;
  // Every call of the factory throws, so the worker never gets its site.
  harness.siteFactory = [](const std::filesystem::path&) -> SiteConnection {
    throw std::runtime_error("no site access");
  };
  MainWindow& window = harness.Open();
  SelectTokyo(window);
  const std::filesystem::path output = harness.folder / "out.csv";
  WriteFileBytes(output, "rows of the earlier run");
  harness.saveDialog.answer = QString::fromStdString(output.string());
  QTest::mouseClick(window.startButton, Qt::LeftButton);
  // The exception's text is shown as it is, under the caption Kazerune.
  QCOMPARE(harness.messages.Captions(), QStringList{"Kazerune"});
  QCOMPARE(harness.messages.shown[0].text, QString("no site access"));
  QVERIFY(IsIdle(window));
  QCOMPARE(window.statusLabel->text(), kFailedStatus);
  // The earlier list is not touched.
  QCOMPARE(ReadFileBytes(output), std::string("rows of the earlier run"));
}

void WindowRunTest::CloseAnsweredNoChangesNothing() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  QVERIFY(StartHeldRun(harness));
  // close() returns false: no Yes is queued, so the question refuses the close.
  QVERIFY(!window.close());
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  QCOMPARE(harness.messages.shown[0].text, QString("取得処理の実行中ですが終了しますか？"));
  QCOMPARE(harness.messages.shown[0].caption, QString("終了確認"));
  QCOMPARE(harness.messages.shown[0].flags, unsigned{MsgYesNo | MsgIconQuestion | MsgTopmost});
  QVERIFY(IsLocked(window));
  // The run is still an ordinary one: Cancel asks.
  QTest::mouseClick(window.cancelButton, Qt::LeftButton);
  QCOMPARE(harness.messages.Captions(), (QStringList{"終了確認", "中断確認"}));
  harness.gate.Open();
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(window), kIdleWaitMs);
  QCOMPARE(harness.terminations, 0);
  // No settings file is written when the close was refused.
  QVERIFY(!std::filesystem::exists(harness.IniFile()));
}

void WindowRunTest::ConfirmedCloseEndsTheProgramAfterTheWorker() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  QVERIFY(StartHeldRun(harness));
  harness.messages.answers = {MessageAnswer::Yes};
  // Even with Yes, close() returns false: the window waits for the worker, and the program ends
  // only after the gate opens.
  QVERIFY(!window.close());
  QVERIFY(IsLocked(window));
  QCOMPARE(harness.terminations, 0);
  harness.gate.Open();
  QTRY_COMPARE_WITH_TIMEOUT(harness.terminations, 1, kIdleWaitMs);
  QCOMPARE(harness.messages.Captions(), QStringList{"終了確認"});
  // Cancel is off while the program waits to end.
  QVERIFY(!window.cancelButton->isEnabled());
  // The saved settings: AreaSelect has 47 flags, 12 zeros, a 1 in place 13 for Tokyo and 34 zeros;
  // ItemSelect has 29 ones, one for each service.
  QCOMPARE(harness.IniText(), "[Config]\nAreaSel=0\nAreaSelect=" + std::string(12, '0') + "1" + std::string(34, '0') +
                                  "\nItemSelect=" + std::string(29, '1') + "\nMakeWorkbook=0\n");
}

void WindowRunTest::CancelAfterAConfirmedCloseEndsAtOnce() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  QVERIFY(StartHeldRun(harness));
  harness.messages.answers = {MessageAnswer::Yes};
  QVERIFY(!window.close());
  // After the confirmed close, Cancel asks nothing and the program ends at once, with the settings
  // saved.
  QTest::mouseClick(window.cancelButton, Qt::LeftButton);
  QCOMPARE(harness.terminations, 1);
  QCOMPARE(harness.messages.Captions(), QStringList{"終了確認"});
  QVERIFY(std::filesystem::exists(harness.IniFile()));
}

void WindowRunTest::CloseConfirmedWhileStoppingEndsTheProgram() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  QVERIFY(StartHeldRun(harness));
  // Two Yes answers: the first for the cancel's question, the second for the close.
  harness.messages.answers = {MessageAnswer::Yes, MessageAnswer::Yes};
  QTest::mouseClick(window.cancelButton, Qt::LeftButton);
  QVERIFY(!window.close());
  // The program waits for the stopping worker before it ends.
  QCOMPARE(harness.terminations, 0);
  harness.gate.Open();
  QTRY_COMPARE_WITH_TIMEOUT(harness.terminations, 1, kIdleWaitMs);
  QCOMPARE(harness.messages.Captions(), (QStringList{"中断確認", "終了確認"}));
}

void WindowRunTest::FailureOfTheRunIsShownAlone() {
  WindowHarness harness;
  BreakTheDatabaseOnceTheRunStarts(harness);
  MainWindow& window = harness.Open();
  SelectTokyo(window);
  harness.saveDialog.answer = QString::fromStdString((harness.folder / "out.csv").string());
  QTest::mouseClick(window.startButton, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(window), kIdleWaitMs);
  QCOMPARE(harness.messages.Captions(), QStringList{"Error"});
  // The engine's message naming the table is in the only message.
  QVERIFY2(harness.messages.shown[0].text.contains("T01_CITY"), qPrintable(harness.messages.shown[0].text));
}

void WindowRunTest::StatusSaysHowTheRunEnded_data() {
  QTest::addColumn<QString>("ending");
  QTest::addColumn<QString>("status");
  QTest::addColumn<QString>("message");  // the caption of the message at the end, if any
  QTest::newRow("complete") << "complete"
                            << "取得が完了しました。"
                            << "処理確認";
  QTest::newRow("no facility") << "no facility"
                               << "該当する施設情報は見つかりませんでした。"
                               << "検索終了";
  QTest::newRow("cancelled") << "cancelled" << kCancelledStatus << QString();
  QTest::newRow("site unreachable") << "site unreachable"
                                    << "サイトにアクセスできないため取得を中止しました。"
                                    << "Error";
  QTest::newRow("failed") << "failed" << kFailedStatus << "Error";
}

// The status line from the end-of-run message on, and after it: how the run
// ended, with no time left.
void WindowRunTest::StatusSaysHowTheRunEnded() {
  QFETCH(QString, ending);
  QFETCH(QString, status);
  QFETCH(QString, message);
  WindowHarness harness;
  // Only the complete row serves the fixture site's pages; the failed row breaks the database once
  // the run starts.
  if (ending == "complete") ServeWholeSitePages(harness.site, SiteConfig{});
  if (ending == "failed") BreakTheDatabaseOnceTheRunStarts(harness);
  MainWindow& window = harness.Open();
  QStringList statusAtTheEnd;
  // Records caption and status for each message except the cancel's question, so the cancelled row
  // expects an empty list.
  harness.messages.onShow = [&](const ShownMessage& shown) {
    if (shown.caption != "中断確認") statusAtTheEnd << shown.caption + ": " + window.statusLabel->text();
  };
  if (ending == "cancelled") {
    QVERIFY(StartHeldRun(harness));
    harness.messages.answers = {MessageAnswer::Yes};
    QTest::mouseClick(window.cancelButton, Qt::LeftButton);
    harness.gate.Open();
  } else {
    // With the combo as opened, the area list holds the prefectures, the row of each being its
    // number minus one.
    Tick(*window.areaList, {(ending == "no facility" ? kAomori : kTokyo) - 1});
    window.allServicesCheck->setChecked(true);
    harness.saveDialog.answer = QString::fromStdString((harness.folder / "out.csv").string());
    QTest::mouseClick(window.startButton, Qt::LeftButton);
  }
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(window), kIdleWaitMs);
  QCOMPARE(statusAtTheEnd, message.isEmpty() ? QStringList{} : QStringList{message + ": " + status});
  QCOMPARE(window.statusLabel->text(), status);
  // The label's right edge stays at 444 px whatever text it holds.
  QCOMPARE(window.statusLabel->x() + window.statusLabel->width(), 444);
}

void WindowRunTest::CompletedRunOffersToOpenTheFile_data() {
  QTest::addColumn<MessageAnswer>("answer");
  QTest::addColumn<bool>("fileGone");
  QTest::addColumn<QStringList>("captions");
  QTest::addColumn<bool>("opened");
  QTest::newRow("Yes") << MessageAnswer::Yes << false << QStringList{"処理確認"} << true;
  QTest::newRow("No") << MessageAnswer::No << false << QStringList{"処理確認"} << false;
  QTest::newRow("Yes, file gone") << MessageAnswer::Yes << true << QStringList{"処理確認", "Error"} << false;
}

// Against the loopback site, through the program's own site access set up
// from the section "Site" of the settings file.
void WindowRunTest::CompletedRunOffersToOpenTheFile() {
  QFETCH(MessageAnswer, answer);
  QFETCH(bool, fileGone);
  QFETCH(QStringList, captions);
  QFETCH(bool, opened);
  LoopbackSite site;
  ServeWholeSitePages(site);
  WindowHarness harness;
  const std::unique_ptr<DesktopSite> desktopSite = ConnectToLoopbackSite(harness, site);
  MainWindow& window = harness.Open();
  PickArea(window, kTokyo);
  // Rows 0 and 2 of Tokyo's towns.
  Tick(*window.areaList, {0, 2});
  window.allServicesCheck->setChecked(true);
  const std::filesystem::path output = harness.folder / "out.csv";
  harness.saveDialog.answer = QString::fromStdString(output.string());
  harness.messages.answers = {answer};
  // In the Yes-file-gone row the file is removed while the completion question is shown, so the
  // Yes finds no file and the window reports it.
  harness.messages.onShow = [&](const ShownMessage& message) {
    if (message.caption == "処理確認" && fileGone) std::filesystem::remove(output);
  };
  QTest::mouseClick(window.startButton, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(window), kIdleWaitMs);
  QCOMPARE(harness.messages.Captions(), captions);
  QCOMPARE(harness.messages.shown[0].text, QString("情報の取得処理が完了しました。\n保存したファイルを開きますか？"));
  // MsgDefButton2 makes No the default answer of the completion question.
  QCOMPARE(harness.messages.shown[0].flags, unsigned{MsgYesNo | MsgIconQuestion | MsgDefButton2 | MsgTopmost});
  if (fileGone) {
    QCOMPARE(harness.messages.shown[1].text, QString("該当するファイルが見つかりませんでした。"));
  } else {
    // More than the header and its CRLF: at least one row was written.
    QVERIFY(ReadFileBytes(output).size() > ToShiftJis(CsvHeader(false)).size() + 2);
  }
  // opened lists the files the window asked to open; only Yes with the file present opens it.
  QCOMPARE(harness.opened, opened ? QStringList{QString::fromStdString(output.string())} : QStringList{});
  // No scratch file remains in the db folder.
  QVERIFY(ScratchFilesIn(harness.folder / "db").empty());
  QCOMPARE(window.progressBar->value(), 0);
}

void WindowRunTest::NewInformationRunWritesDatedRows() {
  WindowHarness harness;
  SiteConfig config;
  // The fixture site's pages and, for prefecture code 13, the new-information page returned for
  // the POST.
  ServeSitePages(harness.site, config, TestData("pages/site"));
  harness.site.AddPostFor("/sfkohyoout/COP000102E01.do", "vo_headVO_prefCode=13",
                          ReadFileBytes(TestData("pages/new_info/prefecture_13.html")));
  MainWindow& window = harness.Open();
  Tick(*window.areaList, {kTokyo - 1});
  window.newInfoCheck->setChecked(true);
  const std::filesystem::path output = harness.folder / "out.csv";
  harness.saveDialog.answer = QString::fromStdString(output.string());
  // No to the completion question, so nothing is opened.
  harness.messages.answers = {MessageAnswer::No};
  QTest::mouseClick(window.startButton, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(window), kIdleWaitMs);
  QCOMPARE(harness.messages.Captions(), QStringList{"処理確認"});
  const std::vector<std::string> lines = SplitLines(FromShiftJis(ReadFileBytes(output)));
  // The new-information header and three rows; the last column holds the date as written on the
  // page, in either form.
  QCOMPARE(lines.size(), std::size_t{4});
  QCOMPARE(lines[0], CsvHeader(true));
  QVERIFY(lines[1].ends_with(",\"2026/12/01\""));
  QVERIFY(lines[2].ends_with(",\"2026/12/01\""));
  QVERIFY(lines[3].ends_with(",\"２０２６年１１月３０日\""));
}

// The fixture's facility listed 20 times in 千代田区, its pages in the markup
// of a redesign from the fifth on.
void WindowRunTest::MarkupChangedHalfwayStopsTheRunAndSaysSo() {
  LoopbackSite site;
  ServeSiteChangingFrom(site, 20, 5, RedesignedFacilityPage(), RedesignedServicePage());
  WindowHarness harness;
  const std::unique_ptr<DesktopSite> desktopSite = ConnectToLoopbackSite(harness, site);
  MainWindow& window = harness.Open();
  PickArea(window, kTokyo);
  Tick(*window.areaList, {0});
  window.allServicesCheck->setChecked(true);
  const std::filesystem::path output = harness.folder / "out.csv";
  harness.saveDialog.answer = QString::fromStdString(output.string());
  QString statusAtTheMessage;
  harness.messages.onShow = [&](const ShownMessage&) { statusAtTheMessage = window.statusLabel->text(); };
  QTest::mouseClick(window.startButton, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(window), kIdleWaitMs);
  QCOMPARE(harness.messages.shown.size(), std::size_t{1});
  QCOMPARE(harness.messages.shown[0].text, QString("公表サイトのページの形式が変わったため、取得を中止しました。"));
  QCOMPARE(harness.messages.shown[0].caption, QString("Error"));
  // This message has the error icon, unlike kNotice.
  QCOMPARE(harness.messages.shown[0].flags, unsigned{MsgOk | MsgIconError | MsgTopmost});
  QCOMPARE(statusAtTheMessage, QString("ページの形式が変わったため取得を中止しました。"));
  // Four rows read before the change, ten without data after it, and no more.
  const std::vector<std::string> lines = SplitLines(FromShiftJis(ReadFileBytes(output)));
  // One header line plus the 4 + 10 rows.
  QCOMPARE(lines.size(), std::size_t{1 + 4 + 10});
  for (std::size_t row = 1; row < lines.size(); ++row) {
    // Only rows 1 to 4 begin with the facility's name.
    QCOMPARE(lines[row].starts_with("\"さくらの里 作業所\","), row <= 4);
  }
  QCOMPARE(window.progressBar->value(), 0);
}

void WindowRunTest::PagesThatNeverAnswerEndTheRunWithTheirList_data() {
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("cause");
  QTest::addColumn<bool>("triedAgain");
  // A 500 is retried, a 403 is not; the cause column of the details names each.
  QTest::newRow("server error") << 500 << "サーバーエラー" << true;
  QTest::newRow("forbidden") << 403 << "ページのエラー" << false;
}

// Every wait of the run (the retries, the pause before the holes are fetched
// again) passes on the fake clock.
void WindowRunTest::PagesThatNeverAnswerEndTheRunWithTheirList() {
  QFETCH(int, status);
  QFETCH(QString, cause);
  QFETCH(bool, triedAgain);
  LoopbackSite site;
  ServeWholeSitePages(site);
  // Both pages answer with the status on every request, so neither is ever fetched.
  for (const std::string& page : kTroubledPages) site.Serve("GET", page, {SiteAnswer{.status = status}});
  WindowHarness harness;
  const std::unique_ptr<DesktopSite> desktopSite = ConnectToLoopbackSite(harness, site);
  MainWindow& window = harness.Open();
  QString statusAtTheMessage;
  harness.messages.onShow = [&](const ShownMessage&) { statusAtTheMessage = window.statusLabel->text(); };
  QVERIFY(RunChiyoda(harness));
  // One message, 取得終了, with three failures: the first page counts twice as the search lists it
  // twice.
  QCOMPARE(harness.messages.Captions(), QStringList{"取得終了"});
  QCOMPARE(statusAtTheMessage, QString("取得を終えました。取得できなかった事業所: 3 件"));
  const ShownMessage& shown = harness.messages.shown[0];
  QCOMPARE(shown.text, QString("取得できなかった事業所が 3 件あります。"));
  QCOMPARE(shown.flags, kNotice);
  QCOMPARE(shown.informative, QString("同じファイルを選び直すと、中断したところから続きを取得できます。"));
  QString details;
  // The details list each failure in the order of the search (first page, second page, first page
  // again), each line being prefecture and town, two spaces, the URL on the loopback host, two
  // spaces, the cause.
  for (const std::string& page : {kTroubledPages[0], kTroubledPages[1], kTroubledPages[0]}) {
    details += "東京都千代田区  https://" + QString::fromStdString(site.HttpsHost() + page) + "  " + cause + "\n";
  }
  QCOMPARE(shown.details, details);
  QVERIFY(ResumeJournalExists(harness.folder / "out.csv"));
  // The fake clock records each wait; the pause before refetching is always among them, the last
  // retry wait only where the status was retried.
  const std::vector<std::chrono::milliseconds> sleeps = harness.clock.Sleeps();
  const auto slept = [&sleeps](std::chrono::milliseconds wait) {
    return std::find(sleeps.begin(), sleeps.end(), wait) != sleeps.end();
  };
  QVERIFY(slept(policy::kPauseBeforeRefetch));
  QCOMPARE(slept(policy::kRetryWaits.back()), triedAgain);
  QCOMPARE(window.statusLabel->text(), statusAtTheMessage);
}

// The note of the message holds: the same file chosen again, once the pages
// answer, gives the list of an unbroken run, row for row, and the completion
// question.
void WindowRunTest::HolesLeftAreFetchedWhenTheRunIsResumed() {
  LoopbackSite site;
  ServeWholeSitePages(site);
  std::vector<std::string> unbroken;
  {
    WindowHarness unbrokenHarness;
    const std::unique_ptr<DesktopSite> unbrokenSite = ConnectToLoopbackSite(unbrokenHarness, site);
    unbrokenHarness.Open();
    unbrokenHarness.messages.answers = {MessageAnswer::No};
    QVERIFY(RunChiyoda(unbrokenHarness));
    QCOMPARE(unbrokenHarness.messages.Captions(), QStringList{"処理確認"});
    unbroken = SplitLines(FromShiftJis(ReadFileBytes(unbrokenHarness.folder / "out.csv")));
  }
  // From here the two pages answer 500 until ServeWholeSitePages serves them again.
  for (const std::string& page : kTroubledPages) site.Serve("GET", page, {SiteAnswer{.status = 500}});
  WindowHarness harness;
  const std::unique_ptr<DesktopSite> desktopSite = ConnectToLoopbackSite(harness, site);
  harness.Open();
  QVERIFY(RunChiyoda(harness));
  QCOMPARE(harness.messages.Captions(), QStringList{"取得終了"});
  ServeWholeSitePages(site);
  // Yes to resume, No to opening the file at the end.
  harness.messages.answers = {MessageAnswer::Yes, MessageAnswer::No};
  QVERIFY(RunChiyoda(harness));
  QCOMPARE(harness.messages.Captions(), (QStringList{"取得終了", "再開確認", "処理確認"}));
  // The completed resume removes its journal.
  QVERIFY(!ResumeJournalExists(harness.folder / "out.csv"));
  const std::vector<std::string> lines = SplitLines(FromShiftJis(ReadFileBytes(harness.folder / "out.csv")));
  QCOMPARE(lines.size(), std::size_t{4});
  QCOMPARE(lines.size(), unbroken.size());
  for (std::size_t row = 0; row < lines.size(); ++row) {
    // Compared as QString so that a mismatch prints readable text.
    QCOMPARE(QString::fromStdString(lines[row]), QString::fromStdString(unbroken[row]));
  }
}

// A user's folders: the CSV file on a desktop with a Japanese name, the CA
// file of the settings in a folder with one. The save on closing keeps the
// CaFile line as it was.
void WindowRunTest::JapaneseNamesOfTheCsvFileAndTheCaFile() {
  LoopbackSite site;
  ServeWholeSitePages(site);
  WindowHarness harness;
  // The CA file is copied into a folder with a Japanese name under the harness folder.
  std::filesystem::create_directories(harness.folder.path() / PathFromUtf8("証明書"));
  std::filesystem::copy_file(site.CaFile(), harness.folder.path() / PathFromUtf8("証明書/追加の認証局.pem"));
  // The site section points CaFile at that copy by a relative path and sets PauseMs to 0.
  const std::string siteSection = "[Site]\r\nHost=" + site.HttpsHost() + "\r\nHttpHost=" + site.HttpHost() +
                                  "\r\nCaFile=../証明書/追加の認証局.pem\r\nPauseMs=0\r\n";
  harness.WriteIni(siteSection);
  // The program's own DesktopSite reads the settings file, so the site access here comes from its
  // [Site] section.
  DesktopSite desktopSite(harness.IniFile());
  harness.siteFactory = [&](const std::filesystem::path& scratchFolder) { return desktopSite.Connect(scratchFolder); };
  MainWindow& window = harness.Open();
  PickArea(window, kTokyo);
  Tick(*window.areaList, {0, 2});
  window.allServicesCheck->setChecked(true);
  const std::filesystem::path output = harness.folder.path() / PathFromUtf8("デスクトップ/障害者福祉施設一覧.csv");
  std::filesystem::create_directories(output.parent_path());
  // The answer is passed as UTF-8 through Utf8Path.
  harness.saveDialog.answer = QString::fromStdString(Utf8Path(output));
  harness.messages.answers = {MessageAnswer::No};
  QTest::mouseClick(window.startButton, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(window), kIdleWaitMs);
  QCOMPARE(harness.messages.Captions(), QStringList{"処理確認"});
  QVERIFY(ReadFileBytes(output).size() > ToShiftJis(CsvHeader(false)).size() + 2);
  // No run is going, so close() succeeds and saves the settings.
  QVERIFY(window.close());
  // The [Site] section comes back byte for byte, CRLF included, followed by the [Config] section.
  QVERIFY(harness.IniText().starts_with(siteSection + "[Config]\r\nAreaSel=13\r\n"));
}

// QTEST_MAIN builds the application and runs every slot; the moc include below is needed because
// the Q_OBJECT class sits in this .cpp file.
QTEST_MAIN(WindowRunTest)
#include "window_run_test.moc"
