/*
 * Sorts a failed HttpResult into a FailureCause, then renders it as Japanese text for the user and
 * as status and libcurl details for logs. FailureTally counts failures per cause. kCauseNames and
 * the tally's counts are both indexed by the enum's value, so their order must follow FailureCause
 * exactly.
 */
#include "net/request_failure.h"

#include <curl/curl.h>

#include "net/policy.h"
#include "net/socket_error.h"

namespace kazerune {

namespace {

constexpr std::array<std::string_view, kFailureCauseCount> kCauseNames = {
    "名前解決",       "接続拒否",           "接続不可",     "証明書",         "タイムアウト",
    "サーバーエラー", "アクセス制限",       "メンテナンス", "ページのエラー", "大きすぎる応答",
    "http への転送",  "読み取れないページ", "その他",
};

constexpr long kTooManyRequests = 429;
constexpr long kServiceUnavailable = 503;

// 429 and 503 are checked before the general 500 rule, so 503 never counts as ServerError;
// statuses below 400, such as 200 or 301, fall to Other.
FailureCause CauseOfStatus(long status) {
  if (status == kTooManyRequests) return FailureCause::RateLimited;
  if (status == kServiceUnavailable) return FailureCause::Unavailable;
  if (status >= 500) return FailureCause::ServerError;
  return status >= 400 ? FailureCause::PageError : FailureCause::Other;
}

FailureCause CauseOf(const HttpResult& result) {
  // The page test's rejection comes first, then the client's own refusals, then libcurl's code, so
  // a refusal wins over whatever code the aborted transfer left.
  if (result.notThePage) return FailureCause::NotThePage;
  switch (result.error.refusal) {
    case Refusal::TooLarge:
      return FailureCause::TooLarge;
    case Refusal::InsecureRedirect:
      return FailureCause::InsecureRedirect;
    case Refusal::None:
      break;
  }
  switch (result.error.code) {
    case CURLE_OK:
      return CauseOfStatus(result.status);
    case CURLE_COULDNT_RESOLVE_HOST:
      return FailureCause::HostNotFound;
    case CURLE_COULDNT_CONNECT:
      // A connect failure is split by the system error: a refusal means the host was reached but
      // nothing listened, and anything else means it was not reached.
      return result.error.systemError == ConnectionRefusedError() ? FailureCause::ConnectionRefused
                                                                  : FailureCause::NoConnection;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      return FailureCause::Certificate;
    case CURLE_OPERATION_TIMEDOUT:
      return FailureCause::TimedOut;
    default:
      return FailureCause::Other;
  }
}

}  // namespace

RequestFailure FailureOf(const HttpResult& result) {
  // The braces follow RequestFailure's member order: cause, host, status, curlCode, error.
  return {CauseOf(result), result.host, result.status, result.error.code, result.error.message};
}

std::string FailureText(const RequestFailure& failure) {
  const std::string& host = failure.host;
  switch (failure.cause) {
    case FailureCause::HostNotFound:
      return "ホスト名 " + host + " を解決できませんでした。ホスト名とネットワークの接続を確認してください。";
    case FailureCause::ConnectionRefused:
      return host + " に接続できませんでした (接続を拒否されました)。ホスト名とポート番号を確認してください。";
    case FailureCause::NoConnection:
      return host + " に接続できませんでした。ネットワークの接続を確認してください。";
    case FailureCause::Certificate:
      return host +
             " のサーバー証明書を検証できませんでした。プロキシなどが通信を中継している場合は、その証明書 (PEM "
             "形式) を db/zrk.ini の [Site] に CaFile= で指定してください (コマンドラインでは --ca-file)。";
    case FailureCause::TimedOut:
      return host + " から時間内に応答がありませんでした (タイムアウト)。";
    case FailureCause::ServerError:
      return host + " がサーバーエラー (HTTP " + std::to_string(failure.status) + ") を返しました。";
    case FailureCause::RateLimited:
      return host + " からアクセスの制限 (HTTP 429) を受けました。";
    case FailureCause::Unavailable:
      return host + " は一時的に利用できない状態でした (HTTP 503、メンテナンスなど)。";
    case FailureCause::PageError:
      return host + " がページのエラー (HTTP " + std::to_string(failure.status) + ") を返しました。";
    case FailureCause::TooLarge:
      // The byte limit is shown in whole megabytes, rounded down by the integer division.
      return host + " の応答が上限の " + std::to_string(policy::kMaxAnswerBytes / (1024 * 1024)) +
             " MB を超えたため、このページは読み込みませんでした。";
    case FailureCause::InsecureRedirect:
      return host +
             " のページが暗号化されない http のアドレスへ転送しようとしたため、このページは読み込みませんでした。";
    case FailureCause::NotThePage:
      return host + " が求めたページとは別のページ (混雑時のエラーページなど) を返しました。";
    case FailureCause::Other:
      break;
  }
  // Other, and any value outside the enum, falls through to libcurl's own message.
  return host + " との通信に失敗しました (" + failure.error + ")。";
}

std::string FailureDetails(const RequestFailure& failure) {
  std::string details =
      "HTTP ステータス: " + (failure.status == 0 ? std::string("なし") : std::to_string(failure.status));
  if (failure.curlCode != CURLE_OK) {
    details += "\nlibcurl のエラー " + std::to_string(failure.curlCode) + ": " + failure.error;
  }
  return details;
}

std::string FailureReport(const RequestFailure& failure) {
  return FailureText(failure) + "\n" + FailureDetails(failure);
}

std::string_view CauseName(FailureCause cause) { return kCauseNames[static_cast<std::size_t>(cause)]; }

void FailureTally::Add(RequestFailure failure) {
  ++counts_[static_cast<std::size_t>(failure.cause)];
  ++total_;
  // Each failure replaces the one kept before, so only the counts remember the earlier ones.
  last_ = std::move(failure);
}

std::string FailureTally::CountsText() const {
  std::string text;
  for (std::size_t cause = 0; cause < kFailureCauseCount; ++cause) {
    if (counts_[cause] == 0) continue;
    if (!text.empty()) text += ", ";
    text += std::string(kCauseNames[cause]) + " " + std::to_string(counts_[cause]);
  }
  return text;
}

}  // namespace kazerune
