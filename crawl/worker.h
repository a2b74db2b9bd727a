#pragma once

#include <memory>
#include <string>
#include <thread>

#include "crawl/run_flags.h"
#include "crawl/run_inputs.h"
#include "crawl/run_outcome.h"
#include "crawl/hole_report.h"
#include "net/clock.h"
#include "net/file_replacement.h"
#include "net/output_lock.h"
#include "net/stop_request.h"
#include "net/site_config.h"
#include "parse/csv_file.h"

namespace kazerune {

class SiteAccess;
class WorkerHost;

// What a run needs besides the window's inputs.
struct RunEnvironment {
  SiteAccess& site;                                     // every request of the run
  SiteConfig config;                                    // the site's host, for the URLs
  CsvFile::ByteWriter csvWriter = CsvFile::WriteBytes;  // the tests fill the disk with theirs
  Clock* clock = &DefaultClock();                       // the pause before the holes are fetched again, the time left
  std::unique_ptr<OutputLock> outputLock{};             // the output file's, taken before it was touched
  // How the patched CSV file takes its place at the end; the tests meet a
  // file held open with theirs.
  std::function<std::error_code(const std::filesystem::path& target)> putAsideInPlace = PutAsideInPlace;
};

// The worker of one run. Start() marks the run in progress and starts the
// thread; the thread runs the plan, lets go of the output lock once the file
// is closed, clears running and makes the end-of-run call, also when the run
// failed with an exception. The destructor waits for the thread.
class Worker {
 public:
  Worker(WorkerHost& host, RunFlags& flags, RunInputs inputs, RunEnvironment environment);
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  ~Worker();

  void Start();
  // Asks the run to stop at its next poll point.
  void Terminate() { stop_.Request(); }
  bool Terminated() const { return stop_.Requested(); }
  // Waits until the thread has ended.
  void Wait();

  // Empty, or the text of the failure that ended the run early; a file
  // failure with its cause named (net/file_trouble.h).
  const std::string& FailureMessage() const { return failure_; }
  // Whether that failure was a file held open by another program.
  bool FailedOnHeldFile() const { return failedOnHeldFile_; }
  // How the run ended; known once the thread has made its end-of-run call.
  RunOutcome Outcome() const { return outcome_; }
  // The holes of the run's list: filled at its end, and left.
  const HoleReport& Holes() const { return holes_; }

 private:
  void Execute();

  WorkerHost& host_;
  RunFlags& flags_;
  const RunInputs inputs_;
  RunEnvironment environment_;
  StopRequest stop_;
  std::string failure_;
  bool failedOnHeldFile_ = false;
  HoleReport holes_;
  RunOutcome outcome_ = RunOutcome::NoFacility;
  std::thread thread_;
};

}  // namespace kazerune
