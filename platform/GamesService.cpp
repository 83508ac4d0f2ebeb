#include "platform/GamesService.h"

#include "platform/Log.h"

namespace platform {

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

GamesServiceClient& GamesService() {
  static GamesServiceClient client;
  return client;
}

}  // namespace platform
