#pragma once

#include <string>
#include <string_view>

namespace kazerune {

// The proxy lists of the Windows proxy settings, read without the system.

// The proxy for https in a proxy list: entries separated by ";" or blanks,
// each "host:port" (for every scheme) or "scheme=host:port" (for that scheme
// alone). The "https=" entry comes first, then the first entry without a
// scheme; "" (a direct connection) when there is neither.
std::string ProxyForHttps(std::string_view list);

// Whether a host is exempt from the proxy by a bypass list: entries separated
// by ";", "," or blanks; "<local>" stands for every host name without a dot,
// and "*" in an entry for any run of characters. Letter case does not count.
bool BypassesProxy(std::string_view bypassList, std::string_view host);

}  // namespace kazerune
