/*
 * Free functions that pass requests from the stage flow to the game manager and to the singletons
 * for dialogue, sound, voices and loading. The HUD calls go through one lookup and do nothing when
 * there is no HUD, while the calls for lives, shops and missions use the game manager directly and
 * need it to exist. Voices go first to an optional listener and reach a player only when none is
 * set. The main state kept here is that listener; the coin shop's opener for the continue popup is
 * set here too, but belongs to the shop.
 */
#include "stage/StageFlowHooks.h"

#include <set>

#include "core/FakeLoading.h"
#include "core/GameManager.h"
#include "core/PopupServices.h"
#include "data/DialogManager.h"
#include "core/MsgPopupUI.h"
#include "data/LM.h"
#include "data/SoundManager.h"
#include "data/VoiceManager.h"
#include "lobby/CoinShopPopupUI.h"
#include "engine/Log.h"
#include "stage/FieldUI.h"

namespace stageflow {
namespace {
// One log line per hook whose part is not in the game yet.
void NotYet(const char* what) {
  static std::set<std::string> said;
  if (said.insert(what).second) eng::LogInfo("Stage flow: ", what, " is not in the game yet; skipped");
}
}  // namespace

namespace {
// Null before the game manager exists or while it has no field, so each caller tests the result
// and a stage flow run without a HUD still works.
FieldUI* Hud() { return GameManager::Exists() ? GameManager::Instance()->Field() : nullptr; }
}  // namespace

void HudUpdateText() {
  if (FieldUI* f = Hud()) f->UpdateText();
}
void HudSetFinalStart(bool on) {
  if (FieldUI* f = Hud()) f->FinalStart = on;
}
void HudShowSkip(bool show) {
  if (FieldUI* f = Hud())
    if (eng::Object* skip = f->SkipButten.get()) skip->SetActive(show);
}
void HudMoveIllustAllHide() {
  if (FieldUI* f = Hud()) f->MoveIllustAllHide();
}
// Both outputs are cleared before the HUD is looked up, so without a HUD the caller gets no lit
// boxes and no gold instead of whatever its arrays held before.
void HudBossClear(std::array<bool, 3>& flags, std::array<int, 3>& gold) {
  flags = {false, false, false};
  gold = {0, 0, 0};
  FieldUI* f = Hud();
  if (!f) return;
  flags = f->BossClearbool;  // a copy: the stored record is never shared
  gold = {f->mFieldUI_BossClearGold_1, f->mFieldUI_BossClearGold_2, f->mFieldUI_BossClearGold_3};
}

void TalkStopAll() { DialogManager::Instance()->GameAllStopDialog(); }
void TalkFiveMove() { DialogManager::Instance()->StartFiveMove(); }
void TalkFieldTalk() { DialogManager::Instance()->StartFieldTalk(); }
void TalkResetInGame() { DialogManager::Instance()->ResetInGameMent(); }
void TalkChangeSceneStop() { DialogManager::Instance()->ChangeSceneStopTalk(); }

int Lives() { return GameManager::Instance()->GetInt_admission(); }
void LifeCreateOrSpend(bool gain) { GameManager::Instance()->Admission_CreateOrEmpoly(gain); }
void OpenOutOfLivesPopup(eng::Object* caller) { GameManager::Instance()->ShowAdmissionBuyPopup(caller); }

void OpenBoostShop(int index) { GameManager::Instance()->ShowBoostShopPopup(index); }

// The steps are chained through callbacks: OK closes the continue popup, and 0.2 seconds later the
// coin shop opens. The opener is stored before the message shows, so it is in place whichever way
// the player answers. closeContinue is captured by copy because this function has returned by the
// time OK is pressed.
void OfferCoinShopForMoves(std::function<void()> closeContinue) {
  // The continue comes back when the shop closes (the shop calls this opener).
  CoinShopPopupUI::ContinuePopupOpener() = [] {
    // This runs when the shop closes, perhaps much later, so it checks again that the game manager
    // exists.
    if (GameManager::Exists()) GameManager::Instance()->ShowNoMovesPopup();
  };
  GameManager::Instance()->ShowMsgPopup(MsgPopupType::OKCancel, LM::GetMsg("Popup_Msg_NoMovePopup_Coin"),
                                        [closeContinue] {
                                          if (closeContinue) closeContinue();
                                          GameManager::Instance()->Invoke(0.2f, [] {
                                            lobbyshop::ShowCoinShopPopup(1, -1, 0);
                                          }, true);
                                        });
}

void OfferCoinShop() { lobbyshop::ShowCoinShopPopup(0, -1, 0); }

// Returns a reference to one shared function, so assigning to the result installs a listener and
// assigning an empty function removes it. It stays installed until then, so a test that sets it
// must also clear it.
std::function<void(const std::string&)>& VoiceListener() {
  static std::function<void(const std::string&)> listener;
  return listener;
}

// The listener replaces the player, so a voice is never both reported and played. With neither a
// listener nor a voice manager the key is dropped silently.
void PlayVoice(const std::string& key) {
  if (auto& l = VoiceListener()) l(key);
  else if (VoiceManager::Exists()) VoiceManager::Instance()->Play_Voice(key, 1.f);
}

void PlayPartnerVoice(const std::string& key) {
  if (auto& l = VoiceListener()) l(key);
  else if (SoundManager::Exists()) SoundManager::Instance()->PlayerEffectOneShot(key, 1.f);
}

void SetLoadingBusy(bool busy) { FakeLoading::Instance()->isLoading = busy; }
void CurtainComing(int firstPicture, int pictureCount) { FakeLoading::Instance()->FakeLoadingComing(firstPicture, pictureCount); }

// An empty result means the slot has no icon to show. The other goals get a sprite name, with
// "Popup_GoalBlock" as the fallback when the lookup finds no name.
std::string MissionIcon(MissionType type, int slot) {
  const GameManager* gm = GameManager::Instance();
  switch (type) {
    case MissionType::None:
    case MissionType::Boss_Stage: return "";
    case MissionType::Score: return "Popup_GoalScore";
    case MissionType::Block:
    case MissionType::DisColor: {
      // A block goal shows the block to collect, a colour-blocker goal the blocker, as the HUD's
      // goal entry does.
      const MapData* m = gm->mCurMapData;
      // Without a map, or with a slot outside 0..2, the kind is 0 and the array is not read. For
      // slot 1 of a map whose values are {5, 7, 0} the kind is 7.
      const int kind = (m && slot >= 0 && slot < 3) ? m->miM_Value[static_cast<size_t>(slot)] : 0;
      const std::string name = GameManager::GetBlockNameByType(static_cast<BlockType>(kind));
      return name.empty() ? "Popup_GoalBlock" : name;
    }
    default: {
      // Every other goal shows the picture its HUD entry shows.
      const std::string name = GameManager::GetMissionIconByMissionType(type);
      return name.empty() ? "Popup_GoalBlock" : name;
    }
  }
}
void CheckMissionCount() { GameManager::Instance()->CheckMissionCount(); }
// Reads the stage's first map by name, not the current map, so the result stays the same after a
// map move. Entries of None are not counted: {Score, None, Block} gives 2. A missing stage or map
// gives 0.
int MissionTypeCount() {
  const GameManager* gm = GameManager::Instance();
  const StageData* stage = gm->mCurStageData;
  if (!stage || stage->miMapCount < 1) return 0;
  const MapData* m = gm->mMapTable.Get(stage->mMapName[0]);
  if (!m) return 0;
  int n = 0;
  for (MissionType t : m->m_ListMissionType) n += t != MissionType::None;
  return n;
}

void DailyMissionClear() { GameManager::Instance()->ToDayMissionCheck_Clear(); }
void DailyMissionFail(bool extra) { GameManager::Instance()->ToDayMissionCheck_Fail(extra); }

void PlayEffect(const std::string& key, float pitch) { PopupPlayEffect(key, pitch); }
void StopMusic() {
  if (SoundManager::Exists()) SoundManager::Instance()->StopBGM();
}

// Languages without a case of their own are reported as "English".
std::string SystemLanguageName() {
  switch (SystemLanguageType()) {
    case LanguageType::Korean: return "Korean";
    case LanguageType::Japanese: return "Japanese";
    case LanguageType::Spanish: return "Spanish";
    case LanguageType::French: return "French";
    default: return "English";
  }
}

}  // namespace stageflow
