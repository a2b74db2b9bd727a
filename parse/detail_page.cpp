/*
 * Shared helpers for the detail page readers: one spots label-table cells by their tb04 markers,
 * and one turns ideographic spaces into spaces and trims the value.
 */
#include "parse/detail_page.h"

#include "parse/text_routines.h"

namespace kazerune {

namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

}  // namespace

bool IsLabelTableCell(std::string_view rawLine) {
  return LinePrefix(rawLine) == "<td" &&
         (ContainsMarker(rawLine, "tb04_td_up") || ContainsMarker(rawLine, "tb04_td_down"));
}

std::string StoredValue(std::string_view value) {
  return std::string(Trimmed(ReplaceEvery(std::string(value), kIdeographicSpace, " ")));
}

}  // namespace kazerune
