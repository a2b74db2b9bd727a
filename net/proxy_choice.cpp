/*
 * A Proxy setting that is present, even an empty one, wins over the system's proxy.
 */
#include "net/proxy_choice.h"

#include "net/system_proxy.h"

namespace kazerune {

std::optional<std::string> SearchProxy(const SiteConfig& config) {
  if (config.proxy) return config.proxy;
  return SystemProxy(config);
}

}  // namespace kazerune
