#include "tests/support/fake_site.h"

#include "parse/page_lines.h"

namespace kazerune::testing {

Page FakeSite::Get(const std::string& url) { return Answer("GET " + url, gets_, url); }

Page FakeSite::Post(const std::string& body, const std::string& path) {
  for (const PostByBody& post : postsByBody_) {
    if (post.path == path && body.find(post.bodyPart) != std::string::npos) {
      return Answer("POST " + path + " " + body, {{path, post.answer}}, path);
    }
  }
  return Answer("POST " + path + " " + body, posts_, path);
}

Page FakeSite::Answer(const std::string& request, const std::map<std::string, std::string>& pages,
                      const std::string& key) {
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  if (hook_) hook_(request);
  const auto found = pages.find(key);
  if (found == pages.end()) {
    ++failuresInARow_;
    std::lock_guard lock(mutex_);
    if (failure_) lastFailure_ = failure_;
    return {};
  }
  ++responses_;
  failuresInARow_ = 0;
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
