#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "lists/list_changes.h"
#include "lists/list_merge.h"
#include "lists/list_workbook.h"
#include "net/output_lock.h"
#include "parse/facility_record.h"
#include "parse/file_path.h"
#include "tests/support/test_files.h"
#include "tests/support/written_csv.h"

namespace kazerune {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;
using testing::WrittenCsv;

// The list commands over two lists (the workbook reads only the first) into
// an output that a run may hold.
enum class Command { Merge, Changes, Workbook };
// The file that a run holds while the command starts.
enum class Held { Output, First, Second };

struct LockCase {
  const char* name;
  Command command;
  Held held;
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class ListLocksTest : public ::testing::TestWithParam<LockCase> {
 protected:
  TempDir dir;
  const std::filesystem::path first = dir / "first.csv", second = dir / "second.csv";

  std::filesystem::path Output() const {
    return GetParam().command == Command::Workbook ? dir / "out.xlsx" : dir / "out.csv";
  }

  void RunCommand() const {
    switch (GetParam().command) {
      case Command::Merge:
        MergeListFiles(first, second, Output());
        break;
      case Command::Changes:
        CompareListFiles(first, second, Output());
        break;
      case Command::Workbook:
        WriteListWorkbook(first, Output());
        break;
    }
  }

  std::filesystem::path HeldFile() const {
    switch (GetParam().held) {
      case Held::Output:
        return Output();
      case Held::First:
        return first;
      case Held::Second:
        return second;
    }
    return {};
  }
};

TEST_P(ListLocksTest, AFileThatARunHoldsIsRefusedAndNothingIsWritten) {
  const FacilityFields row = testing::Fields({{kNameField, "あおば"}, {kPageUrlField, "https://www.wam.go.jp/x?k=1"}});
  const std::string list = WrittenCsv(33, {row});
  WriteFileBytes(first, list);
  WriteFileBytes(second, list);
  WriteFileBytes(Output(), "the earlier output");

  std::optional<OutputLock> run(HeldFile());
  try {
    RunCommand();
    FAIL() << "the command went on beside the run";
  } catch (const OutputBusy& busy) {
    EXPECT_EQ(std::string(busy.what()), OutputBusy(HeldFile()).what());
  }
  EXPECT_EQ(ReadFileBytes(Output()), "the earlier output");
  EXPECT_EQ(ReadFileBytes(first), list);
  EXPECT_EQ(ReadFileBytes(second), list);
  std::filesystem::path aside = Output();
  aside += ".part";
  EXPECT_FALSE(std::filesystem::exists(aside));

  // Once the run has ended, the same command goes through and lets its locks go.
  run.reset();
  RunCommand();
  EXPECT_NE(ReadFileBytes(Output()), "the earlier output");
  const OutputLock after(HeldFile());
}

INSTANTIATE_TEST_SUITE_P(Cases, ListLocksTest,
                         ::testing::Values(LockCase{"MergeOutput", Command::Merge, Held::Output},
                                           LockCase{"MergeBase", Command::Merge, Held::First},
                                           LockCase{"MergeNewer", Command::Merge, Held::Second},
                                           LockCase{"ChangesOutput", Command::Changes, Held::Output},
                                           LockCase{"ChangesOlder", Command::Changes, Held::First},
                                           LockCase{"ChangesNewer", Command::Changes, Held::Second},
                                           LockCase{"WorkbookOutput", Command::Workbook, Held::Output},
                                           LockCase{"WorkbookCsv", Command::Workbook, Held::First}),
                         [](const auto& info) { return std::string(info.param.name); });

// Commands that only read a list go side by side: a list read by one
// command (a reader's lock held) is read by the others too.
TEST(ListLocksReadersTest, CommandsReadingOneListGoSideBySide) {
  TempDir dir;
  const std::filesystem::path list = dir / "list.csv", other = dir / "other.csv";
  WriteFileBytes(list, WrittenCsv(33, {testing::Fields({{kNameField, "あ"}, {kPageUrlField, "https://a/x?k=1"}})}));
  WriteFileBytes(other, WrittenCsv(33, {}));
  const OutputLock reading(list, LockKind::Read);
  EXPECT_NO_THROW(MergeListFiles(list, other, dir / "merged.csv"));
  EXPECT_NO_THROW(CompareListFiles(other, list, dir / "changes.csv"));
  EXPECT_NO_THROW(WriteListWorkbook(list, dir / "list.xlsx"));
  EXPECT_THROW(MergeListFiles(other, other, list), OutputBusy) << "but none writes it";
}

// A file named twice (a merge into its own base, of a list with itself) is
// locked once: the command does not refuse itself.
TEST(ListLocksOnceTest, AFileNamedTwiceIsLockedOnce) {
  TempDir dir;
  const std::filesystem::path list = dir / "list.csv";
  WriteFileBytes(list, WrittenCsv(33, {testing::Fields({{kPageUrlField, "https://www.wam.go.jp/x?k=1"}})}));
  const std::filesystem::path sameList = dir.path() / "." / "list.csv";
  EXPECT_NO_THROW(MergeListFiles(list, sameList, list));
  EXPECT_FALSE(std::filesystem::exists(dir / "list.csv.lock"));
}

}  // namespace
}  // namespace kazerune
