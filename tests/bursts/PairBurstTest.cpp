// Pair bursts on hand-made boards: each of the seven pair kinds set off as the turn loop does
// after a swap (block 1 on the cell the dragged block moved to), with the cells it reaches and
// when, at the middle and at the board's edges; the double colour bomb's rings; and that each
// pair lets go of the board so it settles full again.
#include <cmath>
#include <set>

#include "blocks/BurstHits.h"
#include "tests/bursts/BurstFixture.h"

namespace {

const char* kCells = "# # # # # # # # #";
const std::string _ = ". . . . . . . . .";

std::string RowWith(std::vector<std::pair<int, std::string>> at) {
  std::string s;
  for (int i = 0; i < 9; ++i) {
    std::string tok = ".";
    for (auto& [x, t] : at)
      if (x == i) tok = t;
    s += (i ? " " : "") + tok;
  }
  return s;
}

class PairBurstTest : public BurstFixture {
 protected:
  // Sets off mSPang for block 1 at (x1, y1) and block 2 at (x2, y2) as after a swap.
  void Fire(SPangType kind, int x1, int y1, int x2, int y2) {
    gm->mSPang = kind;
    gm->miMovedIdx1 = I(x1, y1);
    gm->miMovedIdx2 = I(x2, y2);
    Mark();
    gm->SetSBlockPangData();
    EXPECT_EQ(gm->mSPang, SPangType::None);
  }
  void BuildRow(int y, std::vector<std::pair<int, std::string>> at, bool first, std::vector<std::string> extra = {}) {
    std::vector<std::string> rows(9, _);
    rows[static_cast<size_t>(y)] = RowWith(std::move(at));
    for (size_t i = 0; i < extra.size() && i < 9; ++i)
      if (extra[i] != "-") rows[i] = extra[i];
    Build(Map(Blocks(rows) + Grid("back", kCells)), first ? 200 : 0);
  }
};

TEST_F(PairBurstTest, TwoLinesClearTheRowAndColumnOfTheDraggedBlock) {
  struct Case {
    const char* name;
    int x, y;
  };
  const Case cases[] = {{"middle", 4, 4}, {"corner", 0, 8}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    const int nx = c.x == 0 ? 1 : c.x - 1;
    BuildRow(c.y, {{c.x, "RedBlock_V"}, {nx, "OrangeBlock_H"}}, first);
    first = false;
    Fire(SPangType::LineX2, c.x, c.y, nx, c.y);
    EXPECT_NEAR(RunUntilReleased(), 1.15, kFrame);
    const auto h = FirstHits(BurstHit::Line);
    EXPECT_EQ(h.size(), 17u);
    for (const auto& [idx, t] : h) {
      const int x = idx % 9, y = idx / 9;
      ASSERT_TRUE(x == c.x || y == c.y) << x << "," << y;
      EXPECT_NEAR(t, 0.35 + 0.065 * (std::abs(x - c.x) + std::abs(y - c.y)), kFrame) << x << "," << y;
    }
    EXPECT_TRUE(SettlesFull());
  }
}

TEST_F(PairBurstTest, LineAndBombClearThreeRowsThenThreeColumnsWhicheverWasDragged) {
  struct Case {
    const char* name;
    int x, y;        // block 1 (the dragged block, where it moved to)
    int bx, by;      // block 2
    bool lineFirst;  // block 1 is the line block
  };
  const Case cases[] = {
      {"line dragged", 4, 4, 5, 4, true},
      {"bomb dragged", 4, 4, 5, 4, false},
      {"left edge: no column left of it, nothing wraps", 0, 4, 1, 4, true},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    BuildRow(c.y, {{c.x, c.lineFirst ? "RedBlock_H" : "RedBlock_B"}, {c.bx, c.lineFirst ? "OrangeBlock_B" : "OrangeBlock_V"}},
             first);
    first = false;
    Fire(SPangType::LineBomb, c.x, c.y, c.bx, c.by);
    EXPECT_NEAR(RunUntilReleased(), 1.7, kFrame);
    const auto h = FirstHits(BurstHit::Line);
    for (const auto& [idx, t] : h) {
      const int a = idx % 9 - c.x, b = idx / 9 - c.y;
      ASSERT_TRUE(std::abs(a) <= 1 || std::abs(b) <= 1) << "hit off the pattern at " << idx;
      const double want = std::abs(b) <= 1 ? 0.5 + 0.065 * std::abs(a) : 1.25 + 0.065 * std::abs(b);
      EXPECT_NEAR(t, want, kFrame) << idx;
    }
    const int cols = c.x == 0 ? 2 : 3;
    EXPECT_EQ(h.size(), static_cast<size_t>(27 + cols * 6));
    // Block 1 went with its row: no block without a picture on its cell.
    EXPECT_TRUE(SettlesFull());
  }
}

TEST_F(PairBurstTest, LineAndBombUnderIceLeavesNoBlockWithoutItsPicture) {
  std::vector<std::string> rows(9, _);
  rows[4] = RowWith({{4, "RedBlock_H"}, {5, "OrangeBlock_B"}});
  Build(Map(Blocks(rows) + Grid("back", kCells) +
            Grid("front", _.c_str(), {"-", "-", "-", "-", RowWith({{4, "I2"}})})));
  BlockData* b1 = At(4, 4);
  Fire(SPangType::LineBomb, 4, 4, 5, 4);
  RunUntilReleased();
  BlockData* now = At(4, 4);
  if (now == b1 && now->mState != BlockState::Death) {
    EXPECT_EQ(now->mSType, SBlockType::None);
    EXPECT_FALSE(now->mBaseSpriteName.empty());
    EXPECT_TRUE(now->mbBaseShown);
  }
  EXPECT_TRUE(SettlesFull());
}

TEST_F(PairBurstTest, TwoBombsWaitThenHitTwentyFiveCellsAtOnce) {
  BuildRow(4, {{4, "RedBlock_B"}, {5, "OrangeBlock_B"}}, true);
  Fire(SPangType::BombX2, 4, 4, 5, 4);
  RunFor(0.85);
  EXPECT_TRUE(FirstHits(BurstHit::Area).empty());
  RunUntilReleased();
  const int x = 4, y = 4;
  const int want[25][2] = {{x - 1, y},     {x + 1, y},     {x - 1, y + 1}, {x - 1, y - 1}, {x, y - 1},
                           {x, y + 1},     {x + 1, y + 1}, {x + 1, y - 1}, {x + 2, y},     {x + 2, y - 1},
                           {x + 2, y + 1}, {x - 2, y},     {x - 2, y - 1}, {x - 2, y + 1}, {x, y + 2},
                           {x - 1, y + 2}, {x + 1, y + 2}, {x, y - 2},     {x - 1, y - 2}, {x + 1, y - 2},
                           {x, y + 3},     {x, y - 3},     {x + 3, y},     {x - 3, y},     {x, y}};
  std::vector<int> order;
  for (const auto& c : want) order.push_back(I(c[0], c[1]));
  EXPECT_EQ(Order(BurstHit::Area), order);
  for (const Hit& h : hits) {
    if (h.how == BurstHit::Area) {
      EXPECT_NEAR(h.t, 0.9, kFrame);
    }
  }
  EXPECT_TRUE(SettlesFull());
}

TEST_F(PairBurstTest, ColourBombWithALineOrBombTurnsItsColourAndFiresThemInTurn) {
  struct Case {
    const char* name;
    SPangType kind;
    const char* partner;
    double gap;
    SBlockType a, b;  // the kinds a converted block may take
  };
  const Case cases[] = {
      {"line", SPangType::LineColorBomb, "RedBlock_V", 0.2, SBlockType::VLine, SBlockType::HLine},
      {"bomb", SPangType::BombColorBomb, "RedBlock_B", 0.15, SBlockType::Bomb, SBlockType::Bomb},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    BuildRow(4, {{4, "Bomb01"}, {5, c.partner}}, first, {"R", "-", "-", "-", "-", "-", "-", "-", ". . . . . . . . R"});
    first = false;
    BlockData* r1 = At(0, 0);
    BlockData* r2 = At(8, 8);
    Fire(c.kind, 4, 4, 5, 4);
    RunFor(0.4);
    // Both reds are converted; the partner left the board first and is no target.
    for (BlockData* r : {r1, r2}) EXPECT_TRUE(r->mSType == c.a || r->mSType == c.b);
    const auto targets = FirstHits(BurstHit::Target);
    EXPECT_TRUE(targets.count(I(0, 0)));
    EXPECT_TRUE(targets.count(I(8, 8)));
    EXPECT_FALSE(targets.count(I(5, 4)));
    RunUntilReleased(1200);
    // The converted blocks fired one after the other, gap seconds apart.
    std::vector<double> fired;
    for (const Hit& h : hits)
      if (h.how == BurstHit::Target && h.t > 1.0) fired.push_back(h.t);
    ASSERT_EQ(fired.size(), 2u);
    const double beamsGone = 1.8 - 0.1 * std::pow(0.9, 2);
    EXPECT_NEAR(fired[0], beamsGone + c.gap, 3 * kFrame);
    EXPECT_NEAR(fired[1] - fired[0], c.gap, kFrame);
    EXPECT_TRUE(r1->mState == BlockState::Death || r1->mState == BlockState::None);
    EXPECT_TRUE(SettlesFull());
  }
}

TEST_F(PairBurstTest, ColourBombWithAPlainBlockBurnsThatColourButNotThePartner) {
  BuildRow(4, {{4, "Bomb01"}, {5, "R"}}, true, {"R"});
  BlockData* partner = At(5, 4);
  Fire(SPangType::ColorBomb, 5, 4, 4, 4);  // the plain block was dragged onto the bomb's side
  EXPECT_EQ(partner->mState, BlockState::Death);  // it leaves before the beams go out
  RunUntilReleased();
  const auto targets = FirstHits(BurstHit::Target);
  EXPECT_EQ(targets.size(), 1u);
  EXPECT_TRUE(targets.count(I(0, 0)));
  EXPECT_TRUE(SettlesFull());
}

TEST_F(PairBurstTest, RingsOfTheDoubleColourBombGoInTheirOrder) {
  using burst::RingOrder;
  auto xy = [](std::vector<std::pair<int, int>> v) {
    std::vector<int> out;
    for (auto [x, y] : v) out.push_back(GameManager::GetIdx(x, y));
    return out;
  };
  EXPECT_EQ(RingOrder(4, 4, 1), xy({{3, 3}, {3, 4}, {3, 5}, {5, 3}, {5, 4}, {5, 5}, {4, 3}, {4, 5}}));
  EXPECT_EQ(RingOrder(4, 4, 2), xy({{2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {3, 2}, {3, 6}, {4, 2}, {4, 6}, {5, 2},
                                    {5, 6}, {6, 2}, {6, 3}, {6, 4}, {6, 5}, {6, 6}}));
  for (int r = 1; r <= 8; ++r) EXPECT_EQ(RingOrder(0, 0, r).size(), static_cast<size_t>(8 * r));
  // Off the board: part of the ring, no cell.
  EXPECT_EQ(RingOrder(0, 0, 1)[0], kNoCell);
}

TEST_F(PairBurstTest, TwoColourBombsInACornerSweepTheBoardRingByRing) {
  // A colour bomb, a colourless block and a compass in the rings stay; ice over a block only
  // loses its level.
  BuildRow(0, {{0, "Bomb01"}, {1, "Bomb01"}, {5, "Bomb01"}}, true,
           {"-", "-", ". . . ColorLessBlock", "-", "-", ". . . . . Compass"});
  BlockData* stayingBomb = At(5, 0);
  BlockData* grey = At(3, 2);
  BlockData* compass = At(5, 5);
  Fire(SPangType::ColorBombX2, 0, 0, 1, 0);
  const double end = RunUntilReleased();
  EXPECT_NEAR(end, 1.35 + 7 * 0.12, 9 * kFrame);
  const auto rings = FirstHits(BurstHit::Ring);
  EXPECT_FALSE(rings.count(I(0, 0)));  // the centre is the firing bomb's own cell
  for (const auto& [idx, t] : rings) {
    const int r = std::max(idx % 9, idx / 9);
    EXPECT_NEAR(t, 1.35 + 0.12 * (r - 1), (r + 1) * kFrame) << idx;
  }
  EXPECT_EQ(rings.size(), 80u);  // every other cell, the far corner with ring 8
  EXPECT_TRUE(rings.count(I(8, 8)));
  EXPECT_EQ(At(5, 0), stayingBomb);
  EXPECT_EQ(At(3, 2), grey);
  EXPECT_EQ(At(5, 5), compass);
  EXPECT_NE(stayingBomb->mState, BlockState::Death);
  EXPECT_EQ(Count("Effect_UseColorBombX2"), 1);
  EXPECT_TRUE(SettlesFull());
}

TEST_F(PairBurstTest, TwoLinesSwappedByThePlayerResolveToAFullBoard) {
  BuildRow(4, {{4, "RedBlock_V"}, {5, "OrangeBlock_H"}}, true);
  const int frames = PlaySwap(4, 4, Direction::Right);
  ASSERT_GT(frames, 0);
  EXPECT_EQ(gm->miMoveCount, 19);
  EXPECT_FALSE(Held());
  const auto h = FirstHits(BurstHit::Line);
  EXPECT_TRUE(h.count(I(5, 0)));  // the column of the cell the dragged block moved to
  EXPECT_TRUE(h.count(I(0, 4)));
}

}  // namespace
