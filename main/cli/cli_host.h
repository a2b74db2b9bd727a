#pragma once

#include <condition_variable>
#include <mutex>
#include <ostream>

#include "crawl/run_flags.h"
#include "crawl/worker_host.h"
#include "main/cli/progress_line.h"
#include "net/held_file_wait.h"

namespace kazerune {

class AreaDatabase;

// The command line's side of a run: the town list from the area database and
// the progress line on standard error. There is no user-interface thread, so
// a synchronised call runs on the worker's thread, one at a time.
class CliHost : public WorkerHost {
 public:
  CliHost(AreaDatabase& database, RunFlags& flags, std::ostream& err, Clock& clock, bool terminal);

  void Synchronize(const std::function<void()>& call) override;
  std::vector<std::string> BuildTownList(const RunInputs& inputs) override;
  void InitProgress(int max) override;
  void ResumeProgress(int done) override;
  void StepProgress() override;
  void ShowStatus(const std::string& text) override;
  void TownSearched(const std::string& townCode, const std::string& services, int facilities) override;
  // Waits for the file a while (HeldFileWait), saying so once.
  bool TryAgainWhenHeldOpen(const NamedFileFailure& failure, const StopPoll& stopped) override;
  void EndRun(Worker& sender) override;

  // Blocks until the worker's end-of-run call.
  void WaitForEnd();
  int TownsSearched() const { return progress_.TownsDone(); }
  double ElapsedSeconds() const { return progress_.ElapsedSeconds(); }

 private:
  void Show();
  // Text on standard error on a line of its own, the progress line cleared.
  void Say(const std::string& text);

  AreaDatabase& database_;
  RunFlags& flags_;
  std::ostream& err_;
  const bool terminal_;
  ProgressLine progress_;
  HeldFileWait heldFileWait_;
  std::recursive_mutex callMutex_;
  std::mutex endMutex_;
  std::condition_variable endSignal_;
  bool ended_ = false;
};

}  // namespace kazerune
