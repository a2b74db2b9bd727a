/*
 * Converts a RunUnit to and from its "code,caption" line.
 */
#include "parse/run_unit.h"

namespace kazerune {

std::optional<RunUnit> RunUnitOf(std::string_view line, UnitKind kind) {
  // The line is split at its first comma, so "13,a,b" gives the code "13" and the caption "a,b".
  const std::size_t comma = line.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  return RunUnit{kind, std::string(line.substr(0, comma)), std::string(line.substr(comma + 1))};
}

std::string RunUnitLine(const RunUnit& unit) { return unit.code + "," + unit.caption; }

}  // namespace kazerune
