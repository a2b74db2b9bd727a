/*
 * Checks whether a folder can take a new file by creating and deleting a probe file there, and
 * builds the Japanese start-up message shown when the program's folder cannot be written.
 */
#include "net/program_folder.h"

#include <cstdio>
#include <system_error>

#include "parse/file_path.h"

namespace kazerune {

bool FolderIsWritable(const std::filesystem::path& folder) {
  const std::filesystem::path probe = folder / "kazerune-write-check.tmp";
  std::FILE* file = OpenFile(probe, "wb");
  if (file == nullptr) return false;
  std::fclose(file);
  std::error_code ignored;
  // A probe that cannot be removed still counts as writable, since creating it succeeded.
  std::filesystem::remove(probe, ignored);
  return true;
}

std::string UnwritableFolderMessage(const std::filesystem::path& folder,
                                    const std::function<bool(const std::filesystem::path&)>& canWrite) {
  if (canWrite(folder)) return {};
  return "プログラムのフォルダに書き込めません: " + Utf8Path(folder) +
         "\n設定と取得中の一時ファイルをここに保存するため、このままでは取得できません。"
         "\nC:\\Program Files の中などの書き込みのできない場所ではなく、ドキュメントの中や C:\\Kazerune "
         "など、書き込みのできるフォルダに ZIP ファイルを展開し直してください。";
}

}  // namespace kazerune
