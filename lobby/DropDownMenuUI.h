#pragma once
// The lobby's fold-out menu in the top right: the arrow folds down the options, ranking and
// games-service buttons and folds them up again. Each button's place in the layout is where it
// sits folded down (beside the right column's buttons, clear of them); folded up it hides
// behind the arrow. Taps during a fold cannot arrive: the colliders are off until the fold has
// ended.
#include "engine/Engine.h"

class DropDownMenuUI : public eng::Component {
 public:
  eng::Weak<eng::Object> Arrow, Arrow_NewLabel, Rangking, Google, Option;
  bool isPlayDown = false;
  bool folding = false;

  void Awake() override;
  void PlayDown();
  void PlayUp();
  void SetCollFalse();
  void SetColltrue();
  void SetActiveFalse();
  // The arrow points up while the menu is down.
  void FlipArrow(bool up);

  static constexpr float kFoldSeconds = 0.25f;

 private:
  eng::Vec3 downOption_, downRangking_, downGoogle_;  // the folded-down places, from the layout
};
