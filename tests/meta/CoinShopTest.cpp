// The coin shop with the store stand-in: each package, the 3-day packages across days, the
// free-coin advert once a calendar day, purchases that fail or are cancelled, a purchase whose
// game died before its grant was stored.
#include "data/LM.h"
#include "lobby/CoinShopPopupUI.h"
#include "platform/Store.h"
#include "tests/services/ServiceRun.h"

namespace {

using namespace svtest;
using Contents = CoinShopPopupUI::Contents;

class CoinShopTest : public ::testing::Test {
 protected:
  TempDir data{"shop"};
  std::unique_ptr<LobbyRun> run;
  void SetUp() override {
    platform::Clock().SetOverride(*platform::DateTime::Parse("2026-04-06 10:00:00"));
    platform::Store().Reset();
    Start();
  }
  void Start() {
    platform::Store().SetPendingFile(data.path() / "store_pending.json");
    FreshServices("", {});
    run = std::make_unique<LobbyRun>(data.path());
    run->EnterLobbyAsReturningPlayer(3);
    run->RunSeconds(1.5);
  }
  void TearDown() override {
    run.reset();
    platform::Clock().ClearOverride();
    platform::Store().Reset();
  }
  GameManager& gm() { return *run->gm(); }
  // Coins, the three boosts, the four items.
  std::array<int, 8> Stock() {
    return {gm().GetiCoin(), gm().GetBoostNum(0), gm().GetBoostNum(1), gm().GetBoostNum(2),
            gm().GetItemNum(0), gm().GetItemNum(1), gm().GetItemNum(2), gm().GetItemNum(3)};
  }
  static std::array<int, 8> Plus(std::array<int, 8> s, const Contents& c) {
    s[0] += c.coins;
    for (int i = 0; i < 3; ++i) s[static_cast<size_t>(1 + i)] += c.boosts[static_cast<size_t>(i)];
    for (int i = 0; i < 4; ++i) s[static_cast<size_t>(4 + i)] += c.items[static_cast<size_t>(i)];
    return s;
  }
  void OpenShop() {
    run->TapPath("UI Root/LobbyUI/Top/Gold/gold_add");
    run->RunSeconds(0.5);
    ASSERT_EQ(run->Top(), "CoinShopPopup");
  }
  void Buy(int b) {
    run->TapPath("Popup Root/CoinShopPopup/Popup/ProductListLobby/Grid/List" + std::to_string(b) + "/BtnBuy" +
                 std::to_string(b) + "_Lobby");
    run->Frames(3);
  }
};

TEST_F(CoinShopTest, EachPackageGrantsItsContents) {
  struct Case {
    int button;
    Contents contents;
  };
  const Case cases[] = {
      {1, {2000, {1, 1, 0}, {1, 0, 0, 1}}}, {2, {5000, {2, 1, 1}, {2, 2, 0, 2}}},
      {3, {30000, {5, 5, 5}, {5, 5, 5, 5}}}, {4, {800, {}, {}}},
      {5, {1700, {}, {}}},  // what its label says
      {6, {3800, {}, {}}},  {7, {21000, {}, {}}},
  };
  OpenShop();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const auto before = Stock();
    Buy(c.button);
    EXPECT_EQ(Stock(), Plus(before, c.contents));
    EXPECT_EQ(run->TopMessage(), LM::GetMsg("Popup_Msg_ShopBuy"));
    run->Answer("BtnOK");
    EXPECT_TRUE(platform::Store().Pending().empty()) << "acknowledged once stored";
  }
}

TEST_F(CoinShopTest, ThreeDayPackageAcrossDays) {
  OpenShop();
  struct Step {
    const char* now;
    Contents expected;  // what the next buy of package 1 gives
  };
  const Step steps[] = {
      {"2026-04-06 10:00:00", {2000, {1, 1, 0}, {1, 0, 0, 1}}},  // the first buy
      {"2026-04-07 09:00:00", {2200, {1, 1, 0}, {1, 1, 0, 1}}},  // active: the plus contents, its 3 days restart
      {"2026-04-09 20:00:00", {2200, {1, 1, 0}, {1, 1, 0, 1}}},  // 2 days 11 hours later: still active
      {"2026-04-13 09:00:00", {2000, {1, 1, 0}, {1, 0, 0, 1}}},  // lapsed after 3 days without a buy
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.now);
    platform::Clock().SetOverride(*platform::DateTime::Parse(s.now));
    gm().DailyClockPass(platform::Clock().Now());  // the 30-second daily clock's pass
    const auto before = Stock();
    Buy(1);
    EXPECT_EQ(Stock(), Plus(before, s.expected));
    EXPECT_EQ(gm().GetMouthShop_01(), 1);
    EXPECT_EQ(gm().GetMouthShopBuy_01_3Days(), platform::Clock().Now());
    run->Answer("BtnOK");
  }
}

TEST_F(CoinShopTest, FailedAndCancelledPurchasesGrantNothing) {
  OpenShop();
  const auto before = Stock();
  platform::Store().SetOutcome(platform::PurchaseResult::Failed);
  Buy(4);
  EXPECT_EQ(run->TopMessage(), LM::GetMsg("Popup_Msg_ShopBuyFailed"));
  run->Answer("BtnOK");
  platform::Store().SetOutcome(platform::PurchaseResult::Cancelled);
  Buy(7);
  EXPECT_EQ(run->Top(), "CoinShopPopup") << "a cancel says nothing";
  EXPECT_EQ(Stock(), before);
}

TEST_F(CoinShopTest, APurchaseWhoseGameDiedBeforeItsGrantIsGrantedOnceAtTheNextStart) {
  const int coins = gm().GetiCoin();
  // The store took the purchase; the game died before its answer was handled.
  platform::Store().Purchase(CoinShopPopupUI::ProductOf(6), {});
  run.reset();
  ASSERT_EQ(platform::Store().Pending().size(), 1u);
  platform::Store().Reset();
  Start();  // the store reads its pending purchases from the data folder
  run->Frames(2);
  EXPECT_EQ(gm().GetiCoin(), coins + 3800);
  EXPECT_TRUE(platform::Store().Pending().empty());
  run.reset();
  platform::Store().Reset();
  Start();
  run->Frames(2);
  EXPECT_EQ(gm().GetiCoin(), coins + 3800) << "once";
}

TEST_F(CoinShopTest, FreeCoinAdvertOnceACalendarDay) {
  OpenShop();
  const int coins = gm().GetiCoin();
  run->TapPath("Popup Root/CoinShopPopup/Popup/BtnAd");
  ASSERT_EQ(run->TopMessage(), LM::GetMsg("Popup_Msg_AD_Center"));
  run->Answer("BtnYes");
  ASSERT_EQ(run->Top(), "AdvertPanel");
  run->RunSeconds(6);
  run->TapPath("Popup Root/AdvertPanel/Top/BtnClose");
  run->RunSeconds(1);
  EXPECT_EQ(gm().GetiCoin(), coins + 300);
  EXPECT_EQ(gm().GetCheckFreeCoin(), 1);
  eng::Object* btn = eng::Object::FindGlobal("Popup Root/CoinShopPopup/Popup/BtnAd");
  ASSERT_NE(btn, nullptr);
  EXPECT_FALSE(btn->GetComponent<eng::BoxCollider>()->Enabled()) << "taken today";
  EXPECT_EQ(run->TopMessage(), "");
  // After midnight the daily clock clears the flag and the next minute's refresh opens it again.
  platform::Clock().SetOverride(*platform::DateTime::Parse("2026-04-07 00:01:00"));
  gm().DailyClockPass(platform::Clock().Now());
  EXPECT_EQ(gm().GetCheckFreeCoin(), 0);
  run->RunSeconds(61);
  EXPECT_TRUE(btn->GetComponent<eng::BoxCollider>()->Enabled());
}

// The shop's own bottom bar in the lobby: the lives button opens the out-of-lives popup, the
// options button the options, each above the shop.
TEST_F(CoinShopTest, TheBottomBarOpensTheLivesAndTheOptions) {
  for (auto [button, popup] : {std::pair{"flower_add", "NoFlowerPopup"}, std::pair{"BtnOption", "OptionPopup"}}) {
    SCOPED_TRACE(button);
    OpenShop();
    run->TapPath(std::string("Popup Root/CoinShopPopup/Bottom/Grid/") + button);
    run->RunSeconds(0.5);
    EXPECT_EQ(run->Top(), popup);
    gm().HideAllPopup();
    run->RunSeconds(0.5);
  }
}

// Each entry holds its contents: the package's goods and their counts stay inside the entry and
// left of its buy button, a badge rises no further than the gap above its entry, and the list
// sits between the free-coin button and the bottom of the frame.
TEST_F(CoinShopTest, EveryEntryHoldsItsContents) {
  OpenShop();
  run->RunSeconds(0.5);
  auto rect = [](eng::Widget* w) {
    w->RefreshSize();
    const eng::Vec3 p = w->GetObject()->WorldPosition();
    const eng::Rect r = w->LocalRect();
    return eng::Rect{p.x + r.xMin, p.y + r.yMin, p.x + r.xMax, p.y + r.yMax};
  };
  auto at = [&](const std::string& path) {
    eng::Object* o = eng::Object::FindGlobal("Popup Root/CoinShopPopup/Popup/" + path);
    eng::Widget* w = o ? o->GetComponent<eng::Widget>() : nullptr;
    EXPECT_NE(w, nullptr) << path;
    return w ? rect(w) : eng::Rect{};
  };
  const eng::Rect ad = at("BtnAd"), frame = at("Frame");
  float above = ad.yMin;  // the lowest edge of what stands above the entry
  for (int e = 1; e <= 7; ++e) {
    SCOPED_TRACE(e);
    const std::string entry = "ProductListLobby/Grid/List" + std::to_string(e);
    const eng::Rect back = at(entry + "/Back");
    const eng::Rect buy = at(entry + "/BtnBuy" + std::to_string(e) + "_Lobby");
    std::vector<eng::Widget*> parts;
    eng::Object::FindGlobal("Popup Root/CoinShopPopup/Popup/" + entry)->GetComponentsInChildren<eng::Widget>(parts);
    for (eng::Widget* w : parts) {
      const std::string name = w->GetObject()->Name(), parent = w->GetObject()->Parent()->Name();
      const eng::Rect r = rect(w);
      if (name == "Badge" || name == "Time" || parent == "Badge" || parent == "Time") {
        EXPECT_LT(r.yMax, above) << parent << "/" << name;
        continue;
      }
      EXPECT_GE(r.yMin, back.yMin) << parent << "/" << name;
      EXPECT_LE(r.yMax, back.yMax) << parent << "/" << name;
      if (parent == "Items" || w->GetObject()->Parent()->Parent()->Name() == "Items") {
        EXPECT_LT(r.xMax, buy.xMin) << parent << "/" << name;
      }
    }
    above = back.yMin;
  }
  EXPECT_GT(above, frame.yMin + 12) << "the last entry ends inside the frame's rim";
}

TEST_F(CoinShopTest, DISABLED_Screenshots) {
  const char* out = std::getenv("GH_META_SHOTS");
  const fs::path dir = out ? out : "/tmp";
  for (const char* lang : {"en", "ko"}) {
    setenv("LC_ALL", std::string(lang) == "ko" ? "ko_KR.UTF-8" : "en_US.UTF-8", 1);
    run.reset();
    Start();
    OpenShop();
    Buy(2);
    run->Answer("BtnOK");
    run->RunSeconds(1);
    run->Screenshot(dir / ("coinshop-" + std::string(lang) + ".png"));
    run->gm()->HideAllPopup();
    run->RunSeconds(0.5);
  }
  unsetenv("LC_ALL");
}

}  // namespace
