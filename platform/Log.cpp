/*
 * Sends each platform log line to a replaceable hook, at first a stderr writer that labels levels
 * outside 0 to 3 "log".
 */
#include "platform/Log.h"

#include <cstdio>

namespace platform {

void LogToStderr(int level, const std::string& text) {
  static const char* const kNames[] = {"debug", "info", "warning", "error"};
  const char* name = (level >= 0 && level <= 3) ? kNames[level] : "log";
  std::fprintf(stderr, "[platform] %s: %s\n", name, text.c_str());
}

LogHookFn LogHook = &LogToStderr;

void Log(int level, const std::string& text) {
  if (LogHook) LogHook(level, text);
}

}  // namespace platform
