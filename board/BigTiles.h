#pragma once
// The pictures of the gold bar and the time bomb, which stand over a group of 2 by 2 or 3 by 3
// cells and are carried by the group's upper-left (parent) cell: a crate holding a pile of gold
// bars that leave one by one, and a bomb whose clock needle turns with every hit.
class CellData;

namespace bigtile {

// Gold bars in a 2 by 2 and a 3 by 3 crate.
inline constexpr int kGoldBarPieces = 6;
inline constexpr int kGoldBarPieces9 = 10;

// The parent's crate and bar pieces (`MissionObj/GoldBar` or `MissionObj/GoldBar_9` and
// `MissionObj/GoldBarBox`), shown, with the pieces in the cell's `mListGoldBarChild` in the order
// they leave. Returns the number of pieces (0 for a cell without an object).
int SetUpGoldBar(CellData* parent, bool nine);
// The parent's crate goes with its group.
void HideGoldBar(CellData* parent);

// The parent's bomb (`CellBombOBj/TimeBomb` or `CellBombOBj/TimeBomb_9`, its needle at
// `Needle/NeedleBody`), shown with the needle up, bound to the cell's `mTimebombObj`.
void SetUpTimeBomb(CellData* parent, bool nine);
// The needle turns to the parent's total turn (`miRatateTotal`) in 0.3 s.
void TurnNeedle(CellData* parent);

}  // namespace bigtile
