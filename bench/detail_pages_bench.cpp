// The facility and the service page readers over the detail pages of a
// fixture facility at their real size (about 100 KB each), from the page's
// text as a run reads it from the scratch file: splitting it into lines and
// reading the fields.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/realistic_pages.h"
#include "parse/facility_page.h"
#include "parse/page_lines.h"
#include "parse/service_page.h"

namespace kazerune {
namespace {

constexpr std::size_t kPageBytes = 100 * 1024;

template <typename Reader>
void ReadPage(benchmark::State& state, const std::string& page, Reader read) {
  FacilityFields fields;
  for (auto _ : state) {
    fields.fill(std::string());
    read(PageLines::OfText(page), fields);
    benchmark::DoNotOptimize(fields);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}

void BM_FacilityPage(benchmark::State& state) {
  const std::string page = bench::RealisticFacilityPage(bench::FixtureFacilities().front(), kPageBytes);
  ReadPage(state, page, [](const PageLines& lines, FacilityFields& fields) { ReadFacilityPage(lines, fields); });
}
BENCHMARK(BM_FacilityPage)->Unit(benchmark::kMicrosecond);

void BM_ServicePage(benchmark::State& state) {
  const std::string page = bench::RealisticServicePage(bench::FixtureFacilities().front(), kPageBytes);
  ReadPage(state, page, [](const PageLines& lines, FacilityFields& fields) { ReadServicePage(lines, fields); });
}
BENCHMARK(BM_ServicePage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kazerune
