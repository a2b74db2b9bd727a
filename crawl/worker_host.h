#pragma once

#include <functional>
#include <string>
#include <vector>

#include "crawl/run_inputs.h"
#include "parse/stop_poll.h"

namespace kazerune {

class NamedFileFailure;
class Worker;

// The window side of a run. The Qt window, the command-line front end and the
// test doubles implement it. The worker calls every operation but Synchronize
// through Synchronize, so each of them runs on the user-interface thread while
// the worker waits.
class WorkerHost {
 public:
  virtual ~WorkerHost() = default;

  // Runs one call on the user-interface thread and waits until it returned.
  virtual void Synchronize(const std::function<void()>& call) = 0;

  // The run's towns from the area database, "CityID,caption" each.
  virtual std::vector<std::string> BuildTownList(const RunInputs& inputs) = 0;
  // Progress bar from 0 to max, step 1.
  virtual void InitProgress(int max) = 0;
  // A continued run: the progress bar (and the taskbar button) at `done`
  // of its maximum, the units finished before the interruption.
  virtual void ResumeProgress(int done) = 0;
  // One step of the progress bar (and the taskbar button).
  virtual void StepProgress() = 0;
  // The status label's text.
  virtual void ShowStatus(const std::string& text) = 0;
  // A town's search with the service parameter (empty: every service) found
  // this many facilities; a host with an area database keeps the count for
  // the next run's estimate of the time left.
  virtual void TownSearched(const std::string& /*townCode*/, const std::string& /*services*/, int /*facilities*/) {}
  // A file that the end of the run must replace is held open by another
  // program: whether to try again. The window asks the user; the command
  // line waits a while, until `stopped` says so. Without an answer the run
  // ends on the failure, its journal kept.
  virtual bool TryAgainWhenHeldOpen(const NamedFileFailure& /*failure*/, const StopPoll& /*stopped*/) { return false; }
  // The end-of-run report; the worker's last call.
  virtual void EndRun(Worker& sender) = 0;
};

}  // namespace kazerune
