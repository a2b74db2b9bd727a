#include "parse/page_recognition.h"

#include <algorithm>

#include "parse/facility_columns.h"
#include "parse/facility_page.h"
#include "parse/service_page.h"
#include "parse/text_routines.h"

namespace kazerune {

bool FacilityIdentified(const FacilityFields& fields) {
  return !fields[kNameField].empty() || !fields[kOfficeNumberField].empty();
}

bool IsFacilityPage(const PageLines& lines) {
  FacilityFields fields;
  ReadFacilityPage(lines, fields);
  return FacilityIdentified(fields);
}

bool IsServicePage(const PageLines& lines) {
  FacilityFields fields;
  ReadServicePage(lines, fields);
  return std::ranges::any_of(fields, [](const std::string& value) { return !value.empty(); });
}

std::string PageTitle(const PageLines& lines) {
  for (const std::string_view line : lines) {
    if (ContainsMarker(line, "<title") || ContainsMarker(line, "<TITLE")) return LineText(line);
  }
  return {};
}

std::string PageText(const PageLines& lines) {
  std::string text;
  for (const std::string_view line : lines) {
    const std::string shown = LineText(line);
    if (!shown.empty()) text += shown + "\n";
  }
  return text;
}

}  // namespace kazerune
