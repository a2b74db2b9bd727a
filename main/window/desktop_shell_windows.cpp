/*
 * Does the desktop calls through the Windows API: MessageBeep with FlashWindowEx on the top-level
 * window for attention, and the "open" verb of ShellExecuteW to open a file.
 */
#include "main/window/desktop_shell.h"

#include <QDir>
#include <QWidget>

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace kazerune::gui {

namespace {

constexpr UINT kFlashCount = 30;
constexpr DWORD kFlashRateMs = 700;

}  // namespace

void CallForAttention(QWidget& window) {
  MessageBeep(MB_ICONQUESTION);
  FLASHWINFO flash{};
  flash.cbSize = sizeof flash;
  // The flash goes to the top-level window, even when a child widget is passed.
  flash.hwnd = reinterpret_cast<HWND>(window.window()->winId());
  flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
  flash.uCount = kFlashCount;
  flash.dwTimeout = kFlashRateMs;
  FlashWindowEx(&flash);
}

void OpenWithDefaultProgram(const QString& file) {
  // ShellExecuteW takes a wide path, with the native backslash separators.
  const std::wstring path = QDir::toNativeSeparators(file).toStdWString();
  ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace kazerune::gui
