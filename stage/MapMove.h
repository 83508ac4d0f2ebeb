#pragma once
// The HUD's share for stages of several maps: every map lies in one slot of a three-by-three
// layout under the board centre ("Center"); when the goals of the current map are met the next
// map becomes current and the board centre slides until its slot is in view.
#include "engine/Engine.h"

class MapMovePart {
 public:
  // Distance between two map slots: the height of the board's clip ("Center/Block", 700 units),
  // so no cell or rim of a map out of play reaches into it; nine cells of 75 units and a gap.
  static constexpr float kSlotPitch = 700.f;
  // Slide per frame (units), whatever the frame time.
  static constexpr float kSlideStep = 10.f;

  bool mbMapLookAroundDone = false;

  // The board centre's local position that brings slot w (1..9) into view.
  static eng::Vec3 CenterPositionForSlot(int w);
  // The turn loop, with the state already MapMove: the next map becomes current (its record and
  // its goal entries on the HUD) and the board slides to it; play goes on in InputWait when it
  // arrives.
  void MapMove();
  eng::Routine Co_MapMove(eng::Vec3 vTarget);
  // Shows the last map first and travels back to the first (no flow starts it).
  eng::Routine Co_MapLookAround();
};
