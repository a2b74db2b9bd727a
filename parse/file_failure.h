#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kazerune {

// A file that could not be made, written, replaced or removed: what failed,
// with the file's name ("CSVファイルを作成できません: C:\…\一覧.csv"), the
// file the failing call was made on, and the system's reason. The message
// is what failed and the reason; net/file_trouble.h names the cause in words
// the user can act on.
class FileFailure : public std::runtime_error {
 public:
  FileFailure(const std::string& failed, std::filesystem::path file, std::error_code reason);

  const std::string& Failed() const { return failed_; }
  const std::filesystem::path& File() const { return file_; }
  std::error_code Reason() const { return reason_; }

 protected:
  // The same failure under another message.
  FileFailure(const std::string& message, const FileFailure& failure);

 private:
  std::string failed_;
  std::filesystem::path file_;
  std::error_code reason_;
};

// The reason that errno holds after a C call failed; EIO when it holds none.
std::error_code LastErrno();

}  // namespace kazerune
