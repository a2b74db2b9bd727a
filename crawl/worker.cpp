#include "crawl/worker.h"

#include <exception>
#include <system_error>

#include "crawl/run_context.h"
#include "crawl/run_plan.h"

namespace kazerune {

TMyThread::TMyThread(WorkerHost& host, RunFlags& flags, RunInputs inputs, RunEnvironment environment)
    : host_(host), flags_(flags), inputs_(std::move(inputs)), environment_(std::move(environment)) {}

TMyThread::~TMyThread() { Wait(); }

void TMyThread::Start() {
  // Marked in progress before the thread runs, so that an early Cancel is
  // taken for a cancel and not for the end-of-run report.
  flags_.FRunning = true;
  flags_.FRowWritten = kNoRowWritten;
  flags_.rowCount = 0;
  thread_ = std::thread([this] { Execute(); });
}

void TMyThread::Wait() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TMyThread::Execute() {
  RunState state;
  state.TempFileName = environment_.scratchFile;
  state.CsvFile.SetWriter(environment_.csvWriter);
  RunContext run{state, inputs_, flags_, host_, environment_.site, environment_.config, stop_};
  environment_.site.WatchStopRequest(stop_);
  try {
    RunPlan(run);
  } catch (const std::exception& error) {
    failure_ = error.what();
  } catch (...) {
    failure_ = "不明なエラーが発生しました。";
  }
  state.CsvFile.Close();
  std::error_code ignored;
  std::filesystem::remove(state.TempFileName, ignored);
  flags_.FRunning = false;
  host_.Synchronize([this] { host_.EndRun(*this); });
}

}  // namespace kazerune
