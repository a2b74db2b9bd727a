// Line splitting, line decoding and value gathering over a detail page of
// about 150 KB.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "parse/page_lines.h"
#include "parse/text_routines.h"

namespace kazerune {
namespace {

// A detail page made of the kinds of lines the site's pages hold: label
// cells, values over several lines with tags between, addresses with
// full-width digits, and long lines of markup.
// Its lines end with CR LF, as a page arrives.
std::string DetailPage(std::size_t bytes) {
  const std::vector<std::string> block = {
      "    <tr>",
      "      <td class=\"tb04_td_up title_string\" style=\"width:30%\">事業所の所在地</td>",
      "      <td class=\"tb04_td_down\">",
      "        〒１００－０００１<br>",
      "        東京都千代田区千代田１－２－３　ウェルフェアビル４階",
      "      </td>",
      "    </tr>",
      "    <span style=\"color:#70ad47;padding:2px\">定休日</span>",
      "    <div>土曜日・日曜日・祝日（年末年始１２月２９日～１月３日）</div>",
      "    <div class=\"noprint\"><a href=\"https://example.jp/path?x=1&amp;y=2\">https://example.jp/</a></div>",
      "    <script type=\"text/javascript\">var config = {\"key\": \"value\", \"list\": [1, 2, 3, 4, 5]};</script>",
  };
  std::string page;
  while (page.size() < bytes) {
    for (const auto& line : block) page += line + "\r\n";
  }
  return page;
}

const std::string& Page150KB() {
  static const std::string page = DetailPage(150 * 1024);
  return page;
}

std::int64_t PageBytes() { return static_cast<std::int64_t>(Page150KB().size()); }

void BM_LineTextWholePage(benchmark::State& state) {
  const PageLines lines = PageLines::OfText(Page150KB());
  for (auto _ : state) {
    for (const std::string_view line : lines) benchmark::DoNotOptimize(LineText(line));
  }
  state.SetBytesProcessed(state.iterations() * PageBytes());
}
BENCHMARK(BM_LineTextWholePage)->Unit(benchmark::kMicrosecond);

void BM_CollectValueAtEveryLabel(benchmark::State& state) {
  const PageLines lines = PageLines::OfText(Page150KB());
  for (auto _ : state) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (ContainsMarker(lines[i], "title_string") || ContainsMarker(lines[i], "#70ad47;padding")) {
        benchmark::DoNotOptimize(CollectValue(lines, i, ValueVariant::FacilityLabel));
      }
    }
  }
  state.SetBytesProcessed(state.iterations() * PageBytes());
}
BENCHMARK(BM_CollectValueAtEveryLabel)->Unit(benchmark::kMicrosecond);

// The page as a run gets it from the scratch file: its text, then its lines.
void BM_PageLinesWholePage(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PageLines::OfText(Page150KB()));
  state.SetBytesProcessed(state.iterations() * PageBytes());
}
BENCHMARK(BM_PageLinesWholePage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kazerune
