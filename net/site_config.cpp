/*
 * Builds the site's URLs from the configured hosts.
 */
#include "net/site_config.h"

namespace kazerune {

std::string SiteConfig::HttpsUrl(const std::string& path) const { return "https://" + host + path; }

std::string SiteConfig::HttpUrl(const std::string& path) const { return "http://" + EffectiveHttpHost() + path; }

std::string SiteConfig::EffectiveHttpHost() const {
  if (!httpHost.empty()) return httpHost;
  // Without a colon find gives npos and substr keeps the whole host; "a.jp:8443" gives "a.jp".
  return host.substr(0, host.find(':'));
}

}  // namespace kazerune
