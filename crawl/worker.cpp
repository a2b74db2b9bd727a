/*
 * Runs one crawl on its own thread. Start resets the shared flags and launches Execute. Execute
 * builds the run context, hooks up the site's stop and outage handling and runs the plan, turning
 * any exception into failure text. It then closes the CSV, settles the outcome, releases the
 * output lock and reports through the host.
 */
#include "crawl/worker.h"

#include <exception>

#include "crawl/run_context.h"
#include "crawl/run_plan.h"
#include "crawl/search.h"
#include "crawl/show_status.h"
#include "net/file_trouble.h"

namespace kazerune {

Worker::Worker(WorkerHost& host, RunFlags& flags, RunInputs inputs, RunEnvironment environment)
    : host_(host), flags_(flags), inputs_(std::move(inputs)), environment_(std::move(environment)) {}

// Joining here keeps the thread from outliving the members it uses.
Worker::~Worker() { Wait(); }

void Worker::Start() {
  // Marked in progress before the thread runs, so that an early Cancel is
  // taken for a cancel and not for the end-of-run report.
  flags_.running = true;
  flags_.rowWritten = false;
  flags_.rowCount = 0;
  flags_.formulaValues = 0;
  flags_.secondsLeft = -1;
  thread_ = std::thread([this] { Execute(); });
}

void Worker::Wait() {
  // Joining from the thread itself would throw, so a Wait reached from inside EndRun returns at
  // once.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void Worker::Execute() {
  RunState state;
  state.csv.SetWriter(environment_.csvWriter);
  state.timeLeft = TimeLeftEstimate(*environment_.clock, std::chrono::milliseconds(environment_.config.pauseMs));
  RunContext run{state,
                 inputs_,
                 flags_,
                 host_,
                 environment_.site,
                 environment_.config,
                 stop_,
                 *environment_.clock,
                 environment_.putAsideInPlace};
  environment_.site.WatchStopRequest(stop_);
  // While the site waits out an outage, the label shows the wait; when no wait is passed, the
  // normal progress status comes back.
  environment_.site.RideOutOutages(EntryPageUrl(environment_.config), [&run](const std::optional<OutageWait>& wait) {
    if (wait) {
      ShowStatusText(run, OutageWaitText(*wait));
    } else {
      ShowStatus(run);
    }
  });
  try {
    RunPlan(run);
  } catch (const FileFailure& failure) {
    const NamedFileFailure named = Named(failure);
    failure_ = named.what();
    failedOnHeldFile_ = named.Trouble() == FileTrouble::HeldOpen;
  } catch (const std::exception& error) {
    failure_ = error.what();
  } catch (...) {
    failure_ = "不明なエラーが発生しました。";
  }
  state.csv.Close();
  // Unhooks the outage callback, whose lambda captures the run on this stack.
  environment_.site.RideOutOutages({}, {});
  holes_ = state.holeReport;
  // Failure outranks a stop request, so a run that threw after a Cancel reports Failed.
  if (!failure_.empty()) {
    outcome_ = RunOutcome::Failed;
  } else if (stop_.Requested()) {
    outcome_ = RunOutcome::Cancelled;
  } else {
    outcome_ = PlanOutcome(run);
  }
  environment_.outputLock.reset();
  // Cleared before EndRun, so the report sees the run as finished.
  flags_.running = false;
  host_.Synchronize([this] { host_.EndRun(*this); });
}

}  // namespace kazerune
