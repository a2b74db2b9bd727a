#pragma once

#include <filesystem>

#include "net/site_config.h"

namespace kazerune {

// The site's settings from the section "Site" of the settings file (db/zrk.ini):
// the optional keys "Host", "HttpHost", "CaFile" and "PauseMs". A key that is
// absent, empty or not valid keeps its default: a host is a name of letters,
// digits, "." and "-" with an optional ":port"; the pause is a whole number of
// milliseconds from 0. A relative CaFile is taken from the settings file's
// folder. The program only reads these settings.
SiteConfig ReadSiteSettings(const std::filesystem::path& settingsFile);

}  // namespace kazerune
