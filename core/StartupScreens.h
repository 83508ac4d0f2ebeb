#pragma once
// The main screens of the first scenes.
#include "engine/Engine.h"

// "FakeTitle": makes the game manager, waits 5 s of real time and goes to the title.
class FakeTitleUI : public eng::Component {
 public:
  void Start() override;

 private:
  eng::Routine Co_GoTitle();
};

// "Title": the title screen.
class TitleUI : public eng::Component {
 public:
  void Start() override;
};
