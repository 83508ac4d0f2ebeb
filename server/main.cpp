// gullhaven-server: the game-service server. Serves until SIGINT or SIGTERM; the staff commands
// change the database and exit.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "server/GameServer.h"

namespace {

// Raised by the signal handler and polled by main's waiting loop; volatile sig_atomic_t is the
// type a handler may write while it interrupts other code.
volatile std::sig_atomic_t gStop = 0;
// Only raises the flag: GameServer::Stop waits for requests and closes the database, which must
// not be done inside a signal handler.
extern "C" void OnSignal(int) { gStop = 1; }

const char* kHelp =
    "Usage: gullhaven-server --db FILE [--listen ADDR:PORT] [--quiet]\n"
    "       gullhaven-server --db FILE --set-banner PNG --banner-name NAME [--banner-url URL] [--banner-percent N]\n"
    "       gullhaven-server --db FILE --clear-banner\n"
    "       gullhaven-server --db FILE --grant CSNAME TYPE VALUE\n"
    "  --db FILE          the SQLite database (made and migrated when needed)\n"
    "  --listen ADDR:PORT where to listen (default 127.0.0.1:3000; port 0 picks a free one)\n"
    "  --quiet            no line per request\n"
    "  --set-banner PNG   the daily configuration's banner picture (PNG, at most 256 KiB)\n"
    "  --grant CSNAME TYPE VALUE  a reward for a customer-service name (TYPE coin or noads)\n"
    "Commands are POSTs to http://ADDR:PORT/request/<command>.\n";

int Fail(const std::string& what) {
  std::fprintf(stderr, "gullhaven-server: %s\n", what.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  ghserver::ServerOptions o;
  std::string banner, bannerName, bannerUrl;
  int bannerPercent = 100;
  bool clearBanner = false;
  std::vector<std::string> grant;
  for (size_t i = 0; i < a.size(); ++i) {
    // Takes the argument after the current option and moves `i` onto it, so the loop does not read
    // the value as an option itself. With no argument left the process ends with code 2.
    auto next = [&](const char* what) -> std::string {
      if (i + 1 >= a.size()) {
        std::fprintf(stderr, "gullhaven-server: %s needs %s\n", a[i].c_str(), what);
        std::exit(2);
      }
      return a[++i];
    };
    if (a[i] == "--help" || a[i] == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a[i] == "--db") {
      o.db = next("a file");
    } else if (a[i] == "--listen") {
      const std::string v = next("ADDR:PORT");
      const size_t colon = v.rfind(':');
      char* end = nullptr;
      const long port = colon == std::string::npos ? -1 : std::strtol(v.c_str() + colon + 1, &end, 10);
      // `end` stays null without a colon, and `*end` is non-zero when text follows the digits, as
      // in "3000x".
      if (colon == std::string::npos || colon == 0 || !end || *end || port < 0 || port > 65535)
        return Fail("--listen needs ADDR:PORT with a port from 0 to 65535, not \"" + v + "\"");
      o.host = v.substr(0, colon);
      o.port = static_cast<int>(port);
    } else if (a[i] == "--quiet") {
      o.logRequests = false;
    } else if (a[i] == "--set-banner") {
      banner = next("a PNG file");
    } else if (a[i] == "--banner-name") {
      bannerName = next("a name");
    } else if (a[i] == "--banner-url") {
      bannerUrl = next("an address");
    } else if (a[i] == "--banner-percent") {
      bannerPercent = std::atoi(next("a number").c_str());
    } else if (a[i] == "--clear-banner") {
      clearBanner = true;
    } else if (a[i] == "--grant") {
      // A braced list is evaluated left to right, so the three calls take name, type and value in
      // the order typed; as plain function arguments their order would be open.
      grant = {next("a customer-service name"), next("a type"), next("a value")};
    } else {
      return Fail("unknown option " + a[i] + "\n" + kHelp);
    }
  }
  if (o.db.empty()) return Fail("--db FILE is needed\n" + std::string(kHelp));

  // One staff option is enough to make this a one-shot run that never listens. Clearing comes
  // before setting, so both together leave the new banner in place, and a failed step keeps the
  // later ones from running.
  if (!banner.empty() || clearBanner || !grant.empty()) {
    ghserver::Database db;
    std::string error;
    if (!db.Open(o.db, error)) return Fail(error);
    bool ok = true;
    if (clearBanner) ok = ghserver::ClearBanner(db, error);
    if (ok && !banner.empty()) ok = ghserver::SetBanner(db, banner, bannerName, bannerUrl, bannerPercent, error);
    if (ok && !grant.empty()) ok = ghserver::Grant(db, grant[0], grant[1], grant[2], error);
    if (!ok) return Fail(error);
    std::puts("done");
    return 0;
  }

  ghserver::GameServer server;
  std::string error;
  if (!server.Start(o, error)) return Fail(error);
  // Installed only once the server runs; a failed start has already returned.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::printf("Listening on %s (database %s)\n", server.BaseUrl().c_str(), o.db.string().c_str());
  // Output to a pipe or file is buffered in blocks, so without the flush a waiting launcher would
  // not see this line while the loop below runs.
  std::fflush(stdout);
  while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.Stop();
  std::puts("Stopped");
  return 0;
}
