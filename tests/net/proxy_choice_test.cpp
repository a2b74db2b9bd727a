/*
 * Tests how the HTTPS proxy for searches is chosen. SearchProxy prefers the configured proxy
 * setting and falls back to SystemProxy when none is set. ProxyForHttps picks one entry from a
 * system proxy list, and BypassesProxy matches a host against a bypass list.
 */
#include "net/proxy_choice.h"

#include <gtest/gtest.h>

#include "net/proxy_list.h"
#include "net/system_proxy.h"

namespace kazerune {
namespace {

TEST(SearchProxyTest, TheSettingComesFirst) {
  const struct {
    const char* name;
    std::optional<std::string> setting;
    std::optional<std::string> chosen;
  } cases[] = {
      {"a proxy", "http://proxy.example:8080", "http://proxy.example:8080"},
      {"empty: direct", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SiteConfig config;
    // A setting that is present but empty is a choice of its own: it yields an empty proxy, a
    // direct connection, instead of asking the system.
    config.proxy = c.setting;
    EXPECT_EQ(SearchProxy(config), c.chosen);
  }
}

TEST(SearchProxyTest, WithoutTheSettingTheSystemChooses) {
  SiteConfig config;
  config.proxy = std::nullopt;
  EXPECT_EQ(SearchProxy(config), SystemProxy(config));
}

// Entries split on ";" or spaces and scheme names compare without case. An "https=" entry wins
// over a scheme-less one, and the first scheme-less entry wins when there are several. A list with
// only other schemes, or nothing at all, gives direct.
TEST(ProxyListTest, ProxyForHttpsTakesTheHttpsEntryThenOneForEverySchemeElseDirect) {
  const struct {
    const char* list;
    const char* proxy;
  } cases[] = {
      {"proxy.example:8080", "proxy.example:8080"},
      {"http=plain.example:80;https=secure.example:443", "secure.example:443"},
      {"HTTPS=secure.example:443 http=plain.example:80", "secure.example:443"},
      {"http=plain.example:80;every.example:3128", "every.example:3128"},
      {"first.example:80; second.example:80", "first.example:80"},  // an auto-config answer
      {"http=plain.example:80;ftp=files.example:21", ""},
      {"", ""},
      {" ; ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ProxyForHttps(c.list), c.proxy) << c.list;
}

TEST(ProxyListTest, BypassListMatchesWildcardsLocalNamesAndLetterCase) {
  const struct {
    const char* list;
    const char* host;
    bool bypassed;
  } cases[] = {
      {"", "www.wam.go.jp", false},
      {"www.wam.go.jp", "www.wam.go.jp", true},
      {"*.go.jp", "www.wam.go.jp", true},
      {"*.GO.JP", "www.wam.go.jp", true},
      {"*.go.jp", "go.jp.example", false},
      {"10.*;192.168.*", "192.168.0.5", true},
      {"10.*,192.168.*", "172.16.0.1", false},
      {"intranet <local>", "wam", true},
      {"<local>", "www.wam.go.jp", false},
      {"www.*.jp", "www.wam.go.jp", true},
      {"www.wam.go", "www.wam.go.jp", false},
  };
  for (const auto& c : cases) EXPECT_EQ(BypassesProxy(c.list, c.host), c.bypassed) << c.list << " / " << c.host;
}

}  // namespace
}  // namespace kazerune
