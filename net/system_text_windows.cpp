/*
 * Converts between UTF-8, UTF-16 and the ANSI code page with the Win32 conversion calls, and every
 * change between the two byte encodings goes by way of UTF-16.
 */
#include <windows.h>

#include "net/system_text.h"
#include "net/wide_text.h"

namespace kazerune {

namespace {

std::wstring Widened(UINT codePage, std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // With no buffer the call only measures, giving the number of wide characters needed; a failure
  // gives 0 and so an empty result.
  const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrowed(UINT codePage, std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  // Measures first in the same way, in bytes of the target code page.
  const int length = WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

}  // namespace

std::string Utf8FromWide(std::wstring_view wide) { return Narrowed(CP_UTF8, wide); }

std::wstring WideFromUtf8(std::string_view utf8) { return Widened(CP_UTF8, utf8); }

std::string FromAnsiCodePage(std::string_view text) { return Narrowed(CP_UTF8, Widened(CP_ACP, text)); }

// With no default character given, WideCharToMultiByte puts the code page's own default in place
// of any character it lacks.
std::string ToAnsiCodePage(std::string_view utf8) { return Narrowed(CP_ACP, Widened(CP_UTF8, utf8)); }

std::string_view SystemLineEnd() { return "\r\n"; }

}  // namespace kazerune
