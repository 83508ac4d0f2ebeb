// Destruction of a block by its kind: what a hit does to each kind of block, which missions it
// counts, whether the cell owes a refill block, which tile takes the hit, and which burst a
// special block sets off.
#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "board/TileHitPart.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "stage/FieldUI.h"

namespace {

int EffectOfType(BlockType t) { return static_cast<int>(GameManager::GetEffectTypeByBlockType(t)); }
int EffectOfKind(SBlockType s) { return static_cast<int>(GameManager::GetEffectTypeByBlockType(s)); }

void ShowEffectAt(int type, eng::Vec3 pos) {
  if (type < 0 || type >= kEffectTypeCount || !EffectManager::Exists()) return;
  EffectManager::Instance()->AddPangEffect(static_cast<EffectType>(type), pos, 0.1f);
}

// The dying block's picture goes at once (the object itself returns to the pool later).
void HidePicture(BlockData* b) {
  if (eng::Object* base = b->GetObject() ? b->GetObject()->Find("BaseImg") : nullptr)
    if (auto* sp = base->GetComponent<eng::Sprite>()) sp->SetEnabled(false);
}

}  // namespace

// The kind rule gives two answers, whether the block breaks and whether its cell is owed a refill.
// The later steps then run in a fixed order: mission count, refill, tile damage, death state,
// burst. Several early returns cut this chain, so a new step's place decides which hits reach it.
void BlockData::Death(bool bEffect, bool bSplash, bool, bool nearSblock) {
  GameManager& gm = *GameManager::Instance();
  if (mbWaitChange) return;
  CellData* cell = GetCell();
  const int t = ToInt(mType);
  // Kinds that keep a hit to themselves: the back tile takes none, neither on this hit nor on one
  // that comes after the block's death. Values 74 to 80 are the colourless block and its six
  // coloured forms.
  const bool blocker = GameManager::IsDisBlock(this) || GameManager::isColorDisBlock(this) ||
                       GameManager::IsCastella(this) || (t >= 74 && t <= 80);
  // A dead block counts nothing a second time. Only a hit with nearSblock set still reaches the
  // back tile, and only when no front tile lies over it.
  if (mState == BlockState::Death) {
    if (nearSblock && cell && !GameManager::IsExistFrontTile(cell) && !blocker) gm.BackDeath(cell, true);
    return;
  }
  if (!mTombChildList.empty() || mState == BlockState::None) return;

  const bool covered = GameManager::IsExistFrontTile(cell);
  const eng::Vec3 where = GetObject() ? GetObject()->WorldPosition() : eng::Vec3{};
  auto flight = [&](MissionType m, BlockType bt) { gm.CheckMissionBlockEffect(m, bt, 0, where); };
  bool breaks = true, owesRefill = true;

  // --- Kind rule ---
  if (GameManager::IsDisBlock(this) || GameManager::isColorDisBlock(this)) {
    const bool marbleOn = mType == BlockType::MarbleLv1_On;
    if (covered && !marbleOn) {
      breaks = false;
    } else if (mType == BlockType::DisBLv01) {
      gm.miMissionDisBlockCount += 1;
      flight(MissionType::DisBlock, mType);
    } else if (t >= 51 && t <= 56) {
      gm.miMissionDisColorBlockCount += 1;
      flight(MissionType::DisBlock, mType);
    } else if (t >= 42 && t <= 44) {
      // One level down per hit: DisBLv03 (43) becomes DisBLv02 (42) and stays. Only level one
      // breaks and raises the counter, so a 43 needs three uncovered hits.
      mType = static_cast<BlockType>(t - 1);
      breaks = false;
    } else if (marbleOn) {
      PlayBoardSound("Effect_Pang_Marble_On");
      flight(MissionType::Marble, mType);
    } else if (mType == BlockType::MarbleLv1_Off) {
      PlayBoardSound("Effect_Pang_Marble_Off");
      mType = BlockType::MarbleLv1_On;
      iMarbleCheck = 2;
      breaks = owesRefill = false;
    } else if (mType == BlockType::Letter_Lock) {
      PlayBoardSound("Effect_Pang_Letter_Lock");
      mType = BlockType::Letter_Unlock;
      breaks = false;
    } else if (mType == BlockType::Letter_Unlock) {
      PlayBoardSound("Effect_Pang_Letter_Unlock");
      flight(MissionType::Letter, mType);
    } else if (mType == BlockType::Bubble_CancerLv1) {
      PlayBoardSound("Effect_Pang_Bubble_Cancer");
      Bubble_CancerPang();
    } else if (mType == BlockType::MoveBox) {
      ShowEffectAt(EffectOfType(mType), where);
      // The five moves arrive half a second after the hit. Whether the stage is complete is tested
      // at the hit, not again when the timer ends.
      if (!gm.mbStageComplete) gm.Invoke(0.5f, [] { GameManager::Instance()->miMoveCount += 5; });
    } else if (mType == BlockType::Ink_Can) {
      gm.Ink_DrumNearPang = true;
      PlayBoardSound("Effect_Pang_InkCan");
      Ink_CanPang();
    } else if (t >= 81 && t <= 83) {
      // The order must follow the enum from 81 up: TreasureKey_Silver is 82, so index 1 picks the
      // silver counter.
      int* keys[] = {&gm.BronzeKeyCount, &gm.SilverKeyCount, &gm.GoldKeyCount};
      *keys[t - 81] += 1;
    } else if (mType == BlockType::Shell) {
      flight(MissionType::DisBlock, mType);
    } else {
      breaks = false;  // the second-level marbles ignore hits
    }
  } else if (t >= 74 && t <= 80) {
    // Only 0 to 5 name a colour. With another number the hit ends here, before missions, refill
    // and tile damage.
    if (ColorLessBlockColor_Num < 0 || ColorLessBlockColor_Num > 5) return;
    if (covered) {
      breaks = false;
    } else if (mType == BlockType::ColorLessBlock) {
      ShowEffectAt(EffectOfType(BlockType::ColorLessBlock), where);
      PlayBoardSound("Effect_Pang_ColorLessBlock");
      // The first uncovered hit gives the colour, the second breaks the block: number 2 gives 75 +
      // 2 = 77, ColorLessB_Yellow.
      mType = static_cast<BlockType>(75 + ColorLessBlockColor_Num);
      breaks = owesRefill = false;
    } else {
      ShowEffectAt(EffectOfType(BlockType::ColorLessBlock), where);
      PlayBoardSound("Effect_Pang_ColorLessBlockDestroy");
      flight(MissionType::ColorLessBlock, mType);
    }
  } else if (GameManager::IsCastella(this)) {
    ShowEffectAt(EffectOfType(mType), where);
    PlayBoardSound("Effect_Pang_Castella");
    breaks = CastellaHit();
  } else if (mType == BlockType::Artifact_B) {
    flight(MissionType::Artifact_B, BlockType::None);
    gm.miMissionFindTreasureCount_2 += 1;
  } else if (mType == BlockType::Artifact) {
    flight(MissionType::Artifact, BlockType::None);
    gm.miMissionFindTreasureCount += 1;
  } else if (mType == BlockType::Compass) {
    flight(MissionType::Compass, BlockType::None);
  } else {
    if (!covered && mType == BlockType::BlockBlock) {
      gm.miMissionBlackBlockCount += 1;
      flight(MissionType::BlackBlock, mType);
    }
    // A plain block counts against the closed chain group.
    if (mSType == SBlockType::None) gm.UnLockChainInt(mType);
    // A rocket of the block's colour takes one unit of fuel (a colour bomb gives none).
    if (mSType != SBlockType::ColorBomb) gm.FuelRocket(mType);
    // A special block splashes its neighbours even when the caller did not ask for it. A front
    // tile keeps the splash in, and a block still in the spawn queue has no board cell to splash
    // from.
    const bool splash = mSType != SBlockType::None || bSplash;
    if (splash && !covered && mType != BlockType::BlockBlock && miCellIdx >= 0)
      gm.SearchNearSplashTileAndBlock(this, miCellIdx);
  }

  // A block protected during the current match check stops here. Its kind rule has already run, so
  // counts and a changed mType stand, but it does not die and its own cell's refill and tiles are
  // left alone.
  if (miProtectCount == gm.miCheckMatchCount) return;
  CheckMission();
  if (!cell) return;

  // --- Refill owed to the cell ---
  // A block that stays on a spawn cell keeps it full: its chain is owed nothing yet.
  const bool stays = covered || !breaks;
  if (owesRefill) {
    // The first cell of a chain gets its new block at once. Another cell is only marked, and
    // PayEmptyMark settles the mark when a falling block claims the cell.
    if (cell->miPrevIdx < 0) {
      if (!stays)
        if (FieldUI* f = gm.Field()) f->CreateNewBlockData(cell->miIdx);
    } else {
      cell->isEmptyCell = true;
    }
  }

  // --- Tile damage ---
  bool frontTook = false;
  // A front tile shields what is under it: the hit goes to that tile, the back tile is passed
  // over, and frontTook keeps the block from the death step.
  if (covered) {
    gm.UpdateMission_Score(10);
    gm.FrontDeath(cell, false, BlockType::None, false);
    frontTook = true;
  } else if (!blocker && mType != BlockType::BlockBlock && !GameManager::IsBubbleCell(cell)) {
    gm.BackDeath(cell, nearSblock);
  }

  if (mBlockerType != BlockType::None) {
    UpdateData();
    gm.UpdateMission_Score(10);
    return;
  }
  // A move left running would end in MoveFinish, which sets CheckMove and would overwrite the
  // Death state set below.
  StopRoutine("Co_Move");
  StopRoutine("Co_AccelMove");
  StopRoutine("Co_GoTomb");

  if (breaks && !frontTook) {
    if (GetObject()) eng::Tweens::Cancel(GetObject());
    // Set before the burst, so that a burst reaching this block again stops at the dead-block test
    // instead of setting it off twice.
    mState = BlockState::Death;
    mfDeathElapseTime = 0.f;
    mbBombSparkShown = false;
    mbFrameSpriteShown = false;
    mbBaseShown = false;
    if (mSType != SBlockType::Bomb) mBaseSpriteName.clear();
    HidePicture(this);
    switch (mSType) {
      case SBlockType::VLine:
      case SBlockType::HLine:
        gm.UpdateMission_Score(10);
        LinePang();
        if (!gm.mbShowStageClear) gm.chainGimCount += 1;
        return;
      case SBlockType::Bomb:
        BombPang();
        if (!gm.mbShowStageClear) gm.chainGimCount += 1;
        break;
      case SBlockType::ColorBomb:
        // The colour is drawn only now, after CheckMission has seen the old mType. If the draw
        // gives None, there is no burst and no chain count.
        mType = gm.GetRandomBlockTypeInMap();
        if (mType != BlockType::None) {
          ColorBombPang();
          if (!gm.mbShowStageClear) gm.chainGimCount += 1;
        }
        break;
      default: break;
    }
  } else {
    UpdateData();
  }
  if (bEffect) {
    ShowEffect();
    PlaySoundEffect();
    gm.UpdateMission_Score(10);
  }
}

void BlockData::CheckMission() {
  GameManager& gm = *GameManager::Instance();
  if (mbCheckMissionDone || gm.mbStageComplete) return;
  // Set before the slots are looked at, so a block that survives a hit is not counted again on
  // later ones while the flag stands, even if no slot matched.
  mbCheckMissionDone = true;
  const MapData* m = gm.mCurMapData;
  if (!m) return;
  for (size_t i = 0; i < m->m_ListMissionType.size() && i < 3; ++i) {
    const MissionType mt = m->m_ListMissionType[i];
    if (mt != MissionType::Block && mt != MissionType::DisColor) continue;
    const int v = m->miM_Value[i];
    // Slot values 45 to 48 ask for a special kind, others for the block's type. A red block with
    // VLine matches a slot of 46 as well as a slot of 1, and the loop counts it in both.
    const bool counts = (v == 46 && mSType == SBlockType::VLine) || (v == 47 && mSType == SBlockType::HLine) ||
                        (v == 45 && mSType == SBlockType::Bomb) || (v == 48 && mSType == SBlockType::ColorBomb) ||
                        v == ToInt(mType);
    // Capped at the stage's total for the slot, the count the mission test and the HUD read;
    // the current map's own goal would stop a goal shared by two maps short of its total.
    const int slot = static_cast<int>(i);
    if (counts && gm.GetMissionBlockCount(slot) < gm.GetMissionCount(slot, true)) {
      gm.PlusMissionBlockCount(slot);
      // The collected block flies to its goal, which counts down when it lands.
      const eng::Vec3 where = GetObject() ? GetObject()->WorldPosition() : eng::Vec3{};
      gm.FlyMissionPiece(slot, mt, mType, 0, where);
    }
  }
}

void BlockData::ShowEffect() {
  const int t = ToInt(mType);
  if (t >= 63 && t <= 65) return;
  const eng::Vec3 where = GetObject() ? GetObject()->WorldPosition() : eng::Vec3{};
  ShowEffectAt(EffectOfType(mType), where);
  if (mSType != SBlockType::Bomb) ShowEffectAt(EffectOfKind(mSType), where);
}

void BlockData::PlaySoundEffect() {
  if (mSType == SBlockType::VLine || mSType == SBlockType::HLine)
    PlayBoardSound("Effect_MatchingLine", static_cast<float>(eng::Engine::Current().TimeScale()));
  const int t = ToInt(mType);
  if (t == 41 || t == 42 || (t >= 51 && t <= 56)) PlayBoardSound("Effect_Pang_DisBlock");
  else if (t == 39 || t == 40) PlayBoardSound("Effect_Pang_Artifact");
  else if (t == 38) PlayBoardSound("Effect_Pang_Compass");
}

void BlockData::OnSpecialKindApplied() {
  GameManager& gm = *GameManager::Instance();
  PlaySoundEffect();
  gm.UpdateMission_Score(40);
  ShowEffectAt(EffectOfKind(mSType), GetObject() ? GetObject()->WorldPosition() : eng::Vec3{});
  // The new special's own cell takes a hit.
  if (CellData* cell = GetCell()) {
    // One hit takes one layer: the back tile is reached only when there is no front tile.
    if (cell->mFType != TileType::None) gm.FrontDeath(cell, false, BlockType::None, false);
    else gm.BackDeath(cell, false);
  }
}

void BlockData::SetBlockDisableTween() {
  if (mSType == SBlockType::VLine || mSType == SBlockType::HLine) {
    isBlindLine = true;
  } else if (mSType == SBlockType::Bomb) {
    // A frozen bomb stops pulsing.
    if (!isBlindBomb) StopBombTween();
    isBlindBomb = true;
  } else if (mSType == SBlockType::ColorBomb) {
    isBlindColorBomb = true;
  }
}

void BlockData::SetBlockEnableTween() {
  // Cleared whatever the special kind is now, so neither flag outlives a change of kind.
  isBlindLine = isBlindColorBomb = false;
  if (mSType == SBlockType::Bomb) SetBombTween();
  isBlindBomb = false;
}

// The special bursts themselves live in SpecialBursts.cpp.
