/*
 * Checks the area database shipped with the program, and the tool that builds one from a CSV list.
 * The delivered file must hold the 47 prefectures and 1892 towns, whose five-digit codes begin
 * with their prefecture number and rise strictly. The tool runs as a separate process through the
 * shell. Given the same list, it must produce identical bytes. Given a bad list, it must exit
 * nonzero, keep any earlier file and leave no .tmp file beside it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "areas/area_list.h"
#include "areas/prefectures.h"
#include "tests/areas/sample_area_database.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using testing::ReadFileBytes;
using ::testing::StartsWith;
using testing::TempDir;
using testing::WriteFileBytes;

// Numbers 1 to kPrefectureCount, so every item of the prefecture list is ticked.
std::vector<AreaItem> AllPrefecturesTicked() {
  std::vector<int> areaIds;
  for (int areaId = 1; areaId <= kPrefectureCount; ++areaId) areaIds.push_back(areaId);
  return testing::PrefecturesTicked(areaIds);
}

TEST(DeliveredDatabaseTest, HoldsThePrefecturesAndTheirTowns) {
  AreaDatabase database(KAZERUNE_AREA_DB);
  EXPECT_EQ(LoadAreaList(database, 0), std::vector<std::string>(PrefectureNames().begin(), PrefectureNames().end()));
  EXPECT_EQ(LoadAreaList(database, 1).front(), "札幌市中央区");
  EXPECT_THAT(BuildTownList(database, 1, {{"札幌市中央区", true}}), ::testing::ElementsAre("01101,北海道札幌市中央区"));
}

TEST(DeliveredDatabaseTest, AllPrefecturesGiveEveryTownInPrefectureAndCodeOrder) {
  AreaDatabase database(KAZERUNE_AREA_DB);
  const std::vector<std::string> towns = BuildTownList(database, 0, AllPrefecturesTicked());
  ASSERT_EQ(towns.size(), 1892u);
  EXPECT_EQ(towns.front(), "01101,北海道札幌市中央区");
  EXPECT_THAT(towns.back(), StartsWith("47"));
  // Starts at 1 so each line is compared with the one before it; since every code has five digits,
  // comparing the whole strings orders them by code.
  for (std::size_t k = 1; k < towns.size(); ++k) {
    const std::string code = towns[k].substr(0, towns[k].find(','));
    // The first two digits give the prefecture number: "13101" gives 13, then index 12 among the
    // names.
    const int areaId = std::stoi(code.substr(0, 2));
    EXPECT_EQ(code.size(), 5u) << towns[k];
    // substr(6) skips the five digits and the comma, leaving prefecture and town.
    EXPECT_THAT(towns[k].substr(6), StartsWith(PrefectureNames()[areaId - 1])) << towns[k];
    EXPECT_LT(towns[k - 1], towns[k]);
  }
}

// Runs the database tool; its exit code.
int MakeAreaDb(const std::filesystem::path& csv, const std::filesystem::path& db) {
  // Single quotes keep paths with spaces as one shell word; the tool's stderr is discarded.
  const std::string command = "'" KAZERUNE_MAKE_AREA_DB "' '" + csv.string() + "' '" + db.string() + "' 2>/dev/null";
  return std::system(command.c_str());
}

TEST(MakeAreaDbTest, SameListGivesTheSameFile) {
  TempDir dir;
  ASSERT_EQ(MakeAreaDb(KAZERUNE_AREA_CSV, dir / "a.db"), 0);
  ASSERT_EQ(MakeAreaDb(KAZERUNE_AREA_CSV, dir / "b.db"), 0);
  // The same list must give byte-identical files, so nothing that varies between runs ends up in
  // the file.
  EXPECT_EQ(ReadFileBytes(dir / "a.db"), ReadFileBytes(dir / "b.db"));
}

TEST(MakeAreaDbTest, BadListLeavesTheEarlierFileAlone) {
  TempDir dir;
  WriteFileBytes(dir / "zrk_data.db", "earlier");
  // Each list is bad in one way: area 48, a code with a letter in it, a missing name, a name with
  // a leading space, a name holding the listed bytes, and a wrong header.
  const std::string lines[] = {
      "AreaID,CityID,CityName\n48,48001,どこか町\n",
      "AreaID,CityID,CityName\n1,0110A,札幌市\n",
      "AreaID,CityID,CityName\n1,01101\n",
      "AreaID,CityID,CityName\n1,01101, 札幌市\n",
      "AreaID,CityID,CityName\n1,01101,\xF0\xA0\xAE\xB7野町\n",
      "Area,City,Name\n1,01101,札幌市\n",
  };
  for (const std::string& csv : lines) {
    WriteFileBytes(dir / "list.csv", csv);
    EXPECT_NE(MakeAreaDb(dir / "list.csv", dir / "zrk_data.db"), 0) << csv;
    EXPECT_EQ(ReadFileBytes(dir / "zrk_data.db"), "earlier") << csv;
    EXPECT_FALSE(std::filesystem::exists(dir / "zrk_data.db.tmp")) << csv;
  }
}

TEST(MakeAreaDbTest, NameWithAQuoteAndACommaIsStoredAsItIs) {
  TempDir dir;
  // The comma after O'Neil is kept as part of the name, and the quote is stored once, not doubled.
  WriteFileBytes(dir / "list.csv", "AreaID,CityID,CityName\r\n13,13999,O'Neil,村\r\n");
  ASSERT_EQ(MakeAreaDb(dir / "list.csv", dir / "zrk_data.db"), 0);
  AreaDatabase database(dir / "zrk_data.db");
  EXPECT_THAT(LoadAreaList(database, 13), ::testing::ElementsAre("O'Neil,村"));
  EXPECT_THAT(BuildTownList(database, 0, AllPrefecturesTicked()), ::testing::ElementsAre("13999,東京都O'Neil,村"));
}

}  // namespace
}  // namespace kazerune
