#include "crawl/new_info.h"

#include <cstdio>

#include "crawl/run_context.h"
#include "crawl/search.h"
#include "crawl/show_status.h"
#include "crawl/site_reachability.h"
#include "parse/text_routines.h"
#include "parse/utf8.h"

namespace kazerune {

namespace {

constexpr const char* kNewInfoPath = "/sfkohyoout/COP000102E01.do";

// The text with full-width digits as digits, or nothing when it holds a
// character other than digits, "/", "-", "年", "月" and "日".
std::optional<std::u32string> DateCharacters(std::string_view text) {
  std::u32string chars;
  bool plain = true;
  const bool wellFormed = DecodeUtf8(text, [&](char32_t ch) {
    if (ch >= U'０' && ch <= U'９') ch = U'0' + (ch - U'０');
    const bool digit = ch >= U'0' && ch <= U'9';
    if (!digit && ch != U'/' && ch != U'-' && ch != U'年' && ch != U'月' && ch != U'日') plain = false;
    chars.push_back(ch);
  });
  if (!wellFormed || !plain) return std::nullopt;
  return chars;
}

// Reads from `least` to `most` digits at pos.
bool ReadDigits(const std::u32string& chars, std::size_t& pos, std::size_t least, std::size_t most) {
  std::size_t count = 0;
  while (pos < chars.size() && count < most && chars[pos] >= U'0' && chars[pos] <= U'9') ++pos, ++count;
  return count >= least;
}

bool ReadChar(const std::u32string& chars, std::size_t& pos, char32_t expected) {
  if (pos >= chars.size() || chars[pos] != expected) return false;
  ++pos;
  return true;
}

// Year, separator, month, separator, day (and the closing character, if any).
bool MatchesDate(const std::u32string& chars, char32_t afterYear, char32_t afterMonth, char32_t afterDay) {
  std::size_t pos = 0;
  return ReadDigits(chars, pos, 4, 4) && ReadChar(chars, pos, afterYear) && ReadDigits(chars, pos, 1, 2) &&
         ReadChar(chars, pos, afterMonth) && ReadDigits(chars, pos, 1, 2) &&
         (afterDay == 0 || ReadChar(chars, pos, afterDay)) && pos == chars.size();
}

std::vector<int> TickedPrefectures(const RunInputs& inputs) {
  std::vector<int> numbers;
  for (std::size_t index = 0; index < inputs.areas.size(); ++index) {
    if (inputs.areas[index].checked) numbers.push_back(static_cast<int>(index) + 1);
  }
  return numbers;
}

// Fetches and writes the facilities of one prefecture's new-information page.
void FetchPrefecture(RunContext& run, int prefecture) {
  RunState& state = run.state;
  state.StatusCaption = "[" + run.inputs.areas[prefecture - 1].text + "] 新着情報";
  state.FacilityIndex = 0;
  state.FacilityCount = 0;
  const std::string token = GetToken(run);
  const Page page = run.site.Post(NewInfoFormBody(token, prefecture), kNewInfoPath);
  const std::vector<DatedLink> links = DatedDetailLinks(page.lines, run.stop);
  if (links.empty() || run.stop.Requested()) {
    ShowStatus(run);
    return;
  }
  state.FacilityCount = static_cast<int>(links.size());
  for (const DatedLink& link : links) {
    state.NewInfoDate = link.date;
    FetchFacility(run, link.link);
    if (FacilitiesShouldStop(run)) break;
  }
  state.NewInfoDate.clear();
}

}  // namespace

std::string NewInfoFormBody(const std::string& token, int prefecture) {
  char code[8];
  std::snprintf(code, sizeof code, "%02d", prefecture);
  return "&_FRAMEID=root&_TARGETID=root&_LUID=&_TOKEN=" + PercentEncoded(token) +
         "&_FORMID=COP000102&_SUBINDEX=&vo_headVO_prefCode=" + code;
}

bool IsNewInfoDate(std::string_view text) {
  const auto chars = DateCharacters(text);
  if (!chars) return false;
  return MatchesDate(*chars, U'/', U'/', 0) || MatchesDate(*chars, U'-', U'-', 0) ||
         MatchesDate(*chars, U'年', U'月', U'日');
}

std::vector<DatedLink> DatedDetailLinks(const std::vector<std::string>& lines, const StopRequest& stop) {
  std::vector<DatedLink> links;
  std::string date;
  for (const std::string& line : lines) {
    if (std::optional<std::string> link = DetailLinkOfLine(line)) {
      links.push_back({std::move(*link), date});
    } else if (std::string text = LineText(line); IsNewInfoDate(text)) {
      date = std::move(text);
    }
    if (stop.Requested()) break;
  }
  return links;
}

void FetchNewInformation(RunContext& run) {
  const std::vector<int> prefectures = TickedPrefectures(run.inputs);
  if (prefectures.empty()) return;
  run.host.Synchronize([&] { run.host.InitProgress(static_cast<int>(prefectures.size())); });
  for (const int prefecture : prefectures) {
    run.host.Synchronize([&] { run.host.StepProgress(); });
    FetchPrefecture(run, prefecture);
    if (GiveUpOnUnreachableSite(run) || run.stop.Requested()) break;
  }
}

}  // namespace kazerune
