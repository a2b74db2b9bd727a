#pragma once

#include <functional>
#include <optional>
#include <string>

#include "net/outage_wait.h"
#include "net/request_failure.h"
#include "parse/page_lines.h"

namespace kazerune {

class StopRequest;

// One answer of the disclosure site as its callers read it back: the lines of
// the body (split at CR, LF or CR LF, line ends removed). A request that got
// no response gives arrived == false and no lines, never an earlier page.
struct Page {
  bool arrived = false;
  PageLines lines;
  // The site answered, but every answer was another page than the one asked
  // for (arrived is false, and there are no lines).
  bool notThePage = false;
};

// The answer of a request to which the site answered, but every time with
// another page than the one asked for.
inline Page NotThePageAnswer() {
  Page page;
  page.notThePage = true;
  return page;
}

// Whether an answer is the page that was asked for; empty: any answer is.
using PageTest = std::function<bool(const PageLines& lines)>;

// Every request of a run goes through here, one at a time; each request is
// followed by the configured pause before its answer is returned.
class SiteAccess {
 public:
  virtual ~SiteAccess() = default;

  // GET of a full URL. An answer that `isThePage` turns down (an error page
  // sent with status 200) is a failed try of the request, tried again as an
  // answer of 500 would be.
  virtual Page Get(const std::string& url, const PageTest& isThePage = {}) = 0;
  // POST of a form body to a path on the site's HTTPS host.
  virtual Page Post(const std::string& body, const std::string& path, const PageTest& isThePage = {}) = 0;

  // Requests of this run that got an HTTP answer (an error status included),
  // and requests in a row since the last one that did that got none at all
  // (after their retries): a page the site refuses is an answer, not a sign
  // that the site cannot be reached.
  virtual int ResponsesReceived() const = 0;
  virtual int UnansweredInARow() const = 0;
  // The last request of this run that failed (after its retries); none when
  // none failed.
  virtual std::optional<RequestFailure> LastFailure() const { return std::nullopt; }

  // The run's stop request; once it is set, a failed request is not tried
  // again.
  virtual void WatchStopRequest(const StopRequest& stop) { (void)stop; }

  // Told once a second while a request waits for the site to answer again,
  // and with nothing once the wait is over.
  using WaitReport = std::function<void(const std::optional<OutageWait>&)>;
  // From now on, a request that still fails after its quick retries, of a
  // site that has answered before, is tried again with growing waits as long
  // as the site is down (the light request at probeUrl gets no answer either)
  // or answers 429 or 503: until it answers or the outage lasts longer than
  // the configured budget. While the light request answers, pages that fail
  // are the pages' own failures, however many in a row.
  virtual void RideOutOutages(std::string probeUrl, WaitReport report) {
    (void)probeUrl;
    (void)report;
  }
  // Whether an outage outlasted its budget: the run should give up on the site.
  virtual bool OutageOutlasted() const { return false; }
};

}  // namespace kazerune
