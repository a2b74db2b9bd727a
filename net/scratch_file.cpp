#include "net/scratch_file.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include "parse/file_path.h"

namespace kazerune {

namespace {

// Names already taken by a file left from a kill are passed over; this many
// in a row means that something else is wrong.
constexpr int kNameAttempts = 100;

std::filesystem::path RandomName() {
  std::random_device random;
  const unsigned long long value = (static_cast<unsigned long long>(random()) << 32) ^ random();
  char name[32];
  std::snprintf(name, sizeof name, "tmp-%016llx.dat", value);
  return PathFromUtf8(name);
}

}  // namespace

ScratchFile::ScratchFile(const std::filesystem::path& folder) {
  int reason = 0;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    path_ = folder / RandomName();
    errno = 0;
    // "x": fails when the file exists, in one step with its creation.
    if (std::FILE* file = OpenFile(path_, "wbx")) {
      std::fclose(file);
      return;
    }
    reason = errno;
    if (reason != EEXIST) break;
  }
  throw std::runtime_error("一時ファイルを作れません: " + Utf8Path(folder) + ": " +
                           std::generic_category().message(reason));
}

ScratchFile::~ScratchFile() {
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

}  // namespace kazerune
