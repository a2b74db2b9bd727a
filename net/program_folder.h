#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace kazerune {

// The folder of the running executable, from the executable's own full path
// (the module file name on Windows, /proc/self/exe elsewhere), so that the
// db folder beside it is found whatever the current folder is. Throws
// std::runtime_error when the system does not tell. One file per system:
// program_folder_windows.cpp, program_folder_posix.cpp.
std::filesystem::path ProgramFolder();

// Whether a file can be made in the folder: a probe file is created in it
// and removed again.
bool FolderIsWritable(const std::filesystem::path& folder);

// The message that the program's folder cannot be written (unzipped under
// C:\Program Files, for one), naming the folder and where to put the
// program instead; empty when `canWrite` says the folder can be written. The
// program writes its settings and scratch file there, so it says so at
// start instead of failing in the middle of a run.
std::string UnwritableFolderMessage(
    const std::filesystem::path& folder,
    const std::function<bool(const std::filesystem::path&)>& canWrite = FolderIsWritable);

}  // namespace kazerune
