// kazerune-cli: the crawl without a window.
#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "crawl/worker.h"
#include "main/cli/cli_app.h"
#include "main/cli/console.h"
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

}  // namespace

int main(int argc, char** argv) {
  kazerune::ShowUtf8OnConsole();
  const std::vector<std::string> arguments = kazerune::CommandLineArguments(argc, argv);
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
      kazerune::ProgramFolder(), std::cout,  std::cerr, kazerune::StandardErrorIsTerminal(),
      kazerune::DefaultClock(),  WatchWorker};
  return kazerune::RunCli(std::get<kazerune::CliOptions>(parsed), environment);
}
