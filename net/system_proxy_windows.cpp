#include <windows.h>
#include <winhttp.h>

#include "net/proxy_list.h"
#include "net/system_proxy.h"
#include "net/wide_text.h"

namespace kazerune {

namespace {

// A string that WinHTTP hands over, freed with the object.
class WinHttpText {
 public:
  explicit WinHttpText(LPWSTR text) : text_(text) {}
  ~WinHttpText() {
    if (text_) GlobalFree(text_);
  }
  WinHttpText(const WinHttpText&) = delete;
  WinHttpText& operator=(const WinHttpText&) = delete;

  std::string Utf8() const { return text_ ? Utf8FromWide(text_) : std::string(); }

 private:
  LPWSTR text_;
};

// The answer of automatic detection and of the auto-config script for the
// URL; nothing when neither gives one.
std::optional<std::string> AutoConfigProxy(const WINHTTP_CURRENT_USER_IE_PROXY_CONFIG& user, const std::string& url) {
  WINHTTP_AUTOPROXY_OPTIONS options{};
  if (user.fAutoDetect) {
    options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  }
  if (user.lpszAutoConfigUrl) {
    options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = user.lpszAutoConfigUrl;
  }
  options.fAutoLogonIfChallenged = TRUE;
  const HINTERNET session =
      WinHttpOpen(L"Kazerune", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  if (!session) return std::nullopt;
  WINHTTP_PROXY_INFO answer{};
  const bool answered = WinHttpGetProxyForUrl(session, WideFromUtf8(url).c_str(), &options, &answer);
  WinHttpCloseHandle(session);
  if (!answered) return std::nullopt;
  const WinHttpText proxy(answer.lpszProxy), bypass(answer.lpszProxyBypass);
  // A script may name several proxies to try in turn; the first is taken.
  return answer.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY ? ProxyForHttps(proxy.Utf8()) : std::string();
}

}  // namespace

std::optional<std::string> SystemProxy(const SiteConfig& config) {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG user{};
  if (!WinHttpGetIEProxyConfigForCurrentUser(&user)) return std::string();
  const WinHttpText autoConfigUrl(user.lpszAutoConfigUrl), proxy(user.lpszProxy), bypass(user.lpszProxyBypass);
  if (user.fAutoDetect || user.lpszAutoConfigUrl) {
    if (std::optional<std::string> answer = AutoConfigProxy(user, config.HttpsUrl("/"))) return *answer;
  }
  const std::string host = config.host.substr(0, config.host.find(':'));
  return BypassesProxy(bypass.Utf8(), host) ? std::string() : ProxyForHttps(proxy.Utf8());
}

}  // namespace kazerune
