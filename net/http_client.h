#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <system_error>

#include "net/policy.h"
#include "net/site_config.h"
#include "parse/stop_poll.h"

namespace kazerune {

// When a request is given up.
struct HttpTimeouts {
  std::chrono::milliseconds connect = policy::kConnectTimeout;  // to set up the connection (TLS included)
  std::chrono::seconds lowSpeedTime = policy::kLowSpeedTime;    // below 1 byte/s for this long
  std::chrono::milliseconds total = policy::kRequestTimeout;    // the whole request, redirects included
};

// An answer that the client would not take.
enum class Refusal {
  None,
  TooLarge,          // its body is larger than policy::kMaxAnswerBytes
  InsecureRedirect,  // it led from an https address to an http one
};

// Why a transfer did not complete.
struct TransferError {
  int code = 0;                     // libcurl's result code (CURLcode); 0: the transfer completed
  long systemError = 0;             // the system's error number of a failed connect; 0 when none
  std::string message;              // libcurl's message, e.g. "Could not resolve host: www.example.invalid"
  Refusal refusal = Refusal::None;  // an answer refused ends its transfer with a code too
};

// What a request got.
struct HttpResult {
  bool arrived = false;  // a complete response arrived and its body is in the target file
  long status = 0;       // the HTTP status code; 0 when no response began
  std::string host;      // of the URL: the name, and ":port" when one was given
  TransferError error;   // code 0 when arrived
  // The wait that a Retry-After header asked for (seconds or an HTTP date);
  // zero when there was none, it could not be read or it lies in the past; a
  // number of seconds too large to be read is policy::kRetryAfterCap.
  std::chrono::seconds retryAfter{0};
  // Why the target file could not be removed, made or written: the request
  // then failed on this side, whatever the site answered.
  std::error_code fileError;
  // Set by the site access, never by the client: the answer arrived, but it
  // is not the page that was asked for (an error page sent with status 200).
  bool notThePage = false;
};

// The two blocking requests to the disclosure site. The object holds what
// lives for the process: one libcurl easy handle, reset between requests, so
// that libcurl's caches serve every request; libcurl's share of cookies, DNS
// answers, TLS sessions and idle connections; the trusted certificates, read
// once; and the site's configuration. Requests of one object are carried out
// one at a time, whatever thread asks.
//
// Each request first removes the target file; the response body is stored
// there byte for byte. A request that got no response leaves no target file.
// A transfer that broke off inside the body keeps the part received there and
// reports no arrival. An answer larger than policy::kMaxAnswerBytes is
// refused: its transfer ends as soon as that is known (from its length, or
// once its body passes the limit). A redirect from an https address to an
// http one is refused before its request is sent. libcurl's default bundle
// and folder of certificates are trusted, and a CaFile of the configuration
// besides (an unreadable one adds nothing).
class HttpClient {
 public:
  explicit HttpClient(SiteConfig config, HttpTimeouts timeouts = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // GET of a full http or https URL, through the proxy of the site's Proxy
  // setting when it names one, else direct. Once `stopped` says so, the
  // transfer ends within a second, in whatever state it is (connecting,
  // waiting for the answer, receiving it), as a transfer that did not arrive.
  HttpResult HttpGetToFile(const std::string& url, const std::filesystem::path& file,
                           const StopPoll& stopped = NeverStop);
  // POST of a form-urlencoded body to a path on the site's HTTPS host, as
  // HTTP/1.0 through the proxy that SearchProxy (net/proxy_choice.h) chose
  // when the client was made; `stopped` as for a GET.
  HttpResult HttpPostToFile(const std::string& body, const std::filesystem::path& file, const std::string& path,
                            const StopPoll& stopped = NeverStop);

  const SiteConfig& Config() const { return config_; }

 private:
  struct Request;
  struct Handles;

  HttpResult Perform(const Request& request, const std::filesystem::path& file);

  const SiteConfig config_;
  const HttpTimeouts timeouts_;
  const std::optional<std::string> postProxy_;
  const std::string pageProxy_;  // the site's Proxy setting; "": direct
  std::unique_ptr<Handles> handles_;
  std::mutex oneAtATime_;
};

}  // namespace kazerune
