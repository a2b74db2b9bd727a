#pragma once

#include <optional>
#include <string>

#include "net/site_config.h"

namespace kazerune {

// The system's proxy of the search POST when the settings name none, as
// SearchProxy (net/proxy_choice.h) gives it: on Windows the user's settings
// as WinHTTP reads them (system_proxy_windows.cpp); elsewhere nothing, so
// that libcurl takes it from the environment (system_proxy_posix.cpp).
std::optional<std::string> SystemProxy(const SiteConfig& config);

}  // namespace kazerune
