// The continue, out-of-lives and pause popups, and the result popup's sequence after it opens
// (the star flight to the star box and the score roll).
#include <algorithm>

#include "core/EncryptedPlayerPrefs.h"
#include "core/LivesClock.h"
#include "stage/HudHooks.h"
#include "data/LM.h"
#include "platform/Adverts.h"
#include "services/AdmobManager.h"
#include "stage/CharacterSpineController.h"
#include "stage/NoFlowerPopup.h"
#include "stage/NoMovesPopupUI.h"
#include "stage/PausePopupUI.h"
#include "tests/stagepopups/StagePopupsFixture.h"

namespace {

// Holds the steps the popup tests share: loading adverts, running a stage out of moves, watching
// and closing an advert. The helpers step frames themselves, so a test can look at the screen as
// soon as one returns.
class ContinuePopupsTest : public StagePopupsFixture {
 protected:
  void SetUp() override {
    platform::Ads().Reset();  // the advert network as the settings leave it
    StagePopupsFixture::SetUp();
    // Five lives is the full count, as the refill cases below show, so tests about anything else
    // start with no life missing.
    gm->SetInt_admission(5);
  }
  // The advert slots answer their loads with this network.
  void LoadAdverts(const platform::AdConfig& config = {}) {
    platform::Ads().SetConfig(config);
    // The loads need frames to be answered, so a popup opened straight after SetConfig could still
    // find its slot empty.
    Seconds(1.5);
  }
  void CloseAllPopups() {
    gm->HideAllPopup();
    Frames(30);
  }
  // Counts 60 frames to the second. The added half rounds to the nearest frame, so a product such
  // as 1.15 * 60 that lands just under 69 is not cut to 68.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  std::string TopName() const { return Top() ? Top()->Name() : std::string(); }
  eng::Object* At(const std::string& path) { return eng::Object::FindGlobal("Popup Root/" + path); }
  std::string MsgText() { return LabelText(At("MsgPopup"), "Popup/Center/Msg/Label"); }
  // A stage out of moves with its goal open, as the turn loop leaves it for the continue.
  NoMovesPopupUI* RunOutOfMoves() {
    BuildStage(3);
    // The state is set by hand instead of played to, which leaves exactly zero moves. Whatever a
    // continue adds is then the whole move count afterwards.
    gm->miMoveCount = 0;
    gm->mgamestate = GameState::ResultFail;
    NoMovesPopupUI* p = gm->ShowNoMovesPopup();
    Frames(30);
    return p;
  }
  // The advert question answered yes and the advert watched to its reward, then closed.
  void WatchAdvert() {
    Tap(At("MsgPopup/Popup/Bottom/BtnYes"));
    // A failed ASSERT here leaves only this helper, not the test that called it, so the caller's
    // own checks still run. The advert stays open on return, which lets a test look at what lies
    // under it before CloseAdvert.
    ASSERT_EQ(TopName(), "AdvertPanel");
    Seconds(6);
  }
  void CloseAdvert() {
    Tap(At("AdvertPanel/Top/BtnClose"));
    Seconds(0.5);
  }
};

// --- Continue ----------------------------------------------------------------------------------

struct ContinueCase {
  const char* name;
  int coins;
  bool fill;        // the advert network has an advert
  bool usedHere;    // an advert continue was taken in this stage
  int advertsLeft;  // advert continues left today
  const char* tap;  // "coin" or "advert"
  bool advertShown;
  // Also the move count expected at the end, since RunOutOfMoves starts each case from zero.
  int movesAdded;
  int coinsAfter;
  const char* message;  // the message box that answers, if any
};

// A continue costs 200 coins and gives 5 moves, an advert costs nothing and gives 3. So 200 coins
// end at 0, 199 are refused and kept, and 500 end at 300. The last two cases hide the advert
// button for different reasons: one was used in this stage, or none is left today.
const ContinueCase kContinueCases[] = {
    {"CoinsEnough", 200, true, false, 2, "coin", true, 5, 0, nullptr},
    {"CoinsShort", 199, true, false, 2, "coin", true, 0, 199, "Popup_Msg_NoMovePopup_Coin"},
    {"AdvertLoaded", 0, true, false, 2, "advert", true, 3, 0, nullptr},
    {"AdvertNotLoaded", 0, false, false, 2, "advert", true, 0, 0, "Popup_Msg_AD_Center_NoAds"},
    {"AdvertUsedThisStage", 500, true, true, 2, "coin", false, 5, 300, nullptr},
    {"NoAdvertsLeftToday", 500, true, false, 0, "coin", false, 5, 300, nullptr},
};

class ContinueOfferTest : public ContinuePopupsTest, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(ContinueOfferTest, AsThePlayerSeesIt) {
  const ContinueCase& c = GetParam();
  platform::AdConfig config;
  config.fill = c.fill;
  LoadAdverts(config);
  // Coins, the used flag and the daily count are all set before the popup opens, because the
  // advert button's visibility is checked as soon as it is up.
  gm->SetiCoin(c.coins);
  gm->noMoveShowAd_Onetime = c.usedHere;
  gm->SetNoMoveAD(c.advertsLeft);
  NoMovesPopupUI* p = RunOutOfMoves();
  ASSERT_NE(p, nullptr);
  eng::Object* r = p->GetObject();
  ASSERT_EQ(Top(), r);
  EXPECT_EQ(LabelText(r, "Popup/Button/BtnPlayOn/Price"), "200");
  EXPECT_EQ(r->Find("Popup/Button/BtnPlayOn_AD")->ActiveSelf(), c.advertShown);
  if (!c.advertShown) EXPECT_FLOAT_EQ(r->Find("Popup/Button/BtnPlayOn")->localPosition.y, -160.f);

  Tap(r->Find(std::string("Popup/Button/") + (std::string(c.tap) == "coin" ? "BtnPlayOn" : "BtnPlayOn_AD")));
  // An advert case that expects a message has no advert to watch, so it skips to the message check
  // below; WatchAdvert would fail on it.
  if (std::string(c.tap) == "advert" && !c.message) {
    EXPECT_EQ(MsgText(), LM::GetMsg("Popup_Msg_AD_Center"));
    WatchAdvert();
    // The reward closed the continue by identity, under the advert still on screen.
    EXPECT_EQ(TopName(), "AdvertPanel");
    CloseAdvert();
    // Taking the reward uses up one of today's adverts, 2 to 1 in the loaded case, and marks this
    // stage as having had its advert continue.
    EXPECT_EQ(gm->GetNoMoveAD(), c.advertsLeft - 1);
    EXPECT_TRUE(gm->noMoveShowAd_Onetime);
  }
  Frames(30);
  EXPECT_EQ(gm->miMoveCount, c.movesAdded);
  EXPECT_EQ(gm->GetiCoin(), c.coinsAfter);
  if (c.message) {
    EXPECT_EQ(TopName(), "MsgPopup");
    EXPECT_EQ(MsgText(), LM::GetMsg(c.message));
    EXPECT_EQ(gm->mgamestate, GameState::ResultFail) << "no continue";
    eng::Object* ok = At("MsgPopup/Popup/Bottom/BtnOK");
    // The answering box shows either a single OK or a Yes/No pair. With the pair, No is tapped,
    // because Yes on the coin question would close the continue and open the shop.
    Tap(ok && ok->ActiveInHierarchy() ? ok : At("MsgPopup/Popup/Bottom/BtnNo"));
    Frames(30);
    EXPECT_EQ(Top(), r) << "the continue stays open";
  } else {
    EXPECT_EQ(gm->mgamestate, GameState::InputWait) << "play goes on";
    EXPECT_FALSE(gm->IsInUIFocusStack(r)) << "the continue has closed";
  }
}

// The case name becomes part of the test's name, so names must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ContinueOfferTest, ::testing::ValuesIn(kContinueCases),
                         [](const ::testing::TestParamInfo<ContinueCase>& i) { return std::string(i.param.name); });

TEST_F(ContinuePopupsTest, GivingUpOpensTheFailureOnceEvenTappedTwice) {
  for (bool backKey : {false, true}) {
    SCOPED_TRACE(backKey);
    NoMovesPopupUI* p = RunOutOfMoves();
    ASSERT_NE(p, nullptr);
    if (backKey) {
      BackKey();
      BackKey();
    } else {
      eng::Object* quit = p->GetObject()->Find("Popup/Button/BtnQuit");
      Tap(quit);
      // Calls the handler directly, so the second request arrives even if the closing popup no
      // longer takes pointer input.
      p->ClickQuitButton();  // a second tap while it closes
    }
    // Six frames are 0.1 s, still inside the result's wait; the 30 frames after that carry the
    // test well past it.
    Frames(6);
    EXPECT_EQ(gm->mResultPopupUI.get(), nullptr) << "the result waits 0.2 s";
    Frames(30);
    ASSERT_NE(gm->mResultPopupUI.get(), nullptr);
    EXPECT_FALSE(gm->mResultPopupUI->mbClear);
    int results = 0;
    // Entries of the stack can be empty handles, hence the test of w first. A result opened twice
    // would count as 2 here, which the mResultPopupUI handle alone would not show.
    for (const auto& w : gm->mUIFocusStack) results += w && w->Name() == "ResultPopup";
    EXPECT_EQ(results, 1);
    // Clears the result away before the back key round, which would otherwise find it in the stack
    // and count two.
    CloseAllPopups();
  }
}

TEST_F(ContinuePopupsTest, ASecondRunOutCostsThePriceAgain) {
  gm->SetiCoin(400);
  // Each round empties the moves and pays 200, so the coins go 400, 200, 0. The moves end at 5 and
  // not 10, because the second run-out sets them back to zero first.
  for (int k = 0; k < 2; ++k) {
    NoMovesPopupUI* p = RunOutOfMoves();
    Tap(p->GetObject()->Find("Popup/Button/BtnPlayOn"));
    Frames(30);
  }
  EXPECT_EQ(gm->GetiCoin(), 0);
  EXPECT_EQ(gm->miMoveCount, 5);
  EXPECT_EQ(gm->showNoMovesCount, 2);
}

// --- Out of lives ------------------------------------------------------------------------------

struct RefillCase {
  const char* name;
  int lives, coins;
  const char* tap;  // "BtnYes" or "BtnAD"
  int livesAfter, coinsAfter;
  // Whether the refill popup has left the focus stack by the end, through a purchase, a reward or
  // the way to the shop.
  bool closed;
  const char* message;  // the message box that follows, if any
  std::vector<std::string> events;
};

// A refill costs 300 coins and fills the lives to 5 from any lower count, so 3 lives pay the same
// as none. NoPurchaseFlower is logged whenever the popup closes, even after a purchase, where it
// follows PurchaseFlower. With full lives neither button acts, so nothing closes and no event
// appears.
const RefillCase kRefillCases[] = {
    {"Coins", 0, 300, "BtnYes", 5, 0, true, "Popup_Msg_ShopBuy", {"PurchaseFlower", "NoPurchaseFlower"}},
    {"CoinsShort", 0, 299, "BtnYes", 0, 299, true, nullptr, {"NoPurchaseFlower"}},
    {"SomeLivesLeft", 3, 300, "BtnYes", 5, 0, true, "Popup_Msg_ShopBuy", {"PurchaseFlower", "NoPurchaseFlower"}},
    {"Advert", 0, 0, "BtnAD", 5, 0, true, nullptr, {"NoPurchaseFlower"}},
    {"FullLivesBuy", 5, 300, "BtnYes", 5, 300, false, nullptr, {}},
    {"FullLivesAdvert", 5, 0, "BtnAD", 5, 0, false, nullptr, {}},
};

class RefillTest : public ContinuePopupsTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(RefillTest, AsThePlayerSeesIt) {
  const RefillCase& c = GetParam();
  LoadAdverts();
  gm->SetInt_admission(c.lives);
  gm->SetiCoin(c.coins);
  NoFlowerPopup* p = gm->ShowAdmissionBuyPopup(nullptr);
  ASSERT_NE(p, nullptr);
  Frames(30);
  eng::Object* r = p->GetObject();
  EXPECT_EQ(LabelText(r, "Popup/Bottom/BtnYes/Price"), "300");
  const bool full = c.lives >= 5;
  for (const char* b : {"Popup/Bottom/BtnYes", "Popup/Bottom/BtnAD"})
    EXPECT_EQ(r->Find(b)->GetComponent<eng::BoxCollider>()->Enabled(), !full) << b << ": no charge for nothing";
  // Cleared once the popup is up, so the list compared at the end holds only what the tap and its
  // consequences logged.
  platform::Analytics::Clear();
  Tap(r->Find(std::string("Popup/Bottom/") + c.tap));
  // With full lives the advert button's collider is off and no question opens, so there is nothing
  // for WatchAdvert to answer.
  if (std::string(c.tap) == "BtnAD" && !full) {
    WatchAdvert();
    CloseAdvert();
  }
  Frames(30);
  EXPECT_EQ(gm->GetInt_admission(), c.livesAfter);
  EXPECT_EQ(gm->GetiCoin(), c.coinsAfter);
  EXPECT_EQ(gm->IsInUIFocusStack(r), !c.closed);
  if (c.message) {
    EXPECT_EQ(TopName(), "MsgPopup");
    EXPECT_EQ(MsgText(), LM::GetMsg(c.message));
  }
  std::vector<std::string> names;
  // Only these two names are kept, in the order they were logged, so other events sent along the
  // way do not disturb the comparison.
  for (const auto& e : platform::Analytics::Events())
    if (e.name == "PurchaseFlower" || e.name == "NoPurchaseFlower") names.push_back(e.name);
  EXPECT_EQ(names, c.events);
}

// Too few coins for the continue: the coin shop for moves, and the continue again when it closes.
TEST_F(ContinuePopupsTest, CoinsShortLeadToTheShopAndBackToTheContinue) {
  gm->SetiCoin(100);
  NoMovesPopupUI* p = RunOutOfMoves();
  Tap(p->GetObject()->Find("Popup/Button/BtnPlayOn"));
  Frames(30);
  ASSERT_EQ(TopName(), "MsgPopup");
  Tap(At("MsgPopup/Popup/Bottom/BtnYes"));
  Seconds(1);
  ASSERT_EQ(TopName(), "CoinShopPopup");
  EXPECT_FALSE(gm->IsInUIFocusStack(p->GetObject())) << "the continue closed for the shop";
  // The back key acts on the shop on top. Closing it unpaid must leave the stage where it was:
  // still failed, with no moves, and the continue offered again.
  BackKey();
  Seconds(1);
  EXPECT_EQ(TopName(), "NoMovesPopup") << "and comes back when the shop closes";
  EXPECT_EQ(gm->mgamestate, GameState::ResultFail);
  EXPECT_EQ(gm->miMoveCount, 0);
}

// Too few coins for a refill: the coin shop.
TEST_F(ContinuePopupsTest, CoinsShortForARefillOpenTheShop) {
  gm->SetInt_admission(0);
  gm->SetiCoin(299);
  NoFlowerPopup* p = gm->ShowAdmissionBuyPopup(nullptr);
  Frames(30);
  Tap(p->GetObject()->Find("Popup/Bottom/BtnYes"));
  Seconds(1);
  EXPECT_EQ(TopName(), "CoinShopPopup");
  EXPECT_EQ(gm->GetiCoin(), 299);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefillTest, ::testing::ValuesIn(kRefillCases),
                         [](const ::testing::TestParamInfo<RefillCase>& i) { return std::string(i.param.name); });

TEST_F(ContinuePopupsTest, TimeToTheNextFlower) {
  // 605 seconds are 10 minutes and 5 seconds. Both parts are padded to two digits, so 59 seconds
  // still show their minutes as 00.
  EXPECT_EQ(NoFlowerPopup::TimeText(605), "10:05");
  EXPECT_EQ(NoFlowerPopup::TimeText(59), "00:59");
  gm->SetInt_admission(2);
  gm->SetInt_Time_Admission(605);
  NoFlowerPopup* p = gm->ShowAdmissionBuyPopup(nullptr);
  // Ten frames are a sixth of a second: enough for the label to be filled, too short for the
  // countdown to leave 605.
  Frames(10);
  EXPECT_EQ(LabelText(p->GetObject(), "Popup/Center/Timer/Time"), "10:05");
}

// A failed result without lives: "Retry" asks for lives; declining goes on to the lobby.
TEST_F(ContinuePopupsTest, DecliningTheRefillFromAFailedResultGoesToTheLobby) {
  BuildStage(3);
  gm->SetInt_admission(0);
  gm->mgamestate = GameState::ResultFail;
  gm->CB_MsgResult();
  // Four seconds let the result open and play its sequence before Retry is tapped.
  Frames(60 * 4);
  ResultPopupUI* result = gm->mResultPopupUI.get();
  ASSERT_NE(result, nullptr);
  Tap(result->GetObject()->Find("Popup/Button/BtnRetry"));
  Frames(30);
  ASSERT_EQ(TopName(), "NoFlowerPopup");
  NoFlowerPopup* p = Top()->GetComponent<NoFlowerPopup>();
  EXPECT_EQ(p->mUIObject.get(), result) << "the result is held by its own handle";
  // The result beneath is dimmed: the dimmer sits between the two popups.
  auto order = [](eng::Object* o) { return o->GetComponent<eng::Panel>()->EffectiveSortingOrder(); };
  eng::Object* fade = gm->LoadingRootObject()->Find("Fade/PopupFade");
  ASSERT_TRUE(fade && fade->ActiveInHierarchy());
  EXPECT_LT(order(result->GetObject()), order(fade));
  EXPECT_LT(order(fade), order(p->GetObject()));
  Tap(Top()->Find("Popup/Top/BtnClose"));
  // No life was gained, so the retry cannot go on, and closing the refill popup has to lead out of
  // the stage.
  EXPECT_TRUE(UntilScene("Lobby"));
}

// --- Pause ---------------------------------------------------------------------------------------

struct PauseCase {
  const char* name;
  const char* tap;  // a button path under the popup, or "back" for the back key
  bool list, retry;  // which callback ran
};

// "Back" and "back" differ only in case but take different roads: the first is an object under the
// popup, pressed with the pointer, the second the back key. Four of the six ways simply resume and
// must run neither callback.
const PauseCase kPauseCases[] = {
    {"Resume", "Popup/Center/BtnClose (1)", false, false},
    {"CloseCross", "Popup/Top/BtnClose", false, false},
    {"TapOutside", "Back", false, false},
    {"BackKey", "back", false, false},
    {"Retry", "Popup/Center/BtnRetry", false, true},
    {"Quit", "Popup/Center/BtnList", true, false},
};

class PauseTest : public ContinuePopupsTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseTest, TheClockStandsStillUntilItCloses) {
  const PauseCase& c = GetParam();
  int list = 0, retry = 0;
  PausePopupUI* p = gm->ShowPausePopup([&] { ++list; }, [&] { ++retry; }, [] {});
  ASSERT_NE(p, nullptr);
  // Checked before any frame has run: the clock stops in the call that opens the popup, not when
  // its opening ends.
  EXPECT_FLOAT_EQ(eng::Engine::Current().TimeScale(), 0.f);
  Frames(30);  // the opening plays in real time
  EXPECT_FLOAT_EQ(eng::Engine::Current().TimeScale(), 0.f);
  if (std::string(c.tap) == "back") {
    BackKey();
  } else {
    eng::Object* target = p->GetObject()->Find(c.tap);
    ASSERT_NE(target, nullptr);
    if (std::string(c.tap) == "Back") {
      // Pressed at a fixed point away from the popup's buttons instead of through Tap. The frame
      // between press and release lets the input see them as two separate steps.
      eng::Input::PointerDown({0, -600});
      engine.RunFrame();
      eng::Input::PointerUp({0, -600});
      engine.RunFrame();
    } else {
      Tap(target);
    }
  }
  Frames(30);
  EXPECT_FLOAT_EQ(eng::Engine::Current().TimeScale(), 1.f);
  // The counters are exact, so a callback that ran twice fails as surely as one that never ran.
  EXPECT_EQ(list, c.list ? 1 : 0);
  EXPECT_EQ(retry, c.retry ? 1 : 0);
  EXPECT_FALSE(gm->IsInUIFocusStack(p->GetObject()));
}

INSTANTIATE_TEST_SUITE_P(Cases, PauseTest, ::testing::ValuesIn(kPauseCases),
                         [](const ::testing::TestParamInfo<PauseCase>& i) { return std::string(i.param.name); });

TEST_F(ContinuePopupsTest, PauseSwitchesAreStoredAtOnceAndUnmutingRestartsTheStagesMusic) {
  gm->SetbBgmMute(false);
  gm->SetbWaveMute(false);
  PausePopupUI* p = gm->ShowPausePopup({}, {}, {});
  Frames(30);
  eng::Object* r = p->GetObject();
  auto shown = [&](const char* path) { return r->Find(path)->ActiveSelf(); };
  EXPECT_TRUE(shown("Popup/Center/BtnBGM/On") && !shown("Popup/Center/BtnBGM/Off"));
  Tap(r->Find("Popup/Center/BtnBGM"));
  EXPECT_TRUE(gm->GetbBgmMute());
  // The default of -1 tells a key that was never written from a stored 0.
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("BgmMute", -1), 1);
  EXPECT_TRUE(!shown("Popup/Center/BtnBGM/On") && shown("Popup/Center/BtnBGM/Off"));
  Tap(r->Find("Popup/Center/BtnWave"));
  EXPECT_TRUE(gm->GetbWaveMute());
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("WaveMute", -1), 1);
  EXPECT_TRUE(shown("Popup/Center/BtnWave/Off"));
  Tap(r->Find("Popup/Center/BtnWave"));
  EXPECT_FALSE(gm->GetbWaveMute());

  // Unmuted, the music that starts again is the stage's own: the boss music on a boss stage.
  for (bool boss : {false, true}) {
    SCOPED_TRACE(boss);
    gm->Boss_Stage = boss;
    std::vector<bool> played;
    hud::PlayStageMusicHook() = [&](bool b) { played.push_back(b); };
    // The first round starts muted from the taps above and skips this tap; the second starts
    // unmuted and mutes first. The hook is already set, so if muting started music too, played
    // would hold two entries.
    if (!gm->GetbBgmMute()) Tap(r->Find("Popup/Center/BtnBGM"));
    Tap(r->Find("Popup/Center/BtnBGM"));
    // The hook captures played by reference, so it has to go before the vector leaves scope at the
    // end of the round.
    hud::PlayStageMusicHook() = nullptr;
    EXPECT_FALSE(gm->GetbBgmMute());
    EXPECT_EQ(played, std::vector<bool>{boss});
  }
  gm->Boss_Stage = false;
}

// --- The result's sequence ---------------------------------------------------------------------

TEST(ResultSequence, StarsThatFlyForEveryStoredBestAndResult) {
  const struct {
    int before, stars;
    std::vector<int> flying;
  } cases[] = {
      {0, 0, {}},         {0, 1, {0}},       {0, 2, {0, 1}}, {0, 3, {0, 1, 2}}, {1, 1, {}},
      {1, 2, {1}},        {1, 3, {1, 2}},    {2, 1, {}},     {2, 2, {}},        {2, 3, {2}},
      {3, 1, {}},         {3, 2, {}},        {3, 3, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResultPopupUI::FlyingStars(c.before, c.stars), c.flying) << c.before << " then " << c.stars;
}

TEST_F(ContinuePopupsTest, StarBoxCountsUpAsTheStarsLandThenStepsAside) {
  gm->SetStarBoxCount(9);  // 12 once this first clear's three stars are in
  BuildStage(3);
  gm->mgamestate = GameState::ResultClear;
  // The score is set to the value that earns all three stars, which the check of miStars confirms.
  // With nothing stored before, all three then fly.
  gm->miStageScore = gm->miTargetScore = gm->GetScoreCount(true);
  ResultPopupUI* p = gm->ShowResultPopup({}, {}, {});
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->miStars, 3);
  eng::Label* counter = p->StarBoxCountLabel.get();
  std::vector<std::string> seen;
  int hiddenAt = -1, lastChange = -1;
  // Steps single frames for five seconds and records a text only when it changes, so a skipped or
  // repeated count would show up in seen.
  for (int f = 0; f < 60 * 5; ++f) {
    Frames(1);
    if (!counter->Enabled()) {
      // Only the first hidden frame is kept, and a hidden counter's text is not read.
      if (hiddenAt < 0) hiddenAt = f;
      continue;
    }
    const std::string t = counter->text();
    if (seen.empty() || seen.back() != t) {
      seen.push_back(t);
      lastChange = f;
    }
  }
  const std::string goal = " / " + std::to_string(TableReader::instance->nowGoalStarCount);
  EXPECT_EQ(seen, (std::vector<std::string>{"9" + goal, "10" + goal, "11" + goal, "12" + goal}));
  // 0.3 s is 18 frames at 60 a second; two frames either way are allowed for the order in which
  // steps run within a frame.
  EXPECT_NEAR(hiddenAt - lastChange, 18, 2) << "the counter steps aside 0.3 s after the last star";
}

TEST_F(ContinuePopupsTest, ScoreRollShowsItsStepsAndEndsOnTheScore) {
  for (int score : {8, 45300}) {
    SCOPED_TRACE(score);
    BuildStage(3);
    gm->mgamestate = GameState::ResultFail;
    gm->miStageScore = gm->miTargetScore = score;
    ResultPopupUI* p = gm->ShowResultPopup({}, {}, {});
    // The lower bound depends on the score: below ten the roll may show 0, from ten on nothing
    // under 1000 may appear. So 8 must stay within 0 to 8, and 45300 within 1000 to 45300.
    const int from = score < 10 ? 0 : 1000;
    for (int f = 0; f < 60 * 3; ++f) {
      Frames(1);
      std::string t = LabelText(p->GetObject(), "Popup/Center/YourScoreAmountText");
      // The label groups its digits with commas, and stoi stops at the first one: "45,300" would
      // read as 45.
      t.erase(std::remove(t.begin(), t.end(), ','), t.end());
      // The label can still be empty on early frames, and stoi throws on an empty string.
      if (t.empty()) continue;
      const int shown = std::stoi(t);
      EXPECT_TRUE(shown >= from && shown <= score) << shown;
    }
    EXPECT_EQ(p->miScoreRollSteps, ResultPopupUI::kScoreRollSteps + 1);
    EXPECT_EQ(LabelText(p->GetObject(), "Popup/Center/YourScoreAmountText"), ScorePart::ScoreText(score));
    CloseAllPopups();
  }
}

}  // namespace

namespace {

// Pictures of the three popups over the stage screen, in English and Korean, and of the partner
// beside the board mid-reaction (run by hand: GH_SHOTS_DIR=docs/continue gh_tests_stagepopups
// --gtest_also_run_disabled_tests --gtest_filter=*PopupPictures*).
class PopupPicturesTest : public ContinuePopupsTest {
 protected:
  void SetUp() override {
    // Set before the base set-up runs, so that it is already in force there.
    mbRealHud = true;
    ContinuePopupsTest::SetUp();
  }
};

TEST_F(PopupPicturesTest, DISABLED_PopupPictures) {
  LoadAdverts();
  for (const char* lang : {"En", "Kr"}) {
    gm->mCountryStr = lang;
    const std::string suffix = std::string(lang) == "Kr" ? "ko" : "en";
    // The language is held both as a string and as an enum value. Both are set before the tables
    // are told to change language.
    gm->meCurLanguageType = suffix == "ko" ? LanguageType::Korean : LanguageType::English;
    if (TableReader::instance) TableReader::instance->ChangeLanguageFunc();
    gm->SetInt_admission(3);
    gm->miStageNo = 3;
    gm->LoadGame();
    ASSERT_TRUE(UntilScene("Game"));
    // Waits up to ten seconds for play to take input with the mission display gone. A character's
    // talk can hold this up, so it is skipped whenever it is on top.
    for (int f = 0; f < 60 * 10 && !(gm->mgamestate == GameState::InputWait && field && !field->bShowMission); ++f) {
      if (TopName() == "Panel_CharacterTalk") Tap(At("Panel_CharacterTalk/BtnSkip"));
      Frames(1);
    }
    field = gm->mFieldUI.get();
    ASSERT_NE(field, nullptr);
    Seconds(1);
    if (auto* partner = field->characterSpineController.get()) partner->SettingMotionFun(CharacterSpineController::UseSblockVoice::UseBomb);
    Seconds(0.5);
    Shot("partner-reaction-" + suffix + ".png");
    Seconds(3);

    gm->miMoveCount = 0;
    gm->mgamestate = GameState::ResultFail;
    gm->ShowNoMovesPopup();
    Seconds(0.6);
    Shot("continue-" + suffix + ".png");
    CloseAllPopups();

    gm->mgamestate = GameState::InputWait;
    gm->ShowPausePopup([] {}, [] {}, [] {});
    Seconds(0.6);
    Shot("pause-" + suffix + ".png");
    CloseAllPopups();
    // The pause popup stopped the clock, and it was hidden here without one of its own buttons.
    // Setting the scale by hand makes sure time runs for the pictures that follow.
    eng::Engine::Current().SetTimeScale(1);

    gm->SetInt_admission(0);
    gm->SetInt_Time_Admission(605);
    gm->ShowAdmissionBuyPopup(nullptr);
    Seconds(0.6);
    Shot("out-of-lives-" + suffix + ".png");
    CloseAllPopups();
    // A first clear with three stars: the stars pop, then fly one after another to the star box.
    gm->miMoveCount = 0;
    gm->mgamestate = GameState::ResultClear;
    gm->miStageScore = gm->miTargetScore = gm->GetScoreCount(true);
    // Removes the stored best of stage 3, so this counts as a first clear in both language rounds
    // and all three stars fly.
    EncryptedPlayerPrefs::DeleteKey("miStarNum_3");
    gm->ShowResultPopup({}, {}, {});
    Seconds(1.15);
    // Four pictures 0.3 s apart, at about 1.15, 1.45, 1.75 and 2.05 seconds after the result
    // opens, follow the stars on their way.
    for (int k = 0; k < 4; ++k) {
      Shot("star-flight-" + suffix + "-" + std::to_string(k + 1) + ".png");
      Seconds(0.3);
    }
    CloseAllPopups();
    // Going back to the lobby makes the next language enter the stage through a full load.
    gm->LoadLobby();
    ASSERT_TRUE(UntilScene("Lobby"));
  }
}

}  // namespace
