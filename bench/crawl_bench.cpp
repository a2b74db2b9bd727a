// A whole run of kazerune-cli against the loopback site over HTTPS with no
// pause: 40 towns of 50 facilities (4,080 requests) and, for comparison, the
// first 4 of those towns (200 facilities), with detail pages of about 100 KB
// made from the fixture pages, beside the curl command line fetching the
// run's GET requests (entry page and detail pages) in one process. Two
// sites, one after the other: one that keeps its connections alive, with the
// CA given by --ca-file, and one that closes every connection after its
// answer (as many servers and proxies do), with the CA given as CaFile in
// db/zrk.ini.
//
// Prints, per site, the wall time, facilities per second, CPU time per
// facility and peak resident memory of the kazerune-cli process alone and of
// the curl process alone (wait4), and, measured in this process, the CPU time
// per facility of the run's requests alone (HttpClient into a scratch file)
// and of the parsers and the row alone; then whether the goals are met: CPU
// per facility of the whole kazerune-cli process at most 1.25 times curl's,
// under 1 ms of CPU per facility beyond the fetch (whole run minus its
// requests), peak memory the same for 200 and 2,000 facilities and under
// 30 MB.
//
//   kazerune_bench_crawl [rounds]
//
// Each run, curl and the requests alone are repeated `rounds` times (default
// 2); the best wall and CPU times and the highest peak memory are printed.
// Every run's CSV file must equal, byte for byte, the one the parsers write
// in this process from the same pages, and those pages must give the golden
// rows of the fixture facilities.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/crawl_bench_site.h"
#include "bench/curl_command.h"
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
constexpr double kCurlRatioGoal = 1.25;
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
  state.csv.Open(csv);
  state.csv.WriteLine(CsvHeader(false));
  const double start = ThreadCpuSeconds();
  for (const std::string& link : links) {
    ParseServiceDetail(run, link, ParseFacilityDetail(run, link));
  }
  const double cpu = ThreadCpuSeconds() - start;
  state.csv.Close();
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

// How the loopback site treats its connections, and how kazerune-cli is told
// to trust its certificate authority.
struct SiteMode {
  const char* title;
  LoopbackSite::Connections connections;
  bool caFileInSettings;  // CaFile in db/zrk.ini; otherwise --ca-file
};

constexpr SiteMode kModes[] = {
    {"Site that keeps its connections alive; CA given by --ca-file", LoopbackSite::Connections::KeptAlive, false},
    {"Site that closes every connection; CA given as CaFile in [Site] of db/zrk.ini", LoopbackSite::Connections::Closed,
     true},
};

// The figures of one site.
struct ModeFigures {
  CrawlRun small{kSmallRunTowns, kSmallRunTowns* kFacilitiesPerTown, {}};
  CrawlRun large{kTowns, kTowns* kFacilitiesPerTown, {}};
  ChildUsage curl;     // over the GET requests of the large run
  double fetchMs = 0;  // CPU per facility of the requests alone, in this process
};

void KeepBest(ChildUsage& best, const ChildUsage& usage, bool first) {
  best.wallSeconds = first ? usage.wallSeconds : std::min(best.wallSeconds, usage.wallSeconds);
  best.cpuSeconds = first ? usage.cpuSeconds : std::min(best.cpuSeconds, usage.cpuSeconds);
  best.peakRssMb = std::max(best.peakRssMb, usage.peakRssMb);
}

// The program folder of the runs: a copy of kazerune-cli beside db/ with the
// area database, so that db/zrk.ini there is the one it reads.
void MakeProgramFolder(const CrawlBenchSite& bench, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "db");
  bench.WriteAreaDatabase(folder / "db" / "zrk_data.db");
  std::filesystem::copy_file(KAZERUNE_CLI, folder / "kazerune-cli");
}

// db/zrk.ini naming the CA as CaFile, or no settings file.
void WriteSettings(const SiteMode& mode, const LoopbackSite& site, const std::filesystem::path& programFolder) {
  const std::filesystem::path ini = programFolder / "db" / "zrk.ini";
  if (mode.caFileInSettings) {
    kazerune::testing::WriteFileBytes(ini, "[Site]\r\nCaFile=" + site.CaFile() + "\r\n");
  } else {
    std::filesystem::remove(ini);
  }
}

std::vector<std::string> CliArguments(const SiteMode& mode, const std::vector<BenchTown>& towns, int townCount,
                                      const LoopbackSite& site, const std::filesystem::path& programFolder) {
  std::string cities;
  for (int t = 0; t < townCount; ++t) cities += (t == 0 ? "" : ",") + towns[t].name;
  std::vector<std::string> arguments = {(programFolder / "kazerune-cli").string(),
                                        "--out",
                                        (programFolder / "out.csv").string(),
                                        "--prefecture",
                                        std::to_string(kBenchPrefecture),
                                        "--cities",
                                        cities,
                                        "--site",
                                        site.HttpsHost(),
                                        "--pause-ms",
                                        "0"};
  if (!mode.caFileInSettings) arguments.insert(arguments.end(), {"--ca-file", site.CaFile()});
  return arguments;
}

// Runs kazerune-cli over the first towns; false (with the reason on standard
// error) when a run failed or its CSV file is not the expected one.
bool RunKazeruneCli(ChildLauncher& launcher, const SiteMode& mode, const std::vector<BenchTown>& towns,
                    const LoopbackSite& site, const std::filesystem::path& programFolder,
                    const std::string& expectedCsv, int rounds, CrawlRun& run) {
  const std::vector<std::string> arguments = CliArguments(mode, towns, run.towns, site, programFolder);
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
      std::fprintf(stderr, "kazerune-cli wrote %zu rows for %d facilities, or other values than the parsers\n", rows,
                   run.facilities);
      return false;
    }
    KeepBest(run.best, usage, round == 0);
  }
  return true;
}

// The GET requests of a run over the towns: per town the entry page and the
// two detail pages of every facility.
std::vector<std::string> GetUrls(const LoopbackSite& site, const std::vector<BenchTown>& towns, int townCount) {
  const std::string origin = "https://" + site.HttpsHost();
  std::vector<std::string> urls;
  for (int t = 0; t < townCount; ++t) {
    urls.push_back(origin + kEntryPath);
    for (const std::string& link : towns[t].links) {
      for (const char* path : {kFacilityPagePath, kServicePagePath}) urls.push_back(origin + path + link);
    }
  }
  return urls;
}

// curl over the GET requests of the run; false when it failed.
bool RunCurlOverTheRun(ChildLauncher& launcher, const std::vector<BenchTown>& towns, const LoopbackSite& site,
                       const std::filesystem::path& folder, int rounds, ModeFigures& figures) {
  const std::vector<std::string> urls = GetUrls(site, towns, figures.large.towns);
  for (int round = 0; round < rounds; ++round) {
    const ChildUsage usage = RunCurl(launcher, site.CaFile(), urls, folder / "curl.dat", folder);
    if (usage.exitCode != 0) {
      std::fprintf(stderr, "curl ended with %d:\n%s\n", usage.exitCode, ReadFileBytes(folder / "curl.log").c_str());
      return false;
    }
    KeepBest(figures.curl, usage, round == 0);
  }
  return true;
}

// The requests alone, best of the rounds; false when one failed.
bool MeasureFetchAlone(const LoopbackSite& site, const std::vector<BenchTown>& towns,
                       const std::filesystem::path& scratch, int rounds, ModeFigures& figures) {
  double best = 1e9;
  for (int round = 0; round < rounds; ++round) {
    const double seconds = FetchAlone(site, towns, kSmallRunTowns, scratch);
    if (seconds < 0) {
      std::fprintf(stderr, "a request of the fetch alone failed\n");
      return false;
    }
    best = std::min(best, seconds);
  }
  figures.fetchMs = best * 1000.0 / (kSmallRunTowns * kFacilitiesPerTown);
  return true;
}

double CpuMsPerFacility(const ChildUsage& usage, int facilities) { return usage.cpuSeconds * 1000.0 / facilities; }
double CpuMsPerFacility(const CrawlRun& run) { return CpuMsPerFacility(run.best, run.facilities); }

void PrintRuns(const ModeFigures& figures) {
  const CrawlRun& small = figures.small;
  const CrawlRun& large = figures.large;
  const ChildUsage& curl = figures.curl;
  const auto column = [](int facilities, const char* who) {
    return std::string(who) + ", " + std::to_string(facilities);
  };
  std::printf("%-30s %18s %18s %18s\n", "facilities", column(small.facilities, "kazerune-cli").c_str(),
              column(large.facilities, "kazerune-cli").c_str(), column(large.facilities, "curl").c_str());
  const auto requests = [](const CrawlRun& run) {
    return std::to_string(run.towns) + " / " + std::to_string(2 * run.towns + 2 * run.facilities);
  };
  std::printf(
      "%-30s %18s %18s %18s\n", "towns / requests", requests(small).c_str(), requests(large).c_str(),
      (std::to_string(large.towns) + " / " + std::to_string(large.towns + 2 * large.facilities) + " GET").c_str());
  std::printf("%-30s %18.2f %18.2f %18.2f\n", "wall time (s)", small.best.wallSeconds, large.best.wallSeconds,
              curl.wallSeconds);
  std::printf("%-30s %18.1f %18.1f %18.1f\n", "facilities per second", small.facilities / small.best.wallSeconds,
              large.facilities / large.best.wallSeconds, large.facilities / curl.wallSeconds);
  std::printf("%-30s %18.3f %18.3f %18.3f\n", "CPU per facility (ms)", CpuMsPerFacility(small), CpuMsPerFacility(large),
              CpuMsPerFacility(curl, large.facilities));
  std::printf("%-30s %18.1f %18.1f %18.1f\n", "peak resident memory (MB)", small.best.peakRssMb, large.best.peakRssMb,
              curl.peakRssMb);
}

void PrintCpuShares(const ModeFigures& figures, double parseMs) {
  const CrawlRun& large = figures.large;
  const double wholeMs = CpuMsPerFacility(large);
  const double curlMs = CpuMsPerFacility(figures.curl, large.facilities);
  const double beyondFetchMs = wholeMs - figures.fetchMs;
  std::printf("CPU per facility (ms); the requests and the parsers measured alone in this process:\n");
  std::printf("  %-46s %8.3f\n", ("whole run (" + std::to_string(large.facilities) + " facilities)").c_str(), wholeMs);
  std::printf("  %-46s %8.3f\n", "curl's fetch alone (its GETs, per facility)", curlMs);
  std::printf("  %-46s %8.3f\n", "fetch alone (the run's requests, per facility)", figures.fetchMs);
  std::printf("  %-46s %8.3f\n", "beyond the fetch (whole run - fetch alone)", beyondFetchMs);
  std::printf("  %-46s %8.3f\n", "parsers and row alone", parseMs);
  std::printf("Goal: CPU per facility at most %.2f times curl's (%.2f times): %s\n", kCurlRatioGoal, wholeMs / curlMs,
              wholeMs <= kCurlRatioGoal * curlMs ? "met" : "MISSED");
  std::printf("Goal: under %.0f ms of CPU per facility beyond the fetch: %s\n", kCpuGoalMs,
              beyondFetchMs < kCpuGoalMs ? "met" : "MISSED");
}

void PrintMemoryGoal(const CrawlRun& small, const CrawlRun& large) {
  const double growth = large.best.peakRssMb - small.best.peakRssMb;
  const bool met = growth < kFlatWithinMb && large.best.peakRssMb < kMemoryGoalMb;
  std::printf("Goal: peak memory flat (%+.1f MB from %d to %d facilities) and under %.0f MB: %s\n", growth,
              small.facilities, large.facilities, kMemoryGoalMb, met ? "met" : "MISSED");
}

// Everything of one site; false when a run failed.
bool MeasureMode(ChildLauncher& launcher, const CrawlBenchSite& bench, const SiteMode& mode,
                 const std::filesystem::path& programFolder, int rounds, ModeFigures& figures) {
  LoopbackSite site(mode.connections);
  bench.Serve(site);
  WriteSettings(mode, site, programFolder);
  SharedPageSite pages(site.HttpsHost(), bench.DetailPages());
  ParseAlone(pages, site.HttpsHost(), LinksOf(bench.Towns(), kTowns), programFolder / "expected.csv");
  const std::string expectedCsv = ReadFileBytes(programFolder / "expected.csv");
  return RunKazeruneCli(launcher, mode, bench.Towns(), site, programFolder, expectedCsv, rounds, figures.small) &&
         RunKazeruneCli(launcher, mode, bench.Towns(), site, programFolder, expectedCsv, rounds, figures.large) &&
         RunCurlOverTheRun(launcher, bench.Towns(), site, programFolder, rounds, figures) &&
         MeasureFetchAlone(site, bench.Towns(), programFolder / "tmp.dat", rounds, figures);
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
  MakeProgramFolder(bench, programFolder);
  const std::vector<std::string> allLinks = LinksOf(bench.Towns(), kTowns);
  SharedPageSite pages("www.wam.go.jp", bench.DetailPages());
  const double parseMs =
      ParseAlone(pages, "www.wam.go.jp", allLinks, programFolder / "parsed.csv") * 1000.0 / allLinks.size();

  std::printf(
      "Crawl by kazerune-cli of the loopback site over HTTPS, pause 0, detail pages of %.1f KB on average,\n"
      "beside curl fetching the run's GET requests in one process\n",
      static_cast<double>(bench.DetailPageBytes()) / 1024.0);
  std::printf("(figures of each process alone; best of %d rounds, highest peak memory)\n", rounds);
  for (const SiteMode& mode : kModes) {
    ModeFigures figures;
    if (!MeasureMode(launcher, bench, mode, programFolder, rounds, figures)) return 1;
    std::printf("\n%s\n\n", mode.title);
    PrintRuns(figures);
    PrintCpuShares(figures, parseMs);
    PrintMemoryGoal(figures.small, figures.large);
    std::fflush(stdout);
  }
  return 0;
}
