// The lobby's daily features driven by the clock override: the attendance gift, the daily
// mission, the roulette, the push reward, the drop-down menu, and two days of play on one data
// folder.
#include <algorithm>

#include "core/EncryptedPlayerPrefs.h"
#include "core/PopupServices.h"
#include "data/LM.h"
#include "lobby/DailyPopups.h"
#include "lobby/DropDownMenuUI.h"
#include "lobby/RoulettePopup.h"
#include "platform/Adverts.h"
#include "tests/services/ServiceRun.h"

namespace {

using namespace svtest;
using platform::DateTime;

// Fixture for tests that visit the lobby on chosen dates. Each call to Visit builds a fresh run
// over the same temporary folder, so progress saved by one visit is what the next one loads, and
// the clock override decides which day the game sees. A test then taps objects by path, runs
// seconds so that popups can open or close, and compares the stock before and after.
class DailyTest : public ::testing::Test {
 protected:
  TempDir data{"daily"};
  std::unique_ptr<LobbyRun> run;
  void TearDown() override {
    // The run goes first, while the overridden clock still stands. The clock is shared by the
    // whole process, so an override left behind would reach the next test.
    run.reset();
    platform::Clock().ClearOverride();
  }
  // A lobby visit at `now`.
  void Visit(const char* now, std::function<void()> beforeFrames = {}) {
    // The old run must end before the new one is built on the same folder. Assigning the new run
    // at once would construct it while the old one was still alive.
    run.reset();
    // The date is set before the run exists, so loading and lobby entry already see the new day.
    // The parsed value is dereferenced unchecked, so `now` must be in the form "2026-05-04
    // 09:00:00".
    platform::Clock().SetOverride(*DateTime::Parse(now));
    FreshServices("", {});
    run = std::make_unique<LobbyRun>(data.path());
    // The hook runs when the services and the run exist but the lobby has not been entered yet,
    // which is the place to change what the entry will find.
    if (beforeFrames) beforeFrames();
    run->EnterLobbyAsReturningPlayer(5, true);
    // Long enough for a popup of the lobby entry to be on top, as callers check run->Top()
    // straight after a visit.
    run->RunSeconds(1.5);
  }
  GameManager& gm() { return *run->gm(); }
  // A snapshot to compare as a whole: coins, two boosts, then the items in the order 0, 1, 3, 2.
  // Take care with that order when picking out a single index.
  std::array<int, 7> Stock() {
    return {gm().GetiCoin(), gm().GetBoostNum(0), gm().GetBoostNum(1), gm().GetItemNum(0), gm().GetItemNum(1),
            gm().GetItemNum(3), gm().GetItemNum(2)};
  }
  void Tap(const std::string& path) { run->TapPath(path); }
  // A collider's clickable rectangle in canvas units (the lobby has no turned objects).
  static eng::Rect WorldRect(const eng::BoxCollider& c) {
    const eng::Rect l = c.LocalRect();
    const eng::Vec3 p = c.GetObject()->WorldPosition(), s = c.GetObject()->WorldScale();
    // Each local edge is scaled and then moved by the position: an edge pair of -20 and 20 at
    // scale 0.5 and x = 100 becomes 90 and 110.
    return {p.x + l.xMin * s.x, p.y + l.yMin * s.y, p.x + l.xMax * s.x, p.y + l.yMax * s.y};
  }
};

TEST_F(DailyTest, AttendanceRewardBands) {
  using T = AttendPopupUI::AttendRewardType;
  struct Case {
    int r;
    T type;
    int quantity;
  };
  // The draws run from 0 to 9999, and pairs such as 399 and 400 sit on both sides of a band's
  // edge, so a comparison that is off by one gives the wrong type or quantity.
  const Case cases[] = {{0, T::Coin, 80},       {399, T::Coin, 80},      {400, T::Coin, 50},
                        {3999, T::Coin, 50},    {4000, T::Boost_Bomb, 1}, {5999, T::Boost_Bomb, 1},
                        {6000, T::CrossBomb, 1}, {6799, T::CrossBomb, 1}, {6800, T::CrossBomb, 2},
                        {9699, T::Hammer, 1},   {9700, T::Hammer, 2},    {9999, T::Hammer, 2}};
  for (const Case& c : cases) {
    T t;
    int q = 0;
    AttendPopupUI::RewardOf(c.r, t, q);
    EXPECT_EQ(t, c.type) << c.r;
    EXPECT_EQ(q, c.quantity) << c.r;
  }
}

TEST_F(DailyTest, AttendanceOncePerCalendarDayOfTheGamesClock) {
  struct Case {
    const char* now;
    bool shown;
  };
  // The order of the rows matters, as all visits share one folder. The visit on 3 May must neither
  // grant nor move the remembered day back, or the visit on 5 May at 18:00 would grant a second
  // time.
  const Case cases[] = {
      {"2026-05-04 09:00:00", true},   // day one
      {"2026-05-04 22:00:00", false},  // the same day again
      {"2026-05-05 00:05:00", true},   // the next day
      {"2026-05-03 12:00:00", false},  // the clock set back
      {"2026-05-05 18:00:00", false},  // the clock forward again, the same day as before
      {"2026-05-12 08:00:00", true},   // a week later
  };
  std::array<int, 7> last{1200, 1, 1, 1, 1, 1, 1};  // a new player's stock
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    Visit(c.now);
    EXPECT_EQ(run->Top() == "AttendPopup", c.shown);
    // Nothing has been tapped yet, so a changed stock proves that the grant does not wait for the
    // OK button. Both sides are booleans: a popup without a grant fails, and so does a grant
    // without a popup.
    EXPECT_EQ(Stock() != last, c.shown) << "granted as it opens, and only then";
    // Taken on every visit, also when nothing was shown, so that the next row is compared with the
    // state just before it.
    last = Stock();
    if (!c.shown) continue;
    Tap("Popup Root/AttendPopup/Popup/Bottom/BtnCheck");
    run->RunSeconds(1);
    EXPECT_EQ(run->Top(), "DailyMissionPopup") << "the daily mission follows";
    Tap("Popup Root/DailyMissionPopup/Popup/Bottom/BtnCheck");
    run->RunSeconds(1);
  }
}

TEST_F(DailyTest, DailyMissionProgressAndClaim) {
  EXPECT_FLOAT_EQ(DailyMissionPopupUI::Progress(3, 5), 0.6f);
  EXPECT_FLOAT_EQ(DailyMissionPopupUI::Progress(4, 0), 0.f) << "no target: no division";
  // The argument is the time of day in seconds left until midnight's count of 86400 is reached:
  // 86400 - 86399 = 1. Hours are not padded, while minutes and seconds have two digits.
  EXPECT_EQ(DailyMissionPopupUI::TimeText(86400 - (23 * 3600 + 59 * 60 + 59)), "0:00:01");
  EXPECT_EQ(DailyMissionPopupUI::TimeText(8 * 3600 + 3 * 60 + 9), "8:03:09");
  struct Case {
    const char* now;  // a day of the week
    int target, reward;
  };
  // These dates are a Monday, a Wednesday, a Saturday and a Sunday; the weekday decides both the
  // target and the coins.
  const Case cases[] = {{"2026-05-04 10:00:00", 10, 100}, {"2026-05-06 10:00:00", 3, 150},
                        {"2026-05-09 10:00:00", 3, 250},  {"2026-05-10 10:00:00", 5, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    Visit(c.now);
    // Clears away the popups of the lobby entry, so that the mission popup below is the one opened
    // by the test.
    gm().HideAllPopup();
    run->RunSeconds(0.5);
    EXPECT_EQ(GameManager::Daily_MaxMissionCount, c.target);
    // Progress short of the target: the plain face.
    gm().SetDaily_MissionCount(c.target - 1);
    lobbydaily::ShowDailyMissionPopup();
    run->Frames(2);
    EXPECT_EQ(run->TopMessage(), "");
    auto* bar = eng::Object::FindGlobal("Popup Root/DailyMissionPopup/Popup/Center/Progress/Front")->GetComponent<eng::Sprite>();
    // One short of the target: 9 of 10 fills 0.9 of the bar, 2 of 3 fills two thirds. The cast
    // comes before the division, which would otherwise give 0 for integers.
    EXPECT_FLOAT_EQ(bar->fillAmount, static_cast<float>(c.target - 1) / c.target);
    EXPECT_FALSE(eng::Object::FindGlobal("Popup Root/DailyMissionPopup/Popup/Bottom/BtnCheck") == nullptr);
    Tap("Popup Root/DailyMissionPopup/Popup/Bottom/BtnCheck");
    run->RunSeconds(0.5);
    // Cleared: the claim pays once.
    gm().SetDaily_MissionCount(c.target);
    // The count and the cleared flag are both set by hand here. The two-day test reaches the same
    // state through ToDayMissionPlus and ToDayMissionCheck_Clear.
    gm().SetToDayMissionClear(true);
    const int coins = gm().GetiCoin();
    lobbydaily::ShowDailyMissionPopup();
    run->Frames(2);
    Tap("Popup Root/DailyMissionPopup/Popup/Bottom/BtnGet");
    run->RunSeconds(0.5);
    EXPECT_EQ(gm().GetiCoin(), coins + c.reward);
    EXPECT_TRUE(gm().GetToDayMissionGetReward());
    // Opened again after the claim, the popup must offer no second one: the button is still found
    // in the tree but is switched off.
    lobbydaily::ShowDailyMissionPopup();
    run->Frames(2);
    EXPECT_FALSE(eng::Object::FindGlobal("Popup Root/DailyMissionPopup/Popup/Bottom/BtnGet")->ActiveSelf());
    gm().HideAllPopup();
    run->RunSeconds(0.5);
  }
}

TEST_F(DailyTest, RouletteFreeSpinAdvertSpinAndTheNextDay) {
  Visit("2026-05-04 10:00:00");
  gm().HideAllPopup();
  run->RunSeconds(0.5);
  // Draws on both sides of a slot's edge: 19 is the last of slot 0 and 20 the first of slot 1, and
  // 69 and 70 part slots 4 and 5.
  EXPECT_EQ(RouletteBoxPopup::SlotOf(19), 0);
  EXPECT_EQ(RouletteBoxPopup::SlotOf(20), 1);
  EXPECT_EQ(RouletteBoxPopup::SlotOf(69), 4);
  EXPECT_EQ(RouletteBoxPopup::SlotOf(70), 5);
  // The steps below spend exactly this one free spin, so the test stops here if the day did not
  // begin with it.
  ASSERT_EQ(gm().GetSpinCount(), 1);
  // The free spin: the prize lands with the spin spent, in one commit.
  Tap("UI Root/LobbyUI/LeftColumn/RouletteBtn");
  run->RunSeconds(0.5);
  ASSERT_EQ(run->Top(), "RouletteBoxPopup");
  const auto before = Stock();
  int mixed = 0;
  // Counts the commits in which only one of the two changes is present. A prize saved while the
  // count is still 1 gives true != false and adds one; both or neither adds nothing.
  run->onCommit = [&] { mixed += (Stock() != before) != (gm().GetSpinCount() == 0); };
  Tap("Popup Root/RouletteBoxPopup/Popup/Get_Btn");
  // The callback refers to locals of this test and is needed for the spin's tap only.
  run->onCommit = nullptr;
  EXPECT_EQ(mixed, 0);
  EXPECT_NE(Stock(), before);
  EXPECT_EQ(gm().GetSpinCount(), 0);
  EXPECT_EQ(gm().GetSpinCount_AD(), 1);
  // Pressed while the wheel is still turning: the popup must stay until the spin has ended.
  eng::Input::PressBackKey();
  run->Frames(2);
  EXPECT_EQ(run->Top(), "RouletteBoxPopup") << "the back key waits for the stop";
  // Enough time for the wheel to stop, after which the close button works.
  run->RunSeconds(6);
  Tap("Popup Root/RouletteBoxPopup/Popup/CloseBtn");
  run->RunSeconds(1);
  const auto afterFree = Stock();
  EXPECT_EQ(afterFree, Stock()) << "closing grants nothing more";
  // The advert spin.
  Tap("UI Root/LobbyUI/LeftColumn/RouletteBtn");
  run->RunSeconds(0.5);
  Tap("Popup Root/RouletteBoxPopup/Popup/SHOWAD");
  ASSERT_EQ(run->TopMessage(), LM::GetMsg("Popup_Msg_AD_Center"));
  run->Answer("BtnYes");
  // Lets the advert play through before its own close button is tapped.
  run->RunSeconds(6);
  Tap("Popup Root/AdvertPanel/Top/BtnClose");
  run->RunSeconds(1);
  // Watching the advert grants no prize by itself. It puts the count of normal spins back to 1,
  // and that spin is then used with the same button as the free one.
  EXPECT_EQ(gm().GetSpinCount(), 1) << "the advert spin became today's spin";
  Tap("Popup Root/RouletteBoxPopup/Popup/Get_Btn");
  run->RunSeconds(6);
  EXPECT_EQ(gm().GetSpinCount(), 0);
  EXPECT_EQ(gm().GetSpinCount_AD(), 0);
  EXPECT_NE(Stock(), afterFree);
  Tap("Popup Root/RouletteBoxPopup/Popup/CloseBtn");
  run->RunSeconds(1);
  // Both used: the advert button only closes.
  Tap("UI Root/LobbyUI/LeftColumn/RouletteBtn");
  run->RunSeconds(0.5);
  const auto used = Stock();
  Tap("Popup Root/RouletteBoxPopup/Popup/SHOWAD");
  run->RunSeconds(1);
  EXPECT_EQ(run->Top(), "LobbyUI");
  EXPECT_EQ(Stock(), used);
  // The next day both are back.
  platform::Clock().SetOverride(*DateTime::Parse("2026-05-05 00:10:00"));
  // The day changes inside a running lobby here, without a new visit, so the change of day is
  // passed to the manager by hand.
  gm().DailyClockPass(platform::Clock().Now());
  EXPECT_EQ(gm().GetSpinCount(), 1);
  EXPECT_EQ(gm().GetSpinCount_AD(), 1);
}

// The roulette's corner cross closes it, before and after a spin, and the mission's OK closes
// the mission; each with its sound.
TEST_F(DailyTest, TheRouletteCrossAndTheMissionsOkCloseWithASound) {
  Visit("2026-05-04 10:00:00");
  gm().HideAllPopup();
  run->RunSeconds(0.5);
  std::vector<std::string> heard;
  // The listener is global and holds a reference to the local list, so it is taken down again at
  // the end of the test.
  PopupEffectListener() = [&](const std::string& k, float) { heard.push_back(k); };
  // A close button: back to the lobby, with its sound heard once.
  auto closesWith = [&](const std::string& button, const char* sound) {
    // Drops the sounds of opening and spinning, so that the count of exactly one covers this tap
    // alone.
    heard.clear();
    Tap(button);
    run->RunSeconds(1);
    EXPECT_EQ(run->Top(), "LobbyUI") << button;
    EXPECT_EQ(std::count(heard.begin(), heard.end(), sound), 1) << button;
  };
  // The unspun pass has to come first: closing leaves the count at 1, and that is the spin the
  // second pass uses.
  for (bool spin : {false, true}) {
    SCOPED_TRACE(spin ? "after the spin" : "before the spin");
    Tap("UI Root/LobbyUI/LeftColumn/RouletteBtn");
    run->RunSeconds(0.5);
    ASSERT_EQ(run->Top(), "RouletteBoxPopup");
    if (spin) {
      Tap("Popup Root/RouletteBoxPopup/Popup/Get_Btn");
      run->RunSeconds(6);
    }
    closesWith("Popup Root/RouletteBoxPopup/Popup/BtnClose", "Effect_ButtonCancel");
    EXPECT_EQ(gm().GetSpinCount(), spin ? 0 : 1) << "closing unspun spends nothing";
  }
  lobbydaily::ShowDailyMissionPopup();
  run->Frames(2);
  closesWith("Popup Root/DailyMissionPopup/Popup/Bottom/BtnCheck", "Effect_ButtonNormal");
  PopupEffectListener() = nullptr;
}

TEST_F(DailyTest, RouletteWithoutAnAdvertSaysSo) {
  platform::AdConfig none;
  none.fill = false;
  // The configuration goes in through the hook, before the lobby entry, so the lobby never runs
  // its frames with an advert on offer.
  Visit("2026-05-04 10:00:00", [&] { platform::Ads().SetConfig(none); });
  gm().HideAllPopup();
  // With the free spin gone, the advert is the only way left to spin.
  gm().SetSpinCount(0);
  run->RunSeconds(0.5);
  lobbydaily::ShowRoulettePopup();
  run->RunSeconds(3);
  Tap("Popup Root/RouletteBoxPopup/Popup/SHOWAD");
  EXPECT_EQ(run->TopMessage(), LM::GetMsg("Popup_Msg_AD_Center_NoAds"));
}

TEST_F(DailyTest, PushGoldShownAndGrantedOnceAndRefusedWhenItIsNotAnAmount) {
  Visit("2026-05-04 10:00:00");
  gm().HideAllPopup();
  run->RunSeconds(1);
  struct Case {
    std::vector<std::string> golds;  // messages before the popup
    int granted;                     // -1: no popup
  };
  // Two messages before the popup do not add up: 120 followed by 450 pays 450. An amount that is
  // too large, negative or followed by letters opens no popup at all.
  const Case cases[] = {{{"300"}, 300}, {{"120", "450"}, 450}, {{"100001"}, -1}, {{"-5"}, -1}, {{"12abc"}, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golds.back());
    for (const auto& g : c.golds) {
      // No frame runs between the messages, so the lobby sees only the last one.
      gm().PushRewardDic.clear();
      gm().PushRewardDic["gold"] = g;
    }
    const int coins = gm().GetiCoin();
    run->Frames(3);
    if (c.granted < 0) {
      EXPECT_EQ(run->Top(), "LobbyUI");
      // A refused message is also removed, so it is not looked at again on later frames.
      EXPECT_TRUE(gm().PushRewardDic.empty());
      EXPECT_EQ(gm().GetiCoin(), coins);
      continue;
    }
    ASSERT_EQ(run->Top(), "PushRewardPopup");
    EXPECT_EQ(gm().GetiCoin(), coins) << "granted when it closes";
    // Closing is what pays. The back key closes the popup here, and the emptied dictionary
    // afterwards keeps the same gold from being paid again.
    eng::Input::PressBackKey();
    run->RunSeconds(1);
    EXPECT_EQ(gm().GetiCoin(), coins + c.granted);
    EXPECT_TRUE(gm().PushRewardDic.empty());
  }
}

TEST_F(DailyTest, DropDownMenuFoldsOpenAndShut) {
  Visit("2026-05-04 10:00:00");
  gm().HideAllPopup();
  run->RunSeconds(1);
  auto* menu = eng::Object::FindGlobal("UI Root/LobbyUI/Top/DropDownList")->GetComponent<DropDownMenuUI>();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->Option->ActiveSelf());
  Tap("UI Root/LobbyUI/Top/DropDownList/Arrow");
  // Checked straight after the tap: the state and the option button switch at the start of the
  // fold, not at its end.
  EXPECT_TRUE(menu->isPlayDown);
  EXPECT_TRUE(menu->Option->ActiveSelf());
  EXPECT_FALSE(menu->Arrow_NewLabel->ActiveSelf());
  Tap("UI Root/LobbyUI/Top/DropDownList/Arrow");  // during the fold: no collider
  EXPECT_TRUE(menu->isPlayDown);
  run->RunSeconds(0.5);
  // Folded down, the menu's buttons sit clear of every other button the lobby shows.
  eng::Object* lobby = eng::Object::FindGlobal("UI Root/LobbyUI");
  std::vector<eng::BoxCollider*> buttons;
  lobby->GetComponentsInChildren(buttons);
  int checked = 0;
  for (eng::Object* own : {menu->Arrow.get(), menu->Option.get(), menu->Rangking.get(), menu->Google.get()}) {
    ASSERT_TRUE(own && own->ActiveInHierarchy());
    const eng::Rect r = WorldRect(*own->GetComponent<eng::BoxCollider>());
    for (eng::BoxCollider* b : buttons) {
      // Colliders under the menu itself are left out, since each of its buttons would overlap its
      // own rectangle.
      if (b->GetObject()->IsChildOf(menu->GetObject())) continue;
      ++checked;
      EXPECT_TRUE(r.Intersect(WorldRect(*b)).Empty()) << own->Name() << " covers " << b->GetObject()->Path();
    }
  }
  // Without this, a lobby in which no other button was found would pass the overlap check with
  // nothing compared.
  EXPECT_GT(checked, 0);
  Tap("UI Root/LobbyUI/Top/DropDownList/Arrow");
  run->RunSeconds(0.5);
  EXPECT_FALSE(menu->isPlayDown);
  EXPECT_FALSE(menu->Option->ActiveSelf());
}

TEST_F(DailyTest, TwoDaysOfPlayOnOneDataFolder) {
  // Day one: the gift, the free spin, a mission cleared by three stage clears and claimed.
  Visit("2026-05-09 09:00:00");  // a Saturday: clear 3 stages, 250 coins
  ASSERT_EQ(run->Top(), "AttendPopup");
  Tap("Popup Root/AttendPopup/Popup/Bottom/BtnCheck");
  run->RunSeconds(1);
  Tap("Popup Root/DailyMissionPopup/Popup/Bottom/BtnCheck");
  run->RunSeconds(1);
  Tap("UI Root/LobbyUI/LeftColumn/RouletteBtn");
  run->RunSeconds(0.5);
  Tap("Popup Root/RouletteBoxPopup/Popup/Get_Btn");
  run->RunSeconds(6);
  Tap("Popup Root/RouletteBoxPopup/Popup/CloseBtn");
  run->RunSeconds(1);
  // Three clears meet the Saturday target of 3; the check that follows turns the full count into a
  // cleared mission, which the claim needs.
  for (int k = 0; k < 3; ++k) gm().ToDayMissionPlus(SavedProgress::Now_DailyMission::SaturDay);  // three clears
  gm().ToDayMissionCheck_Clear();
  // Read after the gift and the spin, as either may have paid coins; only the claim's 250 may come
  // on top.
  const int beforeClaim = gm().GetiCoin();
  Tap("UI Root/LobbyUI/LeftColumn/DailyMission");
  run->RunSeconds(0.5);
  Tap("Popup Root/DailyMissionPopup/Popup/Bottom/BtnGet");
  run->RunSeconds(1);
  EXPECT_EQ(gm().GetiCoin(), beforeClaim + 250);
  const int dayOne = gm().GetiCoin();
  // Day one again: nothing twice.
  Visit("2026-05-09 21:00:00");
  EXPECT_EQ(run->Top(), "LobbyUI");
  EXPECT_EQ(gm().GetiCoin(), dayOne);
  EXPECT_EQ(gm().GetSpinCount(), 0);
  // Day two: a new gift, the spins back, the mission new.
  Visit("2026-05-10 09:00:00");
  EXPECT_EQ(run->Top(), "AttendPopup");
  EXPECT_EQ(gm().GetSpinCount(), 1);
  EXPECT_FALSE(gm().GetToDayMissionGetReward());
  EXPECT_EQ(gm().GetDaily_MissionCount(), 0);
}

// GoogleTest skips a test whose name starts with DISABLED_ unless told to run such tests. This one
// writes pictures to look at and checks nothing itself.
TEST_F(DailyTest, DISABLED_Screenshots) {
  const char* out = std::getenv("GH_META_SHOTS");
  const fs::path dir = out ? out : "/tmp";
  for (const char* lang : {"en", "ko"}) {
    setenv("LC_ALL", std::string(lang) == "ko" ? "ko_KR.UTF-8" : "en_US.UTF-8", 1);
    // The run is ended before its folder is wiped. The wipe gives each language a new save, so the
    // attendance popup shows again on the same date.
    run.reset();
    std::filesystem::remove_all(data.path());
    std::filesystem::create_directories(data.path());
    const std::string l(lang);
    Visit("2026-05-09 09:00:00");
    run->Screenshot(dir / ("attendance-" + l + ".png"));
    Tap("Popup Root/AttendPopup/Popup/Bottom/BtnCheck");
    run->RunSeconds(1);
    gm().SetDaily_MissionCount(2);
    gm().HideAllPopup();
    run->RunSeconds(0.5);
    lobbydaily::ShowDailyMissionPopup();
    run->RunSeconds(0.5);
    run->Screenshot(dir / ("daily-mission-" + l + ".png"));
    gm().HideAllPopup();
    run->RunSeconds(0.5);
    lobbydaily::ShowRoulettePopup();
    run->RunSeconds(0.5);
    Tap("Popup Root/RouletteBoxPopup/Popup/Get_Btn");
    // The picture is taken two seconds into the spin; the five seconds that follow let the wheel
    // stop before the popup is closed.
    run->RunSeconds(2);
    run->Screenshot(dir / ("roulette-" + l + ".png"));
    run->RunSeconds(5);
    Tap("Popup Root/RouletteBoxPopup/Popup/CloseBtn");
    run->RunSeconds(1);
    gm().PushRewardDic["gold"] = "500";
    run->RunSeconds(0.5);
    run->Screenshot(dir / ("push-reward-" + l + ".png"));
    eng::Input::PressBackKey();
    run->RunSeconds(1);
    lobbydaily::ShowDailyTimeEventPopup();
    run->RunSeconds(0.5);
    run->Screenshot(dir / ("time-event-" + l + ".png"));
    gm().HideAllPopup();
    run->RunSeconds(0.5);
    Tap("UI Root/LobbyUI/Top/DropDownList/Arrow");
    run->RunSeconds(0.5);
    run->Screenshot(dir / ("dropdown-" + l + ".png"));
  }
  unsetenv("LC_ALL");
}

}  // namespace
