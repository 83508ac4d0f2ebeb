// Load test of the game-service server: many players at once, each signing in and then saving
// its cloud slot and reading it back in a loop for a while, on loopback only. Reports requests a
// second, latency percentiles, errors and documents lost (a read that does not give back the
// player's last save, or a slot that does not hold it at the end).
//
//   build/bench/gh_bench_server_load [--clients 64] [--seconds 60] [--doc-bytes 6000]
//                                    [--server http://127.0.0.1:3000/request/]
// Without --server it starts its own server on a free loopback port with a fresh database.
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/GameServer.h"

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// One player's tally. Each thread writes its own Result without a lock, and main adds them up
// after the join.
struct Result {
  std::vector<double> latencyMs;
  long long requests = 0, errors = 0, lost = 0;
};

// Where the requests go. The path must end in a slash, because the command name is appended
// straight to it.
struct Target {
  std::string host;
  int port = 0;
  std::string path;  // "/request/"
};

// Compares the text only and resolves nothing, so another name for this machine is refused too.
bool Loopback(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "::1"; }

// The player's loop: sign in, then save and read back until the time is up.
void Player(const Target& t, Clock::time_point until, size_t docBytes, Result& out) {
  // One client per player, with its connection kept open, so the latencies are not dominated by
  // connecting anew for each request.
  httplib::Client c(t.host, t.port);
  c.set_keep_alive(true);
  c.set_tcp_nodelay(true);
  c.set_read_timeout(10, 0);
  auto post = [&](const std::string& command, const json& body, const std::string& token) -> json {
    httplib::Headers h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    const auto start = Clock::now();
    auto r = c.Post((t.path + command).c_str(), h, body.dump(), "text/json");
    // Recorded before the outcome is looked at, so failed and timed-out requests count in the
    // percentiles too.
    out.latencyMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    ++out.requests;
    if (!r) {
      ++out.errors;
      // Being static, this one mutex is shared by all player threads and keeps their error lines
      // from mixing.
      static std::mutex mu;
      std::lock_guard<std::mutex> lock(mu);
      std::fprintf(stderr, "%s: %s\n", command.c_str(), httplib::to_string(r.error()).c_str());
      return json::object();
    }
    // With exceptions off, a malformed body gives a discarded value. Turning anything but an
    // object into an empty one lets value() fall back to its defaults, so such an answer counts as
    // an error through the default result of -1.
    json j = json::parse(r->body, nullptr, false);
    if (!j.is_object()) j = json::object();
    if (j.value("result", -1) != 0) ++out.errors;
    return j;
  };
  json who = post("signIn", json{{"packageName", ghserver::kPackageName}}, "");
  const std::string id = who.value("playerId", ""), token = who.value("token", "");
  // Without an id there is no slot to name, so this player ends after its one request.
  if (id.empty()) return;
  const std::string slot = id + "_Gullhaven_Data";
  std::string last;
  // The counter goes into the document, so each save differs from the one before and a stale read
  // shows up. The deadline is checked only between rounds, so a round under way is finished.
  for (long long played = 1; Clock::now() < until; ++played) {
    std::string doc = "{\"ID\":\"" + id + "\",\"Coin\":\"" + std::to_string(played) + "\",\"pad\":\"";
    // The test comes before the subtraction because size_t would wrap round when the opening part
    // alone exceeds the requested size.
    doc.append(docBytes > doc.size() + 3 ? docBytes - doc.size() - 3 : 0, 'x');
    doc += "\"}";
    json w = post("slotWrite", json{{"playerId", id}, {"slot", slot}, {"data", doc}, {"playedTime", played * 1000},
                                    {"description", "load test"}},
                  token);
    // A refused save leaves last alone, so later reads are compared with the last save that was
    // confirmed.
    if (w.value("result", -1) == 0) last = doc;
    json r = post("slotRead", json{{"playerId", id}, {"slot", slot}}, token);
    if (r.value("result", -1) == 0 && r.value("data", "") != last) ++out.lost;
  }
  // At the end the slot holds the last save that was answered as written.
  json end = post("slotRead", json{{"playerId", id}, {"slot", slot}}, token);
  // The result is not tested here: once something was saved, a failed final read counts as a lost
  // document as well.
  if (end.value("data", "") != last) ++out.lost;
}

}  // namespace

int main(int argc, char** argv) {
  int clients = 64;
  double seconds = 60;
  size_t docBytes = 6000;
  std::string server;
  // Flags are read in pairs, so a last flag without its value is ignored, as is an unknown pair.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--clients") clients = std::atoi(v.c_str());
    else if (a == "--seconds") seconds = std::atof(v.c_str());
    else if (a == "--doc-bytes") docBytes = static_cast<size_t>(std::atol(v.c_str()));
    else if (a == "--server") server = v;
  }
  // Bounded: a load test never runs away.
  clients = std::clamp(clients, 1, 256);
  seconds = std::clamp(seconds, 1.0, 120.0);
  // A negative size has wrapped to a huge size_t by now and ends at the upper bound of 153600.
  docBytes = std::clamp<size_t>(docBytes, 100, 150 * 1024);

  Target t{"127.0.0.1", 0, "/request/"};
  ghserver::GameServer own;
  const auto dir = std::filesystem::temp_directory_path() / ("gh-server-load-" + std::to_string(::getpid()));
  if (server.empty()) {
    std::filesystem::create_directories(dir);
    ghserver::ServerOptions o;
    o.port = 0;
    o.db = dir / "load.db";
    o.logRequests = false;
    // More threads than players: 64 clients give 72.
    o.threads = clients + 8;
    std::string error;
    if (!own.Start(o, error)) {
      std::fprintf(stderr, "cannot start the server: %s\n", error.c_str());
      return 1;
    }
    t.port = own.Port();
  } else {
    // http://HOST:PORT/PATH
    const size_t hostAt = server.find("://");
    // Without "://" hostAt + 3 wraps round to 2 and the searches still run, so the results are
    // checked together before use.
    const size_t colon = server.find(':', hostAt + 3), slash = server.find('/', hostAt + 3);
    if (hostAt == std::string::npos || colon == std::string::npos || slash == std::string::npos) {
      std::fprintf(stderr, "--server needs http://HOST:PORT/PATH/\n");
      return 2;
    }
    // For localhost, port 3000 and path /request/, hostAt is 4, colon 16 and slash 21: the host is
    // the 9 characters from 7, the port the 4 from 17.
    t.host = server.substr(hostAt + 3, colon - hostAt - 3);
    t.port = std::atoi(server.substr(colon + 1, slash - colon - 1).c_str());
    t.path = server.substr(slash);
    if (!Loopback(t.host)) {
      std::fprintf(stderr, "the load test runs against loopback addresses only, not %s\n", t.host.c_str());
      return 2;
    }
  }

  std::printf("%d clients saving and loading for %.0f s (documents of %zu bytes) on %s:%d\n", clients, seconds,
              docBytes, t.host.c_str(), t.port);
  std::fflush(stdout);
  // Sized before the threads start, since each holds a reference to its element and growth would
  // move them.
  std::vector<Result> results(static_cast<size_t>(clients));
  std::vector<std::thread> threads;
  const auto started = Clock::now();
  const auto until = started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (int i = 0; i < clients; ++i)
    threads.emplace_back([&, i] { Player(t, until, docBytes, results[static_cast<size_t>(i)]); });
  for (auto& th : threads) th.join();
  // Measured after the join, so the rate includes the time players ran past the deadline.
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();

  Result all;
  for (auto& r : results) {
    all.requests += r.requests;
    all.errors += r.errors;
    all.lost += r.lost;
    all.latencyMs.insert(all.latencyMs.end(), r.latencyMs.begin(), r.latencyMs.end());
  }
  std::sort(all.latencyMs.begin(), all.latencyMs.end());
  auto pct = [&](double p) {
    if (all.latencyMs.empty()) return 0.0;
    // With 200 sorted samples p50 takes index 100. The cap keeps the index inside the list.
    return all.latencyMs[std::min(all.latencyMs.size() - 1, static_cast<size_t>(p * all.latencyMs.size()))];
  };
  // Only the server started here can be counted directly; -1 leaves the slot count out of the
  // report.
  const long long slots = server.empty() ? own.Db().CountSlots() : -1;
  std::printf("requests %lld in %.1f s: %.0f a second\n", all.requests, elapsed, all.requests / elapsed);
  std::printf("latency ms: p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", pct(0.50), pct(0.90), pct(0.99),
              all.latencyMs.empty() ? 0.0 : all.latencyMs.back());
  std::printf("errors %lld, documents lost %lld", all.errors, all.lost);
  if (slots >= 0) std::printf(", slots stored %lld of %d players", slots, clients);
  std::printf("\n");
  own.Stop();
  std::error_code ec;
  // The error_code form does not throw, so a failed clean-up cannot change the exit code.
  std::filesystem::remove_all(dir, ec);
  return all.errors == 0 && all.lost == 0 ? 0 : 1;
}
