#pragma once

#include <cstdint>

class QString;
class QWidget;

namespace kazerune::gui {

enum class TaskbarState { None, Indeterminate, Normal, Error, Paused };

// Progress on the program's taskbar button. On Windows this is the taskbar
// list interface of the shell (from Windows 7 on); on Linux desktops the
// launcher entry signal on the session bus, which the docks of KDE Plasma and
// Ubuntu show. Elsewhere there is nothing to show it on.

// Prepares the taskbar button of window; false when there is none to use.
bool InitializeTaskbarAPI(QWidget& window);
// Shows completed out of total on the button.
void SetTaskbarProgressValue(std::uint64_t completed, std::uint64_t total);
// TaskbarState::None takes the progress off the button.
void SetTaskbarProgressState(TaskbarState state);
// The button's tooltip; empty gives back the window's title. The launcher
// entry of Linux desktops has none.
void SetTaskbarToolTip(const QString& text);

}  // namespace kazerune::gui
