/*
 * Tells the site's pages apart by reading each one with the facility or service reader into fresh
 * fields and checking what came out, and gives a page's title and its visible text.
 */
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
  // Any non-empty field counts here, not only the name or the office number.
  return std::ranges::any_of(fields, [](const std::string& value) { return !value.empty(); });
}

namespace {

// Where the element's start tag begins in the line, in lower or upper case.
std::size_t StartTag(std::string_view line, std::string_view lowerName, std::string_view upperName) {
  // npos is the largest size_t, so the minimum is whichever match was found, and npos only when
  // neither case matches; mixed case such as "<Title" is never found.
  return std::min(line.find(lowerName), line.find(upperName));
}

}  // namespace

std::string PageTitle(const PageLines& lines) {
  for (const std::string_view line : lines) {
    const std::size_t start = StartTag(line, "<title", "<TITLE");
    if (start == std::string_view::npos) continue;
    const std::string_view element = line.substr(start);
    // Only the first line holding a start tag counts; when that line has no closing tag, the rest
    // of the line is taken.
    return LineText(element.substr(0, StartTag(element, "</title", "</TITLE")));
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
