#pragma once

#include <filesystem>

namespace kazerune {

// The folder of the running executable, from the executable's own full path
// (the module file name on Windows, /proc/self/exe elsewhere), so that the
// db folder beside it is found whatever the current folder is. Throws
// std::runtime_error when the system does not tell.
std::filesystem::path ProgramFolder();

}  // namespace kazerune
