/*
 * Runs the popup that offers new lives for coins or for an advert. Show wires the buttons,
 * remembers a result popup that opened it and starts a loop that keeps the countdown and the
 * refill buttons up to date. Both refills fill the lives through the same game manager call and
 * then close through ClickCloseButton, which stops the loop first. Callbacks that run later hold a
 * weak handle, because the popup may be gone by then.
 */
#include "stage/NoFlowerPopup.h"

#include <cstdio>

#include "core/GameManager.h"
#include "core/MsgPopupUI.h"
#include "data/LM.h"
#include "engine/Widgets.h"
#include "lobby/LobbyUI.h"
#include "platform/Analytics.h"
#include "services/AdmobManager.h"
#include "stage/ResultPopupUI.h"
#include "stage/StageFlowHooks.h"
#include "stage/StartBoosts.h"

using stagepopup::At;
using stagepopup::SetText;

namespace {
std::string SceneName() { return eng::Engine::Current().ActiveSceneName(); }

// Outside the lobby scene there are no such texts to update; inside it the handle may still be
// empty.
void RefreshLobbyTexts() {
  if (SceneName() != "Lobby") return;
  if (LobbyUI* lobby = GameManager::Instance()->mLobbyUI.get()) lobby->UpdateText();
}

std::string FlowerLog() {
  const GameManager* gm = GameManager::Instance();
  return "StageID : " + std::to_string(gm->GetRecentStageNum()) + "_Gold : " + std::to_string(gm->GetiCoin());
}

// A button the player cannot use: no taps, drawn faded.
void SetUsable(eng::Object* b, bool on) {
  if (!b) return;
  if (auto* c = b->GetComponent<eng::BoxCollider>()) c->SetEnabled(on);
  std::vector<eng::Widget*> widgets;
  b->GetComponentsInChildren(widgets, true);
  // The object's own widget is added by hand in case the search covers children only. Should it be
  // listed twice, it just gets the same alpha again.
  if (auto* own = b->GetComponent<eng::Widget>()) widgets.push_back(own);
  for (eng::Widget* w : widgets) w->alpha = on ? 1.f : 0.45f;
}
}  // namespace

void NoFlowerPopup::Awake() {
  eng::Object* r = GetObject();
  sTitle = At<eng::Label>(r, "Popup/Top/Title");
  sCenter = At<eng::Label>(r, "Popup/Center/Msg");
  sNextLabel = At<eng::Label>(r, "Popup/Center/Timer/Caption");
  Label_admissionTime = At<eng::Label>(r, "Popup/Center/Timer/Time");
  BtnYes = r->Find("Popup/Bottom/BtnYes");
  BtnAD = r->Find("Popup/Bottom/BtnAD");
  BtnClose = r->Find("Popup/Top/BtnClose");
  sBtn = At<eng::Label>(r, "Popup/Bottom/BtnYes/Label");
  sAdBtn = At<eng::Label>(r, "Popup/Bottom/BtnAD/Label");
  priceText = At<eng::Label>(r, "Popup/Bottom/BtnYes/Price");
  UIContainer::Awake();
}

void NoFlowerPopup::ChangeLanguage() {
  SetText(sTitle, LM::GetMsg("Popup_NoFlowerPopup_Title"));
  SetText(sBtn, LM::GetMsg("Popup_NoFlowerPopup_Bottom_Btn"));
  SetText(sAdBtn, LM::GetMsg("Popup_NoFlowerPopup_ADBtn"));
  SetText(sNextLabel, LM::GetMsg("Popup_NoFlowerPopup_NextFlower"));
  // RefreshRefills picks between the same two messages, so a change to this choice has to be made
  // in both places.
  SetText(sCenter, LM::GetMsg(RefillOffered() ? "Popup_NoFlowerPopup_Center" : "Popup_NoFlowerPopup_Full"));
}

void NoFlowerPopup::Show(OptionCallback closeCallback, eng::Object* caller) {
  ShowInit(150, true);
  ChangeLanguage();
  mCloseCallBack = std::move(closeCallback);
  SetBtnObject(BtnYes.get());
  SetBtnObject(BtnClose.get());
  SetBtnObject(BtnAD.get());
  SetCloseButton(BtnClose.get());
  SetText(priceText, std::to_string(kRefillPrice));
  // The handle stays empty unless the caller carries a ResultPopupUI, so declining after a lobby
  // button closes just this popup.
  mUIObject = caller ? caller->GetComponent<ResultPopupUI>() : nullptr;
  mbRefillsOn = !RefillOffered();  // forces the first refresh
  RefreshRefills();
  // ClickCloseButton stops the routine by this name, so the two strings must stay equal.
  StartRoutine(Co_Time(), "Co_TimeCoroutine");
}

// Minutes do not roll over into hours: 3725 seconds give "62:05". A negative time reads "00:00",
// and even the largest int fits the buffer.
std::string NoFlowerPopup::TimeText(int seconds) {
  if (seconds < 0) seconds = 0;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
  return buf;
}

bool NoFlowerPopup::RefillOffered() const {
  return GameManager::Instance()->GetInt_admission() < LivesClockPart::kMaxAdmission;
}

// Buttons and message are touched only when the offer changes, the clock on each call. If the last
// missing life arrives while the popup is open, the refills fade and the clock turns to "MAX".
void NoFlowerPopup::RefreshRefills() {
  const bool on = RefillOffered();
  if (on != mbRefillsOn) {
    mbRefillsOn = on;
    SetUsable(BtnYes.get(), on);
    SetUsable(BtnAD.get(), on);
    SetText(sCenter, LM::GetMsg(on ? "Popup_NoFlowerPopup_Center" : "Popup_NoFlowerPopup_Full"));
  }
  SetText(Label_admissionTime, on ? TimeText(GameManager::Instance()->GetInt_Time_Admission()) : std::string("MAX"));
}

// The loop has no end of its own and runs until it is stopped by name. Real time keeps the clock
// going even if game time is paused.
eng::Routine NoFlowerPopup::Co_Time() {
  for (;;) {
    RefreshRefills();
    co_await eng::WaitForSecondsRealtime(0.1);
  }
}

void NoFlowerPopup::OnClick(eng::Object* o) {
  if (mbClose) return;
  const std::string& n = o->Name();
  if (n == "BtnYes") {
    // Asked again at the tap, since the buttons are refreshed only every 0.1 seconds and the lives
    // may have filled up in between.
    if (!RefillOffered()) return;
    stageflow::PlayEffect("Effect_ButtonNormal");
    ClickBuyButton();
  } else if (n == "BtnClose") {
    stageflow::PlayEffect("Effect_ButtonCancel");
    const std::string scene = SceneName();
    if (scene == "Game") ClickNoBuyClickButton();
    else if (scene == "Lobby") ClickCloseButton();
  } else if (n == "BtnAD") {
    if (!RefillOffered()) return;
    stageflow::PlayEffect("Effect_ButtonNormal");
    eng::Weak<NoFlowerPopup> self(this);
    // The advert starts only from the question's OK; by then this popup may have closed, hence the
    // handle in the callback.
    GameManager::Instance()->ShowMsgPopup(MsgPopupType::OKCancel, LM::GetMsg("Popup_Msg_AD_Center"), [self] {
      if (NoFlowerPopup* p = self.get()) p->ShowRefillAdvert();
    }, {}, true);
  }
}

void NoFlowerPopup::OnBackKey() {
  if (mbClose) return;
  stageflow::PlayEffect("Effect_ButtonCancel");
  const std::string scene = SceneName();
  if (scene == "Game") ClickNoBuyClickButton();
  else if (scene == "Lobby") ClickCloseButton();
}

void NoFlowerPopup::ClickBuyButton() {
  GameManager* gm = GameManager::Instance();
  // With 299 coins nothing is charged and the popup makes way for the coin shop; with exactly 300
  // the purchase goes through and leaves 0.
  if (gm->GetiCoin() < kRefillPrice) {
    ClickCloseButton();
    stageflow::OfferCoinShop();
    return;
  }
  gm->SetiCoin(gm->GetiCoin() - kRefillPrice);
  gm->Admission_AdsLooksOrBuyAdmission();
  // Logged after the payment, so the gold in the entry is what remains: 1000 coins before the
  // purchase are logged as 700.
  platform::Analytics::LogEvent("PurchaseFlower", "Log", FlowerLog());
  RefreshLobbyTexts();
  ClickCloseButton();
  gm->ShowMsgPopup(MsgPopupType::OK, LM::GetMsg("Popup_Msg_ShopBuy"));
}

void NoFlowerPopup::ShowRefillAdvert() {
  AdmobManager* ads = AdmobManager::Instance();
  if (!ads || mbRewarded || mbClose) return;
  eng::Weak<NoFlowerPopup> self(this);
  ads->ShowRewardAD([self] {
    NoFlowerPopup* p = self.get();
    if (!p || p->mbRewarded || p->mbClose) return;  // once, and only to a popup still open
    // Set before the lives are filled, so a second reward call for the same popup is turned away
    // by the test above.
    p->mbRewarded = true;
    GameManager::Instance()->Admission_AdsLooksOrBuyAdmission();
    RefreshLobbyTexts();
    p->ClickCloseButton();
  });
}

void NoFlowerPopup::ClickCloseButton() {
  // Stopped before closing starts, so the loop no longer changes labels and buttons while the
  // popup goes away.
  StopRoutine("Co_TimeCoroutine");
  eng::Weak<NoFlowerPopup> self(this);
  Close([self] {
    if (NoFlowerPopup* p = self.get()) p->CB_Close();
  });
}

void NoFlowerPopup::ClickNoBuyClickButton() {
  // Taken before closing, so that no member of this popup has to be read once its closing is under
  // way.
  ResultPopupUI* result = mUIObject.get();
  ClickCloseButton();
  if (result) result->ClickCloseButton();
}

void NoFlowerPopup::CB_Close() {
  platform::Analytics::LogEvent("NoPurchaseFlower", "Log", FlowerLog());
  GameManager::Instance()->HidePopup(GetObject());
}
