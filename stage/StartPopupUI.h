#pragma once
// The popup before a story stage: the stage caption, the goals of its first map (or the boss
// reward gauge), the three start boosts in stock, and the start button, which spends a life,
// hands the chosen boosts over and loads the stage.
#include <array>
#include <functional>

#include "core/UIContainer.h"
#include "stage/StartBoosts.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

class StartPopupUI : public UIContainer {
 public:
  using Callback = std::function<void()>;
  using BustShopCallback = std::function<void()>;

  int StageNumber_int = 0;
  std::array<bool, 3> Boost{};
  std::array<bool, 3> OpenBoostShop{};
  bool LookAd_bool = false;
  bool LookAd_Boost1_bool = false;
  Callback callbackFunc;
  BustShopCallback mBust1Shop, mBust2Shop, mBust3Shop;

  eng::Weak<eng::Label> StageNumber, StartBtn_Label, BoostSelectLabel, boxTitle;
  eng::Weak<eng::Object> GoalGrid;
  stagepopup::BoostIcons BoostIcons;
  eng::Weak<eng::Object> AD_Move_Btn, AD_Look_Mark, AD_LookComplete_Mark, AD_Boost1_Btn;
  eng::Weak<eng::Object> StartBtn, CloseBtn;
  eng::Weak<eng::Object> BossGaugeTotal;
  eng::Weak<eng::Sprite> GaugeFront;
  std::array<eng::Weak<eng::Object>, 3> GaugeStar;
  eng::Weak<eng::Object> Bottom_Obj, EpiSodeStage;

  void Awake() override;
  void Start() override;
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void ChangeLanguage() override;
  void UpdateData() override;

  void Show(int stageNumber, Callback lobbyCallback = {});
  void Localizing();
  void SetAfterBuyBoost(int index);
  void HideBottom();
  void ShowBottom();
  void CB_RefreshADUI_Move();
  void CB_RefeshADUI_Boost1();
  void ClickADDBtn(int number);
  void ClickStartBtn();
  void ClickBoost(int index);
  void CB_Close();

  // True once start or close has begun: a second tap does nothing.
  bool Leaving() const { return mbLeaving; }

 private:
  void Bind();
  void ChooseBoost(int index, bool chosen);
  void ShowStock(int index);
  // Closes the popup; inside the stage scene a plain close also loads the lobby.
  void ClosePopup(bool loadLobbyInGame);
  bool mbLeaving = false;
};
