/*
 * Connect makes the one HTTP client on its first call and gives each run a new scratch-file site
 * over that client.
 */
#include "main/desktop_site.h"

#include "net/scratch_file_site.h"
#include "net/site_settings.h"

namespace kazerune::gui {

SiteConnection DesktopSite::Connect(const std::filesystem::path& scratchFolder) {
  if (!client_) client_ = std::make_unique<HttpClient>(ReadSiteSettings(settingsFile_));
  return {std::make_unique<ScratchFileSite>(*client_, scratchFolder), client_->Config()};
}

}  // namespace kazerune::gui
