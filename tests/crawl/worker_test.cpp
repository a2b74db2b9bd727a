/*
 * Drives a Worker on its own thread against a fake site and a recording host, and checks the
 * host's event sequence, the output file and the running and rowWritten flags. Each test builds
 * the worker through MakeWorker, calls Start, waits until the host sees the run end, and then
 * calls Wait. The host's onEvent and onEndRun hooks let a test act at a chosen moment, such as
 * cancelling at a step or holding the thread before it builds the town list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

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
using ::testing::ElementsAre;
using testing::FakeSite;
using ::testing::Not;
using testing::ReadFileBytes;
using testing::RecordingHost;
using testing::TempDir;
using testing::WriteFileBytes;

struct WorkerFixture : ::testing::Test {
  TempDir dir;
  RecordingHost host;
  FakeSite site;
  RunInputs inputs;

  WorkerFixture() {
    inputs.outputPath = (dir / "out.csv").string();
    inputs.servicesChecked.assign(29, true);
  }
  std::unique_ptr<Worker> MakeWorker() {
    SiteConfig config;
    // No pause between requests, so the runs in these tests finish without waiting.
    config.pauseMs = 0;
    return std::make_unique<Worker>(host, host.flags, inputs,
                                    RunEnvironment{.site = site, .config = config, .clock = &testing::NoWaitClock()});
  }
};

TEST_F(WorkerFixture, EmptyTownListWritesTheHeaderAloneAndEnds) {
  auto worker = MakeWorker();
  worker->Start();
  ASSERT_TRUE(host.WaitForEnd());
  worker->Wait();
  EXPECT_THAT(host.Events(), ElementsAre("BuildTownList", "EndRun"));
  // The file holds only the CsvHeader(false) line, converted to Shift JIS and ended with CRLF; no
  // row is written, so rowWritten stays false.
  EXPECT_EQ(ReadFileBytes(inputs.outputPath), ToShiftJis(CsvHeader(false)) + "\r\n");
  EXPECT_FALSE(host.flags.running);
  EXPECT_FALSE(host.flags.rowWritten);
  EXPECT_TRUE(worker->FailureMessage().empty());
}

TEST_F(WorkerFixture, WalksTownsInOrderAndStopsAfterTheTownOfACancel) {
  // The line without a comma is no town; the site answers.
  host.towns = {"01101,北海道札幌市中央区", "no comma", "13101,東京都千代田区", "13102,東京都中央区"};
  site.AddGet("https://www.wam.go.jp/sfkohyoout/COP000100E0000.do",
              "<form name=\"f\"><input name=\"_TOKEN\" value=\"42\">\n");
  // Every search returns an empty page, so each town lists no facilities and its status shows 0 of
  // 0.
  site.AddPost("/sfkohyoout/COP000101E01.do", "");
  std::unique_ptr<Worker> worker = MakeWorker();
  int steps = 0;
  host.onEvent = [&](const std::string& event) {
    // Cancels at the second town's step: that town still shows its status before EndRun, and the
    // last town is never begun. InitProgress 3 counts only the lines with a comma.
    if (event == "StepProgress" && ++steps == 2) worker->Terminate();
  };
  worker->Start();
  ASSERT_TRUE(host.WaitForEnd());
  worker->Wait();
  EXPECT_THAT(host.Events(), ElementsAre("BuildTownList", "InitProgress 3", "StepProgress",
                                         "ShowStatus [北海道札幌市中央区] 施設情報 取得中 0件/0件", "StepProgress",
                                         "ShowStatus [東京都千代田区] 施設情報 取得中 0件/0件", "EndRun"));
}

TEST_F(WorkerFixture, MarksTheRunInProgressBeforeTheThreadRuns) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  host.onEvent = [released](const std::string& event) {
    // Holds the worker thread at BuildTownList until release is set, so the running flag checked
    // after Start must have been set by Start itself.
    if (event == "BuildTownList") released.wait();
  };
  auto worker = MakeWorker();
  worker->Start();
  EXPECT_TRUE(host.flags.running);
  worker->Terminate();
  release.set_value();
  ASSERT_TRUE(host.WaitForEnd());
  EXPECT_FALSE(host.flags.running);
}

TEST_F(WorkerFixture, FailureStillEndsTheRunAndIsReported) {
  // The output's folder does not exist, so the run fails before building the town list. It still
  // ends with the flag cleared and a message naming the file.
  inputs.outputPath = (dir / "missing-folder" / "out.csv").string();
  auto worker = MakeWorker();
  bool runningAtEnd = true;
  host.onEndRun = [&](Worker&) { runningAtEnd = host.flags.running; };
  worker->Start();
  ASSERT_TRUE(host.WaitForEnd());
  worker->Wait();
  EXPECT_FALSE(runningAtEnd);
  EXPECT_THAT(worker->FailureMessage(), ::testing::HasSubstr("out.csv"));
  EXPECT_THAT(host.Events(), Not(Contains("BuildTownList")));
}

}  // namespace
}  // namespace kazerune
