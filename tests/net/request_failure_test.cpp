/*
 * Tests how a failed HttpResult becomes a RequestFailure and the text shown to the user. One real
 * request per kind of failure, made against a loopback site with HTTP and HTTPS listeners, is
 * classified by FailureOf into a cause, a host and an HTTP status. FailureText must contain the
 * expected message. FailureDetails must hold the status and, when libcurl reported an error, its
 * code and message. FailureTally is checked on its own: it counts failures per cause, lists the
 * counts in a fixed order of causes and keeps the most recent failure.
 */
#include "net/request_failure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/loopback_site.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using namespace std::chrono_literals;
using ::testing::AllOf;
using ::testing::HasSubstr;
using testing::LoopbackSite;
using testing::SiteAnswer;
using testing::TempDir;

// Timeouts for every client here except the impatient one, which raises the second value to 60 s
// and lowers the third to 1 s for the request that stalls.
HttpTimeouts TestTimeouts() { return {5'000ms, 1s, 20'000ms}; }

struct CauseCase {
  const char* name;
  std::function<HttpResult()> request;
  FailureCause cause;
  // Expected host with its port, empty when the URL has no host to name.
  std::string host;
  // Expected HTTP status, 0 when no response came back.
  long status;
  // Each entry must occur somewhere in the text; the rest of the text and the order of entries are
  // free.
  std::vector<std::string> textParts;  // of FailureText
};

// Each request goes wrong in its own way, as a user meets it.
TEST(RequestFailureTest, NamesTheCauseAndTheHostOfEveryKindOfFailure) {
  LoopbackSite site;
  site.AddGet("/page", "a page");
  site.AddGet("/busy", SiteAnswer{.status = 500, .body = "busy"});
  site.AddGet("/limited", SiteAnswer{.status = 429, .body = "slow down"});
  site.AddGet("/maintenance", SiteAnswer{.status = 503, .body = "maintenance"});
  site.AddGet("/forbidden", SiteAnswer{.status = 403, .body = "forbidden"});
  site.AddGet("/silent", SiteAnswer{.delivery = SiteAnswer::Delivery::StallBeforeAnswer});
  // One byte past policy::kMaxAnswerBytes, the smallest body that must be refused as too large.
  site.AddGet("/large", std::string(policy::kMaxAnswerBytes + 1, 'x'));
  // An HTTPS page that redirects to the plain HTTP listener of the same site.
  site.AddGet("/moved", SiteAnswer{.status = 302, .headers = {{"Location", "http://" + site.HttpHost() + "/page"}}});
  TempDir dir;
  const std::filesystem::path file = dir / "tmp.dat";
  HttpClient client(site.Config(), TestTimeouts());
  SiteConfig withoutCa = site.Config();
  // Without a CA file the loopback site's certificate cannot be verified. A CA path that does not
  // exist must give the same cause and the same hint.
  withoutCa.caFile.clear();
  HttpClient untrusting(withoutCa, TestTimeouts());
  SiteConfig missingCa = site.Config();
  missingCa.caFile = (dir / "missing.pem").string();
  HttpClient missingCaFile(missingCa, TestTimeouts());
  HttpClient impatient(site.Config(), {5'000ms, 60s, 1'000ms});
  const std::string https = "https://" + site.HttpsHost();
  // A loopback port with nothing listening, so the connection is refused at once instead of timing
  // out.
  const std::string closedHost = "127.0.0.1:" + std::to_string(LoopbackSite::ClosedPort());
  // Words the certificate message must contain, pointing the user to the CA file setting both in
  // the ini section and on the command line.
  const std::vector<std::string> certificateHint = {"証明書", "db/zrk.ini", "[Site]", "CaFile", "--ca-file"};

  const CauseCase cases[] = {
      {"host name that does not resolve",
       [&] { return client.HttpGetToFile("https://kazerune.invalid/page", file); },
       FailureCause::HostNotFound,
       "kazerune.invalid",
       0,
       {"ホスト名 kazerune.invalid を解決できませんでした"}},
      {"closed port",
       [&] { return client.HttpGetToFile("https://" + closedHost + "/page", file); },
       FailureCause::ConnectionRefused,
       closedHost,
       0,
       {closedHost + " に接続できませんでした (接続を拒否されました)"}},
      {"site without its CA", [&] { return untrusting.HttpGetToFile(https + "/page", file); },
       FailureCause::Certificate, site.HttpsHost(), 0, certificateHint},
      {"CaFile that cannot be read", [&] { return missingCaFile.HttpGetToFile(https + "/page", file); },
       FailureCause::Certificate, site.HttpsHost(), 0, certificateHint},
      {"site that does not answer",
       [&] { return impatient.HttpGetToFile(https + "/silent", file); },
       FailureCause::TimedOut,
       site.HttpsHost(),
       0,
       {"時間内に応答がありませんでした (タイムアウト)"}},
      {"server error",
       [&] { return client.HttpGetToFile(https + "/busy", file); },
       FailureCause::ServerError,
       site.HttpsHost(),
       500,
       {site.HttpsHost() + " がサーバーエラー (HTTP 500) を返しました"}},
      {"rate limit",
       [&] { return client.HttpGetToFile(https + "/limited", file); },
       FailureCause::RateLimited,
       site.HttpsHost(),
       429,
       {site.HttpsHost() + " からアクセスの制限 (HTTP 429) を受けました"}},
      {"maintenance",
       [&] { return client.HttpGetToFile(https + "/maintenance", file); },
       FailureCause::Unavailable,
       site.HttpsHost(),
       503,
       {"一時的に利用できない状態でした (HTTP 503"}},
      {"page refused",
       [&] { return client.HttpGetToFile(https + "/forbidden", file); },
       FailureCause::PageError,
       site.HttpsHost(),
       403,
       {site.HttpsHost() + " がページのエラー (HTTP 403) を返しました"}},
      {"answer larger than the limit",
       [&] { return client.HttpGetToFile(https + "/large", file); },
       FailureCause::TooLarge,
       site.HttpsHost(),
       200,
       {site.HttpsHost() + " の応答が上限の 32 MB を超えたため、このページは読み込みませんでした。"}},
      {"https page that redirects to http",
       [&] { return client.HttpGetToFile(https + "/moved", file); },
       FailureCause::InsecureRedirect,
       site.HttpsHost(),
       302,
       {site.HttpsHost() + " のページが暗号化されない http のアドレスへ転送しようとしたため"}},
      {"scheme other than http",
       [&] { return client.HttpGetToFile("file:///etc/hostname", file); },
       FailureCause::Other,
       "",
       0,
       {"との通信に失敗しました", "file"}},
  };
  for (const CauseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpResult result = c.request();
    const RequestFailure failure = FailureOf(result);
    // On a mismatch, the raw libcurl code and message show what FailureOf was given.
    EXPECT_EQ(failure.cause, c.cause) << "libcurl " << result.error.code << ": " << result.error.message;
    EXPECT_EQ(failure.host, c.host);
    EXPECT_EQ(failure.status, c.status);
    for (const std::string& part : c.textParts) EXPECT_THAT(FailureText(failure), HasSubstr(part));
    // A status of 0 is shown as a placeholder word, not as the number 0.
    const std::string status = c.status == 0 ? "なし" : std::to_string(c.status);
    // Failures judged from the HTTP status alone have curlCode 0, and their details hold only the
    // status line. Transport failures must also carry a non-empty libcurl message and its code.
    if (failure.curlCode == 0) {
      EXPECT_EQ(FailureDetails(failure), "HTTP ステータス: " + status);
    } else {
      EXPECT_FALSE(failure.error.empty());
      EXPECT_THAT(FailureDetails(failure),
                  AllOf(HasSubstr("HTTP ステータス: " + status),
                        HasSubstr("libcurl のエラー " + std::to_string(failure.curlCode) + ": " + failure.error)));
    }
  }
}

TEST(RequestFailureTest, TallyCountsTheCausesInTheirOrderAndKeepsTheLast) {
  FailureTally tally;
  // An empty tally gives empty text and no last failure.
  EXPECT_EQ(tally.CountsText(), "");
  EXPECT_FALSE(tally.Last());
  for (const FailureCause cause : {FailureCause::ServerError, FailureCause::HostNotFound, FailureCause::ServerError}) {
    // Three failures with ServerError twice, all for one host, so only their causes differ.
    tally.Add({cause, "www.wam.go.jp", 0, 0, ""});
  }
  tally.Add({FailureCause::TimedOut, "127.0.0.1:8443", 0, 28, "Operation timed out"});
  EXPECT_EQ(tally.Total(), 4);
  EXPECT_EQ(tally.Count(FailureCause::ServerError), 2);
  // Counts follow a fixed order of causes, not the order of adding. The host-name failure, added
  // second, comes first, and the two ServerError entries merge into one count of 2.
  EXPECT_EQ(tally.CountsText(), "名前解決 1, タイムアウト 1, サーバーエラー 2");
  ASSERT_TRUE(tally.Last());
  // Last is the most recently added failure, here the timeout, whatever the counts say.
  EXPECT_EQ(tally.Last()->host, "127.0.0.1:8443");
  EXPECT_EQ(tally.Last()->cause, FailureCause::TimedOut);
}

}  // namespace
}  // namespace kazerune
