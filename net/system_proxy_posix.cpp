#include "net/system_proxy.h"

namespace kazerune {

// Names no proxy, leaving libcurl to take one from the environment.
std::optional<std::string> SystemProxy(const SiteConfig&) { return std::nullopt; }

}  // namespace kazerune
