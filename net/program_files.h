#pragma once

// The files the program keeps in its own folder, relative to it.
namespace kazerune {

inline constexpr const char* kDataFolderName = "db";                 // the program's data beside the executable
inline constexpr const char* kSettingsFileName = "zrk.ini";          // in the data folder
inline constexpr const char* kAreaDatabaseFileName = "zrk_data.db";  // in the data folder
inline constexpr const char* kGuideFileName = "guide-ja.html";       // the user guide, beside the executable

}  // namespace kazerune
