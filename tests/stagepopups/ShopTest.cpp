// The boost shop and the skill shop: a purchase with enough coins and with too few (the coin
// shop opens), the stocks and coins stored, the bought boost chosen on the start popup and the
// bought skill armed on the HUD, an index outside the shops' tables refused, and the coin shop
// opened for a skill item handing back to that item's shop.
#include "core/MsgPopupUI.h"
#include "lobby/CoinShopPopupUI.h"
#include "stage/ShopPopups.h"
#include "tests/stagepopups/StagePopupsFixture.h"

namespace {

class ShopTest : public StagePopupsFixture {
 protected:
  int Stored(const std::string& key) { return EncryptedPlayerPrefs::GetInt(key, -1); }
  void Buy(UIContainer* shop, const char* button) {
    Frames(30);  // the opening play
    Tap(shop->GetObject()->Find(button));
    Frames(30);
  }
  std::string MessageOnTop() {
    MsgPopupUI* box = Top() ? Top()->GetComponent<MsgPopupUI>() : nullptr;
    return box ? LabelText(Top(), "Popup/Center/Msg/Label") : "<no message box>";
  }
  // The coin shop on top, as the stage scene shows it (no lobby bar below it).
  bool StageCoinShopOnTop() {
    if (!Top() || !Top()->GetComponent<CoinShopPopupUI>()) return false;
    eng::Object* bottom = Top()->Find("Bottom");
    return !(bottom && bottom->ActiveSelf()) && ActiveAt(Top(), "Popup/ProductListGame");
  }
};

TEST_F(ShopTest, BoostShopSellsThreeForCoinsAndChoosesTheBoostOnTheStartPopup) {
  struct Case {
    const char* name;
    int coins;
    bool bought;
  };
  const Case cases[] = {{"enough coins", 250, true}, {"too few coins", 150, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gm->SetiCoin(c.coins);
    gm->SetBoostNum(1, 0);
    StartPopupUI* start = gm->ShowStartPopup(3);
    Frames(30);
    Tap(start->GetObject()->Find("Popup/Center/Boost/Icon2"));  // no bombs: the boost shop
    BoostShopPopupUI* shop = gm->mBoostShopPopup.get();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(LabelText(shop->GetObject(), "Popup/Bottom/BtnBuy/Price"), "200");
    EXPECT_EQ(LabelText(shop->GetObject(), "Popup/Center/Name"), "Bomb");
    Buy(shop, "Popup/Bottom/BtnBuy");
    EXPECT_EQ(gm->mBoostShopPopup.get(), nullptr);
    if (c.bought) {
      EXPECT_EQ(gm->GetiCoin(), 50);
      EXPECT_EQ(Stored("iCoin"), 50);
      EXPECT_EQ(gm->GetBoostNum(1), 3);
      EXPECT_EQ(Stored("Boost_1"), 3);
      EXPECT_TRUE(start->Boost[1]);
      EXPECT_EQ(Count("Effect_SuccessPurchase"), 1);
    } else {
      EXPECT_EQ(gm->GetiCoin(), 150);
      EXPECT_EQ(gm->GetBoostNum(1), 0);
      EXPECT_FALSE(start->Boost[1]);
      EXPECT_TRUE(StageCoinShopOnTop());
    }
    gm->HideAllPopup();
    Frames(30);
    effects.clear();
  }
}

TEST_F(ShopTest, SkillShopSellsThreeForCoinsAndArmsTheBoughtItem) {
  BuildStage(3);
  gm->SetiCoin(400);
  gm->SetItemNum(3, 0);
  SkillShopPopupUI* shop = gm->ShowSkillShopPopup(3, 400, 3);
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(LabelText(shop->GetObject(), "Popup/Center/Name"), "Swap");
  EXPECT_EQ(LabelText(shop->GetObject(), "Popup/Back/CoinBack/Label"), "400");
  Buy(shop, "Popup/Button/BtnBuy");
  EXPECT_EQ(gm->GetiCoin(), 0);
  EXPECT_EQ(gm->GetItemNum(3), 3);
  EXPECT_EQ(Stored("iItemNum_3"), 3);
  EXPECT_EQ(MessageOnTop(), "Purchase complete!\nThank you!");
  // The message's OK arms the swap at once.
  Tap(Top()->Find("Popup/Bottom/BtnOK"));
  Frames(20);
  EXPECT_TRUE(field->mabSK_Enable[3]);

  // Too few coins: nothing paid, nothing added, the coin shop opens.
  field->DisableButton();
  gm->HideAllPopup();
  Frames(30);
  const int hammers = gm->GetItemNum(0);
  shop = gm->ShowSkillShopPopup(0, 300, 3);
  Buy(shop, "Popup/Button/BtnBuy");
  EXPECT_EQ(gm->GetiCoin(), 0);
  EXPECT_EQ(gm->GetItemNum(0), hammers);
  EXPECT_EQ(gm->mSkillShopPopup.get(), nullptr);
  EXPECT_TRUE(StageCoinShopOnTop());
}

TEST_F(ShopTest, ACoinShopOpenedForASkillItemOpensItsShopWhenItCloses) {
  struct Case {
    int item;
    const char* price;  // nullptr: no skill shop follows
    const char* name;
  };
  const Case cases[] = {{1, "500", "Cross Bomb"}, {2, "600", "Colour Bomb"}, {3, "400", "Swap"}, {0, nullptr, ""},
                        {-1, nullptr, ""}};
  BuildStage(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    lobbyshop::ShowCoinShopPopup(0, c.item, 0);
    Frames(30);
    Tap(Top()->Find("Popup/BtnClose"));
    Frames(40);
    SkillShopPopupUI* skill = gm->mSkillShopPopup.get();
    if (!c.price) {
      EXPECT_EQ(skill, nullptr);
      EXPECT_EQ(Top(), nullptr);
      continue;
    }
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(Top(), skill->GetObject());
    EXPECT_EQ(skill->iType, c.item);
    EXPECT_EQ(skill->iNum, 3);
    EXPECT_EQ(LabelText(skill->GetObject(), "Popup/Button/BtnBuy/Price"), c.price);
    EXPECT_EQ(LabelText(skill->GetObject(), "Popup/Center/Name"), c.name);
    gm->HideAllPopup();
    Frames(30);
  }
}

TEST_F(ShopTest, AnIndexOutsideTheShopsOpensNothing) {
  const int coins = gm->GetiCoin();
  EXPECT_EQ(gm->ShowBoostShopPopup(3), nullptr);
  EXPECT_EQ(gm->ShowBoostShopPopup(-1), nullptr);
  EXPECT_EQ(gm->ShowSkillShopPopup(4, 100, 3), nullptr);
  EXPECT_EQ(gm->ShowSkillShopPopup(-1, 100, 3), nullptr);
  EXPECT_EQ(gm->ShowSkillShopPopup(0, 100, 0), nullptr);
  EXPECT_EQ(gm->GetiCoin(), coins);
  EXPECT_EQ(Top(), nullptr);
}

// Pictures of the boost shop over the start popup in English and Korean
// (GH_SHOTS_DIR=docs/skills writes them where the docs show them).
TEST_F(ShopTest, PicturesOfTheBoostShop) {
  for (const char* lang : {"En", "Kr"}) {
    gm->mCountryStr = lang;
    gm->SetBoostNum(2, 0);
    StartPopupUI* start = gm->ShowStartPopup(3);
    Frames(30);
    Tap(start->GetObject()->Find("Popup/Center/Boost/Icon3"));
    Frames(40);
    ASSERT_NE(gm->mBoostShopPopup.get(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(Shot(std::string("boost-shop-") + (std::string(lang) == "Kr" ? "ko" : "en") + ".png")));
    gm->HideAllPopup();
    Frames(30);
  }
}

}  // namespace
