/*
 * Answers the game's JSON commands over HTTP and carries them out on the database. Start opens the
 * database, binds the socket and runs the accept loop on a thread of its own; Stop ends them in
 * the opposite order. For each request the routed lambda parses the body, Run picks the member
 * function for the command, and the Answer it returns becomes both the response and the log line.
 * Slot commands check the player's token before they reach a slot. The banner and reward functions
 * at the end work directly on a Database and need no running server.
 */
#include "server/GameServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

namespace ghserver {

using json = nlohmann::ordered_json;

namespace {

// Lengths are counted in bytes, not characters. This bound also covers the package name,
// customer-service names and reward types.
constexpr size_t kMaxIdLength = 64;
constexpr size_t kMaxSlotNameLength = 128;
constexpr size_t kMaxDescriptionLength = 256;
// Applies to the picture before encoding: 262144 bytes become 349528 characters of Base64 in the
// configuration.
constexpr size_t kMaxBannerBytes = 256 * 1024;

// `status` is the HTTP status, while the game's own result code sits in the body under "result"; a
// refusal can therefore travel with status 200.
struct Answer {
  int status = 200;
  json body;
  std::string who;  // the player or customer-service name, for the log line
};

Answer Result(int code, int status = 200) {
  Answer a;
  a.status = status;
  a.body = json{{"result", code}};
  return a;
}

// A text field of the record, present, a string and within its bound.
bool TextField(const json& j, const char* key, size_t maxLen, std::string& out) {
  // `out` is filled even when the text turns out too long, so a caller must not use it after a
  // false return.
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return out.size() <= maxLen;
}

// Returns an empty string for a missing header, another scheme or a bare prefix. Authenticate
// refuses an empty token, so these cases need no check of their own.
std::string BearerToken(const httplib::Request& req) {
  const std::string h = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  if (h.size() <= prefix.size() || h.compare(0, prefix.size(), prefix) != 0) return {};
  return h.substr(prefix.size());
}

bool IsHttpLink(const std::string& url) {
  // rfind with start position 0 can match only at the beginning, so it works as a prefix test
  // without searching the rest.
  auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
  return starts("http://") || starts("https://");
}

// Built afresh for each request and used on the server's worker threads. It keeps only references,
// so the database and options must outlive the call, and shared state is guarded by the database's
// lock.
class Handlers {
 public:
  Handlers(Database& db, const ServerOptions& o) : db_(db), o_(o) {}

  Answer Run(const std::string& command, const json& j, const std::string& token) {
    using Fn = Answer (Handlers::*)(const json&, const std::string&);
    // The map is built once and its keys are case-sensitive. A new command needs an entry here and
    // a member function with the same signature; the route admits only letters in a command's
    // name.
    static const std::map<std::string, Fn> kCommands = {
        {"config", &Handlers::Config},         {"csNameCreate", &Handlers::CsNameCreate},
        {"csReward", &Handlers::CsReward},     {"signIn", &Handlers::SignIn},
        {"slotWrite", &Handlers::SlotWrite},   {"slotRead", &Handlers::SlotRead},
        {"slotDelete", &Handlers::SlotDelete},
    };
    auto it = kCommands.find(command);
    if (it == kCommands.end()) return Result(kInvalidRequest, 404);
    return (this->*(it->second))(j, token);
  }

 private:
  // Returns false both for a broken field and for a foreign package; `malformed` tells them apart,
  // so that callers answer the first with 400 and the second with 200 and a result code.
  bool KnownPackage(const json& j, bool& malformed) {
    std::string pkg;
    malformed = !TextField(j, "packageName", kMaxIdLength, pkg);
    return !malformed && pkg == kPackageName;
  }

  Answer Config(const json& j, const std::string&) {
    bool bad = false;
    if (!KnownPackage(j, bad)) return Result(bad ? kInvalidRequest : kNoProject, bad ? 400 : 200);
    auto c = db_.Config();
    if (!c) return Result(kDbQueryError, 500);
    Answer a = Result(kSuccess);
    a.body["percent"] = c->percent;
    a.body["bannerUID"] = c->bannerUID;
    a.body["bannerName"] = c->bannerName;
    a.body["androidUrl"] = c->androidUrl;
    a.body["iosUrl"] = c->iosUrl;
    a.body["bannerImage"] = c->bannerImageBase64;
    return a;
  }

  Answer CsNameCreate(const json& j, const std::string&) {
    bool bad = false;
    if (!KnownPackage(j, bad)) return Result(bad ? kInvalidRequest : kNoProject, bad ? 400 : 200);
    auto name = db_.CreateCsName();
    if (!name) return Result(kDbQueryError, 500);
    Answer a = Result(kSuccess);
    a.body["csName"] = *name;
    a.who = *name;
    return a;
  }

  Answer CsReward(const json& j, const std::string&) {
    bool bad = false;
    std::string cs;
    // The outcome is kept so that a malformed csName is reported before a foreign package, which
    // gets a result code of its own in this command.
    const bool known = KnownPackage(j, bad);
    if (bad || !TextField(j, "csName", kMaxIdLength, cs)) return Result(kInvalidRequest, 400);
    if (!known) return Result(kCsNoProject);
    Answer a;
    // The name is checked first because CollectRewards gives an empty list both for an unknown
    // name and for one with nothing open.
    if (!db_.CsNameExists(cs)) {
      a = Result(kCsNoName);
    } else if (auto rewards = db_.CollectRewards(cs); !rewards) {
      a = Result(kDbQueryError, 500);
    } else if (rewards->empty()) {
      a = Result(kCsNothingToGrant);
    } else {
      // By now the rewards are already marked collected, so a repeated request answers
      // kCsNothingToGrant until something new is granted.
      a = Result(kSuccess);
      a.body["rewards"] = json::array();
      for (const Reward& r : *rewards) a.body["rewards"].push_back(json{{"type", r.type}, {"value", r.value}});
    }
    a.who = cs;
    return a;
  }

  Answer SignIn(const json& j, const std::string& token) {
    bool bad = false;
    if (!KnownPackage(j, bad)) return Result(bad ? kInvalidRequest : kNoProject, bad ? 400 : 200);
    // Only a missing playerId creates a player. One that is present but not a string, or too long,
    // is refused below, so a faulty client does not get a new account.
    if (!j.contains("playerId")) {
      auto p = db_.CreatePlayer();
      if (!p) return Result(kDbQueryError, 500);
      Answer a = Result(kSuccess);
      a.body["playerId"] = p->id;
      a.body["token"] = p->token;
      a.who = p->id + " (new)";
      return a;
    }
    std::string id;
    if (!TextField(j, "playerId", kMaxIdLength, id)) return Result(kInvalidRequest, 400);
    // An unknown player and a wrong token give the same answer, so the reply does not reveal which
    // ids exist.
    if (!db_.Authenticate(id, token)) {
      Answer a = Result(kSignInRefused, 401);
      a.who = id;
      return a;
    }
    Answer a = Result(kSuccess);
    a.body["playerId"] = id;
    a.who = id;
    return a;
  }

  // The player and slot of a slot command, once its token is checked; the answer to give
  // otherwise.
  std::optional<Answer> SlotOwner(const json& j, const std::string& token, std::string& id, std::string& slot) {
    if (!TextField(j, "playerId", kMaxIdLength, id) || !TextField(j, "slot", kMaxSlotNameLength, slot) ||
        slot.empty())
      return Result(kInvalidRequest, 400);
    if (!db_.Authenticate(id, token)) {
      Answer a = Result(kSignInRefused, 401);
      a.who = id;
      return a;
    }
    return std::nullopt;
  }

  Answer SlotWrite(const json& j, const std::string& token) {
    std::string id, slot, data, description;
    // A returned Answer means refusal, while nullopt means `id` and `slot` are filled and the
    // token matched. The save itself is examined only after that.
    if (auto refused = SlotOwner(j, token, id, slot)) return *refused;
    auto played = j.find("playedTime");
    // `data` and `description` may be empty but must be present. The played time must be a JSON
    // integer, so 12.0 is refused; an unsigned value too large for int64_t turns negative in the
    // conversion and is refused by the same test.
    if (!TextField(j, "data", o_.maxSlotBytes, data) || !TextField(j, "description", kMaxDescriptionLength, description) ||
        played == j.end() || !played->is_number_integer() || played->get<int64_t>() < 0)
      return Result(kInvalidRequest, 400);
    Answer a;
    switch (db_.WriteSlot(id, slot, data, played->get<int64_t>(), description)) {
      case Database::WriteResult::Written: a = Result(kSuccess); break;
      // The client gets 409 when the stored save has a longer played time, and that save stays as
      // it was.
      case Database::WriteResult::OlderThanStored: a = Result(kSlotOlderThanStored, 409); break;
      case Database::WriteResult::Failed: a = Result(kDbQueryError, 500); break;
    }
    a.who = id;
    return a;
  }

  Answer SlotRead(const json& j, const std::string& token) {
    std::string id, slot;
    if (auto refused = SlotOwner(j, token, id, slot)) return *refused;
    auto r = db_.ReadSlot(id, slot);
    // A slot that was never written also answers success, with empty data and description and a
    // played time of 0; only a database failure gives 500.
    Answer a = r ? Result(kSuccess) : Result(kDbQueryError, 500);
    if (r) {
      a.body["data"] = r->data;
      a.body["playedTime"] = r->playedTimeMs;
      a.body["description"] = r->description;
    }
    a.who = id;
    return a;
  }

  Answer SlotDelete(const json& j, const std::string& token) {
    std::string id, slot;
    if (auto refused = SlotOwner(j, token, id, slot)) return *refused;
    Answer a = db_.DeleteSlot(id, slot) ? Result(kSuccess) : Result(kDbQueryError, 500);
    a.who = id;
    return a;
  }

  Database& db_;
  const ServerOptions& o_;
};

}  // namespace

GameServer::GameServer() = default;
// Destroying a thread that is still joinable ends the program, so the destructor goes through
// Stop, which joins it.
GameServer::~GameServer() { Stop(); }

std::string GameServer::BaseUrl() const {
  // Uses the port really bound, so with a requested port of 0 the address holds the one the system
  // chose.
  return "http://" + options_.host + ":" + std::to_string(port_) + "/request/";
}

bool GameServer::Start(const ServerOptions& options, std::string& error) {
  // Starting again first shuts down an earlier run, so options_ and the database are not replaced
  // while handlers use them.
  Stop();
  options_ = options;
  if (!db_.Open(options_.db, error)) return false;
  http_ = std::make_unique<httplib::Server>();
  const int threads = options_.threads;
  // The library calls this when its loop starts and owns the pool it gets. The thread count is
  // captured by value because the lambda outlives this scope.
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  http_->set_payload_max_length(options_.maxBodyBytes);
  http_->set_read_timeout(options_.readTimeoutSeconds, 0);
  http_->set_write_timeout(options_.readTimeoutSeconds, 0);
  // A kept-alive connection holds one of the server's threads: idle ones let go soon.
  http_->set_keep_alive_timeout(1);
  http_->set_keep_alive_max_count(100);
  // An answer goes out at once (its header and body are written apart).
  http_->set_tcp_nodelay(true);
  // Routes are registered before the accept loop starts, so the first connection already finds its
  // handler.
  Route();
  // The listening socket: the library's options, and its number kept to widen the queue of
  // connections waiting to be accepted (the library's is five, too short for many players
  // arriving at once).
  int listening = -1;
  // The callback runs during the bind below, while the local variable it refers to still exists.
  http_->set_socket_options([&listening](socket_t sock) {
    httplib::default_socket_options(sock);
    listening = sock;
  });
  if (options_.port == 0) {
    port_ = http_->bind_to_any_port(options_.host);
  } else {
    port_ = http_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
  }
  // Both ways of binding report failure as -1, so one test covers them; the database opened above
  // is closed again.
  if (port_ <= 0) {
    error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
    http_.reset();
    db_.Close();
    return false;
  }
  if (listening >= 0) ::listen(listening, 512);
  running_ = true;
  // Connections made before the loop runs wait in the socket's backlog.
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  return true;
}

void GameServer::Stop() {
  // Stopping the listener makes the loop return, which lets the join finish. Only then may the
  // server object go, as the thread uses it, and the database closes last because handlers may
  // still be working with it. Each step tolerates having nothing to do, so repeated calls are
  // harmless.
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
  http_.reset();
  running_ = false;
  db_.Close();
}

void GameServer::Route() {
  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    const auto started = std::chrono::steady_clock::now();
    // The captured group is the command: "/request/slotRead" gives "slotRead".
    const std::string command = req.matches.size() > 1 ? req.matches[1].str() : std::string();
    Answer a;
    json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
      a = Result(kInvalidRequest, 400);
    } else {
      // An exception from a handler, such as RandomHex finding no random bytes, becomes a 500
      // answer with kProcException.
      try {
        a = Handlers(db_, options_).Run(command, body, BearerToken(req));
      } catch (const std::exception&) {
        a = Result(kProcException, 500);
      }
    }
    res.status = a.status;
    res.set_content(a.body.dump(), "application/json");
    if (options_.logRequests) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
      std::fprintf(stderr, "%s %s%s%s -> %d result %d (%lld ms)\n", req.method.c_str(), req.path.c_str(),
                   a.who.empty() ? "" : " ", a.who.c_str(), a.status, a.body.value("result", -1),
                   static_cast<long long>(ms.count()));
    }
  };
  http_->Post(R"(/request/([A-Za-z]+))", handler);
  // Fills in a JSON body for errors the library raises itself, such as an unrouted path; an error
  // answer from a handler already has a body and is kept.
  http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) res.set_content(json{{"result", kInvalidRequest}}.dump(), "application/json");
  });
}

// Each three bytes become four characters of six bits, with "=" filling up the last group: "Man"
// gives "TWFu", "Ma" gives "TWE=" and "M" gives "TQ==".
std::string Base64Encode(const std::string& bytes) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    for (int k = 3; k >= 0; --k) out.push_back(kAlphabet[(v >> (6 * k)) & 63]);
  }
  // One or two bytes are left here; the missing ones count as zero bits.
  if (i < bytes.size()) {
    uint32_t v = uint8_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= uint8_t(bytes[i + 1]) << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

bool SetBanner(Database& db, const std::filesystem::path& image, const std::string& name, const std::string& url,
               int percent, std::string& error) {
  std::ifstream in(image, std::ios::binary);
  if (!in) {
    error = "cannot read " + image.string();
    return false;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const std::string kPng("\x89PNG\r\n\x1a\n", 8);
  // A file shorter than the eight signature bytes compares as different, so an empty file is
  // refused too.
  if (bytes.size() > kMaxBannerBytes || bytes.compare(0, kPng.size(), kPng) != 0) {
    error = "the banner must be a PNG picture of at most " + std::to_string(kMaxBannerBytes / 1024) + " KiB";
    return false;
  }
  if (!url.empty() && !IsHttpLink(url)) {
    error = "the banner's link must be an http or https address";
    return false;
  }
  auto c = db.Config();
  if (!c) {
    error = "cannot read the configuration";
    return false;
  }
  // Counting on from the stored number gives the new banner a different one: after 0, which means
  // no banner, the next is 1.
  c->bannerUID += 1;
  c->bannerName = name;
  c->androidUrl = url;
  c->iosUrl = url;
  c->percent = percent;
  c->bannerImageBase64 = Base64Encode(bytes);
  if (!db.SetConfig(*c)) {
    error = "cannot store the configuration";
    return false;
  }
  return true;
}

bool ClearBanner(Database& db, std::string& error) {
  // The default record resets everything, so the percent and the links are cleared along with the
  // picture.
  if (!db.SetConfig(ServiceConfig{})) {
    error = "cannot store the configuration";
    return false;
  }
  return true;
}

bool Grant(Database& db, const std::string& csName, const std::string& type, const std::string& value,
           std::string& error) {
  int64_t v = -1;
  try {
    size_t used = 0;
    v = std::stoll(value, &used);
    // stoll stops at the first character it cannot use, so "12x" would pass as 12; comparing the
    // used length rejects it. Empty text and numbers out of range throw instead, and end as -1
    // too.
    if (used != value.size()) v = -1;
  } catch (const std::exception&) {
    v = -1;
  }
  if (v < 0 || v > 1'000'000) {
    error = "a reward's value must be a whole number from 0 to 1000000";
    return false;
  }
  if (type.empty() || type.size() > kMaxIdLength) {
    error = "a reward needs a type (coin, noads, ...)";
    return false;
  }
  if (!db.GrantReward(csName, type, v)) {
    error = "no customer-service name " + csName;
    return false;
  }
  return true;
}

}  // namespace ghserver
