#pragma once
// The stage tutorial popup: a looping demonstration of a stage's new rule on a small mock board.
// It lives in the stage scene ("UI Root/TutorialPopup") and is opened in place.
#include "core/UIContainer.h"

class TutorialPopupUI : public UIContainer {
 public:
  // Opens the popup in place (popup dimmer on, no re-parenting).
  void Show();
};
