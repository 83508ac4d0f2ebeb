#pragma once
// The game manager's share for the stage being played: the field set-up when the stage screen
// starts, the stage reset (also run for a retry or the next stage in place), the choice of the
// stage and its first map, the move budget, and the per-stage counters that the turn loop, the
// missions, the score, the HUD and the results read. Everything here lives in memory only.
#include "engine/Object.h"

class StagePart {
 public:
  // --- Handles found by the field set-up ---
  eng::Weak<eng::Object> mMainCamera;  // "MainCamera"
  eng::Weak<eng::Object> mUICamera;    // "UI Root/Camera"
  eng::Weak<eng::Object> mHUDUI;       // "UI Root/HUDUI"

  // --- Per-stage counters (zeroed by ResetStage) ---
  // (miStageScore and logMoveCount are the score's: ScorePart.)
  bool mbCheckMission = false;         // the missions were checked in this turn
  bool noMoveShowAd_Onetime = false;   // the continue popup's advert offer was used

  // The field set-up: the stage screen's HUD calls it once when it is created.
  void InitField();
  // Clears the board and every per-stage counter and selects the stage again; play waits in
  // MapLookAround until the HUD's look-around moves on.
  void ResetStage();
  // Selects the stage by the play mode (story: miStageNo, extra: miExtraStageNo) and its first
  // map. A stage or map the tables lack is logged and leaves nothing selected.
  void SetStageMapDataType();
  // Re-selects the record of the current map (miCurFieldMapsIndex) after a map move.
  void SelectCurrentMap();
  // The stage's whole move budget: the sum of the move limits of all its maps.
  int GetMoveCount() const;

 private:
  void ResetTurnFlags();
};
