// Requests per second of HttpGetToFile for a 100 KB page over loopback HTTPS
// into the scratch file, side by side with the curl command line fetching the
// same page as often in one process (so that it reuses its connection too).
//
//   kazerune_bench_fetch [requests] [rounds]
//
// Each round times both once; the best round of each is printed with the
// ratio (above 1: the fetcher is faster).

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "net/http_client.h"
#include "tests/support/loopback_site.h"
#include "tests/support/test_files.h"

extern char** environ;

namespace {

using kazerune::HttpClient;
using kazerune::testing::LoopbackSite;
using kazerune::testing::TempDir;
using Seconds = std::chrono::duration<double>;

constexpr std::size_t kPageSize = 100 * 1024;

std::string HundredKilobytePage() {
  std::string page = "<html>\r\n<body>\r\n";
  for (int row = 0; page.size() < kPageSize - 32; ++row) {
    page += "<tr><td class=\"tb04_td_up\">事業所の名称</td><td>施設 " + std::to_string(row) + "</td></tr>\r\n";
  }
  page.resize(kPageSize - 16, ' ');
  return page + "\r\n</body></html>";
}

// Seconds for the requests through one fresh client; negative on a failure.
double TimeFetcher(const LoopbackSite& site, const std::string& url, const std::filesystem::path& scratch,
                   int requests) {
  const auto start = std::chrono::steady_clock::now();
  HttpClient client(site.Config());
  for (int i = 0; i < requests; ++i) {
    if (!client.HttpGetToFile(url, scratch).arrived) return -1;
  }
  return Seconds(std::chrono::steady_clock::now() - start).count();
}

// Seconds for one curl process given the URL as often; negative on a failure.
double TimeCurl(const LoopbackSite& site, const std::string& url, const std::filesystem::path& scratch, int requests) {
  std::vector<std::string> arguments = {"curl", "--silent", "--show-error", "--cacert", site.CaFile()};
  for (int i = 0; i < requests; ++i) {
    arguments.insert(arguments.end(), {"--output", scratch.string(), url});
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, "curl", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return Seconds(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int requests = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  LoopbackSite site;
  site.AddGet("/sfkohyoout/COP020100E00.do?id=1", HundredKilobytePage());
  const std::string url = "https://" + site.HttpsHost() + "/sfkohyoout/COP020100E00.do?id=1";
  TempDir dir;
  const std::filesystem::path scratch = dir / "tmp.dat";

  double fetcherBest = 1e9;
  double curlBest = 1e9;
  for (int round = 0; round < rounds; ++round) {
    const double fetcher = TimeFetcher(site, url, scratch, requests);
    const double curl = TimeCurl(site, url, scratch, requests);
    if (fetcher < 0 || curl < 0 || std::filesystem::file_size(scratch) != kPageSize) {
      std::fprintf(stderr, "a request failed (fetcher %.3f s, curl %.3f s)\n", fetcher, curl);
      return 1;
    }
    fetcherBest = std::min(fetcherBest, fetcher);
    curlBest = std::min(curlBest, curl);
  }
  const double fetcherRate = requests / fetcherBest;
  const double curlRate = requests / curlBest;
  std::printf("GET of a %zu-byte page over loopback HTTPS into the scratch file, %d requests, best of %d rounds\n",
              kPageSize, requests, rounds);
  std::printf("HttpGetToFile      %8.1f requests/s  (%.3f s)\n", fetcherRate, fetcherBest);
  std::printf("curl command line  %8.1f requests/s  (%.3f s)\n", curlRate, curlBest);
  std::printf("ratio              %8.2f  (fetcher / curl; goal: at least 1)\n", fetcherRate / curlRate);
  return 0;
}
