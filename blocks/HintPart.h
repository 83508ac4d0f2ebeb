#pragma once
// The game manager's share for the idle hint and the shuffle: the search for one possible move
// in a fixed order of preference (five-run, L or T, four-run, three-run, colour bomb beside a
// block, two neighbouring specials), the wobble that shows it, and the shuffle of the movable
// plain blocks when the board has no move left.
#include <vector>

#include "blocks/BlockType.h"

class BlockData;
class CellData;

class HintPart {
 public:
  // --- Hint state ---
  int iHintMoveIndex = 0;             // board index of the cell the hinted move swaps with
  bool mbShowHintCheck = false;       // a hint is showing
  bool mbHintPause = false;           // while set the turn loop's hint search waits
  float mfElapseTime_ShowHint = 0.f;  // idle time of the turn loop (s)

  // Finds one possible move and shows it; false when the board has none.
  bool SearchHintBlock();
  // True while the hint shown still wobbles blocks that stand free on the board.
  bool HintStillStands() const;
  // The partners of the first pattern of a family that fits the candidate, or an empty list;
  // a hit sets iHintMoveIndex to the pattern's target cell.
  std::vector<BlockData*> GetColorbombHintBlockList(BlockData* block);
  std::vector<BlockData*> GetBombPangHintBlockList(BlockData* block);
  std::vector<BlockData*> GetLinebombHintBlockList(BlockData* block);
  std::vector<BlockData*> GetHintBlockList(BlockData* block);
  // A swappable neighbour of the cell (left, right, up, down); with bSBlock only a blocker or a
  // special block answers. Null when none.
  BlockData* IsExistBlockInAllSides(const CellData* cell, bool bSBlock);
  static Direction CheckHintBlockMoveDir(int blockX, int blockY, int swapX, int swapY);
  // Stops every wobble and clears the hint; the flag is kept as mbHintPause, and when it is
  // false the idle timer starts again from 0.
  void HintClear(bool pause);

  // --- Shuffle ---
  // The movable plain blocks trade cells at random (500 exchanges) and move to them 0.6 s later.
  void ShuffleBlock();
  // The blocks a shuffle moves (empty when none).
  std::vector<BlockData*> PickShuffleBlock();

 private:
  std::vector<BlockData*> MatchPattern(BlockData* block, const int (*pattern)[2], int partners, int patternCount,
                                       bool allowColorBombTarget);
  bool IsHintCandidate(const BlockData* block) const;
};
