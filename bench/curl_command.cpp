#include "bench/curl_command.h"

#include "tests/support/test_files.h"

namespace kazerune::bench {

namespace {

// A value of curl's config file in double quotes; paths and URLs of the
// benchmark hold no quote or backslash.
std::string Quoted(const std::string& value) { return "\"" + value + "\""; }

}  // namespace

ChildUsage RunCurl(ChildLauncher& launcher, const std::string& caFile, const std::vector<std::string>& urls,
                   const std::filesystem::path& outputFile, const std::filesystem::path& workFolder) {
  std::string config = "silent\nshow-error\nfail\ncacert = " + Quoted(caFile) + "\n";
  for (const std::string& url : urls) {
    config += "url = " + Quoted(url) + "\noutput = " + Quoted(outputFile.string()) + "\n";
  }
  const std::filesystem::path configFile = workFolder / "curl.config";
  kazerune::testing::WriteFileBytes(configFile, config);
  return launcher.Run({KAZERUNE_CURL, "--config", configFile.string()}, workFolder / "curl.log");
}

}  // namespace kazerune::bench
