// Rewarded adverts through the local advert network and its screen: the question, the advert
// panel, its countdown and close button, the reward's frame, the slots' reloads.
#include "platform/Adverts.h"
#include "data/LM.h"
#include "services/AdmobManager.h"
#include "tests/lobby/LobbyTestSupport.h"

namespace {

using Slot = AdmobManager::ADRewardType;

// The tests walk the player's path: a question box, the advert panel after Yes, then the close
// button or the back key. Two things are followed along it: how often the reward callback ran, and
// whether the manager still keeps it. The network's configuration has to be set before InLobby,
// because the slots are loaded by the time that returns.
class AdvertTest : public LobbyFixture {
 protected:
  int rewards = 0;
  AdmobManager* Ads() { return AdmobManager::Instance(); }
  // The extra frame lets the box that answers the request come up before a test looks at it.
  void Ask(Slot slot, bool query) {
    AskForRewardedAdvert(slot, query, [this] { ++rewards; });
    engine.RunFrame();
  }
  void TapYes() { TapPath("Popup Root/MsgPopup/Popup/Bottom/BtnYes"); }
  void TapClose() { TapPath("Popup Root/AdvertPanel/Top/BtnClose"); }
  std::string MsgText() { return Text("Popup Root/MsgPopup/Popup/Center/Msg/Label"); }
  // A returning player in the lobby, the advert slots loaded.
  void InLobby() {
    ReturningPlayer(2);
    EnterLobby();
    RunSeconds(1.5);
  }
};

// One row describes the network's behaviour, what the player does and what must be left
// afterwards. A row with a message expects no advert, and its test ends at that message.
struct AdvertCase {
  const char* name;
  platform::AdConfig config;
  bool query;           // the screen looks at its slot before asking
  double watch;         // seconds the player watches before the close button (-1: no advert shows)
  int rewards;          // callbacks run
  bool pendingAfter;    // the callback is still kept afterwards
  const char* message;  // the message box shown instead of the advert, if any
};

// The case's name in test listings.
void PrintTo(const AdvertCase& c, std::ostream* os) { *os << c.name; }

// Starts from the default configuration, so a row states only what differs. The plain function
// pointer accepts lambdas without captures.
platform::AdConfig With(void (*change)(platform::AdConfig&)) {
  platform::AdConfig c;
  change(c);
  return c;
}

// The reward falls between the two watch times: 6 s earns it, 2 s does not. Closing early or
// failing to show leaves the callback pending, while a failed load leaves none.
const AdvertCase kAdvertCases[] = {
    {"RewardThenClose", {}, false, 6.0, 1, false, nullptr},
    {"ClosedWithoutReward", {}, false, 2.0, 0, true, nullptr},
    {"RewardReportedTwice", With([](platform::AdConfig& c) { c.rewardTwice = true; }), true, 6.0, 1, false, nullptr},
    {"FailedToLoadSlotLookedAt", With([](platform::AdConfig& c) { c.fill = false; }), true, -1, 0, false,
     "Popup_Msg_AD_Center_NoAds"},
    {"FailedToLoadShownBlind", With([](platform::AdConfig& c) { c.fill = false; }), false, -1, 0, false,
     "Popup_Msg_AD_Center_NoAds"},
    {"FailedToShow", With([](platform::AdConfig& c) { c.failToShow = true; }), false, -1, 0, true, nullptr},
};

class AdvertPathTest : public AdvertTest, public ::testing::WithParamInterface<AdvertCase> {};

TEST_P(AdvertPathTest, AsThePlayerSeesIt) {
  const AdvertCase& c = GetParam();
  platform::Ads().SetConfig(c.config);
  InLobby();
  ASSERT_NE(Ads(), nullptr);
  // With fill off, no advert may count as loaded.
  EXPECT_EQ(Ads()->IsLoadedRewardAD(), c.config.fill);
  Ask(Slot::COIN, c.query);
  ASSERT_EQ(TopName(), "MsgPopup");
  // When the slot is looked at first, the message takes the place of the question, so there is
  // nothing to answer.
  if (c.message && c.query) {
    EXPECT_EQ(MsgText(), LM::GetMsg(c.message));
    return;
  }
  EXPECT_EQ(MsgText(), LM::GetMsg("Popup_Msg_AD_Center"));
  TapYes();
  // Asked blind, the question still appears, and the missing advert is only reported after Yes.
  if (c.message) {
    RunSeconds(0.5);  // the question has gone
    ASSERT_EQ(TopName(), "MsgPopup");
    EXPECT_EQ(MsgText(), LM::GetMsg(c.message));
    EXPECT_FALSE(Ads()->HasPendingCallback());
    return;
  }
  // The advert loaded but could not be shown: no panel appears, and the reward count and kept
  // callback are checked below.
  if (c.watch < 0) {
    RunSeconds(1);
    EXPECT_NE(TopName(), "AdvertPanel");
  } else {
    ASSERT_EQ(TopName(), "AdvertPanel");
    RunSeconds(c.watch);
    TapClose();
    RunSeconds(1);
    EXPECT_EQ(TopName(), "LobbyUI");
  }
  EXPECT_EQ(rewards, c.rewards);
  EXPECT_EQ(Ads()->HasPendingCallback(), c.pendingAfter);
}

// The row's name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AdvertPathTest, ::testing::ValuesIn(kAdvertCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdvertTest, RewardRunsOnTheFrameAfterTheNetworkReportsIt) {
  platform::AdConfig config;
  // A short wait for the reward keeps the frame-by-frame loop below brief.
  config.rewardSeconds = 1.0;
  platform::Ads().SetConfig(config);
  InLobby();
  Ask(Slot::MoveMore, true);
  TapYes();
  ASSERT_EQ(TopName(), "AdvertPanel");
  // The loop stops on the very frame in which the network marks the reward, so the check after it
  // sees the state before the callback is run.
  while (!platform::Ads().Showing()->rewarded) {
    EXPECT_EQ(rewards, 0);
    engine.RunFrame();
  }
  EXPECT_EQ(rewards, 0) << "not inside the network's event";
  engine.RunFrame();
  EXPECT_EQ(rewards, 1) << "the next frame, with the advert still on screen";
  EXPECT_EQ(TopName(), "AdvertPanel");
  EXPECT_EQ(Text("Popup Root/AdvertPanel/Top/Countdown"), LM::GetMsg("Advert_RewardEarned"));
  // Leaving the advert open longer must not pay out again.
  RunSeconds(3);
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdvertTest, OnlyTheSlotShownIsLoadedAgain) {
  InLobby();
  const Slot all[] = {Slot::COIN, Slot::StartBoost, Slot::FailBoost, Slot::Roulette, Slot::MoveMore};
  for (Slot s : all) EXPECT_TRUE(Ads()->IsLoaded(s));
  Ask(Slot::COIN, false);
  TapYes();
  // Long enough to earn the reward before closing.
  RunSeconds(6);
  TapClose();
  EXPECT_FALSE(Ads()->IsLoaded(Slot::COIN)) << "a fresh advert is on its way";
  for (Slot s : all)
    if (s != Slot::COIN) EXPECT_TRUE(Ads()->IsLoaded(s));
  // The same wait InLobby gives the slots for their first load.
  RunSeconds(1.5);
  EXPECT_TRUE(Ads()->IsLoaded(Slot::COIN));
  // A closed-early advert keeps its callback; the next show replaces it.
  int first = 0, second = 0;
  // Shown directly, without the question, and closed almost at once, so the first callback stays
  // unpaid. The second show takes its place, and the reward earned there runs only the second.
  Ads()->ShowRewardAD([&] { ++first; });
  engine.RunFrame();
  TapClose();
  RunSeconds(1.5);
  Ads()->ShowRewardAD([&] { ++second; });
  RunSeconds(6);
  TapClose();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(AdvertTest, BackKeyClosesTheAdvertWithoutItsReward) {
  InLobby();
  Ask(Slot::Roulette, true);
  TapYes();
  ASSERT_EQ(TopName(), "AdvertPanel");
  RunSeconds(1);
  // One second has passed and four remain, so the reward would come about five seconds in.
  EXPECT_EQ(Text("Popup Root/AdvertPanel/Top/Countdown"), "Reward in 4 s");
  BackKey();
  // Waits past the moment the reward would have been due, which shows that closing really stopped
  // it and did not just hide the panel.
  RunSeconds(6);
  EXPECT_EQ(TopName(), "LobbyUI");
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(platform::Ads().Showing(), nullptr);
}

}  // namespace
