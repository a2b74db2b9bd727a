/*
 * Pins the exact SQL text of each statement builder, numbered 1 to 6 in the case labels, so any
 * change in spacing, order or quoting fails a string compare. Town queries share one SELECT prefix
 * and one ORDER BY suffix. Conditions on several areas or cities are joined by OR inside
 * parentheses. QuoteSqlText is also checked on its own: it doubles every single quote and leaves
 * other characters, double quotes included, as they are.
 */
#include <gtest/gtest.h>

#include "areas/area_statements.h"

namespace kazerune {
namespace {

// Prefix shared by statements 3 and 4; their condition follows directly after WHERE.
const std::string kTownSelect =
    "SELECT T01_CITY.CityID, T00_AREA.AreaName, T01_CITY.CityName FROM T01_CITY INNER JOIN T00_AREA ON "
    "T01_CITY.AreaID = T00_AREA.AreaID WHERE ";
// Orders by prefecture, then by town code, which is where BuildTownList gets its sort.
const std::string kTownOrder = " ORDER BY T00_AREA.AreaID, T01_CITY.CityID";

struct StatementCase {
  const char* what;
  std::string statement;
  std::string expected;
};

TEST(AreaStatementsTest, CatalogueTexts) {
  const StatementCase cases[] = {
      {"1 all prefectures", AllPrefecturesStatement(), "SELECT AreaName FROM T00_AREA ORDER BY AreaID"},
      {"2 cities of 13", PrefectureCitiesStatement(13),
       "SELECT CityName As AreaName FROM T01_CITY WHERE AreaID = 13 ORDER BY AreaID, CityID"},
      {"3 one prefecture", PrefectureTownsStatement({47}), kTownSelect + "(T00_AREA.AreaID = 47)" + kTownOrder},
      {"3 prefectures 1 and 13", PrefectureTownsStatement({1, 13}),
       kTownSelect + "(T00_AREA.AreaID = 1 OR T00_AREA.AreaID = 13)" + kTownOrder},
      {"4 two cities", CityTownsStatement({"千代田区", "府中市"}, 13),
       kTownSelect + "((T01_CITY.CityName = '千代田区' OR T01_CITY.CityName = '府中市') AND (T00_AREA.AreaID = 13))" +
           kTownOrder},
      {"4 quote doubled", CityTownsStatement({"x' OR 'a'='a"}, 1),
       kTownSelect + "((T01_CITY.CityName = 'x'' OR ''a''=''a') AND (T00_AREA.AreaID = 1))" + kTownOrder},
      {"5 delete", DeleteCitiesStatement(), "DELETE FROM T01_CITY"},
      {"6 insert", InsertCityStatement(1, "01101", "札幌市中央区"),
       "INSERT INTO T01_CITY (AreaID, CityID, CityName) VALUES (1, '01101', '札幌市中央区')"},
      {"6 quote doubled", InsertCityStatement(47, "47'1", "O'Neil村"),
       "INSERT INTO T01_CITY (AreaID, CityID, CityName) VALUES (47, '47''1', 'O''Neil村')"},
  };
  for (const StatementCase& c : cases) EXPECT_EQ(c.statement, c.expected) << c.what;
}

TEST(AreaStatementsTest, NoSelectionGivesNoStatement) {
  // An empty selection gives an empty string, not a statement with an empty WHERE.
  EXPECT_EQ(PrefectureTownsStatement({}), "");
  EXPECT_EQ(CityTownsStatement({}, 13), "");
}

TEST(AreaStatementsTest, QuoteSqlTextDoublesEverySingleQuote) {
  EXPECT_EQ(QuoteSqlText(""), "");
  EXPECT_EQ(QuoteSqlText("札幌市"), "札幌市");
  EXPECT_EQ(QuoteSqlText("'"), "''");
  EXPECT_EQ(QuoteSqlText("a''b'"), "a''''b''");
  EXPECT_EQ(QuoteSqlText("\"x\""), "\"x\"");
}

}  // namespace
}  // namespace kazerune
