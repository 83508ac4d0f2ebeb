/*
 * Gives the lobby plain functions over the game manager, the music, the voices and the loading
 * curtain. The helpers test at compile time whether the manager has a given member and otherwise
 * take a fallback. They are templates because the branch not taken is dropped only when its code
 * depends on a template parameter; in a plain function a lacking member would be an error.
 */
#include "lobby/LobbyGlue.h"

#include <type_traits>

#include "core/FakeLoading.h"
#include "core/GameManager.h"
#include "core/PopupServices.h"
#include "data/BgmLoader.h"
#include "data/VoiceManager.h"
#include "engine/Log.h"
#include "lobby/LobbyUI.h"

namespace {

template <class G>
void OpenStart(G& g, int stage, std::function<void()> onClose) {
  if constexpr (requires { g.ShowStartPopup(stage, onClose); }) {
    g.ShowStartPopup(stage, std::move(onClose));
  } else {
    eng::LogWarning("Lobby: no stage start popup yet (stage ", stage, ")");
    // The callback still runs, at once, so a caller that waits for the popup to close is not left
    // hanging.
    if (onClose) onClose();
  }
}

template <class G>
void Attend(G& g) {
  if constexpr (requires { g.CheckAttend(); }) {
    g.CheckAttend();
  } else if (LobbyUI* lobby = g.mLobbyUI.get()) {
    lobby->StartLobbyDialog();
  }
}

template <class G>
bool TimeEvent(G& g) {
  if constexpr (requires { bool(g.dailyTimeEventTypeA); bool(g.dailyTimeEventTypeB); })
    return g.dailyTimeEventTypeA || g.dailyTimeEventTypeB;
  else
    return false;
}

template <class G>
GameState BackState(G& g) {
  if constexpr (requires { static_cast<GameState>(g.gameLobbyBackState); })
    return static_cast<GameState>(g.gameLobbyBackState);
  else
    return GameState::None;
}

template <class G>
void SetBackState(G& g, GameState s) {
  // The cast takes the field's own type, so the field may be an integer or an enum. Without the
  // field the call does nothing, and LobbyBackState gives None.
  if constexpr (requires { g.gameLobbyBackState; })
    g.gameLobbyBackState = static_cast<std::remove_cvref_t<decltype(g.gameLobbyBackState)>>(s);
}

template <class G>
std::vector<int> Bosses(G& g) {
  if constexpr (requires { std::vector<int>(g.BossStageInt.begin(), g.BossStageInt.end()); })
    return std::vector<int>(g.BossStageInt.begin(), g.BossStageInt.end());
  else
    return {};
}

template <class G>
int Recent(G& g) {
  if constexpr (requires { int(g.recentStageNum); }) return g.recentStageNum;
  else return g.GetRecentStageNum();
}


}  // namespace

// Returns a reference, so assigning to the result installs the replacement. It starts empty, and
// LobbyOpenStartPopup then uses the manager.
std::function<void(int, std::function<void()>)>& LobbyStartPopupOverride() {
  static std::function<void(int, std::function<void()>)> f;
  return f;
}

void LobbyOpenStartPopup(int stage, std::function<void()> onClose) {
  if (auto& f = LobbyStartPopupOverride()) {
    f(stage, std::move(onClose));
    return;
  }
  OpenStart(*GameManager::Instance(), stage, std::move(onClose));
}

void LobbyCheckAttend() { Attend(*GameManager::Instance()); }
void LobbyPlayMusic() { BgmLoader::Instance()->GoLobby(); }
void LobbyPlayVoice(const std::string& key) { VoiceManager::Instance()->Play_Voice(key, 1.f); }
// Exists is asked first, so Instance is not called when there is no curtain.
bool LobbyCurtainLoading() { return FakeLoading::Exists() && FakeLoading::Instance()->GetisLoading(); }
bool LobbyTimeEventOn() { return TimeEvent(*GameManager::Instance()); }
GameState LobbyBackState() { return BackState(*GameManager::Instance()); }
void SetLobbyBackState(GameState s) { SetBackState(*GameManager::Instance(), s); }
std::vector<int> LobbyBossStages() { return Bosses(*GameManager::Instance()); }
int LobbyRecentStage() { return Recent(*GameManager::Instance()); }
