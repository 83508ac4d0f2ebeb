// The continue, out-of-lives and pause popups, and the result popup's sequence after it opens
// (the star flight to the star box and the score roll).
#include "core/LivesClock.h"
#include "data/LM.h"
#include "platform/Adverts.h"
#include "services/AdmobManager.h"
#include "stage/NoFlowerPopup.h"
#include "stage/NoMovesPopupUI.h"
#include "stage/PausePopupUI.h"
#include "tests/stagepopups/StagePopupsFixture.h"

namespace {

class ContinuePopupsTest : public StagePopupsFixture {
 protected:
  void SetUp() override {
    platform::Ads().Reset();  // the advert network as the settings leave it
    StagePopupsFixture::SetUp();
    gm->SetInt_admission(5);
  }
  // The advert slots answer their loads with this network.
  void LoadAdverts(const platform::AdConfig& config = {}) {
    platform::Ads().SetConfig(config);
    Seconds(1.5);
  }
  void CloseAllPopups() {
    gm->HideAllPopup();
    Frames(30);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  std::string TopName() const { return Top() ? Top()->Name() : std::string(); }
  eng::Object* At(const std::string& path) { return eng::Object::FindGlobal("Popup Root/" + path); }
  std::string MsgText() { return LabelText(At("MsgPopup"), "Popup/Center/Msg/Label"); }
  // A stage out of moves with its goal open, as the turn loop leaves it for the continue.
  NoMovesPopupUI* RunOutOfMoves() {
    BuildStage(3);
    gm->miMoveCount = 0;
    gm->mgamestate = GameState::ResultFail;
    NoMovesPopupUI* p = gm->ShowNoMovesPopup();
    Frames(30);
    return p;
  }
  // The advert question answered yes and the advert watched to its reward, then closed.
  void WatchAdvert() {
    Tap(At("MsgPopup/Popup/Bottom/BtnYes"));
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
  int movesAdded;
  int coinsAfter;
  const char* message;  // the message box that answers, if any
};

const ContinueCase kContinueCases[] = {
    {"CoinsEnough", 200, true, false, 2, "coin", true, 5, 0, nullptr},
    {"CoinsShort", 199, true, false, 2, "coin", true, 0, 199, "Popup_Msg_NoCoin"},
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
  if (std::string(c.tap) == "advert" && !c.message) {
    EXPECT_EQ(MsgText(), LM::GetMsg("Popup_Msg_AD_Center"));
    WatchAdvert();
    // The reward closed the continue by identity, under the advert still on screen.
    EXPECT_EQ(TopName(), "AdvertPanel");
    CloseAdvert();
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
    Tap(At("MsgPopup/Popup/Bottom/BtnOK"));
    Frames(30);
    EXPECT_EQ(Top(), r) << "the continue stays open";
  } else {
    EXPECT_EQ(gm->mgamestate, GameState::InputWait) << "play goes on";
    EXPECT_FALSE(gm->IsInUIFocusStack(r)) << "the continue has closed";
  }
}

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
      p->ClickQuitButton();  // a second tap while it closes
    }
    Frames(6);
    EXPECT_EQ(gm->mResultPopupUI.get(), nullptr) << "the result waits 0.2 s";
    Frames(30);
    ASSERT_NE(gm->mResultPopupUI.get(), nullptr);
    EXPECT_FALSE(gm->mResultPopupUI->mbClear);
    int results = 0;
    for (const auto& w : gm->mUIFocusStack) results += w && w->Name() == "ResultPopup";
    EXPECT_EQ(results, 1);
    CloseAllPopups();
  }
}

TEST_F(ContinuePopupsTest, ASecondRunOutCostsThePriceAgain) {
  gm->SetiCoin(400);
  for (int k = 0; k < 2; ++k) {
    NoMovesPopupUI* p = RunOutOfMoves();
    Tap(p->GetObject()->Find("Popup/Button/BtnPlayOn"));
    Frames(30);
  }
  EXPECT_EQ(gm->GetiCoin(), 0);
  EXPECT_EQ(gm->miMoveCount, 5);
  EXPECT_EQ(gm->showNoMovesCount, 2);
}

}  // namespace
