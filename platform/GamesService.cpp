/*
 * Turns sign-in and saved-game calls into JSON POSTs to the game server and hands the results back
 * through callbacks. Calls settled locally queue their answer in later_ for this client's Pump;
 * the rest go through Request, whose answer comes from the HTTP client's Pump, so both pumps have
 * to run. Authenticate fills playerId_, token_ and authenticated_, and the slot calls check
 * authenticated_ before they send. A slot is opened by name first, because writing, reading and
 * deleting refuse a SavedGame that is not valid.
 */
#include "platform/GamesService.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Http.h"
#include "platform/Log.h"

namespace platform {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

const char* SavedGameStatusName(SavedGameStatus s) {
  switch (s) {
    case SavedGameStatus::Success: return "success";
    case SavedGameStatus::NotAuthorized: return "not signed in";
    case SavedGameStatus::NetworkError: return "network error";
    case SavedGameStatus::Conflict: return "a save with a longer played time is stored";
    case SavedGameStatus::InternalError: return "internal error";
  }
  return "?";
}

void GamesServiceClient::Configure(const GamesServiceConfig& config) {
  config_ = config;
  configured_ = true;
}

void GamesServiceClient::Activate() {
  if (!configured_) Log(kLogWarning, "Games service activated before it was configured; defaults used");
  activated_ = true;
  if (config_.debugLog) Log(kLogInfo, "Games service client active (saved games " +
                                          std::string(config_.enableSavedGames ? "on" : "off") + ")");
}

void GamesServiceClient::SetAccountFile(fs::path file) { accountFile_ = std::move(file); }

bool GamesServiceClient::LoadAccount() {
  // An account already in memory is used as it is; the file is not read again.
  if (!playerId_.empty() && !token_.empty()) return true;
  if (accountFile_.empty()) return false;
  std::ifstream in(accountFile_);
  if (!in) return false;
  json j = json::parse(in, nullptr, false);
  // value() throws on anything but an object, so is_object comes first. The null default makes a
  // missing key fail is_string instead of throwing.
  if (j.is_discarded() || !j.is_object() || !j.value("playerId", json()).is_string() ||
      !j.value("token", json()).is_string()) {
    Log(kLogWarning, "Games account file " + accountFile_.string() + " is damaged; ignored");
    return false;
  }
  playerId_ = j["playerId"].get<std::string>();
  token_ = j["token"].get<std::string>();
  return !playerId_.empty() && !token_.empty();
}

bool GamesServiceClient::SaveAccount() const {
  // With no file set there is nothing to write, and true keeps Authenticate from logging a
  // failure.
  if (accountFile_.empty()) return true;
  std::error_code ec;
  if (accountFile_.has_parent_path()) fs::create_directories(accountFile_.parent_path(), ec);
  // Written beside the target and renamed over it, so a failed write leaves the previous account
  // file whole.
  const fs::path tmp = accountFile_.string() + ".tmp";
  {
    // Owner-only from the start: the token is never readable by anyone else, not even briefly.
    const mode_t old = ::umask(077);
    // The mask counts at the moment this line creates the file: 0666 without 077 is 0600. It
    // belongs to the whole process, hence the immediate restore.
    std::ofstream out(tmp, std::ios::trunc);
    ::umask(old);
    if (!out) return false;
    out << json{{"playerId", playerId_}, {"token", token_}}.dump() << "\n";
    // Flushing brings a write error out before the rename; in the destructor it would go
    // unnoticed.
    out.flush();
    if (!out) return false;
  }
  fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write, ec);
  fs::rename(tmp, accountFile_, ec);
  return !ec;
}

// Even without a network `done` runs at a later pump, never inside the caller's own call. It gets
// the answer's text on Success and an empty string otherwise.
void GamesServiceClient::Request(const std::string& command, const std::string& body, bool withToken,
                                 std::function<void(SavedGameStatus, const std::string&)> done) {
  const uint64_t generation = sGeneration;
  if (!Network().Reachable()) {
    Later([done] { done(SavedGameStatus::NetworkError, {}); });
    return;
  }
  HttpRequest req;
  req.url = Network().ServerBase() + command;
  req.body = body;
  req.timeoutSeconds = kRequestSeconds;
  if (withToken) req.bearerToken = token_;
  Http().Post(std::move(req), [this, generation, command, done](const HttpResponse& r) {
    // An answer from before a Reset must not sign in the fresh client. sGeneration is static, so
    // replacing the object does not set it back.
    if (generation != sGeneration) return;
    // Reported before the answer is judged: an error page still proves that the server is there.
    Network().ReportContact(!r.Unreachable());
    // Ok covers any HTTP status, so a 404 with an HTML page passes here and becomes NetworkError
    // at the parse below.
    if (!r.Ok()) {
      Log(kLogWarning, "Games service " + command + ": " + OutcomeName(r.outcome));
      done(SavedGameStatus::NetworkError, {});
      return;
    }
    json j = json::parse(r.body, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.value("result", json()).is_number_integer()) {
      Log(kLogWarning, "Games service " + command + ": the answer is not a result record (HTTP " +
                           std::to_string(r.status) + ")");
      done(SavedGameStatus::NetworkError, {});
      return;
    }
    // The record's own number decides, not the HTTP status: {"result":3409} becomes Conflict, an
    // unlisted number InternalError.
    const int result = j["result"].get<int>();
    if (result == 0) done(SavedGameStatus::Success, r.body);
    else if (result == 3401) done(SavedGameStatus::NotAuthorized, {});
    else if (result == 3409) done(SavedGameStatus::Conflict, {});
    else {
      Log(kLogWarning, "Games service " + command + ": result " + std::to_string(result));
      done(SavedGameStatus::InternalError, {});
    }
  });
}

void GamesServiceClient::Authenticate(SignInFn done) {
  if (refuseSignIn_) {
    Log(kLogInfo, "Games service: the player cancelled the sign-in");
    Later([done] { if (done) done(false); });
    return;
  }
  // A known account sends its ID and token and expects the same ID back; otherwise the server is
  // asked for a new player. The flag is captured so that the answer is judged by what was sent.
  const bool known = LoadAccount();
  json body{{"packageName", config_.packageName}};
  if (known) body["playerId"] = playerId_;
  Request("signIn", body.dump(), known, [this, known, done](SavedGameStatus s, const std::string& answer) {
    bool ok = false;
    if (s == SavedGameStatus::Success) {
      json j = json::parse(answer, nullptr, false);
      const json id = j.value("playerId", json());
      if (!known) {
        const json token = j.value("token", json());
        if (id.is_string() && token.is_string() && !id.get<std::string>().empty() && !token.get<std::string>().empty()) {
          playerId_ = id.get<std::string>();
          token_ = token.get<std::string>();
          ok = true;
          // A failed write does not undo the sign-in; the account is then held in memory only.
          if (!SaveAccount()) Log(kLogWarning, "Games account file " + accountFile_.string() + " could not be written");
        }
      } else {
        ok = id.is_string() && id.get<std::string>() == playerId_;
      }
    } else if (s == SavedGameStatus::NotAuthorized) {
      Log(kLogWarning, "Games service: the server does not know this account");
    }
    // Set on failure too, so a failed repeat sign-in also ends an earlier one.
    authenticated_ = ok;
    Log(kLogInfo, ok ? "Games service: signed in" : "Games service: sign-in failed");
    if (done) done(ok);
  });
}

// The ID and token stay, so the next Authenticate returns to the same account.
void GamesServiceClient::SignOut() { authenticated_ = false; }

// Asks the server nothing: the sign-in state is taken now and only the answer waits for Pump.
// Signed in with an empty name, s is Success but g.valid is false, so the caller gets
// NotAuthorized.
void GamesServiceClient::OpenWithAutomaticConflictResolution(const std::string& name, OpenFn done) {
  SavedGame g;
  g.name = name;
  const SavedGameStatus s = authenticated_ ? SavedGameStatus::Success : SavedGameStatus::NotAuthorized;
  g.valid = s == SavedGameStatus::Success && !name.empty();
  Later([done, s, g] { done(g.valid ? s : SavedGameStatus::NotAuthorized, g); });
}

void GamesServiceClient::CommitUpdate(const SavedGame& game, const std::string& bytes, int64_t playedTimeMs,
                                      const std::string& description, StatusFn done) {
  if (!authenticated_ || !game.valid) {
    Later([done] { done(SavedGameStatus::NotAuthorized); });
    return;
  }
  json body{{"playerId", playerId_}, {"slot", game.name}, {"data", bytes},
            {"playedTime", playedTimeMs}, {"description", description}};
  // Bytes that are not UTF-8 cannot travel in the record.
  std::string text;
  try {
    // dump() throws on a string that is not valid UTF-8, such as a lone 0xFF byte; nothing is sent
    // then.
    text = body.dump();
  } catch (const json::exception&) {
    Later([done] { done(SavedGameStatus::InternalError); });
    return;
  }
  Request("slotWrite", text, true, [done](SavedGameStatus s, const std::string&) { done(s); });
}

void GamesServiceClient::ReadBinaryData(const SavedGame& game, ReadFn done) {
  if (!authenticated_ || !game.valid) {
    Later([done] { done(SavedGameStatus::NotAuthorized, {}, 0); });
    return;
  }
  json body{{"playerId", playerId_}, {"slot", game.name}};
  Request("slotRead", body.dump(), true, [done](SavedGameStatus s, const std::string& answer) {
    if (s != SavedGameStatus::Success) {
      done(s, {}, 0);
      return;
    }
    json j = json::parse(answer, nullptr, false);
    const json data = j.value("data", json());
    // A missing played time reads as 0, while a missing data field becomes null and is refused
    // below.
    const json played = j.value("playedTime", json(0));
    if (!data.is_string() || !played.is_number_integer()) {
      done(SavedGameStatus::NetworkError, {}, 0);
      return;
    }
    done(SavedGameStatus::Success, data.get<std::string>(), played.get<int64_t>());
  });
}

void GamesServiceClient::Delete(const SavedGame& game, StatusFn done) {
  if (!authenticated_ || !game.valid) {
    Later([done] { done(SavedGameStatus::NotAuthorized); });
    return;
  }
  json body{{"playerId", playerId_}, {"slot", game.name}};
  Request("slotDelete", body.dump(), true, [done](SavedGameStatus s, const std::string&) { done(s); });
}

void GamesServiceClient::Pump() {
  // Answers queued while running these wait for the next Pump.
  std::deque<std::function<void()>> due;
  // Swapping first lets a callback queue more work without disturbing the loop over `due`.
  due.swap(later_);
  for (auto& fn : due) fn();
}

GamesServiceClient& GamesService() {
  static GamesServiceClient client;
  return client;
}

}  // namespace platform
