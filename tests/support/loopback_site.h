#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/site_config.h"
#include "tests/support/test_files.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace kazerune::testing {

// One answer of the loopback site.
struct SiteAnswer {
  enum class Delivery {
    Whole,              // status, headers and body at once
    StallBeforeAnswer,  // nothing at all until the site is shut down
    StallInBody,        // headers and the first half of the body, then nothing
    CutShort,           // headers and the first half of the body, then the connection is closed
    Chunked,            // the whole body in chunks of 1 MB, its length not said before
  };

  int status = 200;
  std::string body{};
  std::vector<std::pair<std::string, std::string>> headers{};  // e.g. Set-Cookie, Location
  Delivery delivery = Delivery::Whole;
  std::string contentType = "text/html; charset=UTF-8";
};

// A request as the loopback site received it.
struct RecordedRequest {
  bool secure = false;                              // came in over HTTPS
  bool resumed = false;                             // over HTTPS: on a connection that resumed an earlier TLS session
  std::string method;                               // "GET", "POST"
  std::string target;                               // path and query as sent
  std::string version;                              // of the request line, "HTTP/1.1"
  std::multimap<std::string, std::string> headers;  // names as sent
  std::string body;

  // The first value of a header (name without regard to case); empty when absent.
  std::string Header(const std::string& name) const;
  // How many times the header was sent.
  std::size_t HeaderCount(const std::string& name) const;
};

// A web site on 127.0.0.1 for tests: HTTPS and plain HTTP on ephemeral ports,
// with a server certificate of a certificate authority made for the tests
// (CaFile() holds it in PEM). Both ports serve the same pages: GET by path
// and query as sent, POST by path. Unknown pages answer 404. Every request
// is recorded. Stalled answers are released when the site shuts down.
class LoopbackSite {
 public:
  enum class Connections {
    KeptAlive,  // a connection serves request after request
    Closed,     // closed after every answer ("Connection: close")
  };

  explicit LoopbackSite(Connections connections = Connections::KeptAlive);
  ~LoopbackSite();
  LoopbackSite(const LoopbackSite&) = delete;
  LoopbackSite& operator=(const LoopbackSite&) = delete;

  void AddGet(const std::string& target, const std::string& body) { AddGet(target, SiteAnswer{.body = body}); }
  void AddGet(const std::string& target, SiteAnswer answer) { Serve("GET", target, {std::move(answer)}); }
  void AddPost(const std::string& path, const std::string& body) { AddPost(path, SiteAnswer{.body = body}); }
  void AddPost(const std::string& path, SiteAnswer answer) { Serve("POST", path, {std::move(answer)}); }
  // Answers a POST to the path whose form body contains bodyPart; it comes
  // before an answer of AddPost for the same path.
  void AddPostFor(const std::string& path, const std::string& bodyPart, const std::string& body);
  // The same with answers in turn, the last repeating; it takes the place of
  // an earlier answer for the same path and body part.
  void ServePostFor(const std::string& path, const std::string& bodyPart, std::vector<SiteAnswer> answers);
  // Answers every GET whose target begins with targetPrefix and that has no
  // answer of its own; of several such prefixes, the first added answers.
  // Many pages then share one body.
  void AddGetStartingWith(const std::string& targetPrefix, const std::string& body);
  // Answers the requests in turn; the last answer repeats.
  void Serve(const std::string& method, const std::string& target, std::vector<SiteAnswer> answers);

  // "127.0.0.1:port" of the HTTPS and of the HTTP port.
  std::string HttpsHost() const;
  std::string HttpHost() const;
  // The certificate authority in a PEM file.
  std::string CaFile() const;
  // The site as a configuration: both hosts, the CA file and no pause.
  SiteConfig Config() const;

  std::vector<RecordedRequest> Requests() const;

  // The site goes away (nothing listens on its ports; pages and records
  // stay), and comes back on the same ports, as a server that is restarted.
  void StopListening();
  void ListenAgain();

  // A port of 127.0.0.1 on which nothing listens.
  static int ClosedPort();

 private:
  struct Listener;

  void Listen(int httpsPort, int httpPort);

  void Answer(const httplib::Request& request, httplib::Response& response, bool secure);
  // The answer to a request, counting its turn; called under the lock.
  SiteAnswer AnswerOf(const httplib::Request& request);
  void Deliver(const SiteAnswer& answer, httplib::Response& response);
  // Waits until the site shuts down (a minute at most).
  void WaitForShutDown();

  TempDir files_;
  Connections connections_;
  std::unique_ptr<Listener> https_;
  std::unique_ptr<Listener> http_;
  std::pair<int, int> stoppedPorts_;
  mutable std::mutex mutex_;
  std::condition_variable shuttingDown_;
  bool stopping_ = false;
  std::map<std::pair<std::string, std::string>, std::vector<SiteAnswer>> pages_;
  std::map<std::pair<std::string, std::string>, std::size_t> answered_;
  struct PostByBody {
    std::string path, bodyPart;
    std::vector<SiteAnswer> answers;
    std::size_t answered = 0;
  };
  std::vector<PostByBody> postsByBody_;
  std::vector<std::pair<std::string, SiteAnswer>> getsByPrefix_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace kazerune::testing
