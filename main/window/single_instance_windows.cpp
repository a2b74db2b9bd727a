#include "main/window/single_instance.h"

#include <windows.h>

namespace kazerune::gui {

struct SingleInstance::Guard {
  HANDLE mutex = nullptr;
};

// Another copy holds the name when the call leaves any error code behind.
SingleInstance::SingleInstance() : guard_(std::make_unique<Guard>()) {
  SetLastError(ERROR_SUCCESS);
  guard_->mutex = CreateMutexA(nullptr, TRUE, kInstanceName);
  acquired_ = guard_->mutex && GetLastError() == ERROR_SUCCESS;
}

// The handle of a copy that lost the race is left to the system.
SingleInstance::~SingleInstance() {
  if (acquired_) ReleaseMutex(guard_->mutex);
}

}  // namespace kazerune::gui
