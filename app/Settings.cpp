/*
 * Builds the game's settings from built-in defaults, the command line and settings.json, in that
 * order of work. ParseSettings fills the defaults, walks the arguments and notes in `given` which
 * keys they set; ApplyFile then fills the other keys from the file and passes the same map on for
 * the services' keys. The file is read last because --data-dir, which may stand anywhere on the
 * line, decides where it is. An error on the command line ends the work before the file is read.
 */
#include "app/Settings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <fstream>
#include <map>
#include <stdexcept>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/PushInbox.h"

namespace fs = std::filesystem;

namespace {

// The current user's data folder; an empty variable is passed over like a missing one, and the
// last resort is relative to the working directory.
fs::path DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "gullhaven";
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/share/gullhaven";
  return fs::path("gullhaven-data");
}

// Values from the settings file, applied under the command line.
void ApplyFile(const fs::path& file, Settings& s, const std::map<std::string, bool>& given) {
  std::ifstream in(file);
  // Having no settings file is normal, so nothing is logged.
  if (!in) return;
  // With exceptions turned off, broken JSON comes back as a discarded value instead of throwing.
  // Valid JSON that is not an object, such as a list, is refused as well, since the code below
  // looks up keys.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    eng::LogWarning("Settings file ", file.string(), " is not a JSON object; using defaults");
    return;
  }
  // Copies one key into a field of any type. A value of the wrong type makes get_to throw; the
  // catch logs it and the field keeps what it had.
  auto take = [&](const char* key, auto& field) {
    if (given.count(key) || !j.contains(key)) return;
    try {
      // A whole number must be one (a fraction or a negative number would be converted blindly).
      if constexpr (std::is_integral_v<std::remove_reference_t<decltype(field)>> &&
                    !std::is_same_v<std::remove_reference_t<decltype(field)>, bool>) {
        // 42 passes; -1 and 4.5 throw and end in the catch below. bool is left out of this test
        // because C++ counts it as an integral type, and a JSON true would be refused here.
        if (!j.at(key).is_number_unsigned()) throw std::invalid_argument("not a whole number");
      }
      j.at(key).get_to(field);
    } catch (const std::exception&) {
      eng::LogWarning("Settings file ", file.string(), ": bad value for \"", key, "\"; ignored");
    }
  };
  take("headless", s.headless);
  take("fixedStep", s.fixedStep);
  take("debug", s.debug);
  take("seed", s.seed);
  take("now", s.now);
  // main names this source when the date cannot be parsed, so the player knows which place to
  // correct.
  if (!given.count("now") && !s.now.empty()) s.nowSource = file.string() + " (\"now\")";
  // Read as text first, so that an empty entry keeps the default folder instead of clearing it.
  std::string assets;
  take("assetsDir", assets);
  if (!assets.empty() && !given.count("assetsDir")) s.assetsDir = assets;
  ApplyServiceSettings(j, file.string(), s.services, given);
}

// Empty when the push message can be delivered as given, else why it is ignored: a gold reward
// must be a whole number from 0 to the most a message may carry.
std::string CheckedPush(const std::string& text) {
  // Walks the comma-separated pairs. A missing comma is clamped to the text's end, which makes
  // `from` one past the size and ends the loop: "gold=5,x=1" has 10 characters, and `from` goes 0,
  // 7, 11. Only gold is checked; other keys pass as they are.
  size_t from = 0;
  while (from <= text.size()) {
    const size_t comma = std::min(text.find(',', from), text.size());
    const std::string pair = text.substr(from, comma - from);
    const size_t eq = pair.find('=');
    if (eq != std::string::npos && pair.substr(0, eq) == "gold" && !platform::PushMessaging::ParseGold(pair.substr(eq + 1)))
      return "--push " + text + ": gold must be a whole number from 0 to " +
             std::to_string(platform::PushMessaging::kMaxGold) + "; the message is ignored";
    from = comma + 1;
  }
  return {};
}

}  // namespace

// The keys listed at the end must be kept in step with ApplyFile and ApplyServiceSettings by hand.
std::string SettingsHelp() {
  return std::string("Usage: gullhaven [options]\n"
         "  --help               this text\n"
         "  --headless           no window; nothing is drawn unless a screenshot asks for it\n"
         "  --fixed-step         advance exactly 1/60 s per frame (reproducible runs)\n"
         "  --debug              the developer aids: the frame-time label and the test panel (DEV)\n"
         "  --seed N             seed of the random streams\n"
         "  --data-dir DIR       folder of the saved progress and settings.json\n"
         "  --assets DIR         folder of the built assets\n"
         "  --frames N           stop after N frames (N from 1)\n"
         "  --now \"YYYY-MM-DD HH:MM:SS\"  the wall clock at start; it runs on with the game's time\n"
         "                       (with --fixed-step, 1/60 s a frame)\n"
         "  --scene NAME         first scene (FakeTitle, Title, Lobby, Game)\n"
         "  --script FILE        drive input from a script (tap, drag, key back, wait, screenshot,\n"
         "                       expect ...); a headless run quits when the script ends\n"
         "  --screenshot FILE    save a PNG of the last frame before exit\n"
         "  --show-stage N       show stage N's board (headless: draw it once and quit; in a window\n"
         "                       drag a block to swap it with its neighbour)\n"
         "  --map K              with --show-stage: the stage's map to show (from 1)\n"
         "  --stage N            play stage N: the stage screen opens at once, without the title\n"
         "  --tutorial N         open stage N's stage screen with the stage tutorial shown\n"
         "  --push gold=N        deliver a push message with these data (key=value, comma-separated);\n"
         "                       messages also arrive through DIR/push_inbox.json\n") +
         ServiceSettingsHelp() +
         "Every option except --help, --data-dir, --frames, --script, --screenshot, --show-stage,\n"
         "--map, --stage, --tutorial and --push can also stand\n"
         "in DIR/settings.json "
         "(keys headless, fixedStep, debug, seed, now, assetsDir, server, network, gamesAccount, adFill,\n"
         "adFailToShow, adLoadSeconds, adRewardSeconds, adRewardTwice, storePurchase); the command line wins.\n";
}

// The first error returns at once with `error` set and the settings half filled, so the caller
// must check it before using them. --help does not stop the reading, so a later bad argument still
// sets an error.
ParsedArgs ParseSettings(const std::vector<std::string>& args, const fs::path& exeDir) {
  ParsedArgs r;
  Settings& s = r.settings;
  s.dataDir = DefaultDataDir();
  s.assetsDir = exeDir / "assets";
  // Keyed by the settings file's names, such as "fixedStep" for --fixed-step, since ApplyFile
  // looks them up that way.
  std::map<std::string, bool> given;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves `i` past the value, so the loop does not read it as an option. The next argument is
    // taken whatever it looks like: "--script --debug" names a file "--debug".
    auto value = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        r.error = a + " needs " + what;
        return std::nullopt;
      }
      return args[++i];
    };
    // The upper limit comes from the type of `out`: for an int such as the stage, 2147483647 is
    // taken and 2147483648 refused. `least` is 1 where 0 already means "not given", so "--frames
    // 0" is an error rather than an endless run.
    auto number = [&](const char* key, auto& out, unsigned long long least = 0) {
      using T = std::remove_reference_t<decltype(out)>;
      auto v = value("a number");
      if (!v) return;
      // Digits only, and within what the setting holds (no silent wrap or clamp).
      unsigned long long n = 0;
      const char* first = v->data();
      const char* last = first + v->size();
      auto [end, ec] = std::from_chars(first, last, n);
      // A number too large even for `n` is caught by `ec`; the last test catches one that fits `n`
      // but not the setting.
      if (v->empty() || ec != std::errc() || end != last || n < least ||
          n > static_cast<unsigned long long>(std::numeric_limits<T>::max())) {
        r.error = a + " needs a whole number from " + std::to_string(least) + " to " +
                  std::to_string(std::numeric_limits<T>::max()) + ", not \"" + *v + "\"";
        return;
      }
      out = static_cast<T>(n);
      given[key] = true;
    };
    if (a == "--help" || a == "-h") r.help = true;
    else if (a == "--headless") s.headless = given["headless"] = true;
    else if (a == "--fixed-step") s.fixedStep = given["fixedStep"] = true;
    else if (a == "--debug") s.debug = given["debug"] = true;
    else if (a == "--seed") number("seed", s.seed);
    else if (a == "--frames") number("frames", s.frames, 1);
    else if (a == "--data-dir") { if (auto v = value("a folder")) s.dataDir = *v; }
    else if (a == "--assets") { if (auto v = value("a folder")) { s.assetsDir = *v; given["assetsDir"] = true; } }
    else if (a == "--now") { if (auto v = value("a date")) { s.now = *v; s.nowSource = "--now"; given["now"] = true; } }
    else if (a == "--scene") { if (auto v = value("a scene name")) s.firstScene = *v; }
    else if (a == "--script") { if (auto v = value("a file")) s.script = *v; }
    else if (a == "--screenshot") { if (auto v = value("a file")) s.screenshot = *v; }
    else if (a == "--show-stage") number("showStage", s.showStage, 1);
    else if (a == "--map") number("showMap", s.showMap, 1);
    else if (a == "--stage") number("stage", s.stage, 1);
    else if (a == "--tutorial") number("tutorial", s.tutorial, 1);
    else if (a == "--push") {
      // May be repeated; messages keep their order. A text without a key is an error and stops the
      // start, while a bad gold amount only adds a warning and drops that message. The find test
      // also keeps front() from being called on an empty text.
      if (auto v = value("key=value")) {
        if (v->find('=') == std::string::npos || v->front() == '=') r.error = "--push needs key=value, not \"" + *v + "\"";
        else if (std::string w = CheckedPush(*v); !w.empty()) s.warnings.push_back(w);
        else s.push.push_back(*v);
      }
    }
    else if (ParseServiceOption(a, value, s.services, given, r.error)) {}
    else r.error = "unknown option " + a;
    // Checked after every argument, so a later one cannot replace the first error.
    if (!r.error.empty()) return r;
  }
  ApplyFile(s.dataDir / "settings.json", s, given);
  return r;
}
