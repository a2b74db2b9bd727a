// kazerune-cli: the crawl without a window.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include "net/system_text.h"
#else
#include <unistd.h>
#endif

#include "crawl/worker.h"
#include "main/cli/cli_app.h"
#include "net/program_folder.h"

namespace {

std::atomic<kazerune::Worker*> runningWorker{nullptr};

// Ctrl+C and SIGTERM ask a run to stop at its next poll point. Outside a run
// (the city refresh, the site check, a merge) they end the program as usual:
// the refresh replaces its table in one transaction, the files of a merge
// are renamed into place only when whole.
extern "C" void OnStopSignal(int signal) {
  if (kazerune::Worker* worker = runningWorker.load()) {
    worker->Terminate();
    return;
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void WatchWorker(kazerune::Worker* worker) { runningWorker = worker; }

bool StandardErrorIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

// The arguments as UTF-8, the program's text. On Windows they come from the
// wide command line: argv holds them in the ANSI code page, which cannot
// name every file.
std::vector<std::string> Arguments(int argc, char** argv) {
#ifdef _WIN32
  int count = 0;
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(kazerune::Utf8FromWide(wide[i]));
    LocalFree(wide);
    return arguments;
  }
#endif
  return {argv, argv + argc};
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  SetConsoleOutputCP(CP_UTF8);  // the program writes UTF-8
#endif
  const std::vector<std::string> arguments = Arguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  const auto parsed = kazerune::ParseCliOptions(static_cast<int>(pointers.size()), pointers.data());
  if (const auto* exit = std::get_if<kazerune::CliExit>(&parsed)) {
    (exit->code == 0 ? std::cout : std::cerr) << exit->text << "\n";
    return exit->code;
  }
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  const kazerune::CliEnvironment environment{
      kazerune::ProgramFolder(), std::cout,  std::cerr, StandardErrorIsTerminal(),
      kazerune::DefaultClock(),  WatchWorker};
  return kazerune::RunCli(std::get<kazerune::CliOptions>(parsed), environment);
}
