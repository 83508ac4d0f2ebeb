#pragma once
// The HUD's fixed captions in the player's language (goal announcement title, moves, score,
// stage, shuffle notice, clear logo, combo texts, finale skip) and the skill info panel's texts.
// It sits beside the HUD on the same object. A plain component: the HUD alone takes the back key
// and the clicks of its object.
#include "engine/Engine.h"

namespace eng {
class Label;
}  // namespace eng

class FieldUILocal : public eng::Component {
 public:
  eng::Weak<eng::Label> sGoalPush, sMove, sScore, sStage, sShuffle;
  eng::Weak<eng::Label> sSkillName, sSKillComment, sSkillUseText;
  int SkillIndex = -1;

  void Awake() override;
  void Start() override;
  // Sets the fixed captions again (a language change).
  void ChangeLanguage();
  void FieldUILocalizing_ChangeLanguage();
  // The skill info panel shows skill number n (1 hammer, 2 cross bomb, 3 colour bomb, 4 swap).
  void ChangeSkill(int SkillNumber);

 private:
  void SetCaptions();
};

// The HUD's layout types ("FieldUILocal"), registered once before the HUD is made.
void EnsureHudLayoutTypes();
