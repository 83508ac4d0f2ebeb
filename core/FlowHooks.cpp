#include "core/FlowHooks.h"

#include "core/GameManager.h"
#include "engine/Log.h"
#include "stage/FieldUI.h"
#include "stage/HudHooks.h"

namespace flowhooks {

namespace {
void Absent(const char* what) {
  eng::LogOnce(eng::LogLevel::Info, std::string(what) + " is not in the game yet; the scene flow goes on without it");
}
}  // namespace

void ChangeSceneStopTalk() { Absent("The talk manager"); }
void StartDialog() { Absent("The talk manager"); }

void ResetStage(GameManager& gm) { hud::ResetStage(gm); }
void StartStage(GameManager& gm) {
  if (FieldUI* field = gm.Field())
    field->StartStage();
  else
    eng::LogWarning("Stage reload: no stage screen to start the stage on");
}

bool AddBurstPieces(int /*kind*/, int /*count*/) {
  Absent("Burst pieces");
  return false;
}

void LoadVoices() { Absent("The voice player"); }
bool VoicesLoaded() { return true; }

void InitLogIn() { Absent("The games-service client"); }
void SetupPush(std::function<void(const std::string&, const std::map<std::string, std::string>&)> /*onMessage*/) {
  Absent("Push messaging");
}
void CloudSaveInitLoading() {}

}  // namespace flowhooks
