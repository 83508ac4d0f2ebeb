#pragma once
// The arrows that mark where the board can grow: a cell beside a map-extension cell shows an arrow
// at the edge that faces it, pointing out through that edge. Clearing the extension tile (a match
// on the cell beside it) opens the cell, and the arrow goes with the next outline.
class CellData;

namespace extendlook {

// Shows the cell's arrows "Extend_Up", "Extend_Down", "Extend_Left", "Extend_Right" as its
// mExtend_* flags stand (set by the outline), and hides the others.
void Refresh(CellData* cell);

}  // namespace extendlook
