#pragma once

class QString;
class QWidget;

namespace kazerune::gui {

// What the desktop does for the window when a run has written its file.

// A beep, and the window's caption and taskbar button flash until the
// program comes to the front.
void CallForAttention(QWidget& window);
// Opens the file in the program that the desktop has for its type; a failure
// is not reported.
void OpenWithDefaultProgram(const QString& file);

}  // namespace kazerune::gui
