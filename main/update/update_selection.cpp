/*
 * Reads and writes the [Update] section that holds a list's selection, and puts the selection into
 * words for messages. ReadUpdateSelection has ReadValues parse the section, checking each value's
 * range and that exactly one of two forms is given: whole prefectures, or one prefecture with its
 * cities. WriteUpdateSelection writes the same keys in one of those two forms, with a byte order
 * mark and CRLF lines, in one atomic write.
 */
#include "main/update/update_selection.h"

#include <charconv>
#include <map>

#include "areas/prefectures.h"
#include "net/ini_section.h"
#include "net/text_file.h"
#include "parse/file_path.h"
#include "parse/split_text.h"
#include "parse/text_routines.h"

namespace kazerune {

namespace {

constexpr const char* kSection = "Update";

// The whole text must be one number in [least, most]. Example: "48" with most 47, "12a" and "" all
// give nothing.
std::optional<int> NumberIn(std::string_view text, int least, int most) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number < least || number > most) return std::nullopt;
  return number;
}

// The values between commas, each trimmed; blank ones are left out.
std::vector<std::string> Pieces(const std::string& text) {
  // Example: " 1, ,13" gives {"1", "13"}.
  std::vector<std::string> split, pieces;
  SplitText(text, ",", split);
  for (const std::string& piece : split) {
    if (const std::string_view trimmed = Trimmed(piece); !trimmed.empty()) pieces.emplace_back(trimmed);
  }
  return pieces;
}

std::string Joined(const std::vector<std::string>& pieces) {
  std::string text;
  // The comma goes only between pieces: {"1", "13"} gives "1,13".
  for (const std::string& piece : pieces) text += (text.empty() ? "" : ",") + piece;
  return text;
}

std::string Joined(const std::vector<int>& numbers) {
  std::vector<std::string> pieces;
  for (int number : numbers) pieces.push_back(std::to_string(number));
  return Joined(pieces);
}

// Reads the values of the section into the selection; the key whose value is
// out of form, or empty when all are in form.
std::string ReadValues(const std::map<std::string, std::string>& values, UpdateSelection& selection) {
  // A missing key reads as empty, which counts the same as a key left blank.
  const auto value = [&values](const char* key) {
    const auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
  };
  for (const std::string& piece : Pieces(value("prefectures"))) {
    const std::optional<int> number = NumberIn(piece, 1, kPrefectureCount);
    // The returned key is put into the error message of ReadUpdateSelection.
    if (!number) return "Prefectures";
    selection.prefectures.push_back(*number);
  }
  if (const std::string prefecture = value("prefecture"); !prefecture.empty()) {
    const std::optional<int> number = NumberIn(prefecture, 1, kPrefectureCount);
    // Prefecture is refused when Prefectures is also given.
    if (!number || !selection.prefectures.empty()) return "Prefecture";
    selection.prefecture = *number;
  }
  selection.cities = Pieces(value("cities"));
  // Cities must be given exactly when a single prefecture is. Prefecture=13 without cities, and
  // cities without a prefecture, both fail.
  if ((selection.prefecture != 0) != !selection.cities.empty()) return "Cities";
  // Service codes are taken as written, with no check against the site's codes.
  selection.services = Pieces(value("services"));
  if (const std::string kept = value("keepcopies"); !kept.empty()) {
    const std::optional<int> number = NumberIn(kept, 0, policy::kMaxKeptCopies);
    if (!number) return "KeepCopies";
    selection.keptCopies = *number;
  }
  // A section that selects no area is reported under Prefectures.
  return selection.SelectsAreas() ? "" : "Prefectures";
}

}  // namespace

bool UpdateSelection::SameFacilities(const UpdateSelection& other) const {
  // The number of kept copies is left out of the comparison.
  return prefectures == other.prefectures && prefecture == other.prefecture && cities == other.cities &&
         services == other.services;
}

std::optional<UpdateSelection> ReadUpdateSelection(const std::filesystem::path& file) {
  std::error_code error;
  // An error from exists counts as no file.
  if (!std::filesystem::exists(file, error)) return std::nullopt;
  UpdateSelection selection;
  if (const std::string key = ReadValues(ReadIniSection(file, kSection), selection); !key.empty()) {
    throw BadUpdateSelection("更新の条件を読み取れません (" + key + "=): " + Utf8Path(file));
  }
  return selection;
}

void WriteUpdateSelection(const std::filesystem::path& file, const UpdateSelection& selection) {
  std::string text = std::string(kIniByteOrderMark) +
                     "; この一覧を --update (一覧を最新にする) で更新する条件と、履歴に残す前の一覧の数\r\n"
                     "[Update]\r\n";
  // Exactly one of the two area forms is written, matching what ReadValues accepts.
  if (selection.prefecture == 0) {
    text += "Prefectures=" + Joined(selection.prefectures) + "\r\n";
  } else {
    text += "Prefecture=" + std::to_string(selection.prefecture) + "\r\nCities=" + Joined(selection.cities) + "\r\n";
  }
  text += "Services=" + Joined(selection.services) + "\r\nKeepCopies=" + std::to_string(selection.keptCopies) + "\r\n";
  WriteFileAtomically(file, text);
}

std::string SelectionText(const UpdateSelection& selection) {
  // Example: prefecture 13 with cities 千代田区 and 港区 and no services gives "都道府県 13 の 千代田区,港区  サービス
  // すべて".
  const std::string areas = selection.prefecture == 0 ? "都道府県 " + Joined(selection.prefectures)
                                                      : "都道府県 " + std::to_string(selection.prefecture) + " の " +
                                                            Joined(selection.cities);
  return areas + "  サービス " + (selection.services.empty() ? "すべて" : Joined(selection.services));
}

}  // namespace kazerune
