#pragma once
// A cave on its cell: the rock arch is the cell's front tile; the airplane waiting inside and
// the wooden door that shuts it in are pieces under "MissionObj/Cave", made on first use.
class CellData;

namespace cavelook {

// Shows the pieces while the cell holds a cave (closed: door shut, airplane dark; open: door
// swung aside, airplane lit) and hides them once the cave is gone.
void Refresh(CellData* cell);
// The door slides shut over `seconds` with a bounce, or slides open and swings aside.
void SwingDoor(CellData* cell, bool closing, float seconds);

}  // namespace cavelook
