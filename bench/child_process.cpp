/*
 * ChildLauncher forks a launcher process when it is made and talks to it over two pipes. Run sends
 * the output file and the arguments as length-prefixed strings; the launcher spawns the program
 * with its output sent to that file, waits for it with wait4, and writes the ChildUsage back as
 * raw bytes. Each Run blocks until its answer comes, so requests are served one at a time, in
 * order. Closing the request pipe in the destructor ends the launcher's loop.
 */
#include "bench/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>

extern char** environ;

namespace kazerune::bench {

namespace {

// tv_usec counts microseconds, so 1 s and 500000 µs give 1.5.
double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

// Standard output and standard error of the child into the file.
class OutputRedirect {
 public:
  explicit OutputRedirect(const std::string& file) {
    posix_spawn_file_actions_init(&actions_);
    // The file is opened in the child, created with mode 0644 when missing and emptied when
    // present.
    posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard error becomes a copy of the redirected standard output, so both streams go into the
    // same file.
    posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO);
  }
  ~OutputRedirect() { posix_spawn_file_actions_destroy(&actions_); }
  OutputRedirect(const OutputRedirect&) = delete;
  OutputRedirect& operator=(const OutputRedirect&) = delete;
  const posix_spawn_file_actions_t* Actions() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Spawns the program and waits for it.
ChildUsage SpawnAndWait(std::vector<std::string> arguments, const std::string& outputFile) {
  std::vector<char*> argv;
  // The pointers point into `arguments`, taken by value, and stay valid until the function
  // returns.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const OutputRedirect redirect(outputFile);

  ChildUsage usage;
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  // posix_spawn does not search PATH, so argv[0] must be a path to the program. On failure the
  // default usage is returned.
  if (posix_spawn(&child, argv[0], redirect.Actions(), nullptr, argv.data(), environ) != 0) return usage;
  int status = 0;
  rusage resources{};
  // wait4 also fills in the resource usage of that one child.
  if (wait4(child, &status, 0, &resources) != child) return usage;
  usage.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A child ended by a signal has no exit status and is reported as -1.
  usage.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  usage.cpuSeconds = Seconds(resources.ru_utime) + Seconds(resources.ru_stime);
  // ru_maxrss is read as kilobytes, so 2048 gives 2.0 MB.
  usage.peakRssMb = static_cast<double>(resources.ru_maxrss) / 1024.0;
  return usage;
}

// The pipe between this process and the launcher: strings go as their length
// and their bytes, the usage as its bytes.
bool WriteBytes(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    // End of file or an error stops the transfer; a write cut short by a signal is not retried.
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool ReadBytes(int fd, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = ::read(fd, bytes, size);
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool WriteStrings(int fd, const std::vector<std::string>& strings) {
  // The count and each length go as 64-bit values in the machine's byte order, which is enough for
  // two processes on the same machine.
  const std::uint64_t count = strings.size();
  if (!WriteBytes(fd, &count, sizeof count)) return false;
  for (const std::string& text : strings) {
    const std::uint64_t size = text.size();
    if (!WriteBytes(fd, &size, sizeof size) || !WriteBytes(fd, text.data(), text.size())) return false;
  }
  return true;
}

bool ReadStrings(int fd, std::vector<std::string>& strings) {
  std::uint64_t count = 0;
  if (!ReadBytes(fd, &count, sizeof count)) return false;
  strings.assign(count, {});
  for (std::string& text : strings) {
    std::uint64_t size = 0;
    if (!ReadBytes(fd, &size, sizeof size)) return false;
    text.resize(size);
    if (!ReadBytes(fd, text.data(), size)) return false;
  }
  return true;
}

// The launcher: runs each request (the output file, then the arguments)
// until the pipe closes.
[[noreturn]] void Launch(int requests, int answers) {
  std::vector<std::string> request;
  // The loop ends when the pipe closes, or on a request of fewer than two strings (an output file
  // with no program).
  while (ReadStrings(requests, request) && request.size() >= 2) {
    const std::string outputFile = request.front();
    request.erase(request.begin());
    const ChildUsage usage = SpawnAndWait(request, outputFile);
    if (!WriteBytes(answers, &usage, sizeof usage)) break;
  }
  // _exit ends the forked copy without running the parent's atexit handlers or static destructors,
  // and without flushing stdio buffers it inherited.
  _exit(0);
}

}  // namespace

ChildLauncher::ChildLauncher() {
  int requests[2], answers[2];
  if (pipe(requests) != 0 || pipe(answers) != 0) throw std::runtime_error("no pipe for the launcher");
  launcher_ = fork();
  if (launcher_ < 0) throw std::runtime_error("the launcher could not be forked");
  // Each side closes the pipe ends it does not use, so that closing the parent's write end brings
  // end of file to the launcher.
  if (launcher_ == 0) {
    close(requests[1]);
    close(answers[0]);
    Launch(requests[0], answers[1]);
  }
  close(requests[0]);
  close(answers[1]);
  toLauncher_ = requests[1];
  fromLauncher_ = answers[0];
}

ChildLauncher::~ChildLauncher() {
  // Closing the request pipe makes the launcher's read fail, so it exits; waitpid then collects
  // it.
  close(toLauncher_);
  close(fromLauncher_);
  waitpid(launcher_, nullptr, 0);
}

ChildUsage ChildLauncher::Run(const std::vector<std::string>& arguments, const std::filesystem::path& outputFile) {
  std::vector<std::string> request = {outputFile.string()};
  request.insert(request.end(), arguments.begin(), arguments.end());
  ChildUsage usage;
  // A failure to send the request or to read the answer returns a default ChildUsage.
  if (!WriteStrings(toLauncher_, request) || !ReadBytes(fromLauncher_, &usage, sizeof usage)) return {};
  return usage;
}

}  // namespace kazerune::bench
