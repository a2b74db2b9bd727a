#pragma once

#include <filesystem>
#include <memory>

#include "main/window/main_window.h"
#include "net/clock.h"
#include "net/http_client.h"

namespace kazerune::gui {

// The disclosure site over HTTP. One client serves the whole life of the
// program; it is made at the first run from the section "Site" of the
// settings file. A setting the program cannot start with is refused when the
// object is made (BadSiteSetting, net/site_settings.h). The waits of its
// runs (the retries of a request, an outage ridden out) go by the clock given.
class DesktopSite {
 public:
  explicit DesktopSite(std::filesystem::path settingsFile, Clock& clock = DefaultClock());

  SiteConnection Connect(const std::filesystem::path& scratchFolder);

 private:
  std::filesystem::path settingsFile_;
  Clock& clock_;
  std::unique_ptr<HttpClient> client_;
};

}  // namespace kazerune::gui
