/*
 * Carries out the item skills of a stage and opens the two shops that sell boosts and skill items.
 * The skills that burst or swap blocks set mbSkillActivated, which makes the progress step pass
 * over the turn without counting a move, and end with the game in BlockWait. Skill_Change spans
 * two calls and a tween, keeping its first block in PrevData in between; Disable_Skill drops such
 * a half-made choice.
 */
#include "stage/SkillPart.h"

#include "blocks/BlockData.h"
#include "blocks/BurstPart.h"
#include "board/CellData.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "platform/Analytics.h"
#include "stage/FieldUI.h"
#include "stage/HudHooks.h"
#include "stage/ShopPopups.h"
#include "stage/StagePopupLayouts.h"

namespace {

GameManager& GM(SkillPart* p) { return static_cast<GameManager&>(*p); }

void Cheer() {
  if (BurstHooks::SettingMotionHappy && !GameManager::Instance()->mbStageComplete)
    BurstHooks::SettingMotionHappy(MotionKind::Exclamation);
}

}  // namespace

// --- Shops -----------------------------------------------------------------------------------

BoostShopPopupUI* SkillPart::ShowBoostShopPopup(int _boostIndex) {
  GameManager& gm = GM(this);
  // Refused before any popup is built, so callers must expect null; valid indexes are 0 to 2.
  if (_boostIndex < 0 || _boostIndex >= static_cast<int>(BoostShopPopupUI::kOffers.size())) {
    eng::LogWarning("Boost shop: no boost ", _boostIndex, " for sale");
    return nullptr;
  }
  EnsureStagePopupLayoutTypes();
  return gm.ShowFromTemplate<BoostShopPopupUI>(PopupTemplate::BoostShopPopup, ShowOrder::ShowThenPush,
                                               [&](BoostShopPopupUI& p) {
                                                 mBoostShopPopup = &p;
                                                 p.Show(_boostIndex);
                                               });
}

SkillShopPopupUI* SkillPart::ShowSkillShopPopup(int _type, int _price, int _count) {
  GameManager& gm = GM(this);
  if (_type < 0 || _type >= kSkillCount || _price < 0 || _count <= 0) {
    eng::LogWarning("Skill shop: no item ", _type, " for sale (price ", _price, ", ", _count, " a pack)");
    return nullptr;
  }
  EnsureStagePopupLayoutTypes();
  return gm.ShowFromTemplate<SkillShopPopupUI>(PopupTemplate::SkillShopPopup, ShowOrder::ShowThenPush,
                                               [&](SkillShopPopupUI& p) {
                                                 mSkillShopPopup = &p;
                                                 p.Show(_type, _price, _count);
                                               });
}

// --- Skills ----------------------------------------------------------------------------------

void SkillPart::SpendItem(int item) {
  GameManager& gm = GM(this);
  if (item < 0 || item >= kSkillCount) return;
  // The stock stops at 0, so a skill run with nothing in stock cannot make it negative.
  gm.SetItemNum(item, std::max(0, gm.GetItemNum(item) - 1));
}

// The common ending of Skill_Pang and Skill_LineBomb. The line bomb passes false for allCheckMove
// and so leaves the block states as its blast set them. UpdateText follows SpendItem so that the
// HUD works from the new stock.
void SkillPart::AfterSkill(int item, bool allCheckMove) {
  GameManager& gm = GM(this);
  gm.mgamestate = GameState::BlockWait;
  if (allCheckMove) gm.SetAllBlockState(BlockState::CheckMove);
  SpendItem(item);
  Cheer();
  if (FieldUI* f = gm.Field()) {
    f->DisableButton();
    f->UpdateText();
  }
}

// Hits one layer per use, from the top down: a front tile first, then the block, then the
// background. A block under a front tile therefore gets no direct hit from this use. The item is
// spent whichever layer was hit; only a null cell costs nothing.
void SkillPart::Skill_Pang(CellData* _Cell, int _iItemIndex) {
  GameManager& gm = GM(this);
  if (!_Cell) return;
  gm.mbSkillActivated = true;
  BlockData* b = gm.GetBlockData(_Cell->miIdx);
  // A block with a negative miCellIdx counts as absent, and the cell's own layers are hit instead.
  if (b && b->miCellIdx >= 0) {
    if (_Cell->mFType != TileType::None) gm.FrontDeath(_Cell, true, BlockType::None, false);
    else b->Death(true, b->mSType == SBlockType::None, false, false);
  } else if (_Cell->mFType != TileType::None) {
    gm.FrontDeath(_Cell, true, BlockType::None, false);
  } else {
    gm.BackDeath(_Cell, true);
  }
  platform::Analytics::LogEvent("UseSkill", "UseSkill", "UseSkill_Hammer_" + std::to_string(gm.miStageNo));
  AfterSkill(_iItemIndex, true);
}

void SkillPart::Skill_LineBomb(BlockData* _block, int _iItemIndex) {
  GameManager& gm = GM(this);
  if (!_block) return;
  gm.mbSkillActivated = true;
  // Read before the blast, so the cell is known whatever LineLinePang does to the block.
  CellData* cell = _block->GetCell();
  _block->LineLinePang();
  if (cell) {
    if (cell->mFType != TileType::None) gm.FrontDeath(cell, true, BlockType::None, false);
    else if (cell->mBType != TileType::Normal) gm.BackDeath(cell, true);
  }
  AfterSkill(_iItemIndex, false);
}

// Returns false, with no item spent and no state changed, when the block is refused. The number
// test refuses 51 and 60 themselves, while 50 and 61 get past it. The ending is written out
// instead of calling AfterSkill, which would cheer a second time.
bool SkillPart::Skill_RainbowBomb(BlockData* _block, int _iItemIndex) {
  GameManager& gm = GM(this);
  if (!_block) return false;
  const int t = ToInt(_block->mType);
  if (_block->mType == BlockType::Compass || _block->mType == BlockType::Artifact ||
      _block->mType == BlockType::Artifact_B || GameManager::IsDisBlock(_block) || (t >= 51 && t <= 60) ||
      GameManager::IsCastella(_block))
    return false;
  Cheer();
  gm.mbSkillActivated = true;
  if (_block->mSType == SBlockType::ColorBomb) {
    _block->ColorBombColorBombPang();
  } else {
    // The block turns into the colour bomb's body: its own picture goes.
    _block->UpdateData();
    _block->mbBaseShown = _block->mbFrameSpriteShown = false;
    _block->mBaseSpriteName.clear();
    _block->RefreshSprites();
    if (_block->mSType == SBlockType::VLine || _block->mSType == SBlockType::HLine) _block->LineColorBombPang();
    else if (_block->mSType == SBlockType::Bomb) _block->BombColorBombPang();
    else _block->ColorBombPang();
  }
  gm.mgamestate = GameState::BlockWait;
  gm.SetAllBlockState(BlockState::CheckMove);
  SpendItem(_iItemIndex);
  if (FieldUI* f = gm.Field()) {
    f->UpdateText();
    f->DisableButton();
  }
  return true;
}

// Needs two calls: the first stores a block in PrevData and sets bItem2Enable, the second tries to
// swap that block with a neighbour. A second block that fails a check returns early with the
// choice still open, so another one can be picked.
void SkillPart::Skill_Change(BlockData* _block, int _iItemIndex) {
  GameManager& gm = GM(this);
  if (!_block) return;
  gm.mbSkillActivated = true;
  FieldUI* f = gm.Field();
  if (!bItem2Enable) {
    // The first block: it pulses and the outline shows the ways it may go.
    PrevData = _block;
    _block->StartSwapPulse();
    if (f) f->ShowSwapChoice(_block);
    bItem2Enable = true;
    return;
  }
  BlockData* first = PrevData.get();
  if (!first || first == _block) return;
  CellData* c1 = first->GetCell();
  CellData* c2 = _block->GetCell();
  if (!c1 || !c2 || c1->mFType != TileType::None || c2->mFType != TileType::None) return;
  // Swapping two blocks of the same type and subtype would leave the board looking unchanged.
  if (first->mType == _block->mType && first->mSType == _block->mSType) return;
  const int x1 = c1->miX, y1 = c1->miY, x2 = c2->miX, y2 = c2->miY;
  // This is the way the first block moves, with y growing downward: from (3,4), a second block at
  // (3,3) gives Up, (4,4) gives Right, and the diagonal (4,3) stays None and is refused.
  Direction dir = Direction::None;
  if (x1 == x2 && y2 == y1 - 1) dir = Direction::Up;
  else if (x1 == x2 && y2 == y1 + 1) dir = Direction::Down;
  else if (y1 == y2 && x2 == x1 - 1) dir = Direction::Left;
  else if (y1 == y2 && x2 == x1 + 1) dir = Direction::Right;
  if (dir == Direction::None || GameManager::IsLineCellisBamboo(dir, c1, c2)) return;
  // Accepted: the choice is dropped and the second block is picked up before they change places.
  if (f) f->DisableButton();
  bItem2Enable = false;
  // Either block may disappear during the 0.2-second tween, so the callback holds weak handles and
  // tests them.
  eng::Weak<BlockData> a(first), b(_block);
  eng::Object* bo = _block->GetObject();
  if (!bo) return;
  eng::Tweens::Scale(bo, 1.2f, 0.2f).SetOwner(&gm).OnComplete([a, b, dir, _iItemIndex] {
    GameManager& g = *GameManager::Instance();
    BlockData* one = a.get();
    BlockData* two = b.get();
    // The item is spent only when the swap really starts.
    if (one && g.BlockData_Swap(one, dir)) {
      g.SpendItem(_iItemIndex);
      g.miDragMove = 2;
      g.SetAllBlockState(BlockState::CheckMove);
    }
    for (BlockData* x : {one, two})
      if (x) x->EndSwapPulse();
    // This cleanup runs even when the swap did not start, so the game still returns to BlockWait,
    // with no item spent.
    g.miMovedIdx1 = g.miMovedIdx2 = -1;
    g.PrevData = {};
    Cheer();
    g.mgamestate = GameState::BlockWait;
    g.SetAllBlockState(BlockState::CheckMove);
    if (FieldUI* h = g.Field()) h->UpdateText();
    hud::PlaySound("Effect_Skill_SwapEnd", 1.f);
  });
}

void SkillPart::Disable_Skill() {
  GameManager& gm = GM(this);
  FieldUI* f = gm.Field();
  // Must come before the reset below, which wipes the index of the icon to switch off.
  if (skillIconActive && f) f->SettingItemOnOff(skillIconOnOff, false);
  bItem2Enable = false;
  if (BlockData* b = PrevData.get()) {
    b->EndSwapPulse();
    if (f) f->HideSwapChoice();
  }
  PrevData = {};
  skillIconOnOff = -1;
  skillIconActive = false;
}

// Spends the item at once, unlike Skill_Change, which waits until the swap starts.
void SkillPart::Skill_Swap(int _iItemIndex) {
  GameManager& gm = GM(this);
  bSkillChangeEnable = true;
  SpendItem(_iItemIndex);
  if (FieldUI* f = gm.Field()) f->UpdateText();
}

// Turns the block into a ColorBomb in place, without bursting it or spending an item; it refuses
// the same blocks as Skill_RainbowBomb.
void SkillPart::ChangeBlockToLineBomb(BlockData* _block) {
  GameManager& gm = GM(this);
  if (!_block) return;
  const int t = ToInt(_block->mType);
  if (_block->mType == BlockType::Compass || _block->mType == BlockType::Artifact ||
      _block->mType == BlockType::Artifact_B || GameManager::IsDisBlock(_block) || (t >= 51 && t <= 60) ||
      GameManager::IsCastella(_block))
    return;
  _block->mType = BlockType::Bomb01;
  _block->mSType = SBlockType::ColorBomb;
  _block->UpdateData();
  gm.mgamestate = GameState::BlockWait;
  gm.SetAllBlockState(BlockState::CheckMove);
  if (FieldUI* f = gm.Field()) f->DisableButton();
}
