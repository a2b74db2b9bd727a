#include "net/site_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/ini_section.h"
#include "net/system_text.h"
#include "parse/file_path.h"
#include "tests/support/test_files.h"

namespace kazerune {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

struct SettingsCase {
  const char* name;
  std::string ini;
  std::string host, httpHost, caFile;  // caFile relative to the settings file's folder
  int pauseMs;
};

struct SiteSettingsTest : ::testing::TestWithParam<SettingsCase> {};

TEST_P(SiteSettingsTest, ReadsTheSiteSection) {
  const SettingsCase& c = GetParam();
  TempDir dir;
  WriteFileBytes(dir / "zrk.ini", c.ini);
  const SiteConfig config = ReadSiteSettings(dir / "zrk.ini");
  EXPECT_EQ(config.host, c.host);
  EXPECT_EQ(config.httpHost, c.httpHost);
  EXPECT_EQ(config.caFile, c.caFile.empty() ? "" : (dir / c.caFile).string());
  EXPECT_EQ(config.pauseMs, c.pauseMs);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SiteSettingsTest,
    ::testing::Values(
        SettingsCase{"NoSiteSection", "[Config]\r\nAreaSel=1\r\n", "www.wam.go.jp", "", "", 300},
        SettingsCase{"EveryKey",
                     "[Config]\r\nHost=other.example\r\n[Site]\r\nHost=127.0.0.1:8443\r\nHttpHost=127.0.0.1:8080\r\n"
                     "CaFile=certs/ca.pem\r\nPauseMs=0\r\n",
                     "127.0.0.1:8443", "127.0.0.1:8080", "certs/ca.pem", 0},
        SettingsCase{"NamesWithoutRegardToCaseBlanksAndComments",
                     "\xEF\xBB\xBF; settings\n[ site ]\n  # a comment\n  HOST = mirror.example \npausems=1500\n",
                     "mirror.example", "", "", 1500},
        SettingsCase{"CommentsAfterValues",
                     "[Site]\nHost=www.wam.go.jp        ; the HTTPS host\nHttpHost=plain.example\t; plain\n"
                     "CaFile=certs/a;b.pem ; extra bundle\nPauseMs=250 ; milliseconds\n",
                     "www.wam.go.jp", "plain.example", "certs/a;b.pem", 250},
        SettingsCase{"FirstOfRepeatedKeys", "[Site]\nHost=first.example\nHost=second.example\n", "first.example", "",
                     "", 300},
        SettingsCase{"EmptyValuesKeepDefaults", "[Site]\nHost=\nHttpHost=\nCaFile=\nPauseMs=\n", "www.wam.go.jp", "",
                     "", 300},
        SettingsCase{"HostsThatWouldChangeTheAddress", "[Site]\nHost=evil.example/path?\nHttpHost=user@evil.example\n",
                     "www.wam.go.jp", "", "", 300},
        SettingsCase{"BadPorts", "[Site]\nHost=site.example:99999\nHttpHost=site.example:\n", "www.wam.go.jp", "", "",
                     300},
        SettingsCase{"HostWithBlank", "[Site]\nHost=a b.example\n", "www.wam.go.jp", "", "", 300},
        SettingsCase{"NegativePause", "[Site]\nPauseMs=-5\n", "www.wam.go.jp", "", "", 300},
        SettingsCase{"PauseNotANumber", "[Site]\nPauseMs=300ms\n", "www.wam.go.jp", "", "", 300}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SiteSettingsFileTest, MissingFileGivesTheDefaults) {
  TempDir dir;
  const SiteConfig config = ReadSiteSettings(dir / "zrk.ini");
  EXPECT_EQ(config.host, "www.wam.go.jp");
  EXPECT_EQ(config.HttpUrl("/x"), "http://www.wam.go.jp/x");
  EXPECT_EQ(config.pauseMs, 300);
  EXPECT_TRUE(config.caFile.empty());
}

TEST(SiteSettingsFileTest, ProxyCountsWheneverTheKeyIsThere) {
  const struct {
    const char* ini;
    std::optional<std::string> proxy;
  } cases[] = {
      {"[Site]\nHost=mirror.example\n", std::nullopt},
      {"[Site]\nProxy=\n", ""},
      {"[Site]\nproxy = http://proxy.example:8080 ; the office proxy\n", "http://proxy.example:8080"},
      {"[Config]\nProxy=elsewhere.example:3128\n", std::nullopt},
  };
  TempDir dir;
  for (const auto& c : cases) {
    WriteFileBytes(dir / "zrk.ini", c.ini);
    EXPECT_EQ(ReadSiteSettings(dir / "zrk.ini").proxy, c.proxy) << c.ini;
  }
}

TEST(SiteSettingsFileTest, AProxyThatIsNeitherHostNorUrlIsRefusedNamingTheSetting) {
  const struct {
    const char* proxy;
    bool accepted;
  } cases[] = {
      {"proxy.example.jp:8080", true},         {"10.0.0.1", true},
      {"http://proxy.example.jp:8080/", true}, {"socks5h://user:secret@proxy.example.jp:1080", true},
      {"proxy.example.jp:80a", false},         {"proxy.example.jp:0", false},
      {"ftp://proxy.example.jp", false},       {"http://", false},
      {"http://proxy.example.jp/path", false}, {"プロキシ:8080", false},
      {"proxy example:8080", false},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proxy);
    // With a byte order mark, so that every system reads the value as UTF-8.
    WriteFileBytes(dir / "zrk.ini", std::string(kIniByteOrderMark) + "[Site]\nProxy=" + c.proxy + "\n");
    if (c.accepted) {
      EXPECT_EQ(ReadSiteSettings(dir / "zrk.ini").proxy, c.proxy);
      continue;
    }
    try {
      ReadSiteSettings(dir / "zrk.ini");
      ADD_FAILURE() << "accepted";
    } catch (const BadSiteSetting& error) {
      EXPECT_THAT(error.what(),
                  ::testing::HasSubstr("の [Site] の Proxy= が正しくありません: " + std::string(c.proxy)));
    }
  }
}

// Folder and file names in Japanese, as on a user's desktop.
TEST(SiteSettingsFileTest, JapaneseNamesOfTheSettingsFileAndTheCaFile) {
  TempDir dir;
  const std::filesystem::path folder = dir.path() / PathFromUtf8("デスクトップ") / PathFromUtf8("設定");
  std::filesystem::create_directories(folder);
  // Written as the system's editors write it: in the ANSI code page.
  WriteFileBytes(folder / "zrk.ini", ToAnsiCodePage("[Site]\r\nCaFile=証明書/追加の認証局.pem\r\n"));
  const SiteConfig config = ReadSiteSettings(folder / "zrk.ini");
  EXPECT_EQ(config.caFile, folder / PathFromUtf8("証明書/追加の認証局.pem"));
  EXPECT_TRUE(Utf8Path(config.caFile).ends_with("証明書/追加の認証局.pem"));
}

TEST(SiteSettingsFileTest, AbsoluteCaFileStaysAsItIs) {
  TempDir dir;
  const std::string bundle = (dir / "elsewhere.pem").string();
  WriteFileBytes(dir / "zrk.ini", "[Site]\nCaFile=" + bundle + "\n");
  EXPECT_EQ(ReadSiteSettings(dir / "zrk.ini").caFile, bundle);
}

}  // namespace
}  // namespace kazerune
