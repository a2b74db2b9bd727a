// A file that the window's work must replace, held open by another program
// (Excel): the question to close it and press 再試行, answered by script, at
// the end of a run (the patch of its holes, its workbook) and in a list
// command of the menu.

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "main/window/check_list_box.h"
#include "net/file_trouble.h"
#include "parse/file_path.h"
#include "tests/main/window/window_harness.h"
#include "tests/support/site_pages.h"
#include "tests/support/written_csv.h"

using namespace kazerune;
using namespace kazerune::gui;
using namespace kazerune::testing;

namespace {

constexpr const char* kPageUrl = "https://www.wam.go.jp/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=";
constexpr const char* kCaption = "ファイルが開かれています";

QString Path(const std::filesystem::path& path) { return QString::fromStdString(Utf8Path(path)); }

QString Question(const std::filesystem::path& file) {
  return Path(file) + QStringLiteral("が他のプログラムで開かれています。閉じてから [再試行] を押してください。");
}

// The target held open for its first `tries` renames over it.
void HoldFor(WindowHarness& harness, const std::filesystem::path& held, int tries) {
  harness.putAsideInPlace = [held, tries](const std::filesystem::path& target) mutable {
    if (target == held && tries-- > 0) return std::error_code(EBUSY, std::generic_category());
    return PutAsideInPlace(target);
  };
}

// A run of 千代田区 and 港区 (StartTwoTownRun), with facility 1310100029 failing at first and fetched again at
// the end.
void StartRunWithAHole(WindowHarness& harness) {
  ServeWholeSitePages(harness.site, SiteConfig{});
  harness.site.FailFirstTime(std::string("GET ") + kPageUrl + "1310100029", 404);
  harness.Open();
  StartTwoTownRun(harness);
}

FacilityFields Facility(const std::string& name, const std::string& office) {
  return Fields({{kNameField, name}, {kOfficeNumberField, office}, {kPageUrlField, kPageUrl + office}});
}

}  // namespace

class WindowHeldFileTest : public QObject {
  Q_OBJECT

 private slots:
  void ARunWaitsForItsListAtThePatchOfItsHoles();
  void ARunLeftHeldOpenKeepsWhatItFetched();
  void TheWorkbookAfterARunWaitsForIt();
  void AListCommandWaitsForItsOutput();
  void AListCommandCancelledLeavesItsOutput();
};

// 再試行 twice, and the list is patched once the file is let go.
void WindowHeldFileTest::ARunWaitsForItsListAtThePatchOfItsHoles() {
  WindowHarness harness;
  const std::filesystem::path csv = harness.folder / "一覧.csv";
  HoldFor(harness, csv, 2);
  harness.messages.answers = {MessageAnswer::Retry, MessageAnswer::Retry, MessageAnswer::No};
  StartRunWithAHole(harness);
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(*harness.window), 20000);
  QCOMPARE(harness.messages.Captions(), QStringList({kCaption, kCaption, "処理確認"}));
  const ShownMessage& question = harness.messages.shown[0];
  QCOMPARE(question.text, Question(csv));
  QCOMPARE(question.flags, unsigned{MsgRetryCancel | MsgIconQuestion | MsgTopmost});
  QVERIFY(question.informative.contains(QStringLiteral("取得した内容は失われません")));
  QVERIFY(question.details.contains(QString::fromUtf8(TroubleText(FileTrouble::HeldOpen).data())));
  QVERIFY(!std::filesystem::exists(csv.string() + ".resume"));
  QVERIFY(!std::filesystem::exists(AsidePath(csv)));
}

// キャンセル: the run ends on the file held open, named with the cause and
// how to go on, and keeps its journal and the patched file beside the list.
void WindowHeldFileTest::ARunLeftHeldOpenKeepsWhatItFetched() {
  WindowHarness harness;
  const std::filesystem::path csv = harness.folder / "一覧.csv";
  HoldFor(harness, csv, 1'000);
  harness.messages.answers = {MessageAnswer::Cancel};
  StartRunWithAHole(harness);
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(*harness.window), 20000);
  QCOMPARE(harness.messages.Captions(), QStringList({kCaption, "Error"}));
  const ShownMessage& failure = harness.messages.shown[1];
  QVERIFY2(failure.text.startsWith(Path(csv) + QStringLiteral(" を置き換えられません\nこのファイルは Excel")),
           qPrintable(failure.text));
  QCOMPARE(failure.informative, QStringLiteral("同じファイルを選び直すと、中断したところから続きを取得できます。"));
  QVERIFY(std::filesystem::exists(csv.string() + ".resume"));
  QVERIFY(std::filesystem::exists(AsidePath(csv)));
}

// The workbook made after a run, held open: the same question, and the
// workbook once it is let go.
void WindowHeldFileTest::TheWorkbookAfterARunWaitsForIt() {
  WindowHarness harness;
  ServeWholeSitePages(harness.site, SiteConfig{});
  const std::filesystem::path xlsx = harness.folder / "一覧.xlsx";
  WriteFileBytes(xlsx, "open in Excel");
  HoldFor(harness, xlsx, 1);
  harness.messages.answers = {MessageAnswer::Retry, MessageAnswer::Cancel};
  MainWindow& window = harness.Open();
  window.workbookAfterRunAction->setChecked(true);
  StartTwoTownRun(harness);
  QTRY_VERIFY_WITH_TIMEOUT(IsIdle(window), 20000);
  QCOMPARE(harness.messages.Captions(), QStringList({kCaption, "処理確認"}));
  QCOMPARE(harness.messages.shown[0].text, Question(xlsx));
  QVERIFY(ReadFileBytes(xlsx).starts_with("PK"));
}

// 再試行 once: the merged list is written and its summary shown.
void WindowHeldFileTest::AListCommandWaitsForItsOutput() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  const std::filesystem::path base = harness.folder / "全件.csv", newer = harness.folder / "新着.csv";
  WriteFileBytes(base, WrittenCsv(33, {Facility("さくら", "1310100011")}));
  WriteFileBytes(newer, WrittenCsv(34, {Facility("うめ", "1310100013")}));
  HoldFor(harness, base, 1);
  harness.messages.answers = {MessageAnswer::Retry};
  harness.saveDialog.answers = {Path(base), Path(newer), Path(base)};
  window.mergeNewInfoAction->trigger();
  QCOMPARE(harness.messages.Captions(), QStringList({kCaption, "一覧に新着情報を反映"}));
  QCOMPARE(harness.messages.shown[0].text, Question(base));
  QCOMPARE(harness.messages.shown[0].informative,
           QStringLiteral("[キャンセル] を押すと、ファイルはそのままで作成を取りやめます。"));
  QCOMPARE(ReadFileBytes(base), WrittenCsv(34, {Facility("さくら", "1310100011"), Facility("うめ", "1310100013")}));
}

// キャンセル: the failure named with its cause, the output as it was, nothing
// left beside it.
void WindowHeldFileTest::AListCommandCancelledLeavesItsOutput() {
  WindowHarness harness;
  MainWindow& window = harness.Open();
  const std::filesystem::path older = harness.folder / "前.csv", newer = harness.folder / "後.csv";
  const std::filesystem::path out = harness.folder / "変更点.csv";
  WriteFileBytes(older, WrittenCsv(33, {Facility("さくら", "1310100011")}));
  WriteFileBytes(newer, WrittenCsv(33, {Facility("うめ", "1310100013")}));
  WriteFileBytes(out, "open in Excel");
  HoldFor(harness, out, 1'000);
  harness.messages.answers = {MessageAnswer::Cancel};
  harness.saveDialog.answers = {Path(older), Path(newer), Path(out)};
  window.compareListsAction->trigger();
  QCOMPARE(harness.messages.Captions(), QStringList({kCaption, "Error"}));
  QVERIFY2(
      harness.messages.shown[1].text.startsWith(Path(out) + QStringLiteral(" を置き換えられません\nこのファイルは")),
      qPrintable(harness.messages.shown[1].text));
  QCOMPARE(ReadFileBytes(out), std::string("open in Excel"));
  QVERIFY(!std::filesystem::exists(AsidePath(out)));
}

QTEST_MAIN(WindowHeldFileTest)
#include "window_held_file_test.moc"
