#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kazerune::testing {

// A fresh empty folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string ReadFileBytes(const std::filesystem::path& file);
void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes);

// The names of the scratch files of runs ("tmp-….dat") in the folder, sorted.
std::vector<std::string> ScratchFilesIn(const std::filesystem::path& folder);

// A file of tests/data.
std::filesystem::path TestData(const std::string& relativePath);

}  // namespace kazerune::testing
