/*
 * Drives the shell's taskbar list interface for the window's button. InitializeTaskbarAPI creates
 * the list and keeps it in file-level state with the window's handle, and each setter does nothing
 * while no list is kept.
 */
#include "main/window/taskbar_progress.h"

#include <QString>
#include <QWidget>

#include <windows.h>
#include <shobjidl.h>

#include <string>

namespace kazerune::gui {

namespace {

ITaskbarList3* taskbarList = nullptr;
HWND taskbarButton = nullptr;

// The taskbar list has its progress interface from version 6.1 on. Without a
// list of supported systems in the manifest, later versions report 6.2.
bool SystemHasTaskbarProgress() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
#ifdef _MSC_VER
#pragma warning(suppress : 4996)
#endif
  if (!GetVersionExW(&version)) return false;
  return version.dwMajorVersion >= 6 && version.dwMinorVersion >= 1;
}

TBPFLAG FlagOf(TaskbarState state) {
  switch (state) {
    case TaskbarState::Indeterminate:
      return TBPF_INDETERMINATE;
    case TaskbarState::Normal:
      return TBPF_NORMAL;
    case TaskbarState::Error:
      return TBPF_ERROR;
    case TaskbarState::Paused:
      return TBPF_PAUSED;
    case TaskbarState::None:
      break;
  }
  // None, and any value outside the enumerators, takes the progress off the button.
  return TBPF_NOPROGRESS;
}

}  // namespace

bool InitializeTaskbarAPI(QWidget& window) {
  // A second call keeps the first list and the first window's handle.
  if (taskbarList) return true;
  if (!SystemHasTaskbarProgress()) return false;
  ITaskbarList3* list = nullptr;
  // A failure to create or initialize the list leaves taskbarList null, so the setters stay
  // no-ops.
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&list)))) return false;
  if (FAILED(list->HrInit())) {
    list->Release();
    return false;
  }
  taskbarList = list;
  // winId gives the window a native handle if it has none yet.
  taskbarButton = reinterpret_cast<HWND>(window.winId());
  return true;
}

void SetTaskbarProgressValue(std::uint64_t completed, std::uint64_t total) {
  if (taskbarList) taskbarList->SetProgressValue(taskbarButton, completed, total);
}

void SetTaskbarProgressState(TaskbarState state) {
  if (taskbarList) taskbarList->SetProgressState(taskbarButton, FlagOf(state));
}

void SetTaskbarToolTip(const QString& text) {
  const std::wstring wide = text.toStdWString();
  // Empty text passes null, which gives the button the window's title back.
  if (taskbarList) taskbarList->SetThumbnailTooltip(taskbarButton, wide.empty() ? nullptr : wide.c_str());
}

}  // namespace kazerune::gui
