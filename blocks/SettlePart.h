#pragma once
// The game manager's share for block motion and the settling board: the move speeds, the
// landing list, the tests that tell when the board has come to rest, the empty marks of cells
// that wait for a block, and the chain queries shared by falls and slides. The turn itself is
// stage play's (stage/TurnPart).
#include <vector>

#include "blocks/BlockType.h"

class BlockData;
class CellData;

class SettlePart {
 public:
  // --- Speeds (board units per second; one cell is 75 units) ---
  bool mbAccelMove = true;
  int miBlockAccel = 900;      // accelerated fall (a constant speed)
  int miBlockSpeed = 1500;     // plain move while no swap is counted
  int miBlockSwapSpeed = 600;  // moves while a swap is counted
  int miBlockMoveSpeed = 1200; // flight into a special spot

  // Cells on which blocks came to rest at the end of an accelerated fall, in landing order;
  // cleared by the turn loop after every match pass.
  std::vector<int> mAccelMatch;

  // True while a burst, colour bomb, cannon shot or boss pattern holds every block in place.
  bool IsBlockMotionHeld() const;

  // --- Settle tests (current map) ---
  bool CheckBlockStateWait(bool bBombCheck = false) const;
  bool CheckBlockSideWait() const;
  void SettingEmptyCell();
  // On a still board, a spawn cell nothing is bringing a block to gets one.
  void RefillIdleSpawnCells();
  // On a board at rest, blocks still queued above spawn cells go back to the pool; their number.
  int ReturnQueuedBlocksAtRest();
  void SettingEmptyCell_OneLine(int miX);
  bool CheckPrevStoneBlock(int idx) const;
  bool CheckPrevBlock(int idx) const;
  bool CheckEmptyCell(int cellIndex) const;
  bool IsExistSBlock() const;
  bool IsExistColorBomb() const;
};
