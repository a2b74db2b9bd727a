#pragma once

#include <memory>

namespace kazerune::gui {

// The guard that keeps a second copy of the program from running. On Windows
// it is the named mutex "zorvik_to_csv" (single_instance_windows.cpp);
// elsewhere an exclusive advisory lock on a file of that name in the user's
// runtime folder, which the system drops when the process ends, so a crash
// leaves no stale lock behind (single_instance_posix.cpp).
class SingleInstance {
 public:
  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when another copy holds the guard.
  bool Acquired() const { return acquired_; }

 private:
  // The system's object that holds the guard.
  struct Guard;

  std::unique_ptr<Guard> guard_;
  bool acquired_ = false;
};

// The name that every copy of the program guards.
inline constexpr const char* kInstanceName = "zorvik_to_csv";

}  // namespace kazerune::gui
