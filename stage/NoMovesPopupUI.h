#pragma once
// The continue popup ("Prefabs/UI/NoMovesPopup"): a story stage ran out of moves with its goals
// unmet. It offers 5 more moves for 200 coins, 3 more for a rewarded advert (once a stage, within
// the day's allowance) or giving up, which opens the failure result. A continue puts the turn
// state back to InputWait and play goes on where it stopped.
//
// The popup closes itself by identity (whatever lies above it), its advert reward lands once, and
// a second tap on "give up" while it closes schedules nothing more.
#include <map>
#include <string>

#include "core/UIContainer.h"

namespace eng {
class Label;
}

class NoMovesPopupUI : public UIContainer {
 public:
  static constexpr int kCoinPrice = 200;
  static constexpr int kCoinMoves = 5;
  static constexpr int kAdvertMoves = 3;

  std::map<std::string, eng::Weak<eng::Object>> MyChildren;  // every descendant by name (first kept)
  eng::Weak<eng::Label> sTitle, sCenter, priceLabel;
  int setPrice = kCoinPrice;
  eng::Weak<eng::Object> AdMoveBtn, GoldMoveBtn;

  void Awake() override;
  void Start() override;
  void ChangeLanguage() override;
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;

  void Show();
  // "BtnPlayOn": 5 moves for the price, or the way to more coins.
  void ClickPlayOnButton();
  // "BtnPlayOn_AD": the advert question, or "no advert" when none is loaded.
  void ClickADButton();
  // The advert question's OK: the advert; its reward gives 3 moves.
  void ShowMoveAdvert();
  // "BtnQuit" and the back key: the failure result 0.2 s after the popup closed.
  void ClickQuitButton();

  // Whether the advert offer shows: adverts left today and none taken in this stage.
  static bool AdvertOffered();

 private:
  void Continue(int moves);
  void CloseSelf();
  bool mbLeaving = false;   // a continue or a give-up has begun: nothing more is taken
  bool mbRewarded = false;  // the advert's reward landed
};
