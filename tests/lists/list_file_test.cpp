#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/list_file.h"
#include "parse/written_csv_reader.h"
#include "tests/support/test_files.h"
#include "tests/support/written_csv.h"

namespace kazerune {
namespace {

using testing::Fields;
using testing::TempDir;
using testing::WriteFileBytes;
using testing::WrittenCsv;

// Rows whose values hold quotes, line ends and commas, some longer than the
// blocks the file is read in, so that block ends fall everywhere.
std::vector<FacilityFields> TrickyRows() {
  std::vector<FacilityFields> rows;
  for (int n = 0; n < 400; ++n) {
    std::string name = "\"" + std::to_string(n) + "\",\r\n\"\"";
    std::string long_(n % 97 == 0 ? 70000 + n : n * 13, n % 2 == 0 ? '"' : 'x');
    rows.push_back(
        Fields({{0, name}, {3, long_}, {5, "a\r\nb\r\n"}, {kPageUrlField, "https://a/x?k=" + std::to_string(n)}}));
  }
  return rows;
}

struct ReadRow {
  FacilityFields fields;
  int line;
  std::uint64_t offset;
};

// Reads the whole bytes at once, as the reader of written lists does.
std::vector<ReadRow> ReadAtOnce(const std::string& bytes) {
  WrittenCsvReader reader(bytes);
  std::vector<ReadRow> rows;
  FacilityFields fields;
  while (reader.Next(fields)) rows.push_back({fields, reader.RowLine(), reader.RowStart()});
  return rows;
}

TEST(ListFileTest, StreamGivesTheRowsLinesAndOffsetsOfTheWholeFile) {
  TempDir dir;
  const std::string bytes = WrittenCsv(34, TrickyRows());
  WriteFileBytes(dir / "list.csv", bytes);
  const std::vector<ReadRow> expected = ReadAtOnce(bytes);

  ListFile file(dir / "list.csv");
  EXPECT_EQ(file.ValueCount(), 34);
  FacilityFields fields;
  std::size_t row = 0;
  while (file.Next(fields)) {
    ASSERT_LT(row, expected.size());
    EXPECT_EQ(fields, expected[row].fields) << row;
    EXPECT_EQ(file.RowLine(), expected[row].line) << row;
    EXPECT_EQ(file.RowOffset(), expected[row].offset) << row;
    ++row;
  }
  EXPECT_EQ(row, expected.size());
  // Every row read again from its place, in an order of its own.
  for (std::size_t again = expected.size(); again-- > 0;) {
    file.ReadRowAt(expected[again].offset, expected[again].line, fields);
    EXPECT_EQ(fields, expected[again].fields) << again;
  }
}

TEST(ListFileTest, ABreakLateInALargeFileNamesItsLine) {
  TempDir dir;
  std::string bytes = WrittenCsv(33, TrickyRows());
  const int lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
  bytes += "\"unclosed\r\n";
  WriteFileBytes(dir / "list.csv", bytes);
  ListFile file(dir / "list.csv");
  FacilityFields fields;
  try {
    while (file.Next(fields)) {
    }
    FAIL() << "read without complaint";
  } catch (const BadListFile& error) {
    EXPECT_EQ(std::string(error.what()),
              (dir / "list.csv").string() + " の " + std::to_string(lines + 1) + " 行目: 値の \" が閉じていません");
  }
}

}  // namespace
}  // namespace kazerune
