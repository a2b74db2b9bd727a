#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "net/site_access.h"

namespace kazerune::testing {

// A disclosure site in memory: answers GETs by full URL and POSTs by path,
// records every request in order, and gives no response for anything else
// (as a site that cannot be reached).
class FakeSite : public SiteAccess {
 public:
  void AddGet(const std::string& url, const std::string& body) { gets_[url] = body; }
  // Answers a GET of the URL with an error status (404, ...): the site
  // answered, but the page did not arrive.
  void AddGetError(const std::string& url, long status) { errors_[url] = status; }
  void AddPost(const std::string& path, const std::string& body) { posts_[path] = body; }
  // Answers a POST to the path whose form body contains bodyPart; it comes
  // before an answer of AddPost for the same path.
  void AddPostFor(const std::string& path, const std::string& bodyPart, const std::string& body) {
    postsByBody_.push_back({path, bodyPart, body});
  }

  // Every request ("GET url", "POST path body") that starts with the prefix
  // fails the first time it is made: with the status as an error answer, or
  // without an answer for 0. Its later requests are answered as usual.
  void FailFirstTime(const std::string& requestPrefix, long status) { failFirst_[requestPrefix] = status; }

  // An answer that isThePage turns down is not tried again: it fails at once.
  Page Get(const std::string& url, const PageTest& isThePage = {}) override;
  Page Post(const std::string& body, const std::string& path, const PageTest& isThePage = {}) override;
  int ResponsesReceived() const override { return responses_; }
  int UnansweredInARow() const override { return unansweredInARow_; }

  // "GET url" or "POST path body", in order.
  std::vector<std::string> Requests() const;
  // Runs before every request is answered (a test may cancel the run there).
  void OnRequest(std::function<void(const std::string&)> hook) { hook_ = std::move(hook); }
  // What every request without an answer failed of, from now on.
  void FailWith(RequestFailure failure) { failure_ = std::move(failure); }
  std::optional<RequestFailure> LastFailure() const override;

 private:
  Page Answer(const std::string& request, const std::map<std::string, std::string>& pages, const std::string& key);
  Page ErrorAnswer(long status);
  Page Tested(Page page, const PageTest& isThePage);
  // The status of the first failure of the request, if it is one.
  std::optional<long> FirstFailure(const std::string& request);

  struct PostByBody {
    std::string path, bodyPart, answer;
  };

  std::map<std::string, std::string> gets_, posts_;
  std::map<std::string, long> errors_, failFirst_;
  std::set<std::string> failedOnce_;
  std::vector<PostByBody> postsByBody_;
  std::vector<std::string> requests_;
  std::function<void(const std::string&)> hook_;
  std::optional<RequestFailure> failure_, lastFailure_;
  int responses_ = 0;
  int unansweredInARow_ = 0;
  mutable std::mutex mutex_;
};

}  // namespace kazerune::testing
