/*
 * Reads whole files and replaces files so that a crash leaves either the old content or the new.
 * Reading sizes the buffer from the file's size and doubles it while reads keep filling it.
 * Writing goes to a ".new" file that is flushed and synced, renamed over the target, and then has
 * its folder synced.
 */
#include "net/text_file.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "net/file_sync.h"
#include "net/file_trouble.h"
#include "parse/file_path.h"
#include "parse/page_lines.h"

namespace kazerune {

namespace {

// Writes the bytes to a new file and has them reach the disk.
bool WriteDurably(const std::filesystem::path& file, std::string_view bytes) {
  std::FILE* out = OpenFile(file, "wb");
  if (out == nullptr) return false;
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0 && SyncToDisk(out);
  return std::fclose(out) == 0 && written;
}

}  // namespace

bool ReadFileInto(const std::filesystem::path& file, std::string& text) {
  constexpr std::size_t kFirstRead = 64 * 1024;
  std::FILE* in = OpenFile(file, "rb");
  if (in == nullptr) {
    text.clear();
    return false;
  }
  std::setvbuf(in, nullptr, _IONBF, 0);  // the reads go straight into the text
  std::error_code sizeUnknown;
  const std::uintmax_t size = std::filesystem::file_size(file, sizeUnknown);
  // One byte more than the file holds, so that the first read meets its end.
  text.resize(sizeUnknown ? kFirstRead : static_cast<std::size_t>(size) + 1);
  std::size_t length = 0;
  while (true) {
    const std::size_t wanted = text.size() - length;
    const std::size_t got = std::fread(text.data() + length, 1, wanted, in);
    length += got;
    // A short read means the end or an error; a full one doubles the buffer and reads on: a file
    // that grew from 10 to 30 bytes fills 11, then 22, and stops inside 44.
    if (got < wanted) break;
    text.resize(2 * text.size());
  }
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  // On an error the text is emptied, as when the file is missing.
  text.resize(failed ? 0 : length);
  return !failed;
}

std::optional<std::string> ReadFileText(const std::filesystem::path& file) {
  std::string text;
  if (!ReadFileInto(file, text)) return std::nullopt;
  return text;
}

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  const std::optional<std::string> text = ReadFileText(file);
  return text ? SplitLines(*text) : std::vector<std::string>{};
}

void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::path aside = file;
  aside += ".new";
  std::error_code error;
  std::filesystem::path failed = aside;  // the file of the call that failed
  // errno is cleared so that LastErrno reports only a failure of this write.
  errno = 0;
  if (WriteDurably(aside, bytes)) {
    // From here a failure is laid to the target file, since the ".new" file is complete.
    failed = file;
    std::filesystem::rename(aside, file, error);
    if (!error) error = SyncFolderOf(file);
  } else {
    error = LastErrno();
  }
  if (error) {
    std::error_code ignored;
    // The ".new" file is removed on any failure, and the old file stays as it was.
    std::filesystem::remove(aside, ignored);
    throw NamedFileFailure(FileFailure("ファイルを書き込めません: " + Utf8Path(file), failed, error));
  }
}

}  // namespace kazerune
