/*
 * Reads the [Site] section into a SiteConfig, checking each value before it replaces the default.
 * Hosts and proxy hosts are checked by small validators that accept only host-name characters and
 * a numeric port, so a host value cannot carry a path or query into a built address. An empty
 * value counts as absent for every key but Proxy, whose empty value is kept to mean a direct
 * connection. A bad OutageMinutes or Proxy throws BadSiteSetting, while other bad values are
 * dropped and leave their defaults.
 */
#include "net/site_settings.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

#include "net/ini_section.h"
#include "parse/file_path.h"

namespace kazerune {

namespace {

bool IsHostNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool IsPort(std::string_view text) {
  unsigned port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // from_chars takes no sign or spaces, and the end check refuses trailing text such as "80x"; 0
  // and 65536 fail the range.
  return error == std::errc() && end == text.data() + text.size() && port >= 1 && port <= 65535;
}

// A host name with an optional ":port", nothing that could change the rest
// of an address.
bool IsHost(std::string_view text) {
  const std::size_t colon = text.find(':');
  const std::string_view name = text.substr(0, colon);
  // An empty name covers both "" and ":443"; a name made only of dots and dashes, such as "..", is
  // refused too.
  if (name.empty() || name.find_first_not_of(".-") == std::string_view::npos) return false;
  for (const char c : name) {
    if (!IsHostNameChar(c)) return false;
  }
  // The text after a colon must be a whole port, so "host:" with nothing after it fails.
  return colon == std::string_view::npos || IsPort(text.substr(colon + 1));
}

// "host[:port]", or a URL of a proxy: "scheme://[user:password@]host[:port][/]".
bool IsProxy(std::string_view text) {
  const std::size_t schemeEnd = text.find("://");
  if (schemeEnd == std::string_view::npos) return IsHost(text);
  static constexpr std::string_view kSchemes[] = {"http", "https", "socks4", "socks4a", "socks5", "socks5h"};
  if (std::ranges::find(kSchemes, text.substr(0, schemeEnd)) == std::end(kSchemes)) return false;
  std::string_view rest = text.substr(schemeEnd + 3);
  if (rest.ends_with('/')) rest.remove_suffix(1);
  // rfind takes the last "@", so an "@" inside the password stays in the user part, which only has
  // to lack "/", "?", "#", brackets and spaces.
  const std::size_t at = rest.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view user = rest.substr(0, at);
    if (user.find_first_of("/?#[] ") != std::string_view::npos) return false;
    rest = rest.substr(at + 1);
  }
  return IsHost(rest);
}

bool ReadPause(std::string_view text, int& pauseMs) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // On failure pauseMs is left untouched, so a bad PauseMs keeps the default.
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return false;
  pauseMs = value;
  return true;
}

}  // namespace

std::optional<int> OutageMinutesOf(std::string_view text) {
  int minutes = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), minutes);
  // "15" gives 15; "-1", "1.5" and any value above kMaxOutageMinutes give nothing.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || minutes < 0 ||
      minutes > policy::kMaxOutageMinutes) {
    return std::nullopt;
  }
  return minutes;
}

namespace {

const std::string* Value(const std::map<std::string, std::string>& values, const char* key) {
  const auto found = values.find(key);
  // An empty value is treated like a missing key, so the caller keeps its default.
  return found == values.end() || found->second.empty() ? nullptr : &found->second;
}

}  // namespace

SiteConfig ReadSiteSettings(const std::filesystem::path& settingsFile) {
  SiteConfig config;
  const auto values = ReadIniSection(settingsFile, "Site");
  if (const std::string* host = Value(values, "host"); host && IsHost(*host)) config.host = *host;
  if (const std::string* httpHost = Value(values, "httphost"); httpHost && IsHost(*httpHost)) {
    config.httpHost = *httpHost;
  }
  if (const std::string* caFile = Value(values, "cafile")) {
    // The / join replaces the folder when CaFile is absolute, so only a relative path is taken
    // from the settings file's folder.
    config.caFile = settingsFile.parent_path() / PathFromUtf8(*caFile);
  }
  if (const std::string* pause = Value(values, "pausems")) ReadPause(*pause, config.pauseMs);
  if (const std::string* outage = Value(values, "outageminutes")) {
    const std::optional<int> minutes = OutageMinutesOf(*outage);
    if (!minutes) {
      throw BadSiteSetting(Utf8Path(settingsFile) + " の [Site] の OutageMinutes= には 0〜" +
                           std::to_string(policy::kMaxOutageMinutes) + " の整数 (分) を指定してください: " + *outage);
    }
    config.outageMinutes = *minutes;
  }
  if (const auto proxy = values.find("proxy"); proxy != values.end()) {
    if (!proxy->second.empty() && !IsProxy(proxy->second)) {
      throw BadSiteSetting(
          Utf8Path(settingsFile) + " の [Site] の Proxy= が正しくありません: " + proxy->second +
          "\nホスト名:ポート番号 (例: proxy.example.jp:8080) か URL (例: http://proxy.example.jp:8080) "
          "で指定してください。プロキシを使わないときは Proxy= を空にします。");
    }
    // Any present Proxy, the empty one included, sets the optional, which tells a direct
    // connection apart from no setting at all.
    config.proxy = proxy->second;
  }
  return config;
}

}  // namespace kazerune
