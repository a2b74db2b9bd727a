// Resuming an interrupted run from the window: the question after the save
// dialog with its three answers, and the notes under the messages of a run
// that stopped early.

#include <condition_variable>
#include <mutex>

#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "crawl/resume.h"
#include "main/window/check_list_box.h"
#include "tests/main/window/window_harness.h"
#include "tests/support/site_pages.h"

using namespace kazerune;
using namespace kazerune::gui;
using namespace kazerune::testing;

namespace {

const QString kQuestion = "前回中断した取得の続きから再開しますか？";
const QString kNote = "同じファイルを選び直すと、中断したところから続きを取得できます。";
constexpr int kIdleWaitMs = 20000;

// Holds one request of the site, counted from the attach, until released
// (at the latest when it goes, so that a failed check ends the test rather
// than leaving the run waiting); the others pass.
class HeldRequest {
 public:
  ~HeldRequest() { Release(); }
  void Attach(FakeSite& site, int number) {
    site.OnRequest([this, number](const std::string&) {
      std::unique_lock lock(mutex_);
      if (++count_ != number) return;
      arrived_ = true;
      released_.wait(lock, [this] { return released; });
    });
  }
  bool WaitArrived() {
    return QTest::qWaitFor(
        [this] {
          std::lock_guard lock(mutex_);
          return arrived_;
        },
        kIdleWaitMs);
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released = true;
    released_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  int count_ = 0;
  bool arrived_ = false;
  bool released = false;
};

// The window over the fixture site, with 東京都 and every service selected:
// 千代田区 (requests 1 to 8, three rows), 中央区 (9 to 12, no facility: its
// search and the second search that confirms it) and 港区 (from 13, two rows).
struct ResumeHarness : WindowHarness {
  ResumeHarness() {
    ServeWholeSitePages(site, SiteConfig{});
    SelectTokyo(Open());
  }
  std::filesystem::path Output() const { return folder / "out.csv"; }

  void Start(const std::filesystem::path& file) {
    saveDialog.answer = QString::fromStdString(file.string());
    QTest::mouseClick(window->startButton, Qt::LeftButton);
  }
  // A run into the file to its end, not opening the file.
  std::string UnbrokenRun() {
    const std::filesystem::path file = folder / "unbroken.csv";
    messages.answers = {MessageAnswer::No};
    Start(file);
    if (!QTest::qWaitFor([this] { return IsIdle(*window); }, kIdleWaitMs)) return {};
    messages.shown.clear();
    return ReadFileBytes(file);
  }
  // A run into Output() cancelled at the search of 港区: 千代田区 is finished.
  bool InterruptedRun() {
    HeldRequest held;
    held.Attach(site, 13);
    Start(Output());
    if (!held.WaitArrived()) return false;
    messages.answers = {MessageAnswer::Yes};
    QTest::mouseClick(window->cancelButton, Qt::LeftButton);
    held.Release();
    const bool idle = QTest::qWaitFor([this] { return IsIdle(*window); }, kIdleWaitMs);
    site.OnRequest(nullptr);
    return idle && ResumeJournalExists(Output());
  }
};

}  // namespace

class WindowResumeTest : public QObject {
  Q_OBJECT

 private slots:
  void QuestionOffersToResume_data();
  void QuestionOffersToResume();
  void ResumedRunShowsTheProgressWhereItStopped();
  void JournalOfAnotherSelectionStartsOver();
  void ChangedFileIsNotResumed();
  void RunThatStoppedEarlySaysHowToGoOn();
};

void WindowResumeTest::QuestionOffersToResume_data() {
  QTest::addColumn<MessageAnswer>("answer");
  QTest::addColumn<bool>("firstTownAgain");
  QTest::addColumn<QStringList>("captions");
  QTest::newRow("はい: resume") << MessageAnswer::Yes << false << QStringList{"再開確認", "処理確認"};
  QTest::newRow("いいえ: start over") << MessageAnswer::No << true << QStringList{"再開確認", "処理確認"};
  QTest::newRow("キャンセル: back to idle") << MessageAnswer::Cancel << false << QStringList{"再開確認"};
}

void WindowResumeTest::QuestionOffersToResume() {
  QFETCH(MessageAnswer, answer);
  QFETCH(bool, firstTownAgain);
  QFETCH(QStringList, captions);
  ResumeHarness harness;
  const std::string unbroken = harness.UnbrokenRun();
  QVERIFY(!unbroken.empty());
  QVERIFY(harness.InterruptedRun());
  const std::string interrupted = ReadFileBytes(harness.Output());
  const std::string journal = ReadFileBytes(ResumeJournalPath(harness.Output()));
  harness.messages.shown.clear();
  const std::size_t requestsBefore = harness.site.Requests().size();

  harness.messages.answers = {answer, MessageAnswer::No};
  harness.Start(harness.Output());
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(*harness.window), kIdleWaitMs);

  QCOMPARE(harness.messages.Captions(), captions);
  QCOMPARE(harness.messages.shown[0].text, kQuestion);
  QCOMPARE(harness.messages.shown[0].flags, unsigned{MsgYesNoCancel | MsgIconQuestion | MsgTopmost});
  const std::vector<std::string> requests = harness.site.Requests();
  if (answer == MessageAnswer::Cancel) {
    QCOMPARE(requests.size(), requestsBefore);
    QVERIFY(ReadFileBytes(harness.Output()) == interrupted);
    QVERIFY(ReadFileBytes(ResumeJournalPath(harness.Output())) == journal);
    return;
  }
  QVERIFY(ReadFileBytes(harness.Output()) == unbroken);
  QVERIFY(!ResumeJournalExists(harness.Output()));
  const bool searchedFirstTown =
      std::any_of(requests.begin() + requestsBefore, requests.end(),
                  [](const std::string& r) { return r.find("vo_headVO_townCode=13101&") != std::string::npos; });
  QCOMPARE(searchedFirstTown, firstTownAgain);
}

void WindowResumeTest::ResumedRunShowsTheProgressWhereItStopped() {
  ResumeHarness harness;
  QVERIFY(harness.InterruptedRun());
  HeldRequest held;
  held.Attach(harness.site, 1);
  harness.messages.answers = {MessageAnswer::Yes, MessageAnswer::No};
  harness.Start(harness.Output());
  QVERIFY(held.WaitArrived());
  QCOMPARE(harness.window->progressBar->maximum(), 3);
  QCOMPARE(harness.window->progressBar->value(), 3);
  held.Release();
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(*harness.window), kIdleWaitMs);
}

void WindowResumeTest::JournalOfAnotherSelectionStartsOver() {
  ResumeHarness harness;
  QVERIFY(harness.InterruptedRun());
  harness.messages.shown.clear();
  harness.window->serviceList->SetChecked(0, false);
  harness.messages.answers = {MessageAnswer::No};
  harness.Start(harness.Output());
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(*harness.window), kIdleWaitMs);
  QCOMPARE(harness.messages.Captions(), QStringList{"処理確認"});
  QVERIFY(!ResumeJournalExists(harness.Output()));
}

void WindowResumeTest::ChangedFileIsNotResumed() {
  ResumeHarness harness;
  QVERIFY(harness.InterruptedRun());
  harness.messages.shown.clear();
  const std::string changed = "changed in another program";
  WriteFileBytes(harness.Output(), changed);
  const std::size_t requestsBefore = harness.site.Requests().size();
  harness.messages.answers = {MessageAnswer::Yes};
  harness.Start(harness.Output());
  QVERIFY(IsIdle(*harness.window));
  QCOMPARE(harness.messages.Captions(), (QStringList{"再開確認", "Error"}));
  QVERIFY2(harness.messages.shown[1].text.contains("続きからは再開できません"),
           qPrintable(harness.messages.shown[1].text));
  QCOMPARE(ReadFileBytes(harness.Output()), changed);
  QVERIFY(ResumeJournalExists(harness.Output()));
  QCOMPARE(harness.site.Requests().size(), requestsBefore);
}

// The cancel's question and the message of an unreachable site carry the note
// once the run has its journal.
void WindowResumeTest::RunThatStoppedEarlySaysHowToGoOn() {
  ResumeHarness harness;
  QVERIFY(harness.InterruptedRun());
  QCOMPARE(harness.messages.Captions(), QStringList{"中断確認"});
  QCOMPARE(harness.messages.shown[0].informative, kNote);

  WindowHarness unreachable;  // a site without pages
  SelectTokyo(unreachable.Open());
  unreachable.saveDialog.answer = QString::fromStdString((unreachable.folder / "out.csv").string());
  QTest::mouseClick(unreachable.window->startButton, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(*unreachable.window), kIdleWaitMs);
  QCOMPARE(unreachable.messages.Captions(), QStringList{"Error"});
  QCOMPARE(unreachable.messages.shown[0].text,
           QString("サイトへのアクセスができませんでした。\r\nしばらく時間を置いてから再度実行してください。"));
  QCOMPARE(unreachable.messages.shown[0].informative, kNote);
  QVERIFY(ResumeJournalExists(unreachable.folder / "out.csv"));
}

QTEST_MAIN(WindowResumeTest)
#include "window_resume_test.moc"
