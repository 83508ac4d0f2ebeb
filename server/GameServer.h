#pragma once
// The game-service server: HTTP on one address (loopback unless told otherwise), every command a
// POST of a JSON record to "/request/" + the command's name, every answer a JSON record whose
// integer "result" is 0 on success.
//
//   config        {packageName}                      -> percent, bannerUID, bannerName, androidUrl,
//                                                        iosUrl, bannerImage (Base64)
//   csNameCreate  {packageName}                      -> csName
//   csReward      {packageName, csName}              -> rewards [{type, value}] (each handed out once)
//   signIn        {packageName[, playerId]}          -> playerId[, token]: without a player ID a new
//                                                        player is made and its token given once;
//                                                        with one, the token must come along
//   slotWrite     {playerId, slot, data, playedTime, description}
//   slotRead      {playerId, slot}                   -> data, playedTime, description
//   slotDelete    {playerId, slot}
// The signIn with a player ID and the three slot commands need "Authorization: Bearer <token>";
// a slot is read and written only with its player's token.
//
// Bounds: a request body above `maxBodyBytes` is refused (413) unread, a request that does not
// arrive within `readTimeoutSeconds` is dropped, a body that is not the command's JSON record is
// refused with 401; nothing is stored for any of them.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "server/Database.h"

namespace httplib {
class Server;
}

namespace ghserver {

// The one project this server knows.
inline constexpr const char* kPackageName = "com.quorvel.fernwick";

// Result codes of the answers.
enum ResultCode : int {
  kSuccess = 0,
  kInvalidRequest = 401,
  kProcException = 900,
  kDbQueryError = 904,
  kDbConnectionError = 999,
  kNoProject = 1401,
  kNoBanner = 1405,
  kCsNoName = 2401,
  kCsNothingToGrant = 2402,
  kCsNoProject = 2403,
  kSignInRefused = 3401,
  kSlotOlderThanStored = 3409,
};

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 3000;  // 0: any free port (see GameServer::Port)
  std::filesystem::path db;
  size_t maxBodyBytes = 256 * 1024;
  size_t maxSlotBytes = 192 * 1024;  // the longest cloud save document kept
  int readTimeoutSeconds = 5;
  int threads = 16;
  bool logRequests = true;
};

class GameServer {
 public:
  GameServer();
  ~GameServer();

  // Opens the database and starts listening on a thread of its own; false with `error` set when
  // either fails.
  bool Start(const ServerOptions& options, std::string& error);
  // Stops listening, waits for the requests being answered and closes the database.
  void Stop();
  bool Running() const { return running_; }
  int Port() const { return port_; }
  // "http://host:port/request/".
  std::string BaseUrl() const;
  Database& Db() { return db_; }

 private:
  void Route();

  ServerOptions options_;
  Database db_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  int port_ = 0;
};

// Staff commands on the database (the server's command line): the banner of the daily
// configuration, and rewards for a customer-service name. False with `error` set when refused.
bool SetBanner(Database& db, const std::filesystem::path& image, const std::string& name, const std::string& url,
               int percent, std::string& error);
bool ClearBanner(Database& db, std::string& error);
bool Grant(Database& db, const std::string& csName, const std::string& type, const std::string& value,
           std::string& error);

// Base64 of bytes (the banner image travels so).
std::string Base64Encode(const std::string& bytes);

}  // namespace ghserver
