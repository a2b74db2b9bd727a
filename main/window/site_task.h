#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "net/site_access.h"
#include "net/stop_request.h"

class QObject;

namespace kazerune::gui {

// A task of the window that talks to the site outside a run (the site check,
// the city table refresh). It runs on a thread of its own, as a run does, so
// that the window keeps answering however long the site takes; Stop() ends a
// request in flight within a second and the pause after it at once.
class SiteTask {
 public:
  // The work on the task's thread; it posts its progress through the task.
  using Work = std::function<void(SiteAccess& site, const SiteTask& task)>;
  // Told on the window's thread once the work has returned, with the
  // exception that escaped it, if one did.
  using Ended = std::function<void(std::exception_ptr failure)>;

  // Starts work on the task's thread, with the site watching the task's stop
  // request. Ended comes through the window's event loop, after every call
  // posted before it; it never comes once the window is gone.
  SiteTask(QObject& window, std::unique_ptr<SiteAccess> site, Work work, Ended ended);
  SiteTask(const SiteTask&) = delete;
  SiteTask& operator=(const SiteTask&) = delete;
  // Asks the work to stop and waits for its thread.
  ~SiteTask();

  void Stop() { stop_.Request(); }
  bool Stopped() const { return stop_.Requested(); }
  // Runs a call on the window's thread through its event loop, without
  // waiting for it: the work's progress.
  void Post(std::function<void()> call) const;

 private:
  QObject& window_;
  StopRequest stop_;
  std::unique_ptr<SiteAccess> site_;
  std::thread thread_;
};

}  // namespace kazerune::gui
