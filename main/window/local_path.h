#pragma once

#include <filesystem>

#include <QString>

#include "parse/file_path.h"

namespace kazerune::gui {

// A file name of the window as the core's file functions take it.
inline std::filesystem::path LocalPath(const QString& fileName) { return PathFromUtf8(fileName.toStdString()); }

}  // namespace kazerune::gui
