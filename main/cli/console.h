#pragma once

#include <string>
#include <vector>

namespace kazerune {

// The command line and the console of kazerune-cli as the system has them
// (console_windows.cpp, console_posix.cpp).

// The arguments as UTF-8, the program's text. On Windows they come from the
// wide command line: argv holds them in the ANSI code page, which cannot
// name every file.
std::vector<std::string> CommandLineArguments(int argc, char** argv);
// Whether standard error is a terminal (a console window on Windows).
bool StandardErrorIsTerminal();
// Has the console show the UTF-8 that the program writes to std::cout and
// std::cerr. On Windows what goes to a console window is written as wide
// characters and the console's code page is left as it was (a batch file
// reads its lines in that code page); output redirected to a file or a pipe
// stays UTF-8. Elsewhere the terminal takes UTF-8 already.
void ShowUtf8OnConsole();

}  // namespace kazerune
