/*
 * Serves each prefecture area's city list on a loopback site under a target carrying the area id,
 * and builds the JSON objects those lists hold.
 */
#include "tests/support/city_list_site.h"

namespace kazerune::testing {

std::string CityListTarget(int areaId) {
  // The id is padded to two digits: area 7 gives prefCode=07, and area 13 gives prefCode=13.
  return std::string(
             "/sfkohyoout/COP000100E01.do?&_FRAMEID=root&_TOKEN=1602837465019&_FORMID=COP000100"
             "&vo_headVO_prefCode=") +
         (areaId < 10 ? "0" : "") + std::to_string(areaId);
}

void ServeCityLists(LoopbackSite& site, const std::function<SiteAnswer(int areaId)>& answer) {
  for (int areaId = 1; areaId <= 47; ++areaId) site.Serve("GET", CityListTarget(areaId), {answer(areaId)});
}

std::string TownObject(const std::string& name, const std::string& code) {
  return R"({"prefNameTown":")" + name + R"(","prefNameSelectTownValue":")" + code + R"(","n":0})";
}

}  // namespace kazerune::testing
