#pragma once

#include <filesystem>

namespace kazerune {

// The file of one run's downloads, in a folder that other runs share: made
// under a name of its own ("tmp-" and 16 random hexadecimal digits, ".dat"),
// created exclusively so that no two runs ever hold the same, and removed
// when the object goes, also when the run ends on an error. A kill leaves it
// behind; no later run takes its name.
class ScratchFile {
 public:
  // Throws std::runtime_error naming the folder and the system's reason when
  // no file can be made there.
  explicit ScratchFile(const std::filesystem::path& folder);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kazerune
