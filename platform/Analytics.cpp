/*
 * Keeps each event in memory and, once a folder is set, also appends it to a file as one JSON
 * line.
 */
#include "platform/Analytics.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/Log.h"

namespace platform {
namespace {
struct State {
  std::filesystem::path folder;
  std::vector<Analytics::Event> events;
  bool warned = false;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void Analytics::SetFolder(const std::filesystem::path& folder) {
  S().folder = folder;
  // A new folder gets its own warning if it cannot be written.
  S().warned = false;
}

std::filesystem::path Analytics::File() { return S().folder.empty() ? std::filesystem::path() : S().folder / "analytics.jsonl"; }

std::string Analytics::ToJsonLine(const Event& e, const std::string& time) {
  nlohmann::json j;
  j["event"] = e.name;
  j["params"] = nlohmann::json::object();
  for (const auto& [k, v] : e.params) j["params"][k] = v;
  j["time"] = time;
  // Texts that are not UTF-8 are written with U+FFFD instead of failing the event.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Analytics::LogEvent(const std::string& name, const Params& params) {
  State& s = S();
  s.events.push_back({name, params});
  if (s.folder.empty()) return;
  // The file is reopened in append mode for each event, so lines from earlier runs stay.
  std::ofstream out(File(), std::ios::app | std::ios::binary);
  if (out) out << ToJsonLine(s.events.back(), Clock().Now().ToString()) << '\n';
  // This one test covers both a file that did not open and a stream error during the write.
  if (!out) {
    if (!s.warned) Log(kLogWarning, "Analytics: cannot write " + File().string() + "; events are kept in memory");
    s.warned = true;
  }
}

const std::vector<Analytics::Event>& Analytics::Events() { return S().events; }
void Analytics::Clear() { S().events.clear(); }

}  // namespace platform
