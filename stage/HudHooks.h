#pragma once
// What the HUD asks of the rest of stage play, in one place. Each hook calls the operation that
// owns the behaviour; where that operation has not been built yet, the hook does the least that
// keeps a stage playable and says so.
#include <functional>
#include <string>

#include "blocks/BlockType.h"
#include "board/TileType.h"

namespace eng {
class Object;
}  // namespace eng
class BlockData;
class GameManager;

namespace hud {

// --- Stage set-up and counters ---
// The stage reset before a stage start (stage and first map chosen, the whole move budget).
void ResetStage(GameManager& gm);
void LeastStageReset(GameManager& gm);
// The goal count of a mission slot summed over every map of the stage.
int MissionTarget(const GameManager& gm, int slot);
// The sprite of a mission kind's goal icon.
std::string MissionIconName(MissionType type);

// --- Score and stars ---
int ShownScore(const GameManager& gm);
// The score of the third star (the progress bar's full length); 0 when the stage sets none.
int ThreeStarScore(const GameManager& gm);
int StarCount(const GameManager& gm);

// --- Boss stages ---
bool IsBossStage(const GameManager& gm);
// Share of the boss's hit points dealt, before clamping (0 when the boss has none).
float BossDealtShare(const GameManager& gm);
bool BossRewardStored(const GameManager& gm, int star);
int BossRewardGold(const GameManager& gm, int star);

// --- Turn ---
// The swap that a drag asks for in InputWait; true when the swap started (state DragWait).
bool SwapForDrag(GameManager& gm, BlockData* block, Direction dir);
// A spent move whose per-turn passes have not run yet.
bool MovePassesPending(const GameManager& gm);
// A way character walks / a gimmick attack plays / the loading curtain is busy.
bool WayCharacterWalking(const GameManager& gm);
bool GimmickAttackPlaying(const GameManager& gm);
bool LoadingCurtainBusy();
// Clears the hints; pause true holds the hint search, false restarts its wait.
void HintClear(GameManager& gm, bool pause);

// --- Skills, popups, talk, music ---
void ShowPausePopup(GameManager& gm);
bool StageHasBeforeMissionTalk(GameManager& gm);
// The stage's story talk before the goals (case 1). `onClose` runs when it has closed, with
// whether the talk was shown (false when its panel could not be opened).
void ShowStoryTalk(GameManager& gm, const std::function<void(bool shown)>& onClose);
void GameStartTalk(GameManager& gm);
void PlayStageMusic(bool boss);
// Tests hear which music starts here instead of the music chooser.
std::function<void(bool boss)>& PlayStageMusicHook();
void HideColourBombBeams();
void PlaySound(const std::string& key, float pitch = 1.f);
// The stage's talk queues and whether it has a before-mission talk; the partner's talk flags.
void PrepareStageTalk(GameManager& gm);
void ResetPartnerTalk(GameManager& gm);
// The continue popup's advert offer is fresh again.
void ClearNoMovesAdvertOffer(GameManager& gm);
// The highest story stage cleared.
int ClearedLevel(const GameManager& gm);
// The sprite of stage background picture n (0 to 6).
std::string FieldBackgroundSprite(int n);
// The moves carried to the extra level being played from its previous stage (0 outside extra
// play).
int ExtraCarriedMoves(const GameManager& gm);
// The extra level being played (from 0), or -1 outside extra play.
int ExtraLevel(const GameManager& gm);
// Skill items the player owns.
int ItemCount(const GameManager& gm, int item);
// A skill item's info panel is up.
bool SkillInfoShown(const GameManager& gm);
// The quit popup (story or extra play).
void ShowQuitPopup(GameManager& gm);

}  // namespace hud
