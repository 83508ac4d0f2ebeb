/*
 * Counts lit marbles down, refreshes the cave doors and answers the neighbour, shuffle and
 * block-kind questions that the spreading gimmicks ask. The infection and web passes take a cell
 * order from GetRandList and then try SearchNearBlock on each cell until one yields a block, while
 * ink spread filters its targets through IsPossibleSwapBlock. Random choices here come from the
 * one gameplay stream, so adding, dropping or reordering a draw changes what follows in a seeded
 * run.
 */
#include "board/GimmickPassPart.h"

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

// The cast holds only because the part is a base of GameManager; on a part created by itself it
// would be undefined behaviour.
GameManager& GM(GimmickPassPart* p) { return static_cast<GameManager&>(*p); }

bool IsPlainColourKind(const BlockData* b) { return b && IsPlainColour(b->mType); }

}  // namespace

// --- Passes ---------------------------------------------------------------------------------
// (Thorns, ghosts, conveyors, cannons, paintings and scrolls have their own files.)

void GimmickPassPart::GimmickCheck() {
  CaveCheck();
  const GameManager& gm = GM(this);
  for (int i = 0; i < static_cast<int>(gm.mBlockDataList.size()); ++i) MarbleCheck(i);
}

void GimmickPassPart::CaveCheck() {
  GameManager& gm = GM(this);
  if (gm.mCellDataDicList.empty()) return;
  for (int i = 0; i < 81; ++i) {
    CellData* c = gm.GetCellData(0, i);
    if (c && (c->mFType == TileType::Cave_Close || c->mFType == TileType::Cave_Open)) c->SettingCaveDoor();
  }
}

void GimmickPassPart::MarbleCheck(int index) {
  GameManager& gm = GM(this);
  if (index < 0 || index >= static_cast<int>(gm.mBlockDataList.size())) return;
  BlockData* b = gm.mBlockDataList[static_cast<size_t>(index)].get();
  if (!b || b->mType != BlockType::MarbleLv1_On || b->iMarbleCheck <= 0) return;
  // Read before the decrement: a marble at 3 goes to 2, then 1, and on the third call reaches 0
  // and switches off. Being Off, it fails the type test above from then on.
  const bool lastTurn = b->iMarbleCheck == 1;
  b->iMarbleCheck -= 1;
  if (lastTurn) {
    b->mType = BlockType::MarbleLv1_Off;
    b->UpdateData();
  }
}

// --- Helpers --------------------------------------------------------------------------------

BlockData* GimmickPassPart::SearchNearBlock(const CellData* cell, SearchBlockType type) {
  if (!cell) return nullptr;
  GameManager& gm = GM(this);
  const int x = cell->miX, y = cell->miY;
  const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  std::vector<BlockData*> found;
  for (const auto& s : steps) {
    const int nx = x + s[0], ny = y + s[1];
    // Off-board coordinates are dropped before an index is made of them, so a corner cell has two
    // candidates at most.
    if (!GameManager::IsValidCellIndex(nx, ny)) continue;
    const int idx = GameManager::GetIdx(nx, ny);
    BlockData* b = gm.GetBlockData(idx);
    if (!b) continue;
    bool ok = false;
    switch (type) {
      case SearchBlockType::Normal: ok = b->mSType == SBlockType::None && IsPlainColourKind(b); break;
      case SearchBlockType::LineBomb: ok = IsLineBombBlock(b); break;
      case SearchBlockType::ColorBomb: ok = IsColorBombBlock(b); break;
      // Takes a block of whatever kind, but the cell under it must have a Normal back, so a cell
      // already turned to Multi01 is passed over.
      case SearchBlockType::Anything: {
        const CellData* n = gm.GetCellData(idx);
        ok = n && n->mBType == TileType::Normal;
        break;
      }
    }
    if (ok) found.push_back(b);
  }
  // Leaves before drawing, so a failed search uses up no number of the gameplay stream.
  if (found.empty()) return nullptr;
  return found[static_cast<size_t>(eng::Random::Gameplay().Range(0, static_cast<int>(found.size())))];
}

eng::Vec2 GimmickPassPart::RandomDir() {
  // The upper bound is exclusive: the draw is 1 to 4, and default stands for 4.
  switch (eng::Random::Gameplay().Range(1, 5)) {
    case 1: return {-1.f, 0.f};
    case 2: return {1.f, 0.f};
    case 3: return {0.f, -1.f};
    default: return {0.f, 1.f};
  }
}

std::vector<int> GimmickPassPart::GetRandList(int iMax) {
  std::vector<int> out;
  if (iMax <= 0) return out;
  out.resize(static_cast<size_t>(iMax));
  for (int i = 0; i < iMax; ++i) out[static_cast<size_t>(i)] = i;
  // Each place trades with a random place (drawn from the gameplay stream, so a seeded run
  // repeats itself).
  auto& rnd = eng::Random::Gameplay();
  for (int i = 0; i < iMax; ++i) std::swap(out[static_cast<size_t>(i)], out[static_cast<size_t>(rnd.Range(0, iMax))]);
  return out;
}

bool GimmickPassPart::IsPossibleSwapBlock(const BlockData* block) {
  if (!block) return false;
  // A plain colour passes whatever its mSType; other types need one of the four special kinds
  // below.
  if (IsPlainColour(block->mType)) return true;
  return block->mSType == SBlockType::VLine || block->mSType == SBlockType::HLine ||
         block->mSType == SBlockType::Bomb || block->mSType == SBlockType::ColorBomb;
}

bool GimmickPassPart::IsColorBombBlock(const BlockData* block) {
  return block && block->mSType == SBlockType::ColorBomb;
}

bool GimmickPassPart::IsLineBombBlock(const BlockData* block) {
  return block && (block->mSType == SBlockType::VLine || block->mSType == SBlockType::HLine ||
                   block->mSType == SBlockType::Bomb);
}

bool GimmickPassPart::isSblock(const BlockData* block) { return block && block->mSType != SBlockType::None; }

void GimmickPassPart::SettingCastellaBlock() {
  for (const auto& w : GM(this).CastellaBlock)
    if (BlockData* b = w.get()) b->CastellaImgChange();
}
