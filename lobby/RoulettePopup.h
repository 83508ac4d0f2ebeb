#pragma once
// The daily roulette: one free spin a calendar day and one more for a rewarded advert. The prize
// is drawn when the popup opens and granted in the frame the spin is spent, one commit, so a game
// killed mid-spin never loses a paid spin; the wheel's turn and the flight only show it.
#include <array>

#include "core/UIContainer.h"

class RouletteBoxPopup : public UIContainer {
 public:
  std::array<float, 6> IndexRotate{0, 10, 20, 30, 40, 50};
  int SlotIndex = 0;
  float Time_Secend = 0, Speed = 6, Testinte = 1, TestFloat = 0;
  bool spinNow = false, isRollRoulette = false, LookADBool = false;
  int multiple = 1;
  float EffectTime = 0.1f;

  // The slot of a draw r from 0 to 99.
  static int SlotOf(int r);

  void Show();
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void ChangeLanguage() override;
  void ClickCloseButton();
  void RollRoulette();
  void OK_AD();
  void CB_RefreshADUI_OneMore();

 private:
  eng::Routine Co_Spin();
  eng::Routine Co_Light();
  eng::Routine TimeText();
  void GrantPrize();
  void FlyPrize();
  void SetCenter(const char* key);
  void Character(const char* anim, bool loop);
};

namespace lobbydaily {
RouletteBoxPopup* ShowRoulettePopup();
}
