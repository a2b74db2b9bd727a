/*
 * Passes text through unchanged, since the system's text is UTF-8 with LF line ends.
 */
#include "net/system_text.h"

namespace kazerune {

std::string FromAnsiCodePage(std::string_view text) { return std::string(text); }

std::string ToAnsiCodePage(std::string_view utf8) { return std::string(utf8); }

std::string_view SystemLineEnd() { return "\n"; }

}  // namespace kazerune
