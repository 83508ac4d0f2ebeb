#pragma once
// The phone's games service, as a local stand-in over the game-service server. The title
// configures the client (saved games on, debug log off) and activates it without signing in;
// sign-in comes only when the player asks for the cloud save.
//
// The stand-in's player is an account file (the player ID and secret token the server handed
// out at the first sign-in), written with owner-only permissions; the token is never logged.
// Every answer arrives through Pump() on the game thread.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

struct GamesServiceConfig {
  bool enableSavedGames = false;
  bool debugLog = false;
  std::string packageName;
};

enum class SavedGameStatus {
  Success,
  NotAuthorized,  // nobody is signed in, or the server refused the player's token
  NetworkError,   // the server could not be reached or answered with nonsense
  Conflict,       // a save with a longer played time is in the slot: it stays
  InternalError,
};
const char* SavedGameStatusName(SavedGameStatus s);

struct SavedGame {
  std::string name;
  bool valid = false;
};

class GamesServiceClient {
 public:
  using SignInFn = std::function<void(bool success)>;
  using OpenFn = std::function<void(SavedGameStatus, const SavedGame&)>;
  using StatusFn = std::function<void(SavedGameStatus)>;
  // The slot's bytes and the played time of the save in it (0 for an empty slot).
  using ReadFn = std::function<void(SavedGameStatus, const std::string& bytes, int64_t playedTimeMs)>;

  // Keeps the configuration; a second call replaces it.
  void Configure(const GamesServiceConfig& config);
  // Makes the client the active one. Signs nobody in.
  void Activate();

  bool IsConfigured() const { return configured_; }
  bool IsActivated() const { return activated_; }
  const GamesServiceConfig& Config() const { return config_; }
  // Nobody is signed in until a sign-in flow does it.
  bool IsAuthenticated() const { return authenticated_; }
  const std::string& PlayerId() const { return playerId_; }

  // Where the stand-in keeps its player; empty: in memory only (tests).
  void SetAccountFile(std::filesystem::path file);
  const std::filesystem::path& AccountFile() const { return accountFile_; }
  // The player cancels every sign-in (settings and tests).
  void SetRefuseSignIn(bool refuse) { refuseSignIn_ = refuse; }

  // Signs the local player in; `done` runs at a later Pump. The first sign-in of an account
  // makes the player on the server and keeps its ID and token in the account file.
  void Authenticate(SignInFn done);
  void SignOut();

  // Saved games of the signed-in player, each answered at a later Pump.
  void OpenWithAutomaticConflictResolution(const std::string& name, OpenFn done);
  // The played time settles conflicts: a save with less played time than the stored one is
  // refused with Conflict.
  void CommitUpdate(const SavedGame& game, const std::string& bytes, int64_t playedTimeMs,
                    const std::string& description, StatusFn done);
  void ReadBinaryData(const SavedGame& game, ReadFn done);
  void Delete(const SavedGame& game, StatusFn done);

  // Runs the answers that are due (local ones; the server's come with the HTTP client's Pump).
  void Pump();

  // Seconds a service request may take.
  static constexpr double kRequestSeconds = 10.0;

  // Back to a fresh client (tests).
  void Reset() {
    *this = GamesServiceClient();
    ++sGeneration;
  }

 private:
  // Answers of requests sent before a Reset are dropped.
  static inline uint64_t sGeneration = 0;
  void Later(std::function<void()> fn) { later_.push_back(std::move(fn)); }
  bool LoadAccount();
  bool SaveAccount() const;
  // A POST to the server with the player's token; `done` gets the status and the answer.
  void Request(const std::string& command, const std::string& body, bool withToken,
               std::function<void(SavedGameStatus, const std::string& answer)> done);

  GamesServiceConfig config_;
  bool configured_ = false;
  bool activated_ = false;
  bool authenticated_ = false;
  bool refuseSignIn_ = false;
  std::string playerId_;
  std::string token_;
  std::filesystem::path accountFile_;
  std::deque<std::function<void()>> later_;
};

// The client of the run.
GamesServiceClient& GamesService();

}  // namespace platform
