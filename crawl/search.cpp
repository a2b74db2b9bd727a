#include "crawl/search.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "crawl/run_context.h"
#include "crawl/show_status.h"
#include "crawl/site_reachability.h"
#include "parse/facility_parser.h"
#include "parse/service_parser.h"
#include "parse/text_routines.h"

namespace kazerune {

namespace {

constexpr const char* kEntryPath = "/sfkohyoout/COP000100E0000.do";
constexpr const char* kSearchPath = "/sfkohyoout/COP000101E01.do";

bool IsTokenLine(std::string_view rawLine) {
  return LinePrefix(rawLine) == "<fo" && ContainsMarker(rawLine, "_TOKEN");
}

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

bool IsUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string PercentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsUnreserved(byte)) {
      out.push_back(c);
    } else {
      out += {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
    }
  }
  return out;
}

namespace {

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

std::string GetToken(RunContext& run) {
  const Page entry = run.site.Get(run.config.HttpsUrl(kEntryPath));
  for (const std::string& line : entry.lines) {
    if (IsTokenLine(line)) return TokenOfLine(line);
    if (run.stop.Requested()) break;
  }
  return {};
}

std::string SearchFormBody(const std::string& token, const std::string& townCode,
                           const std::string& serviceParameter) {
  return "&_FRAMEID=root&_TARGETID=root&_TOKEN=" + PercentEncoded(token) +
         "&_FORMID=COP000101&vo_headVO_townCode=" + townCode +
         "&vo_headVO_searchKbn=1&vo_headVO_selectService=" + serviceParameter + "&sort=_asc";
}

std::optional<std::string> DetailLinkOfLine(std::string_view rawLine) {
  const std::string_view trimmed = Trimmed(rawLine);
  if (!IsDetailLine(trimmed)) return std::nullopt;
  std::optional<std::string> link = LinkOfDetailLine(trimmed);
  if (!link || !IsPlainLink(*link)) return std::nullopt;
  return link;
}

std::vector<std::string> DetailLinks(const std::vector<std::string>& lines, const StopRequest& stop) {
  std::vector<std::string> links;
  for (const std::string& line : lines) {
    if (std::optional<std::string> link = DetailLinkOfLine(line)) links.push_back(std::move(*link));
    if (stop.Requested()) break;
  }
  return links;
}

void FetchFacility(RunContext& run, const std::string& link) {
  ++run.state.FacilityIndex;
  ShowStatus(run);
  ParseFacilityDetail(run, link);
  if (!run.stop.Requested()) ParseServiceDetail(run, link);
}

bool FacilitiesShouldStop(const RunContext& run) { return run.stop.Requested() || SiteUnreachable(run.site); }

void SearchTown(RunContext& run, const std::string& townCode, const std::string& serviceParameter) {
  RunState& state = run.state;
  state.FacilityIndex = 0;
  state.FacilityCount = 0;
  const std::string token = GetToken(run);
  const Page result = run.site.Post(SearchFormBody(token, townCode, serviceParameter), kSearchPath);
  const std::vector<std::string> links = DetailLinks(result.lines, run.stop);
  if (links.empty() || run.stop.Requested()) {
    ShowStatus(run);
    return;
  }
  state.FacilityCount = static_cast<int>(links.size());
  for (const std::string& link : links) {
    FetchFacility(run, link);
    if (FacilitiesShouldStop(run)) break;
  }
}

}  // namespace kazerune
