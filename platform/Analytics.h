#pragma once
// The analytics event logger's local stand-in: every event is appended as one JSON line
// {"event": name, "params": {key: value}, "time": "YYYY-MM-DD HH:MM:SS"} to analytics.jsonl in
// the data folder. Without a folder (tests, tools) events are kept in memory only.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

class Analytics {
 public:
  using Params = std::map<std::string, std::string>;

  // Where events are written (the data folder); an empty path writes nothing to disk.
  static void SetFolder(const std::filesystem::path& folder);
  static std::filesystem::path File();

  // Logs one event. A write that fails is logged once and the event is still kept in memory.
  static void LogEvent(const std::string& name, const Params& params);
  static void LogEvent(const std::string& name, const std::string& key, const std::string& value) {
    LogEvent(name, Params{{key, value}});
  }

  // The events of this run, oldest first (tests read them); Clear forgets them.
  struct Event {
    std::string name;
    Params params;
  };
  static const std::vector<Event>& Events();
  static void Clear();
  // One JSON line for an event (no line feed).
  static std::string ToJsonLine(const Event& e, const std::string& time);
};

}  // namespace platform
