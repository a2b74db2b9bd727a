#include "net/text_file.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "parse/page_lines.h"

namespace kazerune {

namespace {

// Writes the bytes to a new file and has them reach the disk.
bool WriteDurably(const std::filesystem::path& file, std::string_view bytes) {
#ifdef _WIN32
  std::FILE* out = _wfopen(file.c_str(), L"wb");
#else
  std::FILE* out = std::fopen(file.c_str(), "wb");
#endif
  if (out == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
#ifdef _WIN32
  written = written && _commit(_fileno(out)) == 0;
#else
  written = written && fsync(fileno(out)) == 0;
#endif
  return std::fclose(out) == 0 && written;
}

}  // namespace

std::optional<std::string> ReadFileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  // One read of the size the file has, then whatever it holds beyond that
  // (when it grew meanwhile, or tells no size).
  const std::streamoff size = in.tellg();
  in.seekg(0);
  std::string text(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  char chunk[64 * 1024];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return std::nullopt;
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
  const bool written = WriteDurably(aside, bytes);
  if (written) std::filesystem::rename(aside, file, error);
  if (!written || error) {
    std::filesystem::remove(aside, error);
    throw std::runtime_error("ファイルを書き込めません: " + file.string());
  }
}

}  // namespace kazerune
