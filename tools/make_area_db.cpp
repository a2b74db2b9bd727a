// Builds the delivered area database from the municipality list and the 47
// prefecture names. The same input always gives the same file.
//
// Usage: make_area_db municipalities.csv zrk_data.db
//
// The list has the header line "AreaID,CityID,CityName" and one line per
// town: prefecture number (1 to 47), town code (digits), name. The database is
// written to a temporary file beside the output and renamed onto it at the
// end, so a failed build leaves no half-written database behind.

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "areas/area_database.h"
#include "areas/area_schema.h"
#include "areas/area_statements.h"
#include "areas/prefectures.h"
#include "parse/cp932.h"
#include "parse/text_routines.h"

namespace {

using kazerune::AreaDatabase;

struct Town {
  int areaId = 0;
  std::string cityId;
  std::string cityName;
};

int AreaIdOf(std::string_view text) {
  int areaId = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), areaId);
  if (error != std::errc() || end != text.data() + text.size() || areaId < 1 || areaId > kazerune::kPrefectureCount) {
    throw std::runtime_error("bad prefecture number \"" + std::string(text) + "\"");
  }
  return areaId;
}

std::string CityIdOf(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    throw std::runtime_error("bad town code \"" + std::string(text) + "\"");
  }
  return std::string(text);
}

std::string CityNameOf(std::string_view text) {
  if (text.empty() || kazerune::Trimmed(text) != text) {
    throw std::runtime_error("bad town name \"" + std::string(text) + "\"");
  }
  if (kazerune::FromShiftJis(kazerune::ToShiftJis(text)) != text) {
    throw std::runtime_error("town name outside code page 932 \"" + std::string(text) + "\"");
  }
  return std::string(text);
}

// "AreaID,CityID,CityName"; the name is the rest of the line after the second comma.
Town TownOf(std::string_view line) {
  const std::size_t first = line.find(',');
  const std::size_t second = first == std::string_view::npos ? first : line.find(',', first + 1);
  if (second == std::string_view::npos) throw std::runtime_error("fewer than three fields");
  return {AreaIdOf(line.substr(0, first)), CityIdOf(line.substr(first + 1, second - first - 1)),
          CityNameOf(line.substr(second + 1))};
}

std::vector<Town> ReadTowns(const std::filesystem::path& csv) {
  std::ifstream in(csv, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + csv.string());
  std::vector<Town> towns;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1) {
      if (line != "AreaID,CityID,CityName") throw std::runtime_error(csv.string() + ": unexpected header line");
      continue;
    }
    if (line.empty()) continue;
    try {
      towns.push_back(TownOf(line));
    } catch (const std::runtime_error& error) {
      throw std::runtime_error(csv.string() + ":" + std::to_string(number) + ": " + error.what());
    }
  }
  return towns;
}

void WriteDatabase(const std::filesystem::path& file, const std::vector<Town>& towns) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).close();  // an empty file is an empty database
  AreaDatabase database(file);
  database.Command("BEGIN");
  kazerune::CreateAreaTables(database);
  kazerune::InsertPrefectures(database);
  for (const Town& town : towns) {
    database.Command(kazerune::InsertCityStatement(town.areaId, town.cityId, town.cityName));
  }
  database.Command("COMMIT");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_area_db municipalities.csv zrk_data.db\n";
    return 2;
  }
  const std::filesystem::path output = argv[2];
  std::filesystem::path temporary = output;
  temporary += ".tmp";
  try {
    WriteDatabase(temporary, ReadTowns(argv[1]));
    std::filesystem::rename(temporary, output);
  } catch (const std::exception& error) {
    std::cerr << "make_area_db: " << error.what() << "\n";
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return 1;
  }
  return 0;
}
