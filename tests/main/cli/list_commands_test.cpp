/*
 * Tests the list commands --merge, --xlsx and --changes by passing arguments through
 * ParseCliOptions and RunCli in an empty temporary program folder with a fake clock. Each test
 * writes its input lists with WrittenCsv, runs one or more commands through the fixture's Run, and
 * then checks the exit code, the exact text written to err and the bytes of each output. The
 * fixture's putAsideInPlace goes into every environment, so a test can make replacing an output
 * fail with EBUSY a chosen number of times. An OutputLock taken by a test makes a file look as if
 * a run were writing it.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "main/cli/cli_app.h"
#include "net/output_lock.h"
#include "parse/file_path.h"
#include "parse/facility_record.h"
#include "tests/support/fake_clock.h"
#include "tests/support/test_files.h"
#include "tests/support/written_csv.h"

namespace kazerune {
namespace {

// --merge, --xlsx and --changes need neither the area database nor the site: the
// program folder is empty.
struct ListCommandFixture : ::testing::Test {
  testing::TempDir folder;
  std::ostringstream out, err;
  testing::FakeClock clock;
  // Tests pass the c_str() of these strings to Run, so the strings must outlive each call.
  std::string base = (folder / "base.csv").string(), fresh = (folder / "new.csv").string(),
              merged = (folder / "merged.csv").string();
  // Run copies this into every CliEnvironment. A test that reassigns it before calling Run changes
  // how that run replaces its output; by default it is the real PutAsideInPlace.
  std::function<std::error_code(const std::filesystem::path&)> putAsideInPlace = PutAsideInPlace;

  // A parse failure returns its exit code without running anything; otherwise the result is
  // RunCli's, with a worker callback that does nothing.
  int Run(std::vector<const char*> args) {
    args.insert(args.begin(), "kazerune-cli");
    const auto parsed = ParseCliOptions(static_cast<int>(args.size()), args.data());
    if (const auto* exit = std::get_if<CliExit>(&parsed)) return exit->code;
    const CliEnvironment environment{folder.path(), out, err, false, clock, [](Worker*) {}, putAsideInPlace};
    return RunCli(std::get<CliOptions>(parsed), environment);
  }

  // Rows match across lists by the k parameter of their page URL. For example, "い" and "い 改" share
  // key 2, so one is treated as the other's new version.
  static FacilityFields Row(const std::string& name, const std::string& key, const std::string& date = "") {
    return testing::Fields({{0, name}, {kPageUrlField, "https://www.wam.go.jp/x?k=" + key}, {kNewInfoDateField, date}});
  }
};

// Base has keys 1 and 2, and fresh has keys 2 and 3. So 1 is kept, 2 is replaced by fresh's row,
// and 3 is added, for 3 rows in all. The output is written with fresh's WrittenCsv first argument,
// 34.
TEST_F(ListCommandFixture, MergeReportsWhatBecameOfTheRows) {
  testing::WriteFileBytes(base, testing::WrittenCsv(33, {Row("あ", "1"), Row("い", "2")}));
  testing::WriteFileBytes(fresh,
                          testing::WrittenCsv(34, {Row("い 改", "2", "2026/12/01"), Row("う", "3", "2026/12/01")}));
  EXPECT_EQ(Run({"--merge", base.c_str(), fresh.c_str(), "--out", merged.c_str()}), 0) << err.str();
  EXPECT_EQ(err.str(), "そのまま: 1  置き換え: 1  追加: 1  計: 3 行\n");
  EXPECT_EQ(testing::ReadFileBytes(merged),
            testing::WrittenCsv(34, {Row("あ", "1"), Row("い 改", "2", "2026/12/01"), Row("う", "3", "2026/12/01")}));
}

// An output held open by another program (Excel): the command says once that
// it waits and why, and writes the file once it is let go; held for longer
// than the wait, it ends with exit 8 naming the file and the cause, and the
// output stays as it was.
TEST_F(ListCommandFixture, AnOutputHeldOpenIsWaitedFor) {
  struct Case {
    const char* name;
    int heldTries;
    int exit;
  };
  const std::string waiting = merged + "が他のプログラムで開かれています。閉じられるのを最大 5 分待ちます。\n";
  // In "let go", three tries fail and the fourth replaces the file. In "held on", 1000 tries fail,
  // more than the wait allows, so the command gives up with exit 8.
  for (const Case& test : {Case{"let go", 3, 0}, Case{"held on", 1'000, 8}}) {
    SCOPED_TRACE(test.name);
    testing::WriteFileBytes(base, testing::WrittenCsv(33, {Row("あ", "1")}));
    testing::WriteFileBytes(fresh, testing::WrittenCsv(34, {Row("う", "3", "2026/12/01")}));
    testing::WriteFileBytes(merged, "old");
    int heldTries = test.heldTries;
    // Each call decrements heldTries and reports EBUSY while the count was still positive, then
    // falls through to the real PutAsideInPlace.
    putAsideInPlace = [&](const std::filesystem::path& target) {
      return heldTries-- > 0 ? std::error_code(EBUSY, std::generic_category()) : PutAsideInPlace(target);
    };
    err.str("");
    EXPECT_EQ(Run({"--merge", base.c_str(), fresh.c_str(), "--out", merged.c_str()}), test.exit) << err.str();
    // rfind at position 0 checks that the waiting notice opens err. find from position 1 checks
    // that it appears only once, however many tries fail.
    EXPECT_EQ(err.str().rfind(waiting, 0), 0u) << err.str();
    EXPECT_EQ(err.str().find(waiting, 1), std::string::npos) << "said once";
    if (test.exit == 0) {
      EXPECT_EQ(testing::ReadFileBytes(merged),
                testing::WrittenCsv(34, {Row("あ", "1"), Row("う", "3", "2026/12/01")}));
    } else {
      EXPECT_NE(err.str().find("エラー: " + merged + " を置き換えられません\nこのファイルは Excel"), std::string::npos)
          << err.str();
      EXPECT_EQ(testing::ReadFileBytes(merged), "old");
      // Giving up also leaves no partly written .part file beside the output.
      EXPECT_FALSE(std::filesystem::exists(merged + ".part"));
    }
  }
}

TEST_F(ListCommandFixture, BadInputExitsWith2NamingFileAndLine) {
  testing::WriteFileBytes(base, testing::WrittenCsv(33, {Row("あ", "1")}));
  testing::WriteFileBytes(fresh, testing::WrittenCsv(34, {}) + "\"broken\r\n");
  EXPECT_EQ(Run({"--merge", base.c_str(), fresh.c_str(), "--out", merged.c_str()}), 2);
  EXPECT_EQ(err.str().rfind(fresh + " の 2 行目: ", 0), 0u) << err.str();
  EXPECT_FALSE(std::filesystem::exists(merged));

  err.str("");
  EXPECT_EQ(Run({"--xlsx", fresh.c_str()}), 2);
  EXPECT_EQ(err.str().rfind(fresh + " の 2 行目: ", 0), 0u) << err.str();
  EXPECT_FALSE(std::filesystem::exists(folder / "new.xlsx"));
}

TEST_F(ListCommandFixture, XlsxWritesBesideTheCsvUnlessToldWhere) {
  testing::WriteFileBytes(base, testing::WrittenCsv(33, {Row("あ", "1"), Row("い", "2")}));
  // Without --out, the workbook takes the CSV's name with .xlsx in the same folder. Two rows give
  // two links, one per row's page URL.
  EXPECT_EQ(Run({"--xlsx", base.c_str()}), 0) << err.str();
  EXPECT_TRUE(std::filesystem::exists(folder / "base.xlsx"));
  EXPECT_EQ(err.str(), "行: 2  リンク: 2  出力: " + (folder / "base.xlsx").string() + "\n");

  const std::string other = (folder / "other.xlsx").string();
  EXPECT_EQ(Run({"--xlsx", base.c_str(), "--out", other.c_str()}), 0) << err.str();
  EXPECT_TRUE(std::filesystem::exists(other));
}

TEST_F(ListCommandFixture, XlsxNeverWritesOntoItsInput) {
  const std::string bytes = testing::WrittenCsv(33, {Row("あ", "1")});
  testing::WriteFileBytes(base, bytes);
  // An output path equal to the input is refused with exit 2 before anything is written, so the
  // input bytes stay the same.
  EXPECT_EQ(Run({"--xlsx", base.c_str(), "--out", base.c_str()}), 2);
  EXPECT_NE(err.str().find("入力の CSV と同じ"), std::string::npos) << err.str();
  EXPECT_EQ(testing::ReadFileBytes(base), bytes);
}

TEST_F(ListCommandFixture, ChangesReportsTheCountsOfEachKind) {
  testing::WriteFileBytes(base, testing::WrittenCsv(33, {Row("あ", "1"), Row("い", "2")}));
  // Key 3 is new, key 1 has closed, and key 2 changed its name and date, so no row is unchanged.
  testing::WriteFileBytes(fresh, testing::WrittenCsv(34, {Row("い 改", "2", "2026/12/01"), Row("う", "3")}));
  const std::string changes = (folder / "changes.csv").string();
  EXPECT_EQ(Run({"--changes", base.c_str(), fresh.c_str(), "--out", changes.c_str()}), 0) << err.str();
  EXPECT_EQ(err.str(), "新規: 1  廃止: 1  変更: 1  変わらず: 0  出力: " + changes + "\n");
  EXPECT_TRUE(std::filesystem::exists(changes));
}

// A list of an unfinished run among the inputs: the output is written, the
// summary's last line names that list, and the exit code is an incomplete
// run's.
TEST_F(ListCommandFixture, AnUnfinishedListIsSaidAndEndsWithExit7) {
  testing::WriteFileBytes(base, testing::WrittenCsv(33, {Row("あ", "1"), Row("い", "2")}));
  // Fresh's row for key 2 has an empty name and counts as a facility not fetched. Key 1 is
  // identical, so the result is 変わらず: 1 and 未取得: 1. Each command still writes its output, yet
  // returns kExitIncomplete.
  testing::WriteFileBytes(fresh, testing::WrittenCsv(34, {Row("あ", "1"), Row("", "2", "2026/12/01")}));
  const std::string note =
      "新しい一覧 (" + fresh +
      ") は取得が終わっていない一覧です (取得できなかった事業所 1 件)。取得し直すと、すべての事業所が"
      "そろった一覧になります。\n";
  const std::string changes = (folder / "changes.csv").string();
  EXPECT_EQ(Run({"--changes", base.c_str(), fresh.c_str(), "--out", changes.c_str()}), kExitIncomplete);
  EXPECT_EQ(err.str(), "新規: 0  廃止: 0  変更: 0  変わらず: 1  未取得: 1  出力: " + changes + "\n" + note);
  err.str("");
  // Each command names the unfinished list in its own words: the new list for --changes, the
  // new-info list for --merge, and just the list for --xlsx.
  EXPECT_EQ(Run({"--merge", base.c_str(), fresh.c_str(), "--out", merged.c_str()}), kExitIncomplete);
  EXPECT_TRUE(err.str().ends_with("計: 2 行\n新着情報の一覧 (" + fresh +
                                  ") は取得が終わっていない一覧です (取得できなかった事業所 1 "
                                  "件)。取得し直すと、すべての事業所がそろった一覧になります。\n"))
      << err.str();
  err.str("");
  EXPECT_EQ(Run({"--xlsx", fresh.c_str()}), kExitIncomplete);
  EXPECT_TRUE(err.str().ends_with("\n一覧 (" + fresh +
                                  ") は取得が終わっていない一覧です (取得できなかった事業所 1 "
                                  "件)。取得し直すと、すべての事業所がそろった一覧になります。\n"))
      << err.str();
  EXPECT_TRUE(std::filesystem::exists(changes) && std::filesystem::exists(merged) &&
              std::filesystem::exists(folder / "new.xlsx"));
}

TEST_F(ListCommandFixture, ChangesRefuseBadInputAndTheirOwnInputAsOutput) {
  const std::string bytes = testing::WrittenCsv(33, {Row("あ", "1")});
  testing::WriteFileBytes(base, bytes);
  testing::WriteFileBytes(fresh, testing::WrittenCsv(34, {}) + "\"broken\r\n");
  const std::string changes = (folder / "changes.csv").string();
  EXPECT_EQ(Run({"--changes", base.c_str(), fresh.c_str(), "--out", changes.c_str()}), 2);
  EXPECT_EQ(err.str().rfind(fresh + " の 2 行目: ", 0), 0u) << err.str();
  EXPECT_FALSE(std::filesystem::exists(changes));

  err.str("");
  EXPECT_EQ(Run({"--changes", base.c_str(), base.c_str(), "--out", base.c_str()}), 2);
  EXPECT_NE(err.str().find("入力の CSV と同じ"), std::string::npos) << err.str();
  EXPECT_EQ(testing::ReadFileBytes(base), bytes);
}

// A list that a run is writing is neither written over nor read: each
// command refuses it with the run's message and exit 2.
TEST_F(ListCommandFixture, AFileThatARunIsWritingIsRefusedWithExit2) {
  const std::string bytes = testing::WrittenCsv(33, {Row("あ", "1")});
  testing::WriteFileBytes(base, bytes);
  testing::WriteFileBytes(fresh, bytes);
  const std::string changes = (folder / "changes.csv").string(), xlsx = (folder / "base.xlsx").string();
  const std::vector<const char*> merge = {"--merge", base.c_str(), fresh.c_str(), "--out", merged.c_str()};
  const std::vector<const char*> compare = {"--changes", base.c_str(), fresh.c_str(), "--out", changes.c_str()};
  const std::vector<const char*> workbook = {"--xlsx", base.c_str()};
  // Each pair is a command and the one path a run holds. Together they cover every input and
  // output of the three commands, including the workbook's default output beside base.
  const std::vector<std::pair<std::vector<const char*>, std::string>> refusals = {
      {merge, base},    {merge, fresh},     {merge, merged},  {compare, base},
      {compare, fresh}, {compare, changes}, {workbook, base}, {workbook, xlsx}};
  for (const auto& [command, busy] : refusals) {
    // The lock lasts only for this iteration. err must equal OutputBusy's message for that path
    // plus a newline.
    const OutputLock run(PathFromUtf8(busy));
    err.str("");
    EXPECT_EQ(Run(command), 2) << command[0] << " beside a run on " << busy;
    EXPECT_EQ(err.str(), std::string(OutputBusy(PathFromUtf8(busy)).what()) + "\n");
  }
  // After all the refusals, no file has been written or changed.
  EXPECT_EQ(testing::ReadFileBytes(base), bytes);
  EXPECT_FALSE(std::filesystem::exists(merged));
  EXPECT_FALSE(std::filesystem::exists(changes));
  EXPECT_FALSE(std::filesystem::exists(xlsx));
}

}  // namespace
}  // namespace kazerune
