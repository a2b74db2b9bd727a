/*
 * Hands out site connections that all share one HTTP client, made at the first Connect from the
 * settings file.
 */
#include "main/window/desktop_site.h"

#include "net/scratch_file_site.h"
#include "net/site_settings.h"

namespace kazerune::gui {

DesktopSite::DesktopSite(std::filesystem::path settingsFile, Clock& clock)
    : settingsFile_(std::move(settingsFile)), clock_(clock) {
  // The settings are read here only so that a bad setting throws at construction. The result is
  // discarded.
  ReadSiteSettings(settingsFile_);
}

SiteConnection DesktopSite::Connect(const std::filesystem::path& scratchFolder) {
  // The settings are read again when the client is made, and every later Connect reuses that
  // client.
  if (!client_) client_ = std::make_unique<HttpClient>(ReadSiteSettings(settingsFile_));
  return {std::make_unique<ScratchFileSite>(*client_, scratchFolder, clock_), client_->Config()};
}

}  // namespace kazerune::gui
