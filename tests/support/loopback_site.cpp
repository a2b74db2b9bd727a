#include "tests/support/loopback_site.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>

#include "tests/support/test_certificates.h"

namespace kazerune::testing {

namespace {

// A stalled answer waits at most this long when the site is never shut down.
constexpr auto kLongestStall = std::chrono::seconds(60);

// Compares header names without regard to case; with four iterators, names of different lengths
// are never equal.
bool SameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

// Returns the first header matching the name in any case; a missing header gives an empty string,
// just like a header with an empty value.
std::string RecordedRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (SameName(key, name)) return value;
  }
  return {};
}

// Counts repeats, so a header sent twice gives 2.
std::size_t RecordedRequest::HeaderCount(const std::string& name) const {
  return static_cast<std::size_t>(
      std::count_if(headers.begin(), headers.end(), [&](const auto& header) { return SameName(header.first, name); }));
}

// One server on an ephemeral port of 127.0.0.1, listening on its own thread.
struct LoopbackSite::Listener {
  std::unique_ptr<httplib::Server> server;
  int port = 0;
  // Set when listen_after_bind returns, so the constructor stops waiting even for a server that
  // never runs.
  std::atomic<bool> ended{false};
  std::thread thread;

  // On the given port, or on an ephemeral one for port 0.
  Listener(std::unique_ptr<httplib::Server> made, LoopbackSite& site, bool secure, Connections connections,
           int wantedPort)
      : server(std::move(made)) {
    if (!server->is_valid()) throw std::runtime_error("loopback site: server not valid");
    server->set_keep_alive_timeout(1);  // an idle connection does not hold up the shut-down for long
    // Closed allows one request per connection, so every request opens a new one.
    server->set_keep_alive_max_count(connections == Connections::Closed ? 1 : 1000);
    server->set_tcp_nodelay(true);  // no wait for delayed acknowledgements between header and body
    // The handler holds the site by reference, which is sound because the site owns its listeners
    // through https_ and http_.
    const auto handler = [&site, secure](const httplib::Request& request, httplib::Response& response) {
      site.Answer(request, response, secure);
    };
    server->Get(".*", handler);
    server->Post(".*", handler);
    // A failed bind gives a port of 0 or less, which throws below.
    port = wantedPort == 0 ? server->bind_to_any_port("127.0.0.1")
                           : (server->bind_to_port("127.0.0.1", wantedPort) ? wantedPort : -1);
    if (port <= 0) throw std::runtime_error("loopback site: no port");
    thread = std::thread([this] {
      server->listen_after_bind();
      ended = true;
    });
    while (!server->is_running() && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // stop makes listen_after_bind return, so that the join can finish.
  ~Listener() {
    server->stop();
    thread.join();
  }
};

// The certificate files are written before Listen, because the HTTPS server reads them by path.
LoopbackSite::LoopbackSite(Connections connections) : connections_(connections) {
  const TestCertificates& certificates = LoopbackCertificates();
  WriteFileBytes(files_ / "ca.pem", certificates.authorityPem);
  WriteFileBytes(files_ / "server.pem", certificates.serverCertificatePem);
  WriteFileBytes(files_ / "server.key", certificates.serverKeyPem);
  Listen(0, 0);
}

void LoopbackSite::Listen(int httpsPort, int httpPort) {
  https_ = std::make_unique<Listener>(
      std::make_unique<httplib::SSLServer>((files_ / "server.pem").c_str(), (files_ / "server.key").c_str()), *this,
      true, connections_, httpsPort);
  http_ = std::make_unique<Listener>(std::make_unique<httplib::Server>(), *this, false, connections_, httpPort);
}

void LoopbackSite::StopListening() {
  // The ports are saved before reset destroys the listeners that hold them.
  stoppedPorts_ = {https_->port, http_->port};
  https_.reset();
  http_.reset();
}

// Binds the saved ports again; this throws if another socket has taken one of them in the
// meantime.
void LoopbackSite::ListenAgain() { Listen(stoppedPorts_.first, stoppedPorts_.second); }

// stopping_ is set and announced before the servers are reset, so a handler waiting in
// WaitForShutDown returns and the listener's join can finish.
LoopbackSite::~LoopbackSite() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  shuttingDown_.notify_all();
  https_.reset();
  http_.reset();
}

// Replacing the list also restarts its turn counter at the first answer.
void LoopbackSite::Serve(const std::string& method, const std::string& target, std::vector<SiteAnswer> answers) {
  std::lock_guard lock(mutex_);
  pages_[{method, target}] = std::move(answers);
  answered_[{method, target}] = 0;
}

void LoopbackSite::AddPostFor(const std::string& path, const std::string& bodyPart, const std::string& body) {
  ServePostFor(path, bodyPart, {SiteAnswer{.body = body}});
}

// A route with the same path and bodyPart is replaced in place, keeping its position in the match
// order.
void LoopbackSite::ServePostFor(const std::string& path, const std::string& bodyPart, std::vector<SiteAnswer> answers) {
  std::lock_guard lock(mutex_);
  for (PostByBody& route : postsByBody_) {
    if (route.path == path && route.bodyPart == bodyPart) {
      route = {path, bodyPart, std::move(answers)};
      return;
    }
  }
  postsByBody_.push_back({path, bodyPart, std::move(answers)});
}

void LoopbackSite::AddGetStartingWith(const std::string& targetPrefix, const std::string& body) {
  std::lock_guard lock(mutex_);
  // Prefixes are tried in the order added; each one gives the same single answer every time.
  getsByPrefix_.emplace_back(targetPrefix, SiteAnswer{.body = body});
}

std::string LoopbackSite::HttpsHost() const { return "127.0.0.1:" + std::to_string(https_->port); }
std::string LoopbackSite::HttpHost() const { return "127.0.0.1:" + std::to_string(http_->port); }
std::string LoopbackSite::CaFile() const { return (files_ / "ca.pem").string(); }

SiteConfig LoopbackSite::Config() const {
  SiteConfig config;
  config.host = HttpsHost();
  config.httpHost = HttpHost();
  config.caFile = CaFile();
  config.pauseMs = 0;
  return config;
}

std::vector<RecordedRequest> LoopbackSite::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Binding port 0 makes the kernel choose a free loopback port; the socket is then closed, so
// nothing from it listens there.
int LoopbackSite::ClosedPort() {
  const int socketId = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socketId < 0) throw std::runtime_error("loopback site: no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  const bool bound = ::bind(socketId, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::getsockname(socketId, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  ::close(socketId);
  if (!bound) throw std::runtime_error("loopback site: no free port");
  return ntohs(address.sin_port);
}

void LoopbackSite::Answer(const httplib::Request& request, httplib::Response& response, bool secure) {
  SiteAnswer answer;
  {
    std::lock_guard lock(mutex_);
    // resumed is true only for an HTTPS request whose TLS session was reused.
    const bool resumed = secure && request.ssl && SSL_session_reused(request.ssl) == 1;
    requests_.push_back({secure,
                         resumed,
                         request.method,
                         request.target,
                         request.version,
                         {request.headers.begin(), request.headers.end()},
                         request.body});
    // The answer is picked under the same lock as the recording, so turn counters advance one
    // request at a time. Deliver runs outside the lock because WaitForShutDown takes the same
    // non-recursive mutex.
    answer = AnswerOf(request);
  }
  Deliver(answer, response);
}

SiteAnswer LoopbackSite::AnswerOf(const httplib::Request& request) {
  const bool post = request.method == "POST";
  // POST routes are keyed by path without the query, while GETs are keyed by the whole target.
  const std::string key = post ? request.target.substr(0, request.target.find('?')) : request.target;
  if (post) {
    for (PostByBody& route : postsByBody_) {
      if (route.path == key && request.body.find(route.bodyPart) != std::string::npos && !route.answers.empty()) {
        // For example, answers {500, page} give 500 to the first request and the page to the
        // second and every later one.
        return route.answers[std::min(route.answered++, route.answers.size() - 1)];
      }
    }
  }
  const auto found = pages_.find({request.method, key});
  // Prefix routes serve only GETs that have no exact page.
  if (found == pages_.end() && !post) {
    for (const auto& [prefix, answer] : getsByPrefix_) {
      if (key.starts_with(prefix)) return answer;
    }
  }
  // An exact page registered with an empty answer list also gets the 404.
  if (found == pages_.end() || found->second.empty()) {
    return {.status = 404, .body = "<html><body>no such page</body></html>"};
  }
  std::size_t& turn = answered_[found->first];
  return found->second[std::min(turn++, found->second.size() - 1)];
}

void LoopbackSite::Deliver(const SiteAnswer& answer, httplib::Response& response) {
  response.status = answer.status;
  for (const auto& [name, value] : answer.headers) response.set_header(name, value);
  switch (answer.delivery) {
    case SiteAnswer::Delivery::Whole:
      response.set_content(answer.body, answer.contentType.c_str());
      return;
    case SiteAnswer::Delivery::StallBeforeAnswer:
      // Holds the request until the site shuts down or kLongestStall passes, then sends the whole
      // body.
      WaitForShutDown();
      response.set_content(answer.body, answer.contentType.c_str());
      return;
    case SiteAnswer::Delivery::Chunked:
      response.set_chunked_content_provider(
          answer.contentType.c_str(), [body = answer.body](std::size_t offset, httplib::DataSink& sink) {
            constexpr std::size_t kChunk = 1024 * 1024;
            // Sends 1 MiB pieces: a body of 2.5 MiB goes out as 1, 1 and 0.5 MiB, then done.
            if (offset < body.size()) return sink.write(body.data() + offset, std::min(kChunk, body.size() - offset));
            sink.done();
            return true;
          });
      return;
    case SiteAnswer::Delivery::StallInBody:
    case SiteAnswer::Delivery::CutShort:
      const bool stall = answer.delivery == SiteAnswer::Delivery::StallInBody;
      response.set_content_provider(
          answer.body.size(), answer.contentType.c_str(),
          [this, body = answer.body, stall](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            // The first call writes half of the declared length, for example 500 of 1000 bytes;
            // returning false on the next call stops the transfer short of the Content-Length.
            if (offset == 0) return sink.write(body.data(), body.size() / 2);
            if (stall) WaitForShutDown();
            return false;
          });
      return;
  }
}

void LoopbackSite::WaitForShutDown() {
  std::unique_lock lock(mutex_);
  // The predicate guards against spurious wakeups; the wait ends once stopping_ is set or after
  // kLongestStall.
  shuttingDown_.wait_for(lock, kLongestStall, [this] { return stopping_; });
}

}  // namespace kazerune::testing
