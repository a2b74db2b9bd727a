#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "net/site_config.h"

namespace kazerune {

// A setting that the program refuses to run with; its message names it.
class BadSiteSetting : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The site's settings from the section "Site" of the settings file (db/zrk.ini):
// the optional keys "Host", "HttpHost", "CaFile", "PauseMs", "OutageMinutes"
// and "Proxy". "OutageMinutes" that is not a whole number from 0 to
// policy::kMaxOutageMinutes throws BadSiteSetting. Another key
// that is absent, empty or not valid keeps its default: a host is a name of
// letters, digits, "." and "-" with an optional ":port"; the pause is a whole
// number of milliseconds from 0. A relative CaFile is taken from the settings
// file's folder. "Proxy" counts whenever it is there: its value is the proxy
// of every request, and an empty one means a direct connection (see
// net/proxy_choice.h); a value that is neither "host[:port]" nor a proxy's
// URL throws BadSiteSetting naming the file and the setting. The program only
// reads these settings.
SiteConfig ReadSiteSettings(const std::filesystem::path& settingsFile);

// An outage budget in minutes as given in the settings or on the command
// line: a whole number from 0 to policy::kMaxOutageMinutes; nothing otherwise.
std::optional<int> OutageMinutesOf(std::string_view text);

}  // namespace kazerune
