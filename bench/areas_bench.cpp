// The town list of a run over all 47 prefectures from the delivered area
// database (1,892 towns). Goal: under 20 ms.

#include <benchmark/benchmark.h>

#include "areas/area_list.h"
#include "areas/prefectures.h"

namespace {

using namespace kazerune;

std::vector<AreaItem> AllPrefecturesTicked() {
  std::vector<AreaItem> areas;
  for (std::string_view name : PrefectureNames()) areas.push_back({std::string(name), true});
  return areas;
}

void BM_BuildTownListAllPrefectures(benchmark::State& state) {
  const std::vector<AreaItem> areas = AllPrefecturesTicked();
  AreaDatabase database(KAZERUNE_AREA_DB);
  std::size_t towns = 0;
  for (auto _ : state) {
    towns = BuildTownList(database, 0, areas).size();
    benchmark::DoNotOptimize(towns);
  }
  state.counters["towns"] = static_cast<double>(towns);
}
BENCHMARK(BM_BuildTownListAllPrefectures)->Unit(benchmark::kMillisecond);

// The first run of a program: the connection opens with this statement.
void BM_BuildTownListFirstStatement(benchmark::State& state) {
  const std::vector<AreaItem> areas = AllPrefecturesTicked();
  for (auto _ : state) {
    AreaDatabase database(KAZERUNE_AREA_DB);
    benchmark::DoNotOptimize(BuildTownList(database, 0, areas));
  }
}
BENCHMARK(BM_BuildTownListFirstStatement)->Unit(benchmark::kMillisecond);

}  // namespace
