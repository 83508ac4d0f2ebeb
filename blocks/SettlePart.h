#pragma once
// The game manager's share for block motion and the settling board: the move speeds, the
// landing list, the tests that tell when the board has come to rest, the empty marks of cells
// that wait for a block, the chain queries shared by falls and slides, and the small turn
// driver that resolves a swap to a still board (DragWait, DragBackWait, BlockWait, Matching).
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
  void SettingEmptyCell_OneLine(int miX);
  bool CheckPrevStoneBlock(int idx) const;
  bool CheckPrevBlock(int idx) const;
  bool CheckEmptyCell(int cellIndex) const;
  bool IsExistSBlock() const;
  bool IsExistColorBomb() const;

  // --- Turn driver ---
  // The HUD's drag: in InputWait swaps the block with its neighbour in dir and starts the turn.
  bool StartSwapTurn(BlockData* block, Direction dir);
  // One step of the turn loop (run by the game manager's per-frame update).
  void StepTurnLoop();
  bool isMoveConunt = false;  // the turn has spent its move
  int miIdleMatchPasses = 0;  // settled match passes in a row
  // True while the board is busy: blocks dying, flying, moving or becoming specials, or a
  // burst running (a match pass that changed the board leaves it busy).
  bool LastPassMatched() const;
};
