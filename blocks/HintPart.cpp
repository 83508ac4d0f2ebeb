/*
 * Finds a move to suggest to the player, shows and clears that hint, and shuffles the blocks.
 * SearchHintBlock tries the pattern families from the longest run to the shortest through
 * MatchPattern, then looks for special blocks lying side by side, and stops at the first hit. The
 * hint itself lives in the blocks, switched by EnableHint and DisableHint, while mbShowHintCheck
 * records that one is showing. ShuffleBlock works in two stages: the new places are drawn at once,
 * but the blocks take them 0.6 s later, so blocks may leave the board in between.
 */
#include "blocks/HintPart.h"

#include <utility>

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "board/TileHitPart.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tween.h"

namespace {

GameManager& GM(HintPart* p) { return static_cast<GameManager&>(*p); }

// A pattern: partner offsets, then the target offset, each (dx, dy) with rows growing downward.
// Five-run family (colour bomb): four partners.
constexpr int kFiveRun[12][5][2] = {
    {{1, -1}, {1, 1}, {1, 2}, {1, 3}, {1, 0}},       {{1, -2}, {1, -1}, {1, 1}, {1, 2}, {1, 0}},
    {{1, -3}, {1, -2}, {1, -1}, {1, 1}, {1, 0}},     {{-1, -1}, {-1, 1}, {-1, 2}, {-1, 3}, {-1, 0}},
    {{-1, -2}, {-1, -1}, {-1, 1}, {-1, 2}, {-1, 0}}, {{-1, -3}, {-1, -2}, {-1, -1}, {-1, 1}, {-1, 0}},
    {{-1, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 1}},       {{-2, 1}, {-1, 1}, {1, 1}, {2, 1}, {0, 1}},
    {{-3, 1}, {-2, 1}, {-1, 1}, {1, 1}, {0, 1}},     {{-3, -1}, {-2, -1}, {-1, -1}, {1, -1}, {0, -1}},
    {{-2, -1}, {-1, -1}, {1, -1}, {2, -1}, {0, -1}}, {{-1, -1}, {1, -1}, {2, -1}, {3, -1}, {0, -1}},
};
// L and T family (bomb): four partners.
constexpr int kLShape[12][5][2] = {
    {{-3, 0}, {-2, 0}, {-1, -1}, {-1, 1}, {-1, 0}},  {{1, -1}, {1, 1}, {2, 0}, {3, 0}, {1, 0}},
    {{-1, -1}, {1, -1}, {0, -2}, {0, -3}, {0, -1}},  {{-1, 1}, {1, 1}, {0, 2}, {0, 3}, {0, 1}},
    {{-2, -1}, {-1, -1}, {0, -2}, {0, -3}, {0, -1}}, {{-3, 0}, {-2, 0}, {-1, -1}, {-1, -2}, {-1, 0}},
    {{0, 3}, {0, 2}, {2, 1}, {1, 1}, {0, 1}},        {{1, 2}, {1, 1}, {3, 0}, {2, 0}, {1, 0}},
    {{-2, 1}, {-1, 1}, {0, 2}, {0, 3}, {0, 1}},      {{-3, 0}, {-2, 0}, {-1, 1}, {-1, 2}, {-1, 0}},
    {{1, -1}, {1, -2}, {2, 0}, {3, 0}, {1, 0}},      {{2, -1}, {1, -1}, {0, -2}, {0, -3}, {0, -1}},
};
// Four-run family (line block): three partners.
constexpr int kFourRun[8][4][2] = {
    {{1, -1}, {1, 1}, {1, 2}, {1, 0}},    {{1, -2}, {1, -1}, {1, 1}, {1, 0}},
    {{-1, -1}, {-1, 1}, {-1, 2}, {-1, 0}}, {{-1, -2}, {-1, -1}, {-1, 1}, {-1, 0}},
    {{-1, 1}, {1, 1}, {2, 1}, {0, 1}},    {{-2, 1}, {-1, 1}, {1, 1}, {0, 1}},
    {{-1, -1}, {1, -1}, {2, -1}, {0, -1}}, {{-2, -1}, {-1, -1}, {1, -1}, {0, -1}},
};
// Three-run family: two partners.
constexpr int kThreeRun[16][3][2] = {
    {{1, -1}, {1, 1}, {1, 0}},   {{-1, 1}, {-1, -1}, {-1, 0}}, {{-1, -2}, {-1, -1}, {-1, 0}},
    {{1, -2}, {1, -1}, {1, 0}},  {{-2, 1}, {-1, 1}, {0, 1}},   {{-2, -1}, {-1, -1}, {0, -1}},
    {{1, -1}, {2, -1}, {0, -1}}, {{1, 1}, {2, 1}, {0, 1}},     {{-1, 1}, {1, 1}, {0, 1}},
    {{-1, -1}, {1, -1}, {0, -1}}, {{1, 1}, {1, 2}, {1, 0}},    {{-1, 1}, {-1, 2}, {-1, 0}},
    {{2, 0}, {3, 0}, {1, 0}},    {{-3, 0}, {-2, 0}, {-1, 0}},  {{0, 2}, {0, 3}, {0, 1}},
    {{0, -3}, {0, -2}, {0, -1}},
};

// A sideways step wins over a vertical one. The pattern targets lie one step away along a single
// axis, so no diagonal reaches this; (0, 0) would give Down.
Direction MoveDir(int dx, int dy) {
  if (dx < 0) return Direction::Left;
  if (dx > 0) return Direction::Right;
  if (dy < 0) return Direction::Up;
  return Direction::Down;
}

bool Colourless(const BlockData* b) {
  return GameManager::isColorLessBlock_Default(b) || GameManager::IsColorLessBlock(b);
}

// A cell that holds its block in place, or a bubble.
bool Held(const CellData* c) { return GameManager::IsExistFrontTile(c) || GameManager::IsBubbleCell(c); }

// Colour bombs are left out on purpose, since SearchHintBlock gives them a pass of their own. The
// block must not be null.
bool Special(const BlockData* b) {
  return b->mSType == SBlockType::VLine || b->mSType == SBlockType::HLine || b->mSType == SBlockType::Bomb;
}

}  // namespace

// --- Candidates and one pattern ---------------------------------------------------------------

bool HintPart::IsHintCandidate(const BlockData* b) const {
  const GameManager& gm = static_cast<const GameManager&>(*this);
  // These tests come before the cell lookup: a pooled block, or one without a cell or on another
  // map, has no place on the current board to look up.
  if (!b || b->mState == BlockState::None || b->miCellIdx < 0 || b->miNo != gm.miCurFieldMapsIndex) return false;
  const CellData* cell = gm.GetCellData(b->miCellIdx);
  // The candidate is the block that moves, so a cell that holds it in place rules it out.
  if (!cell || Held(cell)) return false;
  const int t = ToInt(b->mType);
  if (GameManager::IsDisBlock(b)) return false;
  if (t >= 38 && t <= 40) return false;  // compass and artifacts
  if (t >= 51 && t <= 56) return false;  // colour-disturbing blocks
  if (b->mType == BlockType::MarbleLv1_On || b->mType == BlockType::MarbleLv1_Off) return false;
  if (b->mType == BlockType::BlockBlock) return false;
  return !GameManager::IsCastella(b) && !Colourless(b);
}

std::vector<BlockData*> HintPart::MatchPattern(BlockData* block, const int (*pattern)[2], int partners,
                                               int patternCount, bool allowColorBombTarget) {
  // Returns the partners of the first pattern that fits, without the block itself, or an empty
  // list. The order of the table therefore decides between several possible moves. The candidate's
  // own cell is not tested for being held here; IsHintCandidate has done that.
  GameManager& gm = GM(this);
  const CellData* own = gm.GetCellData(block->miCellIdx);
  if (!own) return {};
  const int x = own->miX, y = own->miY;
  for (int p = 0; p < patternCount; ++p) {
    // The tables are read as one flat run of pairs, with partners + 1 pairs to a pattern: for the
    // four-run family, pattern 2 starts at pair 2 * 4 = 8. With the block at (4, 4), the first
    // three-run pattern asks for partners at (5, 3) and (5, 5) and a target at (5, 4), so a step
    // to the right completes a column.
    const int(*row)[2] = pattern + p * (partners + 1);
    const int tdx = row[partners][0], tdy = row[partners][1];
    bool fits = true;
    // Steps 1 and 2: every position on the board and holding a live block.
    for (int k = 0; k <= partners && fits; ++k)
      fits = GameManager::IsValidCellIndex(x + row[k][0], y + row[k][1]) &&
             gm.GetBlockData(GameManager::GetIdx(x + row[k][0], y + row[k][1])) != nullptr;
    if (!fits) continue;
    std::vector<BlockData*> found;
    // Step 3: partners stand free or in a prison.
    for (int k = 0; k < partners && fits; ++k) {
      const int idx = GameManager::GetIdx(x + row[k][0], y + row[k][1]);
      const CellData* c = gm.GetCellData(idx);
      const TileType f = c ? c->mFType : TileType::None;
      // Partners stay where they are, so a prison does not spoil them. Other front tiles do.
      fits = f == TileType::None || f == TileType::PrisonLv1 || f == TileType::PrisonLv2;
      if (fits) found.push_back(gm.GetBlockData(idx));
    }
    if (!fits) continue;
    // Step 4: the target may move.
    const int targetIdx = GameManager::GetIdx(x + tdx, y + tdy);
    const CellData* tc = gm.GetCellData(targetIdx);
    const BlockData* tb = gm.GetBlockData(targetIdx);
    // tb needs no null test, because the first loop found a block at the target as well as at the
    // partners.
    if (!tc || Held(tc) || tb->mType == BlockType::BlockBlock) continue;
    // A colour bomb as the target is accepted for the five-run family alone; the other three
    // families pass false.
    if (!allowColorBombTarget && tb->mSType == SBlockType::ColorBomb) continue;
    // Step 5: no bamboo wall on the way, no castella in the target.
    if (GameManager::IsLineCellisBamboo(MoveDir(tdx, tdy), own, tc) || GameManager::IsCastella(tb)) continue;
    // Step 6: the partners are of the candidate's kind.
    for (const BlockData* f : found) fits = fits && f->mType == block->mType;
    if (!fits) continue;
    // Written once all the steps have passed, so a failed search leaves the earlier index in
    // place.
    iHintMoveIndex = targetIdx;
    return found;
  }
  return {};
}

// The last numbers repeat the table's shape: 4 partners and 12 patterns for kFiveRun[12][5]. A
// pattern added to a table needs the count in its getter raised too, or it is never tried.
std::vector<BlockData*> HintPart::GetColorbombHintBlockList(BlockData* block) {
  return MatchPattern(block, &kFiveRun[0][0], 4, 12, true);
}
std::vector<BlockData*> HintPart::GetBombPangHintBlockList(BlockData* block) {
  return MatchPattern(block, &kLShape[0][0], 4, 12, false);
}
std::vector<BlockData*> HintPart::GetLinebombHintBlockList(BlockData* block) {
  return MatchPattern(block, &kFourRun[0][0], 3, 8, false);
}
std::vector<BlockData*> HintPart::GetHintBlockList(BlockData* block) {
  return MatchPattern(block, &kThreeRun[0][0], 2, 16, false);
}

// --- Neighbours -------------------------------------------------------------------------------

BlockData* HintPart::IsExistBlockInAllSides(const CellData* cell, bool bSBlock) {
  GameManager& gm = GM(this);
  if (!cell) return nullptr;
  static constexpr struct {
    int dx, dy;
    Direction dir;
    const char* name;
  } kSides[] = {{-1, 0, Direction::Left, "left"}, {1, 0, Direction::Right, "right"}, {0, -1, Direction::Up, "up"},
                {0, 1, Direction::Down, "down"}};
  // The first neighbour that passes is returned, in the order left, right, up, down. Despite the
  // method's name, one side is enough.
  for (const auto& s : kSides) {
    const int nx = cell->miX + s.dx, ny = cell->miY + s.dy;
    if (!GameManager::IsValidCellIndex(nx, ny)) continue;
    const int idx = GameManager::GetIdx(nx, ny);
    const CellData* next = gm.GetCellData(idx);
    // The neighbour has to move as well, so any front tile rules it out, including the prisons
    // that MatchPattern allows for partners.
    if (!next || next->mFType != TileType::None) continue;
    BlockData* b = gm.GetBlockData(idx);
    if (!b || GameManager::IsDisBlock(b)) continue;
    if (GameManager::IsLineCellisBamboo(s.dir, cell, next)) {
      eng::LogInfo("Hint: bamboo wall to the ", s.name, " of cell ", cell->miIdx);
      continue;
    }
    if (GameManager::IsCastella(b) || Colourless(b)) continue;
    // With bSBlock false any neighbour that got this far will do, a plain one included.
    if (!bSBlock) return b;
    if (b->mType == BlockType::BlockBlock || Special(b) || b->mSType == SBlockType::ColorBomb) return b;
  }
  return nullptr;
}

// Gives the way from the block towards the swap cell, with columns compared before rows: (3, 4)
// towards (4, 4) is Right, and two equal positions give None.
Direction HintPart::CheckHintBlockMoveDir(int blockX, int blockY, int swapX, int swapY) {
  if (blockX > swapX) return Direction::Left;
  if (blockX < swapX) return Direction::Right;
  if (blockY > swapY) return Direction::Up;
  if (blockY == swapY) return Direction::None;
  return Direction::Down;
}

// --- Search and display -----------------------------------------------------------------------

bool HintPart::SearchHintBlock() {
  GameManager& gm = GM(this);
  // Raw pointers are enough here, as the list is used within this call and not kept.
  std::vector<BlockData*> blocks;
  for (const auto& w : gm.mBlockDataList)
    if (BlockData* b = w.get()) blocks.push_back(b);

  std::vector<BlockData*> result;
  BlockData* candidate = nullptr;
  using Family = std::vector<BlockData*> (HintPart::*)(BlockData*);
  // The families form the outer loop, so a five-run anywhere on the board is preferred to a
  // three-run of a block that stands earlier in the list.
  for (Family family : {&HintPart::GetColorbombHintBlockList, &HintPart::GetBombPangHintBlockList,
                        &HintPart::GetLinebombHintBlockList, &HintPart::GetHintBlockList}) {
    for (BlockData* b : blocks) {
      if (!IsHintCandidate(b)) continue;
      result = (this->*family)(b);
      if (!result.empty()) {
        candidate = b;
        break;
      }
    }
    if (candidate) break;
  }

  // A block that stands on the board on a free cell, for the two neighbour passes.
  auto freeOnBoard = [&](const BlockData* b) {
    if (!b || b->mState == BlockState::None || b->miCellIdx < 0 || b->miNo != gm.miCurFieldMapsIndex) return false;
    const CellData* c = gm.GetCellData(b->miCellIdx);
    return c && !Held(c);
  };
  if (!candidate) {
    // A colour bomb beside a block.
    for (BlockData* b : blocks) {
      if (!freeOnBoard(b) || b->mType == BlockType::BlockBlock || GameManager::IsDisBlock(b) || Colourless(b)) continue;
      if (b->mSType != SBlockType::ColorBomb) continue;
      BlockData* n = IsExistBlockInAllSides(gm.GetCellData(b->miCellIdx), false);
      // IsExistBlockInAllSides may return a BlockBlock, so that is refused here, and the search
      // goes on with the next colour bomb.
      if (n && !GameManager::IsDisBlock(n) && n->mType != BlockType::BlockBlock) {
        result = {n};
        candidate = b;
        break;
      }
    }
  }
  if (!candidate) {
    // Two neighbouring line or bomb blocks.
    for (BlockData* b : blocks) {
      // Both blocks of the pair must be Special: the first is tested here, its neighbour after the
      // lookup.
      if (!freeOnBoard(b) || b->mType == BlockType::BlockBlock || GameManager::IsCastella(b) ||
          GameManager::IsDisBlock(b) || Colourless(b) || !Special(b))
        continue;
      BlockData* n = IsExistBlockInAllSides(gm.GetCellData(b->miCellIdx), true);
      if (n && !GameManager::IsDisBlock(n) && Special(n) && n->mType != BlockType::BlockBlock) {
        result = {n};
        candidate = b;
        break;
      }
    }
  }
  if (!candidate) return false;

  // The candidate goes last, behind its partners or its one neighbour.
  result.push_back(candidate);
  // Two entries can come only from the neighbour passes. A pattern gives at least two partners, so
  // with the candidate it makes three or more.
  if (result.size() == 2) {
    const CellData* a = gm.GetCellData(result[0]->miCellIdx);
    const CellData* c = gm.GetCellData(result[1]->miCellIdx);
    if (a && c) {
      // Each block points at the other: for cells (2, 5) and (3, 5) the first gets Right and the
      // second Left.
      result[0]->EnableHint(CheckHintBlockMoveDir(a->miX, a->miY, c->miX, c->miY));
      result[1]->EnableHint(CheckHintBlockMoveDir(c->miX, c->miY, a->miX, a->miY));
    }
  } else {
    // A pattern hint marks the blocks that will form the run, without a direction. The block
    // standing on the target cell is not marked.
    for (BlockData* b : result) b->EnableHint(Direction::None);
  }
  mbShowHintCheck = true;
  return true;
}

bool HintPart::HintStillStands() const {
  const GameManager& gm = static_cast<const GameManager&>(*this);
  // With no block showing a hint the answer is false. Otherwise each hinted block must still be on
  // the board and on a cell that does not hold it. The pattern itself is not matched again.
  bool any = false;
  for (const auto& w : gm.mBlockDataList) {
    const BlockData* b = w.get();
    if (!b || !b->isHintTweening) continue;
    const CellData* c = b->miCellIdx >= 0 ? gm.GetCellData(b->miCellIdx) : nullptr;
    if (b->mState == BlockState::None || !c || Held(c)) return false;
    any = true;
  }
  return any;
}

void HintPart::HintClear(bool pause) {
  GameManager& gm = GM(this);
  for (const auto& w : gm.mBlockDataList)
    if (BlockData* b = w.get()) b->DisableHint();
  mbShowHintCheck = false;
  mbHintPause = pause;
  // A pause keeps the time already waited; without one, the wait for the next hint starts from
  // zero.
  if (!pause) mfElapseTime_ShowHint = 0.f;
}

// --- Shuffle ----------------------------------------------------------------------------------

std::vector<BlockData*> HintPart::PickShuffleBlock() {
  GameManager& gm = GM(this);
  std::vector<BlockData*> picked;
  for (const auto& w : gm.mBlockDataList) {
    BlockData* b = w.get();
    if (!b || b->mState == BlockState::None || b->miNo != gm.miCurFieldMapsIndex) continue;
    if (b->mType == BlockType::Artifact || b->mType == BlockType::Artifact_B) continue;
    if (GameManager::IsDisBlock(b) || GameManager::isColorDisBlock(b) || GameManager::IsCastella(b) || Colourless(b))
      continue;
    const CellData* c = gm.GetCellData(b->miCellIdx);
    // Stricter than the hint test: any front tile keeps a block out of the shuffle, so both its
    // cell and its place in the exchange stay untouched.
    if (!c || c->mFType != TileType::None) continue;
    picked.push_back(b);
  }
  return picked;
}

void HintPart::ShuffleBlock() {
  GameManager& gm = GM(this);
  // The hint state is cleared even when no block can be shuffled, because the empty case returns
  // further down.
  mfElapseTime_ShowHint = 0.f;
  mbShowHintCheck = false;
  for (const auto& w : gm.mBlockDataList)
    if (BlockData* b = w.get()) b->DisableHint();

  std::vector<BlockData*> picked = PickShuffleBlock();
  if (picked.empty()) return;
  PlayBoardSound("Effect_BlockShuffle", 1.f);
  for (BlockData* b : picked) b->StartShakeBlockObj();

  // The cells trade places: 500 exchanges of two positions drawn from 0 to n - 2 (the last
  // position keeps its cell).
  std::vector<int> cells;
  cells.reserve(picked.size());
  // cells[i] starts as the cell of picked[i]. The delayed call relies on this pairing by index, so
  // both lists must keep their length and order.
  for (BlockData* b : picked) cells.push_back(b->miCellIdx);
  const int n = static_cast<int>(cells.size());
  auto& rng = eng::Random::Gameplay();
  // Exchanges only reorder the list, so each cell still appears once and no two blocks get the
  // same one. The loop takes 1000 draws from the gameplay generator however few blocks there are;
  // changing the count shifts whatever is drawn from it later.
  for (int k = 0; k < 500; ++k) {
    const int a = rng.Range(0, n - 1);
    const int c = rng.Range(0, n - 1);
    std::swap(cells[static_cast<size_t>(a)], cells[static_cast<size_t>(c)]);
  }

  // Weak handles, because a block can be destroyed during the 0.6 s before the call runs.
  std::vector<eng::Weak<BlockData>> list;
  list.reserve(picked.size());
  for (BlockData* b : picked) list.emplace_back(b);
  eng::Tweens::DelayedCall(0.6f, [list = std::move(list), cells = std::move(cells)] {
    if (!GameManager::Exists()) return;
    GameManager& g = *GameManager::Instance();
    for (size_t i = 0; i < list.size(); ++i) {
      BlockData* b = list[i].get();
      // A block pooled in the meantime has left the board.
      if (!b || b->mState == BlockState::None) continue;
      // The block belongs to its new cell from here on, before the picture has moved; the slide
      // below merely catches up within 0.2 s.
      b->miCellIdx = cells[i];
      b->StopShakeBlock();
      // Looked up on the block's own map, which need not be the current one if that changed during
      // the wait.
      const CellData* cell = g.GetCellData(b->miNo, cells[i]);
      eng::Object* o = b->GetObject();
      if (!cell || !o || !cell->GetObject()) continue;
      const int cx = cell->miX, cy = cell->miY;
      // The completion keeps the coordinates and a weak handle, not the cell or the block. The
      // object is renamed on arrival, for example to Block_3x7 for column 3 and row 7.
      eng::Weak<eng::Object> wo(o);
      eng::Tweens::MoveLocal(o, cell->GetObject()->localPosition, 0.2f)
          .SetEase(eng::Ease::InOutQuad)
          .OnComplete([wo, cx, cy] {
            if (eng::Object* obj = wo.get()) obj->SetName("Block_" + std::to_string(cx) + "x" + std::to_string(cy));
          });
    }
  }).SetOwner(&gm);
}
