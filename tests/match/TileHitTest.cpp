// Hits on tiles and blocks: each tile kind's step, the hit hold, refill requests, and the
// destruction of blocks by kind.
#include "tests/match/MatchFixture.h"

namespace {

const char* kCells = "# # # # # # # # #";

class TileHitTest : public MatchFixture {};

TEST_F(TileHitTest, EachTileKindStepsDownByItsOwnRule) {
  struct Case {
    const char* name;
    TileType front, back;
    bool special;  // the hit comes from a line or bomb burst
    int hits;      // applied in one frame
    TileType frontAfter, backAfter;
    const char* sound;
    int sounds;
  };
  using T = TileType;
  const Case cases[] = {
      {"slate", T::FSlateLv1, T::Normal, false, 1, T::None, T::Normal, "Effect_Pang_Fslate", 1},
      {"slate of four levels", T::FSlateLv4, T::Normal, false, 4, T::None, T::Normal, "Effect_Pang_Fslate", 2},
      {"purple slate, second level", T::FSlate_Purple_Lv2, T::Normal, false, 1, T::FSlate_Purple, T::Normal,
       "Effect_Pang_Fslate", 1},
      {"prison", T::PrisonLv2, T::Normal, false, 1, T::PrisonLv1, T::Normal, "Effect_Pang_Prison", 1},
      {"ice, level three", T::BlindLv3, T::Normal, false, 1, T::BlindLv2, T::Normal, "Effect_Pang_Ice", 0},
      {"ice, level two", T::BlindLv2, T::Normal, false, 1, T::BlindLv1, T::Normal, "Effect_Pang_Ice", 1},
      {"ice, last level", T::BlindLv1, T::Normal, false, 1, T::None, T::Normal, "Effect_Pang_Ice", 1},
      {"web", T::Web, T::Normal, false, 1, T::None, T::Normal, "", 0},
      {"iron box, plain hit", T::IronBox_Lv2, T::Normal, false, 1, T::IronBox_Lv2, T::Normal, "Effect_Pang_Cave", 0},
      {"iron box, special hit", T::IronBox_Lv2, T::Normal, true, 1, T::IronBox_Lv1, T::Normal, "Effect_Pang_Cave", 1},
      {"bag: collects up to the goal of two", T::Bag, T::Normal, false, 3, T::Bag, T::Normal, "Effect_Pang_Bag", 2},
      {"torch", T::Torch_Off, T::Normal, false, 1, T::Torch_On, T::Normal, "Effect_Pang_Torch", 1},
      {"bubble", T::Bubble, T::Normal, false, 1, T::None, T::Normal, "Effect_Pang_Bubble", 1},
      {"map extension, special hit", T::MapExtend_Left, T::Normal, true, 1, T::MapExtend_Left, T::Normal,
       "Effect_Pang_MapExtend", 0},
      {"map extension, plain hit", T::MapExtend_Left, T::Normal, false, 1, T::None, T::Normal,
       "Effect_Pang_MapExtend", 1},
      {"closed bronze box without a key", T::TreasureBox_Bronze_Close, T::Normal, false, 1,
       T::TreasureBox_Bronze_Close, T::Normal, "Effect_Pang_TreasureBoxOpen", 0},
      {"back slate", T::None, T::BSlateLv2, false, 1, T::None, T::BSlateLv1, "Effect_Pang_BSlate", 1},
      {"iron slate, plain hit", T::None, T::Iron_Slate, false, 1, T::None, T::Iron_Slate, "Effect_Pang_BSlate", 0},
      {"iron slate, special hit", T::None, T::Iron_Slate, true, 1, T::None, T::Normal, "Effect_Pang_BSlate", 1},
  };
  Build(Map(Grid("back", kCells), "mission Bag 2\n"));
  CellData* cell = CellAt(4, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sounds.clear();
    engine.RunFrames(20);  // any hold of the last row is over
    cell->mFType = c.front;
    cell->mBType = c.back;
    for (int i = 0; i < c.hits; ++i) {
      if (c.front != T::None) gm->FrontDeath(cell, c.special, BlockType::None, false);
      else gm->BackDeath(cell, c.special);
    }
    EXPECT_EQ(cell->mFType, c.frontAfter);
    EXPECT_EQ(cell->mBType, c.backAfter);
    if (*c.sound) {
      EXPECT_EQ(Count(c.sound), c.sounds);
    }
  }
  // Only the bag row collects bags: its three hits stopped at the goal of two.
  EXPECT_EQ(gm->miMissionBagCount, 2);
}

TEST_F(TileHitTest, AClearedCellHoldsFurtherHitsFromItsNextUpdate) {
  // (4,0) holds a slate but no block: clearing it asks its chain top for a refill block.
  Build(Map(Blocks({". . . . _"}) + Grid("back", kCells) + Grid("front", ". . . . . . . . .", {". . . . F1 . . . ."})));
  CellData* top = CellAt(4, 0);
  gm->FrontDeath(top, false, BlockType::None, false);
  EXPECT_EQ(top->mFType, TileType::None);
  EXPECT_TRUE(top->bDeathWait);
  EXPECT_NE(gm->GetBlockData2(-1, top->miIdx), nullptr);  // a chain top gets its refill at once
  // Two hits in the frame of the clear both apply; from the next update on, the hold drops them.
  top->mFType = TileType::FSlateLv2;
  gm->FrontDeath(top, false, BlockType::None, false);
  EXPECT_EQ(top->mFType, TileType::FSlateLv1);
  gm->mgamestate = GameState::None;
  engine.RunFrame();
  EXPECT_GT(top->mfDeathElapseTime_Count, 0.f);
  gm->FrontDeath(top, false, BlockType::None, false);
  EXPECT_EQ(top->mFType, TileType::FSlateLv1);
  // The hold ends after 0.3 s of counted time.
  engine.RunFrames(20);
  EXPECT_FALSE(top->bDeathWait);
  gm->FrontDeath(top, false, BlockType::None, false);
  EXPECT_EQ(top->mFType, TileType::None);
}

TEST_F(TileHitTest, BlocksDieByTheirKind) {
  // Row 0 is the spawn row; (1,4) a prisoned block on an inner cell, (1,0) one on a spawn cell.
  Build(Map(Blocks({". DisBLv03 . MarbleLv1_Off . ColorLessBlock", "", "", "", ". R"}) +
                Grid("back", kCells) + Grid("front", ". . . . . . . . .", {". . . . . . . P1 .", "-", "-", "-", ". P1 . . . . . . ."})));
  BlockData* dis = At(1, 0);
  dis->Death(true, true, false, false);
  dis->Death(true, true, false, false);
  EXPECT_EQ(dis->mType, BlockType::DisBLv01);
  EXPECT_NE(dis->mState, BlockState::Death);
  dis->Death(true, true, false, false);
  EXPECT_EQ(dis->mState, BlockState::Death);
  EXPECT_EQ(gm->miMissionDisBlockCount, 1);

  BlockData* marble = At(3, 0);
  marble->Death(true, true, false, false);
  EXPECT_EQ(marble->mType, BlockType::MarbleLv1_On);
  EXPECT_EQ(marble->iMarbleCheck, 2);
  marble->Death(true, true, false, false);
  EXPECT_EQ(marble->mState, BlockState::Death);

  // A colourless block with no colour ignores every hit.
  BlockData* colourless = At(5, 0);
  colourless->Death(true, true, false, false);
  EXPECT_EQ(colourless->mType, BlockType::ColorLessBlock);
  EXPECT_NE(colourless->mState, BlockState::Death);

  // A prisoned block: the prison loses a level, the block stays, its cell is marked empty.
  BlockData* jailed = At(1, 4);
  jailed->Death(true, true, false, false);
  EXPECT_EQ(CellAt(1, 4)->mFType, TileType::None);
  EXPECT_NE(jailed->mState, BlockState::Death);
  EXPECT_TRUE(CellAt(1, 4)->isEmptyCell);
  // On a spawn cell the block that stays queues no refill block.
  BlockData* jailedTop = At(7, 0);
  jailedTop->Death(true, true, false, false);
  EXPECT_NE(jailedTop->mState, BlockState::Death);
  EXPECT_EQ(gm->GetBlockData2(-1, GameManager::GetIdx(7, 0)), nullptr);
  // A plain block on a spawn cell that breaks queues its refill at once.
  At(0, 0)->Death(true, true, false, false);
  EXPECT_NE(gm->GetBlockData2(-1, 0), nullptr);
}

}  // namespace

namespace {

TEST_F(TileHitTest, BigGimmicksCountTheirHitsOnTheParent) {
  // A 2 by 2 time bomb at (2,2), a 2 by 2 gold bar at (5,1) and a geyser at (5,5), loaded from
  // the map as a stage starts; every hit lands on a piece that is not the parent.
  const std::string front = Grid("front", ". . . . . . . . .",
                                 {"-", ". . . . . GoldBar_UL GoldBar_UR . .",
                                  ". . TimeBoom_UL TimeBoom_UR . GoldBar_DL GoldBar_DR . .",
                                  ". . TimeBoom_DL TimeBoom_DR . . . . .", "-",
                                  ". . . . . Geysers_UL Geysers_UR . .", ". . . . . Geysers_DL Geysers_DR . ."});
  Build(Map(Grid("back", kCells) + front, "mission GoldBar 6\n"));
  auto hit = [&](int x, int y) {
    engine.RunFrames(20);  // past the hold of the last hit
    gm->FrontDeath(CellAt(x, y), false, BlockType::None, false);
  };

  // The gold bar: six bars in its crate, counted by the stage; the goal is open until the last
  // bar has left, whichever piece of the crate is hit.
  CellData* gold = CellAt(5, 1);
  ASSERT_EQ(gold->mListGoldBarChild.size(), 6u);
  EXPECT_EQ(gm->miRemainGoldBarCnt, 6);
  EXPECT_EQ(gm->CheckMission(0), Ret_Mission::None);
  const int goldCells[][2] = {{6, 1}, {5, 2}, {6, 2}, {6, 1}, {5, 2}};
  for (const auto& c : goldCells) hit(c[0], c[1]);
  EXPECT_EQ(gold->mIBigCellHitCnt, 5);
  EXPECT_EQ(gm->miRemainGoldBarCnt, 1);
  EXPECT_EQ(CellAt(6, 2)->mFType, TileType::GoldBar_DR);
  EXPECT_EQ(gm->CheckMission(0), Ret_Mission::None);
  hit(6, 2);
  EXPECT_EQ(gm->miRemainGoldBarCnt, 0);
  EXPECT_EQ(gm->CheckMission(0), Ret_Mission::Clear);
  for (auto [x, y] : {std::pair{5, 1}, std::pair{6, 1}, std::pair{5, 2}, std::pair{6, 2}})
    EXPECT_EQ(CellAt(x, y)->mFType, TileType::None);
  EXPECT_FALSE(gold->GetObject()->Find("MissionObj/GoldBarBox")->ActiveSelf());

  // A geyser throws on the third hit of its group; hits during the throw are ignored.
  CellData* geyser = CellAt(5, 5);
  hit(6, 5);
  hit(5, 6);
  EXPECT_FALSE(geyser->bThrowBubble);
  hit(6, 6);
  EXPECT_TRUE(geyser->bThrowBubble);
  hit(6, 5);
  EXPECT_EQ(geyser->mIBigCellHitCnt_Geysers, 3);

  // The time bomb: twelve hits of 30 degrees on its needle; it shakes on the twelfth, once, and
  // its picture goes with the group 1.5 s later (its blast then sweeps the board).
  CellData* bomb = CellAt(2, 2);
  EXPECT_EQ(gm->miRemainTimeCnt, 1);
  ASSERT_TRUE(bomb->mTimebombObj);
  for (int i = 0; i < 11; ++i) hit(3 - i % 2, 2 + (i / 2) % 2);
  EXPECT_FALSE(bomb->TimeBombWorking);
  engine.RunFrames(20);  // the needle's turn takes 0.3 s
  EXPECT_FLOAT_EQ(bomb->miRatateTotal, -330.f);
  EXPECT_FLOAT_EQ(bomb->mTimebombObj->Find("Needle")->localRotation, -330.f);
  hit(3, 3);
  EXPECT_TRUE(bomb->TimeBombWorking);
  EXPECT_EQ(bomb->mIBigCellHitCnt_Time, -999);
  EXPECT_FLOAT_EQ(bomb->miRatateTotal, -360.f);
  EXPECT_TRUE(bomb->mbTimeBombShaking);
  engine.RunFrames(100);
  EXPECT_FALSE(bomb->mTimebombObj->ActiveSelf());
  EXPECT_EQ(CellAt(3, 3)->mFType, TileType::None);

  // A missing parent does nothing.
  gm->CheckTimeBombHP(-1);
  gm->CheckGoldBarHp(-1, TileType::GoldBar_UL);
  EXPECT_EQ(gm->miRemainGoldBarCnt, 0);
}

}  // namespace

namespace {

TEST_F(TileHitTest, MissionPiecesFlyOnlyToAnOpenGoalOfTheirKind) {
  struct Case {
    const char* name;
    const char* missions;
    const char* block;  // the block at (4,4), hit twice
    TileType front;     // the front tile at (4,4)
    bool allMet;        // every goal of the map is met already
    std::vector<int> slots;  // the slots the pieces fly to, in order
  };
  using T = TileType;
  const Case cases[] = {
      {"disturbing block on a count map", "mission Score 100\nmission DisBlockCount 3\n", "DisBLv01", T::None, false,
       {1}},
      {"colour-disturbing block on a count map", "mission DisColorBlockCount 3\n", "DisColor_Red", T::None, false, {0}},
      {"disturbing block on a clear-them-all map", "mission DisBlock 3\n", "DisBLv01", T::None, false, {0}},
      {"bubble: the second one is past the goal", "mission Bubble 1\n", ".", T::Bubble, false, {0}},
      {"nothing flies once every goal is met", "mission DisBlock 3\n", "DisBLv01", T::None, true, {}},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Build(Map(Blocks({"", "", "", "", std::string(". . . . ") + c.block}) + Grid("back", kCells), c.missions),
          first ? 200 : 0);
    first = false;
    gm->miMissionBubbleCount = 0;
    gm->mbAllBlockCreateCheck = c.allMet;
    for (int hit = 0; hit < 2; ++hit) {
      engine.RunFrames(20);  // past the hit hold of the first hit
      CellAt(4, 4)->mFType = c.front;
      if (c.front != T::None) gm->FrontDeath(CellAt(4, 4), false, BlockType::None, false);
      else if (BlockData* b = At(4, 4)) b->Death(true, false, false, false);
    }
    std::vector<int> slots;
    for (const auto& f : gm->mMissionFlights) slots.push_back(f.slot);
    EXPECT_EQ(slots, c.slots);
  }
}

}  // namespace

namespace {

TEST_F(TileHitTest, AKeyOfOneBoardOpensNoBoxOnTheNext) {
  const std::string box = Grid("front", ". . . . . . . . .", {"-", "-", "-", "-", ". . . . . . TreasureBox_Bronze_Close . ."});
  Build(Map(Blocks({"", "", "", "", ". . TreasureKey_Bronze"}) + Grid("back", kCells) + box));
  At(2, 4)->Death(true, false, false, false);
  EXPECT_EQ(gm->BronzeKeyCount, 1);
  // The next board, built after the stage reset as a retry or the next stage does.
  Reset();
  gm->ResetStage();
  Build(Map(Grid("back", kCells) + box), 0);
  EXPECT_EQ(gm->BronzeKeyCount, 0);
  gm->FrontDeath(CellAt(6, 4), false, BlockType::None, false);
  EXPECT_EQ(CellAt(6, 4)->mFType, TileType::TreasureBox_Bronze_Close);
}

}  // namespace
