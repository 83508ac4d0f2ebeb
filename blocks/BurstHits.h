#pragma once
// Shared pieces of the special bursts (private to blocks/ and the time bomb): the hit rules by
// which a burst treats one cell, the line schedule, and small helpers for pieces and timing.
// A burst keeps its bursting block's type when it starts: a delayed hit may run after that
// block went back to the pool and was handed out again.
#include <array>
#include <functional>

#include "blocks/BlockType.h"
#include "engine/Engine.h"
#include "engine/Math.h"

class BlockData;
class CellData;
class GameManager;
class PangBlock;

namespace burst {

// The line hit on the cell at board index idx (current map).
void LineHitCell(BlockType srcType, int idx, bool jewel);
// The area hit on (x, y).
void AreaHitCell(BlockType srcType, int x, int y, bool jewel);
// The ring hit of two colour bombs on board index idx; `src` is the firing block (passed over).
void RingHitCell(const BlockData* src, BlockType srcType, int idx, bool jewel);
// The line hits along a column (VLine) or row (HLine) through idx, `delay` s from now.
void ScheduleLine(BlockType srcType, SBlockType kind, int idx, bool jewel, float delay);

// The cells of ring r around (x, y), in the order the double colour bomb hits them; positions
// off the board are included as kNoCell.
std::vector<int> RingOrder(int x, int y, int r);

// The 25 cells two bombs hit around (x, y), in the order they are hit: the 5 by 5 square
// without its corners, the four cells three steps away in line, and (x, y) last.
using CellXY = std::array<int, 2>;
inline std::array<CellXY, 25> DoubleBombArea(int x, int y) {
  return {{{x - 1, y},     {x + 1, y},     {x - 1, y + 1}, {x - 1, y - 1}, {x, y - 1},
           {x, y + 1},     {x + 1, y + 1}, {x + 1, y - 1}, {x + 2, y},     {x + 2, y - 1},
           {x + 2, y + 1}, {x - 2, y},     {x - 2, y - 1}, {x - 2, y + 1}, {x, y + 2},
           {x - 1, y + 2}, {x + 1, y + 2}, {x, y - 2},     {x - 1, y - 2}, {x + 1, y - 2},
           {x, y + 3},     {x, y - 3},     {x + 3, y},     {x - 3, y},     {x, y}}};
}

// A delayed call owned by the game manager (bursts outlive their blocks' pooling).
void After(float seconds, std::function<void()> fn);
// Lowers iSpecialPang after `seconds` (0: on the next frame).
void ReleaseSpecialPangAfter(float seconds);

// The partner's reactions, guarded by the stage-complete flag.
void MotionFun(int kind);
void MotionHappy(int kind);
// Moves the combo text to the block's cell.
void ComboAt(const BlockData* b);

// A piece placed where the block stands, drawn over the board; null when the pool is spent.
PangBlock* PlacePiece(PangBlock* piece, const BlockData* b);

// The local position of board index idx of the current map (its cell object's position).
eng::Vec3 CellLocal(int idx);
// The plain colour index (0..5) of a type, -1 for others.
int ColourIndex(BlockType t);
// The colour bomb's beam from one block to another, in the target's colour; null without an
// effect manager, a block object or a free beam in the pool.
eng::Object* ShowBeam(BlockData* from, BlockData* to);
// A block a colour bomb of this colour takes: on a cell, of the colour, neither gone nor dying,
// and not a colour bomb itself.
bool IsBeamTarget(const BlockData* t, BlockType colour);
// A target's wobble while the beams go out (owned by the block, so it stops with it).
void StartWobble(BlockData* b);

}  // namespace burst
