#pragma once
// The game manager's share for one match pass (runs, special spots, special kinds, the bursts
// of matched blocks), the splash of a matched block on its neighbours, and the spreading of
// jewel tiles; plus the mission and score reports that matches and hits make.
#include <array>
#include <vector>

#include "blocks/BlockType.h"
#include "board/TileType.h"
#include "engine/Math.h"

class BlockData;
class CellData;

// One straight run of the current match pass.
struct MatchList {
  std::array<int, 5> iX{};
  std::array<int, 5> iY{};
  int iCount = 0;
  bool bUse = false;
  int iSBIndex = -1;
};

enum class SearchDir { X = 0, Y = 1, None = 2 };

// Days of the daily mission.
enum class DailyMissionDay { MonDay = 0, TuesDay, WednesDay, ThursDay, FriDay, SaturDay, SunDay, Max };

class MatchPart {
 public:
  // --- Match pass ---
  // maMatch[column][row]: 0, or 1000 K + 100 X + 10 Y + R (special kind, run lengths, role).
  std::array<std::array<int, 9>, 9> maMatch{};
  std::vector<MatchList> mXMatchList, mYMatchList;
  int miCheckMatchCount = 0;
  int iNormalPangSoundCnt = 0;
  bool isTombChildZero = false;
  bool mbShowStageClear = false;

  void CheckMatch();
  void MatchLinePattern(SearchDir dir, int iCount);
  void MatchLineInspection(SearchDir dir, std::vector<MatchList>& list);
  bool CheckUseMatchList(SearchDir dir, int iX, int iY);
  void MakeSpecialBlock();
  CellData* GetTargetTransform(int iX, int iY);
  void DeBugBlock(BlockData*) {}
  // May the cell at (x, y) of the current map belong to a run?
  bool IsMatchableCell(int x, int y) const;

  // --- Splash of a matched block on its four neighbours ---
  void SplashCheck(int _index, BlockData* _data);
  void SearchNearSplashTileAndBlock(BlockData* _block, int _idx);
  void PangNearSplashTileBlock(BlockData* _block, int iIdx, TileType extendDir);
  static bool IsPossibleSplashPangInFTile(const CellData* cell);
  // Disturbing blocks: the levelled pots, marbles, letters, the bubble source, move box, ink can,
  // keys and the shell.
  static bool IsDisBlock(const BlockData* b);
  static bool IsMatchColorFSlate(const BlockData* _block, const CellData* _cell);
  static bool IsMatchColorCannon(const BlockData* _block, const CellData* _cell);
  static bool IsMatchColorDisBlock(const BlockData* _block, const BlockData* _block2);
  static bool IsMatchColorLessBlock(const BlockData* _block, const BlockData* _block2);
  static void ChangeColorLessBlock_DefaultColor(const BlockData* startBlock, BlockData* targetBlock,
                                                const char* RocketColor);
  std::vector<int> SearchNearSplashDisBlock(const BlockData* block) const;
  std::vector<int> SearchNearSplashColorDisBlock(const BlockData* block) const;
  std::vector<int> SearchNearSplashColorFSlate(const BlockData* block) const;

  // --- Jewel tiles ---
  bool HasJewelMission() const;
  bool IsJewelTile(int iX, int iY) const;
  static bool CheckPossibleBreeding(const CellData* _cell);
  bool IsExistJewelTileBlockInSBlockPang(const BlockData* block, SBlockType type) const;
  bool IsExistbJewelTileBlockInSpecialPang(const BlockData* block, SPangType type) const;
  // Turns the cell into a jewel tile and reports it (with the jewel sound when asked).
  void TurnJewelTile(CellData* cell, bool withSound);

  // --- Reports to stage play ---
  // A mission piece flight toward the slot of that mission on the HUD. Stage play owns the
  // flight; here it is recorded for the HUD (slot, where from).
  struct MissionFlight {
    int slot;
    MissionType type;
    BlockType block;
    eng::Vec3 from;
  };
  std::vector<MissionFlight> mMissionFlights;
  void CheckMissionBlockEffect(MissionType missionType, BlockType blockType, int paintType, eng::Vec3 position);
  // The flight to a slot already known (a block counted for a Block or DisColor goal), unless
  // every goal is met.
  void FlyMissionPiece(int slot, MissionType missionType, BlockType blockType, int paintType, eng::Vec3 position);
  bool ChMissionType(MissionType type) const;
  int GetMissionIndexByMissionType(MissionType type) const;
  std::array<int, 3> miMissionBlockCount{};
  int GetMissionBlockCount(int i) const { return miMissionBlockCount[static_cast<size_t>(i < 0 || i > 2 ? 2 : i)]; }
  void PlusMissionBlockCount(int i) { ++miMissionBlockCount[static_cast<size_t>(i < 0 || i > 2 ? 2 : i)]; }
  int miMissionDisBlockCount = 0, miMissionDisColorBlockCount = 0;
  int miMissionFindTreasureCount = 0, miMissionFindTreasureCount_2 = 0, miMissionBlackBlockCount = 0;
  int miTargetScore = 0;
  void UpdateMission_Score(int iAdd) { miTargetScore += iAdd; }
  std::array<int, 7> mToDayMissionCount{};
  void ToDayMissionPlus(DailyMissionDay day);
  int chainGimCount = 0;

 private:
  bool BlockOnJewel(const BlockData* block, bool anyColour) const;
  // The blocks of the current map and whether each cell may join a run, read once per pass
  // (nothing moves while the runs are found).
  void TakePassSnapshot();
  std::array<BlockData*, 81> mPassBlock{};
  std::array<bool, 81> mPassMatchable{};
  bool mbPassSnapshot = false;
};
