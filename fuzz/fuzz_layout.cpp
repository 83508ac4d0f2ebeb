// A layout template (content/layouts/**.json): the object tree built with every layout component
// type the game registers, then destroyed.
#include <nlohmann/json.hpp>

#include "core/PopupLayoutTypes.h"
#include "core/SmallUiEffects.h"
#include "engine/Engine.h"
#include "engine/Layouts.h"
#include "fuzz/FuzzSupport.h"

// Initialisation makes one engine with an empty scene and registers the component types once; each
// input is then parsed, instantiated and destroyed on that same engine, followed by one frame.
void EnsureHudLayoutTypes();
void EnsureStagePopupLayoutTypes();
void EnsureLobbyLayoutTypes();
void EnsureStoryPanelLayoutTypes();
void RegisterFlightLayoutTypes();

namespace {
eng::Engine* gEngine = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  gEngine = new eng::Engine(eng::EngineConfig{true, true});
  gEngine->RegisterScene("Fuzz", [](eng::Scene&) {});
  gEngine->LoadSceneNow("Fuzz");
  EnsurePopupLayoutTypes();
  RegisterSmallUiEffectTypes();
  EnsureHudLayoutTypes();
  EnsureStagePopupLayoutTypes();
  EnsureLobbyLayoutTypes();
  EnsureStoryPanelLayoutTypes();
  RegisterFlightLayoutTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The last argument turns exceptions off, so malformed text gives a discarded value and the
  // input ends at the next line.
  nlohmann::json j = nlohmann::json::parse(data, data + size, nullptr, false);
  if (j.is_discarded()) return 0;
  // A null result skips Destroy, but the frame below still runs.
  if (eng::Object* o = eng::Layouts::InstantiateJson(j, nullptr, "fuzz")) o->Destroy();
  gEngine->RunFrame();
  return 0;
}
