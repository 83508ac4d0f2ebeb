#include "blocks/SettlePart.h"

#include <array>
#include <vector>

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "board/TileHitPart.h"
#include "core/GameManager.h"
#include "stage/FieldUI.h"

namespace {

GameManager& GM(SettlePart* p) { return static_cast<GameManager&>(*p); }
const GameManager& GM(const SettlePart* p) { return static_cast<const GameManager&>(*p); }

bool IsWayPiece(TileType t) {
  return t == TileType::WayChar || t == TileType::WayEnemyChar || t == TileType::WayPlateFlag;
}

// Walks along previous indices are bounded by the board: a longer walk runs in a cycle.
constexpr int kMaxChainSteps = 81;

}  // namespace

bool SettlePart::IsBlockMotionHeld() const {
  const GameManager& gm = GM(this);
  return gm.iSpecialPang > 0 || gm.icolorbombpang > 0 || gm.cannonShootCount > 0 || !gm.IsFinishBossPatton();
}

bool SettlePart::CheckBlockStateWait(bool) const {
  if (IsBlockMotionHeld()) return false;
  const GameManager& gm = GM(this);
  for (int i = 0; i < 81; ++i) {
    CellData* c = gm.GetCellData(i);
    if (!GameManager::IsPossibleBlockInCell(c)) continue;
    if (BlockData* b = gm.GetBlockData(i)) {
      if (b->mState != BlockState::CheckMove) return false;
    } else if (!CheckPrevStoneBlock(i)) {
      return false;
    }
  }
  return true;
}

bool SettlePart::CheckBlockSideWait() const {
  const GameManager& gm = GM(this);
  if (gm.iSpecialPang > 0 || gm.icolorbombpang > 0 || gm.cannonShootCount > 0) return true;
  if (!gm.IsFinishBossPatton()) return false;
  for (int i = 0; i < 81; ++i) {
    CellData* c = gm.GetCellData(i);
    if (!c || c->mBType == TileType::None || c->mFType != TileType::None) continue;
    if (c->miPrevIdx < 0 && c->miNextIdx < 0) {
      // No fall reaches this cell, but a block resting on it in Wait (a special just made here)
      // still has to be handed back to the settle, or the board waits for it for ever.
      if (BlockData* b = gm.GetBlockData(i); b && b->mState == BlockState::Wait) return true;
      continue;
    }
    if (BlockData* b = gm.GetBlockData(i)) {
      if (b->mState != BlockState::CheckMove) return true;
    } else if (CheckEmptyCell(i)) {
      return true;
    }
  }
  return false;
}

void SettlePart::SettingEmptyCell() {
  GameManager& gm = GM(this);
  for (int i = 0; i < 81; ++i) {
    CellData* c = gm.GetCellData(i);
    if (c && c->mBType != TileType::None && c->mFType == TileType::None && !gm.GetBlockData(i)) {
      c->isEmptyCell = true;
    }
  }
  RefillIdleSpawnCells();
}

void SettlePart::RefillIdleSpawnCells() {
  // Nothing above a spawn cell can pay what it is owed: a way walk or a carried block can leave
  // one empty with no refill on its way, and the cells below it would wait for ever.
  GameManager& gm = GM(this);
  FieldUI* field = gm.Field();
  if (!field || IsBlockMotionHeld() || gm.MoveStart) return;
  // Only on a still board (no block falling, sliding or dying), and not where a block already
  // waits above the spawn cell to come in.
  std::array<bool, 81> queued{};
  for (const auto& w : gm.mBlockDataList) {
    const BlockData* b = w.get();
    if (!b || b->miNo != gm.miCurFieldMapsIndex) continue;
    if (b->mState != BlockState::Wait && b->mState != BlockState::CheckMove) return;
    if (b->miCellIdx < 0 && b->miNextIdxInNew >= 0 && b->miNextIdxInNew < 81) queued[static_cast<size_t>(b->miNextIdxInNew)] = true;
  }
  for (int i = 0; i < 81; ++i) {
    CellData* c = gm.GetCellData(i);
    if (c && c->miPrevIdx == -1 && !c->mbMapLink && !queued[static_cast<size_t>(i)] &&
        GameManager::isActiveCell(c, gm.GetBlockData(i)))
      field->CreateNewBlockData(i);
  }
}

int SettlePart::ReturnQueuedBlocksAtRest() {
  // At rest every spawn cell that can take a block holds one, so a block still queued above one
  // was a refill its chain was not owed (the cell was filled from the side, or refilled twice).
  // Left there it would come in on a later move in place of the block that move makes, a few
  // more each turn, until the pool ran dry and no spawn cell could be refilled at all.
  GameManager& gm = GM(this);
  std::vector<BlockData*> queued;
  for (const auto& w : gm.mBlockDataList)
    if (BlockData* b = w.get(); b && b->miNo == gm.miCurFieldMapsIndex && b->miCellIdx < 0 && b->mState != BlockState::None)
      queued.push_back(b);
  for (BlockData* b : queued) b->Delete(true);
  return static_cast<int>(queued.size());
}

void SettlePart::SettingEmptyCell_OneLine(int miX) {
  if (miX < 0 || miX > 8) return;
  GameManager& gm = GM(this);
  for (int i = miX; i <= miX + 72; i += 9) {
    CellData* c = gm.GetCellData(i);
    if (c && c->mBType != TileType::None && c->mFType == TileType::None && !gm.GetBlockData(i)) c->isEmptyCell = true;
  }
}

bool SettlePart::CheckPrevStoneBlock(int idx) const {
  const GameManager& gm = GM(this);
  CellData* c = gm.GetCellData(idx);
  for (int step = 0; c && step < kMaxChainSteps; ++step) {
    const int prev = c->miPrevIdx;
    if (prev == -2) return true;
    c = gm.GetCellData(prev);
    if (!c) return false;
    if (GameManager::IsExistFrontTile(c)) return true;
  }
  // No cell, or a chain that runs in a cycle: nothing comes from above.
  return c != nullptr;
}

bool SettlePart::CheckPrevBlock(int idx) const {
  const GameManager& gm = GM(this);
  CellData* c = gm.GetCellData(idx);
  for (int step = 0; c && step < kMaxChainSteps; ++step) {
    const int prev = c->miPrevIdx;
    if (prev == -2) return false;
    c = gm.GetCellData(prev);
    if (!c || GameManager::IsExistFrontTile(c)) return false;
    if (gm.GetBlockData(prev)) return true;
  }
  return false;
}

bool SettlePart::CheckEmptyCell(int cellIndex) const {
  const GameManager& gm = GM(this);
  CellData* c = gm.GetCellData(cellIndex);
  if (!c || c->miPrevIdx < 0) return false;
  if (c->mBType != TileType::None && c->mFType == TileType::None) {
    if (IsWayPiece(c->WayCharType)) return false;
  } else if (c->mFType != TileType::Bubble) {
    return false;
  }
  if (!gm.GetCellData(c->miPrevIdx)) return true;
  const int d = c->miIdx - c->miPrevIdx;
  const int x = c->miX, y = c->miY;
  int n[2][2];
  if (d % 9 == 0) {
    if (d > 0) n[0][0] = x + 1, n[0][1] = y - 1, n[1][0] = x - 1, n[1][1] = y - 1;
    else n[0][0] = x - 1, n[0][1] = y + 1, n[1][0] = x + 1, n[1][1] = y + 1;
  } else if (d > 0) {
    n[0][0] = x - 1, n[0][1] = y - 1, n[1][0] = x - 1, n[1][1] = y + 1;
  } else {
    n[0][0] = x + 1, n[0][1] = y + 1, n[1][0] = x + 1, n[1][1] = y - 1;
  }
  for (const auto& p : n) {
    if (!GameManager::IsValidCellIndex(p[0], p[1])) continue;
    const int i = GameManager::GetIdx(p[0], p[1]);
    CellData* o = gm.GetCellData(i);
    if (!o || o->mBType == TileType::None || IsWayPiece(o->WayCharType)) continue;
    if (o->mFType != TileType::None && o->mFType != TileType::Bubble) continue;
    // A cell with no fall link at all sends no block sliding (BlockData::GetSideMoveIndex).
    if (o->miPrevIdx < 0 && o->miNextIdx < 0) continue;
    if (gm.GetBlockData(i)) return true;
  }
  return false;
}

bool SettlePart::IsExistSBlock() const {
  for (const auto& w : GM(this).mBlockDataList) {
    const BlockData* b = w.get();
    if (b && b->mState != BlockState::None && b->miCellIdx >= 0 && b->miNo == GM(this).miCurFieldMapsIndex &&
        b->mSType != SBlockType::None && b->mSType != SBlockType::Count)
      return true;
  }
  return false;
}

bool SettlePart::IsExistColorBomb() const {
  for (const auto& w : GM(this).mBlockDataList) {
    const BlockData* b = w.get();
    if (b && b->mState != BlockState::None && b->miCellIdx >= 0 && b->miNo == GM(this).miCurFieldMapsIndex &&
        b->mSType == SBlockType::ColorBomb)
      return true;
  }
  return false;
}
