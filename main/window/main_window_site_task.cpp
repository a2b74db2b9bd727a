// The window's tasks on the site outside a run (the site check, the city
// table refresh): they run off the window's thread with the window locked as
// during a run, キャンセル stops them, and a close confirmed meanwhile ends the
// program once the task has ended.

#include <QProgressBar>
#include <QPushButton>

#include "main/window/main_window.h"
#include "net/program_files.h"

namespace kazerune::gui {

SiteConnection MainWindow::ConnectForSiteTask() {
  JoinRetiredWorker();
  return services_.siteFactory(services_.programFolder / kDataFolderName);
}

void MainWindow::StartSiteTask(std::unique_ptr<SiteAccess> site, SiteTask::Work work, SiteTaskEnd ended) {
  SetSelectionEnabled(false);
  cancelButton->setFocus();
  siteTask_ = std::make_unique<SiteTask>(
      *this, std::move(site), std::move(work),
      [this, ended = std::move(ended)](const std::exception_ptr& failure) { EndSiteTask(failure, ended); });
}

// The task's thread has returned: it is joined, the window unlocked, and the
// end told; an exception that escaped the task is shown.
void MainWindow::EndSiteTask(const std::exception_ptr& failure, const SiteTaskEnd& ended) {
  const bool cancelled = siteTask_->Stopped();
  siteTask_.reset();
  progressBar->setValue(0);
  SetSelectionEnabled(true);
  NewInfoClicked();  // the services stay locked while 新着情報のみ is ticked
  if (mode_ == Mode::Closing) {
    SaveSettings();
    emit terminateRequested();
    return;
  }
  Guarded([&] {
    if (failure) std::rethrow_exception(failure);
    ended(cancelled);
  });
}

}  // namespace kazerune::gui
