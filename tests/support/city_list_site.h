#pragma once

#include <functional>
#include <string>

#include "tests/support/loopback_site.h"

namespace kazerune::testing {

// The target (path and query) of the city list of prefecture areaId, as the
// city table refresh asks for it.
std::string CityListTarget(int areaId);

// Serves the city lists of the 47 prefectures on the loopback site:
// prefecture n answers answer(n) every time.
void ServeCityLists(LoopbackSite& site, const std::function<SiteAnswer(int areaId)>& answer);

// One object of a city list whose pairs all end with a comma, so that both
// values are taken: {"prefNameTown":"name","prefNameSelectTownValue":"code","n":0}
std::string TownObject(const std::string& name, const std::string& code);

}  // namespace kazerune::testing
