#include "parse/result_list.h"

#include <algorithm>

#include "parse/text_routines.h"

namespace kazerune {

namespace {

bool IsTokenLine(std::string_view rawLine) { return LinePrefix(rawLine) == "<fo" && ContainsMarker(rawLine, "_TOKEN"); }

// The value after "_TOKEN": from the second character after the next "="
// (the "=" and the opening quote are dropped) up to the next double quote.
std::string TokenOfLine(std::string_view rawLine) {
  const std::string line = DecodeLine(rawLine);
  const std::size_t marker = line.find("_TOKEN");
  if (marker == std::string::npos) return {};
  const std::string_view fromToken = std::string_view(line).substr(marker + 1);
  const std::size_t equals = fromToken.find('=');
  if (equals == std::string_view::npos) return {};
  const std::string_view value = fromToken.substr(std::min(equals + 2, fromToken.size()));
  const std::size_t quote = value.find('"');
  if (quote == std::string_view::npos) return {};
  return std::string(value.substr(0, quote));
}

// Characters 2 to 4 of the trimmed line are "a c" and it names the detail button.
bool IsDetailLine(std::string_view trimmed) {
  return trimmed.size() >= 4 && trimmed.substr(1, 3) == "a c" && ContainsMarker(trimmed, "detail-button");
}

// What a link may not hold: it is put after "?" of an address as it stands.
bool IsPlainLink(std::string_view link) {
  return std::none_of(link.begin(), link.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 32 || byte == 127 || c == '#';
  });
}

// The text between the first "?" of a detail line and the next double quote.
std::optional<std::string> LinkOfDetailLine(std::string_view trimmed) {
  const std::size_t question = trimmed.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  const std::string_view afterQuestion = trimmed.substr(question + 1);
  const std::size_t quote = afterQuestion.find('"');
  if (quote == std::string_view::npos) return std::nullopt;
  return std::string(afterQuestion.substr(0, quote));
}

}  // namespace

std::string TokenOfEntryPage(const PageLines& lines, const StopPoll& stopped) {
  for (const std::string_view line : lines) {
    if (IsTokenLine(line)) return TokenOfLine(line);
    if (stopped()) break;
  }
  return {};
}

std::optional<std::string> DetailLinkOfLine(std::string_view rawLine) {
  const std::string_view trimmed = Trimmed(rawLine);
  if (!IsDetailLine(trimmed)) return std::nullopt;
  std::optional<std::string> link = LinkOfDetailLine(trimmed);
  if (!link || !IsPlainLink(*link)) return std::nullopt;
  return link;
}

std::vector<std::string> DetailLinks(const PageLines& lines, const StopPoll& stopped) {
  std::vector<std::string> links;
  for (const std::string_view line : lines) {
    if (std::optional<std::string> link = DetailLinkOfLine(line)) links.push_back(std::move(*link));
    if (stopped()) break;
  }
  return links;
}

}  // namespace kazerune
