/*
 * Merges command-line options and settings-file keys into one ServiceSettings and hands the result
 * to the platform. ParseServiceOption runs first, for arguments the main parser does not know, and
 * records accepted keys in `given`; ApplyServiceSettings then skips those keys, which is how the
 * command line wins. ApplyToPlatform comes last, once both sources are merged. A bad option sets
 * an error for the caller, while a bad file value is logged and the earlier value stays.
 */
#include "app/ServiceSettings.h"

#include <charconv>
#include <cstdlib>

#include "engine/Log.h"
#include "platform/Adverts.h"
#include "platform/GamesService.h"
#include "platform/Http.h"
#include "platform/Store.h"

namespace fs = std::filesystem;

namespace {

// Exact, lower-case words; "On" or an empty text gives nullopt, which the caller turns into an
// error.
std::optional<bool> OnOff(const std::string& v) {
  if (v == "on" || v == "1" || v == "true") return true;
  if (v == "off" || v == "0" || v == "false") return false;
  return std::nullopt;
}

// Seconds from 0 to an hour.
std::optional<double> Seconds(const std::string& v) {
  double d = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  // from_chars stops at the first character it cannot use, so "5s" yields 5 with `end` short of
  // the text's end and is refused. The range is tested as a negated "inside", because a NaN fails
  // both comparisons and must be refused too.
  if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !(d >= 0 && d <= 3600)) return std::nullopt;
  return d;
}

// The command is appended straight to the base, so a base ending in "/request" must become
// "/request/". An empty text stays empty.
std::string ServerBase(std::string url) {
  if (!url.empty() && url.back() != '/') url += '/';
  return url;
}

}  // namespace

// A variable that is set but empty counts as unset. With neither variable the path is relative, so
// it depends on the working directory.
fs::path DefaultGamesAccount() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return fs::path(x) / "gullhaven/games-account.json";
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".config/gullhaven/games-account.json";
  return fs::path("gullhaven-games-account.json");
}

// The result tells whether the option was recognised, not whether its value was good: a bad value
// also returns true, with `error` set, so the caller must look at both. `value` uses up the next
// argument, so it is called only after the option's name has matched.
bool ParseServiceOption(const std::string& a, const std::function<std::optional<std::string>(const char*)>& value,
                        ServiceSettings& s, std::map<std::string, bool>& given, std::string& error) {
  // `key` is the settings file's spelling, not the option's. It must equal the key in
  // ApplyServiceSettings, or the file would override the command line.
  auto flag = [&](const char* key, bool& out) {
    if (auto v = value("on or off")) {
      if (auto b = OnOff(*v)) {
        out = *b;
        given[key] = true;
      } else {
        error = a + " needs on or off, not \"" + *v + "\"";
      }
    }
  };
  auto seconds = [&](const char* key, double& out) {
    if (auto v = value("seconds")) {
      if (auto d = Seconds(*v)) {
        out = *d;
        given[key] = true;
      } else {
        error = a + " needs seconds from 0 to 3600, not \"" + *v + "\"";
      }
    }
  };
  if (a == "--server") {
    if (auto v = value("an address")) {
      if (!platform::IsHttpUrl(*v)) error = "--server needs an http:// or https:// address, not \"" + *v + "\"";
      else s.server = ServerBase(*v), given["server"] = true;
    }
  } else if (a == "--network") flag("network", s.network);
  else if (a == "--games-account") {
    // The comma keeps both assignments under the one `if`, so the key is marked given only
    // together with its value.
    if (auto v = value("a file")) s.gamesAccount = *v, given["gamesAccount"] = true;
  } else if (a == "--ad-fill") flag("adFill", s.adFill);
  else if (a == "--ad-fail-show") flag("adFailToShow", s.adFailToShow);
  else if (a == "--ad-reward-twice") flag("adRewardTwice", s.adRewardTwice);
  else if (a == "--store") {
    if (auto v = value("succeed, fail or cancel")) {
      if (*v != "succeed" && *v != "fail" && *v != "cancel") error = "--store needs succeed, fail or cancel, not \"" + *v + "\"";
      else s.storePurchase = *v, given["storePurchase"] = true;
    }
  } else if (a == "--ad-load-seconds") seconds("adLoadSeconds", s.adLoadSeconds);
  else if (a == "--ad-reward-seconds") seconds("adRewardSeconds", s.adRewardSeconds);
  else return false;
  return true;
}

void ApplyServiceSettings(const nlohmann::json& j, const std::string& file, ServiceSettings& s,
                          const std::map<std::string, bool>& given) {
  // Unlike a bad option, a bad file value does not stop the start.
  auto bad = [&](const char* key) { eng::LogWarning("Settings file ", file, ": bad value for \"", key, "\"; ignored"); };
  auto flag = [&](const char* key, bool& out) {
    // The contains test has to come before j[key]: `j` is const, and reading a missing key that
    // way is undefined in the JSON library.
    if (given.count(key) || !j.contains(key)) return;
    if (j[key].is_boolean()) out = j[key].get<bool>();
    else bad(key);
  };
  auto seconds = [&](const char* key, double& out) {
    if (given.count(key) || !j.contains(key)) return;
    // Same limits as Seconds, both ends included: 3600 is taken, 3601 is reported and ignored.
    // is_number comes first because get<double> throws on a text.
    if (j[key].is_number() && j[key].get<double>() >= 0 && j[key].get<double>() <= 3600) out = j[key].get<double>();
    else bad(key);
  };
  if (!given.count("server") && j.contains("server")) {
    if (j["server"].is_string() && platform::IsHttpUrl(j["server"].get<std::string>()))
      s.server = ServerBase(j["server"].get<std::string>());
    else bad("server");
  }
  if (!given.count("gamesAccount") && j.contains("gamesAccount")) {
    if (j["gamesAccount"].is_string()) s.gamesAccount = j["gamesAccount"].get<std::string>();
    else bad("gamesAccount");
  }
  if (!given.count("storePurchase") && j.contains("storePurchase")) {
    const nlohmann::json& v = j["storePurchase"];
    if (v.is_string() && (v == "succeed" || v == "fail" || v == "cancel")) s.storePurchase = v.get<std::string>();
    else bad("storePurchase");
  }
  flag("network", s.network);
  flag("adFill", s.adFill);
  flag("adFailToShow", s.adFailToShow);
  flag("adRewardTwice", s.adRewardTwice);
  seconds("adLoadSeconds", s.adLoadSeconds);
  seconds("adRewardSeconds", s.adRewardSeconds);
}

std::string ServiceSettingsHelp() {
  return "  --server URL         the game-service server's base address (http or https;\n"
         "                       default http://127.0.0.1:3000/request/, see scripts/server)\n"
         "  --network on|off     off: the game sees no network\n"
         "  --games-account FILE the games-service player (made at the first sign-in; default\n"
         "                       " + DefaultGamesAccount().string() + ")\n"
         "  --ad-fill on|off     off: no advert ever loads\n"
         "  --ad-fail-show on|off  on: every advert fails to show\n"
         "  --ad-load-seconds S  an advert's load takes S seconds (default 1)\n"
         "  --ad-reward-seconds S  an advert runs S seconds before its reward (default 5)\n"
         "  --ad-reward-twice on|off  the advert network reports each reward twice\n"
         "  --store succeed|fail|cancel  what every purchase in the coin shop does (default succeed)\n";
}

void ApplyToPlatform(const ServiceSettings& s, const fs::path& dataDir) {
  // Any word but fail and cancel means success; both readers above let through just the three
  // known words.
  platform::Store().SetOutcome(s.storePurchase == "fail"     ? platform::PurchaseResult::Failed
                               : s.storePurchase == "cancel" ? platform::PurchaseResult::Cancelled
                                                             : platform::PurchaseResult::Success);
  platform::Store().SetPendingFile(dataDir / "store_pending.json");
  platform::Network().SetEnabled(s.network);
  platform::Network().SetServerBase(s.server);
  // An empty path means that neither source named a file, so the default is worked out here.
  platform::GamesService().SetAccountFile(s.gamesAccount.empty() ? DefaultGamesAccount() : s.gamesAccount);
  platform::AdConfig ads;
  ads.loadSeconds = s.adLoadSeconds;
  ads.fill = s.adFill;
  ads.failToShow = s.adFailToShow;
  ads.rewardSeconds = s.adRewardSeconds;
  ads.rewardTwice = s.adRewardTwice;
  platform::Ads().SetConfig(ads);
}
