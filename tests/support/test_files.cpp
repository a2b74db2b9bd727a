/*
 * Filesystem helpers for tests: a scratch folder that removes itself, whole-file binary reads and
 * writes that throw on failure, a sorted listing of run scratch files, and paths into the test
 * data folder fixed at build time.
 */
#include "tests/support/test_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace kazerune::testing {

TempDir::TempDir() {
  std::random_device random;
  // A random number in the name keeps concurrent test processes apart. create_directories does not
  // fail on an existing folder, so a name collision would share that folder.
  path_ = std::filesystem::temp_directory_path() / ("kazerune-test-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  // The stream is checked after the write, so both a failed open and a failed write throw.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::vector<std::string> ScratchFilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("tmp-") && name.ends_with(".dat")) names.push_back(name);
  }
  // Sorted because directory iteration order is unspecified.
  std::ranges::sort(names);
  return names;
}

std::filesystem::path TestData(const std::string& relativePath) {
  return std::filesystem::path(KAZERUNE_TEST_DATA_DIR) / relativePath;
}

}  // namespace kazerune::testing
