#pragma once

#include <optional>
#include <string>

#include "net/site_config.h"

namespace kazerune {

// The proxy of the search POST (a GET goes through the Proxy setting alone), as libcurl's proxy
// option takes it: "host:port" or "scheme://host:port", or "" for a direct
// connection; nothing when libcurl is to take it from the environment
// (https_proxy, no_proxy and the rest).
//
// The site's Proxy setting comes first (empty: direct). Without it, on
// Windows the user's proxy settings count, as WinHTTP reads them for the
// current user: the answer of automatic detection or of the auto-config
// script where one is set, else the manual proxy with its bypass list, else
// direct. Elsewhere the environment counts.
std::optional<std::string> SearchProxy(const SiteConfig& config);

}  // namespace kazerune
