/*
 * Loads the map and stage tables, keeps the cells of a stage's maps in grids of 81 and its blocks
 * in one flat list, and answers lookups by map and cell index. Block lookups walk a cached array
 * built from that list and rebuilt when the list's version changes; with sCheckBlockLookups on, a
 * plain walk of the list confirms each answer. Fall paths need an order: cells are added first,
 * then SetAllCellPrevIndex links them upward, then SetAllCellStartIndex follows those links.
 * Blocks come from a preloaded pool in which BlockState::None marks a free one. The static tests
 * and tables at the end sort tiles and blocks by enum value, so they depend on the enums'
 * numbering.
 */
#include "board/BoardRegistriesPart.h"

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "core/EffectManager.h"
#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/MotionLayouts.h"
#include "engine/Resources.h"

namespace {

// Longest walk along a chain of one map: a walk that needs more steps runs in a cycle.
constexpr int kMaxChainSteps = 81;

// The front tile as a number, for the range tests below. It reads the cell without a null test, so
// callers test the cell first.
int FrontOf(const CellData* c) { return ToInt(c->mFType); }
// Way pieces are kept in WayCharType, apart from mFType, so a test of the front tile alone misses
// them.
bool IsWayPiece(TileType t) {
  return t == TileType::WayChar || t == TileType::WayEnemyChar || t == TileType::WayPlateFlag;
}

}  // namespace

// --- Tables ---------------------------------------------------------------------------------

bool BoardRegistriesPart::LoadStageTables() {
  // mbLoadOk is read only after LoadFile succeeded. A failure here does not stop the method: the
  // stage table is still tried, so one run logs both errors.
  bool ok = mMapTable.LoadFile(stagemap::kMapTablePath) && mMapTable.mbLoadOk;
  if (!ok) eng::LogError("The map table did not load");
  if (!mStageTable.LoadFile(stagemap::kStageTablePath) || !mStageTable.mbLoadOk) {
    eng::LogError("The stage table did not load");
    ok = false;
  }
  // The cast is unchecked and holds only while this object is the base part of a GameManager.
  GameManager& gm = static_cast<GameManager&>(*this);
  gm.miMaxStageNo = mStageTable.miCount;
  StageStarCount.clear();
  // Stages count from 1 but the list from 0, so the stars of stage 5 are at index 4. A stage
  // without a saved key gets "-1", which keeps it apart from a saved "0".
  for (int i = 1; i <= gm.miMaxStageNo; ++i) {
    const std::string key = "miStarNum_" + std::to_string(i);
    StageStarCount.push_back(EncryptedPlayerPrefs::HasKey(key) ? std::to_string(EncryptedPlayerPrefs::GetInt(key, 0)) : "-1");
  }
  // Runs after the stage count and the star list are filled, and also when a table failed to load.
  gm.SettingStartAppBossStageWord_UseAppStart();
  return ok;
}

// Null without a current stage or for a map number outside it. The cap of 6 holds even if
// miMapCount is larger, so map numbers run from 0 to 5 at most.
const MapData* BoardRegistriesPart::GetStageMapData(int iNo) const {
  if (!mCurStageData || iNo < 0 || iNo >= mCurStageData->miMapCount || iNo >= 6) return nullptr;
  return mMapTable.Get(mCurStageData->mMapName[static_cast<size_t>(iNo)]);
}

// --- Cells ----------------------------------------------------------------------------------

void BoardRegistriesPart::AddCellData(int iNo, CellData* cell, int iIndex) {
  // A cell index runs from 0 to 80; anything outside, a negative map or a null cell is ignored
  // without a message. Missing grids are made on the way: adding to map 2 of an empty list creates
  // maps 0, 1 and 2.
  if (iNo < 0 || iIndex < 0 || iIndex > 80 || !cell) return;
  while (static_cast<int>(mCellDataDicList.size()) <= iNo) mCellDataDicList.emplace_back();
  auto& slot = mCellDataDicList[static_cast<size_t>(iNo)][static_cast<size_t>(iIndex)];
  // The first cell at a place stays; a second one for the same place is dropped.
  if (slot) return;
  slot = cell;
}

// The short form asks about the current map.
CellData* BoardRegistriesPart::GetCellData(int iIndex) const { return GetCellData(miCurFieldMapsIndex, iIndex); }

CellData* BoardRegistriesPart::GetCellData(int iNo, int iIndex) const {
  // Null means either an index out of range or a place without a cell, so loops over 0 to 80 must
  // test each result.
  if (iNo < 0 || iNo >= static_cast<int>(mCellDataDicList.size()) || iIndex < 0 || iIndex > 80) return nullptr;
  return mCellDataDicList[static_cast<size_t>(iNo)][static_cast<size_t>(iIndex)].get();
}

// --- Blocks ---------------------------------------------------------------------------------

void BlockList::push_back(BlockData* b) {
  // The higher version tells BlockRefs that its cached array is out of date. A change to the list
  // that left the version alone would be missed by the lookups.
  items_.emplace_back(b);
  ++version_;
}

BlockData* BoardRegistriesPart::GetBlockData(int idx) const { return GetBlockData(miCurFieldMapsIndex, idx); }

// Pairs each raw block pointer with its life handle. A block can die without a change to the
// list's version, so callers must test life->alive before they read the block. The returned
// reference is to the shared cache: a call after the list changed refills it, which would break a
// loop still running over it.
const std::vector<BoardRegistriesPart::BlockRef>& BoardRegistriesPart::BlockRefs() const {
  if (mBlockRefsVersion != mBlockDataList.Version()) {
    mBlockRefs.clear();
    mBlockRefs.reserve(mBlockDataList.size());
    for (const auto& w : mBlockDataList)
      if (BlockData* b = w.get()) mBlockRefs.push_back({b, b->LifeHandle()});
    // Stored after the refill, so the next lookups reuse the array until the list changes again.
    mBlockRefsVersion = mBlockDataList.Version();
  }
  return mBlockRefs;
}

// Compares the cached answer with the one from the list walk, counts the check and logs a
// difference. Callers compute the slow answer only when sCheckBlockLookups is on, so normal play
// does not pay for the second walk.
template <class T>
T BoardRegistriesPart::Checked(T fast, T slow, const char* what, int a, int b) const {
  ++sBlockLookupChecks;
  if (fast != slow) {
    ++sBlockLookupMismatches;
    eng::LogError("Block lookup ", what, "(", a, ", ", b, ") differs from the list walk");
  }
  return fast;  // the game goes on with the answer under check
}

// The first match in list order wins. Blocks in state None are passed over because that state
// marks a block as free for the pool. The alive test stands first in the condition so that no
// field of a dead block is read.
BlockData* BoardRegistriesPart::GetBlockData(int iNo, int idx) const {
  BlockData* found = nullptr;
  for (const BlockRef& r : BlockRefs()) {
    const BlockData* b = r.block;
    if (r.life->alive && b->miCellIdx == idx && b->miNo == iNo && b->mState != BlockState::None) {
      found = r.block;
      break;
    }
  }
  if (sCheckBlockLookups) return Checked(found, ScanBlockData(iNo, idx), "GetBlockData", iNo, idx);
  return found;
}

// Like GetBlockData on the current map, but the block must also carry startIdx in miNextIdxInNew,
// which tells apart blocks that share a cell index.
BlockData* BoardRegistriesPart::GetBlockData2(int idx, int startIdx) const {
  BlockData* found = nullptr;
  for (const BlockRef& r : BlockRefs()) {
    const BlockData* b = r.block;
    if (r.life->alive && b->miCellIdx == idx && b->miNextIdxInNew == startIdx && b->miNo == miCurFieldMapsIndex &&
        b->mState != BlockState::None) {
      found = r.block;
      break;
    }
  }
  if (sCheckBlockLookups) return Checked(found, ScanBlockData2(idx, startIdx), "GetBlockData2", idx, startIdx);
  return found;
}

BlockType BoardRegistriesPart::GetBlockType(int idx) const { return GetBlockType(miCurFieldMapsIndex, idx); }

// Unlike GetBlockData this does not look at the state, so a listed block in state None still gives
// its type. Random is the answer when no block matches.
BlockType BoardRegistriesPart::GetBlockType(int iNo, int idx) const {
  BlockType found = BlockType::Random;
  for (const BlockRef& r : BlockRefs()) {
    const BlockData* b = r.block;
    if (r.life->alive && b->miCellIdx == idx && b->miNo == iNo) {
      found = b->mType;
      break;
    }
  }
  if (sCheckBlockLookups) return Checked(found, ScanBlockType(iNo, idx), "GetBlockType", iNo, idx);
  return found;
}

// Finds the next free index above the board for new blocks that head for cell idx. Such blocks
// wait at negative cell indices, and the search starts at 0, so blocks on the board do not count.
// With none waiting the result is -1; with blocks at -1 and -2 it is -3.
int BoardRegistriesPart::GetNewBlockIdx(int idx) const {
  int smallest = 0;
  for (const BlockRef& r : BlockRefs()) {
    const BlockData* b = r.block;
    if (r.life->alive && b->miNextIdxInNew == idx && b->miNo == miCurFieldMapsIndex && b->miCellIdx < smallest)
      smallest = b->miCellIdx;
  }
  if (sCheckBlockLookups) return Checked(smallest - 1, ScanNewBlockIdx(idx), "GetNewBlockIdx", idx, 0);
  return smallest - 1;
}

// Looks through the blocks of every map and in any state, not just the current map.
bool BoardRegistriesPart::isTombBlockCheack() const {
  bool found = false;
  for (const BlockRef& r : BlockRefs())
    if (r.life->alive && r.block->isTombBlock) {
      found = true;
      break;
    }
  if (sCheckBlockLookups) return Checked(found, ScanTomb(), "isTombBlockCheack", 0, 0);
  return found;
}

// --- The same lookups through the list's handles --------------------------------------------

BlockData* BoardRegistriesPart::ScanBlockData(int iNo, int idx) const {
  // The Scan methods must keep the same conditions and the same first-match order as their cached
  // twins; otherwise the check reports differences that are not errors of the cache. A handle
  // whose block is gone gives null here, which takes the place of the alive test.
  for (const auto& w : mBlockDataList) {
    BlockData* b = w.get();
    if (b && b->miNo == iNo && b->miCellIdx == idx && b->mState != BlockState::None) return b;
  }
  return nullptr;
}

BlockData* BoardRegistriesPart::ScanBlockData2(int idx, int startIdx) const {
  for (const auto& w : mBlockDataList) {
    BlockData* b = w.get();
    if (b && b->miNo == miCurFieldMapsIndex && b->miCellIdx == idx && b->miNextIdxInNew == startIdx &&
        b->mState != BlockState::None)
      return b;
  }
  return nullptr;
}

BlockType BoardRegistriesPart::ScanBlockType(int iNo, int idx) const {
  for (const auto& w : mBlockDataList) {
    BlockData* b = w.get();
    if (b && b->miNo == iNo && b->miCellIdx == idx) return b->mType;
  }
  return BlockType::Random;
}

// Subtracts 1 as GetNewBlockIdx does, so the two results can be compared directly.
int BoardRegistriesPart::ScanNewBlockIdx(int idx) const {
  int smallest = 0;
  for (const auto& w : mBlockDataList) {
    BlockData* b = w.get();
    if (b && b->miNo == miCurFieldMapsIndex && b->miNextIdxInNew == idx && b->miCellIdx < smallest)
      smallest = b->miCellIdx;
  }
  return smallest - 1;
}

bool BoardRegistriesPart::ScanTomb() const {
  for (const auto& w : mBlockDataList)
    if (BlockData* b = w.get(); b && b->isTombBlock) return true;
  return false;
}

// The object is switched on and given its data before it enters the list, so a lookup cannot find
// it with the data of its last use. There is no test for a block already listed: add a block once,
// since RemoveBlockData takes out a single entry.
void BoardRegistriesPart::AddBlockData(int iNo, int idx, BlockData* block, BlockType type, int iTimeBomb) {
  if (!block) return;
  block->GetObject()->SetActive(true);
  block->SetData(iNo, idx, type, iTimeBomb);
  mBlockDataList.emplace_back(block);
}

// The same steps as AddBlockData, with the special kind handed over as well.
void BoardRegistriesPart::AddBlockData_Link(int iNo, int idx, BlockData* block, BlockType type, SBlockType stype,
                                            int iTimeBomb) {
  if (!block) return;
  block->GetObject()->SetActive(true);
  block->SetData_Link(iNo, idx, type, stype, iTimeBomb);
  mBlockDataList.emplace_back(block);
}

// Only takes the block off the list; the object itself is not destroyed. A block that is not
// listed changes nothing.
void BoardRegistriesPart::RemoveBlockData(BlockData* block) {
  for (auto it = mBlockDataList.begin(); it != mBlockDataList.end(); ++it)
    if (it->get() == block) {
      mBlockDataList.erase(it);
      // Leaves at once because the erase may have made the iterator invalid.
      return;
    }
}

void BoardRegistriesPart::DeathAllBlockData() {
  // Walks the copy from LiveBlocks, so the loop stays valid even if a deletion changes the block
  // list.
  for (BlockData* b : LiveBlocks()) b->Delete(false);
}

// Changes blocks of all maps, but only those in Wait or CheckMove; a block in any other state
// keeps it. The float has no effect.
void BoardRegistriesPart::SetAllBlockState(BlockState state, float) {
  for (const BlockRef& r : BlockRefs())
    if (BlockData* b = r.block; r.life->alive && (b->mState == BlockState::Wait || b->mState == BlockState::CheckMove))
      b->mState = state;
}

// A snapshot in list order without the dead handles. The pointers are raw and do not keep the
// blocks alive, so use the result at once rather than storing it.
std::vector<BlockData*> BoardRegistriesPart::LiveBlocks() const {
  std::vector<BlockData*> out;
  for (const auto& w : mBlockDataList)
    if (BlockData* b = w.get()) out.push_back(b);
  return out;
}

// --- Pool -----------------------------------------------------------------------------------

BlockData* BoardRegistriesPart::GetBlockDataRingBuffer() {
  // Asks the ring at most once per entry, so the search ends even when every block is in use; the
  // result is then null and the caller must handle it. A free block is reset by InitData before it
  // is handed out.
  const int n = mBlockDataRingBuffer.GetCount();
  for (int i = 0; i < n; ++i) {
    BlockData* b = mBlockDataRingBuffer.Get().get();
    if (b && b->mState == BlockState::None) {
      b->InitData();
      return b;
    }
  }
  return nullptr;
}

void BoardRegistriesPart::PreloadBlockPool(int count) {
  // The pool's root is looked up before it is made and survives scene changes, so a later call
  // finds the same one. Each call adds count more blocks to it.
  eng::Object* poolList = eng::Object::FindGlobal("PoolList");
  if (!poolList) {
    poolList = eng::Object::Create("PoolList");
    poolList->DontDestroyOnLoad();
  }
  eng::Object* parent = poolList->Find("Block");
  if (!parent) parent = poolList->CreateChild("Block");
  mPoolBlockList = parent;
  const bool haveTemplate = eng::Resources::Exists("layouts/Prefabs/UI/Block");
  // The template's frame animation is a motion component.
  if (haveTemplate) eng::RegisterMotionLayouts();
  for (int i = 0; i < count; ++i) {
    // Without the template, or when it cannot be instantiated, a bare object takes its place, so
    // the pool still gets its full count.
    eng::Object* o = haveTemplate ? eng::Layouts::Instantiate("Prefabs/UI/Block", parent) : nullptr;
    if (!o) o = parent->CreateChild("Block");
    BlockData* b = o->AddComponent<BlockData>();
    b->mbDeath = true;
    // None is what GetBlockDataRingBuffer looks for; a block left in another state would not be
    // handed out.
    b->mState = BlockState::None;
    o->SetActive(false);
    mBlockDataRingBuffer.Add(eng::Weak<BlockData>(b));
  }
}

// --- Fall paths -----------------------------------------------------------------------------

int BoardRegistriesPart::SearchCellPrevIdx(int iNo, int iIndex) const {
  // The links are stored downward in miNextIdx, so the cell above is found by search. If two cells
  // lead to the same one, the lower index wins; -1 means that nothing leads here.
  for (int i = 0; i < 81; ++i)
    if (CellData* c = GetCellData(iNo, i); c && c->miNextIdx == iIndex) return i;
  return -1;
}

void BoardRegistriesPart::SetAllCellPrevIndex(int iNo) {
  for (int i = 0; i < 81; ++i) {
    CellData* c = GetCellData(iNo, i);
    // Cells with mbMapLink or mbNoCreate keep the miPrevIdx they already have. A -2 there survives
    // and ends the walk of GetCellStartIndex.
    if (!c || c->mbMapLink || c->mbNoCreate) continue;
    c->miPrevIdx = SearchCellPrevIdx(iNo, i);
  }
}

// Follows miPrevIdx upward to the cell that starts the fall path. If cell 20 points to 11, 11 to
// 2, and 2 holds -1, the result is 2. The result is -2 when the walk meets a -2 or a missing cell.
int BoardRegistriesPart::GetCellStartIndex(int iNo, int iIndex) const {
  int idx = iIndex;
  // A map has 81 cells, so a walk without a cycle ends within 81 looks; the loop allows 82 and
  // cannot cut off a valid chain.
  for (int step = 0; step <= kMaxChainSteps; ++step) {
    CellData* c = GetCellData(iNo, idx);
    if (!c) return -2;
    if (c->miPrevIdx == -1) return idx;
    if (c->miPrevIdx == -2) return -2;
    idx = c->miPrevIdx;
  }
  // The chain above runs in a cycle: nothing refills it.
  eng::LogError("Fall links of map ", iNo, " run in a cycle above cell ", iIndex);
  return -2;
}

// Needs miPrevIdx in place, so run it after SetAllCellPrevIndex for the same map, and again
// whenever the links change.
void BoardRegistriesPart::SetAllCellStartIndex(int iNo) {
  for (int i = 0; i < 81; ++i)
    if (CellData* c = GetCellData(iNo, i)) c->miStartIdx = GetCellStartIndex(iNo, i);
}

// Starts the arrows of all maps together each time CellDirectionTime has passed. While the arrows
// are off the timer is held at 0, so switching them on begins with a full wait.
void BoardRegistriesPart::UpdateDirectionArrows(float deltaTime) {
  if (!IsDirectionTranform) {
    TimeD = 0.f;
    return;
  }
  TimeD += deltaTime;
  if (TimeD < CellDirectionTime) return;
  // The time beyond the limit is dropped, so a long frame starts the arrows once and not several
  // times.
  TimeD = 0.f;
  for (const auto& map : mCellDataDicList)
    for (const auto& w : map)
      if (CellData* c = w.get(); c && c->DirectionArrowStart) c->StartArrowTween();
}

// Destroys the cell objects before their handles are cleared, as they could not be reached
// afterwards. Blocks are merely dropped from the list, so DeathAllBlockData has to run earlier if
// they are to be deleted.
void BoardRegistriesPart::ClearBoard() {
  for (auto& map : mCellDataDicList)
    for (auto& w : map)
      if (CellData* c = w.get()) c->GetObject()->Destroy();
  mCellDataDicList.clear();
  mBlockDataList.clear();
}

void BoardRegistriesPart::ResetBoardRegistries() {
  // Clears the gimmick lists held by the game manager; the cells and blocks themselves are left to
  // ClearBoard.
  GameManager& gm = static_cast<GameManager&>(*this);
  // Chains, the boss and its patterns, the way, ink, bubbles, ice bergs and freezing.
  gm.ResetBoardGimmicks();
  // Thorns, ghosts, rockets, scrolls, paintings, belts and cannons.
  gm.ClearContraptions();
  gm.CastellaBlock.clear();
  gm.bEndConveyerCheck = true;
}

// --- Counts ---------------------------------------------------------------------------------

int BoardRegistriesPart::GetNotJewelTileCellCnt() const {
  // Counts over all maps the cells that have a ground tile and no unbreakable front. Cells that
  // are already JewelTile are included.
  int n = 0;
  for (size_t m = 0; m < mCellDataDicList.size(); ++m)
    for (const auto& w : mCellDataDicList[m])
      if (CellData* c = w.get(); c && c->mBType != TileType::None && !CheckUnbreakableFrontCell(c)) ++n;
  return n;
}

// With bTotal the count covers all maps, otherwise the current one.
int BoardRegistriesPart::GetCurbJewelTileCount(bool bTotal) const {
  int n = 0;
  for (size_t m = 0; m < mCellDataDicList.size(); ++m) {
    if (!bTotal && static_cast<int>(m) != miCurFieldMapsIndex) continue;
    for (const auto& w : mCellDataDicList[m])
      if (CellData* c = w.get(); c && c->mBType == TileType::JewelTile) ++n;
  }
  return n;
}

// Looks at the current map. Missing cells, cells without ground and cells under an unbreakable
// front do not stand in the way, so a map with nothing but those gives true.
bool BoardRegistriesPart::IsAllbJewelTileInMap() const {
  for (int i = 0; i < 81; ++i) {
    CellData* c = GetCellData(i);
    if (!c || CheckUnbreakableFrontCell(c)) continue;
    if (c->mBType != TileType::JewelTile && c->mBType != TileType::None) return false;
  }
  return true;
}

// --- Predicates -----------------------------------------------------------------------------

bool BoardRegistriesPart::IsExistFrontTile(const CellData* cell) {
  // A way piece counts as a front tile. The numbers are TileType values with gaps: 25 is a front
  // tile, 26 and 42 to 48 are not. A tile inserted into the middle of the enum would shift these
  // ranges without a compile error.
  if (!cell) return false;
  if (IsWayPiece(cell->WayCharType)) return true;
  const int f = FrontOf(cell);
  auto in = [f](int a, int b) { return f >= a && f <= b; };
  return in(14, 23) || f == 25 || in(27, 41) || in(49, 70) || in(87, 100) || in(102, 105) || in(115, 120) ||
         f == 122 || f == 124 || f == 151 || in(153, 158) || in(160, 194) || in(197, 211);
}

// Every value here is also a front tile in IsExistFrontTile, so keep the two lists in step. Values
// 163 to 170, which have the chain effect, are left out and therefore count as breakable.
// WayCharType is not looked at.
bool BoardRegistriesPart::CheckUnbreakableFrontCell(const CellData* cell) {
  if (!cell) return false;
  const int f = FrontOf(cell);
  auto in = [f](int a, int b) { return f >= a && f <= b; };
  return f == 33 || f == 34 || f == 35 || f == 87 || in(102, 105) || f == 116 || in(117, 120) || f == 124 ||
         f == 151 || in(153, 158) || in(160, 162) || in(171, 191) || in(200, 203) || f == 204 || in(205, 206) ||
         in(209, 211);
}

bool BoardRegistriesPart::IsScrollCell(const CellData* c) { return c && c->mFType == TileType::HangingScroll; }
// The tests between two enumerators rely on the kinds in between being numbered in one run. The
// tests that take a cell give false for null.
bool BoardRegistriesPart::IsBlindCell(const CellData* c) {
  return c && c->mFType >= TileType::BlindLv1 && c->mFType <= TileType::BlindLv4;
}
bool BoardRegistriesPart::IsInfinityFreezing(const CellData* c) {
  return c && c->mFType >= TileType::Infinity_Freezing_Lv1 && c->mFType <= TileType::Infinity_Freezing_Lv3;
}
bool BoardRegistriesPart::IsRandomDisBlockBox(const CellData* c) {
  return c && (c->mFType == TileType::RandomDisBlockBox_Ghost || c->mFType == TileType::RandomDisBlockBox);
}
bool BoardRegistriesPart::IsBubbleCell(const CellData* c) { return c && c->mFType == TileType::Bubble; }
bool BoardRegistriesPart::IsExtendCell(const CellData* c) {
  return c && c->mFType >= TileType::MapExtend_Up && c->mFType <= TileType::MapExtend_Right;
}
bool BoardRegistriesPart::IsIceBugCell(const CellData* c) {
  return c && ((c->mFType >= TileType::Ice_Breg_UL && c->mFType <= TileType::Ice_Breg_DR) ||
               c->mFType == TileType::Small_Ice_Brag);
}
bool BoardRegistriesPart::IsFureRocket(const CellData* c) { return c && c->mFType == TileType::Rocket; }
bool BoardRegistriesPart::IsBindCell(const CellData* c) {
  return c && (c->mFType == TileType::PrisonLv1 || c->mFType == TileType::PrisonLv2);
}
// A cell with Ink_Create set counts as ink whatever its front tile is.
bool BoardRegistriesPart::IsInk(const CellData* c) {
  return c && (c->mFType == TileType::Ink || c->mFType == TileType::InkDrum || c->Ink_Create);
}
// This test and the next two take a tile instead of a cell, so the caller chooses between the
// front and the ground tile.
bool BoardRegistriesPart::IsGeysersCell(TileType f) { return f >= TileType::Geysers_UL && f <= TileType::Geysers_DR; }
bool BoardRegistriesPart::IsCannonCell(TileType f) {
  return f >= TileType::Cannon_Wait && f <= TileType::Cannon_Purple_Fire;
}
bool BoardRegistriesPart::IsConveyerCell(TileType b) {
  return b >= TileType::Conveyor_Up && b <= TileType::Conveyor_DownLeft;
}

// Tells whether the cell can take a block right now. The caller looks up the block at the cell and
// passes it, null for none. Bubble is the one front tile that does not close the cell.
bool BoardRegistriesPart::isActiveCell(const CellData* cell, const BlockData* block, const CellData*) {
  if (!cell) return false;
  if (cell->mBType == TileType::None) return false;
  if (cell->mFType != TileType::None && cell->mFType != TileType::Bubble) return false;
  if (IsWayPiece(cell->WayCharType)) return false;
  if (cell->bDeathWait) return false;
  return block == nullptr;
}

// Tells whether the cell's tiles allow a block at all; unlike isActiveCell it does not ask whether
// one is there or whether the cell waits to die.
bool BoardRegistriesPart::IsPossibleBlockInCell(const CellData* cell) {
  if (!cell) return false;
  const int b = ToInt(cell->mBType);
  if (b == 0 || (b >= 2 && b <= 7)) return false;
  const int f = FrontOf(cell);
  // Front values from 14 to 211 are closed unless listed, so a new tile in that range keeps blocks
  // out until it is added: 24 passes, 25 does not. Some front tiles, such as 20 to 23, pass
  // because a block can sit under them.
  if (f >= 14 && f <= 211) {
    auto in = [f](int a, int c) { return f >= a && f <= c; };
    const bool passes = in(18, 24) || f == 26 || in(42, 48) || in(71, 86) || f == 101 || in(106, 114) ||
                        in(121, 123) || in(125, 150) || f == 152 || f == 159 || in(195, 199) || f == 208;
    if (!passes) return false;
  }
  return !IsWayPiece(cell->WayCharType);
}

// Both conditions are needed: a red block with a line or bomb kind has a plain colour but is not
// normal.
bool BoardRegistriesPart::IsNormalBlock(const BlockData* b) {
  return b && b->mSType == SBlockType::None && IsPlainColour(b->mType);
}
// Matches ColorLessBlock itself; its variants from Red to Purple are tested by IsColorLessBlock.
bool BoardRegistriesPart::isColorLessBlock_Default(const BlockData* b) {
  return b && b->mType == BlockType::ColorLessBlock;
}
bool BoardRegistriesPart::IsColorLessBlock(const BlockData* b) {
  return b && b->mType >= BlockType::ColorLessB_Red && b->mType <= BlockType::ColorLessB_Purple;
}
bool BoardRegistriesPart::isColorDisBlock(const BlockData* b) {
  return b && b->mType >= BlockType::DisColor_Red && b->mType <= BlockType::DisColor_Purple;
}
bool BoardRegistriesPart::IsCastella(const BlockData* b) {
  return b && b->mType >= BlockType::Castella_Lv1 && b->mType <= BlockType::Castella_Lv5;
}

// --- Name tables ----------------------------------------------------------------------------

BlockType BoardRegistriesPart::GetNormalBlockType(BlockType type) { return NormalColourOf(type); }

std::string BoardRegistriesPart::GetBlockSpriteNameByType(BlockType type, SBlockType stype) {
  // Comes first because a colour bomb has one picture whatever its type is.
  if (stype == SBlockType::ColorBomb) return "ColorBomb";
  std::string base;
  bool colour = true;
  switch (type) {
    case BlockType::RedBlock: base = "Red"; break;
    case BlockType::OrangeBlock: base = "Orange"; break;
    case BlockType::YellowBlock: base = "Yellow"; break;
    case BlockType::GreenBlock: base = "Green"; break;
    case BlockType::BlueBlock: base = "Blue"; break;
    case BlockType::PurpleBlock: base = "Purple"; break;
    case BlockType::BlockBlock: base = "Black"; break;
    default: colour = false; break;
  }
  // Types outside the plain colours and black return a complete name here and never get a suffix
  // for the special kind.
  if (!colour) {
    static const char* kDisColour[] = {"DisBlock_Red",   "DisBlock_Orange", "DisBlock_Yellow",
                                       "DisBlock_Green", "DisBlock_Blue",   "DisBlock_Purple"};
    static const char* kColourLess[] = {"ColorLessBlock_Red",   "ColorLessBlock_Orange", "ColorLessBlock_Yellow",
                                        "ColorLessBlock_Green", "ColorLessBlock_Blue",   "ColorLessBlock_Purple"};
    const int v = ToInt(type);
    switch (type) {
      case BlockType::Compass: return "Compass";
      case BlockType::Artifact: return "Daruma_01";
      case BlockType::Artifact_B: return "Daruma_02";
      case BlockType::DisBLv01: return "DisBlock";
      case BlockType::DisBLv02: return "DisBlock_Lv2";
      case BlockType::DisBLv03: return "DisBlock_Lv3";
      case BlockType::DisBLv04: return "DisBlock_Lv4";
      case BlockType::MarbleLv1_On:
      case BlockType::MarbleLv2_On: return "Marble_On";
      case BlockType::MarbleLv1_Off:
      case BlockType::MarbleLv2_Off: return "Marble_Off";
      case BlockType::Letter_Lock: return "Letter_Lock";
      case BlockType::Letter_Unlock: return "Letter_Unlock";
      case BlockType::Bubble_CancerLv1: return "BarrelLv1";
      case BlockType::MoveBox: return "MoveBox";
      case BlockType::Ink_Can: return "ink_bottle_01";
      case BlockType::ColorLessBlock: return "ColorLessBlock";
      case BlockType::TreasureKey_Bronze: return "TreasureKey_Bronze";
      case BlockType::TreasureKey_Silver: return "TreasureKey_Silver";
      case BlockType::TreasureKey_Gold: return "TreasureKey_Gold";
      case BlockType::Shell: return "stone_00";
      default: break;
    }
    if (v >= 51 && v <= 56) return kDisColour[v - 51];
    if (v >= 75 && v <= 80) return kColourLess[v - 75];
  }
  // The special kind is added to the colour: RedBlock with VLine gives "RedVertical", with Bomb
  // "RedFrame", without a kind "Red".
  switch (stype) {
    case SBlockType::VLine: return base + "Vertical";
    case SBlockType::HLine: return base + "Horizontal";
    case SBlockType::Bomb: return base + "Frame";
    default: return base;
  }
}

// Knows the plain colours, black and the values 51 to 56; other types give an empty string.
std::string BoardRegistriesPart::GetBlockNameByType(BlockType type) {
  switch (type) {
    case BlockType::RedBlock: return "Red";
    case BlockType::OrangeBlock: return "Orange";
    case BlockType::YellowBlock: return "Yellow";
    case BlockType::GreenBlock: return "Green";
    case BlockType::BlueBlock: return "Blue";
    case BlockType::PurpleBlock: return "Purple";
    case BlockType::BlockBlock: return "Black";
    default: break;
  }
  static const char* kDisColour[] = {"DisBlock_Red",   "DisBlock_Orange", "DisBlock_Yellow",
                                     "DisBlock_Green", "DisBlock_Blue",   "DisBlock_Purple"};
  const int v = ToInt(type);
  if (v >= 51 && v <= 56) return kDisColour[v - 51];
  return {};
}

// The leading :: picks the free function; without it the method would call itself without end.
std::string BoardRegistriesPart::GetTileSpriteNameByType(TileType type) { return ::GetTileSpriteNameByType(type); }

// --- Effect tables --------------------------------------------------------------------------

EffectType BoardRegistriesPart::GetEffectTypeByBlockType(BlockType type) {
  // Max stands for no effect of its own, in all three overloads, so callers must test for it
  // before using the result.
  const int v = ToInt(type);
  switch (type) {
    case BlockType::RedBlock: return EffectType::RedBlock;
    case BlockType::OrangeBlock: return EffectType::OrangeBlock;
    case BlockType::YellowBlock: return EffectType::YellowBlock;
    case BlockType::GreenBlock: return EffectType::GreenBlock;
    case BlockType::BlueBlock: return EffectType::BlueBlock;
    case BlockType::PurpleBlock: return EffectType::PurpleBlock;
    case BlockType::DisBLv01: return EffectType::Pot_White;
    case BlockType::Letter_Lock:
    case BlockType::Letter_Unlock: return EffectType::LetterP;
    case BlockType::Bubble_CancerLv1: return EffectType::BubbleShot;
    case BlockType::MoveBox: return EffectType::MoveBox;
    case BlockType::Ink_Can: return EffectType::InkShot;
    case BlockType::ColorLessBlock: return EffectType::ColorLessBlock;
    case BlockType::Shell: return EffectType::ShellEffect;
    case BlockType::BlockBlock: return EffectType::Black;
    default: break;
  }
  // The effects from Pot_Red on must keep the block types' colour order: 53 gives Pot_Red + 2.
  if (v >= 51 && v <= 56) return static_cast<EffectType>(static_cast<int>(EffectType::Pot_Red) + (v - 51));
  if (v >= 66 && v <= 70) return EffectType::Castella_Distory;
  if (v >= 81 && v <= 83) return EffectType::TreasureKey;
  return EffectType::Max;
}

// Chosen by the argument's type: it answers for the special kind alone, so the colour's effect has
// to be asked for separately.
EffectType BoardRegistriesPart::GetEffectTypeByBlockType(SBlockType stype) {
  switch (stype) {
    case SBlockType::VLine: return EffectType::VLine;
    case SBlockType::HLine: return EffectType::HLine;
    case SBlockType::Bomb: return EffectType::Bomb;
    case SBlockType::ColorBomb: return EffectType::ColorBomb;
    default: return EffectType::Max;
  }
}

EffectType BoardRegistriesPart::GetEffectTypeByBlockType(TileType tile) {
  // Single tiles are settled in the switch before the ranges below are tried, so a tile named in
  // both places follows the switch.
  const int v = ToInt(tile);
  auto in = [v](int a, int b) { return v >= a && v <= b; };
  switch (tile) {
    case TileType::BSlateLv1:
    case TileType::Iron_Slate: return EffectType::BSlateLv1;
    case TileType::BSlateLv2: return EffectType::BSlateLv2;
    case TileType::FSlateLv1:
    case TileType::FSlateLv2: return EffectType::FSlate;
    case TileType::PrisonLv1:
    case TileType::PrisonLv2: return EffectType::Prison;
    case TileType::Bag: return EffectType::CoinShot;
    case TileType::Torch_Off: return EffectType::TorchP;
    case TileType::GoldBar_UL_9: return EffectType::GoldBarShot;
    case TileType::JewelDust_Lv1:
    case TileType::JewelDust_Lv2: return EffectType::JewelDust;
    case TileType::IronBox_Lv1:
    case TileType::IronBox_Lv2: return EffectType::IronBox;
    case TileType::Bubble: return EffectType::BubbleShot;
    case TileType::Ink: return EffectType::InkShot;
    case TileType::Rocket: return EffectType::RocketPang;
    case TileType::RandomDisBlockBox_Ghost:
    case TileType::RandomDisBlockBox: return EffectType::RandomBox_Effect;
    default: break;
  }
  // Two tile ranges share the same six effects: 29 and 52 both give FSlate_Red + 2. Both ranges
  // and the effects must keep one colour order.
  if (in(27, 32)) return static_cast<EffectType>(static_cast<int>(EffectType::FSlate_Red) + (v - 27));
  if (in(50, 55)) return static_cast<EffectType>(static_cast<int>(EffectType::FSlate_Red) + (v - 50));
  if (in(20, 23)) return EffectType::Ice;
  if (in(38, 41)) return EffectType::GoldBarShot;
  if (in(153, 158)) return EffectType::TreasureBox;
  if (in(163, 170)) return EffectType::ChainEffect;
  if (in(197, 199)) return EffectType::Freezing;
  return EffectType::Max;
}
