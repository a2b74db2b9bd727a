// Every reader of the site's pages over crafted pages of 0.5, 1, 2 and 5 MB
// (MB: 2^20 bytes), from the page's text as a run gets it: split into lines,
// then read. Each page repeats the lines that cost its reader the most (labels
// whose values run on over the labels after them, lines that are nearly what
// the reader looks for). The counter s/MB is the time per MB of page: flat
// over the four sizes when the reader's time grows in step with the page.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "parse/city_list_line.h"
#include "parse/facility_page.h"
#include "parse/new_info_list.h"
#include "parse/page_lines.h"
#include "parse/result_list.h"
#include "parse/service_page.h"

namespace kazerune {
namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;

// The block's lines, each ended by CR LF, repeated until the page holds
// `bytes`, then the closing lines.
std::string CraftedPage(std::size_t bytes, const std::vector<std::string>& block,
                        const std::vector<std::string>& closing = {}) {
  std::string page;
  page.reserve(bytes + 4096);
  while (page.size() < bytes) {
    for (const std::string& line : block) page += line + "\r\n";
  }
  for (const std::string& line : closing) page += line + "\r\n";
  return page;
}

// Corporation labels and facility labels with no line that ends a value
// between them, so that each value could run on to the end of the page.
std::string FacilityPage(std::size_t bytes) {
  return CraftedPage(bytes, {
                                "<td class=\"tb04_td_up\">法人等の主たる事務所の所在地</td>",
                                "<td class=\"tb04_td_down\">東京都千代田区千代田１－２－３　ウェルフェアビル</td>",
                                "<span style=\"color:#70ad47;padding:2px\">住所</span>",
                                "<div style=\"background:#d9d9d9;border:2px solid\">特色のある取り組み</div>",
                                "<td class=\"tb04_td_up\">法人等の名称</td>",
                                "<td class=\"tb04_td_down\">社会福祉法人　ウェルフェア会</td>",
                            });
}

// Service labels, the location and the mail address among them, none of
// whose values ends before the page does.
std::string ServicePage(std::size_t bytes) {
  return CraftedPage(bytes, {
                                "<td class=\"tb04_td_up title_string\">事業所の所在地</td>",
                                "<td class=\"tb04_td_down\">〒100-0001 東京都千代田区千代田１－２－３</td>",
                                "<td class=\"tb04_td_up title_string\">事業所の連絡先 電子メールアドレス</td>",
                                "<td class=\"tb04_td_down\"><span>info@example.jp</span></td>",
                                "<td class=\"tb04_td_up title_string\">事業所の名称</td>",
                                "<td class=\"tb04_td_down\">ウェルフェア作業所</td>",
                            });
}

// Form lines without the token, and the token's line at the end.
std::string EntryPage(std::size_t bytes) {
  return CraftedPage(bytes,
                     {
                         "<form method=\"post\" action=\"/search\"><input type=\"hidden\" name=\"_TOKE\" value=\"x\">",
                         "<input type=\"text\" name=\"NAME\" value=\"\" style=\"width:300px\">",
                     },
                     {"<form><input type=\"hidden\" name=\"_TOKEN\" value=\"0123456789abcdef\"></form>"});
}

// Rows of a result list, each with its detail button.
std::string ResultPage(std::size_t bytes) {
  return CraftedPage(bytes,
                     {
                         "<tr><td>ウェルフェア作業所</td><td>東京都千代田区</td>",
                         "<a class=\"detail-button\" href=\"/detail?JIGYOSYO_CD=1310100011&SERVICE_CD=46\">詳細</a>",
                         "<a class=\"other-button\" href=\"/other?x=1\">他</a></tr>",
                     });
}

// Dates of the new-information list, each above a detail button.
std::string NewInfoPage(std::size_t bytes) {
  return CraftedPage(bytes,
                     {
                         "<td>２０２４年４月１日</td>",
                         "<td>2024/4/1 ではない日付</td>",
                         "<a class=\"detail-button\" href=\"/detail?JIGYOSYO_CD=1310100011&SERVICE_CD=46\">詳細</a>",
                     });
}

// A city list: one line of municipalities.
std::string CityListPage(std::size_t bytes) {
  std::string line = "[";
  while (line.size() < bytes) {
    line += R"({"prefNameTown":"千代田区","prefNameSelectTownValue":"13101","designatedCityName":"",)"
            R"("designatedCityNameSelectValue":"","count":12},)";
  }
  line += "]";
  return line;
}

// Splits the page into lines and reads it, once per iteration.
template <typename Read>
void ReadCraftedPage(benchmark::State& state, std::string (*craft)(std::size_t), Read read) {
  const std::string page = craft(static_cast<std::size_t>(state.range(0)) * 1024);
  for (auto _ : state) {
    const PageLines lines = PageLines::OfText(page);
    read(lines);
  }
  state.counters["MB"] = static_cast<double>(page.size()) / kMegabyte;
  state.counters["s/MB"] =
      benchmark::Counter(static_cast<double>(page.size()) / kMegabyte,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FacilityPage(benchmark::State& state) {
  ReadCraftedPage(state, FacilityPage, [](const PageLines& lines) {
    FacilityFields fields;
    ReadFacilityPage(lines, fields);
    benchmark::DoNotOptimize(fields);
  });
}

void BM_ServicePage(benchmark::State& state) {
  ReadCraftedPage(state, ServicePage, [](const PageLines& lines) {
    FacilityFields fields;
    ReadServicePage(lines, fields);
    benchmark::DoNotOptimize(fields);
  });
}

void BM_EntryPageToken(benchmark::State& state) {
  ReadCraftedPage(state, EntryPage, [](const PageLines& lines) { benchmark::DoNotOptimize(TokenOfEntryPage(lines)); });
}

void BM_ResultPageLinks(benchmark::State& state) {
  ReadCraftedPage(state, ResultPage, [](const PageLines& lines) { benchmark::DoNotOptimize(DetailLinks(lines)); });
}

void BM_NewInfoLinks(benchmark::State& state) {
  ReadCraftedPage(state, NewInfoPage,
                  [](const PageLines& lines) { benchmark::DoNotOptimize(DatedDetailLinks(lines)); });
}

void BM_CityList(benchmark::State& state) {
  ReadCraftedPage(state, CityListPage,
                  [](const PageLines& lines) { benchmark::DoNotOptimize(ReadCityListLine(lines.front())); });
}

// The page sizes in KB: 0.5, 1, 2 and 5 MB.
void PageSizes(benchmark::internal::Benchmark* benchmark) {
  for (const std::int64_t kilobytes : {512, 1024, 2048, 5120}) benchmark->Arg(kilobytes);
  benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_FacilityPage)->Apply(PageSizes);
BENCHMARK(BM_ServicePage)->Apply(PageSizes);
BENCHMARK(BM_EntryPageToken)->Apply(PageSizes);
BENCHMARK(BM_ResultPageLinks)->Apply(PageSizes);
BENCHMARK(BM_NewInfoLinks)->Apply(PageSizes);
BENCHMARK(BM_CityList)->Apply(PageSizes);

}  // namespace
}  // namespace kazerune
