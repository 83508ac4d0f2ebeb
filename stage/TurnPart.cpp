/*
 * Runs a stage's turn as a state machine, one step per frame from TurnUpdate. A swap leads from
 * InputWait to DragWait, then either back through DragBackWait or on to BlockWait and Matching,
 * which alternate until the board rests and input returns. While input is open, CheckMissionState
 * judges the goals, ends the stage or offers a hint. The state and most flags live in GameManager,
 * shared with the board and the HUD, and calls to the outside go through mHooks so that they can
 * be replaced.
 */
#include "stage/TurnPart.h"


#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "board/TileHitPart.h"
#include "core/GameManager.h"
#include "data/DialogManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "stage/FieldUI.h"

namespace {

// The cast is unchecked: it holds only while the TurnPart is the base of a real GameManager.
GameManager& GM(TurnPart* p) { return static_cast<GameManager&>(*p); }

// In seconds, as it is compared with summed frame times.
constexpr float kHintDelay = 0.3f;

}  // namespace

const char* TurnPart::GameStateName(GameState s) {
  switch (s) {
    case GameState::None: return "None";
    case GameState::MapLookAround: return "MapLookAround";
    case GameState::MapMove: return "MapMove";
    case GameState::InputWait: return "InputWait";
    case GameState::DragWait: return "DragWait";
    case GameState::DragBackWait: return "DragBackWait";
    case GameState::BlockWait: return "BlockWait";
    case GameState::Matching: return "Matching";
    case GameState::ResultClear: return "ResultClear";
    case GameState::ResultFail: return "ResultFail";
    case GameState::Finale: return "Finale";
    case GameState::ShuffleWait: return "ShuffleWait";
    case GameState::CreateBlock: return "CreateBlock";
    case GameState::UseBoost: return "UseBoost";
    case GameState::FinaleStart: return "FinaleStart";
    case GameState::Finaleing: return "Finaleing";
    case GameState::FinaleFin: return "FinaleFin";
    case GameState::WayMove: return "WayMove";
    case GameState::ShootCannon: return "ShootCannon";
  }
  return "?";
}

// Each hook looks up GameManager and the HUD when it is called, not when it is made, so a HUD that
// comes or goes later is picked up. Without a HUD, purely visual hooks do nothing, while those the
// turn waits on advance the state themselves.
TurnHooks TurnPart::DefaultHooks() {
  TurnHooks h;
  h.hintClear = [](bool pause) { GameManager::Instance()->HintClear(pause); };
  h.searchHintBlock = [] { return GameManager::Instance()->SearchHintBlock(); };
  h.showShuffle = [] {
    GameManager& gm = *GameManager::Instance();
    if (FieldUI* f = gm.Field()) {
      f->ShowShuffle();
      return;
    }
    // No HUD to show the notice: the board is shuffled at once.
    gm.ShuffleBlock();
    // On a conveyor stage this mark makes StepMatching let one settled pass go by before the
    // conveyor moves.
    gm.bShuffleCheck = true;
    gm.mgamestate = GameState::Matching;
  };
  h.updateText = [] {
    if (FieldUI* f = GameManager::Instance()->Field()) f->UpdateText();
  };
  h.checkCombo = [] {
    if (FieldUI* f = GameManager::Instance()->Field()) f->CheckCombo();
    // The partner's combo talk reads the same count right after the combo text.
    if (DialogManager::Exists()) DialogManager::Instance()->CheckChainGimmic();
    else GameManager::Instance()->chainGimCount = 0;
  };
  h.showStageClear = [] {
    GameManager& gm = *GameManager::Instance();
    // With no HUD to play the notice it counts as shown at once; otherwise CheckMissionState would
    // wait for it forever.
    if (FieldUI* f = gm.Field()) f->ShowStageClear();
    else gm.mbShowStageClear = true;
  };
  h.mapMove = [] {
    GameManager& gm = *GameManager::Instance();
    if (FieldUI* f = gm.Field()) {
      f->MapMove();
      return;
    }
    // Without a HUD there is no move to play: the next map becomes current and input opens at
    // once.
    gm.miCurFieldMapsIndex += 1;
    gm.SelectCurrentMap();
    gm.mgamestate = GameState::InputWait;
  };
  h.showMission = [] {
    FieldUI* f = GameManager::Instance()->Field();
    return f && f->bShowMission;
  };
  h.setFinalStart = [](bool on) {
    if (FieldUI* f = GameManager::Instance()->Field()) f->FinalStart = on;
  };
  h.setGameClear = [] {
    if (FieldUI* f = GameManager::Instance()->Field()) f->mFieldUI_GameClear = true;
  };
  h.settingMissionClear = [](int slot) {
    if (FieldUI* f = GameManager::Instance()->Field()) f->SettingMissionClear(slot);
  };
  h.checkChainGimmic = [] {};
  h.updateScore = [] { GameManager::Instance()->UpdateScore(); };
  h.updateBossHp = [] { GameManager::Instance()->UpdateBossHp(); };
  h.updateMissionProgress = [] { GameManager::Instance()->UpdateMission_Progress(); };
  h.resultFinale = [] { GameManager::Instance()->ResultFinale(); };
  h.resultFinaleExtra = [] { GameManager::Instance()->ResultFinaleExtraType1(); };
  h.checkExtraStageProgress = [] { return GameManager::Instance()->CheckExtraStageProgress(); };
  h.showResultExtraPopup = [] {
    GameManager& gm = *GameManager::Instance();
    gm.ShowResultExtraPopup({}, [&gm] { gm.CB_ResultExtraUI_Next(); }, [&gm] { gm.CB_ResultExtraUI_GoLobby(); });
  };
  h.showNoMovesPopup = [] {
    GameManager& gm = *GameManager::Instance();
    eng::LogInfo("Stage ", gm.miStageNo, ": no moves left, score ", gm.miTargetScore, "; the continue is offered");
    gm.ShowNoMovesPopup();
  };
  return h;
}

// --- The per-frame step ---------------------------------------------------------------------

void TurnPart::TurnUpdate() {
  GameManager& gm = GM(this);
  if (gm.mbDebug && gm.mbPause) return;
  const float dt = static_cast<float>(eng::Engine::Current().DeltaTime());
  gm.StepLobbyAdCountdown(dt);
  // The fall arrows are pulsed by the HUD's own frame (BoardRegistriesPart::UpdateDirectionArrows).
  CheckShake();
  mHooks.updateScore();
  mHooks.updateBossHp();
  // Logged before and after the step, to catch changes made between frames as well as the step's
  // own.
  NoteState();
  switch (gm.mgamestate) {
    case GameState::InputWait: StepInputWait(); break;
    case GameState::DragWait: StepDragWait(); break;
    case GameState::DragBackWait: StepDragBackWait(); break;
    case GameState::BlockWait: StepBlockWait(); break;
    case GameState::Matching: StepMatching(); break;
    case GameState::ShootCannon: StepShootCannon(); break;
    default: break;
  }
  NoteState();
}

void TurnPart::NoteState() {
  GameManager& gm = GM(this);
  if (gm.mgamestate == mLoggedState) return;
  mLoggedState = gm.mgamestate;
  eng::LogDebug("Turn state: ", GameStateName(mLoggedState));
}

void TurnPart::ShakeCamera(float duration_, float amount_) {
  FieldUI* field = GM(this).Field();
  if (!field || !field->mCenterObj) {
    IsShake = false;
    return;
  }
  // A shake already running is not restarted; reading the position in the middle of one would
  // store a shaken place as the resting one.
  if (IsShake) return;
  IsShake = true;
  shakeDuration = duration_;
  shakeAmount = amount_;
  originalPos = field->mCenterObj->WorldPosition();
}

void TurnPart::CheckShake() {
  if (!IsShake) return;
  FieldUI* field = GM(this).Field();
  eng::Object* centre = field ? field->mCenterObj.get() : nullptr;
  if (shakeDuration > 0.f) {
    auto& r = eng::Random::Presentation();
    eng::Vec3 p;
    // Points are drawn from a cube until one falls inside the unit sphere, so no direction is
    // favoured and no offset is longer than the amount.
    do {
      p = eng::Vec3(r.Range(-1.f, 1.f), r.Range(-1.f, 1.f), r.Range(-1.f, 1.f));
    } while (p.x * p.x + p.y * p.y + p.z * p.z > 1.f);
    // The amount is given in board-world units; the board centre lives in UI units.
    constexpr float kWorldToUi = 0.0015625f;
    // An amount of 0.1 gives at most 0.1 / 0.0015625 = 64 UI units. The offset is added to the
    // stored position, so frames do not add up to a drift.
    if (centre) centre->SetWorldPosition(originalPos + p * (shakeAmount / kWorldToUi));
    shakeDuration -= static_cast<float>(eng::Engine::Current().DeltaTime());
  } else {
    shakeDuration = 0.f;
    IsShake = false;
    if (centre) centre->SetWorldPosition(originalPos);
  }
}

// --- The swap -------------------------------------------------------------------------------

bool TurnPart::StartSwapTurn(BlockData* block, Direction dir) {
  GameManager& gm = GM(this);
  if (gm.mgamestate != GameState::InputWait || !block) return false;
  // No swap while a way character walks or a gimmick's attack plays (it may carry the blocks).
  if (gm.MoveStart || gm.FireStart) return false;
  if (!gm.BlockData_Swap(block, dir)) return false;
  gm.mgamestate = GameState::DragWait;
  // Two blocks are on their way; StepDragWait holds until this count is back at zero.
  gm.miDragMove = 2;
  gm.SetAllBlockState(BlockState::CheckMove);
  NoteState();
  return true;
}

// Takes one move per turn. The flag stays up until StepMatching has run its once-per-turn passes,
// so a repeated call before then costs nothing.
void TurnPart::SpendMove() {
  GameManager& gm = GM(this);
  if (isMoveConunt) return;
  gm.miMoveCount -= 1;
  mHooks.updateText();
  isMoveConunt = true;
}

// --- States ---------------------------------------------------------------------------------

void TurnPart::StepInputWait() {
  GameManager& gm = GM(this);
  FieldUI* field = gm.Field();
  if (field && field->IsCannonExist && gm.checkReadyFireCannon) {
    // A loaded cannon goes first, but where there is a way it waits until the walk has finished.
    if (gm.WayTotal.empty() || gm.WayFin) gm.mgamestate = GameState::ShootCannon;
    return;
  }
  // Goals and hints are not looked at while a character is still walking.
  if (!gm.WayFin) return;
  WayStart = false;
  gm.P1Start_Playing = gm.P2Start_Playing = gm.P3Start_Playing = false;
  CheckMissionState();
}

// Decides what a finished swap was worth. Until both blocks have arrived it only clears
// mbInfectionCheck, which lets the infection spread again after this turn.
void TurnPart::StepDragWait() {
  GameManager& gm = GM(this);
  gm.mbInfectionCheck = false;
  if (gm.miDragMove != 0) return;
  if (gm.mSPang != SPangType::None) {
    // Two specials swapped together: their pair bursts and the move is spent, but the kraken
    // counters stay where they are.
    gm.SetSBlockPangData();
    gm.mgamestate = GameState::BlockWait;
    SpendMove();
  } else {
    gm.CheckMatch();
    gm.mAccelMatch.clear();
    // If all blocks still wait right after CheckMatch, nothing matched. The isTombChildZero mark
    // is the exception: it makes the swap count as a turn without a match.
    if (gm.CheckBlockStateWait(false) && !gm.isTombChildZero) {
      // Nothing matched: the blocks go back and no move is spent.
      gm.mbInfectionCheck = true;
      BlockData* back = gm.GetBlockData(gm.miGoBackIdx);
      if (back && gm.BlockData_Swap(back, gm.mGoBackDir)) {
        gm.miDragMove = 2;
        gm.mgamestate = GameState::DragBackWait;
        PlayBoardSound("Effect_BlockMoveBack", 1.f);
      } else {
        // The way back is closed: the blocks stay where the swap left them.
        gm.SetAllBlockState(BlockState::Wait);
        gm.mgamestate = GameState::InputWait;
        mHooks.hintClear(false);
      }
    } else {
      gm.isTombChildZero = false;
      if (!isMoveConunt) {
        SpendMove();
        // The kraken counters advance together, once per spent move; StepMatching compares them
        // with 4, 3 and 2.
        gm.P1Start = gm.P2Start = gm.P3Start = true;
        gm.P1StartInt += 1;
        gm.P2StartInt += 1;
        gm.P3StartInt += 1;
      }
      gm.mgamestate = GameState::BlockWait;
    }
  }
  gm.Ink_SpreadSetting();
  gm.miMovedIdx1 = gm.miMovedIdx2 = -1;
}

void TurnPart::StepDragBackWait() {
  GameManager& gm = GM(this);
  if (gm.miDragMove != 0 || !gm.CheckBlockStateWait(false)) return;
  gm.miMovedIdx1 = gm.miMovedIdx2 = -1;
  gm.mgamestate = GameState::InputWait;
  gm.SetAllBlockState(BlockState::Wait);
  mHooks.hintClear(false);
}

// Waits for falling blocks. While some still move it keeps them checking and refills idle spawn
// cells; otherwise it goes on to Matching, and only a fully settled board counts towards the
// combo.
void TurnPart::StepBlockWait() {
  GameManager& gm = GM(this);
  mHooks.hintClear(false);
  const bool settled = gm.CheckBlockStateWait(false);
  const bool moving = gm.CheckBlockSideWait();
  if (settled && !moving) {
    for (int idx : gm.ScrollStartCellindex) gm.ScrollSetBoolReset(idx);
    if (!gm.PaintingCellList.empty()) gm.PaintingClearCheak();
    if (!gm.mbShowStageClear) {
      mHooks.checkCombo();
      mHooks.checkChainGimmic();
    }
    gm.BubbleReset();
    gm.mgamestate = GameState::Matching;
    gm.SettingEmptyCell();
  } else if (moving) {
    gm.SetAllBlockState(BlockState::CheckMove);
    gm.RefillIdleSpawnCells();
  } else {
    gm.BubbleReset();
    gm.SettingEmptyCell();
    gm.mgamestate = GameState::Matching;
  }
}

// Looks for new matches and, once there are none, runs the turn's passes in a fixed order. It is
// entered again each frame while the state stays Matching, so passes that must happen once are
// guarded by flags.
void TurnPart::StepMatching() {
  GameManager& gm = GM(this);
  if (gm.bProgressConveyer) return;
  gm.CheckMatch();
  gm.mAccelMatch.clear();
  if (!gm.CheckBlockStateWait(false)) {
    // Matched blocks are no longer waiting, so the turn goes back to BlockWait until they have
    // burst and the gaps are filled.
    gm.mgamestate = GameState::BlockWait;  // a cascade
    gm.Ink_SpreadSetting();
    return;
  }
  // Blocks can still move sideways: the state stays Matching and the next frame tries again.
  if (gm.CheckBlockSideWait()) {
    gm.Ink_SpreadSetting();
    return;
  }
  // The board rests.
  gm.SetAllBlockState(BlockState::Wait);
  FieldUI* field = gm.Field();
  const bool firstStart = field && field->FirstStart;

  // Turn-start passes, once play has begun.
  if (!gm.mbStageComplete && firstStart) {
    if (field->IsConveyerStage && !gm.bEndConveyerCheck) {
      // After a shuffle or a skill one pass ends here without a conveyor step. If both marks are
      // set, this pass clears both, and the next one moves the conveyor.
      if (gm.bShuffleCheck) {
        gm.bShuffleCheck = false;
        gm.mbSkillActivated = false;
        return;
      }
      if (gm.mbSkillActivated) {
        gm.mbSkillActivated = false;
        return;
      }
      gm.bProgressConveyer = true;
      // Keeps the conveyor to one step per turn; it is cleared when input returns.
      gm.bEndConveyerCheck = true;
      gm.ConvayerCheck();
      return;
    }
    if (gm.ChMissionType(MissionType::GatChaEnemeyWay)) {
      // On a chase map the character walks as on the other way maps: once a turn.
      if (!WayStart) {
        gm.WayFin = false;
        WayStart = true;
      }
      // The enemy moves after every two spent moves: with the copy at 20 it waits at 19 moves
      // left, walks at 18, and the copy becomes 18.
      if (MoveCountCopy - gm.miMoveCount == 2) {
        gm.WayMoveEnemy();
        MoveCountCopy = gm.miMoveCount;
        if (gm.WayMove_) gm.WayMove();
      } else {
        gm.WayMove();
      }
    } else if ((gm.ChMissionType(MissionType::CoinGet_Way) || gm.ChMissionType(MissionType::Goal_Way)) && !WayStart) {
      gm.WayFin = false;
      WayStart = true;
      gm.WayMove();
    }
    gm.CheckChainUnLock();
  }

  // Once-per-turn passes after a spent move.
  if (isMoveConunt) {
    mHooks.updateMissionProgress();
    gm.GimmickCheck();
    gm.MaxSortInt = static_cast<int>(gm.InkCell.size());
    gm.InkSort();
    gm.IceMaker();
    gm.FreezingCheck();
    gm.GhostMove(0);
    // Cleared last, so these passes run once for each spent move, however many settled passes the
    // turn has.
    isMoveConunt = false;
  }

  // Kraken patterns, 1 before 2 before 3.
  if (gm.P1StartInt == 4 && gm.P1Start) gm.KraKenOne();
  // A swap raises all three flags, so a pattern whose counter is not at its number must drop its
  // flag here, or input would never return. With counters at 4, 3 and 2 all are due, and each
  // later one waits until the flags before it are down.
  if (gm.P1StartInt != 4) gm.P1Start = false;
  if (gm.P2StartInt == 3 && gm.P2Start && !gm.P1Start) gm.KraKenTwo();
  if (gm.P2StartInt != 3) gm.P2Start = false;
  if (gm.P3StartInt == 2 && gm.P3Start && !gm.P1Start && !gm.P2Start) gm.KraKenThree();
  if (gm.P3StartInt != 2) gm.P3Start = false;

  gm.BubbleReset();
  gm.ThornGrowUp();

  // Play returns to input on the second quiet settled pass.
  const bool quiet = !gm.CheakNoInput_Chain && !gm.ThornTrueFalse() && !gm.GhostMoveStart && !gm.P1Start &&
                     !gm.P2Start && !gm.P3Start;
  if (quiet) {
    // One quiet pass only sets the mark, which gives the passes above another chance to start
    // something. A busy pass in between does not take the mark back.
    if (inputWaitOneMoreCheck) {
      gm.AllFireFreezing();
      gm.ReturnQueuedBlocksAtRest();
      gm.mgamestate = GameState::InputWait;
      inputWaitOneMoreCheck = false;
      gm.bEndConveyerCheck = false;
      // The first return to input marks the start of play; until then the turn-start passes above
      // are skipped.
      if (field && !field->FirstStart) field->FirstStart = true;
    } else {
      inputWaitOneMoreCheck = true;
    }
  }
  // The board has changed, so CheckMissionState must judge the goals afresh.
  gm.mbCheckMission = false;
  gm.Ink_SpreadSetting();
}

// Waits while a shot is in flight and starts the next while the cannon is ready. When it is done,
// the blocks must settle again, and WayFin is set so that StepInputWait does not wait for a walk.
void TurnPart::StepShootCannon() {
  GameManager& gm = GM(this);
  if (gm.checkFiringCannon) return;
  if (gm.checkReadyFireCannon) {
    gm.CheckShootCannonBallIdx();
    return;
  }
  gm.mgamestate = GameState::BlockWait;
  gm.WayFin = true;
  WayStart = false;
}

// --- The InputWait check --------------------------------------------------------------------

void TurnPart::CheckMissionState() {
  GameManager& gm = GM(this);
  if (eng::Engine::Current().ActiveSceneName() != "Game" || mHooks.showMission()) return;

  if (gm.mbStageComplete) {
    // The result waits until the clear notice has been shown.
    if (!gm.mbShowStageClear) return;
    if (gm.nowGameType == StageValues::GameType::Normal) {
      mHooks.resultFinale();
    } else if (mHooks.checkExtraStageProgress()) {
      mHooks.resultFinaleExtra();
    } else {
      gm.mbStageComplete = true;
      gm.mbShowStageClear = true;
      mHooks.setFinalStart(false);
      gm.mgamestate = GameState::ResultClear;
      mHooks.showResultExtraPopup();
    }
    return;
  }

  if (!gm.mbInfectionCheck) {
    bool ran = false;
    // One kind spreads per turn, the first before the second. With neither left the flag stays
    // down and the counts are read again next frame.
    if (gm.GetRemainMulti01Count(false) >= 1) {
      gm.InfectionMulti01();
      ran = true;
    } else if (gm.GetRemainMulti02Count(false) >= 1) {
      gm.InfectionMulti02();
      ran = true;
    }
    if (ran) gm.mbInfectionCheck = true;
  }

  if (!gm.mbCheckMission) {
    // Goals are judged once per rest of the board, not every frame; StepMatching lowers the flag.
    gm.mbCheckMission = true;
    const MapData* m = gm.mCurMapData;
    bool all = true;
    if (m)
      for (int s = 0; s < static_cast<int>(m->m_ListMissionType.size()) && s < 3; ++s) {
        if (m->m_ListMissionType[static_cast<size_t>(s)] == MissionType::None) continue;
        const Ret_Mission r = gm.CheckMission(s);
        // One failed goal ends the stage at once, whatever the others say. Ret_Mission::None means
        // the goal is still open, which only keeps the stage from being complete.
        if (r == Ret_Mission::Fail) {
          gm.mgamestate = GameState::ResultFail;
          if (gm.nowGameType == StageValues::GameType::Normal) mHooks.showNoMovesPopup();
          else mHooks.showResultExtraPopup();
          return;
        }
        if (r == Ret_Mission::None) all = false;
      }
    if (all) {
      const StageData* stage = gm.mCurStageData;
      // With three maps, indexes 0 and 1 lead to the next map, and index 2 completes the stage.
      if (stage && gm.miCurFieldMapsIndex < stage->miMapCount - 1) {
        gm.mgamestate = GameState::MapMove;
        mHooks.mapMove();
      } else {
        gm.mbStageComplete = true;
        // Lowered before the showStageClear hook runs, because without a HUD that hook raises it
        // straight away.
        gm.mbShowStageClear = false;
        gm.mbFinaleDone = false;
        gm.mbFinaleDone2 = false;
        mHooks.setFinalStart(true);
        mHooks.showStageClear();
      }
    }
  }

  // A hint whose blocks a gimmick has covered since (a freezing volcano's ice) shows a move that
  // is gone: it is looked for again, so a board left with none is shuffled. The stale hint held
  // the timer, and the shuffle never came.
  if (gm.mbShowHintCheck && !gm.HintStillStands()) gm.HintClear(false);
  // Hint timer; with no move left the board is shuffled.
  if (!gm.mbShowHintCheck && !gm.mbHintPause) {
    gm.mfElapseTime_ShowHint += static_cast<float>(eng::Engine::Current().DeltaTime());
    if (gm.mfElapseTime_ShowHint > kHintDelay) {
      if (mHooks.searchHintBlock()) {
        // A found hint stops the timer, so the board is not searched again every frame.
        gm.mbShowHintCheck = true;
      } else {
        gm.mgamestate = GameState::ShuffleWait;
        mHooks.showShuffle();
      }
    }
  }
}
