#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kazerune {

// What a run searches one after another.
enum class UnitKind {
  Town,        // a town whose facilities are searched
  Prefecture,  // a prefecture whose new information is fetched (new-information mode)
};

// One unit of a run's work.
struct RunUnit {
  UnitKind kind = UnitKind::Town;
  std::string code;     // the town's CityID, or the prefecture's number ("13")
  std::string caption;  // as the status and the holes name it: 東京都千代田区, 東京都

  bool operator==(const RunUnit&) const = default;
};

// The unit of a "code,caption" line, as the town list gives it and the
// journal keeps it (the caption may hold commas); nothing for a line without
// a comma.
std::optional<RunUnit> RunUnitOf(std::string_view line, UnitKind kind);

// The unit as that line.
std::string RunUnitLine(const RunUnit& unit);

}  // namespace kazerune
