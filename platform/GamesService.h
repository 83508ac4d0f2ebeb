#pragma once
// The phone's games service, as a local stand-in. The title configures the client (saved games
// on, debug log off) and activates it without signing in; sign-in comes only when the player
// asks for the cloud save.
#include <string>

namespace platform {

struct GamesServiceConfig {
  bool enableSavedGames = false;
  bool debugLog = false;
};

class GamesServiceClient {
 public:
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

  // Back to a fresh client (tests).
  void Reset() { *this = GamesServiceClient(); }

 private:
  GamesServiceConfig config_;
  bool configured_ = false;
  bool activated_ = false;
  bool authenticated_ = false;
  std::string playerId_;
};

// The client of the run.
GamesServiceClient& GamesService();

}  // namespace platform
