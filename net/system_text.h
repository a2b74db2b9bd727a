#pragma once

#include <string>
#include <string_view>

namespace kazerune {

// Text between the program (UTF-8 throughout) and the encodings of the
// system. On Windows, files that the system's profile functions would read
// are in the ANSI code page (932 on Japanese systems) and have CR LF line
// ends. Elsewhere the system's text is UTF-8 already and passes unchanged.
// One file per system: system_text_windows.cpp, system_text_posix.cpp.

// Text in the system's ANSI code page as UTF-8.
std::string FromAnsiCodePage(std::string_view text);
// UTF-8 text in the system's ANSI code page; a character that the code page
// lacks becomes the code page's default character.
std::string ToAnsiCodePage(std::string_view utf8);
// The line end of the system's own text files.
std::string_view SystemLineEnd();

}  // namespace kazerune
