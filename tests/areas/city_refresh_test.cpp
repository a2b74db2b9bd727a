/*
 * Drives RefreshCityTable against a loopback HTTP site that serves each prefecture's city list as
 * JSON objects, and checks what happens to the sample database's city table. The fixture wires the
 * site, a fake clock and a scratch-file helper into an HttpClient, and records every observer
 * callback as one line. A refresh fetches prefectures 1 to 47 in turn, with a pause after each
 * request. When all lists arrive and no prefecture loses too many cities, it replaces T01_CITY,
 * skipping and reporting single refused inserts. A missing list, a database failure or a large
 * loss leaves the file byte for byte as it was.
 */
#include "areas/city_refresh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "areas/area_statements.h"
#include "net/http_client.h"
#include "net/scratch_file_site.h"
#include "tests/areas/sample_area_database.h"
#include "tests/support/city_list_site.h"
#include "tests/support/fake_clock.h"
#include "tests/support/loopback_site.h"

namespace kazerune {
namespace {

using testing::CityListTarget;
using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::FakeClock;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::LoopbackSite;
using ::testing::Not;
using testing::ReadFileBytes;
using testing::SampleAreaDatabase;
using testing::SiteAnswer;
using ::testing::StartsWith;
using testing::TownObject;

// Every call of the refresh as a line: "start 13", "done 13", "NG " + statement.
struct RecordingObserver : CityRefreshObserver {
  // Events in call order, for example "start 13", "NG INSERT ...", "done 13".
  std::vector<std::string> events;

  void PrefectureStarting(int areaId) override { events.push_back("start " + std::to_string(areaId)); }
  void PrefectureDone(int areaId) override { events.push_back("done " + std::to_string(areaId)); }
  void InsertFailed(const std::string& statement) override { events.push_back("NG " + statement); }

  std::vector<std::string> Failures() const {
    std::vector<std::string> failures;
    for (const std::string& event : events) {
      // Drops the three-character "NG " prefix, leaving the bare statement to compare with
      // InsertCityStatement.
      if (event.starts_with("NG ")) failures.push_back(event.substr(3));
    }
    return failures;
  }
};

// The sample area database, and the city lists of the loopback site: every
// prefecture answers with an empty list unless a test says otherwise.
struct CityRefreshTest : ::testing::Test {
  LoopbackSite site;
  SampleAreaDatabase sample;
  FakeClock clock;
  // Declared after site so its config is ready; access and database below depend on client and
  // sample in the same way.
  HttpClient client{site.Config()};
  // Keeps the scratch file in the sample's folder and takes pauses on the fake clock, so no test
  // really sleeps.
  ScratchFileSite access{client, sample.dir.path(), clock};
  AreaDatabase database{sample.file};
  RecordingObserver observer;

  CityRefreshTest() {
    // Default answer for every list: an empty JSON array, so a prefecture has no towns unless
    // Answer overrides it.
    ServeCityLists(site, [](int) { return SiteAnswer{.body = "[]\r\n"}; });
  }

  // Serves this body for the list of areaId, in place of the default.
  void Answer(int areaId, const std::string& body) { site.Serve("GET", CityListTarget(areaId), {{.body = body}}); }
  void Run(const std::string& sql) { database.Command(sql); }
  // One full refresh with the fixture's database, scratch access, client config and observer.
  CityRefreshResult Refresh() { return RefreshCityTable(database, access, client.Config(), observer); }

  // "rowid AreaID CityID CityName" of every row, in rowid order.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    // Ordering by rowid shows the order in which the rows were inserted.
    for (const auto& row : database.Query("SELECT rowid, AreaID, CityID, CityName FROM T01_CITY ORDER BY rowid")) {
      rows.push_back(row.Field("rowid") + " " + row.Field("AreaID") + " " + row.Field("CityID") + " " +
                     row.Field("CityName"));
    }
    return rows;
  }
  std::vector<std::string> Targets() const {
    std::vector<std::string> targets;
    // Method and target of each request received, in arrival order.
    for (const auto& request : site.Requests()) targets.push_back(request.method + " " + request.target);
    return targets;
  }
};

TEST_F(CityRefreshTest, AsksForThe47CityListsInTurnOverPlainHttpWithTheFixedToken) {
  // Otherwise the prefectures whose sample cities now answer empty would count as losing them and
  // block the refresh.
  Run("DELETE FROM T01_CITY WHERE AreaID <> 13");  // the prefectures that answer empty have no city today
  Answer(13, TownObject("千代田区", "13101") + TownObject("中央区", "13102"));
  const CityRefreshResult result = Refresh();

  std::vector<std::string> expectedTargets, expectedEvents;
  for (int areaId = 1; areaId <= 47; ++areaId) {
    // Pads to two digits: 1 becomes "01", while 13 stays "13".
    const std::string code = (areaId < 10 ? "0" : "") + std::to_string(areaId);
    expectedTargets.push_back(
        "GET /sfkohyoout/COP000100E01.do?&_FRAMEID=root&_TOKEN=1602837465019&_FORMID=COP000100&vo_headVO_prefCode=" +
        code);
    expectedEvents.push_back("start " + std::to_string(areaId));
    expectedEvents.push_back("done " + std::to_string(areaId));
  }
  EXPECT_THAT(Targets(), ElementsAreArray(expectedTargets));
  // Every list is fetched over plain HTTP, not TLS.
  for (const auto& request : site.Requests()) EXPECT_FALSE(request.secure);
  EXPECT_THAT(observer.events, ElementsAreArray(expectedEvents));
  // 47 requests give 47 pauses.
  EXPECT_EQ(clock.Sleeps().size(), 47u) << "one pause after each request";
  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(result.townsStored, 2);
  // The new rows start again at rowid 1, so the old rows for 13 were deleted before the inserts.
  EXPECT_THAT(Rows(), ElementsAre("1 13 13101 千代田区", "2 13 13102 中央区"));
}

TEST_F(CityRefreshTest, ListsWithoutAnyMunicipalityLeaveTheOldTableAsItWas) {
  const std::vector<std::string> rowsBefore = Rows();
  ASSERT_THAT(rowsBefore, Not(IsEmpty()));
  // All 47 lists are empty, so not one municipality arrives; the refresh fails instead of emptying
  // the table.
  const CityRefreshResult result = Refresh();
  EXPECT_EQ(result.outcome, CityRefreshOutcome::Failed);
  EXPECT_EQ(Rows(), rowsBefore);
  EXPECT_THAT(CityRefreshFailureText(result), HasSubstr("市区町村データは更新前のままです。"));
}

// 東京都 has 3 cities today and comes back with 1; 北海道 (2 today) with none.
TEST_F(CityRefreshTest, PrefecturesThatWouldLoseMostOfTheirCitiesRefuseTheRefresh) {
  Answer(13, TownObject("千代田区", "13101"));
  Answer(34, TownObject("府中市", "34208"));
  // 沖縄県 goes from 2 cities to 1 and is not named in the message, while 東京都 going from 3 to 1 and
  // 北海道 from 2 to 0 stop the refresh.
  Answer(47, TownObject("那覇市", "47201"));
  const std::vector<std::string> rowsBefore = Rows();
  const CityRefreshResult result = Refresh();
  EXPECT_EQ(result.outcome, CityRefreshOutcome::Failed);
  EXPECT_EQ(Rows(), rowsBefore);
  // The message lists each refusing prefecture in prefecture order, with its current and fetched
  // counts.
  EXPECT_THAT(CityRefreshFailureText(result), HasSubstr("北海道 (今 2、取得 0)、東京都 (今 3、取得 1)"));
  EXPECT_THAT(CityRefreshFailureText(result), HasSubstr("市区町村データは更新前のままです。"));
}

TEST_F(CityRefreshTest, ReplacesTheTableWithTheMunicipalitiesOfEachFirstLine) {
  // Leaves sample cities only in 北海道 and 沖縄県, and the answers below keep or raise both counts.
  Run("DELETE FROM T01_CITY WHERE AreaID IN (13, 34)");
  // Only the first line is read. 札幌市中央区 is kept, " 函館市 " is trimmed, and 旭"川"市 is stored as 旭川市.
  // The objects with an empty name, with no n, with no code or with no name are dropped, and the
  // 釧路市 line after the CRLF never reaches the table.
  Answer(1, R"([{"designatedCityName":"札幌市","designatedCityNameSelectValue":"01100","prefNameTown":"札幌市中央区",)"
            R"("prefNameSelectTownValue":"01101","n":1},)"
            R"({"prefNameTown":" 函館市 ","prefNameSelectTownValue":"01202","n":2},)"
            R"({"designatedCityName":"札幌市","designatedCityNameSelectValue":"01100","prefNameTown":"",)"
            R"("prefNameSelectTownValue":"01102","n":3},)"
            R"({"prefNameTown":"小樽市","prefNameSelectTownValue":"01203"},)"
            R"({"prefNameTown":"室蘭市","n":5},{"prefNameSelectTownValue":"01206","n":6},)"
            R"({"prefNameTown":"旭"川"市","prefNameSelectTownValue":"01204","n":7})"
            "\r\n" +
                TownObject("釧路市", "01206") + "\r\n");
  // Rows go in in answer order, not code order: 47999 gets rowid 4, before 47201.
  Answer(47, TownObject("O'Neil村", "47999") + TownObject("那覇市", "47201"));

  const CityRefreshResult result = Refresh();

  EXPECT_TRUE(result.Succeeded());
  // 3 towns from 北海道 and 2 from 沖縄県.
  EXPECT_EQ(result.townsStored, 5);
  EXPECT_THAT(Rows(), ElementsAreArray({"1 1 01101 札幌市中央区", "2 1 01202 函館市", "3 1 01204 旭川市",
                                        "4 47 47999 O'Neil村", "5 47 47201 那覇市"}));
  EXPECT_THAT(observer.Failures(), IsEmpty());
}

// A prefecture whose list does not come, by an error answer of the site or
// without any answer: the table stays as it was, and the message names which.
struct MissingListCase {
  const char* name;
  SiteAnswer answer;  // of prefecture 20's list, every time
  // Requests made for prefecture 20's list, retries included.
  std::size_t tries;
  CityRefreshOutcome outcome;
  const char* said;  // in the message, beside the prefecture
};

// gtest prints a parameter through PrintTo, so failures and test names show the case name.
void PrintTo(const MissingListCase& c, std::ostream* os) { *os << c.name; }

struct MissingListTest : CityRefreshTest, ::testing::WithParamInterface<MissingListCase> {};

TEST_P(MissingListTest, LeavesTheOldTableAsItWas) {
  const MissingListCase& c = GetParam();
  site.Serve("GET", CityListTarget(20), {c.answer});
  Answer(1, TownObject("函館市", "01202"));
  const std::vector<std::string> rowsBefore = Rows();
  // Compares raw bytes, so even a change that leaves the rows equal is caught.
  const std::string fileBefore = ReadFileBytes(sample.file);

  const CityRefreshResult result = Refresh();

  EXPECT_EQ(result.outcome, c.outcome);
  EXPECT_EQ(result.areaId, 20);
  EXPECT_TRUE(ReadFileBytes(sample.file) == fileBefore) << "the database file changed";
  EXPECT_EQ(Rows(), rowsBefore);
  const std::vector<std::string> targets = Targets();
  // The refresh stops at 20: prefectures 21 to 47 are never asked for.
  ASSERT_EQ(targets.size(), 19u + c.tries) << "prefectures 1 to 19, then 20 with its retries, and nothing after";
  EXPECT_THAT(std::vector(targets.end() - c.tries, targets.end()), Each("GET " + CityListTarget(20)));
  // There is no "done 20"; the observer hears the start of 20 and nothing after it.
  EXPECT_EQ(observer.events.back(), "start 20");
  const std::string text = CityRefreshFailureText(result);
  EXPECT_THAT(text, HasSubstr("長野県"));
  EXPECT_THAT(text, HasSubstr(c.said));
  EXPECT_THAT(text, HasSubstr("市区町村データは更新前のままです。"));
}

// A 500 answer and a cut connection are tried 3 times, while a 404 is asked for only once. Only
// the cut connection is reported as SiteUnreachable.
INSTANTIATE_TEST_SUITE_P(
    Answers, MissingListTest,
    ::testing::Values(
        MissingListCase{"ServerError",
                        {.status = 500, .body = "busy"},
                        3,
                        CityRefreshOutcome::Failed,
                        "がサーバーエラー (HTTP 500) を返しました。"},
        MissingListCase{
            "NotFound", {.status = 404}, 1, CityRefreshOutcome::Failed, "がページのエラー (HTTP 404) を返しました。"},
        MissingListCase{"ConnectionCut",
                        {.body = "[{}]", .delivery = SiteAnswer::Delivery::CutShort},
                        3,
                        CityRefreshOutcome::SiteUnreachable,
                        "の市区町村一覧を取得できませんでした (公表サイトに接続できません)。"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedInsertCase {
  const char* what;
  std::string setup;    // makes the insert fail
  std::string refused;  // the object of the municipality refused
  // The one statement expected in the NG events.
  std::string statement;
};

void PrintTo(const RefusedInsertCase& c, std::ostream* os) { *os << c.what; }

struct RefusedInsertTest : CityRefreshTest, ::testing::WithParamInterface<RefusedInsertCase> {};

TEST_P(RefusedInsertTest, IsReportedOnceAndTheOtherMunicipalitiesAreStored) {
  const RefusedInsertCase& c = GetParam();
  Run("DELETE FROM T01_CITY WHERE AreaID <> 13");
  // An empty setup leaves the zero byte in the name as the only reason the insert fails.
  if (!c.setup.empty()) Run(c.setup);
  // The refused object sits between two good ones, showing that the refresh goes on past it.
  Answer(13, TownObject("千代田区", "13101") + c.refused + TownObject("港区", "13103"));
  Answer(14, TownObject("横浜市", "14100"));

  const CityRefreshResult result = Refresh();

  EXPECT_TRUE(result.Succeeded());
  // 千代田区, 港区 and 横浜市; the refused town is not counted.
  EXPECT_EQ(result.townsStored, 3);
  EXPECT_THAT(observer.Failures(), ElementsAreArray({c.statement}));
  // The rowids run 1 to 3 with no gap for the refused insert.
  EXPECT_THAT(Rows(), ElementsAreArray({"1 13 13101 千代田区", "2 13 13103 港区", "3 14 14100 横浜市"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedInsertTest,
    ::testing::Values(RefusedInsertCase{"Trigger",
                                        "CREATE TRIGGER refuse BEFORE INSERT ON T01_CITY WHEN NEW.CityName = '拒否村' "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                                        TownObject("拒否村", "13999"), InsertCityStatement(13, "13999", "拒否村")},
                      RefusedInsertCase{"UniqueIndex", "CREATE UNIQUE INDEX one_code ON T01_CITY (CityID)",
                                        TownObject("千代田区二", "13101"),
                                        InsertCityStatement(13, "13101", "千代田区二")},
                      RefusedInsertCase{"ZeroByteInTheName", "", TownObject(std::string("虚\0村", 7), "13998"),
                                        InsertCityStatement(13, "13998", std::string("虚\0村", 7))}),
    [](const auto& info) { return std::string(info.param.what); });

struct DatabaseFailureCase {
  const char* what;
  std::string setup;       // run before the refresh
  std::string otherHolds;  // run by another connection inside its own transaction, held during the refresh
  int areaId;              // reported
  const char* message;     // part of the reported message
};

void PrintTo(const DatabaseFailureCase& c, std::ostream* os) { *os << c.what; }

struct DatabaseFailureTest : CityRefreshTest, ::testing::WithParamInterface<DatabaseFailureCase> {};

TEST_P(DatabaseFailureTest, StopsTheRefreshAndLeavesTheOldTableAsItWas) {
  const DatabaseFailureCase& c = GetParam();
  Run("DELETE FROM T01_CITY WHERE AreaID <> 13");
  if (!c.setup.empty()) Run(c.setup);
  // 取消村 sits between two good towns; in the trigger case, its insert rolls back the whole
  // transaction.
  Answer(13, TownObject("千代田区", "13101") + TownObject("取消村", "13999") + TownObject("港区", "13103"));
  const std::vector<std::string> rowsBefore = Rows();
  const std::string fileBefore = ReadFileBytes(sample.file);
  // Declared outside the block so that the other connection and its transaction are gone before
  // the checks.
  CityRefreshResult result;
  {
    AreaDatabase other(sample.file);
    // Opens a transaction on a second connection to the same file and holds it until the block
    // ends, while the refresh runs.
    AreaTransaction holding(other);
    // A write here holds the table against the refresh's writes; a read keeps the refresh's commit
    // waiting, as the case names say.
    if (!c.otherHolds.empty()) other.Command(c.otherHolds);
    result = Refresh();
  }

  EXPECT_EQ(result.outcome, CityRefreshOutcome::Failed);
  EXPECT_EQ(result.areaId, c.areaId);
  EXPECT_THAT(result.message, HasSubstr(c.message));
  // After the failure, the refresh's own connection has no transaction left open.
  EXPECT_FALSE(database.InTransaction());
  EXPECT_THAT(observer.Failures(), IsEmpty());
  EXPECT_TRUE(ReadFileBytes(sample.file) == fileBefore) << "the database file changed";
  EXPECT_EQ(Rows(), rowsBefore);
  const std::string text = CityRefreshFailureText(result);
  EXPECT_THAT(text, StartsWith("市区町村データを更新できませんでした"));
  EXPECT_THAT(text, HasSubstr(c.message));
  // Only a failure tied to a prefecture names it in parentheses; the lock cases report area 0 and
  // no parenthesis.
  if (c.areaId == 13) {
    EXPECT_THAT(text, HasSubstr("(東京都)"));
  } else {
    EXPECT_THAT(text, Not(HasSubstr("(")));
  }
}

// RAISE(ROLLBACK) ends the transaction from inside the engine at prefecture 13. The two lock cases
// fail with "database is locked" and no prefecture.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatabaseFailureTest,
    ::testing::Values(DatabaseFailureCase{"EngineRollsBackAtAnInsert",
                                          "CREATE TRIGGER undo BEFORE INSERT ON T01_CITY WHEN NEW.CityName = '取消村' "
                                          "BEGIN SELECT RAISE(ROLLBACK, 'undone by a trigger'); END",
                                          "", 13, "undone by a trigger"},
                      DatabaseFailureCase{"AnotherWriterHoldsTheTable", "", "DELETE FROM T01_CITY WHERE AreaID = 47", 0,
                                          "database is locked"},
                      DatabaseFailureCase{"AnotherReaderKeepsTheCommitWaiting", "", "SELECT CityName FROM T01_CITY", 0,
                                          "database is locked"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace kazerune
