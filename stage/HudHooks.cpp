/*
 * Connects the HUD to the game state: most hooks read one GameManager value or pass a call on to
 * it or to the talk, music, sound and effect managers. Two hooks and the boss hit points choose at
 * compile time between a GameManager member and a fallback, so they build whether or not that
 * member exists. Lookups by slot, star or level check their range and answer with a neutral value.
 * The replaceable music hook is the one piece of state held here.
 */
#include "stage/HudHooks.h"

#include <memory>

#include "blocks/BlockData.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "core/FakeLoading.h"
#include "data/BgmLoader.h"
#include "data/DialogManager.h"
#include "data/RecollectionTextureLoader.h"
#include "data/BgmLoader.h"
#include "data/DialogManager.h"
#include "data/SoundManager.h"
#include "engine/Log.h"

namespace hud {

namespace {
// Must be a template: the requires test can only answer false for a missing member when the type
// is a template parameter. With plain GameManager the missing member would be a compile error.
template <class G>
void ResetStageOf(G& gm) {
  if constexpr (requires { gm.ResetStage(); }) {
    gm.ResetStage();
  } else {
    LeastStageReset(gm);
  }
}
template <class G>
std::string MissionIconOf(G& gm, MissionType type) {
  // Uses GameManager's own icon lookup if its result converts to a string; otherwise the name is
  // built from the mission's type name with "Mission_" in front.
  if constexpr (requires { std::string(gm.GetMissionIconByMissionType(type)); })
    return std::string(gm.GetMissionIconByMissionType(type));
  else
    return "Mission_" + std::string(MissionTypeName(type));
}
}  // namespace

void ResetStage(GameManager& gm) { ResetStageOf(gm); }

// Until stage play has its stage reset: the least a stage start needs (the board cleared, the
// stage and its first map chosen, the whole move budget, MapLookAround).
void LeastStageReset(GameManager& gm) {
  // The blocks are retired before the board that refers to them is cleared.
  gm.DeathAllBlockData();
  gm.ClearBoard();
  // Extra play keeps its own stage number; both kinds are looked up in the same stage table.
  const int no = gm.nowGameType == StageValues::GameType::Type1 ? gm.miExtraStageNo : gm.miStageNo;
  gm.mCurStageData = gm.mStageTable.Get(no);
  gm.miCurFieldMapsIndex = 0;
  gm.mCurMapData = gm.GetStageMapData(0);
  int moves = 0;
  // The move budget covers the whole stage, not just the first map: maps with 20 and 15 moves
  // start it at 35. At most six maps are counted, and one without data adds nothing. An unknown
  // stage leaves 0 moves.
  if (gm.mCurStageData)
    for (int i = 0; i < gm.mCurStageData->miMapCount && i < 6; ++i)
      if (const MapData* m = gm.GetStageMapData(i)) moves += m->miMoveCount;
  gm.miMoveCount = moves;
  gm.mgamestate = GameState::MapLookAround;
}

int MissionTarget(const GameManager& gm, int slot) { return gm.GetMissionCount(slot, true); }

std::string MissionIconName(MissionType type) { return MissionIconOf(*GameManager::Instance(), type); }

int ShownScore(const GameManager& gm) { return gm.miStageScore; }
int ThreeStarScore(const GameManager& gm) { return gm.GetScoreCount(true); }
int StarCount(const GameManager& gm) { return gm.GetStarCount(); }

namespace {
// The boss's hit points for the stage, once the boss stages keep them.
template <class G>
int BossHitPoints(const G& g) {
  // Without that member the hit points are 0, which BossDealtShare turns into an empty gauge.
  if constexpr (requires { g.Now_Boss_Stage_Hp; }) return static_cast<int>(g.Now_Boss_Stage_Hp);
  else return 0;
}
}  // namespace

bool IsBossStage(const GameManager& gm) { return gm.Boss_Stage; }
// BossHP is used as the damage dealt so far, so 30 against 120 hit points gives 0.25. It may
// exceed 1; the HUD clamps it.
float BossDealtShare(const GameManager& gm) {
  const int hp = BossHitPoints(gm);
  return hp > 0 ? static_cast<float>(gm.BossHP) / static_cast<float>(hp) : 0.f;
}
bool BossRewardStored(const GameManager& gm, int star) {
  if (star < 0 || star > 2) return false;
  return gm.IsBossStageGetReWordCount(gm.miStageNo)[static_cast<size_t>(star)];
}
// Gold for star 0 to 2 of the current story stage. Looked up with find, so a stage without an
// entry yields 0 and a warning, which numbers the stars from 1.
int BossRewardGold(const GameManager& gm, int star) {
  auto it = gm.BossReword_Dic.find(gm.miStageNo);
  if (star < 0 || star > 2 || it == gm.BossReword_Dic.end()) {
    eng::LogWarning("HUD: stage ", gm.miStageNo, " has no boss reward for star ", star + 1);
    return 0;
  }
  return it->second[static_cast<size_t>(star)];
}

bool SwapForDrag(GameManager& gm, BlockData* block, Direction dir) { return gm.StartSwapTurn(block, dir); }
bool MovePassesPending(const GameManager& gm) { return gm.isMoveConunt; }
bool WayCharacterWalking(const GameManager& gm) { return gm.MoveStart; }
bool GimmickAttackPlaying(const GameManager& gm) { return gm.FireStart; }
// Existence is tested first, so with no loading screen the curtain counts as not busy.
bool LoadingCurtainBusy() { return FakeLoading::Exists() && FakeLoading::Instance()->GetisLoading(); }
void HintClear(GameManager& gm, bool pause) { gm.HintClear(pause); }


// The three callbacks hold gm by reference, so the GameManager has to outlive the popup.
void ShowPausePopup(GameManager& gm) {
  gm.ShowPausePopup([&gm] { gm.CB_QuitPopup(); }, [&gm] { gm.CB_MsgRetry(); }, [&gm] { gm.CB_ResultUI_Next(); });
}
bool StageHasBeforeMissionTalk(GameManager&) { return DialogManager::Instance()->stateValue[0]; }
void ShowStoryTalk(GameManager& gm, const std::function<void(bool shown)>& onClose) {
  // The panel tells whether it opened; a panel that could not be made still lets play go on.
  auto opened = std::make_shared<bool>(false);
  // The flag is shared because the callback can run long after this function has returned. It
  // stays false until the call comes back with a panel, so a callback run during the call itself
  // reports "not shown", and one run on a later close reports "shown".
  const bool made = gm.ShowPanel_CharacterTalk(1, [opened, onClose] {
    if (onClose) onClose(*opened);
  }) != nullptr;
  *opened = made;
}
void GameStartTalk(GameManager&) { DialogManager::Instance()->Game_StartTalk(); }

// Returned by reference so that a test can assign it. It starts empty and, once set, stays in
// force for later stages until it is cleared.
std::function<void(bool)>& PlayStageMusicHook() {
  static std::function<void(bool)> hook;
  return hook;
}
// A set hook replaces the music chooser entirely for both kinds of stage.
void PlayStageMusic(bool boss) {
  if (auto& hook = PlayStageMusicHook()) return hook(boss);
  if (boss) BgmLoader::Instance()->GoBoss();
  else BgmLoader::Instance()->GoGame();
}
// Hides the beams without destroying them or changing the list; entries whose object is gone are
// skipped.
void HideColourBombBeams() {
  if (!EffectManager::Exists()) return;
  for (const auto& w : EffectManager::Instance()->ColorBombBeamList.Items())
    if (eng::Object* beam = w.get()) beam->SetActive(false);
}
void PlaySound(const std::string& key, float pitch) {
  if (SoundManager* s = SoundManager::Instance()) s->PlayerEffectOneShot(key, pitch);
}

void PrepareStageTalk(GameManager&) { DialogManager::Instance()->SettingInGameMent(); }
void ResetPartnerTalk(GameManager&) { DialogManager::Instance()->GameResetDialogData(); }
void ClearNoMovesAdvertOffer(GameManager&) {}
int ClearedLevel(const GameManager& gm) { return gm.GetiClearLevel(); }
std::string FieldBackgroundSprite(int n) {
  std::string s = RecollectionTextureLoader::FieldBackGroundTexture(n);
  // Before the picture cache has loaded (tests, a bare start) the HUD's own harbour by day.
  return s.empty() ? "InGame_BG_0" : s;
}
// Takes the moves from the entry of type 1 at its current level. A level outside the stored array
// gives 0, as does having no such entry.
int ExtraCarriedMoves(const GameManager& gm) {
  if (gm.nowGameType != StageValues::GameType::Type1) return 0;
  for (const auto& [type, data] : gm.extraStageDic)
    if (type == 1 && data.nowLevel >= 0 && data.nowLevel < static_cast<int>(data.levelDataArray.size()))
      return data.levelDataArray[static_cast<size_t>(data.nowLevel)].remainMoveCount;
  return 0;
}
// -1 and 0 differ for the caller: -1 makes the HUD show the story stage number, while 0, also the
// answer when extra play has no entry of type 1, is shown as level 1.
int ExtraLevel(const GameManager& gm) {
  if (gm.nowGameType != StageValues::GameType::Type1) return -1;
  for (const auto& [type, data] : gm.extraStageDic)
    if (type == 1) return data.nowLevel;
  return 0;
}
int ItemCount(const GameManager& gm, int item) { return gm.GetItemNum(item); }
bool SkillInfoShown(const GameManager& gm) { return gm.skillIconActive; }
void ShowQuitPopup(GameManager& gm) { gm.CB_QuitPopup(); }

}  // namespace hud
