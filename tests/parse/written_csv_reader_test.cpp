/*
 * Tests the reader of written CSV files by reading rows and writing each one back the way a run
 * writes it, so that a file read correctly gives back its exact bytes. ReadAll is the single path
 * through the reader: it takes the value count from the header, then calls Next until it returns
 * false, keeping each row, the line it starts on and its rewritten text. Broken inputs must throw
 * WrittenCsvError carrying the expected line and a phrase of the message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse/cp932.h"
#include "parse/facility_record.h"
#include "parse/written_csv_reader.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

const std::string kHeader33 = ToShiftJis(CsvHeader(false)) + "\r\n";
const std::string kHeader34 = ToShiftJis(CsvHeader(true)) + "\r\n";

// A row line of `count` values, the first `first` (raw bytes, no quote in it) and the rest empty.
std::string RowLine(int count, const std::string& first = "") {
  // Every value is quoted and the values are joined by commas; for example RowLine(3, "a") gives
  // "a","","" followed by CR LF.
  std::string line = "\"" + first + "\"";
  for (int value = 1; value < count; ++value) line += ",\"\"";
  return line + "\r\n";
}

struct ReadResult {
  int valueCount = 0;
  std::vector<FacilityFields> rows;
  std::vector<int> lines;
  std::string writtenBack;  // the rows written the way a run writes them
};

ReadResult ReadAll(std::string_view bytes) {
  WrittenCsvReader reader(bytes);
  ReadResult result{reader.ValueCount(), {}, {}, {}};
  // The header written back is the 34-value one only when the reader found that many values, so a
  // 33-value file rewrites its own header.
  result.writtenBack = ToShiftJis(CsvHeader(reader.ValueCount() == kCsvColumnsNewInfo)) + "\r\n";
  FacilityFields fields;
  // Filling every field first shows whether Next overwrites all of them; the 34th value of a
  // 33-value row must come back empty rather than "left over".
  fields.fill("left over");
  while (reader.Next(fields)) {
    result.rows.push_back(fields);
    // RowLine is the line where the row starts, not where it ends, so a value spanning lines
    // pushes the next row's number on.
    result.lines.push_back(reader.RowLine());
    result.writtenBack += FacilityRowText(fields, reader.ValueCount()) + "\r\n";
  }
  return result;
}

TEST(WrittenCsvReaderTest, ReadsTheGoldenRunBackIntoItsBytes) {
  const std::string bytes = testing::ReadFileBytes(testing::TestData("golden/crawl_two_towns.csv"));
  const ReadResult result = ReadAll(bytes);
  EXPECT_EQ(result.valueCount, 33);
  ASSERT_EQ(result.rows.size(), 5u);
  EXPECT_EQ(result.lines, (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(result.rows[0][12], "1310100011");
  EXPECT_EQ(FromShiftJis(result.rows[0][0]), "さくらの里 作業所");
  EXPECT_EQ(result.rows[0][kNewInfoDateField], "");  // a 33-value row leaves the 34th empty
  // Byte equality covers quoting, Shift JIS values and the CR LF line ends in one comparison.
  EXPECT_EQ(result.writtenBack, bytes);
}

TEST(WrittenCsvReaderTest, KeepsTheBytesOfEveryValue) {
  // Trail bytes 0x5C (ソ, 表), a code page 932 code without a character, a
  // doubled quote, a comma and a line end inside a value.
  const std::string raw = "\x83\x5C\x95\x5C \x85\x40 \"\xB1\" a,b\r\nc";
  FacilityFields fields{};
  fields[0] = raw;
  fields[33] = "2026/12/01";
  // FacilityRowText does the quoting, so the doubled quote and the embedded line end are written
  // as a run would write them.
  const std::string bytes = kHeader34 + FacilityRowText(fields, 34) + "\r\n" + RowLine(34, "next");
  const ReadResult result = ReadAll(bytes);
  ASSERT_EQ(result.rows.size(), 2u);
  EXPECT_EQ(result.rows[0][0], raw);
  EXPECT_EQ(result.rows[0][33], "2026/12/01");
  EXPECT_EQ(result.lines, (std::vector<int>{2, 4}));  // the first row runs over two lines
  EXPECT_EQ(result.writtenBack, bytes);
}

TEST(WrittenCsvReaderTest, AHeaderAloneHasNoRows) {
  for (const std::string& header : {kHeader33, kHeader34}) {
    const ReadResult result = ReadAll(header);
    EXPECT_TRUE(result.rows.empty());
    EXPECT_EQ(result.writtenBack, header);
  }
}

// The reader must report line, and problem must be a substring of its message.
struct BrokenCase {
  const char* name;
  std::string bytes;
  int line;
  const char* problem;
};

// Makes gtest print the case name in place of the raw bytes of the case.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class WrittenCsvReaderBrokenTest : public ::testing::TestWithParam<BrokenCase> {};

// Any other exception type propagates and fails the test as well.
TEST_P(WrittenCsvReaderBrokenTest, NamesTheLineAndTheProblem) {
  try {
    ReadAll(GetParam().bytes);
    FAIL() << "read without complaint";
  } catch (const WrittenCsvError& error) {
    EXPECT_EQ(error.Line(), GetParam().line);
    EXPECT_NE(std::string(error.what()).find(GetParam().problem), std::string::npos) << error.what();
  }
}

// The header keeps its count of 33 values, but one column name differs.
std::string WithRenamedColumn() {
  std::string header = kHeader33;
  const std::string name = ToShiftJis("事業所番号");
  header.replace(header.find(name), name.size(), ToShiftJis("事業所コード"));
  return header;
}

const std::string kTwoRows = RowLine(33, "a") + RowLine(33, "b");

INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenCsvReaderBrokenTest,
    ::testing::Values(
        BrokenCase{"Empty", "", 1, "空"}, BrokenCase{"RenamedColumn", WithRenamedColumn() + kTwoRows, 1, "見出し"},
        BrokenCase{"HeaderOf32", RowLine(32, ToShiftJis("事業所名")), 1, "見出し"},
        BrokenCase{"HeaderInUtf8", CsvHeader(false) + "\r\n" + kTwoRows, 1, "見出し"},
        BrokenCase{"ByteOrderMark", "\xEF\xBB\xBF" + kHeader33, 1, "\" で始まって"},
        BrokenCase{"RowOf32", kHeader33 + kTwoRows + RowLine(32), 4, "値が 32 個あります (見出しは 33 個)"},
        BrokenCase{"RowOf33UnderA34Header", kHeader34 + RowLine(34) + RowLine(33), 3,
                   "値が 33 個あります (見出しは 34 個)"},
        BrokenCase{"RowOf35", kHeader33 + RowLine(35), 2, "値が 35 個あります"},
        BrokenCase{"UnquotedValue", kHeader33 + "a," + RowLine(32), 2, "\" で始まって"},
        BrokenCase{"QuoteNeverClosed", kHeader33 + RowLine(33) + "\"a,b\r\nc\r\n", 3, "閉じていません"},
        BrokenCase{"TextAfterTheClosingQuote", kHeader33 + "\"a\"b," + RowLine(32), 2, ", でも行末でもない"},
        BrokenCase{"LfLineEnd", kHeader33 + kTwoRows.substr(0, kTwoRows.size() - 2) + "\n", 3, "CR LF"},
        BrokenCase{"NoLineEndAtTheEnd", kHeader33 + kTwoRows.substr(0, kTwoRows.size() - 2), 3, "CR LF"},
        BrokenCase{"EmptyLineAtTheEnd", kHeader33 + kTwoRows + "\r\n", 4, "\" で始まって"},
        BrokenCase{"LineCountedInsideValues", kHeader33 + RowLine(33, "x\r\ny\r\nz") + RowLine(30), 5, "値が 30 個"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kazerune
