#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "crawl/run_flags.h"
#include "crawl/worker_host.h"

namespace kazerune::testing {

// A window double: runs synchronised calls at once (under a lock, as on one
// user-interface thread), returns a fixed town list and records every event
// ("BuildTownList", "InitProgress 3", "ResumeProgress 1", "StepProgress", "ShowStatus text",
// "HeldOpen FILE", "EndRun").
class RecordingHost : public WorkerHost {
 public:
  std::vector<std::string> towns;
  RunFlags flags;
  // Runs inside EndRun, before the end is signalled.
  std::function<void(Worker&)> onEndRun;
  // Runs after every recorded event, on the worker's thread.
  std::function<void(const std::string&)> onEvent;
  // Answers whether to try a file held open again; none: no.
  std::function<bool(const NamedFileFailure&)> onHeldFile;

  void Synchronize(const std::function<void()>& call) override;
  std::vector<std::string> BuildTownList(const RunInputs& inputs) override;
  void InitProgress(int max) override;
  void ResumeProgress(int done) override;
  void StepProgress() override;
  void ShowStatus(const std::string& text) override;
  bool TryAgainWhenHeldOpen(const NamedFileFailure& failure, const StopPoll& stopped) override;
  void EndRun(Worker& sender) override;

  // Waits until EndRun has run; false after the time-out.
  bool WaitForEnd(int seconds = 20);
  std::vector<std::string> Events() const;
  // The inputs that BuildTownList was given.
  RunInputs townListInputs;

 private:
  void Record(std::string event);

  mutable std::recursive_mutex uiThread_;
  mutable std::mutex eventsMutex_;
  std::condition_variable ended_;
  bool hasEnded_ = false;
  std::vector<std::string> events_;
};

}  // namespace kazerune::testing
