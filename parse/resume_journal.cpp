/*
 * Turns a ResumeJournal into text and back. Writing escapes each value and puts one key=value line
 * per value under a single section header. Reading takes two passes: SectionLines sorts every line
 * into KeyedLines by key and rejects the text at the first line out of form, then JournalOf parses
 * and checks each value. Escaped and Unescaped undo each other for '%' and control bytes, so a
 * value reads back as written. Any failure gives nothing, never a partial journal.
 */
#include "parse/resume_journal.h"

#include <array>
#include <charconv>
#include <optional>

namespace kazerune {

namespace {

// Written as the text's first line; reading passes over it because it starts with ';'.
constexpr std::string_view kComment =
    "; Kazerune: 中断した取得の記録です。同じファイルを選び直すか kazerune-cli --resume で続きから再開します。";
constexpr std::string_view kSection = "[Resume]";
// Lower-case digits only, so a digest written in upper case is not taken.
constexpr std::string_view kSha256Digits = "0123456789abcdef";
constexpr std::size_t kSha256Length = 64;

// The keys that hold one value each, in the order they are written.
enum Scalar { kVersion, kNewInfo, kAreaMode, kServices, kDone, kRows, kLength, kSha256, kScalarCount };
// Indexed by Scalar, so the enum and this array must list the keys in the same order.
constexpr std::array<std::string_view, kScalarCount> kScalarKeys = {"Version", "NewInfo", "AreaMode", "Services",
                                                                    "Done",    "Rows",    "Length",   "SHA256"};
constexpr std::string_view kAreaKey = "Area";
constexpr std::string_view kUnitKey = "Unit";
constexpr std::string_view kHoleKey = "Hole";
// The keys that a journal of an earlier version lacks, one value each.
enum Optional { kStarted, kFormulaValues, kOptionalCount };
constexpr std::array<std::string_view, kOptionalCount> kOptionalKeys = {"Started", "FormulaValues"};

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::string Escaped(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '%' || IsControl(byte)) {
      // Bytes from 0x80 up pass as they stand, so UTF-8 captions stay readable. An escape is '%'
      // and two upper-case hex digits: '%' (0x25) becomes "%25" and LF (0x0A) becomes "%0A", so no
      // value can end its line early.
      out += {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
    } else {
      out.push_back(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> Unescaped(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Escaped never leaves a raw control byte, so one here rejects the value.
    if (IsControl(static_cast<unsigned char>(value[i]))) return std::nullopt;
    if (value[i] != '%') {
      out.push_back(value[i]);
      continue;
    }
    // Both hex digits must follow the '%': for "%4", i is 0 and i + 2 is 2, which is not below the
    // size 2, so the value is rejected. Digits of either case are read.
    if (i + 2 >= value.size()) return std::nullopt;
    const int high = HexDigit(value[i + 1]);
    const int low = HexDigit(value[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

// A number of decimal digits only.
template <typename Number>
std::optional<Number> Decimal(std::string_view text) {
  Number number{};
  // Requiring a digit first rejects a sign that from_chars would take for a signed type, and the
  // end check rejects trailing text, so "-1" and "12a" both fail; an out-of-range number fails
  // through the error code.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

// Codes joined by ','; none for an empty text, nothing for an empty code.
std::optional<std::vector<std::string>> CodeList(std::string_view text) {
  std::vector<std::string> codes;
  // An empty value means no codes, not one empty code.
  if (text.empty()) return codes;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    // Without a further comma the count is npos and the rest of the text is taken. "a,,b" and "a,"
    // both hold an empty code and are rejected.
    const std::string_view code = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
    if (code.empty()) return std::nullopt;
    codes.emplace_back(code);
    if (comma == std::string_view::npos) return codes;
    start = comma + 1;
  }
}

bool IsSha256(std::string_view text) {
  return text.size() == kSha256Length && text.find_first_not_of(kSha256Digits) == std::string_view::npos;
}

std::string Joined(const std::vector<std::string>& codes) {
  std::string joined;
  for (const std::string& code : codes) joined += (joined.empty() ? "" : ",") + code;
  return joined;
}

// The lines of the section, as keys and unescaped values; nothing when a line
// is out of form.
struct KeyedLines {
  std::array<std::optional<std::string>, kScalarCount> scalars;
  std::vector<std::string> areas, units, holes;
  std::array<std::optional<std::string>, kOptionalCount> optionals;
};

// Takes the value of a key that holds one value: false when the key came before.
bool TakeOnce(std::optional<std::string>& place, std::string&& value) {
  // A second line for a single-value key rejects the whole text.
  if (place) return false;
  place = std::move(value);
  return true;
}

bool TakeLine(std::string_view line, KeyedLines& keyed) {
  // The line is split at its first '=', so a value may itself hold '='. The key is compared as it
  // stands, so "Version =1" is an unknown key.
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view key = line.substr(0, equals);
  std::optional<std::string> value = Unescaped(line.substr(equals + 1));
  if (!value) return false;
  if (key == kAreaKey) {
    keyed.areas.push_back(std::move(*value));
    return true;
  }
  if (key == kUnitKey) {
    keyed.units.push_back(std::move(*value));
    return true;
  }
  if (key == kHoleKey) {
    keyed.holes.push_back(std::move(*value));
    return true;
  }
  for (std::size_t index = 0; index < kOptionalCount; ++index) {
    if (key == kOptionalKeys[index]) return TakeOnce(keyed.optionals[index], std::move(*value));
  }
  for (std::size_t index = 0; index < kScalarCount; ++index) {
    if (key == kScalarKeys[index]) return TakeOnce(keyed.scalars[index], std::move(*value));
  }
  // An unknown key rejects the whole text.
  return false;
}

std::optional<KeyedLines> SectionLines(std::string_view text) {
  KeyedLines keyed;
  bool inSection = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Only one CR is dropped, so a line ending in CR LF reads like one ending in LF.
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Blank lines and comment lines are passed over wherever they stand, even before the section
    // header.
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    // The header must come once, before any key: a key before it, or a second header (it has no
    // '='), rejects the text. A text without the header gives an empty KeyedLines, which JournalOf
    // rejects for its missing keys.
    if (line == kSection && !inSection) {
      inSection = true;
    } else if (!inSection || !TakeLine(line, keyed)) {
      return std::nullopt;
    }
  }
  return keyed;
}

std::string HoleText(const JournalHole& hole) {
  return std::to_string(hole.unit) + "," + std::to_string(hole.row) + "," + hole.cause + "," + hole.date + "," +
         hole.url;
}

// "unit,row,cause,date,url": the URL last, since it may hold commas.
std::optional<JournalHole> HoleOf(std::string_view text, std::size_t unitCount) {
  std::array<std::string_view, 4> parts;
  for (std::string_view& part : parts) {
    // Each of the first four fields ends at the next comma, so only the URL may hold commas.
    // Example: "0,3,busy,,list?a,b" gives unit 0, row 3, cause "busy", an empty date and the URL
    // "list?a,b".
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    part = text.substr(0, comma);
    text.remove_prefix(comma + 1);
  }
  const auto unit = Decimal<std::size_t>(parts[0]);
  const auto row = Decimal<std::uint64_t>(parts[1]);
  // The unit must index a Unit line: with three Unit lines, unit 3 is rejected.
  if (!unit || !row || *unit >= unitCount) return std::nullopt;
  // JournalHole's members run unit, row, url, date, cause, so the pieces are passed in that order.
  return JournalHole{*unit, *row, std::string(text), std::string(parts[3]), std::string(parts[2])};
}

// The units of their lines, of the kind of the journal's mode.
std::optional<std::vector<RunUnit>> UnitsOf(const KeyedLines& keyed, bool newInfo) {
  std::vector<RunUnit> units;
  for (const std::string& line : keyed.units) {
    // The kind follows NewInfo: "1" gives prefectures and any other value gives towns, although
    // JournalOf rejects any value but "0" or "1". A line without a comma rejects the text.
    std::optional<RunUnit> unit = RunUnitOf(line, newInfo ? UnitKind::Prefecture : UnitKind::Town);
    if (!unit) return std::nullopt;
    units.push_back(std::move(*unit));
  }
  return units;
}

std::optional<std::vector<JournalHole>> HolesOf(const KeyedLines& keyed) {
  std::vector<JournalHole> holes;
  for (const std::string& text : keyed.holes) {
    std::optional<JournalHole> hole = HoleOf(text, keyed.units.size());
    if (!hole) return std::nullopt;
    holes.push_back(std::move(*hole));
  }
  return holes;
}

std::optional<ResumeJournal> JournalOf(const KeyedLines& keyed) {
  // Every single-value key must be present; the optional keys may be absent.
  for (const auto& scalar : keyed.scalars) {
    if (!scalar) return std::nullopt;
  }
  const auto& values = keyed.scalars;
  const auto version = Decimal<int>(*values[kVersion]);
  const auto areaMode = Decimal<int>(*values[kAreaMode]);
  auto services = CodeList(*values[kServices]);
  const auto done = Decimal<std::size_t>(*values[kDone]);
  const auto rows = Decimal<std::uint64_t>(*values[kRows]);
  const auto length = Decimal<std::uint64_t>(*values[kLength]);
  const std::string& newInfo = *values[kNewInfo];
  auto holes = HolesOf(keyed);
  auto units = UnitsOf(keyed, *values[kNewInfo] == "1");
  const auto& optionals = keyed.optionals;
  const auto started = optionals[kStarted] ? Decimal<std::int64_t>(*optionals[kStarted]) : std::nullopt;
  const auto formulaValues =
      optionals[kFormulaValues] ? Decimal<std::uint64_t>(*optionals[kFormulaValues]) : std::nullopt;
  // An absent optional key leaves its value empty, but one that is present with a value that is
  // not decimal rejects the text.
  if ((optionals[kStarted] && !started) || (optionals[kFormulaValues] && !formulaValues)) return std::nullopt;
  // A version that does not parse is empty and so unequal to the current one. done may equal the
  // number of units, when every unit is finished, but may not exceed it.
  if (!holes || !units || version != kResumeJournalVersion || !areaMode || !services || !done || !rows || !length ||
      (newInfo != "0" && newInfo != "1") || *done > keyed.units.size() || !IsSha256(*values[kSha256])) {
    return std::nullopt;
  }
  return ResumeJournal{.newInfo = newInfo == "1",
                       .areaMode = *areaMode,
                       .areas = keyed.areas,
                       .services = std::move(*services),
                       .units = std::move(*units),
                       .done = *done,
                       .rows = *rows,
                       .length = *length,
                       .sha256 = *values[kSha256],
                       .holes = std::move(*holes),
                       .started = started,
                       .formulaValues = formulaValues};
}

}  // namespace

std::string ResumeJournalText(const ResumeJournal& journal) {
  std::string text = std::string(kComment) + "\n" + std::string(kSection) + "\n";
  const auto line = [&text](std::string_view key, std::string_view value) {
    text += std::string(key) + "=" + Escaped(value) + "\n";
  };
  line(kScalarKeys[kVersion], std::to_string(kResumeJournalVersion));
  line(kScalarKeys[kNewInfo], journal.newInfo ? "1" : "0");
  line(kScalarKeys[kAreaMode], std::to_string(journal.areaMode));
  for (const std::string& area : journal.areas) line(kAreaKey, area);
  line(kScalarKeys[kServices], Joined(journal.services));
  for (const RunUnit& unit : journal.units) line(kUnitKey, RunUnitLine(unit));
  // These lines are written only when the value is set, so a journal without them reads back with
  // both empty and equal to the one written.
  if (journal.started) line(kOptionalKeys[kStarted], std::to_string(*journal.started));
  if (journal.formulaValues) line(kOptionalKeys[kFormulaValues], std::to_string(*journal.formulaValues));
  line(kScalarKeys[kDone], std::to_string(journal.done));
  line(kScalarKeys[kRows], std::to_string(journal.rows));
  for (const JournalHole& hole : journal.holes) line(kHoleKey, HoleText(hole));
  line(kScalarKeys[kLength], std::to_string(journal.length));
  line(kScalarKeys[kSha256], journal.sha256);
  return text;
}

std::optional<ResumeJournal> ReadResumeJournal(std::string_view text) {
  const std::optional<KeyedLines> keyed = SectionLines(text);
  if (!keyed) return std::nullopt;
  return JournalOf(*keyed);
}

std::filesystem::path ResumeJournalPath(const std::filesystem::path& csvFile) {
  std::filesystem::path journal = csvFile;
  // Appending to the whole name keeps the extension: "a.csv" becomes "a.csv.resume", where
  // replace_extension would give "a.resume".
  journal += ".resume";
  return journal;
}

}  // namespace kazerune
