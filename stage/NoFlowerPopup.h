#pragma once
// The out-of-lives popup ("Prefabs/UI/NoFlowerPopup"; a flower is a life): the time to the next
// flower, a refill to all five for 300 coins, a refill for a rewarded advert, and a close button.
// It opens when a stage is started or retried without a life, and from the lives buttons.
//
// Opened at full lives (the lobby's button), the two refills are switched off: nothing is charged
// for nothing. A result popup that opened it is held by a typed handle; declining then takes that
// result on to the lobby.
#include <functional>

#include "core/UIContainer.h"

namespace eng {
class Label;
}
class ResultPopupUI;

class NoFlowerPopup : public UIContainer {
 public:
  using OptionCallback = std::function<void()>;
  static constexpr int kRefillPrice = 300;

  OptionCallback mCloseCallBack;        // kept, not run by this popup
  eng::Weak<ResultPopupUI> mUIObject;   // the result popup that opened it, if one did
  eng::Weak<eng::Label> sTitle, sCenter, sBtn, sAdBtn, sNextLabel, priceText, Label_admissionTime;
  eng::Weak<eng::Object> BtnYes, BtnClose, BtnAD;

  void Awake() override;
  void ChangeLanguage() override;
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;

  void Show(OptionCallback closeCallback, eng::Object* caller);
  // "BtnYes": five lives for the price, or the coin shop.
  void ClickBuyButton();
  // The advert question's OK: the advert, whose reward fills the lives.
  void ShowRefillAdvert();
  // "BtnClose" in the lobby.
  void ClickCloseButton();
  // "BtnClose" in the stage scene: close, and a result popup underneath goes to the lobby.
  void ClickNoBuyClickButton();

  // "10:05" for 605 seconds.
  static std::string TimeText(int seconds);
  // The refills are on while there is a life to refill.
  bool RefillOffered() const;

 private:
  void CB_Close();
  void RefreshRefills();
  eng::Routine Co_Time();
  bool mbRewarded = false;
  bool mbRefillsOn = true;
};
