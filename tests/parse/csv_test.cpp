#include <gtest/gtest.h>

#include "parse/cp932.h"
#include "parse/csv_file.h"
#include "parse/facility_record.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

const std::string kHeader33 =
    "\"事業所名\",\"事業所名(ふりがな)\",\"サービスの種類\",\"施設特徴\",\"郵便番号\",\"住所\",\"定休日\","
    "\"電話番号\",\"FAX番号\",\"サービスを提供する地域\",\"ホームページ\",\"自治体名\",\"事業所番号\","
    "\"主たる・従たる事業所\",\"事業所の連絡先 電子メールアドレス\",\"事業所 管理者氏名\",\"事業所 管理者職名\","
    "\"事業の開始(予定)年月日\",\"指定の年月日\",\"指定の更新年月日(直近)\",\"事業所までの主な利用交通手段\","
    "\"法人等の種類\",\"法人等の名称（ふりがな）\",\"法人等の名称\",\"法人番号\",\"法人等の主たる事務所の所在地\","
    "\"法人等の連絡先 電話番号\",\"法人等の連絡先 FAX番号\",\"ホームページ(ＵＲＬ)\",\"法人等代表者の氏名\","
    "\"法人等代表者の職名\",\"法人等の設立年月日\",\"ページURL\"";

TEST(CsvHeaderTest, HoldsTheColumnNames) {
  EXPECT_EQ(CsvHeader(false), kHeader33);
  EXPECT_EQ(CsvHeader(true), kHeader33 + ",\"新着情報更新日\"");
}

TEST(CsvFileTest, OpenFailureNamesThePath) {
  CsvFile file;
  EXPECT_THROW(file.Open("/nonexistent-folder/out.csv"), std::runtime_error);
}

// A disk that fills up inside a row: the row is cut off again, so the file
// ends with the last whole row, and the failure is reported.
TEST(CsvFileTest, FullDiskLeavesTheFileEndingWithAWholeRow) {
  TempDir dir;
  const std::filesystem::path path = dir / "out.csv";
  // Rows of 7 ("行" is two bytes in Shift-JIS), 8 and 8 bytes.
  const std::string rows = std::string("\"\x8D\x73") + "1\"\r\n\"row2\"\r\n\"row3\"\r\n";
  const std::pair<std::size_t, std::size_t> cases[] = {{0, 0}, {5, 0}, {7, 7}, {12, 7}, {15, 15}, {22, 15}};
  for (const auto& [capacity, kept] : cases) {
    std::size_t written = 0;
    CsvFile file;
    file.SetWriter([&, capacity = capacity](std::FILE* out, std::string_view bytes) {
      const std::size_t fits = std::min(bytes.size(), capacity - written);
      written += std::fwrite(bytes.data(), 1, fits, out);
      return fits;
    });
    file.Open(path);
    const auto writeAll = [&file] {
      for (const char* row : {"\"行1\"", "\"row2\"", "\"row3\""}) file.WriteLine(row);
    };
    EXPECT_THROW(writeAll(), std::runtime_error) << capacity;
    EXPECT_EQ(ReadFileBytes(path), rows.substr(0, kept)) << capacity;
    EXPECT_EQ(file.Length(), kept) << capacity;
    EXPECT_THROW(file.WriteLine("after"), std::runtime_error) << "closed after the failure";
  }
}

TEST(CsvFileTest, OpenAtCutsTheFileBackAndAppends) {
  TempDir dir;
  const std::filesystem::path path = dir / "out.csv";
  WriteFileBytes(path, "a\r\nb\r\nhalf a ro");
  CsvFile file;
  file.OpenAt(path, 6);
  file.WriteLine("c");
  file.Sync();
  EXPECT_EQ(ReadFileBytes(path), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(file.Length(), 9u);
  EXPECT_THROW(file.OpenAt(path, 10), std::runtime_error) << "shorter than the length";
  EXPECT_EQ(ReadFileBytes(path), "a\r\nb\r\nc\r\n");
}

}  // namespace
}  // namespace kazerune
