#pragma once
// A time bomb's board-wide blast as a component: whatever carries it can set off a blast that
// hits every cell of the board after the double colour-bomb animation.
#include "engine/Engine.h"

class TimeBomb : public eng::Component {
 public:
  void ColorBombColorBombPang();

 private:
  eng::Routine Co_Blast();
};
