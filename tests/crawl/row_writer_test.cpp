/*
 * Checks how WriteFacilityRow turns the run state's fields into one CSV line. The expected bytes
 * are Shift JIS, with every value quoted and each line ended by CRLF. RowFixture opens the CSV in
 * the run state, writes the header chosen by inputs.newInfo, and then feeds each row through
 * state.fields, the same path the crawl uses. Rows have 33 values, or 34 when the new-information
 * date is added.
 */
#include <gtest/gtest.h>

#include "crawl/row_writer.h"
#include "crawl/run_context.h"
#include "parse/cp932.h"
#include "parse/facility_record.h"
#include "tests/support/fake_site.h"
#include "tests/support/recording_host.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using testing::FakeSite;
using testing::ReadFileBytes;
using testing::RecordingHost;
using testing::TempDir;

// Writes the header and the given rows through WriteFacilityRow; returns the file's bytes.
struct RowFixture {
  TempDir dir;
  RunInputs inputs;
  RecordingHost host;
  FakeSite site;
  SiteConfig config;
  StopRequest stop;
  RunState state;

  // A fresh RunContext is built on each call, over the fixture's members. The file is closed
  // before it is read back, so every written byte is there to compare.
  std::string Write(const std::vector<FacilityFields>& rows, const std::string& newInfoDate = "") {
    inputs.outputPath = (dir / "out.csv").string();
    RunContext run{state, inputs, host.flags, host, site, config, stop};
    state.csv.Open(inputs.outputPath);
    state.csv.WriteLine(CsvHeader(inputs.newInfo));
    // The new-information date is set once for all rows, because WriteFacilityRow reads it from
    // the state rather than from the row.
    state.newInfoDate = newInfoDate;
    for (const auto& row : rows) {
      // Each row replaces the whole field array, so no value carries over from the row before.
      state.fields = row;
      WriteFacilityRow(run);
    }
    state.csv.Close();
    return ReadFileBytes(inputs.outputPath);
  }
};

TEST(WriteFacilityRowTest, WritesShiftJisQuotedValuesWithCrLf) {
  RowFixture fixture;
  FacilityFields fields{};
  fields[0] = "名前 \"本店\"";
  fields[5] = "東京都, 千代田区";
  fields[6] = "100%s%d";
  fields[32] = "https://host/x?a=1";
  const std::string bytes = fixture.Write({fields});

  // The inner quotes are doubled, and the comma stays inside its quoted value. The %s%d text comes
  // out unchanged, which shows that values are never used as a format string.
  std::string expectedRow = "\"名前 \"\"本店\"\"\",\"\",\"\",\"\",\"\",\"東京都, 千代田区\",\"100%s%d\"";
  // Fields 7 to 31 are left empty, which gives 25 empty quoted values between the address text and
  // field 32.
  for (int i = 7; i < 32; ++i) expectedRow += ",\"\"";
  expectedRow += ",\"https://host/x?a=1\"";
  // The expected header and row are converted separately, which shows the conversion happens per
  // line with CRLF added after it.
  EXPECT_EQ(bytes, ToShiftJis(CsvHeader(false)) + "\r\n" + ToShiftJis(expectedRow) + "\r\n");
  EXPECT_EQ(bytes.substr(1, 8), "\x8E\x96\x8B\xC6\x8F\x8A\x96\xBC");  // 事業所名, two bytes a character
  EXPECT_TRUE(fixture.host.flags.rowWritten);
}

// The page address holds the link as the result page gave it, bytes that are
// not UTF-8 included; they must not cost the row its other values.
TEST(WriteFacilityRowTest, BytesThatAreNotUtf8SpoilOnlyThemselves) {
  RowFixture fixture;
  FacilityFields fields{};
  fields[0] = "事業所";
  fields[32] =
      "https://host/x?a=\xFF\xE6\x9D"
      "b";
  const std::string bytes = fixture.Write({fields});

  // The name's bytes are written out by hand here, so only the page address has to go through the
  // fallback.
  std::string expectedRow = "\"\x8E\x96\x8B\xC6\x8F\x8A\"";
  for (int i = 1; i < 32; ++i) expectedRow += ",\"\"";
  // The three bytes that are not UTF-8 come out as three question marks, while the rest of the
  // link and the row keep their values.
  expectedRow += ",\"https://host/x?a=???b\"";
  EXPECT_EQ(bytes, ToShiftJis(CsvHeader(false)) + "\r\n" + expectedRow + "\r\n");
}

TEST(WriteFacilityRowTest, NewInformationRowsHave34Values) {
  RowFixture fixture;
  fixture.inputs.newInfo = true;
  FacilityFields fields{};
  fields[32] = "u";
  // With newInfo set, the date passed to Write lands after field 32 as the 34th value.
  const std::string bytes = fixture.Write({fields}, "2026/12/01");
  std::string expectedRow;
  for (int i = 0; i < 32; ++i) expectedRow += "\"\",";
  expectedRow += "\"u\",\"2026/12/01\"";
  EXPECT_EQ(bytes, ToShiftJis(CsvHeader(true)) + "\r\n" + expectedRow + "\r\n");
}

TEST(WriteFacilityRowTest, RowReachesTheFileBeforeClose) {
  RowFixture fixture;
  fixture.inputs.outputPath = (fixture.dir / "out.csv").string();
  RunContext run{fixture.state, fixture.inputs, fixture.host.flags, fixture.host,
                 fixture.site,  fixture.config, fixture.stop};
  fixture.state.csv.Open(fixture.inputs.outputPath);
  fixture.state.fields[32] = "u";
  WriteFacilityRow(run);
  // Worked size, with no header because none is written: 32 empty values take 3 bytes each (the
  // quotes and a comma), 96 in all. "u" takes 3 bytes, and CRLF takes 2, for 101 in total. The
  // file is never closed, so a match shows the row was flushed when it was written.
  EXPECT_EQ(ReadFileBytes(fixture.inputs.outputPath).size(), 32 * 3 + 3 + 2);
}

}  // namespace
}  // namespace kazerune
