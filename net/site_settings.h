#pragma once

#include <filesystem>

#include "net/site_config.h"

namespace kazerune {

// The site's settings from the section "Site" of the settings file (db/zrk.ini):
// the optional keys "Host", "HttpHost", "CaFile", "PauseMs" and "Proxy". A key
// that is absent, empty or not valid keeps its default: a host is a name of
// letters, digits, "." and "-" with an optional ":port"; the pause is a whole
// number of milliseconds from 0. A relative CaFile is taken from the settings
// file's folder. "Proxy" counts whenever it is there: its value is the proxy
// of the search POST, and an empty one means a direct connection (see
// net/proxy_choice.h). The program only reads these settings.
SiteConfig ReadSiteSettings(const std::filesystem::path& settingsFile);

}  // namespace kazerune
