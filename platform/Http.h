#pragma once
// The HTTP client of the game's services (libcurl). A request never blocks the caller: it runs on
// one worker thread, and its callback is delivered by Pump(), which the frame loop calls on the
// game thread. Only http and https addresses are accepted, redirects are not followed, and every
// answer is bounded in size and in time; an answer past either bound is a failure, never a part.
//
// Also here: the network's reachability as the game sees it (a setting, and whether the service
// server answered lately) and the server's base address.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct HttpRequest {
  std::string url;
  std::string body;
  std::string contentType = "text/json";
  // Sent as "Authorization: Bearer <token>"; never written to a log.
  std::string bearerToken;
  double timeoutSeconds = 10.0;              // the whole exchange, connection included
  size_t maxResponseBytes = 1024 * 1024;     // a longer answer is cut off and fails
};

struct HttpResponse {
  enum class Outcome {
    Ok,             // an HTTP answer arrived (any status)
    ConnectFailed,  // nobody answered at the address
    TimedOut,       // no full answer within the time
    TooLarge,       // the answer went past its bound
    BadAddress,     // not an http or https address
    Failed,         // any other transport error (a dropped connection, a TLS fault)
    Cancelled,      // the client shut down first
  };
  Outcome outcome = Outcome::Failed;
  int status = 0;     // the HTTP status when Ok
  std::string body;   // the answer's body when Ok
  std::string error;  // the transport error's text otherwise
  bool Ok() const { return outcome == Outcome::Ok; }
  // The server could not be reached at all (the game then counts the network as gone).
  bool Unreachable() const { return outcome == Outcome::ConnectFailed || outcome == Outcome::TimedOut; }
};

const char* OutcomeName(HttpResponse::Outcome o);

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a POST; `done` runs at a later Pump with the outcome (a bad address too). Returns the
  // request's number.
  uint64_t Post(HttpRequest request, Callback done);
  // Delivers every finished request's callback, in the order they finished.
  void Pump();
  // Requests started and not yet delivered.
  size_t Pending() const;
  // Pumps until nothing is pending or `seconds` have passed; false on timeout (tests, tools).
  bool WaitAll(double seconds);
  // Abandons what is in flight (their callbacks get Cancelled at the next Pump) and stops the
  // worker. A later Post starts it again.
  void Shutdown();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The client of the run.
HttpClient& Http();

// Whether the network is there for the game's services: the setting (a player can switch it
// off), and the service server's recent answers. A server that could not be reached counts as
// no network until `kRetryAfter` has passed or it answers again; before any contact it counts
// as reachable, so the first request tries.
class NetworkStatus {
 public:
  static constexpr std::chrono::seconds kRetryAfter{15};

  void SetEnabled(bool on) { enabled_ = on; }
  bool Enabled() const { return enabled_; }
  bool Reachable() const;
  // Every service answer reports here: true for an answer, false for an unreachable server.
  void ReportContact(bool reached);
  // The service server's base address, for example "http://127.0.0.1:3000/request/"; a command
  // name is appended to it. Empty: no server, which counts as no network.
  void SetServerBase(std::string url) { base_ = std::move(url); }
  const std::string& ServerBase() const { return base_; }

  void Reset() { *this = NetworkStatus(); }

 private:
  bool enabled_ = true;
  bool down_ = false;
  std::chrono::steady_clock::time_point downSince_{};
  std::string base_;
};

NetworkStatus& Network();

// True for an address of the form http://... or https://... (any case).
bool IsHttpUrl(const std::string& url);

}  // namespace platform
