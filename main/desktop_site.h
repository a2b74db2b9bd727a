#pragma once

#include <filesystem>
#include <memory>

#include "main/main_window.h"
#include "net/http_client.h"

namespace kazerune::gui {

// The disclosure site over HTTP. One client serves the whole life of the
// program; it is made at the first run from the section "Site" of the
// settings file.
class DesktopSite {
 public:
  explicit DesktopSite(std::filesystem::path settingsFile) : settingsFile_(std::move(settingsFile)) {}

  SiteConnection Connect(const std::filesystem::path& scratchFolder);

 private:
  std::filesystem::path settingsFile_;
  std::unique_ptr<HttpClient> client_;
};

}  // namespace kazerune::gui
