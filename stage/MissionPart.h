#pragma once
// The game manager's share for the missions of the current map: the test of one mission slot
// (open, met, failed), the walk over all slots that the pieces' flights and the finale run, the
// slot a destroyed block counts for, the stage totals of the goal counts, the goal icons and the
// counts of what is left on the board.
//
// Slots are read from the current map record (mCurMapData): m_ListMissionType (None = empty),
// miM_Value (the block kind of Block, DisColor and ColorLessBlock slots) and miM_Count (the goal
// count; for Score the target score).
#include <string>

#include "blocks/BlockType.h"
#include "board/TileType.h"
#include "core/GameTypes.h"

class MissionPart {
 public:
  // The test of one slot of the current map. With its condition unmet a slot is open while
  // moves are left, met at 0 moves on a boss stage and failed otherwise.
  Ret_Mission CheckMission(int slot);
  // Walks the non-empty slots: a failed slot answers false at once; a met slot is shown as done
  // on the HUD; when every slot is met, mbAllBlockCreateCheck is set and the answer is true.
  bool CheckMissionCount();
  // The slot a destroyed block of this kind counts for (the last matching slot), or -1.
  int GetMissionIndexByBlockType(BlockType type) const;
  // The number of goals (non-empty slots) of the stage's first map.
  int GetMissionTypeCnt() const;
  // The goal count of a slot summed over the maps of the stage that set the same goal in that
  // slot (bTotal), or over those maps but the current one.
  int GetMissionCount(int slot, bool bTotal) const;
  // The goal icon's sprite name of a mission kind; empty outside 1 to 43 and for kinds without
  // an icon.
  static std::string GetMissionIconByMissionType(MissionType type);

  // --- What is left on the board (bTotal false: the current map; true: every map) ---
  int GetRemainSlateCount(bool bTotal) const;
  int GetRemainIronSlateCount(bool bTotal) const;
  int GetRemainMulti01Count(bool bTotal) const;
  int GetRemainMulti02Count(bool bTotal) const;
  int GetRemainFSlateCnt() const;
  int GetRemainTreasure() const;
  int GetRemainTorchCount() const;
  int GetRemainIceCnt() const;
  int GetRemainPaint() const;
  int GetRemainPrison() const;
  int GetRemainIronBoxCournt() const;
  int GetRemainCaveCnt() const;
  int GetRemainCoinWay() const;
  int GetRemainGoalWayChar() const;
  int GetRemainGatChaWayEnemey() const;
  int GetReMaingHangingScroll() const;
  int GetRemainCastella() const;
  int GetRemainMarbleBlock() const;
  int GetRemainLetterBlock() const;
  int GetRemainCompassCount(bool bTotal) const;
  int GetRemainDisBlockCount(bool bTotal) const;
  int GetRemainColorLessBlockCount(bool bTotal) const;
  int GetRemainColorDisBlock(BlockType type) const;

  static bool isPaintingTile(TileType type);
  bool isExistArtifactA() const;
  bool isExistArtifactB() const;
  // Asks the refill for an artifact piece when an artifact goal is open and none is left.
  void CheckArtifact();
  // Destroys the first artifact piece standing on a goal tile while no swap moves.
  bool CheckAtrifactEnterGoal();

 private:
  // Cells of the current map (or of every map) whose tile passes the test.
  template <class Pred>
  int CountCells(bool allMaps, Pred pred) const;
  // Blocks of the block list on a cell, whatever the map, that pass the test.
  template <class Pred>
  int CountBlocks(Pred pred) const;
  // The slot's kind in the current map; None for an empty or missing slot.
  MissionType SlotType(int slot) const;
};
