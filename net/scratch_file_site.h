#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/site_access.h"
#include "net/clock.h"
#include "net/http_client.h"
#include "net/request_failure.h"
#include "net/scratch_file.h"

namespace kazerune {

// The disclosure site as one run sees it: every request is stored in the
// run's own scratch file (net/scratch_file.h) in the folder given, followed
// by the configured pause, and read back as lines.
// A request that gets no response, a 5xx answer (but 503) or an answer that
// its caller's page test turns down is tried again up to two more times,
// after 2 s and then 5 s. Once outages are ridden out (see
// SiteAccess::RideOutOutages), a request that still fails is tried again with
// the waits of net/policy.h (a 429 or 503 answer at once, after the wait its
// Retry-After asks for, capped). A request that fails in the end counts as
// failed and gives no lines, as does any other answer of 400 or above; its
// cause is counted and the last one kept. An error answer is still an answer:
// it counts among the responses received, never among the requests in a row
// without one. An answer the client refuses (too
// large, an insecure redirect) fails at once. Requests go strictly one at a time.
// Make one per run: the counts are the run's. Once the stop request it
// watches is set, a request in flight ends within a second and the pause
// after it at once; a request broken off so counts as no failure.
// A scratch file that cannot be written or read back is no failure of the
// site: the request throws std::runtime_error naming the file and the
// system's reason. Each page holds its own body, gone with the page.
class ScratchFileSite final : public SiteAccess {
 public:
  // Throws std::runtime_error when no scratch file can be made in the folder.
  ScratchFileSite(HttpClient& client, const std::filesystem::path& scratchFolder, Clock& clock = DefaultClock());

  Page Get(const std::string& url, const PageTest& isThePage = {}) override;
  Page Post(const std::string& body, const std::string& path, const PageTest& isThePage = {}) override;
  int ResponsesReceived() const override { return responsesReceived_; }
  int UnansweredInARow() const override { return unansweredInARow_; }
  std::optional<RequestFailure> LastFailure() const override { return failures_.Last(); }
  void WatchStopRequest(const StopRequest& stop) override { stop_ = &stop; }
  void RideOutOutages(std::string probeUrl, WaitReport report) override;
  bool OutageOutlasted() const override { return outlasted_; }
  // Requests of this run that failed (after their retries), by cause.
  const FailureTally& Failures() const { return failures_; }
  const std::filesystem::path& ScratchPath() const { return scratchFile_.Path(); }

 private:
  Page Fetch(const std::function<HttpResult()>& request, const PageTest& isThePage);
  HttpResult Try(const std::function<HttpResult()>& attempt);
  HttpResult TryWithQuickRetries(const std::function<HttpResult()>& attempt);
  bool SiteSeemsDown(const HttpResult& failed);
  HttpResult RideOut(const std::function<HttpResult()>& attempt, HttpResult failed);
  bool WaitBeforeRetry(FailureCause cause, std::chrono::milliseconds wait);
  bool Stopped() const;
  // Stopped() as the client and the clock ask it.
  StopPoll StoppedPoll() const;
  HttpResult Stored(HttpResult result) const;
  Page PageOfTheScratchFile();
  void Pause();

  HttpClient& client_;
  const ScratchFile scratchFile_;
  Clock& clock_;
  const StopRequest* stop_ = nullptr;
  std::string probeUrl_;  // empty: outages are not ridden out
  WaitReport waitReport_;
  bool outlasted_ = false;
  bool siteAnswered_ = false;  // some request of the run got an HTTP answer, if only an error
  int responsesReceived_ = 0;
  int unansweredInARow_ = 0;  // requests without any HTTP answer since the last one with one
  FailureTally failures_;
};

}  // namespace kazerune
