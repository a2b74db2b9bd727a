#include "net/http_client.h"

#include <curl/curl.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "net/proxy_choice.h"
#include "net/trust_store.h"
#include "parse/file_path.h"

namespace kazerune {

namespace {

constexpr const char* kPostAccept = "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
constexpr const char* kPostContentType = "Content-Type: application/x-www-form-urlencoded";

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using ShareHandle = std::unique_ptr<CURLSH, decltype(&curl_share_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;
using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// A libcurl built with several TLS back ends (MSYS2's has OpenSSL and
// Schannel) is asked for OpenSSL, whose SSL_CTX the trust store fills; one
// built with OpenSSL alone is left as it is.
CURLcode InitialiseLibcurl() {
  curl_global_sslset(CURLSSLBACKEND_OPENSSL, nullptr, nullptr);
  return curl_global_init(CURL_GLOBAL_DEFAULT);
}

void InitialiseLibcurlOnce() {
  static const CURLcode initialised = InitialiseLibcurl();
  if (initialised != CURLE_OK) throw std::runtime_error(curl_easy_strerror(initialised));
}

// A text that libcurl reports about a handle; empty when it has none.
std::string HandleInfo(CURL* curl, CURLINFO info) {
  char* text = nullptr;
  if (curl_easy_getinfo(curl, info, &text) != CURLE_OK || !text) return {};
  return text;
}

// A part of a URL as libcurl reads it; empty when it has none.
std::string UrlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return {};
  std::string value = text;
  curl_free(text);
  return value;
}

// The host of a URL with ":port" when the URL names one; the URL itself when
// libcurl cannot read it.
std::string HostOf(const std::string& address) {
  const UrlHandle url(curl_url(), &curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return address;
  const std::string port = UrlPart(url.get(), CURLUPART_PORT);
  return UrlPart(url.get(), CURLUPART_HOST) + (port.empty() ? "" : ":" + port);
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

  // Returning less than the count ends the transfer with a write error.
  static std::size_t Write(char* data, std::size_t, std::size_t count, void* self) {
    auto& file = *static_cast<BodyFile*>(self);
    if (count > policy::kMaxAnswerBytes - file.received_) {  // the length of an answer need not be known before
      file.tooLarge_ = true;
      return 0;
    }
    if (!file.stream_ && !file.Open()) return 0;
    errno = 0;
    const std::size_t written = std::fwrite(data, 1, count, file.stream_);
    if (written < count) file.KeepReason();
    file.received_ += written;
    return written;
  }

  // Closes the file; true when the body is complete and stored.
  bool Finish(bool complete) {
    if (complete && !stream_ && !Open()) return false;
    if (!stream_) return false;
    errno = 0;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (!closed) KeepReason();
    return complete && closed;
  }

  // The system's reason when the file could not be made or written.
  const std::error_code& Error() const { return error_; }

  // Whether the body passed policy::kMaxAnswerBytes.
  bool TooLarge() const { return tooLarge_; }

 private:
  bool Open() {
    errno = 0;
    stream_ = OpenFile(path_, "wb");
    if (!stream_) KeepReason();
    return stream_ != nullptr;
  }
  void KeepReason() { error_ = std::error_code(errno != 0 ? errno : EIO, std::generic_category()); }

  const std::filesystem::path& path_;
  std::FILE* stream_ = nullptr;
  std::error_code error_;
  std::size_t received_ = 0;
  bool tooLarge_ = false;
};

// Watches the requests of a redirect chain: one over http after one over
// https is refused before it is sent.
class SchemeWatch {
 public:
  explicit SchemeWatch(CURL* curl) : curl_(curl) {}
  SchemeWatch(const SchemeWatch&) = delete;
  SchemeWatch& operator=(const SchemeWatch&) = delete;

  // Called by libcurl once the connection of each request of the chain is
  // set up, before the request is sent.
  static int BeforeRequest(void* self, char*, char*, int, int) {
    auto& watch = *static_cast<SchemeWatch*>(self);
    const bool secure = IsHttps(HandleInfo(watch.curl_, CURLINFO_SCHEME));
    if (watch.wentSecure_ && !secure) {
      watch.refusedUrl_ = HandleInfo(watch.curl_, CURLINFO_EFFECTIVE_URL);
      return CURL_PREREQFUNC_ABORT;
    }
    watch.wentSecure_ = watch.wentSecure_ || secure;
    return CURL_PREREQFUNC_OK;
  }

  // The address of the request refused; none when none was.
  const std::optional<std::string>& RefusedUrl() const { return refusedUrl_; }

 private:
  static bool IsHttps(std::string scheme) {
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "https";
  }

  CURL* curl_;
  bool wentSecure_ = false;
  std::optional<std::string> refusedUrl_;
};

// Called by libcurl while a transfer goes on, at least once a second in every
// state of it; a non-zero return ends the transfer.
int StopWatch(void* stopped, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return (*static_cast<const StopPoll*>(stopped))() ? 1 : 0;
}

// The Retry-After header's value, when it is a number of seconds, all digits,
// that libcurl could not read because it is too large: the longest wait.
std::chrono::seconds OverflowingRetryAfter(CURL* curl) {
  curl_header* header = nullptr;
  if (curl_easy_header(curl, "Retry-After", 0, CURLH_HEADER, -1, &header) != CURLHE_OK) return {};
  const std::string_view value = header->value;
  const bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string_view::npos;
  return digits && value.find_first_not_of('0') != std::string_view::npos ? policy::kRetryAfterCap
                                                                          : std::chrono::seconds(0);
}

// The wait that the answer's Retry-After asked for; zero when none.
std::chrono::seconds RetryAfter(CURL* curl) {
  curl_off_t retryAfter = 0;
  if (curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retryAfter) != CURLE_OK) return {};
  return retryAfter > 0 ? std::chrono::seconds(retryAfter) : OverflowingRetryAfter(curl);
}

// Hands the client's trusted certificates to a new TLS connection.
CURLcode InstallTrustStore(CURL*, void* sslContext, void* trust) {
  return static_cast<const TrustStore*>(trust)->InstallInto(sslContext) ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

TransferError Failed(CURLcode code, std::string message) { return {code, 0, std::move(message)}; }

}  // namespace

struct HttpClient::Request {
  std::string url;
  const std::string* postBody = nullptr;  // null for a GET
  const StopPoll& stopped;
};

// What stays for the life of the client. Only one request of the client runs
// at a time, so the handles are never used by two transfers at once.
struct HttpClient::Handles {
  // The easy handle goes before the share, and with it the last use of the
  // share, so that the share's cleanup cannot be refused.
  ShareHandle share{curl_share_init(), &curl_share_cleanup};
  EasyHandle easy{curl_easy_init(), &curl_easy_cleanup};
  std::unique_ptr<TrustStore> trust;
  char errorText[CURL_ERROR_SIZE] = {};

  explicit Handles(const std::string& extraBundle) {
    if (!easy || !share) throw std::runtime_error("libcurl handles could not be created");
    for (const curl_lock_data data :
         {CURL_LOCK_DATA_COOKIE, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_CONNECT}) {
      const CURLSHcode shared = curl_share_setopt(share.get(), CURLSHOPT_SHARE, data);
      if (shared != CURLSHE_OK) throw std::runtime_error(curl_share_strerror(shared));
    }
    // libcurl's defaults, asked before any option is set.
    trust = std::make_unique<TrustStore>(
        TrustSources{HandleInfo(easy.get(), CURLINFO_CAINFO), HandleInfo(easy.get(), CURLINFO_CAPATH), extraBundle});
  }
};

namespace {

// Resets the easy handle when a request is done, so that none of its options
// points into the request any more and the next one starts from libcurl's
// defaults. Connections, TLS sessions and the other caches stay.
class ResetAfterRequest {
 public:
  explicit ResetAfterRequest(CURL* curl) : curl_(curl) {}
  ~ResetAfterRequest() { curl_easy_reset(curl_); }
  ResetAfterRequest(const ResetAfterRequest&) = delete;
  ResetAfterRequest& operator=(const ResetAfterRequest&) = delete;

 private:
  CURL* curl_;
};

struct TransferSettings {
  CURLSH* share;
  const HttpTimeouts& timeouts;
  const TrustStore& trust;
  const std::optional<std::string>& postProxy;
  const std::string& pageProxy;
  char* errorText;
};

// What watches a transfer from libcurl's callbacks.
struct TransferWatch {
  BodyFile& body;
  SchemeWatch& schemes;
  const StopPoll& stopped;
};

// Every option of a request, in one place.
CURLcode SetOptions(CURL* curl, const TransferSettings& settings, const std::string& url, const std::string* postBody,
                    curl_slist* postHeaders, const TransferWatch& watch) {
  OptionSetter options(curl);
  options.Set(CURLOPT_URL, url.c_str())
      .Set(CURLOPT_SHARE, settings.share)
      .Set(CURLOPT_ERRORBUFFER, settings.errorText)
      .Set(CURLOPT_COOKIEFILE, "")  // cookie engine on, cookies kept in the share
      .Set(CURLOPT_USERAGENT, policy::kUserAgent)
      .Set(CURLOPT_PROTOCOLS_STR, "http,https")
      .Set(CURLOPT_FOLLOWLOCATION, 1L)
      .Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https")
      .Set(CURLOPT_MAXREDIRS, policy::kMaxRedirects)
      .Set(CURLOPT_SSL_VERIFYPEER, 1L)
      .Set(CURLOPT_SSL_VERIFYHOST, 2L)
      // libcurl reads no certificates itself; the client's store, read once,
      // takes the place of the empty one in every new TLS connection.
      .Set(CURLOPT_CAINFO, static_cast<const char*>(nullptr))
      .Set(CURLOPT_CAPATH, static_cast<const char*>(nullptr))
      .Set(CURLOPT_SSL_CTX_FUNCTION, &InstallTrustStore)
      .Set(CURLOPT_SSL_CTX_DATA, static_cast<const void*>(&settings.trust))
      .Set(CURLOPT_NOSIGNAL, 1L)
      .Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.timeouts.connect.count()))
      .Set(CURLOPT_LOW_SPEED_LIMIT, 1L)
      .Set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.timeouts.lowSpeedTime.count()))
      .Set(CURLOPT_TIMEOUT_MS, static_cast<long>(settings.timeouts.total.count()))
      .Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(policy::kMaxAnswerBytes))
      .Set(CURLOPT_WRITEFUNCTION, &BodyFile::Write)
      .Set(CURLOPT_WRITEDATA, static_cast<void*>(&watch.body))
      .Set(CURLOPT_PREREQFUNCTION, &SchemeWatch::BeforeRequest)
      .Set(CURLOPT_PREREQDATA, static_cast<void*>(&watch.schemes))
      .Set(CURLOPT_NOPROGRESS, 0L)
      .Set(CURLOPT_XFERINFOFUNCTION, &StopWatch)
      .Set(CURLOPT_XFERINFODATA, const_cast<void*>(static_cast<const void*>(&watch.stopped)));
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
    // The site's Proxy setting; "": direct, whatever the environment says.
    options.Set(CURLOPT_HTTPGET, 1L).Set(CURLOPT_PROXY, settings.pageProxy.c_str()).Set(CURLOPT_NOPROXY, "");
  }
  return options.Result();
}

// libcurl's account of a transfer that ended with the code, or the client's
// when it refused the answer.
TransferError TransferErrorOf(CURL* curl, CURLcode code, const char* errorText, const TransferWatch& watch) {
  if (code == CURLE_FILESIZE_EXCEEDED || watch.body.TooLarge()) {
    return {code, 0, "the answer is larger than " + std::to_string(policy::kMaxAnswerBytes) + " bytes",
            Refusal::TooLarge};
  }
  if (watch.schemes.RefusedUrl()) {
    return {code, 0, "a redirect from https to http was refused: " + *watch.schemes.RefusedUrl(),
            Refusal::InsecureRedirect};
  }
  long systemError = 0;
  if (curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &systemError) != CURLE_OK) systemError = 0;
  return {code, systemError, *errorText != '\0' ? errorText : curl_easy_strerror(code)};
}

}  // namespace

HttpClient::HttpClient(SiteConfig config, HttpTimeouts timeouts)
    : config_(std::move(config)),
      timeouts_(timeouts),
      postProxy_(SearchProxy(config_)),
      pageProxy_(config_.proxy.value_or("")) {
  InitialiseLibcurlOnce();
  handles_ = std::make_unique<Handles>(config_.caFile.empty() ? std::string() : Utf8Path(config_.caFile));
}

HttpClient::~HttpClient() = default;

HttpResult HttpClient::HttpGetToFile(const std::string& url, const std::filesystem::path& file,
                                     const StopPoll& stopped) {
  return Perform({url, nullptr, stopped}, file);
}

HttpResult HttpClient::HttpPostToFile(const std::string& body, const std::filesystem::path& file,
                                      const std::string& path, const StopPoll& stopped) {
  return Perform({config_.HttpsUrl(path), &body, stopped}, file);
}

HttpResult HttpClient::Perform(const Request& request, const std::filesystem::path& file) {
  std::lock_guard lock(oneAtATime_);
  HttpResult result;
  result.host = HostOf(request.url);
  std::error_code removeError;
  std::filesystem::remove(file, removeError);
  if (removeError) {  // an earlier answer would stay behind
    result.fileError = removeError;
    result.error = Failed(CURLE_WRITE_ERROR, "the target file could not be removed: " + removeError.message());
    return result;
  }
  HeaderList postHeaders(nullptr, &curl_slist_free_all);
  if (request.postBody) {
    postHeaders = PostHeaders();
    if (!postHeaders) {
      result.error = Failed(CURLE_OUT_OF_MEMORY, curl_easy_strerror(CURLE_OUT_OF_MEMORY));
      return result;
    }
  }
  CURL* curl = handles_->easy.get();
  BodyFile body(file);
  SchemeWatch schemes(curl);
  const TransferWatch watch{body, schemes, request.stopped};
  const ResetAfterRequest reset(curl);
  const TransferSettings settings{handles_->share.get(), timeouts_, *handles_->trust, postProxy_, pageProxy_,
                                  handles_->errorText};
  const CURLcode set = SetOptions(curl, settings, request.url, request.postBody, postHeaders.get(), watch);
  if (set != CURLE_OK) {
    result.error = Failed(set, curl_easy_strerror(set));
    return result;
  }
  handles_->errorText[0] = '\0';
  const CURLcode transfer = curl_easy_perform(curl);
  if (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status) != CURLE_OK) result.status = 0;
  result.retryAfter = RetryAfter(curl);
  result.arrived = body.Finish(transfer == CURLE_OK);
  result.fileError = body.Error();
  if (transfer != CURLE_OK) {
    result.error = TransferErrorOf(curl, transfer, handles_->errorText, watch);
  } else if (!result.arrived) {
    result.error = Failed(CURLE_WRITE_ERROR, "the body could not be stored in the target file");
  }
  return result;
}

}  // namespace kazerune
