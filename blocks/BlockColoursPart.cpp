/*
 * Picks colours for new blocks and decides whether two neighbouring blocks may change places. The
 * three pickers build a list of candidate kinds from the map or the live board, then draw from it
 * with the gameplay random stream. BlockData_Swap asks IsPossibleSwap for the target cell, classes
 * the pair with PairBurst, and leaves the outcome in the swap fields before it starts both blocks
 * moving. Cells are numbered x + 9 * y on a 9 by 9 board.
 */
#include "blocks/BlockColoursPart.h"

#include <algorithm>

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

// The downcast holds only while the part is the base of a real GameManager; a BlockColoursPart
// created alone must not call the methods that use it.
GameManager& GM(BlockColoursPart* p) { return static_cast<GameManager&>(*p); }

const std::vector<BlockType> kPlainColours = {BlockType::RedBlock,  BlockType::OrangeBlock, BlockType::YellowBlock,
                                              BlockType::GreenBlock, BlockType::BlueBlock,  BlockType::PurpleBlock};

// The list must not be empty: each caller puts in a fallback or returns before drawing.
BlockType Draw(const std::vector<BlockType>& from) {
  return from[static_cast<size_t>(eng::Random::Gameplay().Range(0, static_cast<int>(from.size())))];
}

}  // namespace

BlockType BlockColoursPart::GetRandomType_First(int iNo, int idx) {
  GameManager& gm = GM(this);
  const MapData* map = gm.GetStageMapData(iNo);
  if (!map) map = gm.mCurMapData;
  const int x = idx % 9, y = idx / 9;
  // Off the board this gives Random, which then serves as "no colour here". Excluding Random later
  // removes nothing from the plain colours, so edge cells need no special case.
  auto typeAt = [&](int cx, int cy) -> BlockType {
    if (cx < 0 || cx > 8 || cy < 0 || cy > 8) return BlockType::Random;
    return gm.GetBlockType(iNo, cx + 9 * cy);
  };
  BlockType L1 = BlockType::Random, L2 = BlockType::Random;
  if (x >= 2) {
    L2 = typeAt(x - 2, y);
    L1 = typeAt(x - 1, y);
  } else if (x == 1) {
    L1 = typeAt(x - 1, y);
  }
  // Two equal blocks to the left make their colour forbidden, since this cell would be the third
  // in the row. B does the same for the two above.
  const BlockType A = (L1 == L2) ? L1 : BlockType::Random;
  const BlockType U2 = typeAt(x, y - 2), U1 = typeAt(x, y - 1);
  const BlockType B = (U1 == U2) ? U1 : BlockType::Random;
  BlockType R = BlockType::Random, D = BlockType::Random;
  if (map) {
    // Catches the run that this cell would close from the middle: with red at the left and red
    // laid down in the map at the right, R becomes red. The right neighbour is read from the map's
    // layers, not from the placed blocks.
    if (x + 1 <= 8) {
      const int r = (x + 1) + 9 * y;
      if (map->LayerInt(1, r) != 0 && map->LayerInt(2, r) == 0) {
        const BlockType right = NormalColourOf(static_cast<BlockType>(map->LayerInt(0, r)));
        if (right == L1) R = L1;
      }
    }
    if (y + 1 <= 8) {
      const BlockType down = NormalColourOf(static_cast<BlockType>(map->LayerInt(0, x + 9 * (y + 1))));
      if (down == U1) D = U1;
    }
  }
  // Allowed start colours: every listed kind but the last, allowed by the map, never BlockBlock.
  std::vector<BlockType> allowed;
  // Writing i + 1 < size instead of i < size - 1 keeps an empty list from wrapping the unsigned
  // bound. A kind beyond the end of miPossibleBlock counts as not allowed.
  for (size_t i = 0; i + 1 < mTypeList.size(); ++i) {
    const bool ok = map ? (i < map->miPossibleBlock.size() && map->miPossibleBlock[i] != 0) : IsPlainColour(mTypeList[i]);
    if (ok && mTypeList[i] != BlockType::BlockBlock) allowed.push_back(mTypeList[i]);
  }
  if (allowed.empty()) {
    eng::LogOnce(eng::LogLevel::Warning, "A map allows no start colour; using the six colours");
    allowed = kPlainColours;
  }
  auto without = [&](std::initializer_list<BlockType> ex) {
    std::vector<BlockType> out;
    for (BlockType t : allowed)
      if (std::find(ex.begin(), ex.end(), t) == ex.end()) out.push_back(t);
    return out;
  };
  // With only red and blue allowed, A red and D blue leave nothing, so the second try bans red
  // alone and gives blue. If A is red and B is blue, that is empty too and the whole allowed list
  // is used, accepting a ready run.
  auto c = without({A, B, R, D});
  if (c.empty()) c = without({A, B});  // drop the sandwich rule
  if (c.empty()) c = allowed;          // then the pairs
  return Draw(c);
}

BlockType BlockColoursPart::GetRandomBlockType() {
  GameManager& gm = GM(this);
  std::vector<BlockType> c;
  // Every kind the map allows; once its goals are met (the finale's refills), only its plain
  // colours: no more blockers, and no colour the stage never had.
  const MapData* map = gm.mCurMapData;
  // Unlike the start colours, this walks the whole list, so the last kind and BlockBlock can come
  // as refills. Without a map nothing passes and the six colours are used.
  for (size_t i = 0; i < mTypeList.size(); ++i)
    if (map && i < map->miPossibleBlock.size() && map->miPossibleBlock[i] != 0 &&
        (!mbAllBlockCreateCheck || IsPlainColour(mTypeList[i])))
      c.push_back(mTypeList[i]);
  if (c.empty()) {
    eng::LogOnce(eng::LogLevel::Warning, "The current map allows no refill kind; using the six colours");
    c = kPlainColours;
  }
  return Draw(c);
}

// Each colour is listed once however many blocks wear it: twenty red and one blue give a list of
// two.
BlockType BlockColoursPart::GetRandomBlockTypeInMap() {
  GameManager& gm = GM(this);
  std::vector<BlockType> found;
  for (const auto& w : gm.mBlockDataList) {
    BlockData* b = w.get();
    if (!b || b->mState == BlockState::None || b->miNo != gm.miCurFieldMapsIndex) continue;
    if (IsPlainColour(b->mType) && std::find(found.begin(), found.end(), b->mType) == found.end())
      found.push_back(b->mType);
  }
  if (found.empty()) return BlockType::None;
  return Draw(found);
}

// A wall between two cells may be stored on either of them, so a move to the right is stopped by
// Bamboo_R on the cell left or Bamboo_L on the cell entered. A null cell gives false, meaning no
// wall, so callers check for missing cells themselves.
bool BlockColoursPart::IsLineCellisBamboo(Direction dir, const CellData* now, const CellData* next) {
  if (!now || !next) return false;
  switch (dir) {
    case Direction::Left: return now->mLtype == TileType::Bamboo_L || next->mLtype == TileType::Bamboo_R;
    case Direction::Right: return now->mLtype == TileType::Bamboo_R || next->mLtype == TileType::Bamboo_L;
    case Direction::Up: return now->mLtype == TileType::Bamboo_U || next->mLtype == TileType::Bamboo_D;
    case Direction::Down: return now->mLtype == TileType::Bamboo_D || next->mLtype == TileType::Bamboo_U;
    default: return false;
  }
}

bool BlockColoursPart::IsPossibleSwapCell(const CellData* cell) {
  if (!cell) return false;
  return cell->mBType != TileType::None && cell->mFType != TileType::Bubble && !GameManager::IsExistFrontTile(cell);
}

// Use nextidx only when the result is true; a refusal can leave it at 0 or at the neighbour's
// index.
bool BlockColoursPart::IsPossibleSwap(int idx, Direction dir, int& nextidx) {
  GameManager& gm = GM(this);
  nextidx = 0;
  CellData* cell = gm.GetCellData(idx);
  if (!cell) return false;
  if (GameManager::IsCastella(gm.GetBlockData(idx))) return false;
  if (cell->mFType == TileType::Bubble || cell->mFType == TileType::HangingScroll) return false;
  int x = cell->miX, y = cell->miY;
  switch (dir) {
    case Direction::Left: --x; break;
    case Direction::Right: ++x; break;
    case Direction::Up: --y; break;
    case Direction::Down: ++y; break;
    default: return false;
  }
  // Must come before the index is formed: from x 8, y 2 a move right would give 9 + 18 = 27, which
  // is the first cell of the next row.
  if (x < 0 || x > 8 || y < 0 || y > 8) return false;
  nextidx = x + 9 * y;
  CellData* next = gm.GetCellData(nextidx);
  if (!next) return false;
  if (GameManager::IsCastella(gm.GetBlockData(nextidx))) return false;
  if (next->mFType == TileType::HangingScroll) return false;
  if (IsLineCellisBamboo(dir, cell, next)) return false;
  return IsPossibleSwapCell(cell) && IsPossibleSwapCell(next);
}

// The order of the two blocks does not change the result. Colour bombs are settled first, so the
// later tests see only pairs without one.
SPangType BlockColoursPart::PairBurst(SBlockType a, SBlockType b, BlockType ta, BlockType tb) {
  using S = SBlockType;
  auto line = [](S s) { return s == S::VLine || s == S::HLine; };
  if (a == S::Count || b == S::Count || a == S::Empty || b == S::Empty) return SPangType::None;
  if (a == S::ColorBomb && b == S::ColorBomb) return SPangType::ColorBombX2;
  if (a == S::ColorBomb || b == S::ColorBomb) {
    const S other = a == S::ColorBomb ? b : a;
    if (line(other)) return SPangType::LineColorBomb;
    if (other == S::Bomb) return SPangType::BombColorBomb;
    // The type limit matters only here, when the partner is neither a line nor a Bomb; both types
    // must pass it.
    return (ToInt(ta) <= 37 && ToInt(tb) <= 37) ? SPangType::ColorBomb : SPangType::None;
  }
  if (line(a) && line(b)) return SPangType::LineX2;
  if ((line(a) && b == S::Bomb) || (a == S::Bomb && line(b))) return SPangType::LineBomb;
  if (a == S::Bomb && b == S::Bomb) return SPangType::BombX2;
  return SPangType::None;
}

bool BlockColoursPart::BlockData_Swap(BlockData* block, Direction dir) {
  GameManager& gm = GM(this);
  if (!block || block->miCellIdx < 0) return false;
  // Stored before the legality check, so a refused swap overwrites them as well.
  miGoBackIdx = block->miCellIdx;
  mGoBackDir = dir;
  int next = 0;
  if (!IsPossibleSwap(block->miCellIdx, dir, next)) return false;
  BlockData* other = gm.GetBlockData(next);
  if (!other) return false;
  mSPang = PairBurst(block->mSType, other->mSType, block->mType, other->mType);
  const int from = block->miCellIdx;
  // Both targets and states are set before either Move call. Dragging down from cell 40 gives the
  // block target 49 and its neighbour 40, with miMovedIdx1 at 49 and miMovedIdx2 at 40.
  block->miMoveIdx = next;
  other->miMoveIdx = from;
  miMovedIdx1 = next;
  miMovedIdx2 = from;
  block->mState = BlockState::CheckMove;
  other->mState = BlockState::CheckMove;
  // The dragged block moves first while a drag is being taken back, and second otherwise.
  if (gm.mgamestate == GameState::DragBackWait) {
    block->Move(true);
    other->Move(true);
  } else {
    other->Move(true);
    block->Move(true);
  }
  return true;
}
