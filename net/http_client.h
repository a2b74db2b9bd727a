#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "net/site_config.h"

namespace kazerune {

// When a request is given up.
struct HttpTimeouts {
  std::chrono::milliseconds connect{30'000};  // to set up the connection (TLS included)
  std::chrono::seconds lowSpeedTime{60};      // below 1 byte/s for this long
  std::chrono::milliseconds total{300'000};   // the whole request, redirects included
};

// What a request got.
struct HttpResult {
  bool arrived = false;  // a complete response arrived and its body is in the target file
  long status = 0;       // the HTTP status code; 0 when no response began
};

// The two blocking requests to the disclosure site. The object holds what
// lives for the process: libcurl's share of cookies, DNS answers, TLS
// sessions and idle connections, and the site's configuration. Requests of
// one object are carried out one at a time, whatever thread asks.
//
// Each request first removes the target file; the response body is stored
// there byte for byte. A request that got no response leaves no target file.
// A transfer that broke off inside the body keeps the part received there and
// reports no arrival. A CaFile of the configuration is trusted besides
// libcurl's own bundle (an unreadable one adds nothing).
class HttpClient {
 public:
  explicit HttpClient(SiteConfig config, HttpTimeouts timeouts = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // GET of a full http or https URL, always direct (no proxy).
  HttpResult HttpGetToFile(const std::string& url, const std::filesystem::path& file);
  // POST of a form-urlencoded body to a path on the site's HTTPS host, as
  // HTTP/1.0 through the proxy that SearchProxy (net/proxy_choice.h) chose
  // when the client was made.
  HttpResult HttpPostToFile(const std::string& body, const std::filesystem::path& file, const std::string& path);

  const SiteConfig& Config() const { return config_; }

 private:
  struct Request;
  struct Share;

  HttpResult Perform(const Request& request, const std::filesystem::path& file);

  const SiteConfig config_;
  const HttpTimeouts timeouts_;
  std::string trustedCertificates_;  // default bundle + CaFile; empty without CaFile
  const std::optional<std::string> postProxy_;
  std::unique_ptr<Share> share_;
  std::mutex oneAtATime_;
};

}  // namespace kazerune
