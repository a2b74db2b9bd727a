#include "parse/city_list_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kazerune {
namespace {

using ::testing::ElementsAreArray;

// "code name" of each municipality found.
std::vector<std::string> Found(std::string_view line) {
  std::vector<std::string> found;
  for (const ListedCity& city : ReadCityListLine(line)) found.push_back(city.cityId + " " + city.cityName);
  return found;
}

struct LineCase {
  const char* what;
  const char* line;
  std::vector<std::string> found;
};

TEST(CityListLineTest, TakesANameAndACodeFromEachObject) {
  const LineCase cases[] = {
      {"designated-city pairs",
       R"({"designatedCityName":"札幌市","designatedCityNameSelectValue":"01100","n":1})",
       {"01100 札幌市"}},
      {"town pairs win over designated-city pairs",
       R"({"designatedCityName":"札幌市","prefNameTown":"札幌市中央区","designatedCityNameSelectValue":"01100",)"
       R"("prefNameSelectTownValue":"01101","n":1})",
       {"01101 札幌市中央区"}},
      {"later key wins whatever the order of the pairs",
       R"({"prefNameSelectTownValue":"01101","prefNameTown":"札幌市中央区","designatedCityNameSelectValue":"01100",)"
       R"("designatedCityName":"札幌市","n":1})",
       {"01101 札幌市中央区"}},
      {"last pair of its object has no comma", R"({"prefNameTown":"函館市","prefNameSelectTownValue":"01202"})", {}},
      {"name only", R"({"prefNameTown":"函館市","n":1})", {}},
      {"code only", R"({"prefNameSelectTownValue":"01202","n":1})", {}},
      {"empty town name after a designated-city name",
       R"({"designatedCityName":"札幌市","prefNameTown":"","prefNameSelectTownValue":"01101","n":1})",
       {}},
      {"blank town code after a designated-city code",
       R"({"prefNameTown":"札幌市","designatedCityNameSelectValue":"01100","prefNameSelectTownValue":"  ","n":1})",
       {}},
      {"a key is matched with its closing quote only", R"({"designatedCityNameSelectValue":"01100","n":1})", {}},
      {"blanks and quotes inside the value",
       "{\"prefNameTown\":\" \t函\"館\"市 \",\"prefNameSelectTownValue\":\" 01202\",}",
       {"01202 函館市"}},
      {"a value runs up to the first comma",
       R"({"prefNameTown":"函館,市","prefNameSelectTownValue":"01202","n":1})",
       {"01202 函館"}},
      {"a colon inside the value is kept",
       R"({"prefNameTown":"函館:市","prefNameSelectTownValue":"01202","n":1})",
       {"01202 函館:市"}},
      {"converted to program text",
       R"({"prefNameTown":"𠮷野町","prefNameSelectTownValue":"99999","n":1})",
       {"99999 ?野町"}},
      {"not UTF-8", "{\"prefNameTown\":\"\xff\",\"prefNameSelectTownValue\":\"01202\",\"n\":1}", {}},
      {"several objects; the one closed at the end of the line counts too",
       R"([{"prefNameTown":"函館市","prefNameSelectTownValue":"01202","n":1},{"n":2},)"
       R"({"prefNameTown":"小樽市","prefNameSelectTownValue":"01203","n":3})",
       {"01202 函館市", "01203 小樽市"}},
      {"empty line", "", {}},
  };
  for (const LineCase& c : cases) EXPECT_THAT(Found(c.line), ElementsAreArray(c.found)) << c.what;
}

}  // namespace
}  // namespace kazerune
