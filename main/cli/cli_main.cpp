// kazerune-cli: the crawl without a window.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <variant>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "crawl/worker.h"
#include "main/cli/cli_app.h"
#include "net/program_folder.h"

namespace {

std::atomic<kazerune::TMyThread*> runningWorker{nullptr};

// Ctrl+C and SIGTERM ask the run to stop at its next poll point.
extern "C" void OnStopSignal(int) {
  if (kazerune::TMyThread* worker = runningWorker.load()) worker->Terminate();
}

void WatchWorker(kazerune::TMyThread* worker) { runningWorker = worker; }

bool StandardErrorIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = kazerune::ParseCliOptions(argc, argv);
  if (const auto* exit = std::get_if<kazerune::CliExit>(&parsed)) {
    (exit->code == 0 ? std::cout : std::cerr) << exit->text << "\n";
    return exit->code;
  }
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  const kazerune::CliEnvironment environment{
      kazerune::ProgramFolder(), std::cout, std::cerr, StandardErrorIsTerminal(), kazerune::DefaultClock(), WatchWorker};
  return kazerune::RunCli(std::get<kazerune::CliOptions>(parsed), environment);
}
