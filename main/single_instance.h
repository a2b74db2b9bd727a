#pragma once

namespace kazerune::gui {

// The guard that keeps a second copy of the program from running. On Windows
// it is the named mutex "zorvik_to_csv"; elsewhere an exclusive advisory lock
// on a file of that name in the user's runtime folder, which the system drops
// when the process ends, so a crash leaves no stale lock behind.
class SingleInstance {
 public:
  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when another copy holds the guard.
  bool Acquired() const { return acquired_; }

 private:
  bool acquired_ = false;
#ifdef _WIN32
  void* mutex_ = nullptr;
#else
  int lockFile_ = -1;
#endif
};

}  // namespace kazerune::gui
