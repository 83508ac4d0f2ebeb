/*
 * Sets up the stage screen and brings the game manager back to the start of a stage. The field
 * set-up finds the scene's cameras and HUD, then runs the reset if a stage is chosen. The reset
 * clears the board, selects the stage and its first map from the tables, works out the move budget
 * and ends with the turn flags. That order matters, because the budget is read from the selected
 * stage and the turn flags copy the budget.
 */
#include "stage/StagePart.h"

#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "stage/FieldUI.h"

namespace {

// The cast is unchecked: a StagePart must be the base part of a GameManager, and one created alone
// would be undefined behaviour here.
GameManager& GM(StagePart* p) { return static_cast<GameManager&>(*p); }
const GameManager& GM(const StagePart* p) { return static_cast<const GameManager&>(*p); }

}  // namespace

// The scene type and the HUD handle are set before the reset, so code run by the reset already
// sees the game scene. If no FieldUI component is found, the earlier handle is kept.
void StagePart::InitField() {
  GameManager& gm = GM(this);
  gm.mSceneType = SceneType::Game;
  mMainCamera = eng::Object::FindGlobal("MainCamera");
  mUICamera = eng::Object::FindGlobal("UI Root/Camera");
  mHUDUI = eng::Object::FindGlobal("UI Root/HUDUI");
  if (eng::Object* o = eng::Object::FindGlobal("UI Root/FieldUI"))
    if (FieldUI* f = o->GetComponent<FieldUI>()) gm.mFieldUI = f;
  // A bare board (the stage viewer, board tests) has no stage chosen: what was built stays.
  if (gm.miStageNo > 0 || gm.miExtraStageNo > 0) ResetStage();
  else eng::LogInfo("Stage set-up: no stage chosen; the board is left as it is");
  gm.mTypeList = {BlockType::RedBlock,  BlockType::OrangeBlock, BlockType::YellowBlock, BlockType::GreenBlock,
                  BlockType::BlueBlock, BlockType::PurpleBlock, BlockType::BlockBlock,  BlockType::DisBLv01};
}

void StagePart::ResetStage() {
  GameManager& gm = GM(this);
  // 1. The board of every map goes, and the registries that point into it.
  gm.DeathAllBlockData();
  // The blocks are released first, while the cells that lead to them still exist.
  gm.ClearBoard();
  gm.ResetBoardRegistries();
  // 2. Every pooled effect is hidden.
  if (EffectManager::Exists()) EffectManager::Instance()->OffAllEffect();
  // 3-4. The stage is selected; play waits for the look-around.
  SetStageMapDataType();
  // Set even when the selection failed, so this state does not prove that a map is selected; test
  // mCurMapData for that.
  gm.mgamestate = GameState::MapLookAround;
  // 5. Score and moves.
  gm.miStageScore = 0;
  gm.miTargetScore = 0;
  gm.logMoveCount = 0;
  // Must follow SetStageMapDataType, otherwise the sum would be that of the stage played before.
  gm.miMoveCount = GetMoveCount();
  // 6-8. Mission counters, flags and the burst holds.
  mbCheckMission = false;
  gm.miCheckMatchCount = 0;
  gm.miMissionFindTreasureCount = gm.miMissionFindTreasureCount_2 = 0;
  gm.miMissionBlockCount = {};
  gm.miMissionBagCount = 0;
  gm.mbStageComplete = false;
  gm.mbShowStageClear = false;
  gm.mbFinaleDone = gm.mbFinaleDone2 = false;
  gm.mbAllBlockCreateCheck = false;
  gm.miRemainGoldBarCnt = 0;
  gm.miRemainTimeCnt = 0;
  gm.miMissionlavaCount = 0;
  gm.miMissionDisBlockCount = gm.miMissionDisColorBlockCount = gm.miMissionBlackBlockCount = 0;
  gm.miMissionBubbleCount = 0;
  gm.icolorbombpang = 0;
  gm.iSpecialPang = 0;
  gm.cannonShootCount = 0;
  gm.checkFiringCannon = false;
  gm.checkReadyFireCannon = false;
  noMoveShowAd_Onetime = false;
  gm.mMissionFlights.clear();
  // Comes last because it copies miMoveCount, which has to hold the new budget by now.
  ResetTurnFlags();
}

// Flags of the turn that would otherwise carry over from the last stage played.
void StagePart::ResetTurnFlags() {
  GameManager& gm = GM(this);
  gm.isMoveConunt = false;
  gm.inputWaitOneMoreCheck = false;
  gm.mbSkillActivated = false;
  gm.bShuffleCheck = false;
  // No infection grows before the player's first move.
  gm.mbInfectionCheck = true;
  gm.TurnLoopHooks().hintClear(false);
  gm.mfElapseTime_ShowHint = 0.f;
  gm.mbShowHintCheck = false;
  gm.mbHintPause = false;
  gm.WayStart = false;
  gm.WayFin = true;
  // Starts equal to the budget, so a comparison of the two finds no move spent yet.
  gm.MoveCountCopy = gm.miMoveCount;
  gm.bProgressConveyer = false;
  gm.bEndConveyerCheck = false;
  gm.CheakNoInput_Chain = false;
  gm.GhostMoveStart = false;
  gm.P1Start = gm.P2Start = gm.P3Start = false;
  gm.P1StartInt = gm.P2StartInt = gm.P3StartInt = 0;
  gm.P1Start_Playing = gm.P2Start_Playing = gm.P3Start_Playing = false;
  gm.P1BlockMoveFalse = gm.P2BlockMoveFalse = gm.P3BlockMoveFalse = false;
  gm.MoveStart = gm.FireStart = false;
  gm.miDragMove = 0;
  gm.mSPang = SPangType::None;
  // -1 stands for no cell, since 0 is a valid cell index.
  gm.miMovedIdx1 = gm.miMovedIdx2 = -1;
  gm.isTombChildZero = false;
  gm.mAccelMatch.clear();
}

// The map is cleared before the lookups, so when one fails no map of the last stage stays
// selected. Both play modes read the same stage table; only the number differs.
void StagePart::SetStageMapDataType() {
  GameManager& gm = GM(this);
  const bool extra = gm.nowGameType == StageValues::GameType::Type1;
  const int number = extra ? gm.miExtraStageNo : gm.miStageNo;
  gm.mCurStageData = gm.mStageTable.Get(number);
  gm.miCurFieldMapsIndex = 0;
  gm.mCurMapData = nullptr;
  if (!gm.mCurStageData) {
    eng::LogError("Stage set-up: the stage table has no stage ", number, extra ? " (extra)" : "");
    return;
  }
  SelectCurrentMap();
}

// On failure mCurMapData is left as it was. After a map move that is the previous map, while in a
// stage selection it is null because the caller cleared it.
void StagePart::SelectCurrentMap() {
  GameManager& gm = GM(this);
  const StageData* s = gm.mCurStageData;
  const int i = gm.miCurFieldMapsIndex;
  // The index counts from 0 and at most six maps are used: a stage with 3 maps accepts 0..2, and
  // one that claims 8 accepts 0..5. The log shows the number counted from 1.
  if (!s || i < 0 || i >= std::min(s->miMapCount, 6)) {
    eng::LogError("Stage set-up: no map ", i + 1, " in the stage");
    return;
  }
  const std::string& name = s->mMapName[static_cast<size_t>(i)];
  const MapData* m = gm.mMapTable.Get(name);
  if (!m) {
    eng::LogError("Stage set-up: stage ", s->miIndex, " names map '", name, "', which the map table lacks");
    return;
  }
  gm.mCurMapData = m;
}

// Maps of 20 and 15 moves give 35. A map the table lacks adds nothing, and without a stage the
// budget is 0. The limit of six matches SelectCurrentMap, so moves are counted only for maps that
// can be selected.
int StagePart::GetMoveCount() const {
  const GameManager& gm = GM(this);
  const StageData* s = gm.mCurStageData;
  if (!s) return 0;
  int sum = 0;
  for (int i = 0; i < std::min(s->miMapCount, 6); ++i) {
    if (const MapData* m = gm.mMapTable.Get(s->mMapName[static_cast<size_t>(i)])) sum += m->miMoveCount;
  }
  return sum;
}
