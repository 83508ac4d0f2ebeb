/*
 * Runs the popup that offers more moves when a stage has run out of them. Awake indexes the
 * popup's objects by name, Start wires the buttons, and Show sets the price and hides the advert
 * button when no advert is on offer. Paying with coins and earning an advert's reward both end in
 * Continue, which adds the moves and returns the turn state to InputWait; quitting leads to the
 * failure result instead. The flag mbLeaving marks that one of these ways out has been taken, so a
 * second one cannot follow.
 */
#include "stage/NoMovesPopupUI.h"

#include <functional>

#include "core/GameManager.h"
#include "core/MsgPopupUI.h"
#include "data/LM.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "platform/Analytics.h"
#include "services/AdmobManager.h"
#include "stage/StageFlowHooks.h"
#include "stage/StartBoosts.h"

using stagepopup::SetText;

namespace {
// Depth first, one object per name. The skip comes before the descent, so everything below a
// second object of the same name stays out of the map as well.
void CollectChildren(eng::Object* o, std::map<std::string, eng::Weak<eng::Object>>& out) {
  for (size_t i = 0; i < o->ChildCount(); ++i) {
    eng::Object* c = o->Child(i);
    if (out.count(c->Name())) continue;  // a name seen before keeps its first object
    out.emplace(c->Name(), c);
    CollectChildren(c, out);
  }
}
}  // namespace

void NoMovesPopupUI::Awake() {
  CollectChildren(GetObject(), MyChildren);
  // A name missing from the popup, or an object without a label, gives an empty handle instead of
  // an error.
  auto label = [this](const char* name) -> eng::Weak<eng::Label> {
    auto it = MyChildren.find(name);
    eng::Object* o = it == MyChildren.end() ? nullptr : it->second.get();
    return o ? o->GetComponent<eng::Label>() : nullptr;
  };
  sTitle = label("Title");
  sCenter = label("Msg");
  priceLabel = label("Price");
  if (auto it = MyChildren.find("BtnPlayOn_AD"); it != MyChildren.end()) AdMoveBtn = it->second;
  if (auto it = MyChildren.find("BtnPlayOn"); it != MyChildren.end()) GoldMoveBtn = it->second;
  UIContainer::Awake();
}

void NoMovesPopupUI::Start() {
  ChangeLanguage();
  // Every button of the popup sits under "Button".
  if (auto it = MyChildren.find("Button"); it != MyChildren.end())
    if (eng::Object* row = it->second.get()) {
      // Buttons are found by their colliders, so a new one placed under "Button" is wired without
      // a change here; its name still needs a branch in OnClick.
      std::vector<eng::BoxCollider*> colliders;
      row->GetComponentsInChildren(colliders, true);
      for (eng::BoxCollider* c : colliders) SetBtnObject(c->GetObject());
    }
  UIContainer::Start();
}

void NoMovesPopupUI::ChangeLanguage() {
  SetText(sTitle, LM::GetMsg("Popup_NoMovesPopup_Title"));
  SetText(sCenter, LM::GetMsg("Popup_NoMovesPopup_Center"));
  // Captions are searched under their own button, because the name map can hold just one object
  // called "Label".
  auto caption = [this](const char* button, const char* key) {
    if (auto it = MyChildren.find(button); it != MyChildren.end())
      if (eng::Object* b = it->second.get())
        if (eng::Object* l = b->Find("Label"))
          if (auto* label = l->GetComponent<eng::Label>()) label->SetText(LM::GetMsg(key));
  };
  caption("BtnPlayOn", "Popup_NoMovesPopup_PlayOnBtn");
  caption("BtnPlayOn_AD", "Popup_NoMovesPopup_ADBtn");
  caption("BtnQuit", "Popup_NoMovesPopup_QuitBtn");
}

bool NoMovesPopupUI::AdvertOffered() {
  const GameManager* gm = GameManager::Instance();
  // Both must hold: adverts are left in the count, and none has yet paid out since the one-time
  // flag was last clear.
  return gm->GetNoMoveAD() > 0 && !gm->noMoveShowAd_Onetime;
}

void NoMovesPopupUI::Show() {
  // Set before the label is written; ClickPlayOnButton charges this same value, so the price shown
  // and the price paid agree.
  setPrice = kCoinPrice;
  if (!AdvertOffered()) {
    stagepopup::SetActive(AdMoveBtn, false);
    // With the advert button hidden, the coin button takes this fixed place in the row.
    if (eng::Object* b = GoldMoveBtn.get()) b->localPosition = {0, -160, 0};
  }
  stageflow::PlayEffect("Effect_OpenPopup");
  ShowInit(150, true);
  SetText(priceLabel, std::to_string(setPrice));
}

void NoMovesPopupUI::OnClick(eng::Object* o) {
  // During the closing animation the buttons may still be there; without this test a second tap
  // could pay for moves twice.
  if (mbLeaving || mbClose) return;
  const std::string& n = o->Name();
  if (n == "BtnPlayOn") {
    stageflow::PlayVoice("Voice_Btn_BuyNoMoves");
    // Counts taps on the button, so it also rises when the coins turn out to be too few.
    GameManager::Instance()->showNoMovesCount += 1;
    ClickPlayOnButton();
  } else if (n == "BtnPlayOn_AD") {
    ClickADButton();
  } else if (n == "BtnQuit") {
    stageflow::PlayEffect("Effect_ButtonCancel");
    ClickQuitButton();
  }
}

void NoMovesPopupUI::OnBackKey() {
  if (mbLeaving || mbClose) return;
  stageflow::PlayEffect("Effect_ButtonCancel");
  ClickQuitButton();
}

void NoMovesPopupUI::ClickPlayOnButton() {
  GameManager* gm = GameManager::Instance();
  // Having exactly the price is enough and leaves 0 coins.
  if (gm->GetiCoin() < setPrice) {
    // Too few coins: nothing changes; the way to more coins (the coin shop, which brings this
    // popup back when it closes).
    eng::Weak<NoMovesPopupUI> self(this);
    // The callback goes to the hook that opens the shop and closes this popup when called, if it
    // still exists.
    stageflow::OfferCoinShopForMoves([self] {
      if (NoMovesPopupUI* p = self.get()) p->CloseSelf();
    });
    return;
  }
  gm->SetiCoin(gm->GetiCoin() - setPrice);
  Continue(kCoinMoves);
}

namespace {
// A missing advert manager counts as no advert loaded, so the tap ends in a message instead of a
// question.
bool MoveAdvertLoaded() {
  AdmobManager* ads = AdmobManager::Instance();
  return ads && ads->IsLoadedRewardAD_MoveMore();
}
}  // namespace

void NoMovesPopupUI::ClickADButton() {
  GameManager* gm = GameManager::Instance();
  if (!MoveAdvertLoaded()) {
    gm->ShowMsgPopup(MsgPopupType::OK, LM::GetMsg("Popup_Msg_AD_Center_NoAds"));
    return;
  }
  stageflow::PlayVoice("Voice_ShowReadyAds");
  eng::Weak<NoMovesPopupUI> self(this);
  gm->ShowMsgPopup(MsgPopupType::OKCancel, LM::GetMsg("Popup_Msg_AD_Center"), [self] {
    if (NoMovesPopupUI* p = self.get()) p->ShowMoveAdvert();
  }, {}, true);
}

void NoMovesPopupUI::ShowMoveAdvert() {
  // Tested again because the question's OK comes later than the tap, when the popup may already be
  // on its way out.
  if (mbLeaving || mbRewarded) return;
  platform::Analytics::LogEvent("NoMovesPlus3AD", "NoMovesPlus3AD", "NoMovesPlus3AD_" + stageflow::SystemLanguageName());
  AdmobManager* ads = AdmobManager::Instance();
  if (!ads) return;
  eng::Weak<NoMovesPopupUI> self(this);
  ads->Show_rewardedAD_MoveMore([self] {
    NoMovesPopupUI* p = self.get();
    if (!p || p->mbRewarded || p->mbLeaving) return;  // a reward lands once, on a popup still open
    p->mbRewarded = true;
    GameManager* gm = GameManager::Instance();
    // The count falls when the reward arrives, not when the advert starts: of 2 left, an advert
    // broken off without a reward leaves 2, a rewarded one leaves 1. The flag then withdraws the
    // offer for the next opening.
    gm->SetNoMoveAD(gm->GetNoMoveAD() - 1);
    gm->noMoveShowAd_Onetime = true;
    p->Continue(kAdvertMoves);
  });
}

// The flag is raised first, so nothing called from here on can start another way out. The moves
// are added before the HUD is written and before play resumes, so both see the new number.
void NoMovesPopupUI::Continue(int moves) {
  GameManager* gm = GameManager::Instance();
  mbLeaving = true;
  gm->miMoveCount += moves;
  stageflow::HudUpdateText();
  gm->mgamestate = GameState::InputWait;
  CloseSelf();
}

void NoMovesPopupUI::ClickQuitButton() {
  if (mbLeaving) return;
  mbLeaving = true;
  // Closing does not touch the turn state, which is what lets the delayed call below still find
  // the failure in place.
  CloseSelf();
  // The failure result once the popup has gone; the turn state is still ResultFail.
  eng::Tweens::DelayedCall(0.2f, [] {
    // The callback captures nothing of the popup, which may be gone after the delay, and checks
    // that the game manager still exists at that time.
    if (GameManager::Exists()) GameManager::Instance()->CB_MsgResult();
  });
}

// The popup is hidden only when Close runs its callback; if it has been destroyed before that,
// there is nothing left to hide.
void NoMovesPopupUI::CloseSelf() {
  eng::Weak<NoMovesPopupUI> self(this);
  Close([self] {
    if (NoMovesPopupUI* p = self.get()) GameManager::Instance()->HidePopup(p->GetObject());
  });
}
