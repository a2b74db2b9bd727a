#pragma once

#include <QPushButton>

#include "main/window/main_window.h"

namespace kazerune::gui {

// Locks the window's controls and its menu while a task of the window's own
// thread talks to the site (the city table refresh, the site check), and
// unlocks them after. The window cannot be closed meanwhile.
class MainWindow::RefreshLock {
 public:
  explicit RefreshLock(MainWindow& window) : window_(window) {
    window_.refreshing_ = true;
    window_.SetSelectionEnabled(false);
    window_.cancelButton->setEnabled(false);
  }
  ~RefreshLock() {
    window_.refreshing_ = false;
    window_.SetSelectionEnabled(true);
    window_.NewInfoClicked();  // the services stay locked while 新着情報のみ is ticked
  }
  RefreshLock(const RefreshLock&) = delete;
  RefreshLock& operator=(const RefreshLock&) = delete;

 private:
  MainWindow& window_;
};

}  // namespace kazerune::gui
