// Match passes: where specials are made for each shape of run, the splash of matched blocks,
// jewel tiles, and whole moves resolved over frames to a still board.
#include <set>

#include "board/GimmickLooks.h"
#include "engine/Random.h"
#include "tests/match/MatchFixture.h"

namespace {

const char* kCells = "# # # # # # # # #";
const std::string _ = ". . . . . . . . .";

struct XY {
  int x = -1, y = -1;
  int Idx() const { return x < 0 ? -1 : GameManager::GetIdx(x, y); }
};

class MatchTest : public MatchFixture {
 protected:
  int Dying() const {
    int n = 0;
    for (const auto& w : gm->mBlockDataList)
      if (BlockData* b = w.get(); b && (b->mState == BlockState::Death || b->mState == BlockState::GoTomb)) ++n;
    return n;
  }
};

TEST_F(MatchTest, SpecialsFormWhereTheRunsSay) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;  // block overlay rows from row 0
    XY moved, landing;
    XY spot;  // no spot: no special
    SBlockType kind;
    int dying;  // blocks destroyed or flying into the spot
    XY stays{};  // a like block beside the runs that the pass must leave alone
  };
  const Case cases[] = {
      {"three", {_, _, _, _, ". . R R R"}, {}, {}, {}, SBlockType::None, 3},
      {"four at the swap", {_, _, _, _, ". . R R R R"}, {3, 4}, {}, {3, 4}, SBlockType::VLine, 3},
      {"four at the landing", {_, _, _, _, ". . R R R R"}, {}, {4, 4}, {4, 4}, SBlockType::VLine, 3},
      {"four, first free cell", {_, _, _, _, ". . R R R R"}, {}, {}, {2, 4}, SBlockType::VLine, 3},
      {"vertical four at the swap", {_, _, ". . . . R", ". . . . R", ". . . . R", ". . . . R"}, {4, 3}, {}, {4, 3},
       SBlockType::HLine, 3},
      {"vertical four at the landing", {_, _, ". . . . R", ". . . . R", ". . . . R", ". . . . R"}, {}, {4, 5},
       {4, 5}, SBlockType::HLine, 3},
      {"five", {_, _, _, _, ". . R R R R R"}, {4, 4}, {}, {4, 4}, SBlockType::ColorBomb, 4},
      {"L at the swap", {_, _, ". . . . R", ". . . . R", ". . R R R"}, {4, 4}, {}, {4, 4}, SBlockType::Bomb, 4},
      {"T", {_, _, ". . . R R R", ". . . . R", ". . . . R"}, {}, {}, {4, 2}, SBlockType::Bomb, 4},
      {"cross", {_, _, _, ". . . . R", ". . . R R R", ". . . . R"}, {}, {}, {4, 4}, SBlockType::Bomb, 4},
      {"landing atop a column that ends in a row", {_, _, ". . . . R", ". . . . R", ". . . R R R"}, {}, {4, 2},
       {4, 4}, SBlockType::Bomb, 4},
      {"L of four and four", {_, ". . . . R", ". . . . R", ". . . . R", ". R R R R"}, {}, {}, {4, 4},
       SBlockType::Bomb, 6},
      {"six in a row: five from the first", {_, _, _, _, "R R R R R R"}, {}, {}, {0, 4}, SBlockType::ColorBomb, 4,
       {5, 4}},
      // Column 2's five claims row 2's run first; column 4's six then meets row 2 as an unclaimed
      // crossing from its landing cell. No later run may start inside column 4's five.
      {"six in a column whose crossing was claimed",
       {". . R . R", ". . R . R", ". . R R R", ". . R . R", ". . R . R", ". . . . R"}, {}, {4, 0}, {2, 2},
       SBlockType::ColorBomb, 10, {4, 5}},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Build(Map(Blocks(c.rows) + Grid("back", kCells)), first ? 200 : 0);
    first = false;
    gm->miMovedIdx1 = c.moved.Idx();
    if (c.landing.x >= 0) gm->mAccelMatch = {c.landing.Idx()};
    gm->CheckMatch();
    EXPECT_EQ(Dying(), c.dying);
    BlockData* spot = c.spot.x >= 0 ? At(c.spot.x, c.spot.y) : nullptr;
    int pending = 0;
    for (const auto& w : gm->mBlockDataList)
      if (BlockData* b = w.get(); b && b->mbWaitChange) ++pending;
    if (!spot) {
      EXPECT_EQ(pending, 0);
      continue;
    }
    EXPECT_EQ(pending, 1);
    // Bombs and colour bombs announce themselves as they are made.
    EXPECT_EQ(Count("Effect_Voice_CreateBomb"), c.kind == SBlockType::Bomb ? 1 : 0);
    EXPECT_EQ(Count("Effect_Voice_CreateColorBomb"), c.kind == SBlockType::ColorBomb ? 1 : 0);
    EXPECT_TRUE(spot->mbWaitChange);
    EXPECT_EQ(spot->mWaitSBlockType, c.kind);
    EXPECT_EQ(spot->mState, BlockState::DelayDeath_2);
    // The new kind takes effect in the block's next update.
    engine.RunFrame();
    EXPECT_EQ(spot->mSType, c.kind);
    if (c.kind == SBlockType::ColorBomb) {
      EXPECT_EQ(spot->mType, BlockType::Bomb01);
    }
    if (c.stays.x >= 0) {
      EXPECT_EQ(At(c.stays.x, c.stays.y)->mState, BlockState::Wait);
    }
  }
}

TEST_F(MatchTest, ABlockFlyingIntoItsSpotIsLeftOutOfTheNextPass) {
  // Five reds make a colour bomb at the swap; (2, 4) flies into it. A cascade pass that comes
  // before it lands finds reds above and below it in column 2, with a landing on it.
  Build(Map(Blocks({_, _, _, _, ". . R R R R R"}) + Grid("back", kCells)));
  gm->miMovedIdx1 = GameManager::GetIdx(4, 4);
  gm->CheckMatch();
  BlockData* flying = At(2, 4);
  ASSERT_EQ(flying->mState, BlockState::GoTomb);
  for (int y : {2, 3, 5}) At(2, y)->mType = BlockType::RedBlock;
  gm->miMovedIdx1 = -1;
  gm->mAccelMatch = {GameManager::GetIdx(2, 4)};
  gm->CheckMatch();
  EXPECT_FALSE(flying->mbWaitChange);
  EXPECT_EQ(At(2, 2)->mState, BlockState::Wait);
  // It lands, and the colour bomb lets the board move again.
  for (int f = 0; f < 60; ++f) engine.RunFrame();
  EXPECT_FALSE(gm->isTombBlockCheack());
  EXPECT_EQ(At(4, 4)->mSType, SBlockType::ColorBomb);
}

TEST_F(MatchTest, ASpecialWhoseGatheredBlocksOutlastItsChangeStillLetsTheBoardMove) {
  // Five reds make a colour bomb at their end; the gathered reds fly slowly (as they do while
  // the finale hurries the clock), so the farthest lands after the colour bomb's change is
  // over. Once it is gone the board moves again.
  Build(Map(Blocks({_, _, _, _, ". . R R R R R"}) + Grid("back", kCells)));
  gm->miBlockMoveSpeed /= 4;
  gm->miMovedIdx1 = GameManager::GetIdx(2, 4);
  gm->CheckMatch();
  BlockData* spot = At(2, 4);
  BlockData* farthest = At(6, 4);
  ASSERT_EQ(farthest->mState, BlockState::GoTomb);
  int frames = 0;
  while (spot->mbWaitChange && frames < 120) engine.RunFrame(), ++frames;
  ASSERT_FALSE(spot->mbWaitChange);
  EXPECT_EQ(farthest->mState, BlockState::GoTomb) << "still on its way when the change ends";
  for (int f = 0; f < 120; ++f) engine.RunFrame();
  EXPECT_NE(farthest->mState, BlockState::GoTomb);
  EXPECT_FALSE(gm->isTombBlockCheack());
  EXPECT_EQ(spot->mSType, SBlockType::ColorBomb);
}

TEST_F(MatchTest, RunsSideBySideAndBlackBlocksAreFoundInOnePass) {
  Build(Map(Blocks({_, _, "R R R R Y Y Y Y .", _, "K K K"}) + Grid("back", kCells)));
  gm->CheckMatch();
  EXPECT_EQ(gm->mXMatchList.size(), 3u);
  // Both runs of four get a line block at their first cell; black blocks make no special.
  EXPECT_EQ(At(0, 2)->mWaitSBlockType, SBlockType::VLine);
  EXPECT_EQ(At(4, 2)->mWaitSBlockType, SBlockType::VLine);
  EXPECT_FALSE(At(0, 4)->mbWaitChange);
  EXPECT_EQ(At(1, 4)->mState, BlockState::Death);
  // One match sound for every third plain block, counted across passes.
  EXPECT_EQ(Count("Effect_Pang_BlockBlock"), 1);
}

TEST_F(MatchTest, SplashHitsNeighbouringTilesAndBlockersButNotTheRunItself) {
  // Red run on row 4; below it a red and a blue colour slate, beside it a disturbing block;
  // the middle red stands under two levels of ice; a web sits by nothing.
  Build(Map(Blocks({_, _, _, _, ". . R R R D", ". . . . . ."}) + Grid("back", kCells) +
            Grid("front", ". . . . . . . . .", {"-", "-", "-", "-", ". . . I2 . . . . .", ". . FSlate_Red . FSlate_Blue . . . ."})));
  BlockData* dis = At(5, 4);
  BlockData* iced = At(3, 4);
  gm->CheckMatch();
  EXPECT_EQ(CellAt(2, 5)->mFType, TileType::None);        // red slate beside a red block
  EXPECT_EQ(CellAt(4, 5)->mFType, TileType::FSlate_Blue); // blue slate: nothing
  EXPECT_EQ(dis->mState, BlockState::Death);
  EXPECT_EQ(gm->miMissionDisBlockCount, 1);
  // The iced block is in the run: it loses one ice level to its own hit, none to the splash of
  // its run, and it stays.
  EXPECT_EQ(CellAt(3, 4)->mFType, TileType::BlindLv1);
  EXPECT_NE(iced->mState, BlockState::Death);
  // Plain blocks beside the run are never destroyed by the splash.
  EXPECT_EQ(At(2, 3)->mState, BlockState::Wait);
}

TEST_F(MatchTest, SplashClearsOnlyTheMapExtensionThatFacesTheRun) {
  // Left of the run's first block a left-facing extension, right of its last a left-facing one.
  Build(Map(Blocks({_, _, _, _, ". . R R R"}) + Grid("back", kCells) +
            Grid("front", _.c_str(), {"-", "-", "-", "-", ". MapExtend_Left . . . MapExtend_Left . . ."})));
  // The stage start draws the outline: the cell right of each extension shows the arrow that
  // points at it.
  gm->Field()->SettingCellOutLine();
  EXPECT_TRUE(gimmicklook::Shown(CellAt(2, 4), "Extend_Left"));
  EXPECT_TRUE(gimmicklook::Shown(CellAt(6, 4), "Extend_Left"));
  EXPECT_FALSE(gimmicklook::Shown(CellAt(4, 4), "Extend_Left"));
  gm->CheckMatch();
  EXPECT_EQ(CellAt(1, 4)->mFType, TileType::None);
  EXPECT_EQ(CellAt(5, 4)->mFType, TileType::MapExtend_Left);
  // The laid cell takes its arrow with it; the other stays.
  EXPECT_FALSE(gimmicklook::Shown(CellAt(2, 4), "Extend_Left"));
  EXPECT_TRUE(gimmicklook::Shown(CellAt(6, 4), "Extend_Left"));
}

TEST_F(MatchTest, JewelTilesSpreadAlongARunOnlyUnderAJewelMission) {
  struct Case {
    const char* header;
    TileType expect;
  };
  const Case cases[] = {{"mission JewelTile 20\n", TileType::JewelTile}, {"mission Score 100\n", TileType::Normal}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    Reset();
    Build(Map(Blocks({_, _, _, _, ". . R R R"}) + Grid("back", kCells, {"-", "-", "-", "-", "# # J # # # # # #"}),
              c.header),
          first ? 200 : 0);
    first = false;
    gm->CheckMatch();
    EXPECT_EQ(CellAt(3, 4)->mBType, c.expect);
    EXPECT_EQ(CellAt(4, 4)->mBType, c.expect);
    EXPECT_EQ(CellAt(5, 4)->mBType, TileType::Normal);
    EXPECT_EQ(Count("Effect_Pang_JewelTile"), c.expect == TileType::JewelTile ? 2 : 0);
  }
}

TEST_F(MatchTest, TwoBombsSpreadJewelsFromTheCellsTheyHit) {
  // Two bombs at (4,4) hit the 5 by 5 square without its corners and the cells three steps away.
  struct Case {
    int dx, dy;
    bool spreads;
  };
  const Case cases[] = {{1, -2, true}, {0, 3, true}, {-3, 0, true}, {2, 2, false}, {-2, -2, false}, {3, 1, false}};
  Build(Map(Blocks() + Grid("back", kCells), "mission JewelTile 20\n"));
  BlockData* bomb = At(4, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    CellData* jewel = CellAt(4 + c.dx, 4 + c.dy);
    jewel->mBType = TileType::JewelTile;
    EXPECT_EQ(gm->IsExistbJewelTileBlockInSpecialPang(bomb, SPangType::BombX2), c.spreads);
    jewel->mBType = TileType::Normal;
  }
}

TEST_F(MatchTest, RefillsKeepToTheMapsColoursAndDropBlockersOnceTheGoalsAreMet) {
  Build(Map(Grid("back", kCells), "", "Red Yellow Black"));
  auto kinds = [&] {
    std::set<BlockType> seen;
    for (int i = 0; i < 300; ++i) seen.insert(gm->GetRandomBlockType());
    return seen;
  };
  EXPECT_EQ(kinds(), (std::set<BlockType>{BlockType::RedBlock, BlockType::YellowBlock, BlockType::BlockBlock}));
  gm->mbAllBlockCreateCheck = true;  // the finale's refills
  EXPECT_EQ(kinds(), (std::set<BlockType>{BlockType::RedBlock, BlockType::YellowBlock}));
}

// Row 8 gets three reds by the swap; the yellows above fall next to a yellow: a second run.
const std::vector<std::string> kCascade = {_, _, _, _, _, _, _, "B Y Y R", "Y R R O"};

TEST_F(MatchTest, ASwapCascadesOverFramesToAStillBoard) {
  auto play = [&](uint64_t seed, int& passesWithRuns) {
    Reset();
    eng::Random::SeedAll(seed);
    Build(Map(Blocks(kCascade) + Grid("back", kCells)), passesWithRuns < 0 ? 0 : 200);
    EXPECT_FALSE(HasRun());
    passesWithRuns = 0;
    int lastPass = gm->miCheckMatchCount;
    EXPECT_TRUE(gm->StartSwapTurn(At(3, 7), Direction::Down));
    int frames = 0;
    for (; frames < 2000 && gm->mgamestate != GameState::InputWait; ++frames) {
      engine.RunFrame();
      if (gm->miCheckMatchCount != lastPass) {
        lastPass = gm->miCheckMatchCount;
        if (!gm->mXMatchList.empty() || !gm->mYMatchList.empty()) ++passesWithRuns;
      }
    }
    EXPECT_EQ(gm->mgamestate, GameState::InputWait);
    return BoardText();
  };
  int passes = 0;
  const std::string once = play(7, passes);
  EXPECT_GE(passes, 2);
  EXPECT_FALSE(HasRun());
  EXPECT_EQ(once.find('_'), std::string::npos) << once;  // every cell holds a block again
  EXPECT_EQ(gm->miMoveCount, 19);
  for (const auto& w : gm->mBlockDataList)
    if (BlockData* b = w.get(); b && b->mState != BlockState::None) {
      EXPECT_EQ(b->mState, BlockState::Wait);
    }
  // The same swap on the same board with the same seed ends in the same board.
  int again = -1;
  EXPECT_EQ(play(7, again), once);
}

TEST_F(MatchTest, ASwapThatMakesNoRunSwapsBack) {
  Build(Map(Blocks() + Grid("back", kCells)));
  const std::string before = BoardText();
  BlockData* a = At(4, 4);
  ASSERT_GT(PlaySwap(4, 4, Direction::Right), 0);
  EXPECT_EQ(BoardText(), before);
  EXPECT_EQ(At(4, 4), a);
  EXPECT_EQ(gm->miMoveCount, 20);
  EXPECT_EQ(Count("Effect_BlockMoveBack"), 1);
}

}  // namespace
