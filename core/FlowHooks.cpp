/*
 * Hands the scene flow's calls on to the managers that do the work, so that callers need none of
 * their headers. The sound calls have an order: LoadVoices starts both the voices and the music
 * chooser, and VoicesLoaded turns true only when both report ready.
 */
#include "core/FlowHooks.h"

#include "core/GameManager.h"
#include "data/BgmLoader.h"
#include "data/DialogManager.h"
#include "data/VoiceManager.h"
#include "engine/Log.h"
#include "platform/PushInbox.h"
#include "stage/FieldUI.h"
#include "stage/HudHooks.h"

namespace flowhooks {

void ChangeSceneStopTalk() { DialogManager::Instance()->ChangeSceneStopTalk(); }
void StartDialog() { DialogManager::Instance()->StartDialog(); }

void ResetStage(GameManager& gm) { hud::ResetStage(gm); }
void StartStage(GameManager& gm) {
  if (FieldUI* field = gm.Field())
    field->StartStage();
  else
    eng::LogWarning("Stage reload: no stage screen to start the stage on");
}

bool AddBurstPieces(int kind, int count) {
  // One slot per kind, so the others are passed as 0: kind 2 with count 5 preloads 0, 0, 5, 0.
  int counts[4] = {0, 0, 0, 0};
  if (kind < 0 || kind > 3) return false;
  counts[kind] = count;
  GameManager::Instance()->PreloadPangBlockPool(counts[0], counts[1], counts[2], counts[3]);
  return true;
}

void LoadVoices() {
  VoiceManager::Instance()->LodingVoice();
  BgmLoader::Instance()->StartObject();
}
bool VoicesLoaded() {
  return VoiceManager::Instance()->VoiceManagerLoadingComplete && BgmLoader::Instance()->IsReady();
}
void PlayTitleMusic() { BgmLoader::Instance()->GoLobby(); }

void InitLogIn() { GameManager::Instance()->InitLogIn(); }

void SetupPush(std::function<void(const std::string&, const std::map<std::string, std::string>&)> onMessage) {
  // Subscribing waits for the check's answer, and any status but Available ends the set-up there.
  // The handler is captured by value because the answer may come after this function has returned.
  platform::Push().CheckAndFixDependenciesAsync([onMessage](platform::PushDependencyStatus status) {
    if (status != platform::PushDependencyStatus::Available) {
      eng::LogError("Could not resolve all push messaging dependencies: status ", static_cast<int>(status));
      return;
    }
    platform::Push().Subscribe(
        [](const std::string& token) { eng::LogInfo("Received Registration Token: ", token); },
        [onMessage](const platform::PushMessage& m) { onMessage(m.from, m.data); });
  });
}

void CloudSaveInitLoading() {}

}  // namespace flowhooks
