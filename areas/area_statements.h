#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kazerune {

// Every statement the program issues on the area database. Prefecture
// numbers go in as decimal digits, texts between single quotes with each
// quote inside them doubled, so that the stored and compared values are the
// texts themselves.

// 1: the prefecture names ("AreaName") in prefecture-number order.
std::string AllPrefecturesStatement();

// 2: the city names of one prefecture, read as "AreaName", in town-code order.
std::string PrefectureCitiesStatement(int areaId);

// 3: the towns ("CityID", "AreaName", "CityName") of the given prefectures, in
// the order prefecture number, town code. Empty when no prefecture is given.
std::string PrefectureTownsStatement(const std::vector<int>& areaIds);

// 4: the towns of one prefecture with the given city names, in town-code
// order. Empty when no name is given.
std::string CityTownsStatement(const std::vector<std::string>& cityNames, int areaId);

// 5: empties the city table.
std::string DeleteCitiesStatement();

// 6: adds one city.
std::string InsertCityStatement(int areaId, std::string_view cityId, std::string_view cityName);

// The text with every single quote doubled, ready to stand between single
// quotes in a statement.
std::string QuoteSqlText(std::string_view text);

}  // namespace kazerune
