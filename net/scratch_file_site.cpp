#include "net/scratch_file_site.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>

#include "net/file_trouble.h"
#include "net/policy.h"
#include "net/stop_request.h"
#include "net/text_file.h"
#include "parse/file_path.h"

namespace kazerune {

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// How often a wait tells how long it still lasts.
constexpr milliseconds kWaitReportStep(1'000);

bool Answered(const HttpResult& result) { return result.arrived && result.status < 400 && !result.notThePage; }

// 429 and 503: the site asks to come back later.
bool AsksToWait(const HttpResult& result) {
  const FailureCause cause = FailureOf(result).cause;
  return result.arrived && (cause == FailureCause::RateLimited || cause == FailureCause::Unavailable);
}

// An answer the client refused (too large, an insecure redirect) would be
// refused again.
bool RefusedByTheClient(const HttpResult& result) { return result.error.refusal != Refusal::None; }

bool WorthRetrying(const HttpResult& result) {
  return !RefusedByTheClient(result) &&
         (!result.arrived || result.notThePage || (result.status >= 500 && !AsksToWait(result)));
}

// A page the site refuses or does not have, or one the client refused:
// trying again changes nothing.
bool PageRefused(const HttpResult& result) {
  return RefusedByTheClient(result) ||
         (result.arrived && result.status >= 400 && result.status < 500 && !AsksToWait(result));
}

// The wait before the n-th try of an outage (from 0), or what the answer's
// Retry-After asked for.
milliseconds OutageWaitBefore(std::size_t tryIndex, const HttpResult& failed) {
  if (AsksToWait(failed) && failed.retryAfter > seconds(0)) return std::min(failed.retryAfter, policy::kRetryAfterCap);
  return tryIndex < policy::kOutageWaitSeries.size() ? policy::kOutageWaitSeries[tryIndex]
                                                     : policy::kOutageWaitAfterSeries;
}

}  // namespace

ScratchFileSite::ScratchFileSite(HttpClient& client, const std::filesystem::path& scratchFolder, Clock& clock)
    : client_(client), scratchFile_(scratchFolder), clock_(clock) {}

Page ScratchFileSite::Get(const std::string& url, const PageTest& isThePage) {
  return Fetch([&] { return Stored(client_.HttpGetToFile(url, scratchFile_.Path(), StoppedPoll())); }, isThePage);
}

Page ScratchFileSite::Post(const std::string& body, const std::string& path, const PageTest& isThePage) {
  return Fetch([&] { return Stored(client_.HttpPostToFile(body, scratchFile_.Path(), path, StoppedPoll())); },
               isThePage);
}

StopPoll ScratchFileSite::StoppedPoll() const {
  return [this] { return Stopped(); };
}

HttpResult ScratchFileSite::Stored(HttpResult result) const {
  if (result.fileError) {
    throw NamedFileFailure(FileFailure("一時ファイルに書き込めません: " + Utf8Path(scratchFile_.Path()),
                                       scratchFile_.Path(), result.fileError));
  }
  return result;
}

void ScratchFileSite::RideOutOutages(std::string probeUrl, WaitReport report) {
  probeUrl_ = std::move(probeUrl);
  waitReport_ = std::move(report);
}

Page ScratchFileSite::Fetch(const std::function<HttpResult()>& request, const PageTest& isThePage) {
  std::optional<Page> tested;  // the last answer, read to be tested
  const auto attempt = [&] {
    HttpResult result = request();
    tested.reset();
    if (isThePage && Answered(result)) {
      tested = PageOfTheScratchFile();
      result.notThePage = !isThePage(tested->lines);
    }
    return result;
  };
  HttpResult result = TryWithQuickRetries(attempt);
  if (!Answered(result) && !PageRefused(result)) result = RideOut(attempt, std::move(result));
  if (!result.arrived && Stopped()) return {};  // broken off for the stop: no failure of the site
  if (result.arrived) {
    ++responsesReceived_;
    unansweredInARow_ = 0;
  } else {
    ++unansweredInARow_;
  }
  if (!Answered(result)) {
    failures_.Add(FailureOf(result));
    return result.notThePage ? NotThePageAnswer() : Page();
  }
  return tested ? std::move(*tested) : PageOfTheScratchFile();
}

HttpResult ScratchFileSite::Try(const std::function<HttpResult()>& attempt) {
  HttpResult result = attempt();
  Pause();
  siteAnswered_ = siteAnswered_ || result.arrived;
  return result;
}

HttpResult ScratchFileSite::TryWithQuickRetries(const std::function<HttpResult()>& attempt) {
  HttpResult result = Try(attempt);
  for (const milliseconds wait : policy::kRetryWaits) {
    if (!WorthRetrying(result) || Stopped()) break;
    clock_.SleepUnless(wait, StoppedPoll());
    if (Stopped()) break;
    result = Try(attempt);
  }
  return result;
}

// Whether the failure is the site's rather than the page's: the site asks to
// wait, or the light request gets no answer either. However many pages have
// failed in a row, a site whose light request answers is up.
bool ScratchFileSite::SiteSeemsDown(const HttpResult& failed) {
  if (AsksToWait(failed)) return true;
  return !Answered(
      Try([this] { return Stored(client_.HttpGetToFile(probeUrl_, scratchFile_.Path(), StoppedPoll())); }));
}

// Tries the request again with growing waits while the site seems down, until
// it answers, the page itself is refused, the site is back but the page still
// fails (after any failed try, an error answer as much as a time-out or a
// cut connection, the light request answers), a stop is requested or the
// outage outlasts its budget (the site is then given up).
// The waits are for a site that has answered in this run, if only with an
// error: one that never did has a setting to fix.
HttpResult ScratchFileSite::RideOut(const std::function<HttpResult()>& attempt, HttpResult failed) {
  const std::chrono::minutes budget(client_.Config().outageMinutes);
  if (probeUrl_.empty() || !siteAnswered_ || outlasted_ || Stopped() || !SiteSeemsDown(failed)) {
    return failed;
  }
  const Clock::TimePoint start = clock_.Now();
  for (std::size_t tryIndex = 0;; ++tryIndex) {
    const auto left = std::chrono::duration_cast<milliseconds>(start + budget - clock_.Now());
    if (left <= milliseconds(0)) {
      outlasted_ = true;
      return failed;
    }
    if (!WaitBeforeRetry(FailureOf(failed).cause, std::min(OutageWaitBefore(tryIndex, failed), left))) return failed;
    failed = Try(attempt);
    if (Answered(failed) || PageRefused(failed) || !SiteSeemsDown(failed)) return failed;
  }
}

// Waits before the next try, telling how long it still lasts; false when a
// stop was requested meanwhile.
bool ScratchFileSite::WaitBeforeRetry(FailureCause cause, milliseconds wait) {
  for (milliseconds left = wait; left > milliseconds(0) && !Stopped();) {
    if (waitReport_) waitReport_(OutageWait{cause, std::chrono::ceil<seconds>(left)});
    const milliseconds step = std::min(left, kWaitReportStep);
    clock_.SleepUnless(step, StoppedPoll());
    left -= step;
  }
  if (waitReport_) waitReport_(std::nullopt);
  return !Stopped();
}

bool ScratchFileSite::Stopped() const { return stop_ != nullptr && stop_->Requested(); }

// The body is the page's own: its memory goes when the page does.
Page ScratchFileSite::PageOfTheScratchFile() {
  auto body = std::make_shared<std::string>();
  errno = 0;
  if (!ReadFileInto(scratchFile_.Path(), *body)) {
    throw std::runtime_error("一時ファイルを読み込めません: " + Utf8Path(scratchFile_.Path()) + ": " +
                             std::generic_category().message(errno != 0 ? errno : EIO));
  }
  return {true, PageLines::OfText(std::move(body))};
}

// A stop request ends the pause at once.
void ScratchFileSite::Pause() { clock_.SleepUnless(milliseconds(client_.Config().pauseMs), StoppedPoll()); }

}  // namespace kazerune
