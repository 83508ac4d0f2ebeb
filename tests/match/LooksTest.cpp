// How the board looks: the draw order of overlapping rows, the bomb pulse and the end of a
// special block's change.
#include "board/TileHitPart.h"
#include "engine/Widgets.h"
#include "tests/match/MatchFixture.h"

namespace {

const char* kCells = "# # # # # # # # #";
const std::string _ = ". . . . . . . . .";

class LooksTest : public MatchFixture {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame();
  }
  static int SpriteDepth(eng::Object* o, const char* path, int fallback) {
    eng::Object* c = o ? o->Find(path) : nullptr;
    auto* sp = c ? c->GetComponent<eng::Sprite>() : nullptr;
    return sp ? sp->depth : fallback;
  }
};

// A block reaches a little over its cell's edge; the row below must draw over the row above,
// and a cover (prison, ice) over its own block.
TEST_F(LooksTest, LowerRowsDrawOverUpperRowsAndFrontTilesOverTheirBlocks) {
  Build(Map(Blocks() + Grid("back", kCells) +
            Grid("front", _.c_str(), {"-", "-", ". . . PrisonLv1 . . . . .", ". . . I2 . . . . ."})));
  CellData* upper = CellAt(3, 2);
  CellData* lower = CellAt(3, 3);
  ASSERT_TRUE(upper && lower);
  BlockData* upperBlock = At(3, 2);
  BlockData* lowerBlock = At(3, 3);
  ASSERT_TRUE(upperBlock && lowerBlock);
  const int upperFront = SpriteDepth(upper->GetObject(), "FrontTile", upper->mFrontDepth);
  const int lowerFront = SpriteDepth(lower->GetObject(), "FrontTile", lower->mFrontDepth);
  const int upperBlockDepth = SpriteDepth(upperBlock->GetObject(), "BaseImg", upper->mFrontDepth - 4);
  const int lowerBlockDepth = SpriteDepth(lowerBlock->GetObject(), "BaseImg", lower->mFrontDepth - 4);
  EXPECT_EQ(lower->mFrontDepth - upper->mFrontDepth, 5);
  EXPECT_LT(upperBlockDepth, upperFront);  // the prison over its block
  EXPECT_LT(lowerBlockDepth, lowerFront);  // the ice over its block
  EXPECT_LT(upperFront, lowerBlockDepth);  // the lower block over the upper row's prison
  // Back tiles stay under every block.
  EXPECT_LT(lower->mBackDepth, upperBlockDepth);
  // The fall arrow draws over the cell's own block and front.
  EXPECT_GT(upper->mArrowDepth, upperFront);
}

TEST_F(LooksTest, BombsPulseAtRestButNotWhileASkillShowsUnderIceOrOnTheMove) {
  Build(Map(Blocks({_, _, ". . RedBlock_B . . . RedBlock_B"}) + Grid("back", kCells) +
            Grid("front", _.c_str(), {"-", "-", ". . . . . . I1 . ."})));
  BlockData* bomb = At(2, 2);
  BlockData* frozen = At(6, 2);
  ASSERT_EQ(bomb->mSType, SBlockType::Bomb);
  Frames(10);
  EXPECT_TRUE(bomb->isTweenOn);
  EXPECT_NE(bomb->GetObject()->localScale.x, 1.f);
  EXPECT_FALSE(frozen->isTweenOn);
  EXPECT_TRUE(frozen->isBlindBomb);
  EXPECT_EQ(frozen->GetObject()->localScale.x, 1.f);

  field->isShowSkill = true;
  Frames(2);
  EXPECT_FALSE(bomb->isTweenOn);
  EXPECT_EQ(bomb->GetObject()->localScale.x, 1.f);
  Frames(10);
  EXPECT_EQ(bomb->GetObject()->localScale.x, 1.f);

  field->isShowSkill = false;
  Frames(10);
  EXPECT_TRUE(bomb->isTweenOn);
  // Breaking the ice lets the frozen bomb pulse again.
  gm->FrontDeath(CellAt(6, 2), false, BlockType::None, false);
  Frames(10);
  EXPECT_FALSE(frozen->isBlindBomb);
  EXPECT_TRUE(frozen->isTweenOn);

  // A bomb that starts looking for a fall stops pulsing.
  bomb->mState = BlockState::CheckMove;
  Frames(1);
  EXPECT_FALSE(bomb->isTweenOn);
  EXPECT_EQ(bomb->GetObject()->localScale.x, 1.f);
}

// When the last gathered block is gone the new special redraws and the gathered blocks' cells
// take a hit on their front tiles; cells without one are left alone.
TEST_F(LooksTest, AFinishedSpecialHitsTheFrontTilesUnderItsGatheredBlocks) {
  Build(Map(Blocks({_, _, _, _, ". . R R R R"}) + Grid("back", kCells)));
  gm->miMovedIdx1 = GameManager::GetIdx(3, 4);
  gm->CheckMatch();
  BlockData* spot = At(3, 4);
  ASSERT_TRUE(spot && spot->mbWaitChange);
  ASSERT_EQ(spot->mTombChildList.size(), 3u);
  // The special takes its kind in its first update and waits for the blocks still flying.
  Frames(1);
  EXPECT_EQ(spot->mSType, SBlockType::VLine);
  EXPECT_EQ(spot->mTombChildList.size(), 3u);
  // The gathered blocks arrive; a slate lies under one of them (the other two cells have none).
  for (auto& w : spot->mTombChildList) {
    BlockData* b = w.get();
    b->StopRoutine("Co_GoTomb");
    b->mState = BlockState::Death;
  }
  CellData* slate = CellAt(5, 4);
  slate->mFType = TileType::FSlateLv1;
  Frames(1);
  EXPECT_EQ(slate->mFType, TileType::None);
  EXPECT_EQ(CellAt(2, 4)->mFType, TileType::None);
  EXPECT_TRUE(spot->mTombChildList.empty());
  EXPECT_FALSE(spot->isTombBlock);
  EXPECT_EQ(spot->mSType, SBlockType::VLine);
  EXPECT_EQ(Count("Effect_Pang_Fslate"), 1);
}

}  // namespace

namespace {

// Gimmick pictures: chains in their lock's colour, a hit bag that opens and closes again, and
// the goal-exit blink.
TEST_F(LooksTest, ChainsBagsAndGoalExitsShowTheirPictures) {
  Build(Map(Blocks() + Grid("back", kCells) +
                Grid("front", _.c_str(), {"ChainS_1 ChainC_1 ChainE_1 Chain_1 ChainC_2 Bag . . ."}),
            "chain Red 3\nmission Bag 5\n"));
  const std::pair<int, const char*> chains[] = {
      {0, "chain_start"}, {1, "chain_count_red"}, {2, "chain_last_red"}, {3, "chain_red"}, {4, "chain_count"}};
  for (const auto& [x, name] : chains) EXPECT_EQ(CellAt(x, 0)->mFrontTileSpriteName, name) << x;

  CellData* bag = CellAt(5, 0);
  gm->FrontDeath(bag, false, BlockType::None, false);
  bag->UpdateData();
  EXPECT_EQ(bag->mFrontTileSpriteName, "Bag_Open");
  Frames(12);
  EXPECT_EQ(bag->mFrontTileSpriteName, "Bag_Open");
  Frames(12);
  EXPECT_EQ(bag->mFrontTileSpriteName, "Bag_Close");

  CellData* exit = CellAt(6, 8);
  exit->mGoal_Down = true;
  exit->Cell_GoalstartCorution();
  EXPECT_EQ(exit->mGoalSpriteName, "Goalspot_on");
  Frames(20);
  exit->Cell_GoalstartCorution();  // a second artifact restarts the blink
  Frames(20);
  EXPECT_EQ(exit->mGoalSpriteName, "Goalspot_on");
  Frames(12);
  EXPECT_EQ(exit->mGoalSpriteName, "Goalspot");
}

}  // namespace

namespace {

// The hint wobble: 5 units toward the swap and back every 1.4 s until cleared; a bomb under the
// hint stops pulsing.
TEST_F(LooksTest, HintWobbleGoesOutAndBackUntilCleared) {
  Build(Map(Blocks({_, _, ". . RedBlock_B"}) + Grid("back", kCells)));
  BlockData* b = At(2, 2);
  Frames(5);
  ASSERT_TRUE(b->isTweenOn);
  const eng::Vec3 origin = b->GetObject()->localPosition;
  b->EnableHint(Direction::Up);
  Frames(42);  // 0.7 s: out
  EXPECT_NEAR(b->GetObject()->localPosition.y, origin.y + 5.f, 0.01f);
  EXPECT_NEAR(b->GetObject()->localPosition.x, origin.x, 0.01f);
  EXPECT_FALSE(b->isTweenOn);
  EXPECT_EQ(b->GetObject()->localScale.x, 1.f);
  Frames(42);  // 1.4 s: back
  EXPECT_NEAR(b->GetObject()->localPosition.y, origin.y, 0.01f);
  Frames(42);  // and out again
  EXPECT_NEAR(b->GetObject()->localPosition.y, origin.y + 5.f, 0.01f);
  Frames(10);
  b->DisableHint();
  EXPECT_FALSE(b->isHintTweening);
  EXPECT_EQ(b->GetObject()->localPosition.y, origin.y);
  Frames(5);
  EXPECT_EQ(b->GetObject()->localPosition.y, origin.y);
  EXPECT_TRUE(b->isTweenOn);  // the pulse comes back with the hint gone
}

}  // namespace
