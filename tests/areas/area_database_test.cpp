/*
 * Tests AreaDatabase and AreaTransaction on sample database files on disk. Query rows are read as
 * text by field name, and Command changes must survive reopening. Every failure must be a
 * DatabaseError whose Japanese message names the file and ends with the engine's detail, including
 * when the file is missing, removed or replaced under an open connection. The transaction tests
 * cover commit, undo when the scope ends without commit, and what a failing statement or a
 * rollback raised by the engine leaves behind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "areas/area_database.h"
#include "areas/area_statements.h"
#include "parse/file_path.h"
#include "tests/areas/sample_area_database.h"

namespace kazerune {
namespace {

using ::testing::HasSubstr;
using testing::SampleAreaDatabase;
using testing::TempDir;
using testing::WriteFileBytes;

// The message of the DatabaseError that the statement raises; fails the test
// when it raises none.
std::string FailureOf(AreaDatabase& database, const std::string& sql) {
  try {
    database.Query(sql);
  } catch (const DatabaseError& error) {
    return error.what();
  }
  // ADD_FAILURE does not stop the test, so a loop over cases goes on after a statement that raised
  // nothing.
  ADD_FAILURE() << "no error for " << sql;
  return {};
}

TEST(AreaDatabaseTest, ReadsEveryValueAsTextByFieldName) {
  SampleAreaDatabase sample;
  AreaDatabase database(sample.file);
  // NULL AS Empty checks that a null reads as empty text.
  const auto rows = database.Query("SELECT AreaID, AreaName, NULL AS Empty FROM T00_AREA WHERE AreaID = 13");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Field("AreaID"), "13");
  EXPECT_EQ(rows[0].Field("AreaName"), "東京都");
  // Field names are matched without regard to case.
  EXPECT_EQ(rows[0].Field("areaname"), "東京都");
  EXPECT_EQ(rows[0].Field("Empty"), "");
  // A name the row lacks throws rather than giving empty text.
  EXPECT_THROW(rows[0].Field("CityName"), DatabaseError);
}

TEST(AreaDatabaseTest, CommandsChangeTheFileAndStoreTextsAsTheyAre) {
  SampleAreaDatabase sample;
  {
    // The braces close this connection before the file is reopened, so the changes are read back
    // from disk.
    AreaDatabase database(sample.file);
    database.Command(DeleteCitiesStatement());
    // The single quotes check that the statement escapes them and that the name is stored exactly
    // as given.
    database.Command(InsertCityStatement(2, "02201", "青'森''市"));
  }
  AreaDatabase reopened(sample.file);
  const auto rows = reopened.Query("SELECT AreaID, CityID, CityName FROM T01_CITY");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Field("AreaID"), "2");
  EXPECT_EQ(rows[0].Field("CityID"), "02201");
  EXPECT_EQ(rows[0].Field("CityName"), "青'森''市");
}

struct FailureCase {
  const char* what;
  std::function<void(const std::filesystem::path&)> prepare;  // makes the file (or not)
  std::string sql;
  const char* message;  // part of the engine's message
};

// Every failure says in Japanese what is wrong (the file cannot be opened, or
// cannot be read) and what to do, the engine's text as its last line.
TEST(AreaDatabaseTest, EveryFailureIsADatabaseErrorInJapaneseWithTheEnginesMessage) {
  // The engine opens an empty file as a database without tables, so these cases fail at the
  // statement, not at opening.
  const auto empty = [](const std::filesystem::path& file) { WriteFileBytes(file, ""); };
  const FailureCase cases[] = {
      {"missing file", [](const std::filesystem::path&) {}, AllPrefecturesStatement(), "unable to open database file"},
      {"not a database", [](const std::filesystem::path& file) { WriteFileBytes(file, std::string(4096, 'x')); },
       AllPrefecturesStatement(), "file is not a database"},
      {"missing table", empty, AllPrefecturesStatement(), "no such table: T00_AREA"},
      {"missing column",
       [](const std::filesystem::path& file) {
         WriteFileBytes(file, "");
         // A T00_AREA without AreaName makes the prefecture statement fail on that column.
         AreaDatabase(file).Command("CREATE TABLE T00_AREA (AreaID INTEGER, Name TEXT)");
       },
       AllPrefecturesStatement(), "no such column: AreaName"},
      {"malformed statement", empty, "SELEKT AreaName FROM T00_AREA", "syntax error"},
      {"unclosed text", empty, "SELECT 'a", "unrecognized token"},
      {"no statement", empty, " ; ", "no statement"},
      {"two statements", empty, "SELECT 1; SELECT 2", "more than one statement"},
  };
  for (const FailureCase& c : cases) {
    TempDir dir;
    const auto file = dir / "zrk_data.db";
    c.prepare(file);
    AreaDatabase database(file);
    const std::string failure = FailureOf(database, c.sql);
    // Only a failure to open gets the cannot-open lead; every other case gets the cannot-read
    // lead.
    const std::string lead = c.message == std::string("unable to open database file")
                                 ? "市区町村データのファイルを開けません: "
                                 : "市区町村データを読めません: ";
    // The first line must be the lead, the full path and a newline.
    EXPECT_EQ(failure.substr(0, lead.size() + file.string().size() + 1), lead + file.string() + "\n") << c.what;
    EXPECT_THAT(failure, HasSubstr("zrk_data.db を戻してください")) << c.what;
    // The engine's detail is whatever follows the last newline.
    const std::string detail = failure.substr(failure.rfind('\n') + 1);
    EXPECT_THAT(detail, ::testing::StartsWith("詳細: ")) << c.what;
    EXPECT_THAT(detail, HasSubstr(c.message)) << c.what;
    // Running the statement again on the same connection must give the same failure.
    EXPECT_THAT(FailureOf(database, c.sql), HasSubstr(c.message)) << c.what << ", issued again";
  }
}

// The engine takes file names in UTF-8; the message names the file as the
// program writes text.
TEST(AreaDatabaseTest, FileInAFolderWithJapaneseLetters) {
  SampleAreaDatabase sample;
  // A copy in folders with non-ASCII names must still open and return all 47 prefectures.
  const std::filesystem::path folder = sample.dir.path() / PathFromUtf8("障害者福祉") / PathFromUtf8("データ");
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(sample.file, folder / "zrk_data.db");
  AreaDatabase database(folder / "zrk_data.db");
  EXPECT_EQ(database.Query(AllPrefecturesStatement()).size(), 47u);

  AreaDatabase missing(folder / PathFromUtf8("地域.db"));
  // The missing file must be named in the message with its Japanese folders, joined by '/'.
  EXPECT_THAT(FailureOf(missing, AllPrefecturesStatement()), HasSubstr("障害者福祉/データ/地域.db"));
}

TEST(AreaDatabaseTest, NeverCreatesTheFile) {
  TempDir dir;
  AreaDatabase database(dir / "zrk_data.db");
  // Even a CREATE TABLE fails when the file is absent, and the file stays absent afterwards.
  EXPECT_THROW(database.Command("CREATE TABLE T00_AREA (AreaID INTEGER)"), DatabaseError);
  EXPECT_FALSE(std::filesystem::exists(dir / "zrk_data.db"));
}

TEST(AreaDatabaseTest, SecondStatementOfATextIsNeverRun) {
  SampleAreaDatabase sample;
  AreaDatabase database(sample.file);
  // A second statement after a semicolon makes the whole text throw.
  EXPECT_THROW(database.Command("SELECT 1;" + DeleteCitiesStatement()), DatabaseError);
  // The length 10 keeps the zero byte and the semicolon in the text, so a statement after a zero
  // byte is refused too.
  EXPECT_THROW(database.Command(std::string("SELECT 1\0;", 10) + DeleteCitiesStatement()), DatabaseError);
  // The unchanged city count shows that neither DELETE ran.
  EXPECT_EQ(database.Query("SELECT CityID FROM T01_CITY").size(), testing::SampleCities().size());
}

TEST(AreaDatabaseTest, FileRemovedAfterTheConnectionOpenedIsAnError) {
  SampleAreaDatabase sample;
  const auto kept = sample.dir / "kept.db";
  std::filesystem::copy_file(sample.file, kept);
  AreaDatabase database(sample.file);
  ASSERT_EQ(database.Query(AllPrefecturesStatement()).size(), 47u);

  // With the file removed, the open connection fails with the engine's open error and does not
  // make the file again.
  std::filesystem::remove(sample.file);
  EXPECT_THAT(FailureOf(database, AllPrefecturesStatement()), HasSubstr("unable to open database file"));
  EXPECT_FALSE(std::filesystem::exists(sample.file));

  // Putting the file back lets the same object read again, with no new connection.
  std::filesystem::copy_file(kept, sample.file);
  EXPECT_EQ(database.Query(AllPrefecturesStatement()).size(), 47u);
}

TEST(AreaDatabaseTest, FileReplacedAfterTheConnectionOpenedIsReadAnew) {
  SampleAreaDatabase sample;
  AreaDatabase database(sample.file);
  ASSERT_EQ(database.Query("SELECT CityID FROM T01_CITY").size(), testing::SampleCities().size());

  const auto replacement = sample.dir / "new.db";
  std::filesystem::copy_file(sample.file, replacement);
  // The replacement is changed through its own connection and then renamed over the original.
  AreaDatabase(replacement).Command(DeleteCitiesStatement());
  std::filesystem::rename(replacement, sample.file);

  // The first connection sees the empty city table of the file now at its path.
  EXPECT_TRUE(database.Query("SELECT CityID FROM T01_CITY").empty());
}

// The city names of T01_CITY, in the order they were stored.
std::vector<std::string> CityNames(AreaDatabase& database) {
  std::vector<std::string> names;
  // Ordering by rowid gives the cities in the order they were inserted.
  for (const auto& row : database.Query("SELECT CityName FROM T01_CITY ORDER BY rowid")) {
    names.push_back(row.Field("CityName"));
  }
  return names;
}

TEST(AreaTransactionTest, CommitKeepsTheChangesAndEndingWithoutCommitUndoesThem) {
  SampleAreaDatabase sample;
  AreaDatabase database(sample.file);
  const std::vector<std::string> before = CityNames(database);
  {
    AreaTransaction transaction(database);
    EXPECT_TRUE(database.InTransaction());
    database.Command(DeleteCitiesStatement());
    database.Command(InsertCityStatement(2, "02201", "青森市"));
  }
  EXPECT_FALSE(database.InTransaction());
  EXPECT_EQ(CityNames(database), before);
  {
    AreaTransaction transaction(database);
    database.Command(DeleteCitiesStatement());
    database.Command(InsertCityStatement(2, "02201", "青森市"));
    transaction.Commit();
    EXPECT_FALSE(transaction.Open());
  }
  AreaDatabase reopened(sample.file);
  EXPECT_EQ(CityNames(reopened), std::vector<std::string>{"青森市"});
}

TEST(AreaTransactionTest, AStatementThatFailsLeavesTheTransactionOpenWithTheEarlierChanges) {
  // Four kinds of failing statement; the zero-byte name is 7 bytes: 3 for each letter in UTF-8 and
  // 1 for the zero.
  const std::pair<const char*, std::string> failures[] = {
      {"refused by a trigger", InsertCityStatement(2, "02999", "拒否村")},
      {"unique index", InsertCityStatement(2, "02201", "青森市二")},
      {"malformed", "INSERT INTO T01_CITY (AreaID) VALUES ("},
      {"zero byte in a text", InsertCityStatement(2, "02998", std::string("虚\0村", 7))},
  };
  for (const auto& [what, statement] : failures) {
    // Each case gets its own sample file, so one case's changes never reach the next.
    SampleAreaDatabase sample;
    AreaDatabase database(sample.file);
    // RAISE(ABORT) undoes only the statement that fired it, so the transaction stays open.
    database.Command(
        "CREATE TRIGGER refuse BEFORE INSERT ON T01_CITY WHEN NEW.CityName = '拒否村' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // With CityID unique, inserting 02201 a second time fails.
    database.Command("CREATE UNIQUE INDEX one_code ON T01_CITY (CityID)");
    AreaTransaction transaction(database);
    database.Command(DeleteCitiesStatement());
    database.Command(InsertCityStatement(2, "02201", "青森市"));
    EXPECT_THROW(database.Command(statement), DatabaseError) << what;
    EXPECT_TRUE(transaction.Open()) << what;
    // The row added after the failure joins the one added before it, and both are committed.
    database.Command(InsertCityStatement(2, "02202", "弘前市"));
    transaction.Commit();
    EXPECT_EQ(CityNames(database), (std::vector<std::string>{"青森市", "弘前市"})) << what;
  }
}

TEST(AreaTransactionTest, ARollbackByTheEngineEndsTheTransaction) {
  SampleAreaDatabase sample;
  AreaDatabase database(sample.file);
  const std::vector<std::string> before = CityNames(database);
  database.Command(
      "CREATE TRIGGER undo BEFORE INSERT ON T01_CITY WHEN NEW.CityName = '取消村' "
      "BEGIN SELECT RAISE(ROLLBACK, 'undone'); END");
  AreaTransaction transaction(database);
  database.Command(DeleteCitiesStatement());
  EXPECT_THAT(FailureOf(database, InsertCityStatement(2, "02999", "取消村")), HasSubstr("undone"));
  // The transaction object must notice that the engine ended it, and Commit then throws.
  EXPECT_FALSE(transaction.Open());
  EXPECT_FALSE(database.InTransaction());
  EXPECT_THROW(transaction.Commit(), DatabaseError);
  EXPECT_EQ(CityNames(database), before);
}

}  // namespace
}  // namespace kazerune
