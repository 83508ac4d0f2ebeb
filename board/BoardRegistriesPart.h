#pragma once
// The game manager's board registries: the cells of every map of the stage by board index, the
// list of blocks handed out for the stage, the block pool, the stage and map tables, and the
// lookups and predicates that every board and block rule shares.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "blocks/BlockType.h"
#include "board/StageMap.h"
#include "board/TileType.h"
#include "core/RingBuffer.h"
#include "engine/Object.h"

class CellData;
class BlockData;
enum class BlockState : int;
enum class EffectType;

// Board index meaning "no cell".
inline constexpr int kNoCell = 9999;

// The list of blocks handed out for the stage: handles in the order the blocks were added. It
// counts its changes, so the board can keep a plain copy of it for its lookups (see
// BoardRegistriesPart::BlockRefs); the handles themselves can only be read.
class BlockList {
 public:
  using value_type = eng::Weak<BlockData>;
  using const_iterator = std::vector<value_type>::const_iterator;

  BlockList() = default;
  BlockList(const BlockList& o) : items_(o.items_) {}
  BlockList& operator=(const BlockList& o) {
    items_ = o.items_;
    ++version_;
    return *this;
  }

  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const value_type& operator[](size_t i) const { return items_[i]; }

  void emplace_back(BlockData* b) { push_back(b); }
  void push_back(BlockData* b);
  void erase(const_iterator it) {
    items_.erase(it);
    ++version_;
  }
  void clear() {
    items_.clear();
    ++version_;
  }
  // Raised by every change of the list (never 0).
  uint64_t Version() const { return version_; }

 private:
  std::vector<value_type> items_;
  uint64_t version_ = 1;
};

class BoardRegistriesPart {
 public:
  using CellMap = std::array<eng::Weak<CellData>, 81>;

  // --- Tables and the stage in play ---
  MapTable mMapTable;
  StageTable mStageTable;
  StageData* mCurStageData = nullptr;
  const MapData* mCurMapData = nullptr;
  // Loads the map table (with every stage map asset) and then the stage table. False, with a
  // log line, when either fails; what was read stays. After the stage table: the number of
  // story stages (miMaxStageNo), their stored best stars and the boss-reward records.
  bool LoadStageTables();
  // The best star count of each story stage as text, "-1" for a stage never stored.
  std::vector<std::string> StageStarCount;
  // The map record of map iNo of the stage in play; null when there is none.
  const MapData* GetStageMapData(int iNo) const;

  // --- Cells ---
  std::vector<CellMap> mCellDataDicList;  // one per map of the stage, in the stage's order
  int miCurFieldMapsIndex = 0;

  static int GetIdx(int x, int y) { return (x >= 0 && x <= 8 && y >= 0 && y <= 8) ? x + 9 * y : kNoCell; }
  static bool IsValidCellIndex(int iX, int iY) { return iX >= 0 && iX <= 8 && iY >= 0 && iY <= 8; }
  // Registers a cell under board index iIndex of map iNo; a second cell for the same place is
  // ignored. Maps up to iNo are made as needed.
  void AddCellData(int iNo, CellData* cell, int iIndex);
  CellData* GetCellData(int iIndex) const;            // current map
  CellData* GetCellData(int iNo, int iIndex) const;   // map iNo

  // --- Blocks (looked up by map and board index) ---
  BlockList mBlockDataList;
  RingBuffer<eng::Weak<BlockData>> mBlockDataRingBuffer;
  eng::Weak<eng::Object> mPoolBlockList;  // parent of pooled block objects

  // The first live block of the current map (or of map iNo) on board index idx.
  BlockData* GetBlockData(int idx) const;
  BlockData* GetBlockData(int iNo, int idx) const;
  // The first live refill block of the current map at queue place idx of spawn cell startIdx.
  BlockData* GetBlockData2(int idx, int startIdx) const;
  // The type of the first listed block of the map on idx, whatever its state; 0 when none.
  BlockType GetBlockType(int idx) const;
  BlockType GetBlockType(int iNo, int idx) const;
  // The queue place for the next refill block of spawn cell idx on the current map.
  int GetNewBlockIdx(int idx) const;
  void AddBlockData(int iNo, int idx, BlockData* block, BlockType type, int iTimeBomb);
  void AddBlockData_Link(int iNo, int idx, BlockData* block, BlockType type, SBlockType stype, int iTimeBomb);
  void RemoveBlockData(BlockData* block);
  // Returns every listed block to the pool; the list keeps them.
  void DeathAllBlockData();
  // Every block in Wait or CheckMove goes to `state`.
  void SetAllBlockState(BlockState state, float interval = 0.f);
  bool isTombBlockCheack() const;

  // Check switch for tests: while set, every block lookup above is also answered by walking the
  // block list through its handles, and a differing answer is logged and counted (play goes on
  // with the lookup's own answer).
  static inline bool sCheckBlockLookups = false;
  static inline long sBlockLookupChecks = 0;
  static inline long sBlockLookupMismatches = 0;

  // --- Pool ---
  // Takes pool items in turn until a free one is found (at most one round); resets and returns
  // it. Null when every item is in use or the pool is empty.
  BlockData* GetBlockDataRingBuffer();
  // Fills the block pool with `count` block objects under "PoolList/Block" (kept for the run).
  void PreloadBlockPool(int count);

  // --- Fall paths (run by the board build for each map) ---
  void SetAllCellPrevIndex(int iNo);
  int SearchCellPrevIdx(int iNo, int iIndex) const;
  void SetAllCellStartIndex(int iNo);
  int GetCellStartIndex(int iNo, int iIndex) const;

  // Destroys the cell objects of every map and empties the cell registries and the block list
  // (the board's share of the stage reset).
  void ClearBoard();
  // Empties the gimmick registries that point into a board and zeroes the chain counts and the
  // boss counters, so that nothing of one board carries into the next. Run by the stage reset
  // and again by the board build (which also takes the stage's keys away).
  void ResetBoardRegistries();

  // --- Counts for the missions ---
  int GetNotJewelTileCellCnt() const;
  int GetCurbJewelTileCount(bool bTotal) const;
  bool IsAllbJewelTileInMap() const;

  // --- Cell and block predicates ---
  static bool IsExistFrontTile(const CellData* cell);
  static bool CheckUnbreakableFrontCell(const CellData* cell);
  static bool IsScrollCell(const CellData* cell);
  static bool IsBlindCell(const CellData* cell);
  static bool IsInfinityFreezing(const CellData* cell);
  static bool IsRandomDisBlockBox(const CellData* cell);
  static bool IsBubbleCell(const CellData* cell);
  static bool IsExtendCell(const CellData* cell);
  static bool IsIceBugCell(const CellData* cell);
  static bool IsFureRocket(const CellData* cell);
  static bool IsBindCell(const CellData* cell);
  static bool IsInk(const CellData* cell);
  static bool IsGeysersCell(TileType ftype);
  static bool IsCannonCell(TileType ftype);
  static bool IsConveyerCell(TileType btype);
  static bool isActiveCell(const CellData* cell, const BlockData* block, const CellData* nowCell = nullptr);
  static bool IsPossibleBlockInCell(const CellData* cell);
  static bool IsNormalBlock(const BlockData* block);
  static bool isColorLessBlock_Default(const BlockData* block);
  static bool IsColorLessBlock(const BlockData* block);
  static bool isColorDisBlock(const BlockData* block);
  static bool IsCastella(const BlockData* block);

  // --- Name tables ---
  static BlockType GetNormalBlockType(BlockType type);
  static std::string GetBlockSpriteNameByType(BlockType type, SBlockType stype);
  static std::string GetBlockNameByType(BlockType type);
  static std::string GetTileSpriteNameByType(TileType type);
  // The pooled burst effect of a block kind, a special kind or a tile kind; Max for none.
  static EffectType GetEffectTypeByBlockType(BlockType type);
  static EffectType GetEffectTypeByBlockType(SBlockType stype);
  static EffectType GetEffectTypeByBlockType(TileType tile);

  // --- What holds block motion (raised and lowered by bursts, cannons and boss patterns) ---
  int iSpecialPang = 0;     // line and bomb bursts running
  int icolorbombpang = 0;   // colour bombs running
  int cannonShootCount = 0; // cannon shots in flight
  bool P1BlockMoveFalse = false, P2BlockMoveFalse = false, P3BlockMoveFalse = false;
  bool IsFinishBossPatton() const { return !P1BlockMoveFalse && !P2BlockMoveFalse && !P3BlockMoveFalse; }
  int miDragMove = 0;       // swap moves still running
  bool mbStageComplete = false;
  // Requests for an artifact piece to enter with the next refill block.
  bool bCreateArtifactA = false;
  bool bCreateArtifactB = false;
  // Fall arrows: some cell of the board falls other than straight down. While it does, every
  // CellDirectionTime seconds each cell of every map whose arrow is in use plays it.
  bool IsDirectionTranform = false;
  float TimeD = 0.f;
  static constexpr float CellDirectionTime = 7.f;
  void UpdateDirectionArrows(float deltaTime);

 private:
  std::vector<BlockData*> LiveBlocks() const;

  // The block lookups walk a plain copy of the block list: the block and its life token, read
  // without locking a handle for every entry. The copy is made again whenever the list has
  // changed; blocks whose objects were destroyed by then are left out, and those destroyed
  // later are passed over by their token.
  struct BlockRef {
    BlockData* block;
    std::shared_ptr<eng::LifeToken> life;
  };
  const std::vector<BlockRef>& BlockRefs() const;
  mutable std::vector<BlockRef> mBlockRefs;
  mutable uint64_t mBlockRefsVersion = 0;

  // The same lookups through the handles of the list (the check of sCheckBlockLookups).
  BlockData* ScanBlockData(int iNo, int idx) const;
  BlockData* ScanBlockData2(int idx, int startIdx) const;
  BlockType ScanBlockType(int iNo, int idx) const;
  int ScanNewBlockIdx(int idx) const;
  bool ScanTomb() const;
  template <class T>
  T Checked(T fast, T slow, const char* what, int a, int b) const;
};
