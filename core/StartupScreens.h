#pragma once
// The main screens of the first scenes.
#include "core/UIContainer.h"
#include "engine/Engine.h"

// "FakeTitle": makes the game manager, waits 5 s of real time and goes to the title.
class FakeTitleUI : public eng::Component {
 public:
  void Awake() override;
  void Start() override;

 private:
  eng::Routine Co_GoTitle();
};

// "Title": the title screen, the scene's main screen (the back key asks whether to quit).
class TitleUI : public UIContainer {
 public:
  void Awake() override;
  void Start() override;
  void OnBackKey() override;
};
