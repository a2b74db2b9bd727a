/*
 * Checks two lookups over the sample database. LoadAreaList returns the prefecture names for combo
 * index 0 or -1, and the city names of one prefecture for any other index. BuildTownList turns the
 * ticked items of such a list into "code,prefecture+city" lines. Each fixture builds a fresh
 * sample file, so no test sees another's rows. The last test uses a file that does not exist:
 * empty selections still return nothing without error, while real lookups throw DatabaseError.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "areas/area_list.h"
#include "areas/prefectures.h"
#include "tests/areas/sample_area_database.h"

namespace kazerune {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::PrefecturesTicked;
using testing::SampleAreaDatabase;
using testing::TempDir;

using Lines = std::vector<std::string>;

struct AreaListFixture : ::testing::Test {
  SampleAreaDatabase sample;
  // Declared after sample, so the file already exists when the database opens, because members are
  // initialized in declaration order.
  AreaDatabase database{sample.file};
};

TEST_F(AreaListFixture, LoadAreaListGivesPrefecturesOrTheCitiesOfOne) {
  const Lines prefectures(PrefectureNames().begin(), PrefectureNames().end());
  EXPECT_EQ(LoadAreaList(database, 0), prefectures);
  EXPECT_EQ(LoadAreaList(database, -1), prefectures);
  // Cities come in town-code order (13101, 13102, 13206), not in the sample's order, which lists
  // 府中市 first.
  EXPECT_THAT(LoadAreaList(database, 13), ElementsAre("千代田区", "中央区", "府中市"));
  EXPECT_THAT(LoadAreaList(database, 47), ElementsAre("那覇市", "O'Neil村"));
  // Prefecture 2 has no sample city, so its list is empty rather than an error.
  EXPECT_TRUE(LoadAreaList(database, 2).empty());
}

struct TownCase {
  const char* what;
  int areaMode;
  std::vector<AreaItem> areas;
  Lines towns;
};

TEST_F(AreaListFixture, BuildTownListFollowsTheSelection) {
  const TownCase cases[] = {
      {"東京都 and 北海道: prefecture, then town code",
       0,
       PrefecturesTicked({13, 1}),
       {"01101,北海道札幌市中央区", "01202,北海道函館市", "13101,東京都千代田区", "13102,東京都中央区",
        "13206,東京都府中市"}},
      {"no combo selection counts as all prefectures", -1, PrefecturesTicked({34}), {"34208,広島県府中市"}},
      {"a prefecture without towns", 0, PrefecturesTicked({2}), {}},
      {"府中市 of 東京都, trimmed, not the one of 広島県",
       13,
       {{"千代田区", false}, {"中央区", false}, {" 府中市\t", true}},
       {"13206,東京都府中市"}},
      {"府中市 of 広島県", 34, {{"府中市", true}}, {"34208,広島県府中市"}},
      {"cities in town-code order, a quote in a name",
       47,
       {{"O'Neil村", true}, {"那覇市", true}},
       {"47201,沖縄県那覇市", "47999,沖縄県O'Neil村"}},
      {"a name that would widen the condition finds nothing", 47, {{"x' OR 'a'='a", true}}, {}},
      {"a name of the wrong prefecture finds nothing", 1, {{"千代田区", true}}, {}},
  };
  for (const TownCase& c : cases) {
    // ElementsAreArray checks order as well as content, so each case's expected lines also fix the
    // sort: prefecture first, then town code.
    EXPECT_THAT(BuildTownList(database, c.areaMode, c.areas), ElementsAreArray(c.towns)) << c.what;
  }
}

TEST(AreaListTest, NothingTickedIssuesNoStatement) {
  TempDir dir;
  AreaDatabase missing(dir / "missing.db");
  // With nothing ticked, no statement runs, so the missing database raises no error.
  EXPECT_TRUE(BuildTownList(missing, 0, PrefecturesTicked({})).empty());
  EXPECT_TRUE(BuildTownList(missing, 13, {{"千代田区", false}}).empty());
  // A real selection needs the query, and the missing file makes it throw.
  EXPECT_THROW(BuildTownList(missing, 0, PrefecturesTicked({13})), DatabaseError);
  EXPECT_THROW(LoadAreaList(missing, 0), DatabaseError);
}

}  // namespace
}  // namespace kazerune
