#pragma once
// The settings of the platform services' stand-ins: the service server's address, the
// network's reachability, the games-service player, and the advert network's behaviour.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

struct ServiceSettings {
  std::string server = "http://127.0.0.1:3000/request/";  // base address; the command is appended
  bool network = true;                                     // false: the game sees no network
  std::filesystem::path gamesAccount;                      // the games-service player's account file
  double adLoadSeconds = 1.0;                              // an advert's load takes this long
  bool adFill = true;                                      // false: no advert ever loads
  bool adFailToShow = false;                               // true: every advert fails to show
  double adRewardSeconds = 5.0;                            // an advert runs this long before its reward
  bool adRewardTwice = false;                              // the network reports each reward twice
  std::string storePurchase = "succeed";                   // the store stand-in: succeed, fail or cancel
};

// One command-line option of the services, if `option` is one: reads its value with `value`
// (which sets the error when it is missing) and marks the key given. False for other options.
bool ParseServiceOption(const std::string& option, const std::function<std::optional<std::string>(const char*)>& value,
                        ServiceSettings& s, std::map<std::string, bool>& given, std::string& error);
// The settings file's keys of the services, under what the command line gave.
void ApplyServiceSettings(const nlohmann::json& file, const std::string& fileName, ServiceSettings& s,
                          const std::map<std::string, bool>& given);
// The default account file: in the user's configuration folder, outside every data folder, as
// a phone's games account outlives the game's data.
std::filesystem::path DefaultGamesAccount();
// The lines of the services' options in --help.
std::string ServiceSettingsHelp();
// Hands the settings to the platform's stand-ins.
void ApplyToPlatform(const ServiceSettings& s, const std::filesystem::path& dataDir);
