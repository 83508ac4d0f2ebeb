// The bursts of two special blocks swapped together: two lines, a line and a bomb, two bombs,
// a colour bomb with a line or a bomb (every block of one colour becomes that special and
// fires), and two colour bombs (the board in square rings).
#include "blocks/BlockData.h"
#include "blocks/BurstHits.h"
#include "blocks/PangBlock.h"
#include "board/CellData.h"
#include "board/TileHitPart.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "engine/Random.h"
#include "engine/Widgets.h"

namespace {

GameManager& GM() { return *GameManager::Instance(); }

// A missing cell, or one with no object, gives the zero vector instead of failing.
eng::Vec3 WorldOfCell(int idx) {
  CellData* c = GM().GetCellData(idx);
  return c && c->GetObject() ? c->GetObject()->WorldPosition() : eng::Vec3{};
}

// Still the same block on the same cell (it may have been pooled and handed out again)?
BlockData* Same(const eng::Weak<BlockData>& w, int no, int idx) {
  // The weak handle tells only that the object still exists, and a pooled block passes that test.
  // State, cell and number must therefore also equal those noted when the delayed work was set up.
  // A block in its Death state still passes, so callers that care test for that themselves.
  BlockData* b = w.get();
  if (!b || b->mState == BlockState::None || b->miCellIdx != idx || b->miNo != no) return nullptr;
  return b;
}

eng::Color BeamColour(BlockType t) {
  switch (t) {
    case BlockType::RedBlock: return {1.f, 0.23f, 0.23f, 1};
    case BlockType::OrangeBlock: return {1.f, 0.6f, 0.12f, 1};
    case BlockType::YellowBlock: return {1.f, 0.88f, 0.2f, 1};
    case BlockType::GreenBlock: return {0.24f, 0.88f, 0.42f, 1};
    case BlockType::BlueBlock: return {0.17f, 0.7f, 1.f, 1};
    case BlockType::PurpleBlock: return {0.84f, 0.29f, 0.84f, 1};
    default: return {1, 1, 1, 1};
  }
}

// Adds to the combo and the chain count together, and does neither while mbShowStageClear is set.
void CountCombo(const BlockData* b) {
  GameManager& gm = GM();
  if (gm.mbShowStageClear) return;
  burst::ComboAt(b);
  gm.chainGimCount += 1;
}

}  // namespace

// --- Two lines -------------------------------------------------------------------------------

void BlockData::LineLinePang() {
  GameManager& gm = GM();
  burst::MotionHappy(static_cast<int>(MotionKind::Exclamation));
  // Raised at once and lowered by the inner timer: 0.35 s to the burst plus 0.8 s after it, so the
  // hold lasts about 1.15 s.
  gm.iSpecialPang += 1;
  // Read before anything is destroyed or scheduled; the delayed steps work with this stored
  // answer, not with the board as it is later.
  const bool jewel = gm.IsExistbJewelTileBlockInSpecialPang(this, SPangType::LineX2);
  PangBlock* pieces[4];
  for (auto& p : pieces) p = burst::PlacePiece(gm.GetPangBlockDataRingBuffer(), this);
  if (!gm.mbShowStageClear) {
    burst::ComboAt(this);
    gm.ToDayMissionPlus(DailyMissionDay::SunDay);
    gm.chainGimCount += 1;
  }
  // The name depends on mSType, so it has to be fetched before the method clears that field at its
  // end. Pieces 0 and 2 alone get the picture, one for the vertical pair and one for the
  // horizontal pair.
  const std::string picture = GameManager::GetBlockSpriteNameByType(mType, mSType);
  for (PangBlock* p : {pieces[0], pieces[2]}) {
    if (!p) continue;
    if (p->mImgBase) p->mImgBase->SetSpriteName(picture);
    p->GetObject()->SetActive(true);
    gm.FlinchBlockScaleDouble(p->GetObject());
  }
  // Copied by value because this block may be pooled and placed elsewhere before the timer fires;
  // Same compares against these copies.
  const int idx = miCellIdx, no = miNo;
  eng::Weak<BlockData> self(this);
  burst::After(0.35f, [self, idx, no, jewel] {
    GameManager& g = GM();
    CellData* cell = g.GetCellData(idx);
    if (!cell) return;
    if (jewel && cell->mBType == TileType::Normal) g.TurnJewelTile(cell, true);
    if (BlockData* b = Same(self, no, idx)) b->Death(false, false, false, false);
    burst::After(0.8f, [] { GameManager::Instance()->iSpecialPang -= 1; });
  });
  // Both lines start from the same cell with the 0.35 s delay that the block's own Death and the
  // flying pieces use, so the three stay in step.
  burst::ScheduleLine(mType, SBlockType::VLine, idx, jewel, 0.35f);
  burst::ScheduleLine(mType, SBlockType::HLine, idx, jewel, 0.35f);
  // Cells are numbered row by row, nine to a row: index 42 gives x = 6, y = 4.
  const int x = idx % 9, y = idx / 9;
  const Direction dirs[4] = {Direction::Up, Direction::Down, Direction::Left, Direction::Right};
  for (int i = 0; i < 4; ++i)
    if (pieces[i])
      pieces[i]->Run(mType, i < 2 ? SBlockType::VLine : SBlockType::HLine, x, y, dirs[i], jewel, 0.35f, i == 0);
  // Cleared last, after the picture name was built from it. The delayed Death then meets a block
  // that no longer carries a line kind.
  mSType = SBlockType::None;
}

// --- A line and a bomb -----------------------------------------------------------------------

void BlockData::LineBombPang() {
  GameManager& gm = GM();
  burst::MotionFun(static_cast<int>(MotionKind::UseLineXBomb));
  // Lowered by a separate timer at 1.7 s, which does not depend on the block or the pieces still
  // being there.
  gm.iSpecialPang += 1;
  const bool jewel = gm.IsExistbJewelTileBlockInSpecialPang(this, SPangType::LineBomb);
  PangBlock* pieces[4];
  for (auto& p : pieces) {
    p = burst::PlacePiece(gm.GetPangBlock2DataRingBuffer(), this);
    if (!p) continue;
    if (eng::Object* t = p->GetObject()->Find("Texture"))
      if (EffectManager::Exists()) EffectManager::Instance()->SettingPangBlock2Texture(t->GetComponent<eng::Texture>(), ToInt(mType));
  }
  CountCombo(this);
  // The rows and columns fire after the block may be gone, so its colour is kept by value.
  const BlockType type = mType;
  const int idx = miCellIdx, no = miNo;
  const int x = idx % 9, y = idx / 9;
  eng::Weak<BlockData> self(this);
  burst::After(0.5f, [type, x, y, jewel, self, no, idx] {
    // The block's own row goes first, then its two neighbours. Rows off the board are skipped:
    // with y = 0 just rows 0 and 1 fire.
    for (int dy : {0, -1, 1})
      if (GameManager::IsValidCellIndex(x, y + dy))
        burst::ScheduleLine(type, SBlockType::HLine, GameManager::GetIdx(x, y + dy), jewel, 0.f);
    PlayBoardSound("Effect_UseLineBomb");
    // The firing block goes with its own row; one that a front tile kept is destroyed here as
    // the double-line burst does, so no block without a picture is left on its cell.
    if (BlockData* b = Same(self, no, idx); b && b->mState != BlockState::Death) b->Death(false, false, false, false);
  });
  // The columns follow the rows by 1.25 - 0.5 = 0.75 s, the same extra delay that the up and down
  // pieces receive below. A change to one of these times needs the others changed too.
  burst::After(1.25f, [type, x, y, jewel] {
    for (int dx : {0, -1, 1}) {
      // At the side edges GetIdx gives kNoCell for the column outside, so x = 8 fires columns 8
      // and 7.
      const int col = GameManager::GetIdx(x + dx, y);
      if (col != kNoCell) burst::ScheduleLine(type, SBlockType::VLine, col, jewel, 0.f);
    }
    PlayBoardSound("Effect_UseLineBomb");
  });
  burst::After(1.7f, [] { GameManager::Instance()->iSpecialPang -= 1; });
  // Both arrays share the piece index: 0 left, 1 right, 2 up, 3 down. The tests i < 2, i >= 2 and
  // i == 3 below rely on this order.
  const float turns[4] = {0.f, 180.f, 90.f, 270.f};
  const Direction dirs[4] = {Direction::Left, Direction::Right, Direction::Up, Direction::Down};
  for (int i = 0; i < 4; ++i) {
    if (!pieces[i]) continue;
    eng::Object* po = pieces[i]->GetObject();
    po->localRotation = turns[i];
    // The up and down pieces stay upright and show an upright band in the block's colour
    // (flipped for the one going down).
    eng::Object* tex = po->Find("Texture");
    eng::Object* beam = po->Find("Beam");
    // A piece lacking either child keeps its rotation and its picture as they are.
    if (tex && beam) {
      const bool upright = i >= 2;
      tex->SetActive(!upright);
      beam->SetActive(upright);
      if (upright) po->localRotation = 0.f;
      if (auto* sp = beam->GetComponent<eng::Sprite>()) {
        sp->color = BeamColour(mType);
        sp->flipY = i == 3;
      }
    }
    pieces[i]->LingBombPangRun(mType, i < 2 ? SBlockType::HLine : SBlockType::VLine, x, y, dirs[i], jewel,
                               i < 2 ? 0.f : 0.75f, i == 3);
  }
  mSType = SBlockType::None;
}

// --- Two bombs -------------------------------------------------------------------------------

void BlockData::FindBombBombPangDeathBlcok(int x, int y, bool isJewelTile) {
  // Copied before the loop, so all cells are hit with the same colour even if a hit changes this
  // block. BombBombPang does not call this method; it walks the same area with its own stored
  // colour.
  const BlockType src = mType;
  for (const auto& c : burst::DoubleBombArea(x, y)) burst::AreaHitCell(src, c[0], c[1], isJewelTile);
}

void BlockData::BombBombPang() {
  GameManager& gm = GM();
  burst::MotionHappy(static_cast<int>(MotionKind::Exclamation));
  gm.iSpecialPang += 1;
  const bool jewel = gm.IsExistbJewelTileBlockInSpecialPang(this, SPangType::BombX2);
  // The running bomb tween is stopped first so that it cannot work against the growth below, which
  // starts from scale 1 and reaches 3 in 0.3 s.
  StopBombTween();
  if (eng::Object* o = GetObject()) {
    o->localScale = {1, 1, 1};
    if (eng::Object* base = o->Find("BaseImg"))
      if (auto* sp = base->GetComponent<eng::Sprite>()) sp->depth = 100;
    eng::Weak<BlockData> w(this);
    eng::Tweens::Scale(o, 3.f, 0.3f).SetOwner(this).OnComplete([w] {
      if (BlockData* b = w.get()) GameManager::Instance()->FlinchBlockScaleBombBombPang(b->GetObject());
    });
  }
  const int idx = miCellIdx, no = miNo;
  eng::Weak<BlockData> self(this);
  burst::After(0.9f, [self, idx, no, jewel] {
    GameManager& g = GM();
    // The hold ends on the burst's own timer, whether or not a piece could be shown.
    burst::ReleaseSpecialPangAfter(g.mfSpeed_BombPang);
    BlockData* b = Same(self, no, idx);
    // The piece is placed while the block is still on its cell, before Death below. If the block
    // is gone there is no piece, and the area is still hit, with type None.
    PangBlock* piece = b ? burst::PlacePiece(g.GetPangBomb2DataRingBuffer(), b) : nullptr;
    BlockType type = BlockType::None;
    if (b) {
      CountCombo(b);
      type = b->mType;
      // The bomb kind is removed and the data refreshed before Death, so Death does not find a
      // bomb on the block; the double-sized area is hit separately below.
      b->mSType = SBlockType::None;
      b->UpdateData();
      b->Death(false, false, false, false);
    }
    CellData* cell = g.GetCellData(idx);
    // Tested after the block's Death, so the cell is judged as that left it. A front tile still
    // present keeps the cell from turning.
    if (jewel && cell && GameManager::CheckPossibleBreeding(cell) && !GameManager::IsExistFrontTile(cell))
      g.TurnJewelTile(cell, false);
    PlayBoardSound("Effect_UseBombX2");
    const int x = idx % 9, y = idx / 9;
    for (const auto& c : burst::DoubleBombArea(x, y)) burst::AreaHitCell(type, c[0], c[1], jewel);
    if (EffectManager::Exists()) EffectManager::Instance()->AddPangBombX2Effect(WorldOfCell(idx));
    if (piece) piece->RunBomb(type, SBlockType::Bomb, x, y, jewel, 0.f, true);
  });
}

// --- A colour bomb with a line or a bomb -----------------------------------------------------

namespace {

// A chosen block with the number and cell it had at that moment, so that Same can recognise it
// after the waits.
struct Target {
  eng::Weak<BlockData> block;
  int no = 0;
  int idx = 0;
};

// Runs in three stages: convert the blocks of the colour one by one, hold until the common delay
// has passed, then fire them in the order they were converted. The waits between let the board
// change, so blocks are held by weak handles and looked up again.
eng::Routine Co_ConvertAndFire(eng::Weak<BlockData> self, BlockType colour, bool bombs) {
  GameManager& gm = GM();
  BlockData* b = self.get();
  const bool jewel =
      b && gm.IsExistbJewelTileBlockInSpecialPang(b, bombs ? SPangType::BombColorBomb : SPangType::LineColorBomb);
  const eng::Vec3 at = b && b->GetObject() ? b->GetObject()->WorldPosition() : eng::Vec3{};
  eng::Object* ani = EffectManager::Exists() ? EffectManager::Instance()->AddColorBombSpriteAni(at) : nullptr;
  eng::Weak<eng::Object> aniW(ani);
  if (ani) eng::Tweens::Scale(ani, 1.2f, 1.79f).SetEase(eng::Ease::InOutQuad);
  float interval = Constant::COLORBOMB_INTERVAL;
  // The sum includes the next interval before it is waited for. With an interval of 0.1 and a
  // multiplier of 0.5, two targets wait 0.1 + 0.05 s while the sum stands at 0.175.
  float sum = interval;
  std::vector<Target> targets;
  std::vector<eng::Weak<eng::Object>> beams;
  // A copy of the list, because the loop suspends and the manager's own list may change meanwhile.
  std::vector<eng::Weak<BlockData>> list(gm.mBlockDataList.begin(), gm.mBlockDataList.end());
  for (const auto& w : list) {
    BlockData* t = w.get();
    // Tested when the block's turn comes, not up front, so a block that changed during earlier
    // waits is judged by its present state.
    if (!burst::IsBeamTarget(t, colour)) continue;
    targets.push_back({w, t->miNo, t->miCellIdx});
    beams.emplace_back(burst::ShowBeam(self.get(), t));
    BurstPart::ReportHit(t->miCellIdx, BurstHit::Target);
    burst::StartWobble(t);
    if (bombs) t->mSType = SBlockType::Bomb;
    else t->mSType = eng::Random::Gameplay().Range(0, 2) == 1 ? SBlockType::HLine : SBlockType::VLine;
    t->UpdateData();
    if (eng::Object* o = t->GetObject()) o->localRotation = 90.f;
    t->SpinBlock270(0.2f);
    co_await eng::WaitForSeconds(interval);
    interval *= Constant::COLORBOMB_INTERVAL_MULTIPLIER;
    sum += interval;
  }
  // Few targets leave time over, which is waited here; with many the remainder is zero or negative
  // and firing follows at once.
  if (Constant::COLORBOMB_DELAY - sum > 0.f) co_await eng::WaitForSeconds(Constant::COLORBOMB_DELAY - sum);

  if (eng::Object* a = aniW.get()) {
    eng::Tweens::Cancel(a);
    a->localScale = {1, 1, 1};
    a->SetActive(false);
  }
  if (EffectManager::Exists()) EffectManager::Instance()->AddColorBombEffect(at);
  for (auto& w : beams)
    if (eng::Object* o = w.get()) o->SetActive(false);
  for (const Target& tg : targets)
    if (BlockData* t = Same(tg.block, tg.no, tg.idx))
      if (eng::Object* o = t->GetObject()) {
        // Conversion set the rotation to 90 and started tweens; they are cancelled before the
        // angle is reset, or they could turn the block again.
        eng::Tweens::Cancel(o);
        o->localRotation = 0.f;
      }

  const float gap = bombs ? 0.15f : 0.2f;
  for (const Target& tg : targets) {
    BlockData* t = Same(tg.block, tg.no, tg.idx);
    // A target already gone or dying costs no wait, so chains shorten the sequence. After the wait
    // the block is looked up again, since it may have burst or been pooled in that gap.
    if (t && t->mState != BlockState::Death) {
      co_await eng::WaitForSeconds(gap);
      t = Same(tg.block, tg.no, tg.idx);
    }
    CellData* cell = gm.GetCellData(tg.no, tg.idx);
    // A front tile takes the hit in place of the block. This loop does not destroy the block, so
    // its target mark is dropped.
    if (cell && GameManager::IsExistFrontTile(cell)) {
      gm.FrontDeath(cell, false, BlockType::None, false);
      if (t) t->bColorBombTarget = false;
      continue;
    }
    if (!t) continue;  // the block is gone from its cell
    if (bombs && t->mState == BlockState::Death) continue;
    BurstPart::ReportHit(tg.idx, BurstHit::Target);
    // The block now carries its line or bomb kind, so this Death is what sets the new special off.
    t->Death(true, true, false, true);
    if (jewel && cell && cell->mBType == TileType::Normal) gm.TurnJewelTile(cell, true);
  }
  // If the bomb itself is gone, the count raised by the starting method is lowered here directly.
  if (BlockData* me = self.get()) me->ColorBombPangEnd();
  else gm.iColorBombPang(gm.iColorBombPang() - 1);
}

}  // namespace

// The bomb's own mType names the colour to convert. The count is raised before the routine starts,
// and the routine's end settles it.
void BlockData::LineColorBombPang() {
  GameManager& gm = GM();
  gm.iColorBombPang(gm.iColorBombPang() + 1);
  mbFrameSpriteShown = false;
  RefreshSprites();
  gm.StartRoutine(Co_ConvertAndFire(eng::Weak<BlockData>(this), mType, false));
}

// Same course as the line version; the true flag turns the targets into bombs and selects the
// shorter firing gap.
void BlockData::BombColorBombPang() {
  GameManager& gm = GM();
  gm.iColorBombPang(gm.iColorBombPang() + 1);
  mbFrameSpriteShown = false;
  RefreshSprites();
  gm.StartRoutine(Co_ConvertAndFire(eng::Weak<BlockData>(this), mType, true));
}

// --- Two colour bombs ------------------------------------------------------------------------

void BlockData::ColorBombX2DeathCheck(int _index, bool _isJewelTile) {
  burst::RingHitCell(this, mType, _index, _isJewelTile);
}

void burst::RingHitCell(const BlockData* src, BlockType srcType, int idx, bool jewel) {
  if (idx == kNoCell) return;
  GameManager& gm = GM();
  CellData* cell = gm.GetCellData(idx);
  if (!cell) return;
  BurstPart::ReportHit(idx, BurstHit::Ring);
  // Noted before any hit, because FrontDeath may change the cell's front tile.
  const bool anyFront = cell->mFType != TileType::None;
  BlockData* t = gm.GetBlockData(idx);
  if (t) {
    // Skips the firing block itself, blocks without a cell and tomb blocks; their tiles are not
    // hit either.
    if (t->miCellIdx < 0 || t == src || t->isTombBlock) return;
    const int v = ToInt(t->mType);
    const bool stays = (v >= 38 && v <= 40) || t->mSType == SBlockType::ColorBomb || t->mType == BlockType::ColorLessBlock;
    // These blocks are not destroyed by the ring: a front tile over them is hit, and without one
    // nothing happens.
    if (stays) {
      if (anyFront) gm.FrontDeath(cell, true, BlockType::None, false);
      return;
    }
    if (anyFront) gm.FrontDeath(cell, true, BlockType::None, false);
    else t->Death(true, false, false, true);
    // The front is tested anew after the hit: a cell whose tile has just gone may turn to jewel,
    // one whose tile remains may not.
    if (jewel && !GameManager::IsExistFrontTile(cell) && GameManager::CheckPossibleBreeding(cell))
      gm.TurnJewelTile(cell, true);
    return;
  }
  // With no block on the cell, the front tile is hit first; the back tile is reached only when
  // there is no front, and a jewel tile is left as it is.
  if (anyFront) gm.FrontDeath(cell, true, srcType, false);
  else if (cell->mBType != TileType::None && cell->mBType != TileType::JewelTile) gm.BackDeath(cell, true);
}

namespace {

// Waits 1.35 s for the opening animation, then hits the board ring by ring outward from the cell.
// Number and cell come in as arguments so that the centre stays fixed even if the block goes.
eng::Routine Co_ColorBombX2(eng::Weak<BlockData> self, int no, int idx) {
  GameManager& gm = GM();
  BlockData* b = self.get();
  const bool jewel = b && gm.IsExistbJewelTileBlockInSpecialPang(b, SPangType::ColorBombX2);
  const eng::Vec3 at = b && b->GetObject() ? b->GetObject()->WorldPosition() : WorldOfCell(idx);
  eng::Object* ani = EffectManager::Exists() ? EffectManager::Instance()->AddColorBomb_ColorBombSpriteAni(at) : nullptr;
  eng::Weak<eng::Object> aniW(ani);
  if (b) {
    b->mbFrameSpriteShown = false;
    b->RefreshSprites();
  }
  co_await eng::WaitForSeconds(1.35);
  if (eng::Object* a = aniW.get()) a->SetActive(false);
  if (EffectManager::Exists()) {
    EffectManager::Instance()->AddColorBombEffect(at);
    EffectManager::Instance()->AddColorColorBombEffect(at);
  }
  const BlockType type = b ? b->mType : BlockType::None;
  const int x = idx % 9, y = idx / 9;
  // Eight rings cover the 9 by 9 board from any cell, since a corner is 8 steps from the opposite
  // one. Ring 1 hits at 1.35 s and ring 8 at 1.35 + 7 x 0.12 = 2.19 s, also when the outer rings
  // lie off the board.
  for (int r = 1; r <= 8; ++r) {
    if (r > 1) co_await eng::WaitForSeconds(0.12);
    // Looked up for each ring; once the block is gone this is null, and no block is spared as the
    // source.
    const BlockData* src = Same(self, no, idx);
    for (int cell : burst::RingOrder(x, y, r)) burst::RingHitCell(src, type, cell, jewel);
  }
  if (BlockData* me = self.get()) me->ColorBombPangEnd();
  else gm.iColorBombPang(gm.iColorBombPang() - 1);
}

}  // namespace

void BlockData::ColorBombColorBombPang() {
  GameManager& gm = GM();
  burst::MotionHappy(static_cast<int>(MotionKind::Exclamation));
  gm.iColorBombPang(gm.iColorBombPang() + 1);
  PlayBoardSound("Effect_UseColorBombX2");
  // Adds to the chain count alone; unlike CountCombo it does not call ComboAt.
  if (!gm.mbShowStageClear) gm.chainGimCount += 1;
  gm.StartRoutine(Co_ColorBombX2(eng::Weak<BlockData>(this), miNo, miCellIdx));
}
