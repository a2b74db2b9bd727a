#pragma once

#include <string>
#include <vector>

namespace kazerune {

// A library the program is built on, with the version it runs with.
struct LibraryVersion {
  std::string name;
  std::string version;
};

// The libraries of the core: libcurl and its TLS library, SQLite and
// libxlsxwriter.
std::vector<LibraryVersion> CoreLibraryVersions();

}  // namespace kazerune
