/*
 * Decides whether a CSV value would be read as a formula: a leading =, +, - or @ counts, unless
 * the value is a signed plain number or nothing but dashes.
 */
#include "parse/formula_value.h"

#include <algorithm>

namespace kazerune {

namespace {

constexpr std::string_view kFormulaStarts = "=+-@";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A sign, then digits with decimal points or thousands separators.
bool IsPlainNumber(std::string_view value) {
  // Called only with a non-empty value. "-1,000" passes, "-" fails for lack of a digit and is then
  // caught by IsDashes, and "-1a" counts as a formula.
  const std::string_view rest = value.substr(1);
  return (value.front() == '+' || value.front() == '-') && std::any_of(rest.begin(), rest.end(), IsDigit) &&
         std::all_of(rest.begin(), rest.end(), [](char c) { return IsDigit(c) || c == '.' || c == ','; });
}

bool IsDashes(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char c) { return c == '-'; });
}

}  // namespace

bool IsFormulaValue(std::string_view value) {
  if (value.empty() || kFormulaStarts.find(value.front()) == std::string_view::npos) return false;
  return !IsPlainNumber(value) && !IsDashes(value);
}

}  // namespace kazerune
