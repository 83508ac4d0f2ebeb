/*
 * Runs the two reward box popups of the lobby and their notices, from showing a layout to handing
 * control back to the caller. A click on the get button leads through OnClick to Open, which draws
 * the rewards through the subclass, grants them, pays for the box and only then starts the
 * animation. Take and CloseBox then end the popup, and the caller's callback runs just when the
 * rewards were taken. The base class keeps this sequence, with isOpen and opened as its state,
 * while the star and chapter boxes supply the odds, the payment, the places on screen and the
 * flying icons. The lobbybox functions at the end create the popups from templates.
 */
#include "lobby/RewardBoxes.h"

#include <map>

#include "core/EffectManager.h"
#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "core/PopupLayoutTypes.h"
#include "core/PopupServices.h"
#include "data/SoundManager.h"
#include "engine/Layouts.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "lobby/LobbyUI.h"

namespace {

using Reward = RewardBoxPopup::Reward;
using T = StarboxRewardType;

// Range leaves out its upper bound, so a draw below 25 gives 0 to 24.
int Draw(int below) { return eng::Random::Gameplay().Range(0, below); }

// An amount drawn from 0..below-1: the first step whose bound the draw is under, else `otherwise`.
struct Tiers {
  int below;
  // Bounds must rise, because the first one above the draw wins. A step's share is its bound less
  // the one before it, out of `below`.
  std::vector<std::pair<int, int>> steps;  // (bound, amount)
  int otherwise;
};
// With {30, {{3, 3}, {12, 2}}, 1}, draws 0 to 2 give 3, draws 3 to 11 give 2 and draws 12 to 29
// give 1, which is 10, 30 and 60 percent.
int Amount(const Tiers& t) {
  const int r = Draw(t.below);
  for (auto [bound, amount] : t.steps)
    if (r < bound) return amount;
  return t.otherwise;
}

// Two different kinds, each drawn by `kind`.
template <class KindFn>
std::pair<T, T> TwoKinds(KindFn kind) {
  T first, second;
  // On a match both kinds are drawn again, not just the second, so neither place is favoured.
  // `kind` must be able to return at least two different values, or this loop would not end.
  do {
    first = kind();
    second = kind();
  } while (first == second);
  return {first, second};
}

// A missing object or label is skipped, so a layout may lack a part without stopping the popup.
void SetLabel(eng::Object* o, const std::string& text) {
  if (o)
    if (auto* l = o->GetComponent<eng::Label>()) l->SetText(text);
}

// Each show function calls this before it asks for a template, so the component names are
// registered by the time a layout is built. The static flag limits registration to the first call.
void EnsureLayoutTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterLayoutComponent<StarBoxPopupUI>("StarBoxPopupUI");
  RegisterLayoutComponent<Daruma_Box_Open>("Daruma_Box_Open");
  RegisterLayoutComponent<BoxWarnPopup>("BoxWarnPopup");
}

void StopLoopEffect() {
  if (SoundManager* s = SoundManager::Instance()) s->StopLoopEffectSourceSound();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared

const char* RewardBoxPopup::IconOf(StarboxRewardType t) {
  // There is no default case, so a compiler that checks enum switches can point out a newly added
  // kind. A value outside the enum falls through to the coin icon.
  switch (t) {
    case T::Coin: return "Icon_Coin";
    case T::RainBowChance: return "Item_ColorBomb";
    case T::CrossChance: return "Item_CrossBomb";
    case T::HammerChance: return "Item_Hammer";
    case T::SwapChance: return "Item_Swap";
  }
  return "Icon_Coin";
}

int RewardBoxPopup::ItemOf(StarboxRewardType t) {
  switch (t) {
    case T::RainBowChance: return 2;
    case T::CrossChance: return 1;
    case T::HammerChance: return 0;
    case T::SwapChance: return 3;
    case T::Coin: break;
  }
  // Coins have no item slot. Callers must handle them before using the result as an item number,
  // as Grant does.
  return -1;
}

// Adds to the current balance, so granting the same reward twice pays twice. Open calls it once
// per drawn reward with the default factor of 1.
void RewardBoxPopup::Grant(const Reward& r, int factor) {
  GameManager* gm = GameManager::Instance();
  const int amount = r.second * factor;
  if (r.first == T::Coin) {
    gm->SetiCoin(gm->GetiCoin() + amount);
    return;
  }
  const int item = ItemOf(r.first);
  gm->SetItemNum(item, gm->GetItemNum(item) + amount);
}

eng::Object* RewardBoxPopup::Part(const std::string& path) const { return GetObject()->Find(path); }

// Rewards count from 0 but the layout's objects from 1: index 0 with 300 coins fills
// Rewards/Reward_1 and reads "X300".
void RewardBoxPopup::ShowReward(size_t i, const Reward& r) {
  const std::string base = "Rewards/Reward_" + std::to_string(i + 1);
  if (eng::Object* icon = Part(base + "/Icon"))
    if (auto* s = icon->GetComponent<eng::Sprite>()) s->SetSpriteName(IconOf(r.first));
  SetLabel(Part(base + "/Label"), "X" + std::to_string(r.second));
}

// Everything that changes saved progress happens before the first timer, and the rest is show. The
// animation takes about 1.44 seconds: a 0.4 second wait, a 0.64 second rise and another 0.4 second
// wait before the buttons appear.
void RewardBoxPopup::Open(const char* sound) {
  // Clicks and the back key are ignored while this is set, so the popup can't be closed or opened
  // again halfway through the animation.
  isOpen = true;
  if (eng::Object* c = Part(mButtons + "/BtnClose")) c->SetActive(false);
  StopLoopEffect();
  UIContainer::mbEnableBackKey = false;
  // The result is kept in the member because the animation callbacks and FlyIcons read it long
  // after this call returns.
  rewards = Draw();
  UIContainer::mbEnableBackKey = true;
  // The rewards and what pays for them, in this frame: one commit.
  for (const Reward& r : rewards) Grant(r);
  Spend();
  // From here on closing means Take rather than CloseBox(false), and Get_Btn can't start a second
  // draw.
  opened = true;
  if (eng::Object* b = Part(mButtons + "/Get_Btn")) b->SetActive(false);
  for (size_t i = 0; i < rewards.size(); ++i) {
    ShowReward(i, rewards[i]);
    // The reward objects are still inactive here. Zero scale lets them grow from nothing once the
    // timer below activates them.
    if (eng::Object* o = Part("Rewards/Reward_" + std::to_string(i + 1))) o->localScale = {0, 0, 1};
  }
  if (eng::Object* box = Part("present_box")) {
    if (auto* s = box->GetComponent<eng::Sprite>()) s->SetSpriteName("tresurebox_open_gold");
    box->localScale = {1.15f, 1.15f, 1};
    eng::Tweens::Scale(box, {1, 1, 1}, 0.3f).SetEase(eng::Ease::OutBack).SetOwner(this);
  }
  PopupPlayEffect(sound, 1.f);
  // The timers and tweens below hold weak references and look the popup up again at each stage,
  // since it may be gone by the time they run.
  eng::Weak<RewardBoxPopup> self(this);
  Invoke(0.4f, [self] {
    RewardBoxPopup* p = self.get();
    if (!p) return;
    for (size_t i = 0; i < p->rewards.size(); ++i)
      if (eng::Object* o = p->Part("Rewards/Reward_" + std::to_string(i + 1))) {
        o->SetActive(true);
        eng::Tweens::Scale(o, {1, 1, 1}, 0.8f).SetOwner(p);
      }
    // One value from 0 to 150 moves all the rewards. RewardPlace turns it into a position for each
    // index, so the subclass decides the paths.
    eng::Tweens::Value(0.f, 150.f, 0.64f, [self](float v) {
      if (RewardBoxPopup* q = self.get())
        for (size_t i = 0; i < q->rewards.size(); ++i)
          if (eng::Object* o = q->Part("Rewards/Reward_" + std::to_string(i + 1))) o->localPosition = q->RewardPlace(i, v);
    }).SetOwner(p).OnComplete([self] {
      if (RewardBoxPopup* q = self.get())
        q->Invoke(0.4f, [self] {
          RewardBoxPopup* r = self.get();
          if (!r) return;
          // Input is accepted again, just as the close and take buttons become visible.
          r->isOpen = false;
          if (eng::Object* c = r->Part(r->mButtons + "/BtnClose")) c->SetActive(true);
          if (eng::Object* t = r->Part(r->mButtons + "/Reward_Btn")) t->SetActive(true);
        });
    });
  });
}

// Purely visual. It does nothing without a lobby, without its start button as a target, or for an
// index beyond the drawn rewards.
void RewardBoxPopup::FlyFrom(size_t reward, eng::Vec3 from) {
  GameManager* gm = GameManager::Instance();
  LobbyUI* lobby = gm->mLobbyUI.get();
  eng::Object* target = lobby ? lobby->stageStartBtn.get() : nullptr;
  if (!target || reward >= rewards.size()) return;
  const eng::Vec3 to = target->WorldPosition();
  EffectManager::Instance()->PlayItemEffect(from, to, IconOf(rewards[reward].first), Enum_PCurveType::Item,
                                            Enum_SCurveType::Item, {}, {});
}

// The rewards were already granted in Open, so this refreshes the lobby's numbers, plays the icons
// and closes. FlyIcons comes before CloseBox because it reads the positions of the reward objects.
void RewardBoxPopup::Take() {
  GameManager* gm = GameManager::Instance();
  if (LobbyUI* lobby = gm->mLobbyUI.get()) {
    lobby->UpdateText();
    lobby->isPlayingItemEffect = true;
    FlyIcons();
    eng::Weak<LobbyUI> weak(lobby);
    // The timer runs on the game manager, not on this popup, which is closing and may be hidden
    // before 0.7 seconds have passed.
    gm->Invoke(0.7f, [weak] {
      if (LobbyUI* l = weak.get()) l->isPlayingItemEffect = false;
    });
  }
  CloseBox(true);
}

void RewardBoxPopup::CloseBox(bool taken) {
  StopLoopEffect();
  PopupPlayEffect("Effect_ButtonCancel", 1.f);
  if (eng::Object* box = Part("present_box")) box->SetActive(false);
  // Closing without taking drops the callback. Clearing the member before Close means a later call
  // can't run it a second time.
  std::function<void()> after = taken ? callBackFunc : nullptr;
  callBackFunc = nullptr;
  eng::Weak<RewardBoxPopup> self(this);
  // The popup is hidden first and the callback runs after it, so the callback may show another
  // popup. It runs even if this popup no longer exists.
  Close([self, after] {
    if (RewardBoxPopup* p = self.get()) GameManager::Instance()->HidePopup(p->GetObject());
    if (after) after();
  });
}

// Before opening, BtnClose leaves the box unspent; after opening, it takes the rewards just like
// Reward_Btn. The base handler is still called for a click that was handled here.
void RewardBoxPopup::OnClick(eng::Object* o) {
  if (isOpen || mbClose) return;
  const std::string& n = o->Name();
  if (n == "Get_Btn" && !opened) {
    Open(OpenSound());
  } else if (n == "Reward_Btn" || (n == "BtnClose" && opened)) {
    Take();
  } else if (n == "BtnClose") {
    CloseBox(false);
  }
  UIContainer::OnClick(o);
}

// Follows the same rule as BtnClose, so the back key can't lose the callback of an opened box.
void RewardBoxPopup::OnBackKey() {
  if (isOpen || mbClose) return;
  if (opened) Take();
  else CloseBox(false);
}

// ---------------------------------------------------------------------------------------------
// Star box

void StarBoxPopupUI::Show(std::function<void()> callBack) {
  ChangeLanguage();
  PopupPlayEffect("Effect_StarOpen_Show", 1.f);
  // An empty argument keeps a callback that was set earlier, unlike the chapter box, which
  // overwrites it.
  if (callBack) callBackFunc = std::move(callBack);
  ShowInit(150, true);
  // Get_Btn comes back after 0.2 seconds and Reward_Btn at the end of the opening. The rewards
  // stay hidden until Open's timer activates them.
  for (const char* p : {"Popup/Button/Get_Btn", "Popup/Button/Reward_Btn", "Popup/Button/AD_Btn", "Rewards/Reward_1", "Rewards/Reward_2"})
    if (eng::Object* o = Part(p)) o->SetActive(false);
  if (eng::Object* box = Part("present_box")) {
    box->localPosition = {0, 75, 0};
    box->SetActive(true);
  }
  eng::Weak<StarBoxPopupUI> self(this);
  Invoke(0.2f, [self] {
    if (StarBoxPopupUI* p = self.get()) {
      if (eng::Object* b = p->Part("Popup/Button/Get_Btn")) b->SetActive(true);
      StopLoopEffect();
    }
  });
  SetChildBtn(Part("Popup/Button"));
}

void StarBoxPopupUI::ChangeLanguage() {
  SetLabel(Part("Popup/Title"), PopupMsg("Popup_StarBoxPopup_Title"));
  SetLabel(Part("Popup/Button/Get_Btn/Label"), PopupMsg("Popup_DarumaBoxPopup_Open"));
  SetLabel(Part("Popup/Button/Reward_Btn/Label"), PopupMsg("Popup_DarumaBoxPopup_OpenAfter"));
}

std::vector<Reward> StarBoxPopupUI::Draw() {
  auto kind = [] {
    // Draws run from 1 to 100 and the constants are cumulative bounds: 1 to 25 is coins, 26 to 45
    // swap, 46 to 60 cross, 61 to 90 hammer and the last 10 the rainbow. The comparisons must stay
    // in this order. Inside the class the bare names are these integers, while T:: names the
    // kinds.
    const int a = eng::Random::Gameplay().Range(1, 101);
    if (a <= CoinChance) return T::Coin;
    if (a <= SwapChance) return T::SwapChance;
    if (a <= CrossChance) return T::CrossChance;
    if (a <= HammerChance) return T::HammerChance;
    return T::RainBowChance;
  };
  // Needs an entry for each kind the draw can return, because at() throws on a missing key. Coins
  // give 300 for draws 0 to 4 of 25, a 20 percent chance, and otherwise 100.
  static const std::map<T, Tiers> kAmounts = {
      {T::Coin, {25, {{5, 300}}, 100}},          {T::RainBowChance, {1, {}, 1}},
      {T::CrossChance, {15, {{3, 2}}, 1}},       {T::HammerChance, {30, {{3, 3}, {12, 2}}, 1}},
      {T::SwapChance, {20, {{2, 3}, {8, 2}}, 1}},
  };
  const auto [first, second] = TwoKinds(kind);
  const int a1 = Amount(kAmounts.at(first)), a2 = Amount(kAmounts.at(second));
  return {{first, a1}, {second, a2}};
}

void StarBoxPopupUI::Spend() {
  // `spend` isn't an argument of Show, so it must be set on the popup returned by ShowStarBoxPopup
  // before the player opens the box. If it is empty, the rewards are granted and nothing is
  // charged.
  if (spend) spend();
}

eng::Vec3 StarBoxPopupUI::RewardPlace(size_t i, float v) const {
  // The two rewards spread apart as they rise: at v = 150 the first is at (150, 171) and the
  // second at (-150, 171).
  return {i == 0 ? v : -v, 1.14f * v, 0};
}

// Relies on exactly the two rewards that Draw returns, as both are indexed without a check.
void StarBoxPopupUI::FlyIcons() {
  auto at = [this](size_t i) {
    eng::Object* o = Part("Rewards/Reward_" + std::to_string(i + 1));
    return o ? o->WorldPosition() : eng::Vec3{};
  };
  const bool coin0 = rewards[0].first == T::Coin, coin1 = rewards[1].first == T::Coin;
  if (!coin0 && !coin1) {
    FlyFrom(0, at(0));
    FlyFrom(1, at(1));
    return;
  }
  const eng::Vec3 a = at(0), b = at(1);
  // Coins don't fly. The one item left starts midway between the two rewards, and since the kinds
  // differ, there is always an item here.
  FlyFrom(coin0 ? 1 : 0, {(a.x + b.x) / 2, a.y, a.z});
}

// ---------------------------------------------------------------------------------------------
// Chapter reward box

void Daruma_Box_Open::Show(int num, std::function<void()> callBack) {
  // The base class finds its buttons through this path, and this layout has them under DarumaBox
  // instead of Popup. It must be set before Open, Part lookups of the buttons included.
  mButtons = "DarumaBox/Button";
  BoxNum = num;
  callBackFunc = std::move(callBack);
  ShowInit(150, true);
  ChangeLanguage();
  PopupPlayEffect("Effect_DarumaOpen_Show", 1.f);
  for (const char* p : {"DarumaBox/Button/Get_Btn", "DarumaBox/Button/Reward_Btn", "DarumaBox/Button/AD_Btn",
                        "Rewards/Reward_1", "Rewards/Reward_2", "Rewards/Reward_3"})
    if (eng::Object* o = Part(p)) o->SetActive(false);
  if (eng::Object* box = Part("present_box")) box->SetActive(true);
  StopLoopEffect();
  eng::Weak<Daruma_Box_Open> self(this);
  Invoke(0.2f, [self] {
    if (Daruma_Box_Open* p = self.get())
      if (eng::Object* b = p->Part("DarumaBox/Button/Get_Btn")) b->SetActive(true);
  });
  SetChildBtn(Part("DarumaBox/Button"));
}

void Daruma_Box_Open::ChangeLanguage() {
  SetLabel(Part("DarumaBox/Title"), PopupMsg("Popup_DarumaBoxPopup_Title"));
  SetLabel(Part("DarumaBox/Button/Get_Btn/Label"), PopupMsg("Popup_DarumaBoxPopup_Open"));
  SetLabel(Part("DarumaBox/Button/Reward_Btn/Label"), PopupMsg("Popup_DarumaBoxPopup_OpenAfter"));
}

std::vector<Reward> Daruma_Box_Open::Draw() {
  auto kind = [] {
    // Draws run from 0 to 99 against inclusive bounds: 0 to 15 is the rainbow, 16 to 40 swap, 41
    // to 60 cross and the rest hammer. Coins are not among them, as they are added as a fixed
    // third reward.
    const int a = eng::Random::Gameplay().Range(0, 100);
    if (a <= RainBowChance) return T::RainBowChance;
    if (a <= SwapChance) return T::SwapChance;
    if (a <= CrossChance) return T::CrossChance;
    return T::HammerChance;
  };
  static const std::map<T, Tiers> kAmounts = {
      {T::Coin, {100, {{80, 100}}, 500}},        {T::RainBowChance, {1, {}, 1}},
      {T::CrossChance, {20, {{4, 2}}, 1}},       {T::HammerChance, {40, {{4, 3}, {16, 2}}, 1}},
      {T::SwapChance, {25, {{5, 3}, {12, 2}}, 1}},
  };
  const auto [first, second] = TwoKinds(kind);
  // The coin amount is 100 for draws 0 to 79 and 500 for 80 to 99. The coins stay last because
  // FlyIcons sends off just the first two rewards.
  const int a1 = Amount(kAmounts.at(first)), a2 = Amount(kAmounts.at(second)), a3 = Amount(kAmounts.at(T::Coin));
  return {{first, a1}, {second, a2}, {T::Coin, a3}};
}

void Daruma_Box_Open::Spend() {
  // The key carries the chapter number, so box 3 writes "Chapter_3_Reward". BoxNum must therefore
  // be set by Show before the box can open.
  EncryptedPlayerPrefs::SetInt("Chapter_" + std::to_string(BoxNum) + "_Reward", 2);
}

eng::Vec3 Daruma_Box_Open::RewardPlace(size_t i, float v) const {
  // Each reward rises in its own fixed column: centre, left, right. An index past the third uses
  // the centre.
  const float x[3] = {0.f, -200.f, 200.f};
  return {x[i < 3 ? i : 0], 1.14f * v, 0};
}

void Daruma_Box_Open::FlyIcons() {
  auto at = [this](size_t i) {
    eng::Object* o = Part("Rewards/Reward_" + std::to_string(i + 1));
    return o ? o->WorldPosition() : eng::Vec3{};
  };
  // The start points lie halfway between the centre and each side: with columns at 0, -200 and
  // 200, that is -100 and 100 in the same units.
  const eng::Vec3 a = at(0), b = at(1), c = at(2);
  FlyFrom(0, {(a.x + b.x) / 2, a.y, a.z});
  FlyFrom(1, {(a.x + c.x) / 2, a.y, a.z});
}

// ---------------------------------------------------------------------------------------------
// Notices

void BoxWarnPopup::ShowStarBox() {
  ShowInit(150, true);
  SetLabel(GetObject()->Find("Popup/Title"), PopupMsg("Popup_StarBoxPopup_Warning_Title"));
  SetLabel(GetObject()->Find("Popup/Center/Line1"), PopupMsg("Popup_StarBoxPopup_Warning_Center"));
  SetLabel(GetObject()->Find("Popup/Center/Line2"), PopupMsg("Popup_StarBoxPopup_Warning_Center2"));
  SetLabel(GetObject()->Find("Popup/Button/Get_Btn/Label"), PopupMsg("Popup_Msg_Common_Button_Ok"));
  SetChildBtn(GetObject()->Find("Popup/Button"));
}

// The number is used for the text alone and isn't kept, because this notice neither grants nor
// saves anything.
void BoxWarnPopup::ShowChapter(int num) {
  ShowInit(150, true);
  SetLabel(GetObject()->Find("Popup/Title"), PopupMsg("Popup_DarumaBoxPopup_Warning_Title"));
  SetLabel(GetObject()->Find("Popup/Center/Line1"), PopupMsg("Lobby_Chapter") + " " + std::to_string(num));
  SetLabel(GetObject()->Find("Popup/Center/Line2"), PopupMsg("Popup_DarumaBoxPopup_Warning_Clear"));
  SetLabel(GetObject()->Find("Popup/Button/Get_Btn/Label"), PopupMsg("Popup_Msg_Common_Button_Ok"));
  SetChildBtn(GetObject()->Find("Popup/Button"));
}

void BoxWarnPopup::OnClick(eng::Object* o) {
  if (o->Name() == "Get_Btn" || o->Name() == "BtnClose") CloseNotice();
  UIContainer::OnClick(o);
}

void BoxWarnPopup::OnBackKey() { CloseNotice(); }

void BoxWarnPopup::CloseNotice() {
  // Button and back key both end here, so a second press during closing is ignored.
  if (mbClose) return;
  PopupPlayEffect("Effect_ButtonCancel", 1.f);
  eng::Weak<BoxWarnPopup> self(this);
  Close([self] {
    if (BoxWarnPopup* p = self.get()) GameManager::Instance()->HidePopup(p->GetObject());
  });
}

// ---------------------------------------------------------------------------------------------

namespace lobbybox {

StarBoxPopupUI* ShowStarBoxPopup(std::function<void()> callBack) {
  EnsureLayoutTypes();
  GameManager* gm = GameManager::Instance();
  // The lambda holds callBack by reference, so it may run only while this call lasts. Show thus
  // has to be finished by the time the popup is returned.
  StarBoxPopupUI* p = gm->ShowFromTemplate<StarBoxPopupUI>(PopupTemplate::StarBoxPopup, ShowOrder::ShowThenPush,
                                                          [&](StarBoxPopupUI& box) { box.Show(std::move(callBack)); });
  // A failed show leaves the manager's earlier reference as it was, and the caller gets null.
  if (p) gm->mStarBoxPopupUI = p;
  return p;
}

BoxWarnPopup* ShowStarBoxWarningPopup() {
  EnsureLayoutTypes();
  return GameManager::Instance()->ShowFromTemplate<BoxWarnPopup>(PopupTemplate::StarBoxWarningPopup, ShowOrder::ShowThenPush,
                                                                 [](BoxWarnPopup& p) { p.ShowStarBox(); });
}

Daruma_Box_Open* ShowPanel_Daruma_Box(int num, std::function<void()> callBack) {
  EnsureLayoutTypes();
  return GameManager::Instance()->ShowFromTemplate<Daruma_Box_Open>(
      PopupTemplate::Panel_Daruma_Box, ShowOrder::ShowThenPush, [&](Daruma_Box_Open& p) { p.Show(num, std::move(callBack)); });
}

BoxWarnPopup* ShowPanel_Daruma_Box_Warning(int num) {
  EnsureLayoutTypes();
  return GameManager::Instance()->ShowFromTemplate<BoxWarnPopup>(PopupTemplate::Panel_Daruma_Box_Warning,
                                                                 ShowOrder::ShowThenPush, [num](BoxWarnPopup& p) { p.ShowChapter(num); });
}

}  // namespace lobbybox
