#include "net/scratch_file_site.h"

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>

#include "net/policy.h"
#include "net/stop_request.h"
#include "net/text_file.h"
#include "parse/file_path.h"

namespace kazerune {

namespace {

using std::chrono::milliseconds;

bool WorthRetrying(const HttpResult& result) { return !result.arrived || result.status >= 500; }

}  // namespace

ScratchFileSite::ScratchFileSite(HttpClient& client, const std::filesystem::path& scratchFolder, Clock& clock)
    : client_(client), scratchFile_(scratchFolder), clock_(clock) {}

Page ScratchFileSite::Get(const std::string& url) {
  return Fetch([&] { return Stored(client_.HttpGetToFile(url, scratchFile_.Path())); });
}

Page ScratchFileSite::Post(const std::string& body, const std::string& path) {
  return Fetch([&] { return Stored(client_.HttpPostToFile(body, scratchFile_.Path(), path)); });
}

HttpResult ScratchFileSite::Stored(HttpResult result) const {
  if (result.fileError) {
    throw std::runtime_error("一時ファイルに書き込めません: " + Utf8Path(scratchFile_.Path()) + ": " +
                             result.fileError.message());
  }
  return result;
}

Page ScratchFileSite::Fetch(const std::function<HttpResult()>& attempt) {
  HttpResult result = attempt();
  Pause();
  for (const milliseconds wait : policy::kRetryWaits) {
    if (!WorthRetrying(result) || (stop_ != nullptr && stop_->Requested())) break;
    clock_.SleepFor(wait);
    result = attempt();
    Pause();
  }
  if (WorthRetrying(result)) {
    ++failuresInARow_;
    failures_.Add(FailureOf(result));
    return {};
  }
  ++responsesReceived_;
  failuresInARow_ = 0;
  return PageOfTheScratchFile();
}

Page ScratchFileSite::PageOfTheScratchFile() {
  if (body_.use_count() != 1) body_ = std::make_shared<std::string>();
  errno = 0;
  if (!ReadFileInto(scratchFile_.Path(), *body_)) {
    throw std::runtime_error("一時ファイルを読み込めません: " + Utf8Path(scratchFile_.Path()) + ": " +
                             std::generic_category().message(errno != 0 ? errno : EIO));
  }
  return {true, PageLines::OfText(body_)};
}

void ScratchFileSite::Pause() { clock_.SleepFor(milliseconds(client_.Config().pauseMs)); }

}  // namespace kazerune
