// ファイル → 一覧を最新にする... : a list made by a run kept current from the
// window, through a complete week, a week whose run stops with a facility
// unfetched and the week that finishes it.

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "main/update/schedule_files.h"
#include "main/update/update_files.h"
#include "parse/cp932.h"
#include "parse/file_path.h"
#include "tests/main/window/window_harness.h"
#include "tests/support/loopback_site.h"
#include "tests/support/site_pages.h"

using namespace kazerune;
using namespace kazerune::gui;
using namespace kazerune::testing;

namespace {

constexpr int kIdleWaitMs = 20000;
const QString kCaption = "一覧を最新にする";
constexpr const char* kSearchPath = "/sfkohyoout/COP000101E01.do";
constexpr const char* kPageOf0029 = "/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=1310100029&SERVICE_CD=22";

// The fixture site's result page of 千代田区 without its facility 1310100029:
// that facility has closed.
std::string ResultWithout0029() {
  std::string page;
  for (const std::string& line : SplitLines(ReadFileBytes(TestData("pages/site/result_13101.html")))) {
    if (line.find("JIGYOSYO_CD=1310100029") == std::string::npos) page += line + "\n";
  }
  return page;
}

bool Idle(MainWindow& window) {
  return QTest::qWaitFor([&window] { return IsIdle(window); }, kIdleWaitMs);
}

// The message with the caption, last shown.
const ShownMessage* Last(const ScriptedMessages& messages, const QString& caption) {
  for (auto at = messages.shown.rbegin(); at != messages.shown.rend(); ++at) {
    if (at->caption == caption) return &*at;
  }
  return nullptr;
}

}  // namespace

class WindowUpdateTest : public QObject {
  Q_OBJECT

 private slots:
  void AListIsKeptCurrentOnlyByCompleteRuns();
  void NoSelectionStartsNothing();
  void ScheduleWritesTheBatchFileAndTheTaskOfARememberedList();
};

void WindowUpdateTest::AListIsKeptCurrentOnlyByCompleteRuns() {
  WindowHarness harness;
  const std::filesystem::path master = harness.folder / "一覧.csv";
  const UpdateFiles files(master);
  const QString masterText = QString::fromStdString(Utf8Path(master));
  MainWindow& window = harness.Open();

  // The list, made by a run of 千代田区 with every service.
  LoopbackSite first;
  ServeWholeSitePages(first);
  auto desktop = ConnectToLoopbackSite(harness, first);
  PickArea(window, kTokyo);
  Tick(*window.areaList, {0});
  window.allServicesCheck->setChecked(true);
  harness.saveDialog.answer = masterText;
  QTest::mouseClick(window.startButton, Qt::LeftButton);
  QVERIFY(Idle(window));
  const std::string firstList = ReadFileBytes(master);

  // A week later 1310100029 has closed. A list of cities is updated by a full
  // run: asked once, the window's selection remembered.
  LoopbackSite second;
  ServeWholeSitePages(second);
  second.AddPostFor(kSearchPath, "&vo_headVO_townCode=13101&", ResultWithout0029());
  desktop = ConnectToLoopbackSite(harness, second);
  harness.messages.answers = {MessageAnswer::Yes, MessageAnswer::No};
  window.updateListAction->trigger();
  QVERIFY(Idle(window));
  const ShownMessage* asked = Last(harness.messages, kCaption);
  QVERIFY(asked);
  QCOMPARE(asked->text, QString("一覧を最新にします。よろしいですか？"));
  QVERIFY2(asked->informative.contains("全件を取得して更新します") &&
               asked->informative.contains("（いまの選択を、この一覧の条件として記録します）"),
           qPrintable(asked->informative));
  const ShownMessage* done = Last(harness.messages, "処理確認");
  QVERIFY(done);
  QCOMPARE(done->text,
           QString("一覧を最新にしました。\n新規: 0  廃止: 1  変更: 0  未取得: 0\n変更の一覧を開きますか？"));
  QVERIFY(ReadFileBytes(files.selection).find("Prefecture=13\r\nCities=千代田区\r\n") != std::string::npos);
  QCOMPARE(files.KeptCopies().size(), std::size_t{1});
  QCOMPARE(ReadFileBytes(files.KeptCopies()[0]), firstList);
  const std::string secondList = ReadFileBytes(master);
  QVERIFY(secondList != firstList);
  QVERIFY(secondList.find("JIGYOSYO_CD=1310100029") == std::string::npos);

  // A week whose run leaves 1310100029 unfetched (it is back, its page fails):
  // the list stays as it was.
  LoopbackSite third;
  ServeWholeSitePages(third);
  third.Serve("GET", kPageOf0029, {SiteAnswer{.status = 500}});
  desktop = ConnectToLoopbackSite(harness, third);
  harness.messages.shown.clear();
  harness.messages.answers = {MessageAnswer::Yes};
  harness.saveDialog.answer = masterText;
  window.updateListAction->trigger();
  QVERIFY(Idle(window));
  QVERIFY(Last(harness.messages, "取得終了"));
  // How to go on is the next update, not the working file chosen again.
  QVERIFY2(Last(harness.messages, "取得終了")->informative.contains("もう一度「一覧を最新にする」を選ぶと"),
           qPrintable(Last(harness.messages, "取得終了")->informative));
  // The remembered selection is named once, in the reason for the full run.
  QVERIFY2(!Last(harness.messages, kCaption)->informative.contains("条件: "),
           qPrintable(Last(harness.messages, kCaption)->informative));
  QVERIFY(!Last(harness.messages, "処理確認"));
  QCOMPARE(ReadFileBytes(master), secondList);
  QCOMPARE(files.KeptCopies().size(), std::size_t{1});

  // The next update continues that run: the facility fetched, the list taken
  // in, and the changes opened.
  LoopbackSite fourth;
  ServeWholeSitePages(fourth);
  desktop = ConnectToLoopbackSite(harness, fourth);
  harness.messages.shown.clear();
  harness.messages.answers = {MessageAnswer::Yes, MessageAnswer::Yes};
  window.updateListAction->trigger();
  QVERIFY(Idle(window));
  done = Last(harness.messages, "処理確認");
  QVERIFY(done);
  QCOMPARE(done->text,
           QString("一覧を最新にしました。\n新規: 1  廃止: 0  変更: 0  未取得: 0\n変更の一覧を開きますか？"));
  QVERIFY(ReadFileBytes(master).find("JIGYOSYO_CD=1310100029") != std::string::npos);
  QCOMPARE(SplitLines(ReadFileBytes(master)).size(), SplitLines(firstList).size());
  QCOMPARE(harness.opened.size(), qsizetype{1});
  QVERIFY2(harness.opened[0].contains("一覧.changes-"), qPrintable(harness.opened[0]));
  QCOMPARE(files.KeptCopies().size(), std::size_t{2});
  QVERIFY(!std::filesystem::exists(files.Working(UpdateKind::Full)));
}

// A first update with nothing selected in the window has no selection to
// remember: it says so and fetches nothing.
void WindowUpdateTest::NoSelectionStartsNothing() {
  WindowHarness harness;
  const std::filesystem::path master = harness.folder / "一覧.csv";
  WriteFileBytes(master, "the list");
  MainWindow& window = harness.Open();
  harness.saveDialog.answer = QString::fromStdString(Utf8Path(master));
  window.updateListAction->trigger();
  QVERIFY(IsIdle(window));
  const ShownMessage* told = Last(harness.messages, kCaption);
  QVERIFY(told);
  QCOMPARE(told->text,
           QString("この一覧の更新の条件がありません。地域とサービスの種類を選んでから、もう一度選んでください。"));
  QVERIFY(harness.site.Requests().empty());
  QVERIFY(!std::filesystem::exists(UpdateFiles(master).selection));
  QCOMPARE(ReadFileBytes(master), std::string("the list"));
}

// ツール → 定期実行の設定... writes the two files beside a list whose
// selection is remembered, and refuses a list without one.
void WindowUpdateTest::ScheduleWritesTheBatchFileAndTheTaskOfARememberedList() {
  WindowHarness harness;
  const std::filesystem::path master = harness.folder / "一覧.csv";
  const UpdateFiles files(master);
  WriteFileBytes(master, "the list");
  MainWindow& window = harness.Open();
  harness.saveDialog.answer = QString::fromStdString(Utf8Path(master));
  window.scheduleUpdateAction->trigger();
  const ShownMessage* told = Last(harness.messages, "定期実行の設定");
  QVERIFY(told);
  QCOMPARE(told->text,
           QString("この一覧の更新の条件がまだありません。先に「一覧を最新にする」で一度更新してください。"));
  QVERIFY(!std::filesystem::exists(files.Batch()));

  WriteFileBytes(files.selection, "[Update]\nPrefectures=13\n");
  window.scheduleUpdateAction->trigger();
  told = Last(harness.messages, "定期実行の設定");
  QCOMPARE(told->text, QString("定期実行のファイルを作りました。"));
  QVERIFY2(told->informative.contains(QString::fromStdString(Utf8Path(files.TaskDefinition()))),
           qPrintable(told->informative));
  QCOMPARE(ReadFileBytes(files.Batch()), ScheduleBatchBytes(files, harness.folder.path()));
  QCOMPARE(ReadFileBytes(files.TaskDefinition()),
           ScheduleTaskBytes(files, harness.folder.path(), harness.clock.WallNow()));
  QCOMPARE(ReadFileBytes(master), std::string("the list"));
}

QTEST_MAIN(WindowUpdateTest)
#include "window_update_test.moc"
