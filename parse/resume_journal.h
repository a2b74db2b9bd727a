#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parse/run_unit.h"

namespace kazerune {

// The version written into every journal; a journal of another version is
// not read.
inline constexpr int kResumeJournalVersion = 1;

// A facility, or a whole unit, that could not be fetched while the site
// otherwise answered: a hole in the list, to be fetched again.
struct JournalHole {
  std::size_t unit = 0;  // index of its unit in the journal's units
  // A facility: its row (1 for the first after the header), written with its
  // page URL and nothing else. A unit: the rows before the place of its own.
  std::uint64_t row = 0;
  std::string url{};    // the facility's page; empty for a unit
  std::string date{};   // new-information date of the facility; empty otherwise
  std::string cause{};  // why it failed, in a word or two

  bool IsUnit() const { return url.empty(); }
  bool operator==(const JournalHole&) const = default;
};

// The journal of a run that may be continued: the run's selection, its units
// of work in run order as built at its start, how many of them are finished,
// the holes left in the finished ones, and the CSV file as it stood then.
struct ResumeJournal {
  bool newInfo = false;
  int areaMode = 0;                     // 0 all prefectures, k the k-th prefecture with its cities
  std::vector<std::string> areas{};     // texts of the ticked area items, in list order
  std::vector<std::string> services{};  // site codes of the ticked services, in list order
  // Towns; in new-information mode prefectures.
  std::vector<RunUnit> units{};
  std::size_t done = 0;              // units finished
  std::uint64_t rows = 0;            // facility rows in the file's first `length` bytes
  std::uint64_t length = 0;          // bytes of the CSV file after the last finished unit
  std::string sha256{};              // of those bytes, 64 lower-case hexadecimal digits
  std::vector<JournalHole> holes{};  // in row order
  // When the run started from its first unit, in seconds since 1970-01-01
  // UTC; none in a journal of an earlier version. A resume keeps it.
  std::optional<std::int64_t> started{};
  // The values in the file's first `length` bytes that Excel would calculate
  // (IsFormulaValue); none in a journal of an earlier version.
  std::optional<std::uint64_t> formulaValues{};

  bool operator==(const ResumeJournal&) const = default;
};

// The journal as text: a comment, the section [Resume] and one "key=value"
// line per value, UTF-8, with LF line ends; repeated keys ("Area", "Unit")
// keep their order; a unit is "Unit=code,caption"; a hole is "Hole=unit,row,cause,date,url"; the start is
// "Started=" and the values Excel would calculate "FormulaValues=" (keys that
// a journal of an earlier version lacks). In values '%' and control characters are written as
// "%XX". The checksum comes last, so a text cut short anywhere before its end
// is not taken for a journal.
std::string ResumeJournalText(const ResumeJournal& journal);

// The journal in the text, or nothing when the text is not a whole journal of
// this version: a key missing, repeated where it may not be or unknown, a
// value out of form (a unit without a comma among them), more units finished than listed, a hole of a unit
// that is not listed. Lines may end in CR LF;
// blank lines and lines starting with ';' or '#' are passed over.
std::optional<ResumeJournal> ReadResumeJournal(std::string_view text);

// The journal beside a CSV file: its name plus ".resume" (一覧.csv →
// 一覧.csv.resume).
std::filesystem::path ResumeJournalPath(const std::filesystem::path& csvFile);

}  // namespace kazerune
