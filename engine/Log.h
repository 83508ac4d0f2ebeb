#pragma once
// Engine log: one line per call, to stderr and to an optional sink (tests capture it).
#include <functional>
#include <sstream>
#include <string>

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

using LogSink = std::function<void(LogLevel, const std::string&)>;

void LogLine(LogLevel level, const std::string& text);
// Replaces the extra sink (the stderr echo stays unless disabled). Returns the previous sink.
LogSink SetLogSink(LogSink sink);
void SetLogEcho(bool toStderr);
void SetLogMinLevel(LogLevel level);

namespace detail {
template <class... A>
std::string Concat(const A&... a) {
  std::ostringstream s;
  (s << ... << a);
  return s.str();
}
}  // namespace detail

template <class... A> void LogDebug(const A&... a) { LogLine(LogLevel::Debug, detail::Concat(a...)); }
template <class... A> void LogInfo(const A&... a) { LogLine(LogLevel::Info, detail::Concat(a...)); }
template <class... A> void LogWarning(const A&... a) { LogLine(LogLevel::Warning, detail::Concat(a...)); }
template <class... A> void LogError(const A&... a) { LogLine(LogLevel::Error, detail::Concat(a...)); }

// Logs a line only the first time this exact text is seen (missing sprites, missing rows).
void LogOnce(LogLevel level, const std::string& text);

}  // namespace eng
