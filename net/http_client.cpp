#include "net/http_client.h"

#include <curl/curl.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "net/proxy_choice.h"
#include "parse/file_path.h"

namespace kazerune {

namespace {

constexpr const char* kUserAgent = "Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:61.0) Gecko/20100101 Firefox/61.0";
constexpr const char* kPostAccept = "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
constexpr const char* kPostContentType = "Content-Type: application/x-www-form-urlencoded";
constexpr long kMaxRedirects = 10;

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

void InitialiseLibcurlOnce() {
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (initialised != CURLE_OK) throw std::runtime_error(curl_easy_strerror(initialised));
}

// The bytes of a file; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// libcurl's own CA bundle followed by the extra one, so that the extra
// certificates are trusted besides the usual ones; empty without an extra
// bundle (libcurl's defaults then apply unchanged).
std::string TrustedCertificates(const std::filesystem::path& extraBundle) {
  if (extraBundle.empty()) return {};
  const std::string extra = FileBytes(extraBundle);
  if (extra.empty()) return {};
  std::string bundle;
  const EasyHandle probe(curl_easy_init(), &curl_easy_cleanup);
  char* defaultBundle = nullptr;
  if (probe && curl_easy_getinfo(probe.get(), CURLINFO_CAINFO, &defaultBundle) == CURLE_OK && defaultBundle) {
    bundle = FileBytes(defaultBundle);
  }
  return bundle + "\n" + extra;
}

// The two extra header lines of the search POST; null when out of memory.
HeaderList PostHeaders() {
  HeaderList list(nullptr, &curl_slist_free_all);
  for (const char* line : {kPostAccept, kPostContentType}) {
    curl_slist* longer = curl_slist_append(list.get(), line);
    if (!longer) return HeaderList(nullptr, &curl_slist_free_all);
    list.release();
    list.reset(longer);
  }
  return list;
}

// Stops at the first option libcurl refuses.
class OptionSetter {
 public:
  explicit OptionSetter(CURL* curl) : curl_(curl) {}
  template <typename Value>
  OptionSetter& Set(CURLoption option, Value value) {
    if (result_ == CURLE_OK) result_ = curl_easy_setopt(curl_, option, value);
    return *this;
  }
  CURLcode Result() const { return result_; }

 private:
  CURL* curl_;
  CURLcode result_ = CURLE_OK;
};

// The target file, created when the first byte of the body arrives (or at the
// end for an empty body), so that a request without a response creates none.
class BodyFile {
 public:
  explicit BodyFile(const std::filesystem::path& path) : path_(path) {}
  ~BodyFile() {
    if (stream_) std::fclose(stream_);
  }
  BodyFile(const BodyFile&) = delete;
  BodyFile& operator=(const BodyFile&) = delete;

  static std::size_t Write(char* data, std::size_t, std::size_t count, void* self) {
    auto& file = *static_cast<BodyFile*>(self);
    if (!file.stream_ && !file.Open()) return 0;  // libcurl ends the transfer with a write error
    return std::fwrite(data, 1, count, file.stream_);
  }

  // Closes the file; true when the body is complete and stored.
  bool Finish(bool complete) {
    if (complete && !stream_ && !Open()) return false;
    if (!stream_) return false;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    return complete && closed;
  }

 private:
  bool Open() {
    stream_ = OpenFile(path_, "wb");
    return stream_ != nullptr;
  }

  const std::filesystem::path& path_;
  std::FILE* stream_ = nullptr;
};

}  // namespace

struct HttpClient::Request {
  std::string url;
  const std::string* postBody = nullptr;  // null for a GET
};

// What stays for the life of the client. Only one request of the client runs
// at a time, so the share is never used by two transfers at once.
struct HttpClient::Share {
  CURLSH* handle = curl_share_init();

  Share() {
    if (!handle) throw std::runtime_error("libcurl share could not be created");
    for (const curl_lock_data data :
         {CURL_LOCK_DATA_COOKIE, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_CONNECT}) {
      const CURLSHcode shared = curl_share_setopt(handle, CURLSHOPT_SHARE, data);
      if (shared != CURLSHE_OK) {
        curl_share_cleanup(handle);
        throw std::runtime_error(curl_share_strerror(shared));
      }
    }
  }
  ~Share() {
    // No transfer uses the share any more, so the cleanup cannot be refused.
    curl_share_cleanup(handle);
  }
  Share(const Share&) = delete;
  Share& operator=(const Share&) = delete;
};

namespace {

struct TransferSettings {
  CURLSH* share;
  const HttpTimeouts& timeouts;
  const std::string& trustedCertificates;
  const std::optional<std::string>& postProxy;
};

// Every option of a request, in one place.
CURLcode SetOptions(CURL* curl, const TransferSettings& settings, const std::string& url, const std::string* postBody,
                    curl_slist* postHeaders, BodyFile& body, curl_blob& trusted) {
  OptionSetter options(curl);
  options.Set(CURLOPT_URL, url.c_str())
      .Set(CURLOPT_SHARE, settings.share)
      .Set(CURLOPT_COOKIEFILE, "")  // cookie engine on, cookies kept in the share
      .Set(CURLOPT_USERAGENT, kUserAgent)
      .Set(CURLOPT_PROTOCOLS_STR, "http,https")
      .Set(CURLOPT_FOLLOWLOCATION, 1L)
      .Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https")
      .Set(CURLOPT_MAXREDIRS, kMaxRedirects)
      .Set(CURLOPT_SSL_VERIFYPEER, 1L)
      .Set(CURLOPT_SSL_VERIFYHOST, 2L)
      .Set(CURLOPT_NOSIGNAL, 1L)
      .Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.timeouts.connect.count()))
      .Set(CURLOPT_LOW_SPEED_LIMIT, 1L)
      .Set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.timeouts.lowSpeedTime.count()))
      .Set(CURLOPT_TIMEOUT_MS, static_cast<long>(settings.timeouts.total.count()))
      .Set(CURLOPT_WRITEFUNCTION, &BodyFile::Write)
      .Set(CURLOPT_WRITEDATA, static_cast<void*>(&body));
  if (!settings.trustedCertificates.empty()) {
    trusted = {const_cast<char*>(settings.trustedCertificates.data()), settings.trustedCertificates.size(),
               CURL_BLOB_NOCOPY};
    options.Set(CURLOPT_CAINFO_BLOB, &trusted);
  }
  if (postBody) {
    // Without a chosen proxy libcurl takes the one of the environment; a
    // chosen one is used for every host.
    if (settings.postProxy) options.Set(CURLOPT_PROXY, settings.postProxy->c_str()).Set(CURLOPT_NOPROXY, "");
    options.Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0))
        .Set(CURLOPT_POST, 1L)
        .Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()))
        .Set(CURLOPT_POSTFIELDS, postBody->data())
        .Set(CURLOPT_HTTPHEADER, postHeaders);
  } else {
    options.Set(CURLOPT_HTTPGET, 1L).Set(CURLOPT_PROXY, "");  // "": direct, whatever the environment says
  }
  return options.Result();
}

}  // namespace

HttpClient::HttpClient(SiteConfig config, HttpTimeouts timeouts)
    : config_(std::move(config)), timeouts_(timeouts), postProxy_(SearchProxy(config_)) {
  InitialiseLibcurlOnce();
  trustedCertificates_ = TrustedCertificates(config_.caFile);
  share_ = std::make_unique<Share>();
}

HttpClient::~HttpClient() = default;

HttpResult HttpClient::HttpGetToFile(const std::string& url, const std::filesystem::path& file) {
  return Perform({url, nullptr}, file);
}

HttpResult HttpClient::HttpPostToFile(const std::string& body, const std::filesystem::path& file,
                                      const std::string& path) {
  return Perform({config_.HttpsUrl(path), &body}, file);
}

HttpResult HttpClient::Perform(const Request& request, const std::filesystem::path& file) {
  std::lock_guard lock(oneAtATime_);
  std::error_code removeError;
  std::filesystem::remove(file, removeError);
  if (removeError) return {};  // an earlier answer would stay behind
  const EasyHandle curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return {};
  HeaderList postHeaders(nullptr, &curl_slist_free_all);
  if (request.postBody) {
    postHeaders = PostHeaders();
    if (!postHeaders) return {};
  }
  BodyFile body(file);
  curl_blob trusted{};
  const TransferSettings settings{share_->handle, timeouts_, trustedCertificates_, postProxy_};
  if (SetOptions(curl.get(), settings, request.url, request.postBody, postHeaders.get(), body, trusted) != CURLE_OK) {
    return {};
  }
  const CURLcode transfer = curl_easy_perform(curl.get());
  long status = 0;
  if (curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) status = 0;
  const bool stored = body.Finish(transfer == CURLE_OK);
  return {stored, status};
}

}  // namespace kazerune
