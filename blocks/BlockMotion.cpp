// Block motion: straight falls along the cells' fall links, diagonal slides into cells that no
// straight fall can feed, the move routines with their speeds, the landing, and the flight of a
// gathered block into its special spot.
#include <sstream>

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "core/GameManager.h"
#include "engine/Tween.h"
#include "stage/FieldUI.h"

namespace {

float FrameTime() { return static_cast<float>(eng::Engine::Current().DeltaTime()); }

// Longest chain walk or diagonal series: one board.
constexpr int kMaxSteps = 81;

bool HoldsItsBlockInPlace(const CellData* c) {
  return GameManager::IsBlindCell(c) || GameManager::IsBindCell(c) || GameManager::IsScrollCell(c) ||
         GameManager::IsInfinityFreezing(c) || GameManager::IsRandomDisBlockBox(c);
}

bool AcceptsBlock(GameManager& gm, const CellData* c) {
  return c && GameManager::isActiveCell(c, gm.GetBlockData(c->miIdx));
}

// A falling block claims cell c: the refill owed to c's chain is paid (when the chain can bring
// one) and the mark cleared.
void PayEmptyMark(GameManager& gm, CellData* c) {
  if (!c->isEmptyCell) return;
  if (!gm.CheckPrevStoneBlock(c->miIdx))
    if (FieldUI* f = gm.Field()) f->CreateNewBlockData(c->miIdx);
  c->isEmptyCell = false;
}

}  // namespace

// --- Straight fall --------------------------------------------------------------------------

void BlockData::CheckMove(int idx) {
  // idx says where the block is: 0 or more is a board cell, -1 the front of the spawn queue, lower
  // values places further back. The target is only stored in miMoveIdx, and Move carries it out.
  // MoveFinish leaves -999 there, which Move takes as nothing to do.
  GameManager& gm = *GameManager::Instance();
  if (gm.IsBlockMotionHeld() || gm.miDragMove > 0) return;
  auto fallFrom = [&](int from) {
    CellData* c = gm.GetCellData(from);
    int next = c ? c->miNextIdx : -1;
    // The last cell that accepts the block wins: with links 4, 13, 22, 31 and cell 31 refusing, a
    // block on 4 gets 22, and the marks of 13 and 22 are settled on the way. The step limit ends a
    // ring of links.
    for (int step = 0; next != -1 && step < kMaxSteps; ++step) {
      CellData* n = gm.GetCellData(next);
      if (!AcceptsBlock(gm, n)) break;
      PayEmptyMark(gm, n);
      miMoveIdx = next;
      next = n->miNextIdx;
    }
  };
  if (idx >= 0) {
    CellData* c = gm.GetCellData(idx);
    if (!c || HoldsItsBlockInPlace(c)) return;
    fallFrom(idx);
  } else if (idx <= -2) {
    // Queued blocks move up one place per check: from -3 to -2, if that place of the same chain is
    // empty.
    if (!gm.GetBlockData2(idx + 1, miNextIdxInNew)) miMoveIdx = idx + 1;
  } else {
    const int s = miNextIdxInNew;
    if (s == -1) return;
    CellData* sc = gm.GetCellData(s);
    if (!AcceptsBlock(gm, sc)) return;
    PayEmptyMark(gm, sc);
    miMoveIdx = s;
    fallFrom(s);
  }
}

// --- Diagonal slide -------------------------------------------------------------------------

BlockData::SideCheckState BlockData::GetSideMoveIndex(int& idx, bool isleft) {
  // idx goes in as the cell to slide from and comes out as the cell reached; FindEnd leaves it
  // unchanged. StopNext means the next cell is open and empty, so a straight fall can take over;
  // FindNext lets another slide follow.
  GameManager& gm = *GameManager::Instance();
  CellData* c = gm.GetCellData(idx);
  if (!c || c->mBType == TileType::None || HoldsItsBlockInPlace(c)) return SideCheckState::FindEnd;
  // A cell with no fall link at all has no flow to slide along.
  if (c->miPrevIdx < 0 && c->miNextIdx < 0) return SideCheckState::FindEnd;
  // Rows hold 9 cells, so the index difference gives the flow: cell 40 fed from 31 gives 9, which
  // is down. A chain's first cell has no previous one and uses its next link instead.
  const int d = c->miPrevIdx >= 0 ? c->miIdx - c->miPrevIdx : c->miNextIdx - c->miIdx;
  const int x = c->miX, y = c->miY;
  int tx, ty;
  if (d % 9 == 0) {
    // Left is seen facing along the flow, so for a downward fall it is the column x + 1: from
    // column 4, row 4 to column 5, row 5.
    if (d > 0) tx = isleft ? x + 1 : x - 1, ty = y + 1;   // down
    else tx = isleft ? x - 1 : x + 1, ty = y - 1;         // up
  } else if (d > 0) {
    tx = x + 1, ty = isleft ? y - 1 : y + 1;              // right
  } else {
    tx = x - 1, ty = isleft ? y + 1 : y - 1;              // left
  }
  if (!GameManager::IsValidCellIndex(tx, ty)) return SideCheckState::FindEnd;
  const int ti = GameManager::GetIdx(tx, ty);
  CellData* t = gm.GetCellData(ti);
  // The target must be empty and cut off from its own supply; otherwise a sliding block and a
  // straight fall could compete for one cell.
  if (!t || gm.GetBlockData(ti) || t->bDeathWait || !gm.CheckPrevStoneBlock(ti) || !gm.CheckEmptyCell(ti) ||
      gm.CheckPrevBlock(ti))
    return SideCheckState::FindEnd;
  // The slide fills this cell and its own chain cannot bring a block, so the mark is dropped
  // without a refill. A successful probe therefore already changes the board.
  t->isEmptyCell = false;
  idx = ti;
  CellData* n = gm.GetCellData(t->miNextIdx);
  if (isleft) {
    if (!n || n->mFType != TileType::None) return SideCheckState::FindNext;
  } else {
    if (!n || n->mFType != TileType::None || n->mBType == TileType::None) return SideCheckState::FindNext;
  }
  return gm.GetBlockData(n->miIdx) ? SideCheckState::FindNext : SideCheckState::StopNext;
}

bool BlockData::CheckSideMove() {
  GameManager& gm = *GameManager::Instance();
  if (gm.IsBlockMotionHeld() || mbWaitChange || miCellIdx < 0) return false;
  CellData* cell = gm.GetCellData(miCellIdx);
  if (!cell) return false;
  // A straight fall goes first: no slide while the next cell is open and empty.
  if (CellData* below = gm.GetCellData(cell->miNextIdx)) {
    if (below->mBType != TileType::None && below->mFType == TileType::None && below->WayCharType == TileType::None &&
        !gm.GetBlockData(below->miIdx))
      return false;
  }
  auto trySide = [&](bool left) {
    int idx = miCellIdx;
    bool found = false;
    for (int step = 0; step < kMaxSteps; ++step) {
      const SideCheckState r = GetSideMoveIndex(idx, left);
      if (r == SideCheckState::FindEnd) break;
      miMoveIdx = idx;
      found = true;
      if (r == SideCheckState::StopNext) break;
    }
    return found;
  };
  if (!trySide(true) && !trySide(false)) return false;
  // The cell left behind is refilled when its chain can bring a block.
  if (!gm.CheckPrevStoneBlock(cell->miIdx)) {
    if (FieldUI* f = gm.Field()) f->CreateNewBlockData(cell->miIdx);
    cell->isEmptyCell = false;
  }
  return true;
}

// --- Moves ----------------------------------------------------------------------------------

void BlockData::Move(bool isDrag) {
  GameManager& gm = *GameManager::Instance();
  if (gm.IsBlockMotionHeld() || miMoveIdx == -999) return;
  mState = BlockState::Move;
  // Must come before miCellIdx is overwritten, because only the old value tells that the block was
  // queued. Setting miEntryIdx switches on the clipping in ClipAtEntry.
  if (miCellIdx < 0 && miMoveIdx >= 0) miEntryIdx = miNextIdxInNew;  // in from the spawn queue
  miCellIdx = miMoveIdx;
  mTarget = CellLocalPosition(miCellIdx);
  StopRoutine("Co_Move");
  StopRoutine("Co_AccelMove");
  if (!gm.mbAccelMove || gm.miDragMove != 0 || isDrag) StartRoutine(Co_Move(), "Co_Move");
  else StartRoutine(Co_AccelMove(), "Co_AccelMove");
  UpdateData();
}

eng::Routine BlockData::Co_Move() {
  GameManager* gm = GameManager::Instance();
  eng::Vec3 dir = mTarget - GetObject()->localPosition;
  if (const float len = dir.Length(); len > 0.f) dir = dir / len;
  for (;;) {
    eng::Object* o = GetObject();
    const float dt = FrameTime();
    if (gm->miDragMove != 0) {
      o->localPosition = eng::Vec3::MoveTowards(o->localPosition, mTarget, static_cast<float>(gm->miBlockSwapSpeed) * dt);
    } else {
      // Along the first direction, but never past the target.
      const eng::Vec3 rest = mTarget - o->localPosition;
      // The distance left, measured along the fixed direction. With 12 left and a step of 10 the
      // block goes on to 2 left, and the next such step puts it on the target. A zero direction
      // gives 0 and lands at once.
      const float ahead = rest.x * dir.x + rest.y * dir.y + rest.z * dir.z;
      const float step = static_cast<float>(gm->miBlockSpeed) * dt;
      o->localPosition = ahead <= step ? mTarget : o->localPosition + dir * step;
    }
    if (eng::Vec3::Distance(o->localPosition, mTarget) < 1.f) {
      o->localPosition = mTarget;
      MoveFinish();
      co_return;
    }
    co_await eng::NextFrame();
  }
}

// Moves at a constant speed of miBlockAccel units per second and adds up the path instead of
// measuring it. MoveFinish runs a frame after the picture arrives, or at once when the distance is
// zero.
eng::Routine BlockData::Co_AccelMove() {
  GameManager* gm = GameManager::Instance();
  AccelGo = true;
  const eng::Vec3 start = GetObject()->localPosition;
  const float D = eng::Vec3::Distance(start, mTarget);
  eng::Vec3 dir = mTarget - start;
  if (D > 0.f) dir = dir / D;
  float covered = 0.f;
  while (covered < D) {
    const float step = static_cast<float>(gm->miBlockAccel) * FrameTime();
    covered += step;
    eng::Object* o = GetObject();
    if (covered >= D) o->localPosition = mTarget;
    else o->localPosition = o->localPosition + dir * step;
    co_await eng::NextFrame();
  }
  bounceCheck = true;
  GetObject()->localPosition = mTarget;
  MoveFinish();
}

void BlockData::MoveFinish() {
  GameManager* gm = GameManager::Instance();
  mState = BlockState::CheckMove;
  miMoveIdx = -999;
  if (gm->miDragMove > 0) {
    gm->miDragMove -= 1;
    // CheckMove does nothing while a drag move is counted, so the last one to finish sets the
    // whole board checking again.
    if (gm->miDragMove == 0) gm->SetAllBlockState(BlockState::CheckMove);
  }
  std::ostringstream name;
  if (miCellIdx >= 0) name << "Block_" << miCellIdx % 9 << "x" << miCellIdx / 9;
  else name << "_Block_" << miNextIdxInNew << "_" << miCellIdx;
  GetObject()->SetName(name.str());
  if (AccelGo) {
    gm->mAccelMatch.push_back(miCellIdx);
    AccelGo = false;
  }
}

void BlockData::MoveFinishBounce() {
  GameManager* gm = GameManager::Instance();
  CellData* cell = GetCell();
  // A block on the board bounces only when the next cell holds a block to land on.
  if (cell && !gm->GetBlockData(cell->miNextIdx)) return;
  eng::Object* o = GetObject();
  const float y = o->localPosition.y;
  eng::Tweens::MoveLocalY(o, y + 3.6f, 0.03f).SetEase(eng::Ease::OutSine).SetOwner(this).OnComplete([this, y] {
    eng::Tweens::MoveLocalY(GetObject(), y, 0.03f).SetEase(eng::Ease::OutSine).SetOwner(this);
  });
}

// --- Flight into a special spot -------------------------------------------------------------

void BlockData::GoTomb(eng::Vec3 vTarget) {
  GameManager* gm = GameManager::Instance();
  CellData* cell = GetCell();
  // Two cases do not fly: in a bind or blind cell the front tile takes the hit and the block
  // stays, and a line or bomb block goes to Death where it is.
  if (cell && (GameManager::IsBindCell(cell) || GameManager::IsBlindCell(cell))) {
    gm->FrontDeath(cell, false, BlockType::None, false);
    return;
  }
  if (mSType == SBlockType::VLine || mSType == SBlockType::HLine || mSType == SBlockType::Bomb) {
    Death(true, true, false, false);
    return;
  }
  miMatchNo = 0;
  mTomb = vTarget;
  mState = BlockState::GoTomb;
  StopRoutine("Co_GoTomb");
  StartRoutine(Co_GoTomb(), "Co_GoTomb");
}

eng::Routine BlockData::Co_GoTomb() {
  GameManager* gm = GameManager::Instance();
  for (;;) {
    eng::Object* o = GetObject();
    o->localPosition = eng::Vec3::MoveTowards(o->localPosition, mTomb, static_cast<float>(gm->miBlockMoveSpeed) * FrameTime());
    if (eng::Vec3::Distance(o->localPosition, mTomb) < 1.f) {
      // Death comes only on arrival, so mission pieces start from the gathering spot. No effect is
      // asked for, but the splash to the neighbours is.
      Death(false, true, false, false);
      co_return;
    }
    co_await eng::NextFrame();
  }
}
