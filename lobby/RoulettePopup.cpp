/*
 * Runs the lobby's prize wheel, where the result is fixed before anything turns. Show draws the
 * slot, RollRoulette grants its prize and uses up the spin, and Co_Spin then plays a turn whose
 * length depends on that slot. When no spin is left, the popup offers an ad instead, and watching
 * it turns the ad chance into a normal spin. Spin counts live in the game manager, while
 * SlotIndex, spinNow and isRollRoulette link the draw, the animation and the closing effect. Two
 * endless routines update the countdown and the lights until they are stopped by name.
 */
#include "lobby/RoulettePopup.h"

#include <cstdio>

#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "core/MsgPopupUI.h"
#include "core/PopupLayoutTypes.h"
#include "core/PopupServices.h"
#include "data/VoiceManager.h"
#include "data/RecollectionTextureLoader.h"
#include "engine/Animation.h"
#include "engine/Layouts.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "lobby/LobbyUI.h"
#include "platform/Analytics.h"
#include "services/AdmobManager.h"

namespace {

// Indexed by slot, in the same order as the cases of GrantPrize. Changing one without the other
// would show a prize that isn't paid.
const char* kSlotPictures[6] = {"Icon_Coin", "BlueVertical", "Item_Hammer", "Item_Swap", "Item_CrossBomb", "RedFrame"};

void SetLabel(eng::Object* root, const char* path, const std::string& text) {
  if (eng::Object* o = root->Find(path))
    if (auto* l = o->GetComponent<eng::Label>()) l->SetText(text);
}
void SetActive(eng::Object* root, const char* path, bool on) {
  if (eng::Object* o = root->Find(path)) o->SetActive(on);
}

void EnsureLayoutType() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterLayoutComponent<RouletteBoxPopup>("RouletteBoxPopup");
}

}  // namespace

// Maps a draw from 0 to 99 to a slot by cumulative bounds, giving shares of 20, 16, 18, 8, 8 and
// 30 percent. A draw of 53 is slot 2 and 54 is slot 3.
int RouletteBoxPopup::SlotOf(int r) {
  if (r < 20) return 0;
  if (r < 36) return 1;
  if (r < 54) return 2;
  if (r < 62) return 3;
  if (r < 70) return 4;
  return 5;
}

void RouletteBoxPopup::SetCenter(const char* key) {
  if (eng::Object* c = GetObject()->Find("Popup/Wheel/Center"))
    if (auto* s = c->GetComponent<eng::Sprite>()) {
      const std::string name = RecollectionTextureLoader::Spin_Panel_Mirel_CenterTexture(key);
      // An empty name keeps the sprite that is already there.
      if (!name.empty()) s->SetSpriteName(name);
    }
}

void RouletteBoxPopup::Character(const char* anim, bool loop) {
  if (eng::Object* c = GetObject()->Find("Popup/Character"))
    if (auto* fig = c->GetComponent<eng::SkeletonFigure>()) fig->SetAnimation(0, anim, loop);
}

void RouletteBoxPopup::Show() {
  GameManager* gm = GameManager::Instance();
  eng::Object* r = GetObject();
  ShowInit(150, true);
  // The corner cross is "BtnClose" in the layout.
  for (const char* b : {"Popup/Get_Btn", "Popup/BtnClose", "Popup/CloseBtn", "Popup/SHOWAD"}) SetBtnObject(r->Find(b));
  multiple = 1;
  LookADBool = false;
  SetActive(r, "Popup/Get_Btn", true);
  for (const char* o : {"Popup/CloseBtn", "Popup/Wheel/Effect", "Popup/SHOWAD", "Popup/AD_Btn", "Popup/SHOWAD/AD"}) SetActive(r, o, false);
  // The prize is decided here, not at the click. An ad watched later doesn't draw again, so the
  // same slot stands until the next Show.
  SlotIndex = SlotOf(eng::Random::Gameplay().Range(0, 100));
  // Co_Spin turns the plate relative to where it stands, so a leftover angle would shift the slot
  // it stops on.
  if (eng::Object* plate = r->Find("Popup/Wheel/Plate")) plate->localRotation = 0;
  Time_Secend = 0;
  isRollRoulette = false;
  EffectTime = 0.1f;
  ChangeLanguage();
  for (int i = 0; i < 6; ++i)
    if (eng::Object* slot = r->Find("Popup/Wheel/Plate/Slot" + std::to_string(i) + "/Icon"))
      if (auto* s = slot->GetComponent<eng::Sprite>()) s->SetSpriteName(kSlotPictures[i]);
  // Co_Light reads EffectTime anew for each wait, so the slower 1 second set below still reaches a
  // routine that is already running.
  StartRoutine(Co_Light(), "Light");
  // Without a spin the wheel can't be started: Get_Btn is hidden and SHOWAD takes its place.
  // Depending on the ad count, that button offers the ad or merely closes the popup.
  if (gm->GetSpinCount() == 0) {
    SetActive(r, "Popup/SHOWAD", true);
    StartRoutine(TimeText(), "TimeText");
    if (gm->GetSpinCount_AD() == 1) {
      SetLabel(r, "Popup/SHOWAD/Label", "AD");
      SetActive(r, "Popup/SHOWAD/AD", true);
    } else {
      SetLabel(r, "Popup/SHOWAD/Label", PopupMsg("Popup_DarumaBoxPopup_OpenAfter"));
    }
    SetActive(r, "Popup/CloseBtn", false);
    SetActive(r, "Popup/Get_Btn", false);
    SetCenter("GoBack");
    EffectTime = 1.f;
  } else {
    SetCenter("Rolling");
    SetActive(r, "Popup/Wheel/Effect", true);
  }
  Character("idle", true);
}

void RouletteBoxPopup::ChangeLanguage() {
  eng::Object* r = GetObject();
  SetLabel(r, "Popup/Top/Title", PopupMsg("RouletteTitle"));
  SetLabel(r, "Popup/Desc", PopupMsg("RouletteDesc"));
  SetLabel(r, "Popup/Get_Btn/Label", PopupMsg("RouletteBtn_Bottom"));
  SetLabel(r, "Popup/CloseBtn/Label", PopupMsg("Popup_DarumaBoxPopup_OpenAfter"));
}

void RouletteBoxPopup::OnClick(eng::Object* o) {
  // No input is taken while the wheel turns, so neither a second spin nor an early close can cut
  // in.
  if (spinNow || mbClose) return;
  const std::string& n = o->Name();
  GameManager* gm = GameManager::Instance();
  if (n == "Get_Btn") {
    RollRoulette();
  } else if (n == "CloseBtn" || n == "BtnClose" || n == "CloseCross") {
    ClickCloseButton();
  } else if (n == "SHOWAD") {
    // With no ad chance left this button shows the countdown and works as a close button.
    if (gm->GetSpinCount_AD() == 0) {
      ClickCloseButton();
    } else if (AdmobManager* ads = AdmobManager::Instance(); ads && ads->IsLoadRewardAD_RouletteOneMore()) {
      VoiceManager::Instance()->Play_Voice("Voice_ShowReadyAds", 1.f);
      eng::Weak<RouletteBoxPopup> self(this);
      // The ad starts only after the player confirms, and the weak reference covers a popup that
      // has gone by then.
      gm->ShowMsgPopup(MsgPopupType::OKCancel, PopupMsg("Popup_Msg_AD_Center"), [self] {
        if (RouletteBoxPopup* p = self.get()) p->OK_AD();
      }, {}, true);
    } else {
      gm->ShowMsgPopup(MsgPopupType::OK, PopupMsg("Popup_Msg_AD_Center_NoAds"));
    }
  }
  UIContainer::OnClick(o);
}

void RouletteBoxPopup::OnBackKey() {
  if (spinNow || mbClose) return;
  ClickCloseButton();
}

void RouletteBoxPopup::RollRoulette() {
  GameManager* gm = GameManager::Instance();
  PopupPlayEffect("Effect_ButtonNormal", 1.f);
  spinNow = true;
  SetActive(GetObject(), "Popup/CloseBtn", false);
  SetActive(GetObject(), "Popup/Get_Btn", false);
  // The prize and the spin spent, in this frame: one commit.
  GrantPrize();
  // A normal spin is used before an ad spin. After a watched ad the count is 1 as well, so that
  // spin is also taken here.
  if (gm->GetSpinCount() == 1) gm->SetSpinCount(0);
  else gm->SetSpinCount_AD(0);
  if (LobbyUI* lobby = gm->mLobbyUI.get()) lobby->RoulletteSetting_Lobby();
  PopupPlayEffect("Effect_RollingPan", 1.f);
  // Stays set after the wheel stops, and tells ClickCloseButton that there is a prize to fly to
  // the lobby.
  isRollRoulette = true;
  // Co_Spin starts from these values, and they must be reset before it is started.
  Speed = 6;
  Testinte = 1;
  TestFloat = 0;
  Time_Secend = 0;
  StartRoutine(Co_Spin(), "Spin");
  Character("happy", true);
}

// Testinte is the base speed, the same for all slots, and TestFloat an extra that climbs to the
// slot's peak and falls back. Speeds change per frame while the turn is scaled by dt. At 60 frames
// a second the base reaches 6 * 60 = 360 degrees a second after about one second.
eng::Routine RouletteBoxPopup::Co_Spin() {
  eng::Object* plate = GetObject()->Find("Popup/Wheel/Plate");
  // This alone makes the stopping angle differ by slot. At 60 frames a second, a peak of 10 would
  // add roughly 60 degrees over the two middle phases. IndexRotate needs an entry for each slot
  // from 0 to 5.
  const float peak = IndexRotate[static_cast<size_t>(SlotIndex)];
  while (Time_Secend < 5.48f) {
    const float dt = static_cast<float>(eng::Time::deltaTime());
    float turn = 0;
    if (Time_Secend < 1.467f) {
      turn = Speed * Testinte * dt;
      if (Testinte < 60) Testinte += 1;
    } else if (Time_Secend < 2.48f) {
      turn = Speed * (Testinte + TestFloat) * dt;
      if (TestFloat < peak) TestFloat += 1;
    } else if (Time_Secend < 3.48f) {
      turn = Speed * (Testinte + TestFloat) * dt;
      if (TestFloat > 0) TestFloat -= 1;
    } else {
      turn = Speed * Testinte * dt;
      // Losing 0.5 a frame, a base of 60 reaches zero after 120 frames, which is the 2 seconds of
      // this phase at 60 frames a second.
      if (Testinte > 0) Testinte -= 0.5f;
    }
    if (plate) plate->localRotation -= turn;
    Time_Secend += dt;
    co_await eng::NextFrame();
  }
  // Clicks and the back key work again from here, together with the close button shown below.
  spinNow = false;
  SetActive(GetObject(), "Popup/CloseBtn", true);
  if (eng::Object* won = GetObject()->Find("Popup/Wheel/Plate/Slot" + std::to_string(SlotIndex))) {
    won->localScale = {1.25f, 1.25f, 1};
    eng::Tweens::Scale(won, {1, 1, 1}, 0.5f).SetOwner(this);
  }
  StopRoutine("Light");
  StartRoutine(Co_Light(), "Light");
  Character("fun", false);
  // "fun" plays once, and "idle" is queued behind it so the figure doesn't freeze on the last
  // pose.
  if (eng::Object* c = GetObject()->Find("Popup/Character"))
    if (auto* fig = c->GetComponent<eng::SkeletonFigure>()) fig->AddAnimation(0, "idle", true, 1.83f);
}

// Called before the wheel turns, so the prize doesn't depend on the animation finishing. The
// default case is slot 5.
void RouletteBoxPopup::GrantPrize() {
  GameManager* gm = GameManager::Instance();
  switch (SlotIndex) {
    case 0: gm->SetiCoin(gm->GetiCoin() + 60 * multiple); break;
    case 1: gm->PlusBoostNum(0, multiple); break;
    case 2: gm->SetItemNum(0, gm->GetItemNum(0) + multiple); break;
    case 3: gm->SetItemNum(3, gm->GetItemNum(3) + multiple); break;
    case 4: gm->SetItemNum(1, gm->GetItemNum(1) + multiple); break;
    default: gm->PlusBoostNum(1, multiple); break;
  }
}

// Shows a prize that was already granted. Coins have no flying icon, but the lobby's numbers are
// refreshed for them too.
void RouletteBoxPopup::FlyPrize() {
  GameManager* gm = GameManager::Instance();
  LobbyUI* lobby = gm->mLobbyUI.get();
  if (!lobby) return;
  lobby->isPlayingItemEffect = true;
  if (SlotIndex != 0)
    if (eng::Object* to = lobby->stageStartBtn.get())
      if (eng::Object* from = GetObject()->Find("Popup/Wheel"))
        EffectManager::Instance()->PlayItemEffect(from->WorldPosition(), to->WorldPosition(), kSlotPictures[SlotIndex],
                                                  Enum_PCurveType::Item, Enum_SCurveType::Item, {}, {});
  lobby->UpdateText();
  eng::Weak<LobbyUI> weak(lobby);
  gm->Invoke(0.7f, [weak] {
    if (LobbyUI* l = weak.get()) l->isPlayingItemEffect = false;
  });
}

void RouletteBoxPopup::ClickCloseButton() {
  if (mbClose) return;
  // Must come before Close, because the icon starts from the wheel's position on screen.
  if (isRollRoulette) FlyPrize();
  PopupPlayEffect("Effect_ButtonCancel", 1.f);
  StopRoutine("TimeText");
  eng::Weak<RouletteBoxPopup> self(this);
  Close([self] {
    if (RouletteBoxPopup* p = self.get()) {
      // The lights keep blinking during the closing animation and stop just before the popup is
      // hidden.
      p->StopRoutine("Light");
      GameManager::Instance()->HidePopup(p->GetObject());
    }
  });
}

void RouletteBoxPopup::OK_AD() {
  // Keeps TimeText from writing the countdown over the close button's label from now on.
  LookADBool = true;
  platform::Analytics::LogEvent("RouletteAD", "RouletteAD", "RouletteAD_English");
  eng::Weak<RouletteBoxPopup> self(this);
  if (AdmobManager* ads = AdmobManager::Instance())
    ads->Show_rewardedAD_RouletteOneMore([self] {
      if (RouletteBoxPopup* p = self.get()) p->CB_RefreshADUI_OneMore();
    });
}

void RouletteBoxPopup::CB_RefreshADUI_OneMore() {
  GameManager* gm = GameManager::Instance();
  // Swaps the ad chance for one normal spin. If a spin has become available in the meantime, both
  // counts are left alone.
  if (gm->GetSpinCount() == 0) {
    gm->SetSpinCount_AD(0);
    gm->SetSpinCount(1);
  }
  if (LobbyUI* lobby = gm->mLobbyUI.get()) lobby->RoulletteSetting_Lobby();
  eng::Object* r = GetObject();
  SetActive(r, "Popup/Get_Btn", true);
  SetActive(r, "Popup/CloseBtn", false);
  SetActive(r, "Popup/SHOWAD", false);
  StopRoutine("TimeText");
  SetCenter("Rolling");
  SetLabel(r, "Popup/CloseBtn/Label", PopupMsg("Popup_DarumaBoxPopup_OpenAfter"));
  SetActive(r, "Popup/Wheel/Effect", true);
}

eng::Routine RouletteBoxPopup::TimeText() {
  GameManager* gm = GameManager::Instance();
  for (;;) {
    // A negative remainder counts as zero. The text shows hours and minutes, so 3725 seconds reads
    // "01 : 02", and refreshing every 10 seconds is enough.
    const int s = std::max(0, gm->GetSpinTimeCount());
    char text[24];
    std::snprintf(text, sizeof text, "%02d : %02d", s / 3600, s % 3600 / 60);
    if (!LookADBool) SetLabel(GetObject(), "Popup/CloseBtn/Label", text);
    if (gm->GetSpinCount_AD() == 0) SetLabel(GetObject(), "Popup/SHOWAD/Label", text);
    co_await eng::WaitForSecondsRealtime(10);
  }
}

eng::Routine RouletteBoxPopup::Co_Light() {
  // Phase 0 lights the children with even indexes and phase 1 the odd ones, so neighbours
  // alternate. The loop has no end of its own and relies on StopRoutine("Light").
  for (int phase = 0;; phase ^= 1) {
    if (eng::Object* lights = GetObject()->Find("Popup/Wheel/Lights"))
      for (size_t i = 0; i < lights->ChildCount(); ++i)
        if (auto* s = lights->Child(i)->GetComponent<eng::Sprite>()) {
          const bool on = (i % 2 == 0) == (phase == 0);
          const std::string name = RecollectionTextureLoader::EffectLight_PanelSpin(on ? "on" : "off");
          s->SetSpriteName(name.empty() ? (on ? "Roulette_LightOn" : "Roulette_LightOff") : name);
        }
    co_await eng::WaitForSeconds(EffectTime);
  }
}

RouletteBoxPopup* lobbydaily::ShowRoulettePopup() {
  // Registers the component before the template is requested, so the layout can name it.
  EnsureLayoutType();
  return GameManager::Instance()->ShowFromTemplate<RouletteBoxPopup>(PopupTemplate::RoulettePopup, ShowOrder::ShowThenPush,
                                                                     [](RouletteBoxPopup& p) { p.Show(); });
}
