#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "net/http_client.h"

namespace kazerune {

// Why a request to the site failed, as the user can act on it.
enum class FailureCause {
  HostNotFound,       // the host name could not be resolved
  ConnectionRefused,  // nothing listens on the host's port
  NoConnection,       // the host could not be reached otherwise
  Certificate,        // the server's certificate could not be verified
  TimedOut,           // no answer, or the answer stalled, within the time-outs
  ServerError,        // the site answered with a status of 500 or above (but 503)
  RateLimited,        // the site answered 429: too many requests
  Unavailable,        // the site answered 503: down for maintenance or overloaded
  PageError,          // the site answered with another status of 400 or above (403, 404, ...)
  TooLarge,           // the answer was larger than policy::kMaxAnswerBytes
  InsecureRedirect,   // an https page redirected to an http address
  NotThePage,         // the site answered, but with another page than the one asked for (an error page with 200)
  Other,              // anything else; libcurl's message tells
};
inline constexpr std::size_t kFailureCauseCount = 13;

// One failed request: its cause, the host it went to, the HTTP status and
// libcurl's error.
struct RequestFailure {
  FailureCause cause = FailureCause::Other;
  std::string host;   // as in the URL: the name, and ":port" when one was given
  long status = 0;    // 0 when no response began
  int curlCode = 0;   // libcurl's result code; 0 when the transfer completed
  std::string error;  // libcurl's message; empty when the transfer completed
};

// The failure of a request that got no complete response or an error status.
RequestFailure FailureOf(const HttpResult& result);

// For the user, in Japanese: what failed, for which host, and what to check.
std::string FailureText(const RequestFailure& failure);
// The HTTP status and libcurl's error, for the detailed text and the logs.
std::string FailureDetails(const RequestFailure& failure);
// Both of the above, one below the other.
std::string FailureReport(const RequestFailure& failure);
// The cause in a word or two, for counts.
std::string_view CauseName(FailureCause cause);

// The failed requests of a run counted by cause, and the last of them.
class FailureTally {
 public:
  void Add(RequestFailure failure);
  int Total() const { return total_; }
  int Count(FailureCause cause) const { return counts_[static_cast<std::size_t>(cause)]; }
  const std::optional<RequestFailure>& Last() const { return last_; }
  // "名前解決 2, 接続拒否 1": the causes met, in the order above; empty when
  // no request failed.
  std::string CountsText() const;

 private:
  std::array<int, kFailureCauseCount> counts_{};
  int total_ = 0;
  std::optional<RequestFailure> last_;
};

}  // namespace kazerune
