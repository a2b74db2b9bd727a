// What the Windows tests assume of the system they run on: a Japanese
// Windows, whose ANSI code page is 932.
#include <windows.h>

#include <gtest/gtest.h>

#include "net/system_text.h"

namespace kazerune {
namespace {

TEST(SystemLocaleTest, TheAnsiCodePageIs932) { EXPECT_EQ(GetACP(), 932u); }

TEST(SystemLocaleTest, SystemTextIsShiftJisAndCrLf) {
  EXPECT_EQ(FromAnsiCodePage("\x8e\x73\x92\xac\x91\xba"), "市町村");
  EXPECT_EQ(ToAnsiCodePage("市町村"), "\x8e\x73\x92\xac\x91\xba");
  EXPECT_EQ(SystemLineEnd(), "\r\n");
}

}  // namespace
}  // namespace kazerune
