/*
 * Sells one pack at a time from a popup that closes on purchase, refusal or cancel alike. Show
 * stores the offer, fills the price and coin labels, then calls ChangeLanguage for the texts that
 * depend on the offer. Buy starts the close first, checks the offer and the coins, and only then
 * pays, adds the stock and refreshes the screens that use it. With too few coins nothing is paid,
 * and the player may be handed on to the coin shop.
 */
#include "stage/ShopPopups.h"

#include "stage/ExtraPopups.h"

#include "core/GameManager.h"
#include "core/MsgPopupUI.h"
#include "core/PopupServices.h"
#include "data/LM.h"
#include "engine/Log.h"
#include "lobby/CoinShopPopupUI.h"
#include "lobby/LobbyUI.h"
#include "stage/FieldUI.h"
#include "stage/ResultPopupUI.h"
#include "stage/StartBoosts.h"
#include "stage/StartPopupUI.h"

namespace {

using stagepopup::At;
using stagepopup::SetText;

bool InStageScene() { return GameManager::Instance()->mSceneType == SceneType::Game; }

// A shop's close takes that very popup off, whatever opened over it meanwhile.
template <class Shop>
UIContainer::CloseCallback HideItself(Shop* shop) {
  // Held weakly, so a callback that outlives the popup finds an empty handle and does nothing.
  eng::Weak<Shop> self(shop);
  return [self] {
    if (Shop* p = self.get()) GameManager::Instance()->HidePopup(p->GetObject());
  };
}

}  // namespace

// --- Boost shop ------------------------------------------------------------------------------

void BoostShopPopupUI::Awake() {
  eng::Object* r = GetObject();
  NowCoinCount = At<eng::Label>(r, "Popup/CoinBack/Label");
  sTitle = At<eng::Label>(r, "Popup/Top/Title");
  BoostName = At<eng::Label>(r, "Popup/Center/Name");
  BoostIcon = At<eng::Sprite>(r, "Popup/Center/Icon");
  BoostCount = At<eng::Label>(r, "Popup/Bottom/BtnBuy/Price");
  sBuy = At<eng::Label>(r, "Popup/Center/Pack");
  BuyBoost = r->Find("Popup/Bottom/BtnBuy");
  CloseBtn = r->Find("Popup/BtnClose");
  UIContainer::Awake();
}

void BoostShopPopupUI::Show(int boostIndex) {
  PopupPlayEffect("Effect_OpenPopup", 1.f);
  ShowInit(150, true);
  SetText(NowCoinCount, std::to_string(GameManager::Instance()->GetiCoin()));
  SetBtnObject(BuyBoost.get());
  SetBtnObject(CloseBtn.get());
  // Set before ChangeLanguage runs at the end, because that method picks the name text by this
  // index.
  BoostIndex_Shop = boostIndex;
  // An index outside the catalogue still opens the popup, with price and icon not filled in; Buy
  // repeats the range check and refuses it.
  if (boostIndex >= 0 && boostIndex < static_cast<int>(kOffers.size())) {
    const Offer& o = kOffers[static_cast<size_t>(boostIndex)];
    BoostPrice = o.price;
    SetText(BoostCount, std::to_string(o.price));
    if (eng::Sprite* s = BoostIcon.get()) s->SetSpriteName(o.icon);
  } else {
    eng::LogWarning("Boost shop: no boost ", boostIndex, " for sale");
  }
  ChangeLanguage();
}

void BoostShopPopupUI::ChangeLanguage() {
  SetText(sTitle, LM::GetMsg("Popup_BoostShopPopup_Title"));
  SetText(sBuy, "x " + std::to_string(kPack));
  if (BoostIndex_Shop >= 0 && BoostIndex_Shop < static_cast<int>(kOffers.size()))
    SetText(BoostName, LM::GetMsg(kOffers[static_cast<size_t>(BoostIndex_Shop)].nameKey));
  UIContainer::ChangeLanguage();
}

void BoostShopPopupUI::CloseShop() { Close(HideItself(this)); }

// Returns true only after paying. The fields are read after CloseShop, so this relies on Close not
// destroying the popup before Buy returns. With 500 coins and the 300-coin offer, 200 coins remain
// and a stock of 1 becomes 4.
bool BoostShopPopupUI::Buy() {
  CloseShop();
  GameManager& gm = *GameManager::Instance();
  if (BoostIndex_Shop < 0 || BoostIndex_Shop >= static_cast<int>(kOffers.size())) return false;
  if (gm.GetiCoin() < BoostPrice) {
    // The coin shop, in the stage scene without the lobby's bottom bar; no shop in other scenes.
    if (gm.mSceneType == SceneType::Lobby || InStageScene()) shop::CoinsShort(InStageScene());
    return false;
  }
  // The coins and the pack are saved together, at the end of this frame.
  gm.SetiCoin(gm.GetiCoin() - BoostPrice);
  PopupPlayEffect("Effect_SuccessPurchase", 1.f);
  gm.SetBoostNum(BoostIndex_Shop, gm.GetBoostNum(BoostIndex_Shop) + kPack);
  // The popups are told after SetBoostNum, so the new stock is already in place when they react;
  // an empty handle means that popup is not there to update.
  if (StartPopupUI* p = gm.mStartPopup.get()) p->SetAfterBuyBoost(BoostIndex_Shop);
  if (StartExtraPopup* p = gm.mStartExtraPopup.get()) p->SetAfterBuyBoost(BoostIndex_Shop);
  if (ResultPopupUI* p = gm.mResultPopupUI.get()) p->ResultSetAfterBuyBoost(BoostIndex_Shop);
  if (gm.mSceneType == SceneType::Lobby)
    if (LobbyUI* l = gm.mLobbyUI.get()) l->UpdateText();
  return true;
}

void BoostShopPopupUI::OnClick(eng::Object* o) {
  const std::string& n = o->Name();
  if (n == "BtnBuy") Buy();
  else if (n == "BtnClose") CloseShop();
  UIContainer::OnClick(o);
}

void BoostShopPopupUI::OnBackKey() { CloseShop(); }

// --- Skill shop ------------------------------------------------------------------------------

void SkillShopPopupUI::Awake() {
  eng::Object* r = GetObject();
  sTitle = At<eng::Label>(r, "Popup/Top/Title");
  coinLabel = At<eng::Label>(r, "Popup/Back/CoinBack/Label");
  sName = At<eng::Label>(r, "Popup/Center/Name");
  sExplanation = At<eng::Label>(r, "Popup/Center/Info");
  priceLabel = At<eng::Label>(r, "Popup/Button/BtnBuy/Price");
  sBuy = At<eng::Label>(r, "Popup/Center/Pack");
  // The order must follow the item type, since Show activates the icon whose index equals the
  // type.
  const char* icons[] = {"Popup/Center/Icon/Item_01", "Popup/Center/Icon/Item_02", "Popup/Center/Icon/Item_03",
                         "Popup/Center/Icon/Item_04"};
  for (size_t i = 0; i < Icon.size(); ++i) Icon[i] = r->Find(icons[i]);
  UIContainer::Awake();
}

void SkillShopPopupUI::Show(int type, int price, int count) {
  PopupPlayEffect("Effect_OpenPopup", 1.f);
  ShowInit(150, true);
  iType = type;
  // The names cross here: iCount takes the price and iNum the pack size, and Buy and
  // ChangeLanguage rely on that.
  iCount = price;
  iNum = count;
  iSkillNumber = type + 1;
  SetChildBtn(GetObject()->Find("Popup/Button"));
  SetBtnObject(GetObject()->Find("Popup/BtnClose"));
  for (size_t i = 0; i < Icon.size(); ++i)
    if (eng::Object* o = Icon[i].get()) o->SetActive(static_cast<int>(i) == type);
  SetText(priceLabel, std::to_string(price));
  SetText(coinLabel, std::to_string(GameManager::Instance()->GetiCoin()));
  ChangeLanguage();
}

void SkillShopPopupUI::ChangeLanguage() {
  SetText(sTitle, LM::GetMsg("Popup_SkillShopPopup_Title"));
  SetText(sBuy, "x " + std::to_string(iNum));
  if (iSkillNumber >= 1 && iSkillNumber <= 4) {
    // Type 2 has iSkillNumber 3 and reads Game_SkillItem_03_Name and Game_SkillItem_03_Info;
    // outside 1 to 4 both labels keep their old text.
    const std::string key = "Game_SkillItem_0" + std::to_string(iSkillNumber);
    SetText(sName, LM::GetMsg(key + "_Name"));
    SetText(sExplanation, LM::GetMsg(key + "_Info"));
  }
  UIContainer::ChangeLanguage();
}

void SkillShopPopupUI::CloseShop() { Close(HideItself(this)); }

bool SkillShopPopupUI::Buy() {
  CloseShop();
  GameManager& gm = *GameManager::Instance();
  // A price of 0 passes but an empty pack does not; the type must be 0 to 3, the range the item
  // stock is kept for.
  if (iType < 0 || iType > 3 || iCount < 0 || iNum <= 0) return false;
  if (gm.GetiCoin() < iCount) {
    shop::CoinsShort(false);
    return false;
  }
  gm.SetiCoin(gm.GetiCoin() - iCount);
  PopupPlayEffect("Effect_SuccessPurchase", 1.f);
  gm.SetItemNum(iType, gm.GetItemNum(iType) + iNum);
  // Copied so that the message's callback does not need this popup, which is already closing. The
  // field is likewise looked up again when the callback runs, as it may be gone by then.
  const int type = iType;
  gm.ShowMsgPopup(MsgPopupType::OK, LM::GetMsg("Popup_Msg_ShopBuy"), [type] {
    if (FieldUI* f = GameManager::Instance()->Field()) f->ActiveSkillAfterBuy(type);
  });
  if (InStageScene())
    if (FieldUI* f = gm.Field()) f->UpdateText();
  return true;
}

void SkillShopPopupUI::OnClick(eng::Object* o) {
  const std::string& n = o->Name();
  if (n == "BtnBuy") {
    Buy();
  } else if (n == "BtnClose") {
    // The cancel sound belongs to the cancel paths and not to CloseShop, because Buy closes
    // through CloseShop too.
    PopupPlayEffect("Effect_ButtonCancel", 1.f);
    CloseShop();
  }
  UIContainer::OnClick(o);
}

void SkillShopPopupUI::OnBackKey() {
  PopupPlayEffect("Effect_ButtonCancel", 1.f);
  CloseShop();
}

// --- Hand-over when coins are short ----------------------------------------------------------

void shop::CoinsShort(bool lobbyNoBottom) { lobbyshop::ShowCoinShopPopup(0, -1, lobbyNoBottom ? 1 : 0); }
