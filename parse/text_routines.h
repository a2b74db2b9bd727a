#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "parse/page_lines.h"
#include "parse/stop_poll.h"

namespace kazerune {

// Without the leading and trailing characters of code 32 and below.
inline std::string_view Trimmed(std::string_view text) {
  const auto trimmable = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && trimmable(text.front())) text.remove_prefix(1);
  while (!text.empty() && trimmable(text.back())) text.remove_suffix(1);
  return text;
}

// The first three characters of the trimmed raw line (the whole trimmed line
// when shorter).
inline std::string_view LinePrefix(std::string_view rawLine) { return Trimmed(rawLine).substr(0, 3); }

// Whether the raw line holds the marker (exact, case-sensitive).
bool ContainsMarker(std::string_view rawLine, std::string_view marker);

// Replaces every occurrence of `from` by `to`, left to right.
std::string ReplaceEvery(std::string text, std::string_view from, std::string_view to);

// The trimmed raw line converted from UTF-8 to program text; empty when the
// line is not valid UTF-8. A four-byte sequence becomes one "?".
std::string DecodeLine(std::string_view rawLine);

// The text with every HTML tag ("<" up to the next ">") removed.
std::string StripTags(std::string_view text);

// StripTags of DecodeLine of the raw line, trimmed.
std::string LineText(std::string_view rawLine);

// Ideographic space to space, "?" and "－" to "-", full-width digits to digits.
std::string NormalizeText(std::string text);

// Two labels are equal when they are the same text apart from letter case.
bool SameLabel(std::string_view a, std::string_view b);

// How a value that runs over the lines after its label is gathered.
enum class ValueVariant {
  Box,               // feature box: 4 lines, stops at "</t" or "</d", joined by spaces
  FacilityLabel,     // 19 lines, stops at "</t" or "<tr", joined by spaces
  CorporateAddress,  // no limit, stops at "</t" or "<tr", joined with nothing
  ServiceLabel,      // no limit, stops at "</t" or "<tr", joined by spaces
  MailAddress,       // no limit, stops at "</t" or "<tr", only "-->" lines with "noprint", joined with nothing
};

// The value of the label on lines[labelIndex], gathered from the lines after
// it (never the page's last line); not yet trimmed. Asks `stopped` before
// each line and ends the value there once it says so.
std::string CollectValue(const PageLines& lines, std::size_t labelIndex, ValueVariant variant,
                         const StopPoll& stopped = NeverStop);

// The values of the labels of one page in one variant, as CollectValue
// gathers them, for labels asked for in page order. A value without a line
// limit runs on over the labels below its own, so that the values of those
// labels are its ends: the lines up to where it stops are gathered once, and
// the value of each label among them is the end of the text gathered. Reading
// a page thus takes time in step with its size, however its labels follow
// each other.
class PageValues {
 public:
  // The lines are kept by reference.
  PageValues(const PageLines& lines, ValueVariant variant, const StopPoll& stopped = NeverStop);

  // The value of the label on lines[labelIndex]; valid until the next call.
  std::string_view ValueOf(std::size_t labelIndex);
  // Where the value last asked for ends: the first line below its label that
  // it does not take in. A label above that line has the end of that value.
  std::size_t ValueEnd() const { return end_; }

 private:
  void GatherFrom(std::size_t first);

  const PageLines& lines_;
  const ValueVariant variant_;
  const StopPoll stopped_;
  std::size_t first_ = 0;  // the lines gathered: from first_ up to end_
  std::size_t end_ = 0;
  std::string text_;
  // Where in text_ the value gathered from each line on begins, line first_
  // first.
  std::vector<std::size_t> starts_;
};

}  // namespace kazerune
