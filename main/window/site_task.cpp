/*
 * Runs the work on a thread of its own and hands its end, with any exception that escaped, to the
 * window's event loop.
 */
#include "main/window/site_task.h"

#include <QMetaObject>
#include <QObject>

namespace kazerune::gui {

SiteTask::SiteTask(QObject& window, std::unique_ptr<SiteAccess> site, Work work, Ended ended)
    : window_(window), site_(std::move(site)) {
  // Set before the thread starts, so a Stop() at any time reaches the site's requests.
  site_->WatchStopRequest(stop_);
  thread_ = std::thread([this, work = std::move(work), ended = std::move(ended)] {
    std::exception_ptr failure;
    try {
      work(*site_, *this);
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued behind the progress already posted.
    Post([ended, failure] { ended(failure); });
  });
}

SiteTask::~SiteTask() {
  Stop();
  thread_.join();
}

void SiteTask::Post(std::function<void()> call) const {
  QMetaObject::invokeMethod(&window_, std::move(call), Qt::QueuedConnection);
}

}  // namespace kazerune::gui
