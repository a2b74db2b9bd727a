/*
 * Gives the window two desktop actions: drawing the user's attention, and opening a file with the
 * program that the desktop has for its type. On Windows these are Windows API calls; elsewhere
 * they are Qt's portable calls.
 */
#include "main/desktop_shell.h"

#include <QWidget>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include <QDir>

#include <string>
#else
#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#endif

namespace kazerune::gui {

#ifdef _WIN32

namespace {

constexpr UINT kFlashCount = 30;
constexpr DWORD kFlashRateMs = 700;

}  // namespace

void CallForAttention(QWidget& window) {
  MessageBeep(MB_ICONQUESTION);
  FLASHWINFO flash{};
  flash.cbSize = sizeof flash;
  flash.hwnd = reinterpret_cast<HWND>(window.window()->winId());
  // Flashes both the caption and the taskbar button 30 times, 700 ms apart; FLASHW_TIMERNOFG keeps
  // it flashing until the window comes to the foreground.
  flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
  flash.uCount = kFlashCount;
  flash.dwTimeout = kFlashRateMs;
  FlashWindowEx(&flash);
}

void OpenWithDefaultProgram(const QString& file) {
  // ShellExecuteW takes a wide string with native separators, so the Qt path is converted to both
  // first.
  const std::wstring path = QDir::toNativeSeparators(file).toStdWString();
  ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

#else

void CallForAttention(QWidget& window) {
  QApplication::beep();
  QApplication::alert(&window);
}

void OpenWithDefaultProgram(const QString& file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); }

#endif

}  // namespace kazerune::gui
