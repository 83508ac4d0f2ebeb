/*
 * Runs four lobby popups: a random attendance gift, the mission of the day, a time-event notice
 * and gold received by push message. The lobbydaily functions register the component types, build
 * a popup from its template and call its Show; CloseAndHide takes it down again. Balances, mission
 * state and push data live in GameManager, while a popup keeps little more than what it displays.
 * The moment of granting differs: the attendance gift is stored on opening, the mission's coins on
 * pressing BtnGet and the push gold after closing. Closing the attendance popup opens the mission
 * popup.
 */
#include "lobby/DailyPopups.h"

#include <charconv>
#include <cstdio>

#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "core/PopupLayoutTypes.h"
#include "core/PopupServices.h"
#include "data/schema/GameTableDailyMission_generated.h"
#include "engine/Animation.h"
#include "engine/Layouts.h"
#include "engine/Random.h"
#include "engine/Tweener.h"
#include "engine/Widgets.h"
#include "lobby/LobbyUI.h"
#include "platform/Clock.h"
#include "platform/PushInbox.h"

namespace {

// root must not be null here; an absent child or one without a label is passed over.
void SetLabel(eng::Object* root, const char* path, const std::string& text) {
  if (eng::Object* o = root->Find(path))
    if (auto* l = o->GetComponent<eng::Label>()) l->SetText(text);
}
void SetActive(eng::Object* root, const char* path, bool on) {
  if (eng::Object* o = root->Find(path)) o->SetActive(on);
}

// Every lobbydaily function calls this before building from a template; the static flag makes all
// calls after the first return at once.
void EnsureLayoutTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterLayoutComponent<AttendPopupUI>("AttendPopupUI");
  RegisterLayoutComponent<DailyMissionPopupUI>("DailyMissionPopupUI");
  RegisterLayoutComponent<DailyTimeEventPopup>("DailyTimeEventPopup");
  RegisterLayoutComponent<PushRewardPopup>("PushRewardPopup");
}

// Closes the popup, hides it once Close reports back, then runs after. The popup is held weakly
// because it may be gone by then; after runs in either case, so it must not rely on the popup.
template <class P>
void CloseAndHide(P* p, std::function<void()> after = {}) {
  eng::Weak<P> self(p);
  p->Close([self, after] {
    if (P* q = self.get()) GameManager::Instance()->HidePopup(q->GetObject());
    if (after) after();
  });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Attendance

void AttendPopupUI::RewardOf(int r, AttendRewardType& type, int& quantity) {
  // below is an exclusive upper bound and the rows must stay in ascending order, since the first
  // match wins. With a roll of 0..9999 a row's chance is its distance from the row before: 80
  // coins 4%, 50 coins 36%, one bomb boost 20%, one cross bomb 8%, two 2%, one hammer 27%, two
  // hammers 3%.
  struct Band {
    int below;
    AttendRewardType type;
    int quantity;
  };
  static const Band kBands[] = {
      {400, AttendRewardType::Coin, 80},      {4000, AttendRewardType::Coin, 50},
      {6000, AttendRewardType::Boost_Bomb, 1}, {6800, AttendRewardType::CrossBomb, 1},
      {7000, AttendRewardType::CrossBomb, 2}, {9700, AttendRewardType::Hammer, 1},
      {10000, AttendRewardType::Hammer, 2},
  };
  // A roll of 6900 passes the first four rows, is below 7000 and gives two cross bombs.
  for (const Band& b : kBands)
    if (r < b.below) {
      type = b.type;
      quantity = b.quantity;
      return;
    }
  // Reached only by a roll of 10000 or more; it ensures that both outputs are set whatever the
  // input.
  type = AttendRewardType::Hammer;
  quantity = 2;
}

void AttendPopupUI::Show() {
  ShowInit(150, true);
  ChangeLanguage();
  m_bADCheck = false;
  PopupPlayEffect("Effect_OpenAttendPopup", 1.f);
  // Must come before GetAttendReward, which stores the type and quantity rolled here.
  CheckAttendReward();
  SetBtnObject(GetObject()->Find("Popup/Bottom/BtnCheck"));
  SetBtnObject(GetObject()->Find("Popup/Bottom/BtnClose"));
  // The gift is stored before any button can be pressed.
  GetAttendReward(false);
  SetActive(GetObject(), "Popup/Center/GetReward", true);
  if (eng::Object* c = GetObject()->Find("Popup/Character"))
    if (auto* fig = c->GetComponent<eng::SkeletonFigure>()) {
      // Played once on track 0, with the looping idle queued behind it on the same track.
      fig->SetAnimation(0, "happy2", false);
      fig->AddAnimation(0, "idle", true, 1.66f);
    }
}

void AttendPopupUI::ChangeLanguage() {
  SetLabel(GetObject(), "Popup/Bottom/BtnCheck/Label", PopupMsg("Popup_Msg_Common_Button_Ok"));
  SetLabel(GetObject(), "Popup/Top/Title", PopupMsg("Popup_AttendPopup_Title"));
}

// Rolls the gift and draws it, but changes no balance. Another call would roll again and show a
// gift other than the one stored.
void AttendPopupUI::CheckAttendReward() {
  RewardOf(eng::Random::Gameplay().Range(0, 10000), m_Reward_Type, m_Reward_Quantity);
  const bool boost = m_Reward_Type == AttendRewardType::Boost_Bomb;
  // The hammer is the fallback, so a bomb boost gets its name too; that does not show, because
  // Etc_Icon is hidden for a boost.
  const char* icon = m_Reward_Type == AttendRewardType::Coin        ? "Icon_Coin"
                     : m_Reward_Type == AttendRewardType::CrossBomb ? "Item_CrossBomb"
                                                                    : "Item_Hammer";
  if (eng::Object* e = GetObject()->Find("Popup/Center/Reward/Etc_Icon")) {
    e->SetActive(!boost);
    if (auto* s = e->GetComponent<eng::Sprite>()) s->SetSpriteName(icon);
  }
  SetActive(GetObject(), "Popup/Center/Reward/Boost_Icon", boost);
  SetLabel(GetObject(), "Popup/Center/Reward/Label", "+" + std::to_string(m_Reward_Quantity));
}

// Adds to the player's counts each time it is called, with no check for an earlier call, so Show
// must call it just once. Coins go to the balance, the bomb to boost 1, the cross bomb to item 1
// and the hammer to item 0.
void AttendPopupUI::GetAttendReward(bool) {
  GameManager* gm = GameManager::Instance();
  switch (m_Reward_Type) {
    case AttendRewardType::Coin: gm->SetiCoin(gm->GetiCoin() + m_Reward_Quantity); break;
    case AttendRewardType::Boost_Bomb: gm->SetBoostNum(1, gm->GetBoostNum(1) + m_Reward_Quantity); break;
    case AttendRewardType::CrossBomb: gm->SetItemNum(1, gm->GetItemNum(1) + m_Reward_Quantity); break;
    case AttendRewardType::Hammer: gm->SetItemNum(0, gm->GetItemNum(0) + m_Reward_Quantity); break;
  }
}

void AttendPopupUI::OnClick(eng::Object* o) {
  if (o->Name() == "BtnCheck" || o->Name() == "BtnClose") {
    PopupPlayEffect("Effect_ButtonNormal", 1.f);
    OnClickCheckBtn();
  } else if (o->Name() == "BtnAD") {
    PopupPlayEffect("Effect_ButtonNormal", 1.f);
  }
  UIContainer::OnClick(o);
}

void AttendPopupUI::OnBackKey() {
  PopupPlayEffect("Effect_ButtonNormal", 1.f);
  OnClickCheckBtn();
}

// Reached from both buttons and the back key. closing_ keeps a second press from starting another
// flight and opening the mission popup twice.
void AttendPopupUI::OnClickCheckBtn() {
  if (closing_) return;
  closing_ = true;
  GameManager* gm = GameManager::Instance();
  // The flight, its lobby lock and the delayed release belong to the game manager: they
  // outlive the popup.
  gm->StartRoutine(GrantAction());
  CloseAndHide(this, [] { lobbydaily::ShowDailyMissionPopup(); });
  if (LobbyUI* lobby = gm->mLobbyUI.get()) lobby->StartLobbyDialog();
}

// Display only, as the gift was stored when the popup opened. Everything it needs from the popup
// is read before its one wait, and nothing of the popup is touched after it.
eng::Routine AttendPopupUI::GrantAction() {
  GameManager* gm = GameManager::Instance();
  LobbyUI* lobby = gm->mLobbyUI.get();
  const AttendRewardType type = m_Reward_Type;
  eng::Vec3 from{};
  std::string sprite;
  if (eng::Object* r = GetObject()->Find("Popup/Center/Reward")) from = r->WorldPosition();
  if (eng::Object* icon = GetObject()->Find(type == AttendRewardType::Boost_Bomb ? "Popup/Center/Reward/Boost_Icon"
                                                                                   : "Popup/Center/Reward/Etc_Icon"))
    if (auto* s = icon->GetComponent<eng::Sprite>()) sprite = s->spriteName();
  if (lobby) {
    lobby->UpdateCoin();
    lobby->UpdateText();
    // Set for coins as well, although they have no flight; the delayed call below clears it after
    // 0.7 seconds.
    lobby->isPlayingItemEffect = true;
    // Boosts and items fly from the popup's reward to the stage start button. Coins skip this,
    // since UpdateCoin has already dealt with their display.
    if (gm->mSceneType == SceneType::Lobby && type != AttendRewardType::Coin)
      if (eng::Object* to = lobby->stageStartBtn.get())
        EffectManager::Instance()->PlayItemEffect(from, to->WorldPosition(), sprite, Enum_PCurveType::Item,
                                                  Enum_SCurveType::Item, {}, {});
    eng::Weak<LobbyUI> weak(lobby);
    // The lobby may be destroyed within the delay, so the flag is cleared through a weak pointer.
    gm->Invoke(0.7f, [weak] {
      if (LobbyUI* l = weak.get()) l->isPlayingItemEffect = false;
    });
  }
  // The only suspension point. Without a co_await or co_return the function would not be a
  // coroutine.
  co_await eng::NextFrame();
}

// ---------------------------------------------------------------------------------------------
// Daily mission

std::string DailyMissionPopupUI::TimeText(int seconds) {
  // Hours are not padded and not wrapped at a day: 3661 gives "1:01:01" and 86400 gives
  // "24:00:00".
  char text[24];
  std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
  return text;
}

float DailyMissionPopupUI::Progress(int count, int target) {
  // Avoids a division by zero and shows an empty bar when there is no target. Otherwise 3 of 5
  // gives 0.6, and 7 of 5 is held at 1.
  if (target <= 0) return 0.f;
  return std::clamp(static_cast<float>(count) / static_cast<float>(target), 0.f, 1.f);
}

void DailyMissionPopupUI::Show() {
  GameManager* gm = GameManager::Instance();
  eng::Object* r = GetObject();
  // Cleared but not yet collected. BtnGet and BtnCheck are opposites of this value, so exactly one
  // of them is shown.
  const bool claimable = gm->GetToDayMissionClear() && !gm->GetToDayMissionGetReward();
  SetActive(r, "Popup/Bottom/BtnGet", claimable);
  SetActive(r, "Popup/Bottom/BtnCheck", !claimable);
  SetChildBtn(r->Find("Popup/Bottom"));
  const int day = static_cast<int>(GameManager::ToDayMission);
  for (int d = 0; d < 7; ++d) {
    if (eng::Object* o = r->Find("Popup/Week/Day" + std::to_string(d) + "/Today")) o->SetActive(d == day);
  }
  // A negative day turns into a huge index and fails the size test, so the mission text is left
  // empty, as it is for a day beyond the table or a null row.
  const size_t row = static_cast<size_t>(day);
  const std::string mission = row < gm->DailyMissonData.size() && gm->DailyMissonData[row] ? gm->DailyMissonData[row]->Mission : "";
  SetLabel(r, "Popup/Center/Mission", mission);
  // The sprites count from 1: day 0 uses "daily_event_icon_01".
  if (eng::Object* icon = r->Find("Popup/Center/DayIcon"))
    if (auto* s = icon->GetComponent<eng::Sprite>()) s->SetSpriteName("daily_event_icon_0" + std::to_string(day + 1));
  SetLabel(r, "Popup/Center/Reward/Label", "+" + std::to_string(gm->ToDayMission_RewordGold));
  const int count = gm->GetDaily_MissionCount(), target = GameManager::Daily_MaxMissionCount;
  if (eng::Object* bar = r->Find("Popup/Center/Progress/Front"))
    if (auto* s = bar->GetComponent<eng::Sprite>()) s->fillAmount = Progress(count, target);
  SetLabel(r, "Popup/Center/Progress/Count", std::to_string(count) + " / " + std::to_string(target));
  ShowInit(150, true);
  ChangeLanguage();
  // Called once directly so that the time label is filled as soon as the popup opens.
  Loop();
}

void DailyMissionPopupUI::ChangeLanguage() {
  SetLabel(GetObject(), "Popup/Top/Title", PopupMsg("Popup_DailyMission_Title"));
  SetLabel(GetObject(), "Popup/Bottom/BtnCheck/Label", PopupMsg("Popup_Msg_Common_Button_Ok"));
  SetLabel(GetObject(), "Popup/Bottom/BtnGet/Label", PopupMsg("Popup_DarumaBoxPopup_OpenAfter"));
}

// Seconds left until midnight by the platform clock, worked out anew on each pass, so no error
// builds up. At 23:59:30 it is 86400 - 82800 - 3540 - 30 = 30, shown as "0:00:30"; at midnight it
// starts again from 86400.
void DailyMissionPopupUI::Loop() {
  const platform::DateTime now = platform::Clock().Now();
  m_TimeCount = 86400 - 3600 * now.Hour() - 60 * now.Minute() - now.Second();
  SetLabel(GetObject(), "Popup/Center/Time", TimeText(m_TimeCount));
}

// BtnGet tests the claim again instead of relying on the button being hidden: once the mark is
// set, another press while the popup is closing grants nothing.
void DailyMissionPopupUI::OnClick(eng::Object* o) {
  const std::string& n = o->Name();
  GameManager* gm = GameManager::Instance();
  if (n == "BtnCheck") {
    PopupPlayEffect("Effect_ButtonNormal", 1.f);
    OnClickCheckBtn();
  } else if (n == "BtnGet" && gm->GetToDayMissionClear() && !gm->GetToDayMissionGetReward()) {
    PopupPlayEffect("Effect_ButtonNormal", 1.f);
    // The coins and the claim's mark in one frame.
    gm->SetToDayMissionGetReward(true);
    gm->SetiCoin(gm->GetiCoin() + gm->ToDayMission_RewordGold);
    if (LobbyUI* lobby = gm->mLobbyUI.get()) {
      // The lobby's new-mission badge goes out with the claim, and the lobby's coin display is
      // brought up to the new balance.
      if (eng::Object* badge = lobby->DailyMissionNewIcon.get()) badge->SetActive(false);
      lobby->UpdateCoin();
      lobby->UpdateText();
    }
    OnClickCheckBtn();
  }
  UIContainer::OnClick(o);
}

void DailyMissionPopupUI::OnBackKey() {
  PopupPlayEffect("Effect_ButtonNormal", 1.f);
  OnClickCheckBtn();
}

void DailyMissionPopupUI::OnClickCheckBtn() {
  if (!mbClose) CloseAndHide(this);
}

// ---------------------------------------------------------------------------------------------
// Time-event notice

void DailyTimeEventPopup::Show() {
  ShowInit(150, true);
  SetBtnObject(GetObject()->Find("Popup/CloseBtn"));
  if (eng::Object* bell = GetObject()->Find("Popup/Bell"))
    if (auto* t = bell->GetComponent<eng::Tweener>()) t->PlayForward();
  // Started under a name so that ClickCloseButton can stop it.
  StartRoutine(Co_Bell(), "Bell");
}

// The sound follows the opening by one second, while the bell's tween starts at once.
eng::Routine DailyTimeEventPopup::Co_Bell() {
  co_await eng::WaitForSeconds(1.0);
  PopupPlayEffect("Effect_EventIconBell", 1.f);
}

void DailyTimeEventPopup::OnClick(eng::Object* o) {
  if (o->Name() == "CloseBtn") ClickCloseButton();
  UIContainer::OnClick(o);
}

void DailyTimeEventPopup::OnBackKey() { ClickCloseButton(); }

void DailyTimeEventPopup::ClickCloseButton() {
  if (mbClose) return;
  // A popup closed within its first second would otherwise still ring after it is gone.
  StopRoutine("Bell");
  PopupPlayEffect("Effect_ButtonCancel", 1.f);
  CloseAndHide(this);
}

// ---------------------------------------------------------------------------------------------
// Push reward

std::optional<int> PushRewardPopup::GoldOf(const std::string& text) { return platform::PushMessaging::ParseGold(text); }

// Shows the stored text as it is, without parsing it; with no "gold" entry the label is empty.
// Nothing is granted here.
void PushRewardPopup::Show() {
  ShowInit(150, true);
  SetBtnObject(GetObject()->Find("Bottom/BtnCheck"));
  SetBtnObject(GetObject()->Find("Bottom/BtnClose"));
  SetLabel(GetObject(), "Top/Result/Label", PopupMsg("DailyBonus_Title"));
  SetLabel(GetObject(), "Bottom/BtnCheck/Label", PopupMsg("DailyBonus_Confirm"));
  GameManager* gm = GameManager::Instance();
  auto it = gm->PushRewardDic.find("gold");
  SetLabel(GetObject(), "Center/Reward/Label", it == gm->PushRewardDic.end() ? "" : it->second);
}

// Both buttons lead to the same grant in ClosePopup, so closing the popup does not forfeit the
// gold; only the sound differs.
void PushRewardPopup::OnClick(eng::Object* o) {
  if (o->Name() == "BtnClose") PopupPlayEffect("Effect_ButtonCancel", 1.f);
  if (o->Name() == "BtnCheck" || o->Name() == "BtnClose") ClosePopup();
  UIContainer::OnClick(o);
}

void PushRewardPopup::OnBackKey() { ClosePopup(); }

// The gold is granted in the callback after closing, and mbClose turns away a second request. The
// entry is looked up afresh there, as it may have changed while the popup was open.
void PushRewardPopup::ClosePopup() {
  if (mbClose) return;
  CloseAndHide(this, [] {
    GameManager* gm = GameManager::Instance();
    auto it = gm->PushRewardDic.find("gold");
    if (it == gm->PushRewardDic.end()) return;
    // The gold and the table's clearing in one frame; a value that is not an amount grants nothing.
    if (auto gold = GoldOf(it->second)) gm->SetiCoin(gm->GetiCoin() + *gold);
    // Empties the whole table, not just its "gold" entry. A later look-up then finds nothing, so
    // the same message cannot pay twice.
    gm->PushRewardDic.clear();
    if (LobbyUI* lobby = gm->mLobbyUI.get()) lobby->UpdateText();
  });
}

// ---------------------------------------------------------------------------------------------

namespace lobbydaily {

AttendPopupUI* ShowAttendPopup() {
  EnsureLayoutTypes();
  return GameManager::Instance()->ShowFromTemplate<AttendPopupUI>(PopupTemplate::AttendPopup, ShowOrder::ShowThenPush,
                                                                  [](AttendPopupUI& p) { p.Show(); });
}

DailyMissionPopupUI* ShowDailyMissionPopup() {
  EnsureLayoutTypes();
  return GameManager::Instance()->ShowFromTemplate<DailyMissionPopupUI>(
      PopupTemplate::DailyMissionPopup, ShowOrder::ShowThenPush, [](DailyMissionPopupUI& p) { p.Show(); });
}

DailyTimeEventPopup* ShowDailyTimeEventPopup() {
  EnsureLayoutTypes();
  return GameManager::Instance()->ShowFromTemplate<DailyTimeEventPopup>(
      PopupTemplate::DailyTimeEventPopup, ShowOrder::PushThenShow, [](DailyTimeEventPopup& p) { p.Show(); });
}

// Returns null without opening anything when there is no "gold" entry or its text is not an
// amount. The test uses the same parser as the grant in ClosePopup, so an unchanged value that
// opens the popup also pays out.
PushRewardPopup* ShowPushRewardPopup() {
  GameManager* gm = GameManager::Instance();
  auto it = gm->PushRewardDic.find("gold");
  if (it == gm->PushRewardDic.end()) return nullptr;
  if (!PushRewardPopup::GoldOf(it->second)) {
    // Refused as the push inbox refuses it: nothing to show.
    gm->PushRewardDic.clear();
    return nullptr;
  }
  EnsureLayoutTypes();
  return gm->ShowFromTemplate<PushRewardPopup>(PopupTemplate::PushRewardPopup, ShowOrder::ShowThenPush,
                                               [](PushRewardPopup& p) { p.Show(); });
}

}  // namespace lobbydaily
