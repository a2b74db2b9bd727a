#pragma once

#include <filesystem>

#include <QFile>
#include <QString>

namespace kazerune::gui {

// A file name of the window as the core's file functions take it.
inline std::filesystem::path LocalPath(const QString& fileName) {
#ifdef _WIN32
  return std::filesystem::path(fileName.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(fileName).toStdString());
#endif
}

}  // namespace kazerune::gui
