#include "engine/ScriptInput.h"

namespace eng {
std::optional<std::vector<ScriptInput::Command>> ScriptInput::Parse(const std::string&, std::string& error) {
  error = "not yet";
  return std::nullopt;
}
ScriptInput* ScriptInput::Run(std::vector<Command>) { return nullptr; }
bool ScriptInput::LoadAndRun(const std::filesystem::path&) { return false; }
void ScriptInput::SetTopProvider(std::function<std::string()>) {}
int ScriptInput::TotalFailures() { return 0; }
void ScriptInput::Start() {}
Routine ScriptInput::Co_Run() { co_return; }
}  // namespace eng
