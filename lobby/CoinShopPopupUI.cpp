/*
 * Draws the coin shop and turns store receipts into coins, boosts and items. Buttons 1..7 index
 * parallel tables of products, prices, labels and contents. Buy sends a product to the store,
 * whose callback runs GrantPurchase, then a commit of the prefs, then Acknowledge;
 * ResumePendingPurchases runs the same steps for receipts left over. The balance and package flags
 * live in GameManager, so both paths work with no shop open. On screen, Show fills the lists and
 * starts one routine for the coin counter and one for the free-coin label, while Loop refreshes
 * the package countdowns.
 */
#include "lobby/CoinShopPopupUI.h"

#include <algorithm>
#include <cstdio>

#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "core/MsgPopupUI.h"
#include "core/PopupLayoutTypes.h"
#include "core/PopupServices.h"
#include "data/VoiceManager.h"
#include "engine/Layouts.h"
#include "engine/Lists.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Widgets.h"
#include "lobby/LobbyUI.h"
#include "platform/Analytics.h"
#include "platform/Clock.h"
#include "platform/PrefStore.h"
#include "platform/Store.h"
#include "services/AdmobManager.h"

namespace {

using Contents = CoinShopPopupUI::Contents;

// Buttons 1..7: the three 3-day packages, then the four coin packages.
const char* const kProducts[CoinShopPopupUI::kPackages] = {
    "gullhaven.package3day.1", "gullhaven.package3day.2", "gullhaven.package3day.3", "gullhaven.coins.800",
    "gullhaven.coins.1700",    "gullhaven.coins.3300",    "gullhaven.coins.15000"};
// In the order of kProducts, as is kPrices: button b reads index b - 1, so a new package needs an
// entry at the same place in each table.
const char* const kAmounts[CoinShopPopupUI::kPackages] = {"2000", "7000", "30000", "800", "1700", "3300", "15000"};
// Registered with the store at start-up, and shown as they stand when the store returns an empty
// price.
const char* const kPrices[CoinShopPopupUI::kPackages] = {"$1.99", "$5.99", "$19.99", "$0.99", "$1.99", "$3.99", "$14.99"};

// The 3-day packages' first buy and their plus contents while active (boosts: line bomb, bomb,
// colour bomb; items: hammer, cross bomb, colour bomb, swap).
const Contents kFirst[3] = {
    {2000, {1, 1, 0}, {1, 0, 0, 1}},
    {5000, {2, 1, 1}, {2, 2, 0, 2}},
    {30000, {5, 5, 5}, {5, 5, 5, 5}},
};
// Chosen by ContentsOf while the package's flag is 1: a repeat buy of package 1 then gives 2200
// coins in place of 2000, and one more of item 1.
const Contents kPlus[3] = {
    {2200, {1, 1, 0}, {1, 1, 0, 1}},
    {5500, {3, 1, 1}, {2, 2, 1, 2}},
    {33000, {7, 7, 7}, {8, 6, 6, 8}},
};
// The coin packages. The fifth grants what its label says (1700): the table's 1200 would give
// the player less than the shop shows, while every other package gives at least its label.
const int kCoins[4] = {800, 1700, 3800, 21000};

// Sprite names for an inactive package; RefreshBadges appends "_1" for an active one, so "shop_02"
// becomes "shop_02_1".
const char* kBadge[3] = {"shop_01", "shop_02", "shop_03"};

// The pref that makes a grant happen once: GrantPurchase writes 1 under this key and refuses an
// order that already has it. Changing the prefix would make orders granted earlier look new.
std::string ReceiptKey(const std::string& orderId) { return "StoreOrder_" + orderId; }

// pkg is zero-based, one less than the button, and must be 0..2: any other value reads the third
// package.
int Flag(GameManager& gm, int pkg) {
  return pkg == 0 ? gm.GetMouthShop_01() : pkg == 1 ? gm.GetMouthShop_02() : gm.GetMouthShop_03();
}
platform::DateTime BuyDate(GameManager& gm, int pkg) {
  return pkg == 0 ? gm.GetMouthShopBuy_01_3Days() : pkg == 1 ? gm.GetMouthShopBuy_02_3Days() : gm.GetMouthShopBuy_03_3Days();
}
// The flag and the date are written together because RefreshCountdowns reads the date of each
// package whose flag is 1. Buying again while active restarts the three days from now.
void MarkBought(GameManager& gm, int pkg, platform::DateTime now) {
  if (pkg == 0) gm.SetMouthShop_01(1), gm.SetMouthShopBuy_01_3Days(now);
  if (pkg == 1) gm.SetMouthShop_02(1), gm.SetMouthShopBuy_02_3Days(now);
  if (pkg == 2) gm.SetMouthShop_03(1), gm.SetMouthShopBuy_03_3Days(now);
}

// A null root, an absent path or an object without a label is passed over, so the lobby and game
// layouts may differ in what they contain.
void SetLabel(eng::Object* root, const std::string& path, const std::string& text) {
  // (a path relative to `root`)
  if (eng::Object* o = root ? root->Find(path) : nullptr)
    if (auto* l = o->GetComponent<eng::Label>()) l->SetText(text);
}
void SetActive(eng::Object* root, const std::string& path, bool on) {
  if (eng::Object* o = root ? root->Find(path) : nullptr) o->SetActive(on);
}

// Needed before the popup is built from its template. The static flag makes later openings skip
// the registration.
void EnsureLayoutType() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterLayoutComponent<CoinShopPopupUI>("CoinShopPopupUI");
}

}  // namespace

const char* CoinShopPopupUI::ProductOf(int button) {
  return button >= 1 && button <= kPackages ? kProducts[button - 1] : "";
}

// The reverse of ProductOf, matching the whole product id. GrantPurchase relies on 0 for an
// unknown id, as valid buttons start at 1.
int CoinShopPopupUI::ButtonOf(const std::string& product) {
  for (int b = 1; b <= kPackages; ++b)
    if (product == kProducts[b - 1]) return b;
  return 0;
}

// active matters for buttons 1..3 only. Buttons 4..7 hold coins alone, offset by 4: button 5 reads
// kCoins[1], 1700. Any other button gives empty contents.
Contents CoinShopPopupUI::ContentsOf(int button, bool active) {
  if (button >= 1 && button <= 3) return active ? kPlus[button - 1] : kFirst[button - 1];
  if (button >= 4 && button <= kPackages) return Contents{kCoins[button - 4], {}, {}};
  return {};
}

const char* CoinShopPopupUI::AmountOf(int button) {
  return button >= 1 && button <= kPackages ? kAmounts[button - 1] : "";
}

// Touches no popup, so it can run before the shop has been opened. It changes values only; the
// caller must commit the prefs before it acknowledges the order.
bool CoinShopPopupUI::GrantPurchase(const platform::Receipt& receipt) {
  const int button = ButtonOf(receipt.productId);
  if (button == 0) {
    eng::LogWarning("Store: a purchase of an unknown product \"", receipt.productId, "\" is not granted");
    return false;
  }
  // An order without an id could not be marked as granted, so it is refused along with one whose
  // mark is already 1.
  if (receipt.orderId.empty() || EncryptedPlayerPrefs::GetInt(ReceiptKey(receipt.orderId), 0) == 1) return false;
  GameManager& gm = *GameManager::Instance();
  const bool threeDay = button <= 3;
  // Read before MarkBought sets the flag to 1; the other way round, a first buy would already get
  // the plus contents.
  const bool active = threeDay && Flag(gm, button - 1) == 1;
  const Contents c = ContentsOf(button, active);
  // The grant, the package's mark and the receipt: one frame, so one commit of the store.
  gm.SetiCoin(gm.GetiCoin() + c.coins);
  // Counts are added to what the player owns, and zero entries are skipped. A first buy of package
  // 1 raises boosts 0 and 1 and items 0 and 3 by one each.
  for (int i = 0; i < 3; ++i)
    if (c.boosts[static_cast<size_t>(i)]) gm.SetBoostNum(i, gm.GetBoostNum(i) + c.boosts[static_cast<size_t>(i)]);
  for (int i = 0; i < 4; ++i)
    if (c.items[static_cast<size_t>(i)]) gm.SetItemNum(i, gm.GetItemNum(i) + c.items[static_cast<size_t>(i)]);
  if (threeDay) MarkBought(gm, button - 1, platform::Clock().Now());
  // Written last but in the same frame as the grant, so that one commit saves both. Saved apart, a
  // stop in between could lose the goods or grant them twice.
  EncryptedPlayerPrefs::SetInt(ReceiptKey(receipt.orderId), 1);
  return true;
}

void CoinShopPopupUI::ResumePendingPurchases() {
  // The table's prices go to the store before the handler is set; SetPrices later asks for them
  // back through PriceOf.
  for (int b = 1; b <= kPackages; ++b) platform::Store().SetPrice(kProducts[b - 1], kPrices[b - 1]);
  // The acknowledgement does not depend on GrantPurchase returning true: an order granted and
  // saved by a run that ended before acknowledging returns false here and must still be closed. If
  // the commit fails, the order is left unacknowledged.
  platform::Store().SetPendingHandler([](const platform::Receipt& r) {
    // A purchase the last run did not see through: granted now unless it was already.
    if (GrantPurchase(r)) eng::LogInfo("Store: a purchase of an earlier run is granted now (", r.productId, ")");
    if (platform::Prefs().Commit()) platform::Store().Acknowledge(r.orderId);
  });
}

// One function shared by the whole program, created empty on first use. It is returned by
// reference so that another screen can assign it; ClickCloseButton tests it before calling.
std::function<void()>& CoinShopPopupUI::ContinuePopupOpener() {
  static std::function<void()> fn;
  return fn;
}

// ---------------------------------------------------------------------------------------------

void CoinShopPopupUI::Start() { UIContainer::Start(); }

eng::Object* CoinShopPopupUI::List() const {
  return GetObject()->Find(mbGame ? "Popup/ProductListGame" : "Popup/ProductListLobby");
}

// Fills both lists, whichever one is visible. The button's name carries the layout, as in
// "BtnBuy3_Lobby" or "BtnBuy3_Game", so the suffix is derived from the list's path.
void CoinShopPopupUI::SetPrices() {
  for (const char* list : {"Popup/ProductListLobby", "Popup/ProductListGame"}) {
    const std::string suffix = std::string(list).find("Game") != std::string::npos ? "_Game" : "_Lobby";
    for (int b = 1; b <= kPackages; ++b) {
      const std::string entry = std::string(list) + "/Grid/List" + std::to_string(b);
      const std::string price = platform::Store().PriceOf(kProducts[b - 1]);
      SetLabel(GetObject(), entry + "/BtnBuy" + std::to_string(b) + suffix + "/Label", price.empty() ? kPrices[b - 1] : price);
      SetLabel(GetObject(), entry + "/Amount", kAmounts[b - 1]);
    }
  }
}

// mbGame is set early because the layout choice below and CoinUpdate read it. RefreshBadges must
// come after SetPrices: both write the Amount labels of packages 1..3, and the later write shows
// the coins the next buy really gives, 5000 for a first buy of package 2.
void CoinShopPopupUI::Show(bool isOpenForMovecount, int iBuyItemIndex, bool Lobby_NoBottom) {
  GameManager* gm = GameManager::Instance();
  ShowInit(150, true);
  mbGame = gm->mSceneType == SceneType::Game;
  if (mbGame) PopupPlayEffect("Effect_OpenPopup", 1.f);
  SetPrices();
  eng::Object* r = GetObject();
  SetActive(r, "Popup/MetnPopup", false);
  SetLabel(r, "Popup/Top/Coin/Label", std::to_string(gm->GetiCoin()));
  mbOpenForMovecount = isOpenForMovecount;
  miBuyItemIndex = iBuyItemIndex;
  // The background and bottom bar appear only in the lobby, and only if the caller did not ask for
  // the shop without them.
  const bool lobbyFull = !mbGame && !Lobby_NoBottom;
  SetActive(r, "BackG", lobbyFull);
  SetActive(r, "Bottom", lobbyFull);
  SetActive(r, "Popup/ProductListLobby", !mbGame);
  SetActive(r, "Popup/ProductListGame", mbGame);
  for (const char* path : {"Popup/ProductListLobby/Grid", "Popup/ProductListGame/Grid"})
    if (eng::Object* grid = r->Find(path))
      for (size_t i = 0; i < grid->ChildCount(); ++i) SetChildBtn(grid->Child(i));
  SetBtnObject(r->Find("Popup/BtnAd"));
  SetBtnObject(r->Find("Popup/BtnClose"));
  if (lobbyFull) SetChildBtn(r->Find("Bottom/Grid"));
  SetLabel(r, "Popup/Top/Title", PopupMsg("Popup_Coinshop_Title"));
  // The same chapter limit as in OnClick: below 4 the entry shows its lock and a press opens only
  // the notice.
  SetActive(r, "Bottom/Grid/extraList/Lock", gm->GetInt_ChapterNumber() < 4);
  StartRoutine(CoinUpdate(), "CoinUpdate");
  RefreshFreeCoin();
  RefreshBadges();
}

// The running display may be asleep for up to a minute, so it is stopped by name and a new one
// draws the current state at once. Left running, two routines would write the same labels.
void CoinShopPopupUI::RefreshFreeCoin() {
  StopRoutine("FreeCoinDisplay");
  StartRoutine(Co_FreeCoinDisplay(), "FreeCoinDisplay");
}

// Loops while the free coins are taken, redrawing the remaining time, then falls through to the
// available state and ends. CB_FreeCoin starts it afresh after the next claim.
eng::Routine CoinShopPopupUI::Co_FreeCoinDisplay() {
  GameManager* gm = GameManager::Instance();
  eng::Object* r = GetObject();
  while (gm->GetCheckFreeCoin() != 0) {
    SetLabel(r, "Popup/Ment", PopupMsg("Popup_CoinShop_Ment_ImpossibleGet"));
    // The collider is switched off so the button takes no presses while the coins are unavailable;
    // the lines after the loop switch it on again.
    if (eng::Object* btn = r->Find("Popup/BtnAd"))
      if (auto* c = btn->GetComponent<eng::BoxCollider>()) c->SetEnabled(false);
    if (eng::Object* t = r->Find("Popup/BtnAd/AdTimer"))
      if (auto* s = t->GetComponent<eng::Sprite>()) s->color = eng::Color{0.55f, 0.55f, 0.55f, 1.f};
    const int left = std::max(0, gm->GetSpinTimeCount());
    char text[32];
    // Hours and minutes only, which is why one redraw a minute is enough. 5430 seconds gives "01H
    // 30M".
    std::snprintf(text, sizeof text, "%02dH  %02dM", left / 3600, left % 3600 / 60);
    SetLabel(r, "Popup/BtnAd/Label", text);
    co_await eng::WaitForSecondsRealtime(60);
  }
  SetLabel(r, "Popup/Ment", PopupMsg("Popup_CoinShop_Ment_PossibleGet"));
  SetLabel(r, "Popup/BtnAd/Label", PopupMsg("Popup_Coinshop_AD"));
  if (eng::Object* btn = r->Find("Popup/BtnAd"))
    if (auto* c = btn->GetComponent<eng::BoxCollider>()) c->SetEnabled(true);
  if (eng::Object* t = r->Find("Popup/BtnAd/AdTimer"))
    if (auto* s = t->GetComponent<eng::Sprite>()) s->color = eng::Color{1, 1, 1, 1};
}

// Redraws the three 3-day packages in both lists from their flags. It runs on opening, after a
// purchase and at each countdown refresh, so a changed flag reaches the badge, contents and time
// label together.
void CoinShopPopupUI::RefreshBadges() {
  GameManager* gm = GameManager::Instance();
  for (const char* list : {"Popup/ProductListLobby", "Popup/ProductListGame"}) {
    for (int p = 0; p < 3; ++p) {
      const std::string entry = std::string(list) + "/Grid/List" + std::to_string(p + 1);
      const bool active = Flag(*gm, p) == 1;
      if (eng::Object* b = GetObject()->Find(entry + "/Badge"))
        if (auto* s = b->GetComponent<eng::Sprite>()) s->SetSpriteName(std::string(kBadge[p]) + (active ? "_1" : ""));
      SetActive(GetObject(), entry + "/Time", active);
      SetLabel(GetObject(), entry + "/Badge/Label", PopupMsg("Popup_Coinshop_Package_" + std::to_string(p + 1)));
      // What the next buy gives.
      const Contents c = ContentsOf(p + 1, active);
      SetLabel(GetObject(), entry + "/Amount", std::to_string(c.coins));
      const int counts[7] = {c.boosts[0], c.boosts[1], c.boosts[2], c.items[0], c.items[1], c.items[2], c.items[3]};
      // The contents side by side, those the package holds only.
      int shown = 0;
      // Slots 0..2 are the boosts and 3..6 the items. Hidden slots take no place in the row: a
      // first buy of package 1 shows slots 0, 1, 3 and 6 at x = -268, -208, -148 and -88.
      for (int k = 0; k < 7; ++k) {
        eng::Object* slot = GetObject()->Find(entry + "/Items/I" + std::to_string(k));
        if (!slot) continue;
        slot->SetActive(counts[k] > 0);
        if (counts[k] <= 0) continue;
        slot->localPosition = {-268.f + 60.f * static_cast<float>(shown++), 0, 0};
        SetLabel(slot, "Label", "x" + std::to_string(counts[k]));
      }
    }
  }
  // Reorder the entries top-down (inactive ones hide their countdown; the grid keeps its order).
  for (const char* list : {"Popup/ProductListLobby/Grid", "Popup/ProductListGame/Grid"})
    if (eng::Object* grid = GetObject()->Find(list))
      if (auto* g = grid->GetComponent<eng::Grid>()) g->Reposition();
}

void CoinShopPopupUI::RefreshCountdowns() {
  GameManager* gm = GameManager::Instance();
  const platform::DateTime now = platform::Clock().Now();
  for (const char* list : {"Popup/ProductListLobby", "Popup/ProductListGame"}) {
    for (int p = 0; p < 3; ++p) {
      if (Flag(*gm, p) != 1) continue;
      // Time from now to three days after the purchase, held at zero once that moment has passed
      // so that no negative time is printed.
      const double left = std::max(0.0, BuyDate(*gm, p).AddDays(3).SecondsSince(now));
      const long long s = static_cast<long long>(left);
      char text[32];
      // Days, hours and minutes, without seconds: 100000 seconds left gives "1:03:46".
      std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 86400, s % 86400 / 3600, s % 3600 / 60);
      SetLabel(GetObject(), std::string(list) + "/Grid/List" + std::to_string(p + 1) + "/Time/Label", text);
    }
  }
  RefreshBadges();
}

// Refreshes once more than 15 seconds have added up. TimeController starts at 40, so the first
// pass fills the countdowns at once; Buy sets it to 40 again for the same effect.
void CoinShopPopupUI::Loop() {
  TimeController += static_cast<float>(eng::Time::deltaTime());
  if (TimeController > 15.f) {
    RefreshCountdowns();
    TimeController = 0;
  }
}

// Rolls the counter through random values between the last shown balance and the new one, then
// settles on the exact total. Call it after the balance has been changed, since it reads the
// target once at its start.
eng::Routine CoinShopPopupUI::CoinUpdate() {
  GameManager* gm = GameManager::Instance();
  eng::Label* top = nullptr;
  if (eng::Object* o = GetObject()->Find("Popup/Top/Coin/Label")) top = o->GetComponent<eng::Label>();
  // The label is looked up again through the weak pointer after every wait, as it may be destroyed
  // while the routine sleeps.
  eng::Weak<eng::Label> weakTop(top);
  const int to = gm->GetiCoin(), from = gm->GetiCoinDiff();
  // Stored before the animation, not after it: a second run started meanwhile with the same
  // balance finds from equal to to and simply shows the total.
  gm->SetiCoinDiff(to);
  auto show = [&](int v) {
    if (eng::Label* l = weakTop.get()) l->SetText(std::to_string(v));
  };
  // An unchanged or smaller balance is shown without rolling or sound.
  if (from >= to) {
    show(to);
    co_return;
  }
  if (!mbGame)
    if (LobbyUI* lobby = gm->mLobbyUI.get())
      if (eng::Label* l = lobby->sCoin.get()) l->SetText(std::to_string(to));
  // About sixty passes, each with a sound, a random value and a short wait. The values come from
  // the presentation generator, so this show draws nothing from the gameplay one.
  for (float step = 0; step <= 3.f; step += 0.05f) {
    PopupPlayEffect("Effect_GoldIncrease", 1.f);
    show(eng::Random::Presentation().Range(from, to + 1));
    co_await eng::WaitForSeconds(0.01);
  }
  show(to);
}

void CoinShopPopupUI::Buy(int button) {
  PopupPlayEffect("Effect_ButtonNormal", 1.f);
  // The store may answer after the shop has closed. The grant and the messages go through
  // GameManager, and only the redraw below needs the popup.
  eng::Weak<CoinShopPopupUI> self(this);
  platform::Store().Purchase(ProductOf(button), [self](platform::PurchaseResult result, const platform::Receipt& receipt) {
    GameManager* gm = GameManager::Instance();
    if (result == platform::PurchaseResult::Cancelled) return;  // the player said no: nothing to tell
    if (result == platform::PurchaseResult::Failed) {
      gm->ShowMsgPopup(MsgPopupType::OK, PopupMsg("Popup_Msg_ShopBuyFailed"));
      return;
    }
    GrantPurchase(receipt);
    // The store forgets the purchase only once the grant is on disk.
    if (platform::Prefs().Commit()) platform::Store().Acknowledge(receipt.orderId);
    gm->ShowMsgPopup(MsgPopupType::OK, PopupMsg("Popup_Msg_ShopBuy"));
    PopupPlayEffect("Effect_BuyShopProduct", 1.f);
    if (CoinShopPopupUI* shop = self.get()) {
      shop->RefreshBadges();
      shop->TimeController = 40.f;
      shop->StartRoutine(shop->CoinUpdate(), "CoinUpdate");
    }
    if (LobbyUI* lobby = gm->mLobbyUI.get()) lobby->UpdateText();
  });
}

// The claimed flag is set before RefreshFreeCoin, whose routine tests it first and would otherwise
// offer the advert again. CoinUpdate likewise follows the 300 coins, so that it counts up to the
// new balance.
void CoinShopPopupUI::CB_FreeCoin() {
  GameManager* gm = GameManager::Instance();
  gm->SetiAdTime(static_cast<int>(platform::Clock().Now().ToUnixSeconds()));
  gm->SetiCoin(gm->GetiCoin() + 300);
  gm->SetCheckFreeCoin(1);
  StartRoutine(CoinUpdate(), "CoinUpdate");
  RefreshFreeCoin();
}

void CoinShopPopupUI::OnClick(eng::Object* o) {
  if (mbClosing) return;
  const std::string& n = o->Name();
  GameManager* gm = GameManager::Instance();
  // The seventh character is the button's digit: "BtnBuy3_Lobby" gives 3. The size test guarantees
  // that it exists, and one digit is enough for seven packages.
  if (n.rfind("BtnBuy", 0) == 0 && n.size() >= 7) {
    Buy(n[6] - '0');
  } else if (n == "BtnAd") {
    // Logged before the checks below, so it counts presses, including those for which no advert is
    // available.
    platform::Analytics::LogEvent("GetFreeCoin", "country", "GetFreeCoin_" + std::string(LanguageCountryStr(gm->meCurLanguageType)));
    AdmobManager* ads = AdmobManager::Instance();
    if (!ads || !ads->IsLoadedRewardAD() || gm->GetCheckFreeCoin() != 0) {
      gm->ShowMsgPopup(MsgPopupType::OK, PopupMsg("Popup_Msg_AD_Center_NoAds"));
    } else {
      eng::Weak<CoinShopPopupUI> self(this);
      // The popup may be gone when the advert ends, so the reward callback holds it weakly; the
      // coins are added only if it still exists.
      AskForRewardedAdvert(AdmobManager::ADRewardType::COIN, true, [self] {
        if (CoinShopPopupUI* shop = self.get()) shop->CB_FreeCoin();
      });
    }
  } else if (n == "BtnClose") {
    PopupPlayEffect("Effect_ButtonCancel", 1.f);
    ClickCloseButton();
  } else if (n == "home") {
    PopupPlayEffect("Effect_ButtonNormal", 1.f);
    ClickCloseButton();
  } else if (n == "Music" || n == "Recollection") {
    VoiceManager::Instance()->Play_Voice("Voice_Btn_Lock_CommingSoon", 1.f);
  } else if (n == "extraList") {
    PopupPlayEffect("Effect_ButtonNormal", 1.f);
    if (gm->GetInt_ChapterNumber() < 4) {
      SetActive(GetObject(), "Popup/MetnPopup", true);
    } else {
      ClickCloseButton();
      gm->ShowPanel_ExtraList();
    }
  } else if (n == "BtnOption") {
    PopupPlayEffect("Effect_ButtonNormal", 1.f);
    gm->ShowOptionPopup();
  } else if (n == "flower_add") {
    PopupPlayEffect("Effect_ButtonNormal", 1.f);
    gm->ShowAdmissionBuyPopup(nullptr);
  } else if (n == "gold_add" || n == "store") {
    PopupPlayEffect("Effect_ButtonNormal", 1.f);
  }
  UIContainer::OnClick(o);
}

void CoinShopPopupUI::OnBackKey() {
  // Tested here as well as in ClickCloseButton, so that a second back key does not repeat the
  // cancel sound.
  if (mbClosing) return;
  PopupPlayEffect("Effect_ButtonCancel", 1.f);
  ClickCloseButton();
}

void CoinShopPopupUI::ChangeLanguage() {
  SetLabel(GetObject(), "Popup/Top/Title", PopupMsg("Popup_Coinshop_Title"));
  // Restarting the display rewrites its text in the new language now instead of at its next
  // wake-up, up to a minute later.
  RefreshFreeCoin();
}

// The single way out for the buttons and the back key. mbClosing lets it run once; a second pass
// would schedule the hand-back screens twice.
void CoinShopPopupUI::ClickCloseButton() {
  if (mbClosing) return;
  mbClosing = true;
  if (!mbGame) SetActive(GetObject(), "Bottom", false);
  // Copied out of the popup because the callbacks below run later, when it may no longer exist.
  const bool reopenContinue = mbOpenForMovecount;
  const int skill = miBuyItemIndex;
  eng::Weak<CoinShopPopupUI> self(this);
  Close([self, reopenContinue, skill] {
    GameManager* gm = GameManager::Instance();
    if (CoinShopPopupUI* shop = self.get()) gm->HidePopup(shop->GetObject());
    // The screens that sent the player here come back 0.2 s later.
    gm->Invoke(0.2f, [reopenContinue, skill] {
      if (reopenContinue)
        if (auto& open = ContinuePopupOpener()) open();
      // The default index -1 opens nothing. The range test also guards the price table, which is
      // indexed by skill.
      if (skill >= 1 && skill <= 3)
        GameManager::Instance()->ShowSkillShopPopup(skill, SkillPart::kSkillShopPrice[static_cast<size_t>(skill)],
                                                    SkillPart::kSkillShopPack);
    }, true);
  });
}

// The int arguments are plain flags, nonzero meaning true; iBuyItemIndex is passed on unchanged.
CoinShopPopupUI* lobbyshop::ShowCoinShopPopup(int isOpenForMovecount, int iBuyItemIndex, int Lobby_NoBottom) {
  EnsureLayoutType();
  return GameManager::Instance()->ShowFromTemplate<CoinShopPopupUI>(
      PopupTemplate::CoinShopPopup, ShowOrder::ShowThenPush,
      [&](CoinShopPopupUI& p) { p.Show(isOpenForMovecount != 0, iBuyItemIndex, Lobby_NoBottom != 0); });
}
