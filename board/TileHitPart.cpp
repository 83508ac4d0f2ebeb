/*
 * Applies hits to the cells of the board. FrontDeath weakens or clears the front tile, and
 * BackDeath does the same for the back tile where no front tile covers it. Gold bars, time bombs
 * and geysers pass the hit to their parent cell, which keeps the count for the whole group. Goals
 * are reported through CheckMissionBlockEffect, and cells left without a block ask for one through
 * RequestRefill. The state is shared with GameManager, which the code reaches by casting itself,
 * so a TileHitPart must be part of a GameManager.
 */
#include "board/TileHitPart.h"

#include "blocks/BlockData.h"
#include "board/BigTiles.h"
#include "board/CellData.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "data/SoundManager.h"
#include "engine/Random.h"
#include "stage/FieldUI.h"

std::function<void(const std::string& key)> gBoardSoundListener;

void PlayBoardSound(const std::string& key, float pitch) {
  // The listener gets the key even when no SoundManager exists.
  if (gBoardSoundListener) gBoardSoundListener(key);
  if (SoundManager::Exists()) SoundManager::Instance()->PlayerEffectOneShot(key, pitch);
}

namespace {

// The cast is unchecked and holds only while the part is a base of a GameManager object.
GameManager& GM(TileHitPart* p) { return static_cast<GameManager&>(*p); }

// Tests an inclusive range of enum numbers. The callers rely on related tiles standing next to
// each other in TileType, so inserting or reordering values there changes which tiles match.
bool In(TileType t, TileType a, TileType b) { return ToInt(t) >= ToInt(a) && ToInt(t) <= ToInt(b); }

eng::Vec3 WorldOf(const CellData* c) { return c->GetObject() ? c->GetObject()->WorldPosition() : eng::Vec3{}; }

// Takes a plain int so that a number outside the effect table is dropped before it is cast to
// EffectType.
void ShowEffectAt(int effectType, eng::Vec3 pos, float scale) {
  if (effectType >= kEffectTypeCount || effectType < 0 || !EffectManager::Exists()) return;
  EffectManager::Instance()->AddPangEffect(static_cast<EffectType>(effectType), pos, scale);
}

int EffectOfTile(TileType t) { return static_cast<int>(GameManager::GetEffectTypeByBlockType(t)); }

void Remove(std::vector<CellData*>& list, CellData* c) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if (*it == c) {
      // Erasing invalidates the iterator, so the function leaves at once and removes one entry at
      // most.
      list.erase(it);
      return;
    }
}

}  // namespace

// While this count is above zero, FrontDeath and BackDeath both ignore hits on the cell.
bool TileHitPart::HitHeld(const CellData* cell) const { return cell->mfDeathElapseTime_Count > 0.f; }

// Adds up the bag goal over all maps of the stage. The slot is found in the current map and then
// used for each map: with counts 3 and 4 in that slot on two maps, the goal is 7. Without a
// current map or a bag mission it is 0.
int TileHitPart::BagGoal() const {
  const GameManager& gm = static_cast<const GameManager&>(*this);
  const MapData* cur = gm.mCurMapData;
  if (!cur) return 0;
  int slot = -1;
  for (size_t i = 0; i < cur->m_ListMissionType.size() && i < 3; ++i)
    if (cur->m_ListMissionType[i] == MissionType::Bag) slot = static_cast<int>(i);
  if (slot < 0) return 0;
  int total = 0;
  const int maps = gm.mCurStageData ? gm.mCurStageData->miMapCount : 1;
  for (int m = 0; m < maps; ++m)
    if (const MapData* d = gm.GetStageMapData(m)) total += d->miM_Count[static_cast<size_t>(slot)];
  // Without stage data there is nothing to sum over, so the current map's own count replaces the
  // total.
  if (!gm.mCurStageData) total = cur->miM_Count[static_cast<size_t>(slot)];
  return total;
}

void TileHitPart::ShowEffect(CellData* cell, bool FrontisTrue) {
  if (!cell) return;
  const TileType t = FrontisTrue ? cell->mFType : cell->mBType;
  // The iron slate is left out because BackDeath calls this before it knows whether the hit
  // counts; it shows that effect itself when the slate breaks.
  if (!FrontisTrue && t == TileType::Iron_Slate) return;
  ShowEffectAt(EffectOfTile(t), WorldOf(cell), 0.1f);
}

// The time and the first flag are ignored and the hit lands at once. Passing false for isMineCell
// means that a rocket does not react to hits arriving this way.
void TileHitPart::SetDelayDestoryTime(CellData* cell, float, bool, bool isDestroyBySBlock, BlockType colorCheck) {
  FrontDeath(cell, isDestroyBySBlock, colorCheck, false);
}

// A cell with no previous cell (miPrevIdx below 0) gets a new block from FieldUI straight away;
// any other is marked empty instead.
void TileHitPart::RequestRefill(CellData* cell) {
  cell->bDeathWait = true;
  if (cell->miPrevIdx < 0) {
    if (FieldUI* f = GM(this).Field()) f->CreateNewBlockData(cell->miIdx);
  } else {
    cell->isEmptyCell = true;
  }
}

// Handles one hit on the front tile. The branch is chosen by the tile as it stood on entry, so a
// hit moves it by one stage at most. Branches that return early refuse the hit and also skip the
// refill and UpdateData at the end.
void TileHitPart::FrontDeath(CellData* cell, bool isSBlock, BlockType colorCheck, bool isMineCell) {
  if (!cell || HitHeld(cell)) return;
  GameManager& gm = GM(this);
  using T = TileType;
  const T f = cell->mFType;
  // This flag carries the refill request from the branches to the end of the method. It is reset
  // first so that an earlier hit cannot cause a refill now.
  cell->mbCreateBlock = false;
  // These tiles show their effect in their own code, once it is certain that the hit counts, for
  // example when a bag is still wanted or a key is there.
  const bool quietEffect = In(f, T::GoldBar_UL, T::GoldBar_DR) || f == T::GoldBar_UL_9 || f == T::Bag ||
                           In(f, T::TreasureBox_Bronze_Close, T::TreasureBox_Gold_Open);
  if (!quietEffect) ShowEffect(cell, true);
  BlockData* block = gm.GetBlockData(cell->miIdx);
  // A cleared tile asks for a block when none stood under it.
  auto clearAndRefill = [&] {
    cell->mFType = T::None;
    if (!block) cell->mbCreateBlock = true;
  };
  auto mission = [&](MissionType m) { gm.CheckMissionBlockEffect(m, BlockType::None, 0, WorldOf(cell)); };

  if (f == T::FSlateLv1 || In(f, T::FSlate_Red, T::FSlate_Purple)) {
    PlayBoardSound("Effect_Pang_Fslate");
    mission(MissionType::fSlate);
    clearAndRefill();
  } else if (f == T::FSlateLv2) {
    PlayBoardSound("Effect_Pang_Fslate");
    cell->mFType = T::FSlateLv1;
  } else if (f == T::FSlateLv3 || f == T::FSlateLv4) {
    // Level tiles are numbered in a row, so one less is the next weaker level: Lv4 becomes Lv3.
    cell->mFType = static_cast<T>(ToInt(f) - 1);
  } else if (In(f, T::FSlate_Red_Lv2, T::FSlate_Purple_Lv2)) {
    PlayBoardSound("Effect_Pang_Fslate");
    // Keeps the colour by keeping the distance from red: the tile two after FSlate_Red_Lv2 becomes
    // the one two after FSlate_Red.
    cell->mFType = static_cast<T>(ToInt(T::FSlate_Red) + ToInt(f) - ToInt(T::FSlate_Red_Lv2));
  } else if (f == T::PrisonLv1) {
    PlayBoardSound("Effect_Pang_Prison");
    mission(MissionType::Prison);
    cell->mbPrisonShown = false;
    cell->mFType = T::None;
  } else if (f == T::PrisonLv2) {
    PlayBoardSound("Effect_Pang_Prison");
    cell->mFType = T::PrisonLv1;
    cell->mPrisonSpriteName = "Prison_Lv1";
  } else if (f == T::BlindLv1 || f == T::Infinity_Freezing_Lv1) {
    cell->mFType = T::None;
    PlayBoardSound("Effect_Pang_Ice");
    cell->bDeathWait = true;
    if (f == T::BlindLv1) {
      IceCreah = true;
      if (gm.ChMissionType(MissionType::Ice)) mission(MissionType::Ice);
    } else {
      miMissionlavaCount += 1;
      mission(MissionType::lavaCount);
    }
    if (block) {
      block->SetBlockEnableTween();
      // A compass goes together with its ice, so the cell needs a new block although one stood
      // there.
      if (block->mType == BlockType::Compass) {
        block->Death(true, true, false, false);
        cell->mbCreateBlock = true;
      }
    } else {
      cell->mbCreateBlock = true;
    }
  } else if (f == T::BlindLv2 || f == T::BlindLv3) {
    cell->mFType = static_cast<T>(ToInt(f) - 1);
    IceCreah = true;
    if (f == T::BlindLv2) PlayBoardSound("Effect_Pang_Ice");
    // The block under the ice stays disabled until the last level breaks and SetBlockEnableTween
    // is called.
    if (block) block->SetBlockDisableTween();
  } else if (f == T::BlindLv4) {
    cell->mFType = T::BlindLv3;
  } else if (f == T::Web) {
    mbInfectionCheck = true;
    // A cleared web flies to its goal, which counts the webs left.
    mission(MissionType::Web);
    clearAndRefill();
  } else if (f == T::Bag) {
    // The bag tile is not removed, so it can be hit again and again. The stage-wide goal is what
    // ends the counting; later hits change nothing.
    if (miMissionBagCount < BagGoal()) {
      PlayBoardSound("Effect_Pang_Bag");
      ShowEffect(cell, true);
      mission(MissionType::Bag);
      cell->mFrontTileSpriteName = "Bag_Open";
      miMissionBagCount += 1;
    }
  } else if (f == T::Torch_Off) {
    PlayBoardSound("Effect_Pang_Torch");
    mission(MissionType::Torch);
    cell->mFType = T::Torch_On;
  } else if (f == T::Cave_Open) {
    mission(MissionType::Cave);
    PlayBoardSound("Effect_Pang_Cave");
    clearAndRefill();
  } else if (In(f, T::GoldBar_UL, T::GoldBar_DR) || f == T::GoldBar_UL_9) {
    // Any cell of the group can be hit; the pieces are counted on the parent cell.
    CheckGoldBarHp(cell->mIBigCellParentIndex, f);
  } else if (f == T::IronBox_Lv1 || f == T::IronBox_Lv2) {
    // Iron boxes react only when isSBlock is set, whereas the map extension tiles below refuse
    // exactly those hits.
    if (!isSBlock) return;
    PlayBoardSound("Effect_Pang_Cave");
    ShowEffect(cell, true);
    if (f == T::IronBox_Lv1) {
      mission(MissionType::IronBox);
      clearAndRefill();
    } else {
      cell->mFType = T::IronBox_Lv1;
    }
  } else if (In(f, T::Crayon_UL_5, T::Crayon_UL_P)) {
    cell->CheckCrayon(cell->mIBigCRayonParentIndex, colorCheck);
  } else if (In(f, T::MapExtend_Up, T::MapExtend_Right)) {
    if (isSBlock) return;
    PlayBoardSound("Effect_Pang_MapExtend");
    clearAndRefill();
    cell->mBaseSpriteName = "TileDefault";
    if (FieldUI* fu = gm.Field()) fu->SettingCellOutLine();
  } else if (In(f, T::TimeBoom_UL, T::TimeBoom_CR9)) {
    PlayBoardSound("Effect_Pang_TimeBomb_Matching");
    CheckTimeBombHP(cell->mIBigCellParentIndex_Time);
  } else if (f == T::Bubble) {
    // A bubble whose Bubble_Create is still set takes no hit; ink has the same rule with
    // Ink_Create.
    if (cell->Bubble_Create) return;
    PlayBoardSound("Effect_Pang_Bubble");
    cell->mbBubbleShown = false;
    Remove(BubbleTotal, cell);
    ShowEffect(cell, true);
    mission(MissionType::Bubble);
    cell->mFType = T::None;
    miMissionBubbleCount += 1;
  } else if (In(f, T::Geysers_UL, T::Geysers_DR)) {
    if (mbFinaleDone || mbFinaleDone2) return;
    PlayBoardSound("Effect_Pang_Geysers");
    CheckGeysersHp(cell->mIBigCellParentIndex_Geysers);
  } else if (f == T::Ink) {
    if (cell->Ink_Create) return;
    cell->mFType = T::None;
    // The cell leaves InkCell before InkCheckAndImgChange is called, so that call finds the list
    // without it.
    Remove(InkCell, cell);
    Ink_DrumNearPang = true;
    if (!block) cell->mbCreateBlock = true;
    gm.InkCheckAndImgChange(cell);
  } else if (f == T::InkDrum) {
    Ink_DrumNearPang = true;
  } else if (f == T::HangingScroll) {
    PlayBoardSound("Effect_Pang_Scroll");
    // The hit goes to the cell named by ScrollMCellindex, which rolls the scroll for the whole
    // strip.
    if (CellData* start = gm.GetCellData(cell->ScrollMCellindex)) start->Funtion_RollScroll();
  } else if (f == T::Rocket) {
    if (!isMineCell || !cell->ImRocket) return;
    // Cleared first, so a second hit on the same rocket stops at the test above.
    cell->ImRocket = false;
    if (!cell->RocketFinshFalse) {
      cell->RocketDeath.clear();
      clearAndRefill();
      gm.RocketLanded(cell);
      gm.iSpecialPang -= 1;
    }
  } else if (In(f, T::TreasureBox_Bronze_Close, T::TreasureBox_Gold_Close)) {
    // The offset from bronze, 0 to 2, picks both the key counter and the open tile, so the enum
    // order must stay bronze, silver, gold. A silver box has offset 1, needs SilverKeyCount of at
    // least 1 and uses one key up.
    const int metal = ToInt(f) - ToInt(T::TreasureBox_Bronze_Close);
    int* keys[] = {&BronzeKeyCount, &SilverKeyCount, &GoldKeyCount};
    if (*keys[metal] < 1) return;
    cell->mFType = static_cast<T>(ToInt(T::TreasureBox_Bronze_Open) + metal);
    *keys[metal] -= 1;
    ShowEffect(cell, true);
    PlayBoardSound("Effect_Pang_TreasureBoxOpen");
  } else if (In(f, T::TreasureBox_Bronze_Open, T::TreasureBox_Gold_Open)) {
    ShowEffect(cell, true);
    PlayBoardSound("Effect_Pang_TreasureBoxClose");
    mission(MissionType::Treasure);
    // The goal is counted on this second hit, when an open box is emptied, and not when the key
    // opens it.
    cell->mFType = static_cast<T>(ToInt(T::TreasureBox_Bronze_Empty) + ToInt(f) - ToInt(T::TreasureBox_Bronze_Open));
  } else if (In(f, T::Chain_1, T::ChainE_1) || In(f, T::Chain_2, T::ChainE_2)) {
    gm.SyncChainMap();
    const bool one = In(f, T::Chain_1, T::ChainE_1);
    // Each chain group has its own counter and flag. The tile goes only when its group's counter
    // is below 1 and its flag is set; otherwise the hit leaves it as it is.
    if ((one ? UnLockChain_1 : UnLockChain_2) < 1 && (one ? LockUnLock_1 : LockUnLock_2)) {
      PlayBoardSound("Effect_Pang_Cave");
      clearAndRefill();
      gm.RefreshChainLabels();
    }
  } else if (In(f, T::Cannon_Wait, T::Cannon_Purple_Fire)) {
    if (gm.mbStageComplete || mbFinaleDone || mbFinaleDone2) return;
    // Cannon tiles come in threes, one set after another: offset 4 from Cannon_Wait gives 4 % 3 =
    // 1, the start stage of the second set. A cannon already at fire ignores further hits.
    const int step = (ToInt(f) - ToInt(T::Cannon_Wait)) % 3;  // 0 wait, 1 start, 2 fire
    if (step == 0) {
      cell->mFType = static_cast<T>(ToInt(f) + 1);
      cell->SettingCannonSpriteAni(1);
    } else if (step == 1) {
      cell->mFType = static_cast<T>(ToInt(f) + 1);
      cell->SettingCannonSpriteAni(2);
      checkReadyFireCannon = true;
    }
  } else if (In(f, T::BossKraken, T::BossSirene)) {
    // Every boss tile takes the hit, whichever boss stands there.
    gm.YourAtteck();
    for (EffectType e : {EffectType::RedBlock, EffectType::YellowBlock, EffectType::BlueBlock, EffectType::GreenBlock,
                         EffectType::PurpleBlock})
      ShowEffectAt(static_cast<int>(e), WorldOf(cell), 0.1f);
  } else if (In(f, T::FreezingVolcano_UL, T::FreezingVolcano_DR)) {
    if (!mbFinaleDone && !mbFinaleDone2) gm.FreezingVolcanoHpCheak(cell->mFreezingVolcanoCellParentIndex);
  } else if (f == T::Infinity_Freezing_Lv2 || f == T::Infinity_Freezing_Lv3) {
    // Level 3 becomes 2 and 2 becomes 1; the last level is cleared and counted in the branch it
    // shares with BlindLv1.
    cell->mFType = static_cast<T>(ToInt(f) - 1);
    cell->IsFreezeCrush = true;
    PlayBoardSound("Effect_Pang_Ice");
    if (block) block->SetBlockDisableTween();
  } else if (f == T::Ghost_Candle_Off) {
    if (!isSBlock) return;
    gm.GhostDeath();
    cell->mFType = T::Ghost_Candle_On;
  } else if (f == T::RandomDisBlockBox_Ghost) {
    PlayBoardSound("Effect_Pang_Fslate");
    cell->mFType = T::Ghost;
    cell->mbGhostShown = true;
    // From here on the cell is a ghost and has to be in GhostList as well as carry the tile.
    GhostList.push_back(cell);
  } else if (f == T::RandomDisBlockBox) {
    PlayBoardSound("Effect_Pang_Fslate");
    cell->bDeathWait = true;
    cell->mFType = T::None;
  }

  // The refill comes after the branch has changed the tile, and UpdateData last, so the cell is
  // refreshed from its final state.
  if (cell->mbCreateBlock) RequestRefill(cell);
  cell->UpdateData();
}

// Handles one hit on the back tile, lowering it by one level: BSlateLv3 takes three hits to reach
// Normal, and the goal is counted on the last. A front tile shields the back completely.
void TileHitPart::BackDeath(CellData* cell, bool Sblock) {
  if (!cell || HitHeld(cell)) return;
  if (cell->mFType != TileType::None || cell->mBType == TileType::Normal) return;
  GameManager& gm = GM(this);
  using T = TileType;
  const TileType w = cell->WayCharType;
  // A walker, enemy or flag on the way shields the back tile: the cell is only refreshed.
  if (w == T::WayChar || w == T::WayEnemyChar || w == T::WayPlateFlag) {
    cell->UpdateData();
    return;
  }
  // Shown before the switch, because the effect is chosen from the tile that is about to change.
  ShowEffect(cell, false);
  auto mission = [&](MissionType m) { gm.CheckMissionBlockEffect(m, BlockType::None, 0, WorldOf(cell)); };
  switch (cell->mBType) {
    case T::BSlateLv1:
      PlayBoardSound("Effect_Pang_BSlate");
      mission(MissionType::bSlate);
      cell->mBType = T::Normal;
      break;
    case T::BSlateLv2:
      PlayBoardSound("Effect_Pang_BSlate");
      cell->mBType = T::BSlateLv1;
      break;
    case T::BSlateLv3: cell->mBType = T::BSlateLv2; break;
    case T::Multi01:
      mission(MissionType::Multi01);
      mbInfectionCheck = true;
      cell->mBType = T::Normal;
      break;
    case T::JewelDust_Lv2:
    case T::JewelDust_Lv1:
      PlayBoardSound("Effect_Pang_JewelDust");
      ShowEffect(cell, false);
      cell->mBType = cell->mBType == T::JewelDust_Lv2 ? T::JewelDust_Lv1 : T::Normal;
      break;
    case T::Iron_Slate:
      // Without Sblock an iron slate stays as it is, with neither sound nor effect.
      if (Sblock) {
        ShowEffectAt(EffectOfTile(T::Iron_Slate), WorldOf(cell), 0.1f);
        PlayBoardSound("Effect_Pang_BSlate");
        mission(MissionType::Iron_Slate);
        cell->mBType = T::Normal;
      }
      break;
    default: break;
  }
  cell->UpdateData();
}

// --- Big gimmicks ---------------------------------------------------------------------------

void TileHitPart::CheckGoldBarHp(int index, TileType) {
  if (index < 0) return;
  GameManager& gm = GM(this);
  CellData* p = gm.GetCellData(index);
  if (!p) return;
  // Counts as at least one piece, so a box without child objects still breaks after one hit.
  const int pieces = std::max(1, static_cast<int>(p->mListGoldBarChild.size()));
  if (p->mIBigCellHitCnt >= pieces) return;
  PlayBoardSound("Effect_Pang_GoldBar");
  eng::Vec3 at = WorldOf(p);
  if (p->mIBigCellHitCnt < static_cast<int>(p->mListGoldBarChild.size())) {
    // The hit count doubles as the index of the next piece: the first hit hides piece 0, the
    // second piece 1. The goal effect then starts from that piece instead of the parent cell.
    if (eng::Object* piece = p->mListGoldBarChild[static_cast<size_t>(p->mIBigCellHitCnt)]) {
      at = piece->WorldPosition();
      piece->SetActive(false);
    }
  }
  gm.CheckMissionBlockEffect(MissionType::GoldBar, BlockType::None, 0, at);
  ShowEffectAt(EffectOfTile(TileType::GoldBar_UL), at, 0.1f);
  p->mIBigCellHitCnt += 1;
  miRemainGoldBarCnt = std::max(0, miRemainGoldBarCnt - 1);
  if (p->mIBigCellHitCnt >= pieces) {
    p->mIBigCellHitCnt = pieces;
    PlayBoardSound("Effect_Pang_GoldBarBox");
    // Runs after the last piece only; until then the tiles of the group stay in place.
    SetDestroyGoldBarGroup(index);
  }
}

// Finds the group by scanning all 81 cells for the parent and for those that point to it, then
// clears each tile and asks for a block there.
void TileHitPart::SetDestroyGoldBarGroup(int parenIndex) {
  GameManager& gm = GM(this);
  for (int i = 0; i < 81; ++i) {
    CellData* c = gm.GetCellData(i);
    if (!c || (i != parenIndex && c->mIBigCellParentIndex != parenIndex)) continue;
    if (i == parenIndex) bigtile::HideGoldBar(c);
    c->mFType = TileType::None;
    RequestRefill(c);
    c->UpdateData();
  }
}

// Works like the gold bar version, but through mIBigCellParentIndex_Time, so the two kinds of
// group do not mix.
void TileHitPart::SetDestroyTimeBombGroup(int parenIndex) {
  GameManager& gm = GM(this);
  for (int i = 0; i < 81; ++i) {
    CellData* c = gm.GetCellData(i);
    if (!c || (i != parenIndex && c->mIBigCellParentIndex_Time != parenIndex)) continue;
    c->mFType = TileType::None;
    RequestRefill(c);
    c->UpdateData();
  }
}

void TileHitPart::CheckTimeBombHP(int index) {
  if (index < 0) return;
  GameManager& gm = GM(this);
  CellData* p = gm.GetCellData(index);
  // -999 marks a bomb that has already been set off; it takes no more hits.
  if (!p || p->TimeBombWorking || p->mIBigCellHitCnt_Time == -999) return;
  p->mIBigCellHitCnt_Time -= 1;
  // With 2 hits left, the first leaves 1 and the second 0, and the needle turns both times. A
  // count that falls below 0 skips the turn but still sets the bomb off.
  if (p->mIBigCellHitCnt_Time >= 0) {
    p->miRatateTotal -= p->mIRotateCount;
    bigtile::TurnNeedle(p);
  }
  if (p->mIBigCellHitCnt_Time > 0) return;
  // Out of hits: the bomb is set off.
  p->TimeBombWorking = true;
  // Both marks are set before TimeBombPang, so hits that reach the bomb while it goes off stop at
  // the test above.
  p->mIBigCellHitCnt_Time = -999;
  p->TimeBombPang(index);
}

void TileHitPart::CheckGeysersHp(int index) {
  if (index < 0) return;
  CellData* p = GM(this).GetCellData(index);
  if (!p || p->bThrowBubble) return;
  // Hits 1 and 2 show states 1 and 2 and return; hit 3 goes on to the throw.
  p->mIBigCellHitCnt_Geysers += 1;
  if (p->mIBigCellHitCnt_Geysers < 3) {
    p->GeysersStateSetting(p->mIBigCellHitCnt_Geysers);
    return;
  }
  // The third hit throws; once the throw is over the geyser counts hits again.
  p->bThrowBubble = true;
  p->GeysersStateSetting(3);
  GM(this).GeysersCheck(index, "Bubble_01");
  // The cell may be gone when the timer fires, so a weak handle is kept and tested instead of the
  // raw pointer.
  eng::Weak<CellData> wp(p);
  GM(this).Invoke(0.7f, [wp] {
    if (CellData* q = wp.get()) q->GeysersStateSetting(0);
  });
}

// Turns a cell to ink in one of two ways. With InkCrete false, its block is deleted and the tile
// becomes ink at once; with true, Ink_Create is set and the cell listed, while tile and block stay
// untouched here. The result is true in either case, even for a null cell.
bool TileHitPart::InkSetting(CellData* cell, bool InkCrete) {
  if (!cell) return true;
  GameManager& gm = GM(this);
  auto listed = [&] {
    for (CellData* c : InkCell)
      if (c == cell) return true;
    return false;
  };
  if (!InkCrete) {
    if (BlockData* b = gm.GetBlockData(cell->miIdx)) {
      b->Delete(true);
      cell->mFType = TileType::Ink;
    }
    InkCell.push_back(cell);
  } else {
    cell->Ink_Create = true;
    // The cell may already be listed, and a second entry would outlive Remove, which takes out
    // just one.
    if (!listed()) InkCell.push_back(cell);
  }
  return true;
}
