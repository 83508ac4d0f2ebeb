#pragma once
// The two small coin shops of stage play, each selling packs of three: the boost shop (one kind
// of start boost, opened from a boost with no stock on the start or result popup) and the skill
// shop (one skill item, opened from an item button of the HUD with no stock). A purchase pays
// and adds the pack in one save; with too few coins the player is sent to the coin shop.
#include <array>
#include <string>

#include "core/UIContainer.h"
#include "engine/Widgets.h"

class BoostShopPopupUI : public UIContainer {
 public:
  // The catalogue by boost index (0 line bomb, 1 bomb, 2 colour bomb).
  struct Offer {
    int price;
    const char* icon;
    const char* nameKey;
  };
  // The icons are the colourless pictures of the line block and the bomb, and the colour bomb's
  // one picture ("ColorBomb", also asked for as "Colorbomb").
  static constexpr std::array<Offer, 3> kOffers{{{300, "Horizontal", "Popup_BoostShopPopup_Center_LineBomb"},
                                                 {200, "Frame", "Popup_BoostShopPopup_Center_AppleBomb"},
                                                 {400, "ColorBomb", "Popup_BoostShopPopup_Center_ColorBomb"}}};
  static constexpr int kPack = 3;

  int BoostIndex_Shop = -1;
  int BoostPrice = 0;
  eng::Weak<eng::Label> NowCoinCount, BoostName, BoostCount, sTitle, sBuy;
  eng::Weak<eng::Sprite> BoostIcon;
  eng::Weak<eng::Object> BuyBoost, CloseBtn;

  void Awake() override;
  void Show(int boostIndex);
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void ChangeLanguage() override;
  // The purchase; false (nothing paid or added) for a bad index or too few coins.
  bool Buy();

 private:
  void CloseShop();
};

class SkillShopPopupUI : public UIContainer {
 public:
  int iType = -1;        // the skill item on sale (BtnSkill)
  int iCount = 0;        // its price
  int iNum = 0;          // items per purchase
  int iSkillNumber = 0;  // iType + 1, the number in the message keys
  eng::Weak<eng::Label> priceLabel, sName, sExplanation, sTitle, sBuy, coinLabel;
  std::array<eng::Weak<eng::Object>, 4> Icon;

  void Awake() override;
  void Show(int type, int price, int count);
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void ChangeLanguage() override;
  bool Buy();

 private:
  void CloseShop();
};

namespace shop {
// Too few coins for a purchase: the shop hands the player on to the coin shop (with the lobby's
// bottom bar unless `lobbyNoBottom`).
void CoinsShort(bool lobbyNoBottom);
}  // namespace shop
