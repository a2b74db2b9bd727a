#include "main/cli/console.h"

#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

#include "net/wide_text.h"

namespace kazerune {

namespace {

// The length of the leading part of text that ends on a whole UTF-8
// character: a character split between two writes waits for its rest.
std::size_t WholeCharacters(const std::string& text) {
  std::size_t end = text.size();
  std::size_t back = 0;
  while (back < 4 && back < end && (static_cast<unsigned char>(text[end - 1 - back]) & 0xC0) == 0x80) ++back;
  if (back == end) return end;
  const auto lead = static_cast<unsigned char>(text[end - 1 - back]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return length > back + 1 ? end - 1 - back : end;
}

// A stream buffer that writes the program's UTF-8 to a console window as
// wide characters. The console's code page is never changed, so that a batch
// file that calls the program goes on reading its own lines in the code page
// it was read in before.
class WideConsoleBuffer final : public std::streambuf {
 public:
  explicit WideConsoleBuffer(HANDLE console) : console_(console) {}

 protected:
  int_type overflow(int_type character) override {
    if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(character);
    const char byte = traits_type::to_char_type(character);
    xsputn(&byte, 1);
    return character;
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<std::size_t>(count));
    const std::size_t whole = WholeCharacters(pending_);
    const std::wstring wide = WideFromUtf8(std::string_view(pending_).substr(0, whole));
    pending_.erase(0, whole);
    DWORD written = 0;
    if (!wide.empty() && !WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) {
      return 0;
    }
    return count;
  }

 private:
  HANDLE console_;
  std::string pending_;
};

// The stream goes to the console as wide characters when its handle is a
// console window; redirected to a file or a pipe, it stays UTF-8 bytes.
void WriteWideWhenConsole(std::ostream& stream, DWORD handle) {
  const HANDLE console = GetStdHandle(handle);
  DWORD mode = 0;
  if (console == INVALID_HANDLE_VALUE || console == nullptr || !GetConsoleMode(console, &mode)) return;
  stream.flush();
  stream.rdbuf(new WideConsoleBuffer(console));  // kept to the program's end, past every flush
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

void ShowUtf8OnConsole() {
  WriteWideWhenConsole(std::cout, STD_OUTPUT_HANDLE);
  WriteWideWhenConsole(std::cerr, STD_ERROR_HANDLE);
}

}  // namespace kazerune
