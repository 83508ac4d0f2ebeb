// The four skill items played from the HUD as a player does: the item button arms, a press on
// the board aims, and after the pick animation the skill acts on a plain block, a block under
// ice, a cell with only a tile, or a special block; what it hits, that no move is spent and that
// the stock falls by one, the partner's cheer; the press lists' refusals; the swap refused and free.
#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "stage/ShopPopups.h"
#include "stage/StageFlowHooks.h"
#include "tests/hud/HudFixture.h"

namespace {

// Row 2: (2,2) under one level of ice; (6,2) a slate with no block on it.
const char* kFront =
    "front\n. . . . . . . . .\n. . . . . . . . .\n. . I1 . . . F1 . .\n. . . . . . . . .\n. . . . . . . . .\n"
    ". . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n";

class Skill : public HudFixture {
 protected:
  std::vector<std::string> voices;  // the partner's voices
  void SetUp() override {
    HudFixture::SetUp();
    stageflow::VoiceListener() = [this](const std::string& k) { voices.push_back(k); };
  }
  void TearDown() override {
    stageflow::VoiceListener() = nullptr;
    HudFixture::TearDown();
  }
  // The stage anew (a new board on a new stage screen), two of each item in stock.
  void Fresh() {
    if (field) {
      gm->mMapTable = MapTable{};
      gm->mStageTable = StageTable{};
      field->GetObject()->Parent()->Destroy();
      RunFrames(1);
    }
    StartStage({Map("Skills", std::string("moves 20\nmission Score 50000\n") + kFront)});
    ASSERT_TRUE(RunUntilInput());
    voices.clear();
    for (int i = 0; i < 4; ++i) gm->SetItemNum(i, 2);
    field->UpdateText();
  }
  eng::Object* Cell(int x, int y) const { return gm->GetCellData(0, GameManager::GetIdx(x, y))->GetObject(); }
  // The item's button, then a press on `target`, then frames until play is back at input.
  void Use(int item, eng::Object* target) {
    field->OnClick(HudObj(("Bottom/BtnItem" + std::to_string(item + 1)).c_str()));
    RunFrames(15);
    field->OnPress(target, true);
    RunFrames(1);
  }
  bool Exclaimed() const {
    for (const std::string& v : voices)
      if (v.size() > 12 && v.compare(v.size() - 12, 12, "_Exclamation") == 0) return true;
    return false;
  }
  bool Dying(int x, int y) const {
    BlockData* b = gm->GetBlockData(GameManager::GetIdx(x, y));
    return !b || b->mState == BlockState::Death || b->mState == BlockState::None;
  }
};

using XY = std::pair<int, int>;

TEST_F(Skill, EachSkillOnAPlainACoveredATileOnlyAndASpecialTarget) {
  struct Case {
    const char* name;
    int item;
    XY at;
    bool onCell;                // press the cell object (no block there)
    SBlockType make;            // the block is made this special first
    bool acts;                  // the skill is accepted (the stock falls by one)
    std::vector<XY> gone, stay; // blocks hit and blocks left standing
    XY tileCleared{-1, -1};     // a front tile the skill took off
  };
  const Case cases[] = {
      {"hammer, plain block", 0, {4, 5}, false, SBlockType::None, true, {{4, 5}}, {{3, 5}, {5, 5}}},
      {"hammer, block under ice: the ice goes, the block stays", 0, {2, 2}, false, SBlockType::None, true, {}, {{2, 2}},
       {2, 2}},
      {"hammer, a slate with no block", 0, {6, 2}, true, SBlockType::None, true, {}, {{5, 2}, {7, 2}}, {6, 2}},
      {"hammer, line block: its row bursts", 0, {4, 6}, false, SBlockType::HLine, true, {{4, 6}, {0, 6}, {8, 6}}, {}},
      {"cross bomb, plain block: its row and column", 1, {4, 4}, false, SBlockType::None, true,
       {{0, 4}, {8, 4}, {4, 0}, {4, 8}}, {{3, 3}, {5, 5}}},
      {"cross bomb, a slate with no block: refused", 1, {6, 2}, true, SBlockType::None, false, {}, {}},
      {"colour bomb, plain block: every block of its colour", 2, {3, 7}, false, SBlockType::None, true, {{3, 7}}, {}},
      {"colour bomb, block under ice: refused", 2, {2, 2}, false, SBlockType::None, false, {}, {{2, 2}}},
      {"colour bomb, a slate with no block: refused", 2, {6, 2}, true, SBlockType::None, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    const int moves = gm->miMoveCount;
    BlockData* b = gm->GetBlockData(GameManager::GetIdx(c.at.first, c.at.second));
    if (c.make != SBlockType::None) {
      b->mSType = c.make;
      b->UpdateData();
    }
    const BlockType colour = b ? b->mType : BlockType::None;
    std::vector<BlockData*> standing;
    for (XY s : c.stay) standing.push_back(gm->GetBlockData(GameManager::GetIdx(s.first, s.second)));
    std::vector<XY> gone = c.gone;
    if (c.acts && c.item == 2)  // the colour bomb takes every block of the colour on the board
      for (int i = 0; i < 81; ++i)
        if (BlockData* o = gm->GetBlockData(i); o && o != b && o->mType == colour) gone.emplace_back(i % 9, i / 9);
    std::vector<BlockData*> hit;
    for (XY g : gone) hit.push_back(gm->GetBlockData(GameManager::GetIdx(g.first, g.second)));
    Use(c.item, c.onCell ? Cell(c.at.first, c.at.second) : b->GetObject());
    // The pick delay and the skill's hits; a block is hit when it dies (it may come back as a
    // refill block later).
    std::vector<bool> died(hit.size(), false), fell(standing.size(), false);
    for (int f = 0; f < 300; ++f) {
      RunFrames(1);
      for (size_t k = 0; k < hit.size(); ++k) died[k] = died[k] || hit[k]->mState == BlockState::Death;
      // What the skill itself leaves standing (later cascades may take it).
      if (f < 90)
        for (size_t k = 0; k < standing.size(); ++k) fell[k] = fell[k] || standing[k]->mState == BlockState::Death;
    }
    EXPECT_EQ(gm->GetItemNum(c.item), c.acts ? 1 : 2);
    EXPECT_EQ(gm->miMoveCount, moves);
    for (size_t k = 0; k < hit.size(); ++k) EXPECT_TRUE(died[k]) << "block " << gone[k].first << "," << gone[k].second;
    for (size_t k = 0; k < standing.size(); ++k)
      EXPECT_FALSE(fell[k]) << "block " << c.stay[k].first << "," << c.stay[k].second;
    if (c.tileCleared.first >= 0) {
      EXPECT_EQ(gm->GetCellData(0, GameManager::GetIdx(c.tileCleared.first, c.tileCleared.second))->mFType, TileType::None);
    }
    // An accepted skill makes the partner exclaim, unless the special block it set off had the
    // partner cheer first (one reaction at a time); a refused one leaves the partner be.
    EXPECT_EQ(!voices.empty(), c.acts);
    EXPECT_EQ(Exclaimed(), c.acts && c.make == SBlockType::None);
    if (!c.acts) {
      EXPECT_TRUE(field->mabSK_Enable[static_cast<size_t>(c.item)]) << "a refused target keeps the item armed";
      field->DisableButton();
    }
    ASSERT_TRUE(RunUntilInput(60 * 20));
  }
}

TEST_F(Skill, TheSwapTakesTwoNeighboursForNoMoveAndCostsNothingWhenRefused) {
  Fresh();
  const int moves = gm->miMoveCount;
  BlockData* a = gm->GetBlockData(GameManager::GetIdx(4, 4));
  BlockData* right = gm->GetBlockData(GameManager::GetIdx(5, 4));
  BlockData* far = gm->GetBlockData(GameManager::GetIdx(7, 4));
  const BlockType ta = a->mType, tr = right->mType;
  Use(3, a->GetObject());
  RunFrames(40);
  EXPECT_TRUE(gm->bItem2Enable);
  EXPECT_EQ(gm->PrevData.get(), a);
  // Not a neighbour: refused, the first choice stays and nothing is spent (and no cheer).
  field->OnPress(far->GetObject(), true);
  RunFrames(40);
  EXPECT_TRUE(gm->bItem2Enable);
  EXPECT_EQ(gm->GetItemNum(3), 2);
  EXPECT_FALSE(Exclaimed());
  // The neighbour: the two change places, one swap spent, no move, the partner exclaims.
  field->OnPress(right->GetObject(), true);
  RunFrames(60);
  EXPECT_FALSE(gm->bItem2Enable);
  EXPECT_EQ(gm->GetItemNum(3), 1);
  EXPECT_EQ(gm->miMoveCount, moves);
  EXPECT_TRUE(Exclaimed());
  ASSERT_TRUE(RunUntilInput(60 * 20));
  EXPECT_EQ(gm->GetBlockData(GameManager::GetIdx(5, 4))->mType, ta);
  EXPECT_EQ(gm->GetBlockData(GameManager::GetIdx(4, 4))->mType, tr);

  // Two blocks of one kind: refused and free; disarming drops the choice and its pulse.
  BlockData* b = gm->GetBlockData(GameManager::GetIdx(2, 6));
  BlockData* same = gm->GetBlockData(GameManager::GetIdx(2, 7));
  same->mType = b->mType;
  same->UpdateData();
  Use(3, b->GetObject());
  RunFrames(40);
  field->OnPress(same->GetObject(), true);
  RunFrames(40);
  EXPECT_TRUE(gm->bItem2Enable);
  EXPECT_EQ(gm->GetItemNum(3), 1);
  field->DisableButton();
  EXPECT_FALSE(gm->bItem2Enable);
  EXPECT_EQ(b->GetObject()->localScale.x, 1.f);
  EXPECT_FALSE(field->SwapPaticle->ActiveSelf());
}

TEST_F(Skill, ThePressListsRefuseTheirTargets) {
  Fresh();
  BlockData* b = gm->GetBlockData(GameManager::GetIdx(4, 4));
  CellData* cell = gm->GetCellData(0, b->miCellIdx);
  CellData* slate = gm->GetCellData(0, GameManager::GetIdx(6, 2));
  struct Case {
    const char* name;
    int item;
    BlockType type;
    SBlockType kind;
    TileType front;  // on the block's cell
    bool refused;
  };
  using B = BlockType;
  using T = TileType;
  const Case cases[] = {
      {"hammer: plain block", 0, B::RedBlock, SBlockType::None, T::None, false},
      {"hammer: colour bomb's body", 0, B::Bomb01, SBlockType::ColorBomb, T::None, true},
      {"hammer: artifact", 0, B::Artifact, SBlockType::None, T::None, true},
      {"hammer: artifact under ice", 0, B::Artifact, SBlockType::None, T::BlindLv1, false},
      {"hammer: uncoloured colourless block", 0, B::ColorLessBlock, SBlockType::None, T::None, true},
      {"hammer: closed bronze box without a key", 0, B::RedBlock, SBlockType::None, T::TreasureBox_Bronze_Close, true},
      {"hammer: an empty box", 0, B::RedBlock, SBlockType::None, T::TreasureBox_Gold_Empty, true},
      {"cross bomb: black block", 1, B::BlockBlock, SBlockType::None, T::None, true},
      {"cross bomb: compass", 1, B::Compass, SBlockType::None, T::None, true},
      {"cross bomb: bomb", 1, B::RedBlock, SBlockType::Bomb, T::None, false},
      {"colour bomb: colour bomb's body", 2, B::Bomb01, SBlockType::ColorBomb, T::None, false},
      {"colour bomb: black block", 2, B::BlockBlock, SBlockType::None, T::None, true},
      {"colour bomb: disturbing block", 2, B::DisBLv01, SBlockType::None, T::None, true},
      {"colour bomb: in a prison", 2, B::RedBlock, SBlockType::None, T::PrisonLv1, true},
      {"swap: castella", 3, B::Castella_Lv1, SBlockType::None, T::None, true},
      {"swap: under ice", 3, B::RedBlock, SBlockType::None, T::BlindLv2, true},
      {"swap: plain block", 3, B::RedBlock, SBlockType::None, T::None, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b->mType = c.type;
    b->mSType = c.kind;
    cell->mFType = c.front;
    EXPECT_EQ(field->SkillRefuses(c.item, b, cell), c.refused);
  }
  cell->mFType = T::None;
  // With a key a closed box is a fit target for the hammer; a cell with only a tile is fit for
  // the hammer alone.
  cell->mFType = T::TreasureBox_Bronze_Close;
  gm->BronzeKeyCount = 1;
  EXPECT_FALSE(field->SkillRefuses(0, b, cell));
  cell->mFType = T::None;
  EXPECT_FALSE(field->SkillRefuses(0, nullptr, slate));
  for (int item = 1; item < 4; ++item) EXPECT_TRUE(field->SkillRefuses(item, nullptr, slate));
}

TEST_F(Skill, AnItemWithNoStockOpensItsShopAndAnArmedItemDisarms) {
  Fresh();
  gm->SetItemNum(0, 0);
  field->OnClick(HudObj("Bottom/BtnItem1"));
  RunFrames(5);
  SkillShopPopupUI* shop = gm->mSkillShopPopup.get();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->iType, 0);
  EXPECT_EQ(shop->iCount, 300);
  EXPECT_EQ(shop->iNum, 3);
  EXPECT_FALSE(field->mabSK_Enable[0]);
  shop->OnBackKey();
  RunFrames(20);
  ASSERT_TRUE(RunUntilInput());
  // An armed item clicked again disarms; its panel slides out.
  field->OnClick(HudObj("Bottom/BtnItem2"));
  RunFrames(20);
  EXPECT_TRUE(field->mabSK_Enable[1]);
  EXPECT_TRUE(field->isShowSkill);
  field->OnClick(HudObj("Bottom/BtnItem2"));
  RunFrames(20);
  EXPECT_FALSE(field->mabSK_Enable[1]);
  EXPECT_FALSE(field->isShowSkill);
  EXPECT_FALSE(HudObj("Center/SkillPopup")->ActiveSelf());
}

}  // namespace
