/*
 * Tests how a run is planned from the user's inputs. ServiceCode maps each position in the service
 * list to its site code, and ServiceParameter joins the checked codes into the comma-encoded
 * search value. A full new-information run through Worker is also checked. It must write the
 * 34-value header and never build or step through a town list. The run finishes without waiting,
 * because the pause is zero and the clock does not wait.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "crawl/run_plan.h"
#include "crawl/services.h"
#include "crawl/worker.h"
#include "parse/cp932.h"
#include "parse/facility_record.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_site.h"
#include "tests/support/recording_host.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using ::testing::Contains;
using testing::FakeSite;
using ::testing::Not;
using testing::ReadFileBytes;
using testing::RecordingHost;
using ::testing::StartsWith;
using testing::TempDir;

// The service list with the services at the given positions checked.
std::vector<bool> Checked(std::initializer_list<int> positions) {
  // Positions outside 0 to kServiceCount-1 would index past the vector, so callers pass only list
  // positions.
  std::vector<bool> checked(kServiceCount, false);
  for (int position : positions) checked[position] = true;
  return checked;
}

TEST(ServiceCodeTest, MapsEveryPositionOfTheServiceList) {
  const char* const codes[kServiceCount] = {"11", "12", "15", "13", "14", "21", "22", "24", "32", "33",
                                            "61", "41", "42", "34", "60", "45", "46", "62", "63", "64",
                                            "65", "66", "67", "68", "69", "53", "54", "52", "70"};
  // The codes are not in numeric order, so each position is checked against its own code.
  for (int index = 0; index < kServiceCount; ++index) EXPECT_EQ(ServiceCode(index), codes[index]) << index;
  EXPECT_EQ(ServiceCode(-1), "");
  // The smallest int is tested as well as -1, because negating it would overflow.
  EXPECT_EQ(ServiceCode(-2147483647 - 1), "");
}

TEST(ServiceParameterTest, JoinsTheCheckedServicesInListOrder) {
  std::vector<bool> all(kServiceCount, true);
  std::vector<bool> allButLast = all;
  allButLast.back() = false;
  // With every service checked, the parameter is empty rather than a list of all 29 codes.
  EXPECT_EQ(ServiceParameter(all), "");
  EXPECT_EQ(ServiceParameter(Checked({2})), "15");
  // The positions are given out of order, but the codes follow list order, joined by %2C (an
  // encoded comma).
  EXPECT_EQ(ServiceParameter(Checked({6, 2, 0})), "11%2C15%2C22");
  // List order is not code order: position 3 gives 13 and comes after position 2's 15.
  EXPECT_EQ(ServiceParameter(Checked({28, 3, 2})), "15%2C13%2C70");
  EXPECT_EQ(ServiceParameter(allButLast),
            "11%2C12%2C15%2C13%2C14%2C21%2C22%2C24%2C32%2C33%2C61%2C41%2C42%2C34%2C60%2C45%2C46%2C62%2C63%2C64%2C"
            "65%2C66%2C67%2C68%2C69%2C53%2C54%2C52");
}

TEST(RunPlanTest, NewInformationWritesTheLongHeaderAndBuildsNoTownList) {
  TempDir dir;
  RecordingHost host;
  host.towns = {"01101,北海道札幌市中央区"};
  FakeSite site;
  RunInputs inputs;
  inputs.outputPath = (dir / "out.csv").string();
  inputs.newInfo = true;
  inputs.servicesChecked.assign(kServiceCount, true);
  SiteConfig config;
  config.pauseMs = 0;
  // RunEnvironment carries the site, the config and a clock that does not wait, so the run does
  // not sleep between requests.
  Worker worker(host, host.flags, inputs,
                RunEnvironment{.site = site, .config = config, .clock = &testing::NoWaitClock()});
  worker.Start();
  // If the run never ends, the test stops here and does not go on to block in Wait.
  ASSERT_TRUE(host.WaitForEnd());
  worker.Wait();

  const std::string header = CsvHeader(true);
  // 33 commas separate 34 values.
  EXPECT_EQ(std::count(header.begin(), header.end(), ',') + 1, 34);
  EXPECT_THAT(header, ::testing::EndsWith(",\"新着情報更新日\""));
  EXPECT_THAT(ReadFileBytes(inputs.outputPath), StartsWith(ToShiftJis(header) + "\r\n"));
  // A new-information run takes no town-by-town path, so neither the town-list event nor the
  // step-progress event may appear.
  EXPECT_THAT(host.Events(), Not(Contains("BuildTownList")));
  EXPECT_THAT(host.Events(), Not(Contains("StepProgress")));
  EXPECT_TRUE(worker.FailureMessage().empty());
}

}  // namespace
}  // namespace kazerune
