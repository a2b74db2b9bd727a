// A whole run of kazerune-cli against the loopback site over HTTPS with no
// pause: 40 towns of 50 facilities (4,080 requests) and, for comparison, the
// first 4 of those towns (200 facilities), with detail pages of about 100 KB
// made from the fixture pages. Prints, per run, the wall time, facilities per
// second, CPU time per facility and peak resident memory of the kazerune-cli
// process alone (wait4), and, measured in this process, the CPU time per
// facility of the run's requests alone (HttpClient into a scratch file) and
// of the parsers and the row alone; the difference between the whole run and
// its requests is the cost beyond the fetch.
//
//   kazerune_bench_crawl [rounds]
//
// Each run and the requests alone are repeated `rounds` times (default 2);
// the best wall and CPU times and the highest peak memory are printed. Every run's CSV file must
// equal, byte for byte, the one the parsers write in this process from the
// same pages, and those pages must give the golden rows of the fixture
// facilities.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/crawl_bench_site.h"
#include "bench/realistic_pages.h"
#include "crawl/run_context.h"
#include "crawl/detail_pages.h"
#include "crawl/search.h"
#include "net/http_client.h"
#include "parse/facility_record.h"
#include "tests/support/loopback_site.h"
#include "tests/support/recording_host.h"
#include "tests/support/test_files.h"

namespace {

using namespace kazerune;
using namespace kazerune::bench;
using kazerune::testing::LoopbackSite;
using kazerune::testing::ReadFileBytes;
using kazerune::testing::TempDir;

constexpr int kTowns = 40;
constexpr int kSmallRunTowns = 4;
constexpr int kFacilitiesPerTown = 50;
constexpr std::size_t kDetailPageBytes = 100 * 1024;
constexpr double kCpuGoalMs = 1.0;
constexpr double kMemoryGoalMb = 30.0;
constexpr double kFlatWithinMb = 1.0;

double ThreadCpuSeconds() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

std::vector<std::string> LinksOf(const std::vector<BenchTown>& towns, int townCount) {
  std::vector<std::string> links;
  for (int t = 0; t < townCount; ++t) links.insert(links.end(), towns[t].links.begin(), towns[t].links.end());
  return links;
}

std::vector<std::string> SplitRows(const std::string& csv) {
  std::vector<std::string> rows;
  for (std::size_t start = 0, end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2) {
    rows.push_back(csv.substr(start, end - start));
  }
  return rows;
}

// The parsers over the pages of the links, as a run calls them, writing the
// CSV file; returns the CPU seconds of this thread that they took.
double ParseAlone(SiteAccess& pages, const std::string& host, const std::vector<std::string>& links,
                  const std::filesystem::path& csv) {
  RunState state;
  RunInputs inputs;
  kazerune::testing::RecordingHost windowDouble;
  SiteConfig config;
  config.host = host;
  StopRequest stop;
  RunContext run{state, inputs, windowDouble.flags, windowDouble, pages, config, stop};
  state.CsvFile.Open(csv);
  state.CsvFile.WriteLine(CsvHeader(false));
  const double start = ThreadCpuSeconds();
  for (const std::string& link : links) {
    ParseFacilityDetail(run, link);
    ParseServiceDetail(run, link);
  }
  const double cpu = ThreadCpuSeconds() - start;
  state.CsvFile.Close();
  return cpu;
}

// Whether the padded pages of the fixture facilities give their golden rows.
bool PaddedPagesGiveTheGoldenRows(const CrawlBenchSite& bench, const std::filesystem::path& dir) {
  const std::string host = "www.wam.go.jp";
  SharedPageSite pages(host, bench.FixtureDetailPages());
  std::vector<std::string> links;
  for (const FixtureFacility& facility : FixtureFacilities()) links.push_back(FixtureLink(facility));
  ParseAlone(pages, host, links, dir / "fixtures.csv");
  const std::vector<std::string> golden =
      SplitRows(ReadFileBytes(kazerune::testing::TestData("golden/crawl_two_towns.csv")));
  // The golden file's rows 1, 2 and 4 are those facilities; row 3 repeats row 1.
  const std::vector<std::string> expected = {golden.at(0), golden.at(1), golden.at(2), golden.at(4)};
  return SplitRows(ReadFileBytes(dir / "fixtures.csv")) == expected;
}

// The CPU seconds of this thread for the requests that a run over the towns
// makes, each into a scratch file: per town the entry page, the search and
// the two detail pages of every facility. Negative when a request failed.
double FetchAlone(const LoopbackSite& site, const std::vector<BenchTown>& towns, int townCount,
                  const std::filesystem::path& scratch) {
  HttpClient client(site.Config());
  const std::string origin = "https://" + site.HttpsHost();
  const double start = ThreadCpuSeconds();
  for (int t = 0; t < townCount; ++t) {
    if (!client.HttpGetToFile(origin + kEntryPath, scratch).arrived ||
        !client.HttpPostToFile(SearchFormBody("token", towns[t].code, ""), scratch, kSearchPath).arrived) {
      return -1;
    }
    for (const std::string& link : towns[t].links) {
      for (const char* path : {kFacilityPagePath, kServicePagePath}) {
        if (!client.HttpGetToFile(origin + path + link, scratch).arrived) return -1;
      }
    }
  }
  return ThreadCpuSeconds() - start;
}

struct CrawlRun {
  int towns = 0;
  int facilities = 0;
  ChildUsage best;  // best wall and CPU time, highest peak memory
};

std::vector<std::string> CliArguments(const std::vector<BenchTown>& towns, int townCount, const LoopbackSite& site,
                                      const std::filesystem::path& programFolder) {
  std::string cities;
  for (int t = 0; t < townCount; ++t) cities += (t == 0 ? "" : ",") + towns[t].name;
  return {KAZERUNE_CLI,
          "--out", (programFolder / "out.csv").string(),
          "--prefecture", std::to_string(kBenchPrefecture),
          "--cities", cities,
          "--site", site.HttpsHost(),
          "--ca-file", site.CaFile(),
          "--pause-ms", "0",
          "--db", (programFolder / "db").string()};
}

// Runs kazerune-cli over the first towns; false (with the reason on standard
// error) when a run failed or its CSV file is not the expected one.
bool RunKazeruneCli(ChildLauncher& launcher, const std::vector<BenchTown>& towns, const LoopbackSite& site,
                    const std::filesystem::path& programFolder, const std::string& expectedCsv, int rounds,
                    CrawlRun& run) {
  const std::vector<std::string> arguments = CliArguments(towns, run.towns, site, programFolder);
  const std::filesystem::path log = programFolder / "cli.log";
  for (int round = 0; round < rounds; ++round) {
    const ChildUsage usage = launcher.Run(arguments, log);
    if (usage.exitCode != 0) {
      std::fprintf(stderr, "kazerune-cli ended with %d:\n%s\n", usage.exitCode, ReadFileBytes(log).c_str());
      return false;
    }
    const std::string csv = ReadFileBytes(programFolder / "out.csv");
    const std::size_t rows = SplitRows(csv).size() - 1;
    if (rows != static_cast<std::size_t>(run.facilities) || expectedCsv.compare(0, csv.size(), csv) != 0) {
      std::fprintf(stderr, "kazerune-cli wrote %zu rows for %d facilities, or other values than the parsers\n",
                   rows, run.facilities);
      return false;
    }
    ChildUsage& best = run.best;
    best.wallSeconds = round == 0 ? usage.wallSeconds : std::min(best.wallSeconds, usage.wallSeconds);
    best.cpuSeconds = round == 0 ? usage.cpuSeconds : std::min(best.cpuSeconds, usage.cpuSeconds);
    best.peakRssMb = std::max(best.peakRssMb, usage.peakRssMb);
  }
  return true;
}

double CpuMsPerFacility(const CrawlRun& run) { return run.best.cpuSeconds * 1000.0 / run.facilities; }

void PrintRuns(const CrawlBenchSite& bench, const CrawlRun& small, const CrawlRun& large, int rounds) {
  std::printf("Crawl by kazerune-cli of the loopback site over HTTPS, pause 0, detail pages of %.1f KB on average\n",
              static_cast<double>(bench.DetailPageBytes()) / 1024.0);
  std::printf("(figures of the kazerune-cli process alone; best of %d rounds, highest peak memory)\n\n", rounds);
  std::printf("%-34s %16s %16s\n", "", (std::to_string(small.facilities) + " facilities").c_str(),
              (std::to_string(large.facilities) + " facilities").c_str());
  const auto requests = [](const CrawlRun& run) {
    return std::to_string(run.towns) + " / " + std::to_string(2 * run.towns + 2 * run.facilities);
  };
  std::printf("%-34s %16s %16s\n", "towns / requests", requests(small).c_str(), requests(large).c_str());
  std::printf("%-34s %16.2f %16.2f\n", "wall time (s)", small.best.wallSeconds, large.best.wallSeconds);
  std::printf("%-34s %16.1f %16.1f\n", "facilities per second", small.facilities / small.best.wallSeconds,
              large.facilities / large.best.wallSeconds);
  std::printf("%-34s %16.3f %16.3f\n", "CPU per facility (ms)", CpuMsPerFacility(small), CpuMsPerFacility(large));
  std::printf("%-34s %16.1f %16.1f\n", "peak resident memory (MB)", small.best.peakRssMb, large.best.peakRssMb);
}

void PrintCpuShares(const CrawlRun& large, double fetchMs, double parseMs) {
  const double beyondFetchMs = CpuMsPerFacility(large) - fetchMs;
  std::printf("\nCPU per facility (ms); the requests and the parsers measured alone in this process:\n");
  std::printf("  %-46s %8.3f\n", ("whole run (" + std::to_string(large.facilities) + " facilities)").c_str(),
              CpuMsPerFacility(large));
  std::printf("  %-46s %8.3f\n", "fetch alone (the run's requests, per facility)", fetchMs);
  std::printf("  %-46s %8.3f\n", "beyond the fetch (whole run - fetch alone)", beyondFetchMs);
  std::printf("  %-46s %8.3f\n", "parsers and row alone", parseMs);
  std::printf("\nGoal: under %.0f ms of CPU per facility beyond the fetch: %s\n", kCpuGoalMs,
              beyondFetchMs < kCpuGoalMs ? "met" : "MISSED");
}

void PrintMemoryGoal(const CrawlRun& small, const CrawlRun& large) {
  const double growth = large.best.peakRssMb - small.best.peakRssMb;
  const bool met = growth < kFlatWithinMb && large.best.peakRssMb < kMemoryGoalMb;
  std::printf("Goal: peak memory flat (%+.1f MB from %d to %d facilities) and under %.0f MB: %s\n", growth,
              small.facilities, large.facilities, kMemoryGoalMb, met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
  ChildLauncher launcher;
  const CrawlBenchSite bench(kTowns, kFacilitiesPerTown, kDetailPageBytes);
  const TempDir temporary;
  const std::filesystem::path& programFolder = temporary.path();
  if (!PaddedPagesGiveTheGoldenRows(bench, programFolder)) {
    std::fprintf(stderr, "the padded fixture pages do not give the golden rows\n");
    return 1;
  }
  std::filesystem::create_directories(programFolder / "db");
  bench.WriteAreaDatabase(programFolder / "db" / "zrk_data.db");
  LoopbackSite site;
  bench.Serve(site);

  const std::vector<std::string> allLinks = LinksOf(bench.Towns(), kTowns);
  SharedPageSite pages(site.HttpsHost(), bench.DetailPages());
  const double parseSeconds = ParseAlone(pages, site.HttpsHost(), allLinks, programFolder / "expected.csv");
  const std::string expectedCsv = ReadFileBytes(programFolder / "expected.csv");

  CrawlRun small{kSmallRunTowns, kSmallRunTowns * kFacilitiesPerTown, {}};
  CrawlRun large{kTowns, kTowns * kFacilitiesPerTown, {}};
  if (!RunKazeruneCli(launcher, bench.Towns(), site, programFolder, expectedCsv, rounds, small) ||
      !RunKazeruneCli(launcher, bench.Towns(), site, programFolder, expectedCsv, rounds, large)) {
    return 1;
  }
  double fetchSeconds = 1e9;
  for (int round = 0; round < rounds; ++round) {
    const double seconds = FetchAlone(site, bench.Towns(), kSmallRunTowns, programFolder / "tmp.dat");
    if (seconds < 0) {
      std::fprintf(stderr, "a request of the fetch alone failed\n");
      return 1;
    }
    fetchSeconds = std::min(fetchSeconds, seconds);
  }

  PrintRuns(bench, small, large, rounds);
  PrintCpuShares(large, fetchSeconds * 1000.0 / small.facilities,
                 parseSeconds * 1000.0 / static_cast<double>(allLinks.size()));
  PrintMemoryGoal(small, large);
  return 0;
}
