#pragma once
// The platform layer's own log sink. The platform knows nothing of the engine, so the app points
// LogHook at the engine log at start-up; until then lines go to stderr.
#include <functional>
#include <string>

namespace platform {

// Same numbering as the engine's log levels.
enum LogLevel : int { kLogDebug = 0, kLogInfo = 1, kLogWarning = 2, kLogError = 3 };

using LogHookFn = std::function<void(int level, const std::string& text)>;

// Receives every platform log line. Defaults to a writer to stderr; an empty hook drops lines.
extern LogHookFn LogHook;

// The default hook: "[platform] <level> text" on stderr.
void LogToStderr(int level, const std::string& text);

void Log(int level, const std::string& text);

}  // namespace platform
