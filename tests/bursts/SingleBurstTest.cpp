// Single bursts on hand-made boards: which cells a line, a bomb and a colour bomb reach and
// when, at the middle, edges and corners of the board; what a hit does under a front tile, to a
// shell, to a colour bomb's target; and that every burst lets go of the board so it settles.
#include <cmath>

#include "blocks/PangBlock.h"
#include "tests/bursts/BurstFixture.h"

namespace {

const char* kCells = "# # # # # # # # #";
const std::string _ = ". . . . . . . . .";

// A row of overlay tokens with `token` at column x.
std::string RowWith(int x, const std::string& token) {
  std::string s;
  for (int i = 0; i < 9; ++i) s += (i ? " " : "") + (i == x ? token : std::string("."));
  return s;
}

std::vector<std::string> OneAt(int x, int y, const std::string& token) {
  std::vector<std::string> rows(9, _);
  rows[static_cast<size_t>(y)] = RowWith(x, token);
  return rows;
}

class SingleBurstTest : public BurstFixture {};

TEST_F(SingleBurstTest, LineHitsItsLineFromTheCellOutwardAndLetsGoAt115) {
  struct Case {
    const char* name;
    const char* token;
    int x, y;
    bool vertical;
  };
  const Case cases[] = {
      {"column through the middle", "RedBlock_V", 4, 4, true},
      {"row through the middle", "RedBlock_H", 4, 4, false},
      {"column from the top-left corner", "RedBlock_V", 0, 0, true},
      {"row from the bottom-right corner", "RedBlock_H", 8, 8, false},
      {"row along the top edge", "RedBlock_H", 3, 0, false},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Build(Map(Blocks(OneAt(c.x, c.y, c.token)) + Grid("back", kCells)), first ? 200 : 0);
    first = false;
    Mark();
    At(c.x, c.y)->Death(true, false, false, false);
    EXPECT_EQ(gm->iSpecialPang, 1);
    const double released = RunUntilReleased();
    EXPECT_NEAR(released, 1.15, kFrame);
    const auto first_ = FirstHits(BurstHit::Line);
    ASSERT_EQ(first_.size(), 9u);
    for (int d = -8; d <= 8; ++d) {
      const int x = c.vertical ? c.x : c.x + d, y = c.vertical ? c.y + d : c.y;
      if (!GameManager::IsValidCellIndex(x, y)) continue;
      auto it = first_.find(I(x, y));
      ASSERT_NE(it, first_.end()) << x << "," << y;
      EXPECT_NEAR(it->second, 0.35 + 0.065 * std::abs(d), kFrame) << x << "," << y;
    }
    EXPECT_TRUE(SettlesFull());
  }
}

TEST_F(SingleBurstTest, LineStopsAtAShellAndSparesBlocksUnderFrontTiles) {
  // A shell two rows above the line block; ice over the block two rows below.
  std::vector<std::string> rows(9, _);
  rows[2] = RowWith(4, "Shell");
  rows[4] = RowWith(4, "RedBlock_V");
  Build(Map(Blocks(rows) + Grid("back", kCells) + Grid("front", _.c_str(), {"-", "-", "-", "-", "-", "-", RowWith(4, "I1")})));
  BlockData* underIce = At(4, 6);
  Mark();
  At(4, 4)->Death(true, false, false, false);
  RunUntilReleased();
  const auto h = FirstHits(BurstHit::Line);
  EXPECT_TRUE(h.count(I(4, 3)));
  EXPECT_TRUE(h.count(I(4, 2)));   // the shell itself is hit
  EXPECT_FALSE(h.count(I(4, 1)));  // nothing beyond it
  EXPECT_FALSE(h.count(I(4, 0)));
  EXPECT_TRUE(h.count(I(4, 8)));
  // The ice took the hit; its block stays.
  EXPECT_EQ(CellAt(4, 6)->mFType, TileType::None);
  EXPECT_EQ(At(4, 6), underIce);
  EXPECT_NE(underIce->mState, BlockState::Death);
}

TEST_F(SingleBurstTest, BombHitsItsThirteenCellsAt025InOrderOnTheBoardOnly) {
  struct Case {
    const char* name;
    int x, y;
    std::vector<std::pair<int, int>> cells;  // in the order they are hit
  };
  const Case cases[] = {
      {"middle", 4, 4, {{4, 4}, {3, 4}, {5, 4}, {3, 5}, {3, 3}, {4, 3}, {4, 5}, {5, 5}, {5, 3}, {6, 4}, {2, 4}, {4, 6}, {4, 2}}},
      {"top-left corner", 0, 0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {0, 2}}},
      {"bottom edge", 4, 8, {{4, 8}, {3, 8}, {5, 8}, {3, 7}, {4, 7}, {5, 7}, {6, 8}, {2, 8}, {4, 6}}},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Build(Map(Blocks(OneAt(c.x, c.y, "RedBlock_B")) + Grid("back", kCells)), first ? 200 : 0);
    first = false;
    Mark();
    At(c.x, c.y)->Death(true, false, false, false);
    EXPECT_EQ(gm->iSpecialPang, 1);
    RunFor(0.22);
    EXPECT_TRUE(hits.empty());
    const double released = RunUntilReleased();
    // The blast at 0.25 s; the hold goes on the next frame.
    EXPECT_NEAR(released, 0.25 + 1.0 / 60, kFrame);
    std::vector<int> want;
    for (auto [x, y] : c.cells) want.push_back(I(x, y));
    EXPECT_EQ(Order(BurstHit::Area), want);
    for (const Hit& h : hits) EXPECT_NEAR(h.t, 0.25, kFrame);
    EXPECT_TRUE(SettlesFull());
  }
}

TEST_F(SingleBurstTest, EveryBurstLetsGoOfTheBoardWithNoPiecesLeftInThePools) {
  const char* tokens[] = {"RedBlock_V", "RedBlock_H", "RedBlock_B"};
  bool first = true;
  for (const char* token : tokens) {
    SCOPED_TRACE(token);
    Reset();
    Build(Map(Blocks(OneAt(4, 4, token)) + Grid("back", kCells)), first ? 200 : 0);
    if (first) gm->PreloadPangBlockPool(0, 0, 0, 0);  // every pool spent
    first = false;
    EXPECT_EQ(gm->GetPangBlockDataRingBuffer(), nullptr);
    At(4, 4)->Death(true, false, false, false);
    Mark();
    EXPECT_GT(RunUntilReleased(), 0);
    EXPECT_FALSE(Held());
    EXPECT_TRUE(SettlesFull());
  }
}

TEST_F(SingleBurstTest, ColourBombBlastsItsColourAfterTheBeamsAndOnlyThat) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int k;  // red targets
  };
  const Case cases[] = {
      {"three targets", {"R . . . . . . . .", _, _, _, ". . . . Bomb01", _, _, ". . R", ". . . . . . . . R"}, 3},
      {"no block of the colour", {_, _, _, _, ". . . . Bomb01"}, 0},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Build(Map(Blocks(c.rows) + Grid("back", kCells)), first ? 200 : 0);
    first = false;
    BlockData* bomb = At(4, 4);
    ASSERT_EQ(bomb->mSType, SBlockType::ColorBomb);
    std::vector<BlockData*> reds;
    for (int i = 0; i < 81; ++i)
      if (BlockData* b = gm->GetBlockData(i); b && b->mType == BlockType::RedBlock) reds.push_back(b);
    ASSERT_EQ(static_cast<int>(reds.size()), c.k);
    Mark();
    bomb->mType = BlockType::RedBlock;
    bomb->ColorBombPang();
    EXPECT_EQ(gm->icolorbombpang, 1);
    EXPECT_EQ(Count("Effect_UseColorBomb_1"), 1);
    // The targets are marked and wobble until the blast.
    RunFor(0.5);
    for (BlockData* r : reds) {
      EXPECT_TRUE(r->bColorBombTarget);
      EXPECT_NE(r->mState, BlockState::Death);
    }
    const double end = RunUntilReleased();
    // Each beam's wait ends on a frame, so k targets may take up to k frames longer.
    const double expected = 1.8 - 0.1 * std::pow(0.9, c.k);
    EXPECT_GE(end, expected - kFrame);
    EXPECT_LE(end, expected + (c.k + 1) * kFrame);
    for (BlockData* r : reds) EXPECT_TRUE(r->mState == BlockState::Death || r->mState == BlockState::None);
    EXPECT_EQ(FirstHits(BurstHit::Target).size(), static_cast<size_t>(c.k));
    EXPECT_TRUE(bomb->mState == BlockState::Death || bomb->mState == BlockState::None);
    EXPECT_TRUE(SettlesFull());
  }
}

TEST_F(SingleBurstTest, ColourBombTargetOutlivesALineThatReachesItFirst) {
  std::vector<std::string> rows(9, _);
  rows[0] = "R . . . . . . . .";
  rows[4] = ". . . . Bomb01";
  rows[6] = "OrangeBlock_H";
  Build(Map(Blocks(rows) + Grid("back", kCells)));
  BlockData* target = At(0, 0);
  BlockData* bomb = At(4, 4);
  bomb->mType = BlockType::RedBlock;
  bomb->ColorBombPang();
  RunFor(0.2);
  ASSERT_TRUE(target->bColorBombTarget);
  // A line down column 0 reaches the marked target: it stays for the colour bomb.
  At(0, 6)->mSType = SBlockType::VLine;
  At(0, 6)->Death(true, false, false, false);
  RunFor(1.0);
  EXPECT_NE(target->mState, BlockState::Death);
  RunUntilReleased();
  EXPECT_TRUE(target->mState == BlockState::Death || target->mState == BlockState::None);
}

TEST_F(SingleBurstTest, ColourBombLoopRunsFromTheFirstBombToTheLastOne) {
  Build(Map(Blocks({"R", _, _, _, ". . Bomb01 . . . Bomb01"}) + Grid("back", kCells)));
  BlockData* a = At(2, 4);
  BlockData* b = At(6, 4);
  a->mType = BlockType::RedBlock;
  a->ColorBombPang();
  RunFor(0.5);
  b->mType = BlockType::OrangeBlock;
  b->ColorBombPang();
  EXPECT_EQ(gm->icolorbombpang, 2);
  EXPECT_EQ(Count("Effect_UseColorBomb_1"), 1);  // the second bomb does not start it again
  RunFor(1.4);
  EXPECT_EQ(gm->icolorbombpang, 1);  // the first has ended, the loop goes on
  RunUntilReleased();
  EXPECT_EQ(gm->icolorbombpang, 0);
}

TEST_F(SingleBurstTest, ColourlessBlockTakesTheLinesColour) {
  Build(Map(Blocks({_, _, _, _, ". . . . RedBlock_V", _, ". . . . ColorLessBlock"}) + Grid("back", kCells)));
  BlockData* grey = At(4, 6);
  At(4, 4)->Death(true, false, false, false);
  RunUntilReleased();
  EXPECT_EQ(grey->ColorLessBlockColor_Num, 0);  // red
}

TEST_F(SingleBurstTest, PiecesFlyAndGoBackToTheirPool) {
  Build(Map(Blocks(OneAt(4, 4, "RedBlock_V")) + Grid("back", kCells)));
  gm->PreloadPangBlockPool(4, 1, 1, 1);
  BlockData* line = At(4, 4);
  const eng::Vec3 start = line->GetObject()->WorldPosition();
  line->Death(true, false, false, false);
  std::vector<PangBlock*> flying;
  for (const auto& w : gm->mPangBlockDataRingBuffer.Items())
    if (PangBlock* p = w.get(); p && p->mState != PBlockState::None) flying.push_back(p);
  ASSERT_EQ(flying.size(), 2u);
  RunFor(0.85);
  // Half way: one up, one down the column.
  const float dy0 = flying[0]->GetObject()->WorldPosition().y - start.y;
  const float dy1 = flying[1]->GetObject()->WorldPosition().y - start.y;
  EXPECT_GT(dy0, 100.f);
  EXPECT_LT(dy1, -100.f);
  EXPECT_NEAR(flying[0]->GetObject()->WorldPosition().x, start.x, 0.5f);
  RunFor(0.6);
  for (PangBlock* p : flying) {
    EXPECT_EQ(p->mState, PBlockState::None);
    EXPECT_FALSE(p->GetObject()->ActiveSelf());
  }
}

}  // namespace
