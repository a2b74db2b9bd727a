#pragma once

#include <string>
#include <string_view>

namespace kazerune {

// UTF-8 and the UTF-16 that the Windows calls take, for the files that only
// Windows builds (defined in system_text_windows.cpp).
std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view utf8);

}  // namespace kazerune
