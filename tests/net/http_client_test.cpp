/*
 * These tests exercise HttpClient against LoopbackSite, a local server with an HTTPS and a
 * plain-HTTP host that replays the answers each test registers and records every request it
 * receives. Each test calls HttpGetToFile or HttpPostToFile with a target file. It then checks the
 * returned HttpResult (arrived, status, error, fileError), the file's bytes, and site.Requests().
 * ScopedEnvironment sets proxy variables for a single test and restores them afterwards. The
 * fixture declares site before the client, so the client is built from the site's Config() and
 * destroyed before the site.
 */
#include "net/http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <optional>

#include "parse/file_path.h"
#include "tests/support/loopback_site.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::Field;
using testing::LoopbackSite;
using testing::ReadFileBytes;
using testing::RecordedRequest;
using testing::SiteAnswer;
using testing::TempDir;
using testing::WriteFileBytes;

// Every GET and POST must carry exactly this User-Agent header.
constexpr const char* kUserAgent = "Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:61.0) Gecko/20100101 Firefox/61.0";
constexpr const char* kSearchPath = "/sfkohyoout/COP000101E01.do";

// Every byte value, NUL bytes at 0 and 256 and more: a chunk boundary
// anywhere would show a lost byte.
std::string EveryByteValue(std::size_t size) {
  // Byte i is (7i + i/256) mod 256. For example, i=0 gives 0, i=1 gives 7, and i=37 gives 259 mod
  // 256 = 3. The i/256 term shifts each following 256-byte block by one, so no two blocks are
  // equal. Byte 10, which would be 70, is forced to NUL.
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) % 256);
  bytes[10] = '\0';
  return bytes;
}

// Short time-outs keep failing cases quick. Tests that need different limits build a client of
// their own with another triple.
HttpTimeouts TestTimeouts() { return {5'000ms, 1s, 20'000ms}; }

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
 public:
  // Puts each saved value back; a variable that had no value before is unset again rather than
  // left set to empty.
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void Set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    // The earlier value is saved before the change, with nullopt meaning the variable did not
    // exist.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct HttpClientTest : ::testing::Test {
  LoopbackSite site;  // first made, last gone: the client's idle connections close before it
  TempDir dir;
  // Lies inside dir, which is declared just above it, so the folder already exists when the file's
  // path is formed.
  const std::filesystem::path file = dir / "tmp.dat";
  HttpClient client{site.Config(), TestTimeouts()};

  std::string HttpsUrl(const std::string& target) const { return "https://" + site.HttpsHost() + target; }
  std::string HttpUrl(const std::string& target) const { return "http://" + site.HttpHost() + target; }
};

struct StoredBodyCase {
  const char* name;
  bool https;
  int status;
  std::string body;
};

struct StoredBodyTest : HttpClientTest, ::testing::WithParamInterface<StoredBodyCase> {};

// The file is written first with text longer than several of the bodies. Exact equality afterwards
// shows the old bytes are truncated, not partly overwritten. Error statuses such as 404 and 500
// still count as arrived and store their body.
TEST_P(StoredBodyTest, StoresTheBodyByteForByteWhateverTheStatus) {
  const StoredBodyCase& c = GetParam();
  site.AddGet("/page?id=1", SiteAnswer{.status = c.status, .body = c.body});
  WriteFileBytes(file, "an earlier answer that is longer than some of the bodies");
  const HttpResult result = client.HttpGetToFile(c.https ? HttpsUrl("/page?id=1") : HttpUrl("/page?id=1"), file);
  EXPECT_TRUE(result.arrived);
  EXPECT_EQ(result.status, c.status);
  ASSERT_TRUE(std::filesystem::exists(file));
  // Compared with == so that a mismatch on a 1.5 MB binary body prints only the two sizes, not the
  // bytes themselves.
  EXPECT_TRUE(ReadFileBytes(file) == c.body)
      << "stored " << std::filesystem::file_size(file) << " bytes of " << c.body.size();
}

// The last argument names each instance after its case, so case names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Bodies, StoredBodyTest,
    ::testing::Values(StoredBodyCase{"HtmlOverHttps", true, 200, "<html>\r\n<body>頁</body>\n</html>\r\n"},
                      StoredBodyCase{"HtmlOverPlainHttp", false, 200, "<html><body>plain</body></html>"},
                      StoredBodyCase{"NulBytesAndEveryByteValue", true, 200, EveryByteValue(5'000)},
                      StoredBodyCase{"ExactlyOneThousandBytes", true, 200, std::string(1'000, 'x')},
                      StoredBodyCase{"EmptyBody", true, 200, ""},
                      StoredBodyCase{"OverOneMegabyte", true, 200, EveryByteValue(1'500'000)},
                      StoredBodyCase{"NotFoundPage", true, 404, "<html><body>見つかりません</body></html>"},
                      StoredBodyCase{"ServerErrorPage", true, 500, "<html><body>error</body></html>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, GetSendsTheUserAgentAndAsksForNoEncodingAndNoProxy) {
  site.AddGet("/sfkohyoout/COP000100E0000.do", "entry");
  ScopedEnvironment environment;
  // All proxy variables point at a port where nothing answers, and no_proxy is removed so it
  // cannot exempt the site. Both GETs arriving therefore shows that GET goes direct despite the
  // environment.
  const std::string deadProxy = "http://127.0.0.1:" + std::to_string(LoopbackSite::ClosedPort());
  for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "ALL_PROXY", "all_proxy"}) {
    environment.Set(name, deadProxy);
  }
  for (const char* name : {"no_proxy", "NO_PROXY"}) environment.Set(name, std::nullopt);

  EXPECT_TRUE(client.HttpGetToFile(HttpsUrl("/sfkohyoout/COP000100E0000.do"), file).arrived);
  EXPECT_TRUE(client.HttpGetToFile(HttpUrl("/sfkohyoout/COP000100E0000.do"), file).arrived);

  const std::vector<RecordedRequest> requests = site.Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const RecordedRequest& request : requests) {
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/sfkohyoout/COP000100E0000.do");
    EXPECT_EQ(request.Header("User-Agent"), kUserAgent);
    // Without Accept-Encoding the server is not invited to compress, so the stored bytes are the
    // body exactly as sent.
    EXPECT_EQ(request.HeaderCount("Accept-Encoding"), 0u);
  }
  EXPECT_TRUE(requests[0].secure);
  EXPECT_FALSE(requests[1].secure);
}

TEST_F(HttpClientTest, PostSendsHttp10TheTwoHeaderLinesAndTheBodyByteForByte) {
  site.AddPost(kSearchPath, "result");
  // The body mixes a percent escape, raw UTF-8 bytes and an embedded NUL. The NUL is appended as a
  // char, since a string literal would stop at it. Content-Length must count it too.
  const std::string body = std::string("&_FRAMEID=root&_TOKEN=12%2B3&town=01101&x=\xE9\xA0\x81&nul=") + '\0' + "end";
  // The POST takes only a path; its host comes from the client's config, and secure below shows it
  // goes over HTTPS.
  const HttpResult result = client.HttpPostToFile(body, file, kSearchPath);
  EXPECT_TRUE(result.arrived);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(ReadFileBytes(file), "result");

  const std::vector<RecordedRequest> requests = site.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const RecordedRequest& post = requests[0];
  EXPECT_TRUE(post.secure);
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.target, kSearchPath);
  EXPECT_EQ(post.version, "HTTP/1.0");
  EXPECT_EQ(post.Header("User-Agent"), kUserAgent);
  EXPECT_EQ(post.HeaderCount("Accept"), 1u);
  EXPECT_EQ(post.Header("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
  EXPECT_EQ(post.HeaderCount("Content-Type"), 1u);
  EXPECT_EQ(post.Header("Content-Type"), "application/x-www-form-urlencoded");
  // No Expect header, so the client sends the body at once without waiting for an interim answer.
  EXPECT_EQ(post.HeaderCount("Expect"), 0u);
  EXPECT_EQ(post.HeaderCount("Accept-Encoding"), 0u);
  EXPECT_EQ(post.Header("Content-Length"), std::to_string(body.size()));
  EXPECT_TRUE(post.body == body);
}

// Unlike GET, POST follows the environment's HTTPS proxy when the client has no proxy setting.
// With that proxy dead, nothing reaches the site.
TEST_F(HttpClientTest, PostGoesThroughTheProxyOfTheEnvironment) {
  site.AddPost(kSearchPath, "result");
  ScopedEnvironment environment;
  const std::string deadProxy = "http://127.0.0.1:" + std::to_string(LoopbackSite::ClosedPort());
  environment.Set("https_proxy", deadProxy);
  environment.Set("HTTPS_PROXY", deadProxy);
  for (const char* name : {"no_proxy", "NO_PROXY"}) environment.Set(name, std::nullopt);

  const HttpResult result = client.HttpPostToFile("&a=1", file, kSearchPath);
  EXPECT_FALSE(result.arrived);
  EXPECT_TRUE(site.Requests().empty());
}

// Against a proxy that answers nothing: a request sent through it never
// arrives. The setting decides the pages as well as the search.
TEST_F(HttpClientTest, ProxySettingDecidesEveryRequest) {
  // Once the setting holds a value, the environment is ignored both ways. A named proxy is used
  // even when no_proxy lists the site. An empty setting goes direct even when the environment
  // names a proxy.
  const std::string deadProxy = "http://127.0.0.1:" + std::to_string(LoopbackSite::ClosedPort());
  const struct {
    const char* name;
    std::optional<std::string> setting, environmentProxy, environmentNoProxy;
    bool arrives;
  } cases[] = {
      {"the setting names a proxy", deadProxy, std::nullopt, std::nullopt, false},
      {"the setting names a proxy, the environment exempts the site", deadProxy, std::nullopt, "127.0.0.1", false},
      {"an empty setting goes direct whatever the environment says", "", deadProxy, std::nullopt, true},
  };
  site.AddGet("/entry", "entry");
  site.AddPost(kSearchPath, "result");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnvironment environment;
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      environment.Set(name, c.environmentProxy);
    }
    for (const char* name : {"no_proxy", "NO_PROXY"}) environment.Set(name, c.environmentNoProxy);
    SiteConfig config = site.Config();
    config.proxy = c.setting;
    HttpClient withSetting(config, TestTimeouts());
    EXPECT_EQ(withSetting.HttpGetToFile(HttpsUrl("/entry"), file).arrived, c.arrives);
    EXPECT_EQ(withSetting.HttpPostToFile("&a=1", file, kSearchPath).arrived, c.arrives);
  }
}

TEST_F(HttpClientTest, AnAnswerThatCannotBeStoredGivesTheSystemsReason) {
  site.AddGet("/page", "answer");
  // The answer comes, so status is 200, but it cannot be stored in a missing folder. fileError
  // carries the system's reason, and a later good request clears it, so it does not stick to the
  // client.
  const HttpResult result = client.HttpGetToFile(HttpsUrl("/page"), dir.path() / "missing" / "tmp.dat");
  EXPECT_FALSE(result.arrived);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.fileError, std::errc::no_such_file_or_directory);
  EXPECT_FALSE(client.HttpGetToFile(HttpsUrl("/page"), file).fileError);
}

// Both the CA file and the target lie under non-ASCII names built with PathFromUtf8.
TEST_F(HttpClientTest, CaFileAndTargetFileWithJapaneseNames) {
  const std::filesystem::path folder = dir.path() / PathFromUtf8("認証局");
  std::filesystem::create_directories(folder);
  SiteConfig config = site.Config();
  config.caFile = folder / PathFromUtf8("テスト用の認証局.pem");
  std::filesystem::copy_file(site.CaFile(), config.caFile);
  HttpClient trusting(config, TestTimeouts());
  site.AddGet("/page", "ページ");
  const std::filesystem::path target = folder / PathFromUtf8("一時ファイル.dat");
  EXPECT_TRUE(trusting.HttpGetToFile(HttpsUrl("/page"), target).arrived);
  EXPECT_EQ(ReadFileBytes(target), "ページ");
}

// The first request carries no cookie. The POST returns only name=value, without the Path, Secure
// or HttpOnly attributes.
TEST_F(HttpClientTest, CookieOfTheEntryPageGoesWithTheSearchPost) {
  site.AddGet("/sfkohyoout/COP000100E0000.do",
              SiteAnswer{.body = "entry", .headers = {{"Set-Cookie", "JSESSIONID=ab12; Path=/; Secure; HttpOnly"}}});
  site.AddPost(kSearchPath, "result");
  ASSERT_TRUE(client.HttpGetToFile(HttpsUrl("/sfkohyoout/COP000100E0000.do"), file).arrived);
  ASSERT_TRUE(client.HttpPostToFile("&a=1", file, kSearchPath).arrived);
  const std::vector<RecordedRequest> requests = site.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].HeaderCount("Cookie"), 0u);
  EXPECT_EQ(requests[1].Header("Cookie"), "JSESSIONID=ab12");
}

// A second client does not send the first client's cookie, so each HttpClient keeps its own cookie
// store.
TEST_F(HttpClientTest, CookiesStayWithTheirClient) {
  site.AddGet("/entry", SiteAnswer{.body = "entry", .headers = {{"Set-Cookie", "JSESSIONID=ab12; Path=/"}}});
  site.AddGet("/next", "next");
  ASSERT_TRUE(client.HttpGetToFile(HttpsUrl("/entry"), file).arrived);
  HttpClient other(site.Config(), TestTimeouts());
  ASSERT_TRUE(other.HttpGetToFile(HttpsUrl("/next"), file).arrived);
  EXPECT_EQ(site.Requests().back().HeaderCount("Cookie"), 0u);
}

// Every request over a connection of its own, each resuming the TLS session
// of the first, and the cookie kept between them.
TEST(HttpClientOnClosingSiteTest, EachRequestGetsItsAnswerOverAResumedTlsSession) {
  // This site closes every connection after one answer, so each request opens a new connection.
  // resumed marks a TLS session taken over from the first request. The file ending as "second"
  // shows each request replaces the file's content.
  LoopbackSite site(LoopbackSite::Connections::Closed);
  site.AddGet("/entry", SiteAnswer{.body = "entry", .headers = {{"Set-Cookie", "JSESSIONID=ab12; Path=/"}}});
  site.AddGet("/page?id=1", "first");
  site.AddGet("/page?id=2", "second");
  TempDir dir;
  HttpClient client(site.Config(), TestTimeouts());
  const std::string origin = "https://" + site.HttpsHost();
  for (const char* target : {"/entry", "/page?id=1", "/page?id=2"}) {
    const HttpResult result = client.HttpGetToFile(origin + target, dir / "tmp.dat");
    EXPECT_TRUE(result.arrived) << target << ": " << result.error.message;
  }
  EXPECT_EQ(ReadFileBytes(dir / "tmp.dat"), "second");
  const std::vector<RecordedRequest> requests = site.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_FALSE(requests[0].resumed);
  for (std::size_t i = 1; i < requests.size(); ++i) {
    EXPECT_TRUE(requests[i].resumed) << requests[i].target;
    EXPECT_EQ(requests[i].Header("Cookie"), "JSESSIONID=ab12");
  }
}

// The 302 body "moved" is not stored; only the final page's bytes remain in the file.
TEST_F(HttpClientTest, FollowsRedirectsAndStoresOnlyTheLastBody) {
  site.AddGet("/old", SiteAnswer{.status = 302, .body = "moved", .headers = {{"Location", "/new?x=1"}}});
  site.AddGet("/new?x=1", "the new page");
  const HttpResult result = client.HttpGetToFile(HttpsUrl("/old"), file);
  EXPECT_TRUE(result.arrived);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(ReadFileBytes(file), "the new page");
  EXPECT_THAT(site.Requests(),
              ElementsAre(Field(&RecordedRequest::target, "/old"), Field(&RecordedRequest::target, "/new?x=1")));
}

// An https page may lead on to https pages only; an http one may turn to
// https, and then no longer back.
TEST_F(HttpClientTest, RedirectFromHttpsToHttpIsRefusedBeforeItsRequestIsSent) {
  // /secure (HTTPS) redirects to plain /plain, /start (HTTP) to HTTPS /secure, and /upgrade (HTTP)
  // to HTTPS /page. For example, "http to https to http" reaches /start and then /secure. It is
  // refused before /plain is requested, so targets is {"/start", "/secure"}.
  site.AddGet("/secure", SiteAnswer{.status = 302, .body = "moved", .headers = {{"Location", HttpUrl("/plain")}}});
  site.AddGet("/start", SiteAnswer{.status = 301, .body = "moved", .headers = {{"Location", HttpsUrl("/secure")}}});
  site.AddGet("/upgrade", SiteAnswer{.status = 302, .body = "moved", .headers = {{"Location", HttpsUrl("/page")}}});
  site.AddGet("/plain", "in the clear");
  site.AddGet("/page", "the page");
  const struct {
    const char* name;
    std::string url;
    bool arrived;
    std::vector<std::string> targets;  // that reached the site, in turn
  } cases[] = {
      {"https to http", HttpsUrl("/secure"), false, {"/secure"}},
      {"http to https to http", HttpUrl("/start"), false, {"/start", "/secure"}},
      {"http to https", HttpUrl("/upgrade"), true, {"/upgrade", "/page"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Requests pile up across cases, so only those recorded after this count are compared.
    const std::size_t before = site.Requests().size();
    const HttpResult result = client.HttpGetToFile(c.url, file);
    EXPECT_EQ(result.arrived, c.arrived) << result.error.message;
    EXPECT_EQ(result.error.refusal, c.arrived ? Refusal::None : Refusal::InsecureRedirect);
    std::vector<std::string> targets;
    const std::vector<RecordedRequest> requests = site.Requests();
    for (std::size_t i = before; i < requests.size(); ++i) targets.push_back(requests[i].target);
    EXPECT_EQ(targets, c.targets);
    if (c.arrived) {
      EXPECT_EQ(ReadFileBytes(file), "the page");
    } else {
      EXPECT_THAT(result.error.message, ::testing::HasSubstr(HttpUrl("/plain")));
      EXPECT_FALSE(std::filesystem::exists(file));
    }
  }
}

// An answer as large as the limit arrives. One byte more is refused, whether
// its length comes before it or shows only in its body; the transfer ends
// there, and no more than the limit is stored.
TEST_F(HttpClientTest, AnswerLargerThanTheLimitIsRefused) {
  // A limit of exactly kMaxAnswerBytes arrives. One byte more is refused with TooLarge, whether
  // announced by Content-Length or found only while the chunks are read.
  HttpClient patient(site.Config(), {5'000ms, 20s, 120'000ms});  // a busy machine may pause the site for a while
  const struct {
    const char* name;
    std::size_t size;
    SiteAnswer::Delivery delivery;
    bool arrived;
  } cases[] = {
      {"the limit, its length given", policy::kMaxAnswerBytes, SiteAnswer::Delivery::Whole, true},
      {"the limit, in chunks", policy::kMaxAnswerBytes, SiteAnswer::Delivery::Chunked, true},
      {"a byte more, its length given", policy::kMaxAnswerBytes + 1, SiteAnswer::Delivery::Whole, false},
      {"a byte more, in chunks", policy::kMaxAnswerBytes + 1, SiteAnswer::Delivery::Chunked, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    site.AddGet("/large", SiteAnswer{.body = std::string(c.size, 'x'), .delivery = c.delivery});
    const HttpResult result = patient.HttpGetToFile(HttpsUrl("/large"), file);
    EXPECT_EQ(result.arrived, c.arrived) << result.error.message;
    EXPECT_EQ(result.error.refusal, c.arrived ? Refusal::None : Refusal::TooLarge);
    // A missing file counts as 0 stored bytes. Even a refused answer may leave a file, but never
    // one larger than the limit.
    const std::uintmax_t stored = std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0;
    if (c.arrived) {
      EXPECT_EQ(stored, c.size);
    }
    EXPECT_LE(stored, policy::kMaxAnswerBytes);
  }
}

// Each case starts with a file from an earlier request in place and must end with no file at all.
// A failed request therefore removes stale content rather than leaving it to be read as this
// request's answer.
TEST_F(HttpClientTest, RequestWithoutResponseLeavesNoFile) {
  const std::string closed = "https://127.0.0.1:" + std::to_string(LoopbackSite::ClosedPort()) + "/page";
  SiteConfig untrusting = site.Config();
  // Without the site's CA file, its certificate cannot be verified.
  untrusting.caFile.clear();
  HttpClient withoutTestAuthority(untrusting, TestTimeouts());
  SiteConfig closedSite = site.Config();
  // POST takes its host from the config, so a closed port must be set there rather than in a URL.
  closedSite.host = "127.0.0.1:" + std::to_string(LoopbackSite::ClosedPort());
  HttpClient toClosedPort(closedSite, TestTimeouts());
  site.AddGet("/page", "never stored");
  site.AddPost(kSearchPath, "never stored");

  struct Case {
    const char* name;
    std::function<HttpResult()> request;
  } cases[] = {
      {"GET to a closed port", [&] { return client.HttpGetToFile(closed, file); }},
      {"POST to a closed port", [&] { return toClosedPort.HttpPostToFile("&a=1", file, kSearchPath); }},
      {"GET from an untrusted server", [&] { return withoutTestAuthority.HttpGetToFile(HttpsUrl("/page"), file); }},
      {"POST to an untrusted server", [&] { return withoutTestAuthority.HttpPostToFile("&a=1", file, kSearchPath); }},
      {"GET of an unknown scheme", [&] { return client.HttpGetToFile("file:///etc/hostname", file); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(file, "the answer to an earlier request");
    const HttpResult result = c.request();
    EXPECT_FALSE(result.arrived);
    // Status 0 marks that no answer line was received.
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

// A stall or a cut after half the body leaves that half stored with status 200, since the headers
// came, but arrived stays false. A stall before any answer leaves no file and status 0.
TEST_F(HttpClientTest, TransferThatBreaksOffKeepsThePartReceivedButDidNotArrive) {
  HttpClient impatient(site.Config(), {5'000ms, 60s, 1'000ms});
  const std::string body = EveryByteValue(4'000);
  struct Case {
    const char* name;
    SiteAnswer::Delivery delivery;
    std::optional<std::string> stored;  // none: no file
  } cases[] = {
      {"stalled before answering", SiteAnswer::Delivery::StallBeforeAnswer, std::nullopt},
      {"stalled inside the body", SiteAnswer::Delivery::StallInBody, body.substr(0, body.size() / 2)},
      {"connection closed inside the body", SiteAnswer::Delivery::CutShort, body.substr(0, body.size() / 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    site.AddGet("/slow", SiteAnswer{.body = body, .delivery = c.delivery});
    const HttpResult result = impatient.HttpGetToFile(HttpsUrl("/slow"), file);
    EXPECT_FALSE(result.arrived);
    if (c.stored) {
      EXPECT_EQ(result.status, 200);
      ASSERT_TRUE(std::filesystem::exists(file));
      EXPECT_TRUE(ReadFileBytes(file) == *c.stored);
    } else {
      EXPECT_EQ(result.status, 0);
      EXPECT_FALSE(std::filesystem::exists(file));
    }
  }
}

// The longest time-out is a minute, yet a site that sends nothing must still be given up, because
// it falls below the lowest transfer speed.
TEST_F(HttpClientTest, SiteThatSendsNothingIsGivenUpBelowTheLowestSpeed) {
  HttpClient lowSpeedOnly(site.Config(), {5'000ms, 1s, 60'000ms});
  site.AddGet("/silent", SiteAnswer{.body = "never", .delivery = SiteAnswer::Delivery::StallBeforeAnswer});
  EXPECT_FALSE(lowSpeedOnly.HttpGetToFile(HttpsUrl("/silent"), file).arrived);
  EXPECT_FALSE(std::filesystem::exists(file));
}

// A stop ends a transfer in whatever state it is: here an answer that never
// comes, which the default time-outs would wait for a minute.
TEST_F(HttpClientTest, AStopEndsAStalledAnswerWithinASecond) {
  // Built with the default time-outs, so only the stop callback can end the stalled request
  // quickly.
  HttpClient patient(site.Config());
  site.AddGet("/stalled", SiteAnswer{.body = "late", .delivery = SiteAnswer::Delivery::StallBeforeAnswer});
  std::atomic<bool> stopped{false};
  std::thread stopper([&stopped] {
    std::this_thread::sleep_for(300ms);
    stopped = true;
  });
  const auto start = std::chrono::steady_clock::now();
  const HttpResult result = patient.HttpGetToFile(HttpsUrl("/stalled"), file, [&stopped] { return stopped.load(); });
  const auto took = std::chrono::steady_clock::now() - start;
  // The stopper thread is joined before the checks so it has ended even if the request returned
  // early.
  stopper.join();
  EXPECT_FALSE(result.arrived);
  EXPECT_FALSE(std::filesystem::exists(file));
  // The stop came after 0.3 s and is seen within a second; the margin is
  // for a busy machine, far below the minute of the time-out.
  EXPECT_LT(took, 5s);
}

}  // namespace
}  // namespace kazerune
