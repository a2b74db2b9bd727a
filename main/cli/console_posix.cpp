/*
 * Arguments pass through as the system gives them, standard error is tested with isatty, and the
 * terminal needs no setup for UTF-8.
 */
#include "main/cli/console.h"

#include <unistd.h>

namespace kazerune {

std::vector<std::string> CommandLineArguments(int argc, char** argv) { return {argv, argv + argc}; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

void ShowUtf8OnConsole() {}

}  // namespace kazerune
