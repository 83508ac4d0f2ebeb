#pragma once
// Small components that the stage HUD and other screens put on single objects: the goal-icon
// pulse, the skill-button lift while a skill is aimed, the stage-clear logo, the combo text
// reset, a wait spinner, and a click relay that runs actions set in the layout.
// Layout types of the same names (RegisterSmallUiEffectTypes).
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Tweener.h"

namespace eng {
class Sprite;
class Label;
class Widget;
}  // namespace eng

// One pulse of a HUD goal's count: 0.6 in 0.05 s, 0.5 in 0.05 s, then hidden.
class GoalIconScaleTwinning : public eng::Component {
 public:
  bool isTwinning = false;
  void StartTwinning();
};

// Lifts a skill button above the board's dimmer while its skill is aimed.
class UseSkillforcus : public eng::Component {
 public:
  eng::Weak<eng::Object> skillBtn;
  eng::Weak<eng::Sprite> Back, Icon, NumBack;
  eng::Weak<eng::Label> Count;
  eng::Weak<eng::Object> SelectEffect;
  int BackDepth = 0;

  void Start() override;
  void DepthUP();
  void DepthDown();

 private:
  void Shift(int button, int parts);
};

// The stage-clear logo: 1.3 s after it shows it hides itself and the HUD switches to the
// finale illustration.
class ClearLogo : public eng::Component {
 public:
  void Show();
  // Called when the logo hides itself (the HUD's IllustChangeTop).
  std::function<void()> onHidden;
  static constexpr float kShowTime = 1.3f;
};

// The combo text: its child carries a scale tweener and an alpha tweener. When the scale has
// played the alpha starts (StartAlpha); when the alpha has played the text hides and rewinds
// (ResetComboTween). A layout may bind the two by message instead; otherwise the component binds
// them itself when it starts.
class ComboTextTween : public eng::Component, public eng::MessageReceiver {
 public:
  eng::Weak<eng::Object> childObject;
  void Start() override;
  void StartAlpha();
  void ResetComboTween();
  bool OnMessage(std::string_view method) override;
  // Clears the HUD's combo flag (FieldUI.playingCombo).
  std::function<void()> onReset;

 private:
  bool bound_ = false;
};

// A wait spinner: turns by rotSpeed degrees per second of game time while shown.
class LoadingCircle : public eng::Component {
 public:
  float rotSpeed = 400.f;
  void SetActive(bool active);
  bool IsActive() const;
  void Update() override;
};

// Runs a list of actions when its object is clicked.
class BtnClickEvent : public eng::Component {
 public:
  std::vector<std::function<void()>> onClick;
  void OnClick();
};

void RegisterSmallUiEffectTypes();
