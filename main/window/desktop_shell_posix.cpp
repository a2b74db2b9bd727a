/*
 * Does the desktop calls through Qt: a beep with QApplication::alert, and QDesktopServices to open
 * a file from its local URL.
 */
#include "main/window/desktop_shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

namespace kazerune::gui {

void CallForAttention(QWidget& window) {
  QApplication::beep();
  QApplication::alert(&window);
}

void OpenWithDefaultProgram(const QString& file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); }

}  // namespace kazerune::gui
