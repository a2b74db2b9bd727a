/*
 * Get and Post both go through Answer, which records the request, runs the hook, applies
 * first-time failures and keeps the response and unanswered counts. Tested then turns down a page
 * rejected by the caller's test. ErrorAnswer and the no-answer path store lastFailure_ for
 * LastFailure.
 */
#include "tests/support/fake_site.h"

#include "parse/page_lines.h"

namespace kazerune::testing {

Page FakeSite::Get(const std::string& url, const PageTest& isThePage) {
  const auto error = errors_.find(url);
  if (error == errors_.end()) return Tested(Answer("GET " + url, gets_, url), isThePage);
  // The request is still recorded and counted through Answer, whose result is dropped; the stored
  // error status then decides the answer.
  Answer("GET " + url, {{url, ""}}, url);
  return ErrorAnswer(error->second);
}

Page FakeSite::Post(const std::string& body, const std::string& path, const PageTest& isThePage) {
  // Body-specific answers are tried first, in the order added, and the first route whose path
  // matches and whose bodyPart occurs in the body wins.
  for (const PostByBody& post : postsByBody_) {
    if (post.path == path && body.find(post.bodyPart) != std::string::npos) {
      return Tested(Answer("POST " + path + " " + body, {{path, post.answer}}, path), isThePage);
    }
  }
  return Tested(Answer("POST " + path + " " + body, posts_, path), isThePage);
}

Page FakeSite::Tested(Page page, const PageTest& isThePage) {
  // A page that did not arrive, or a call with no page test, is returned unchanged.
  if (!page.arrived || !isThePage || isThePage(page.lines)) return page;
  std::lock_guard lock(mutex_);
  lastFailure_ =
      RequestFailure{.cause = FailureCause::NotThePage, .host = "site.test", .status = 200, .curlCode = 0, .error = {}};
  return NotThePageAnswer();
}

Page FakeSite::ErrorAnswer(long status) {
  std::lock_guard lock(mutex_);
  lastFailure_ = RequestFailure{
      .cause = FailureCause::PageError, .host = "site.test", .status = status, .curlCode = 0, .error = {}};
  return {};
}

std::optional<long> FakeSite::FirstFailure(const std::string& request) {
  std::lock_guard lock(mutex_);
  for (const auto& [prefix, status] : failFirst_) {
    // The set's insert succeeds only the first time for an exact request string, so each distinct
    // request matching the prefix fails once.
    if (request.starts_with(prefix) && failedOnce_.insert(request).second) return status;
  }
  return std::nullopt;
}

Page FakeSite::Answer(const std::string& request, const std::map<std::string, std::string>& pages,
                      const std::string& key) {
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  if (hook_) hook_(request);
  const std::optional<long> firstFailure = FirstFailure(request);
  const auto found = pages.find(key);
  // The comparison with 0 holds only when the optional holds 0, which means failing without any
  // answer.
  if (found == pages.end() || firstFailure == 0) {
    ++unansweredInARow_;
    std::lock_guard lock(mutex_);
    // lastFailure_ changes here only after FailWith has been called.
    if (failure_) lastFailure_ = failure_;
    return {};
  }
  ++responses_;
  unansweredInARow_ = 0;
  // An error status still counts as a response and ends the run of unanswered requests.
  if (firstFailure) return ErrorAnswer(*firstFailure);
  return {true, SplitLines(found->second)};
}

std::optional<RequestFailure> FakeSite::LastFailure() const {
  std::lock_guard lock(mutex_);
  return lastFailure_;
}

std::vector<std::string> FakeSite::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

}  // namespace kazerune::testing
