#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

#include "parse/file_failure.h"

namespace kazerune {

// Why a file could not be made, written, replaced or removed, as far as the
// user can act on it.
enum class FileTrouble {
  Unknown,
  HeldOpen,        // another program has it open (Excel, mostly) and keeps it from being replaced
  DiskFull,        // no room left on the disk
  ReadOnlyFile,    // the file is read-only
  ReadOnlyFolder,  // the folder takes no files (read-only, or no right to write in it)
  FolderGone,      // the folder no longer exists
  ShareGone,       // the network share that holds it cannot be reached
};

// Looks at the file and its folder now and names why the call on the file
// failed with `reason`. One file per system: on Windows another program's
// hold is found by opening the file as a rename would; on Linux a refusal of
// a file and folder that both allow writing (a file held on a Windows share)
// counts as held open.
FileTrouble TroubleOf(const std::filesystem::path& file, std::error_code reason);

// The system's own text of the reason, in UTF-8.
std::string ReasonText(std::error_code reason);

// A file failure with its cause named for the user. The message is what
// failed, then the cause with what to do, then the system's text as a
// detail line:
//
//   C:\…\一覧.csv を置き換えられません
//   このファイルは Excel などの他のプログラムで開かれています。…
//   詳細: Permission denied
//
// A cause that cannot be named leaves the message as what failed and the
// reason on one line.
class NamedFileFailure : public FileFailure {
 public:
  // Looks at the file now (TroubleOf).
  explicit NamedFileFailure(const FileFailure& failure);
  NamedFileFailure(const FileFailure& failure, FileTrouble trouble);

  FileTrouble Trouble() const { return trouble_; }

 private:
  FileTrouble trouble_;
};

// The failure with its cause named: as it is when it was named already, else
// named now.
NamedFileFailure Named(const FileFailure& failure);

// What the user reads of a trouble: the cause and what to do (empty for
// Unknown).
std::string_view TroubleText(FileTrouble trouble);

}  // namespace kazerune
