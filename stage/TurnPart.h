#pragma once
// The game manager's share for the turn state machine: one step per frame for the whole run.
// Inside a stage it waits for the player's swap, judges it, spends the move, lets the board
// fall and cascade until it rests, runs the gimmick turn passes, checks the missions once per
// turn and waits again; 0.3 s after the board came to rest it looks for a possible move and
// shuffles the board when there is none. The same step drives the lobby advert countdown, the
// board shake and the count-ups of the shown score and boss gauge.
//
// The state (GameManager::mgamestate) may be set by any party of the stage; the step acts in
// InputWait, DragWait, DragBackWait, BlockWait, Matching and ShootCannon and holds every other
// state until the party that set it moves on (no flow enters CreateBlock, which holds too).
#include <functional>
#include <string>

#include "blocks/BlockType.h"
#include "core/GameTypes.h"
#include "engine/Math.h"

class BlockData;

// What the turn loop asks of the HUD, the hints and shuffle, the partner talk, the score and the
// stage end. Each entry has a default that does the least that keeps a stage playable (logged
// once where it stands in for something the game does not do yet); the parts that own the real
// operation, and tests, set their own.
struct TurnHooks {
  // Hints and shuffle.
  std::function<void(bool pause)> hintClear;     // hide the hint; pause or restart the idle timer
  std::function<bool()> searchHintBlock;         // true (and a hint shown) when a move exists
  std::function<void()> showShuffle;             // shuffle notice, shuffle, then Matching
  // HUD.
  std::function<void()> updateText;              // moves, score and goals
  std::function<void()> checkCombo;              // combo notice after a settled cascade
  std::function<void()> showStageClear;          // the notice; sets mbShowStageClear at its end
  std::function<void()> mapMove;                 // camera to the next map; ends in InputWait
  std::function<bool()> showMission;             // the goal announcement is showing
  std::function<void(bool on)> setFinalStart;
  std::function<void()> setGameClear;            // the HUD's game-clear flag (boss stages)
  std::function<void(int slot)> settingMissionClear;  // goal of a slot shown as done
  // Partner talk.
  std::function<void()> checkChainGimmic;
  // Score and stage end.
  std::function<void()> updateScore;             // shown score counts up (every frame)
  std::function<void()> updateBossHp;            // boss gauge counts up (every frame)
  std::function<void()> updateMissionProgress;   // once per spent move
  std::function<void()> resultFinale;            // story stage cleared: finale and result
  std::function<void()> resultFinaleExtra;       // last stage of an extra level cleared
  std::function<bool()> checkExtraStageProgress; // this extra stage is its level's last
  std::function<void()> showResultExtraPopup;    // extra stage result popup
  std::function<void()> showNoMovesPopup;        // story stage out of moves: continue popup
};

class TurnPart {
 public:
  // --- Turn fields (per stage ones are reset by ResetStage) ---
  bool isMoveConunt = false;           // a move was spent; the once-per-turn passes are due
  bool inputWaitOneMoreCheck = false;  // the first quiet settled pass has been seen
  // (The hint timer mfElapseTime_ShowHint and its flags mbShowHintCheck and mbHintPause are the
  // hints': HintPart.)
  // (bShuffleCheck, a shuffle has just ended, and mbSkillActivated, a skill was just used, are
  // kept with the score's move bookkeeping: ScorePart.)
  bool WayStart = false;               // a way walk started in this turn
  int MoveCountCopy = 0;               // the move count at the enemy's last step

  // Board shake.
  bool IsShake = false;
  float shakeDuration = 0.f;
  float shakeAmount = 0.15f;
  eng::Vec3 originalPos;

  // --- Operations ---
  // The per-frame step (the game manager's update runs it once a frame).
  void TurnUpdate();
  // The HUD's swap: in InputWait swaps the block with its neighbour in dir and enters DragWait.
  // False, and nothing changes, outside InputWait or when the swap is not possible.
  bool StartSwapTurn(BlockData* block, Direction dir);
  // The InputWait check: infection, missions, next map, clear or failure, hint timer.
  void CheckMissionState();
  void ShakeCamera(float duration_, float amount_);
  void CheckShake();

  TurnHooks& TurnLoopHooks() { return mHooks; }
  // Turn states seen by the step, each logged as "Turn state: <name>" when it changes.
  static const char* GameStateName(GameState s);

 private:
  void StepInputWait();
  void StepDragWait();
  void StepDragBackWait();
  void StepBlockWait();
  void StepMatching();
  void StepShootCannon();
  void SpendMove();
  void NoteState();
  TurnHooks mHooks = DefaultHooks();
  static TurnHooks DefaultHooks();
  GameState mLoggedState = GameState::None;
};
