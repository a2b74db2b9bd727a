/*
 * Builds the platform-independent parts of OutputLock: the lock file's name, and the exceptions
 * that its constructors throw, each with a message giving the path in UTF-8.
 */
#include "net/output_lock.h"

#include "parse/file_path.h"

namespace kazerune {

OutputBusy::OutputBusy(const std::filesystem::path& output)
    : std::runtime_error("このファイルには別の取得処理が書き込み中です: " + Utf8Path(output) +
                         "\n同じファイルへの取得は同時には行えません。その取得が終わるのを待つか、別のファイルを指定"
                         "してください。") {}

std::filesystem::path OutputLock::LockFileOf(const std::filesystem::path& output) {
  std::filesystem::path lockFile = output;
  // Appends to the whole name rather than replacing the extension, so "list.csv" locks as
  // "list.csv.lock".
  lockFile += ".lock";
  return lockFile;
}

NamedFileFailure OutputLock::Failure(const std::filesystem::path& lockFile, std::error_code reason) {
  return NamedFileFailure(FileFailure("出力ファイルのロックを作れません: " + Utf8Path(lockFile), lockFile, reason));
}

OutputPathTooLong OutputLock::PathTooLong(const std::filesystem::path& output, std::size_t length, std::size_t limit) {
  // Gives both the length and the limit, so the user knows how much to shorten.
  return OutputPathTooLong("ファイルの場所が長すぎます (" + std::to_string(length) + " 文字): " + Utf8Path(output) +
                           "\nWindows で扱える長さにするため、フォルダとファイルの名前を合わせて " +
                           std::to_string(limit) + " 文字以内の場所を指定してください。");
}

}  // namespace kazerune
