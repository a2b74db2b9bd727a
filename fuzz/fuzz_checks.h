#pragma once

// What the fuzz targets share: the input as text or as page lines, the check
// that ends the run on a broken property (libFuzzer then keeps the input as a
// crash), and the properties every reader's output has.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "parse/cp932.h"
#include "parse/facility_record.h"
#include "parse/page_lines.h"
#include "parse/stop_poll.h"
#include "parse/text_routines.h"
#include "parse/utf8.h"

namespace kazerune::fuzz {

inline std::string_view InputText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline std::vector<std::string> InputLines(const std::uint8_t* data, std::size_t size) {
  return SplitLines(InputText(data, size));
}

// Aborts with the property's name when it does not hold.
inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "broken property: %s\n", property);
  std::abort();
}

inline bool IsValidUtf8(std::string_view text) {
  return DecodeUtf8(text, [](char32_t) {});
}

// Program text: valid UTF-8 of characters that code page 932 holds, which the
// CSV file therefore gives back unchanged.
inline bool IsProgramText(std::string_view text) { return IsValidUtf8(text) && FromShiftJis(ToShiftJis(text)) == text; }

inline bool IsTrimmed(std::string_view text) { return Trimmed(text) == text; }

// The record after a detail page reader: a field the page does not fill
// stays empty, and every value is trimmed program text on one line.
inline void CheckRecord(const FacilityFields& fields, const std::set<int>& pageFields) {
  for (int field = 0; field < kFacilityFieldCount; ++field) {
    const std::string& value = fields[field];
    if (!pageFields.contains(field)) Require(value.empty(), "a field the page does not fill stays empty");
    Require(IsProgramText(value), "every value is program text");
    Require(IsTrimmed(value), "every value is trimmed");
    Require(value.find_first_of("\r\n") == std::string::npos, "no value holds a line end");
  }
}

// A stop poll that says stop from its n-th question on, as a run asked to stop
// in the middle of a page does.
inline StopPoll StopAfter(std::size_t questions) {
  return [asked = std::size_t{0}, questions]() mutable { return ++asked >= questions; };
}

// Where a second reading of the same input stops: somewhere in its first
// lines, chosen by the input.
inline std::size_t StopPointOf(std::size_t size) { return 1 + size % 64; }

// Whether `part` is the first part of `whole`.
template <typename T>
bool IsPrefixOf(const std::vector<T>& part, const std::vector<T>& whole) {
  if (part.size() > whole.size()) return false;
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (!(part[i] == whole[i])) return false;
  }
  return true;
}

}  // namespace kazerune::fuzz
