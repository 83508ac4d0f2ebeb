#include "engine/Log.h"

#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace eng {
namespace {
LogSink gSink;
bool gEcho = true;
LogLevel gMin = LogLevel::Info;
std::unordered_set<std::string> gOnce;
// Lines may come from worker threads (the art is drawn on all cores): one line at a time, so a
// sink never sees two calls at once. Recursive, so a sink may log.
std::recursive_mutex& Lock() {
  static std::recursive_mutex m;
  return m;
}
const char* Tag(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warn";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void LogLine(LogLevel level, const std::string& text) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (gSink) gSink(level, text);
  if (gEcho && level >= gMin) std::fprintf(stderr, "[%s] %s\n", Tag(level), text.c_str());
}

LogSink SetLogSink(LogSink sink) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  LogSink old = std::move(gSink);
  gSink = std::move(sink);
  return old;
}
void SetLogEcho(bool toStderr) { gEcho = toStderr; }
void SetLogMinLevel(LogLevel level) { gMin = level; }

void LogOnce(LogLevel level, const std::string& text) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (gOnce.insert(text).second) LogLine(level, text);
}

}  // namespace eng
