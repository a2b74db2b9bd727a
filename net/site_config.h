#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "net/policy.h"

namespace kazerune {

// Where the disclosure site is and how it is paced. Read from the section
// "Site" of db/zrk.ini (never written by the program); the command line may
// override the hosts, the CA file and the pause.
struct SiteConfig {
  std::string host = "www.wam.go.jp";  // HTTPS host, may carry ":port"
  std::string httpHost;                // plain-http host of the city list; empty: host's name without port
  std::filesystem::path caFile;        // extra PEM bundle to trust; empty: the system's
  int pauseMs = static_cast<int>(policy::kPause.count());  // pause after every request
  int outageMinutes = policy::kDefaultOutageMinutes;       // how long an outage is waited out; 0: not at all
  std::optional<std::string> proxy;                        // proxy of the search POST; "": direct; none: the system's

  // "https://" + host + path.
  std::string HttpsUrl(const std::string& path) const;
  // "http://" + the plain-http host + path.
  std::string HttpUrl(const std::string& path) const;
  // The plain-http host as configured, or the host's name without its port.
  std::string EffectiveHttpHost() const;
};

}  // namespace kazerune
