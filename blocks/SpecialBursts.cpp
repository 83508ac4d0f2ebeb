// The three single bursts of special blocks (a line block clears its line, a bomb its area, a
// colour bomb every block of one colour), the hit rules by which line and area bursts treat a
// cell, and the shared burst helpers.
#include <cmath>

#include "blocks/BlockData.h"
#include "blocks/BurstHits.h"
#include "blocks/PangBlock.h"
#include "board/CellData.h"
#include "board/TileHitPart.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "data/SoundManager.h"
#include "engine/Widgets.h"
#include "stage/FieldUI.h"

namespace burst {

namespace {
GameManager& GM() { return *GameManager::Instance(); }

// Counts whatever front tile there is; a null cell counts as uncovered.
bool AnyFront(const CellData* c) { return c && c->mFType != TileType::None; }

bool IsColourBomb(const BlockData* b) { return b->mSType == SBlockType::ColorBomb; }

bool IsCompassOrArtifact(const BlockData* b) {
  return b->mType == BlockType::Compass || b->mType == BlockType::Artifact || b->mType == BlockType::Artifact_B;
}

// A burst on a cell without a block: its cover, else its back tile (a jewel tile stays).
void HitEmptyCell(CellData* cell, BlockType srcType) {
  // The burst's own type goes to FrontDeath here, while covers hit on a cell that holds a block
  // are given BlockType::None.
  GameManager& gm = GM();
  if (AnyFront(cell)) gm.FrontDeath(cell, true, srcType, false);
  else if (cell->mBType != TileType::None && cell->mBType != TileType::JewelTile) gm.BackDeath(cell, true);
}

// The last step of a hit on a block: the cover takes it when there is one, else the block dies.
void HitBlockOrCover(CellData* cell, BlockData* t) {
  // The cover absorbs the whole hit: a covered block is not touched by the burst that strikes its
  // cover.
  if (AnyFront(cell)) GM().FrontDeath(cell, true, BlockType::None, false);
  else t->Death(true, false, false, true);
}

// A colourless block hit by a burst takes the bursting block's colour number.
void TakeColour(BlockType srcType, BlockData* t) {
  // A source without a plain colour gives -1 and leaves the stored number as it was.
  const int ci = ColourIndex(srcType);
  if (ci >= 0) t->ColorLessBlockColor_Num = ci;
}

// A tomb: its cover takes the hit, else the back tile under it.
void HitTomb(CellData* cell, bool covered) {
  if (covered) GM().FrontDeath(cell, true, BlockType::None, false);
  else GM().BackDeath(cell, true);
}

// A colourless block: its cover takes the hit (true), else the block takes the burst's colour
// and the hit goes on (false).
bool ColourlessCovered(CellData* cell, bool covered, BlockType srcType, BlockData* t) {
  if (covered) {
    GM().FrontDeath(cell, true, BlockType::None, false);
    return true;
  }
  TakeColour(srcType, t);
  return false;
}

// Spreads the jewel tile of a burst to a hit cell. Both hit rules call it before they deal the
// hit, so a cell whose cover is removed by this very hit does not turn.
void JewelOnHit(CellData* cell, bool jewel, bool withSound) {
  if (!jewel || !cell) return;
  if (!GameManager::CheckPossibleBreeding(cell) || GameManager::IsExistFrontTile(cell)) return;
  GM().TurnJewelTile(cell, withSound);
}
}  // namespace

int ColourIndex(BlockType t) {
  switch (t) {
    case BlockType::RedBlock: return 0;
    case BlockType::OrangeBlock: return 1;
    case BlockType::YellowBlock: return 2;
    case BlockType::GreenBlock: return 3;
    case BlockType::BlueBlock: return 4;
    case BlockType::PurpleBlock: return 5;
    default: return -1;
  }
}

// One cell's share of a line burst. The order of the tests is the rule: the special kinds of block
// are sorted out first, and a plain block that reaches the end loses its cover or dies.
void LineHitCell(BlockType srcType, int idx, bool jewel) {
  GameManager& gm = GM();
  CellData* cell = gm.GetCellData(idx);
  if (!cell) return;
  BurstPart::ReportHit(idx, BurstHit::Line);
  JewelOnHit(cell, jewel, false);
  const bool present = GameManager::IsExistFrontTile(cell);
  BlockData* t = gm.GetBlockData(idx);
  if (!t) {
    HitEmptyCell(cell, srcType);
    return;
  }
  if (t->isTombBlock) {
    HitTomb(cell, present);
    return;
  }
  // A colour bomb is not set off or killed by a line; at most its cover is hit.
  if (IsColourBomb(t)) {
    if (present) gm.FrontDeath(cell, true, BlockType::None, false);
    return;
  }
  if (t->mType == BlockType::ColorLessBlock && ColourlessCovered(cell, present, srcType, t)) return;
  // A block marked by a colour bomb is left to that bomb's blast, which deals the hit to it or its
  // cover. The kinds tested above are handled before the mark is looked at.
  if (t->bColorBombTarget) return;
  // These pieces survive bursts: their cover can be hit, but Death is not called on them.
  if (IsCompassOrArtifact(t)) {
    if (AnyFront(cell)) gm.FrontDeath(cell, true, BlockType::None, false);
    return;
  }
  // Crossing lines can reach a block that is already dying; it must not be killed a second time.
  if (t->mState == BlockState::Death) return;
  HitBlockOrCover(cell, t);
}

// One cell's share of an area burst. Coordinates off the board are dropped here, so callers can
// pass a full pattern around an edge cell.
void AreaHitCell(BlockType srcType, int x, int y, bool jewel) {
  if (!GameManager::IsValidCellIndex(x, y)) return;
  GameManager& gm = GM();
  const int idx = GameManager::GetIdx(x, y);
  CellData* cell = gm.GetCellData(idx);
  if (!cell) return;
  BurstPart::ReportHit(idx, BurstHit::Area);
  JewelOnHit(cell, jewel, true);
  const bool present = GameManager::IsExistFrontTile(cell);
  BlockData* t = gm.GetBlockData(idx);
  if (!t) {
    HitEmptyCell(cell, srcType);
    return;
  }
  // Tested before the special kinds, unlike in LineHitCell: a marked tomb or colour bomb takes
  // nothing from an area burst, not even on its cover.
  if (t->bColorBombTarget) return;
  // Bomb01 is spared here together with colour bombs, and loses at most its cover; the line rule
  // has no such case for it.
  if (IsColourBomb(t) || t->mType == BlockType::Bomb01) {
    if (present) gm.FrontDeath(cell, true, BlockType::None, false);
    return;
  }
  if (t->isTombBlock) {
    HitTomb(cell, present);
    return;
  }
  if (t->mType == BlockType::ColorLessBlock && ColourlessCovered(cell, present, srcType, t)) return;
  if (IsCompassOrArtifact(t)) {
    if (AnyFront(cell)) gm.FrontDeath(cell, true, BlockType::None, false);
    return;
  }
  HitBlockOrCover(cell, t);
}

// Hits the burst's own cell when the delay is over, then sends hits outward both ways. What the
// timers need is captured by value, so the hits do not depend on the bursting block still being
// there.
void ScheduleLine(BlockType srcType, SBlockType kind, int idx, bool jewel, float delay) {
  auto run = [srcType, kind, idx, jewel] {
    GameManager& gm = GM();
    if (idx < 0 || !gm.GetCellData(idx)) return;
    LineHitCell(srcType, idx, jewel);
    const int x = idx % 9, y = idx / 9;
    // Up then down for a column, left then right for a row.
    const int steps[2][2] = {{kind == SBlockType::VLine ? 0 : -1, kind == SBlockType::VLine ? -1 : 0},
                             {kind == SBlockType::VLine ? 0 : 1, kind == SBlockType::VLine ? 1 : 0}};
    for (const auto& s : steps) {
      for (int d = 1; d <= 8; ++d) {
        const int cx = x + s[0] * d, cy = y + s[1] * d;
        if (!GameManager::IsValidCellIndex(cx, cy)) break;
        const int target = GameManager::GetIdx(cx, cy);
        // The cell at distance d is hit d * 0.065 s after the line starts: distance 1 at 0.065 s,
        // distance 8 at 0.52 s. Shells are looked for when the line starts, not when the hit
        // arrives.
        After(static_cast<float>(d) * 0.065f, [srcType, target, jewel] { LineHitCell(srcType, target, jewel); });
        // A shell stops the line: it is hit, the cells beyond it are not.
        if (BlockData* b = gm.GetBlockData(target); b && b->mType == BlockType::Shell) break;
      }
    }
  };
  if (delay > 0.f) After(delay, run);
  else run();
}

// The timer is the game manager's, not the block's, so a burst can finish after its block has gone
// back to the pool.
void After(float seconds, std::function<void()> fn) { GM().Invoke(seconds, std::move(fn)); }

namespace {
eng::Routine Co_ReleaseSpecialPang(float seconds) {
  // With no time to wait, the release still comes a frame later and not inside the caller's own
  // step.
  if (seconds > 0.f) co_await eng::WaitForSeconds(seconds);
  else co_await eng::NextFrame();
  GameManager::Instance()->iSpecialPang -= 1;
}
}  // namespace

// Ends one hold on block motion, so it must be paired with exactly one earlier increment of
// iSpecialPang. IsBlockMotionHeld stays true until the count is back to zero.
void ReleaseSpecialPangAfter(float seconds) { GM().StartRoutine(Co_ReleaseSpecialPang(seconds)); }

void MotionFun(int kind) {
  // Does nothing once the stage is complete or while no hook is set, so bursts can call it without
  // testing either.
  if (GM().mbStageComplete || !BurstHooks::SettingMotionFun) return;
  BurstHooks::SettingMotionFun(static_cast<MotionKind>(kind));
}

void MotionHappy(int kind) {
  if (GM().mbStageComplete || !BurstHooks::SettingMotionHappy) return;
  BurstHooks::SettingMotionHappy(static_cast<MotionKind>(kind));
}

// Gives the zero vector when the cell or its object is missing.
eng::Vec3 CellLocal(int idx) {
  CellData* c = GM().GetCellData(idx);
  return c && c->GetObject() ? c->GetObject()->localPosition : eng::Vec3{};
}

void ComboAt(const BlockData* b) {
  if (!b) return;
  if (FieldUI* f = GM().Field()) f->SettingComboPos(CellLocal(b->miCellIdx));
}

// Puts the piece where the block is, under the same parent so that local positions agree. Call it
// before Run or LingBombPangRun, which compute their target from that position. Null comes back
// when there is no piece or no block object, and callers then go on without a piece.
PangBlock* PlacePiece(PangBlock* piece, const BlockData* b) {
  if (!piece || !b || !b->GetObject()) return nullptr;
  eng::Object* o = piece->GetObject();
  eng::Object* bo = b->GetObject();
  o->SetParent(bo->Parent() ? bo->Parent() : nullptr);
  o->localPosition = bo->localPosition;
  o->localScale = {1, 1, 1};
  o->localRotation = 0.f;
  return piece;
}

// The cells of the square ring at distance r, in the order they are to be hit: 8 * r of them, so r
// = 2 gives 5 + 6 + 5 = 16. There is no bounds test, so near an edge coordinates off the board are
// passed to GetIdx too.
std::vector<int> RingOrder(int x, int y, int r) {
  std::vector<int> out;
  if (r < 1) return out;
  auto add = [&](int cx, int cy) { out.push_back(GameManager::GetIdx(cx, cy)); };
  // The nearest ring has its own order: left column, right column, then the cells above and below.
  // Wider rings go left column, top and bottom in pairs, right column.
  if (r == 1) {
    add(x - 1, y - 1), add(x - 1, y), add(x - 1, y + 1);
    add(x + 1, y - 1), add(x + 1, y), add(x + 1, y + 1);
    add(x, y - 1), add(x, y + 1);
    return out;
  }
  for (int cy = y - r; cy <= y + r; ++cy) add(x - r, cy);
  for (int cx = x - r + 1; cx <= x + r - 1; ++cx) add(cx, y - r), add(cx, y + r);
  for (int cy = y - r; cy <= y + r; ++cy) add(x + r, cy);
  return out;
}

// Takes a beam object from the effect pool and stretches it between the two blocks, in the
// target's colour. It stays visible until the caller deactivates it.
eng::Object* ShowBeam(BlockData* from, BlockData* to) {
  if (!EffectManager::Exists() || !from || !to || !from->GetObject() || !to->GetObject()) return nullptr;
  eng::Object* o = EffectManager::Instance()->ColorBombBeamList.Get().get();
  if (!o) return nullptr;
  ColorBombBeam* beam = o->GetComponent<ColorBombBeam>();
  if (!beam) beam = o->AddComponent<ColorBombBeam>();
  o->SetActive(true);
  beam->SettingLineRenderer(from->GetObject()->WorldPosition(), to->GetObject()->WorldPosition());
  beam->SettingColor(to->mType);
  return o;
}

void StartWobble(BlockData* b) {
  eng::Object* o = b ? b->GetObject() : nullptr;
  if (!o) return;
  // Starting at -8 makes the endless swing even on both sides of upright, 0.08 s each way. It must
  // be ended by StopWobble, which also sets the block straight.
  o->localRotation = -8.f;
  eng::Tweens::Rotate(o, 8.f, 0.08f).SetLoops(-1, eng::LoopType::PingPong).SetOwner(b);
}

// Colour bombs are left out even when their type matches, so a bomb that passes its own type as
// the colour does not target itself.
bool IsBeamTarget(const BlockData* t, BlockType colour) {
  // Only the map in play: the blocks of a stage's other maps wait off screen, and a map whose
  // blocks were taken would come up with holes that nothing refills.
  return t && t->miCellIdx >= 0 && t->mType == colour && t->mState != BlockState::None &&
         t->mState != BlockState::Death && t->mSType != SBlockType::ColorBomb &&
         t->miNo == GameManager::Instance()->miCurFieldMapsIndex;
}

}  // namespace burst

// --- Hit rules on one cell -------------------------------------------------------------------

void BlockData::CheckLineBombCellBlockDeath(int _index, int, bool _isJewelTile) {
  // The bursting block lends only its type, as the source colour; the rule itself reads the hit
  // cell.
  burst::LineHitCell(mType, _index, _isJewelTile);
}

void BlockData::CheckDeathBlock(int _miX, int _miY, bool isJewelTile) { burst::AreaHitCell(mType, _miX, _miY, isJewelTile); }

void BlockData::FindLineBombDeathBlock(SBlockType type, int index, bool isJewelTile, float _delay) {
  burst::ScheduleLine(mType, type, index, isJewelTile, _delay);
}

void BlockData::FindBombPangDeathBlock(int x, int y, bool isJewelTile) {
  // The 3 by 3 square plus one cell two steps away in each of the four directions. Around (4,4) it
  // reaches (6,4), (2,4), (4,6) and (4,2); in the corner (0,0) six of the 13 cells are on the
  // board.
  const int cells[13][2] = {{x, y},         {x - 1, y},     {x + 1, y},     {x - 1, y + 1}, {x - 1, y - 1},
                            {x, y - 1},     {x, y + 1},     {x + 1, y + 1}, {x + 1, y - 1}, {x + 2, y},
                            {x - 2, y},     {x, y + 2},     {x, y - 2}};
  // Copied before the hits, because the first cell is the centre, where this block itself may be
  // killed.
  const BlockType src = mType;
  for (const auto& c : cells) burst::AreaHitCell(src, c[0], c[1], isJewelTile);
}

// --- Line ------------------------------------------------------------------------------------

void BlockData::LinePang() {
  GameManager& gm = *GameManager::Instance();
  burst::MotionFun(static_cast<int>(MotionKind::UseLine));
  gm.iSpecialPang += 1;
  // Outlasts the last hit: the line starts at 0.35 s and reaches distance 8 at 0.35 + 0.52 = 0.87
  // s. The timer does not depend on a piece being shown.
  burst::After(1.15f, [] { GameManager::Instance()->iSpecialPang -= 1; });
  const SBlockType kind = mSType;
  const bool jewel = gm.IsExistJewelTileBlockInSBlockPang(this, kind);
  const int x = miCellIdx % 9, y = miCellIdx / 9;

  PangBlock* first = burst::PlacePiece(gm.GetPangBlockDataRingBuffer(), this);
  PangBlock* second = burst::PlacePiece(gm.GetPangBlockDataRingBuffer(), this);
  if (first) {
    if (first->mImgBase) first->mImgBase->SetSpriteName(GameManager::GetBlockSpriteNameByType(mType, kind));
    // The first piece is visible during the 0.35 s wait, while the second appears when its flight
    // starts.
    first->GetObject()->SetActive(true);
    gm.FlinchBlockScaleDouble(first->GetObject());
  }
  // The delay must match the one given to both Run calls below, or the flying pieces and the hits
  // drift apart.
  FindLineBombDeathBlock(kind, miCellIdx, jewel, 0.35f);
  const bool vertical = kind == SBlockType::VLine;
  if (first) first->Run(mType, kind, x, y, vertical ? Direction::Up : Direction::Left, jewel, 0.35f, false);
  if (second) second->Run(mType, kind, x, y, vertical ? Direction::Down : Direction::Right, jewel, 0.35f, true);
  burst::ComboAt(this);
}

// --- Bomb ------------------------------------------------------------------------------------

void BlockData::BombPang() {
  GameManager& gm = *GameManager::Instance();
  burst::MotionFun(static_cast<int>(MotionKind::UseBomb));
  // Raised at once, so blocks are held through the 0.25 s before the blast as well as
  // mfSpeed_BombPang after it.
  gm.iSpecialPang += 1;
  const bool jewel = gm.IsExistJewelTileBlockInSBlockPang(this, SBlockType::Bomb);
  PlayBoardSound("Effect_UseBomb");
  gm.FlinchBlockBombpang(GetObject());
  burst::ComboAt(this);
  // Type, kind and cell are copied because the block may be gone or reused when the delayed blast
  // reads them.
  const BlockType type = mType;
  const SBlockType kind = mSType;
  const int idx = miCellIdx;
  eng::Weak<BlockData> self(this);
  burst::After(0.25f, [self, type, kind, idx, jewel] {
    GameManager& g = *GameManager::Instance();
    // The hold ends on the burst's own timer, whether or not a piece could be shown.
    burst::ReleaseSpecialPangAfter(g.mfSpeed_BombPang);
    BlockData* b = self.get();
    // The block may have gone back to the pool (and out again) since: then only its cell counts.
    const bool same = b && b->mState != BlockState::None && b->miCellIdx == idx;
    if (same) {
      if (eng::Object* base = b->GetObject()->Find("BaseImg"))
        if (auto* sp = base->GetComponent<eng::Sprite>()) sp->SetEnabled(false);
      b->mbBaseShown = false;
    }
    // Placed before the hits, since the first one falls on the bomb's own cell and the piece needs
    // the block's parent and position.
    PangBlock* piece = same ? burst::PlacePiece(g.GetPangBombDataRingBuffer(), b) : nullptr;
    const int x = idx % 9, y = idx / 9;
    const int cells[13][2] = {{x, y},     {x - 1, y},     {x + 1, y},     {x - 1, y + 1}, {x - 1, y - 1},
                              {x, y - 1}, {x, y + 1},     {x + 1, y + 1}, {x + 1, y - 1}, {x + 2, y},
                              {x - 2, y}, {x, y + 2},     {x, y - 2}};
    // The hits are dealt even when the block is no longer the same; only the piece and the hiding
    // of the picture depend on it.
    for (const auto& c : cells) burst::AreaHitCell(type, c[0], c[1], jewel);
    if (EffectManager::Exists()) {
      CellData* cell = g.GetCellData(idx);
      EffectManager::Instance()->AddPangBombEffect(cell && cell->GetObject() ? cell->GetObject()->WorldPosition()
                                                                            : eng::Vec3{});
    }
    if (piece) piece->RunBomb(type, kind, x, y, jewel, 0.f, true);
  });
}

// --- Colour bomb -----------------------------------------------------------------------------

namespace {

// The weak handle finds the block again; map number and cell index show whether it is still the
// same one, and let the blast reach the cell when it is not.
struct Target {
  eng::Weak<BlockData> block;
  int no = 0;
  int idx = 0;
};

// Still the block that was targeted, on the cell it was targeted on?
BlockData* Same(const Target& t) {
  BlockData* b = t.block.get();
  if (!b || b->mState == BlockState::None || b->miCellIdx != t.idx || b->miNo != t.no) return nullptr;
  return b;
}

void StopWobble(BlockData* b) {
  eng::Object* o = b ? b->GetObject() : nullptr;
  if (!o) return;
  eng::Tweens::Cancel(o);
  o->localRotation = 0.f;
}

// Sends out beams one by one, waits, then strikes the targets together. The bomb may vanish at any
// wait, so its position is saved first and it is looked up again through the weak handle.
eng::Routine Co_ColorBombPang(eng::Weak<BlockData> self, BlockType colour) {
  GameManager& gm = *GameManager::Instance();
  BlockData* b = self.get();
  const eng::Vec3 at = b && b->GetObject() ? b->GetObject()->WorldPosition() : eng::Vec3{};
  eng::Object* ani = EffectManager::Exists() ? EffectManager::Instance()->AddColorBombSpriteAni(at) : nullptr;
  eng::Weak<eng::Object> aniW(ani);
  float interval = Constant::COLORBOMB_INTERVAL;
  float sum = interval;
  bool jewel = false;
  std::vector<Target> targets;
  std::vector<eng::Weak<eng::Object>> beams;
  // The list is copied: blocks taken from the pool while the beams go out are not targets.
  std::vector<eng::Weak<BlockData>> list(gm.mBlockDataList.begin(), gm.mBlockDataList.end());
  for (const auto& w : list) {
    BlockData* t = w.get();
    if (!burst::IsBeamTarget(t, colour)) continue;
    targets.push_back({w, t->miNo, t->miCellIdx});
    // From here on other bursts leave this block to the colour bomb.
    t->bColorBombTarget = true;
    // A single target on a jewel tile is enough to make the blast turn the normal tiles under the
    // targets.
    if (CellData* c = t->GetCell(); c && c->mBType == TileType::JewelTile) jewel = true;
    beams.emplace_back(burst::ShowBeam(self.get(), t));
    BurstPart::ReportHit(t->miCellIdx, BurstHit::Target);
    burst::StartWobble(t);
    co_await eng::WaitForSeconds(interval);
    // Changes the gap before the next beam. sum already counts that next gap: with gap I,
    // multiplier m and two targets, I + I*m has been waited and sum is I + I*m + I*m*m.
    interval *= Constant::COLORBOMB_INTERVAL_MULTIPLIER;
    sum += interval;
  }
  // Fills up the rest of the fixed delay, so that few targets do not bring the blast forward; when
  // the beams used it up, the blast follows at once.
  if (Constant::COLORBOMB_DELAY - sum > 0.f) co_await eng::WaitForSeconds(Constant::COLORBOMB_DELAY - sum);

  // The blast.
  if (eng::Object* a = aniW.get()) a->SetActive(false);
  if (EffectManager::Exists()) EffectManager::Instance()->AddColorBombEffect(at);
  for (const Target& tg : targets) {
    BlockData* t = Same(tg);
    StopWobble(t);
    // Looked up by the saved map and index, so the cell is still struck when its block is gone.
    CellData* cell = gm.GetCellData(tg.no, tg.idx);
    if (jewel && cell && cell->mBType == TileType::Normal) gm.TurnJewelTile(cell, true);
    if (cell && cell->mFType != TileType::None) {
      gm.FrontDeath(cell, false, BlockType::None, false);
      // The cover took the hit and the block lives on, so the mark is cleared; left set, it would
      // shield the block from later bursts.
      if (t) t->bColorBombTarget = false;
    } else if (t) {
      t->Death(true, true, false, true);
    }
  }
  PlayBoardSound("Effect_MatchingBlock_Normal");
  for (auto& w : beams)
    if (eng::Object* o = w.get()) o->SetActive(false);
  // The count is lowered once on either path: by ColorBombPangEnd when the bomb is still there,
  // directly when it is not. Without the second path the count would stay raised.
  if (BlockData* me = self.get()) {
    me->ColorBombPangEnd();
  } else {
    gm.iColorBombPang(gm.iColorBombPang() - 1);
  }
}

}  // namespace

// mType must already hold the colour to clear, since it is passed on as the target colour. The
// game manager runs the routine, so it does not hang on this block.
void BlockData::ColorBombPang() {
  GameManager& gm = *GameManager::Instance();
  burst::MotionFun(static_cast<int>(MotionKind::UseColorbomb));
  gm.iColorBombPang(gm.iColorBombPang() + 1);
  mbFrameSpriteShown = false;
  RefreshSprites();
  gm.StartRoutine(Co_ColorBombPang(eng::Weak<BlockData>(this), mType));
}

void BlockData::ColorBombPangEnd() {
  GameManager& gm = *GameManager::Instance();
  // Cleared before Death, which therefore runs on a block that is no longer a colour bomb.
  mSType = SBlockType::None;
  gm.iColorBombPang(gm.iColorBombPang() - 1);
  Death(false, true, false, false);
}

// Turns on from the current angle, so a block at 90 ends at 360. The argument is ignored and the
// turn takes 0.2 s.
void BlockData::SpinBlock270(float) {
  eng::Object* o = GetObject();
  if (!o) return;
  eng::Tweens::Rotate(o, o->localRotation + 270.f, 0.2f).SetEase(eng::Ease::OutQuint).SetOwner(this);
}
