// Thorns, ghosts and random boxes on hand-made boards: what each does on a settled pass or a
// spent move, what stops it, what it counts for and when it lets play return to input.
#include "tests/contraptions/ContraptionFixture.h"

#include "engine/Random.h"

namespace {

// Default back row, one token per column: `#` is a cell and `.` a hole. A row given as `-` in a
// Grid call keeps this default.
const char* kCells = "# # # # # # # # #";

class ThornGhostTest : public ContraptionFixture {
 protected:
  // Builds a front layer that is empty but for `tile` in column x of row y, both counted from 0 to
  // 8. Only row y is spelled out; the other eight stay `-`. The index y is not range-checked, and
  // an x outside 0 to 8 would quietly give a layer without the tile.
  static std::string Front(int x, int y, const char* tile) {
    std::vector<std::string> rows(9, "-");
    std::string row;
    // The space goes before each token but the first, so the row has exactly nine tokens. With x =
    // 4 and tile `Ghost` it reads `. . . . Ghost . . . .`.
    for (int i = 0; i < 9; ++i) row += std::string(i ? " " : "") + (i == x ? tile : ".");
    rows[static_cast<size_t>(y)] = row;
    return Grid("front", ". . . . . . . . .", rows);
  }
};

// Each case puts one block on a thorn at the centre and lets the board settle. Line blocks, bombs
// and the colour bomb are taken; a plain block, a count block and a caged line block stay.
TEST_F(ThornGhostTest, AThornTakesTheSpecialBlockRestingOnItWithoutABurst) {
  struct Case {
    const char* name;
    const char* block;  // on the thorn at (4, 4)
    const char* front;  // front tile of the thorn cell
    bool taken;
  };
  const Case cases[] = {
      {"plain block", "R", ".", false},
      {"vertical line block", "RedBlock_V", ".", true},
      {"horizontal line block", "BlueBlock_H", ".", true},
      {"bomb", "GreenBlock_B", ".", true},
      {"colour bomb", "ColorBomb", ".", true},
      {"count block", "PurpleBlock_C", ".", false},
      {"line block in a cage", "RedBlock_V", "P1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sound counts below are expected to be 0 or 1 for each case, so no case may start with
    // what an earlier one left behind.
    Reset();
    Build(Map(Blocks({"", "", "", "", std::string(". . . . ") + c.block}) +
                  Grid("back", kCells, {"-", "-", "-", "-", "# # # # Thorn # # # #"}) + Front(4, 4, c.front),
              "mission Block Red 5\n"));
    BlockData* before = At(4, 4);
    ASSERT_NE(before, nullptr);
    // Saved by value because a block that stays is the same object afterwards, and comparing its
    // kind with itself would prove nothing.
    const SBlockType kind = before->mSType;
    // A row takes ten characters of the text, nine cells and a separator, so row 4 starts at 40.
    // The later check compares only columns 0 to 3, since column 4 may hold a new block by then.
    const std::string rowBefore = BoardText().substr(4 * 10, 9);
    // A settled pass with no move spent: the thorn still acts.
    ASSERT_GT(Settle(), 0);
    BlockData* after = At(4, 4);
    ASSERT_NE(after, nullptr) << "the cell is filled again";
    if (c.taken) {
      EXPECT_EQ(after->mSType, SBlockType::None);
    } else {
      // The same pointer shows the block was left alone, not removed and replaced by one of the
      // same kind.
      EXPECT_EQ(after, before);
      EXPECT_EQ(after->mSType, kind);
    }
    EXPECT_EQ(Count("Effect_Pang_Thorn"), c.taken ? 1 : 0);
    // Taken, not burst: its row and column keep their blocks, and it counted for nothing.
    EXPECT_EQ(BoardText().substr(4 * 10, 4), rowBefore.substr(0, 4));
    EXPECT_EQ(Count("Effect_MatchingLine"), 0);
    // Slot 0 is the red block goal from the map text, so the red line block would raise this count
    // if being taken scored like a match.
    EXPECT_EQ(gm->GetMissionBlockCount(0), 0);
    EXPECT_FALSE(CellAt(4, 4)->ThornStart);
  }
}

TEST_F(ThornGhostTest, ARisenThornHoldsInputUntilItDrops) {
  Build(Map(Blocks({"", "", "", "", ". . . . RedBlock_H"}) +
            Grid("back", kCells, {"-", "-", "-", "-", "# # # # Thorn # # # #"})));
  // Entering this state by hand starts the settling pass without a swap.
  gm->mgamestate = GameState::BlockWait;
  ASSERT_GT(FramesUntil([&] { return CellAt(4, 4)->ThornStart; }), 0);
  // Read as soon as the thorn is seen up, so the difference below covers the time it stays up; the
  // 1e-6 allows for floating-point rounding.
  const double up = engine.ScaledTime();
  ASSERT_GT(RunUntilInput(), 0);
  EXPECT_GE(engine.ScaledTime() - up, 0.3 - 1e-6) << "input came back while the thorn was up";
  EXPECT_FALSE(gm->ThornTrueFalse());
}

// A wall on the edge between two cells may be stored on either of them. Going left from (4, 4) to
// (3, 4), `Bamboo_L` on the first or `Bamboo_R` on the second blocks the way, while `Bamboo_R` on
// the first lies on its far edge and does not.
TEST_F(ThornGhostTest, BambooWallsOnlyStopMovesAlongARow) {
  struct Case {
    const char* name;
    TileType from, to;  // line tiles of the two cells
    // Step from (4, 4) to the second cell; y grows downwards, so dy = 1 is down.
    int dx, dy;
    bool walled;
  };
  using T = TileType;
  const Case cases[] = {
      {"left through a left wall", T::Bamboo_L, T::None, -1, 0, true},
      {"left into a right wall", T::None, T::Bamboo_R, -1, 0, true},
      {"left past a right wall of its own", T::Bamboo_R, T::None, -1, 0, false},
      {"right through a right wall", T::Bamboo_R, T::None, 1, 0, true},
      {"right into a left wall", T::None, T::Bamboo_L, 1, 0, true},
      {"down past an upper wall", T::Bamboo_U, T::Bamboo_D, 0, 1, false},
      {"up past a lower wall", T::Bamboo_D, T::None, 0, -1, false},
  };
  Build(Map(Grid("back", kCells)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellData* a = CellAt(4, 4);
    CellData* b = CellAt(4 + c.dx, 4 + c.dy);
    a->mLtype = c.from;
    b->mLtype = c.to;
    EXPECT_EQ(GameManager::IsBambooBetween(a, b), c.walled);
    // All cases share one board, so both walls are cleared before the next case.
    a->mLtype = b->mLtype = T::None;
  }
}

TEST_F(ThornGhostTest, AGhostEatsANeighbourBlockOrStaysWhenShutIn) {
  struct Case {
    const char* name;
    std::vector<std::string> front;  // rows 3 to 5 of the front layer, ghost at (4, 4)
    std::vector<std::string> back;   // rows 3 to 5 of the back layer
    bool moves;
  };
  // In the last case the cells above and below are holes, and the side neighbours carry the walls:
  // `BR` on (3, 4) and `BL` on (5, 4) both face the ghost, so no way is left.
  const Case cases[] = {
      {"open on all sides", {". . . . . . . . .", ". . . . Ghost . . . .", ". . . . . . . . ."}, {"-", "-", "-"}, true},
      {"covered on all sides",
       {". . . . P1 . . . .", ". . . P1 Ghost P1 . . .", ". . . . P1 . . . ."}, {"-", "-", "-"}, false},
      {"holes above and below, bamboo beside",
       {". . . . . . . . .", ". . . BR Ghost BL . . .", ". . . . . . . . ."},
       {"# # # # . # # # #", "-", "# # # # . # # # #"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    std::vector<std::string> front(9, "-"), back(9, "-");
    for (int r = 0; r < 3; ++r) front[static_cast<size_t>(3 + r)] = c.front[static_cast<size_t>(r)];
    for (int r = 0; r < 3; ++r) back[static_cast<size_t>(3 + r)] = c.back[static_cast<size_t>(r)];
    Build(Map(Grid("back", kCells, back) + Grid("front", ". . . . . . . . .", front), "mission Block Red 20\n"));
    ASSERT_EQ(gm->GhostList.size(), 1u);
    // The neighbours' blocks are noted before the move, keyed by cell index, because the eaten one
    // can no longer be looked up through its cell with certainty.
    std::map<int, BlockData*> around;
    for (int idx : {GameManager::GetIdx(3, 4), GameManager::GetIdx(5, 4), GameManager::GetIdx(4, 3),
                    GameManager::GetIdx(4, 5)})
      around[idx] = gm->GetBlockData(idx);
    gm->GhostMove(0);
    CellData* now = gm->GhostList[0];
    if (!c.moves) {
      EXPECT_EQ(now, CellAt(4, 4));
      EXPECT_FALSE(gm->GhostMoveStart) << "a ghost that stays holds nothing";
      continue;
    }
    ASSERT_NE(now, CellAt(4, 4));
    EXPECT_EQ(now->mFType, TileType::Ghost);
    EXPECT_EQ(CellAt(4, 4)->mFType, TileType::None);
    // A cell that was not one of the four neighbours has no entry, and `operator[]` then yields
    // null, so the next check also catches a ghost that jumped too far.
    BlockData* eaten = around[now->miIdx];
    ASSERT_NE(eaten, nullptr);
    EXPECT_EQ(eaten->mState, BlockState::Death);
    EXPECT_TRUE(gm->GhostMoveStart);
    ASSERT_GT(FramesUntil([&] { return !gm->GhostMoveStart; }), 0);
    EXPECT_TRUE(now->mbGhostShown);
    // The ghost took the block; it counts for no goal.
    engine.RunFrames(30);
    EXPECT_EQ(gm->GetMissionBlockCount(0), 0);
  }
}

TEST_F(ThornGhostTest, AGhostWithOnlyEmptyCellsAroundDriftsAndHoldsInputWhileItDoes) {
  // Every neighbour is an empty cell that refills from nowhere (sealed tops above).
  Build(Map(Blocks({"", "", "", ". . . . _", ". . . _ . _", ". . . . _"}) + Grid("back", kCells) +
            Front(4, 4, "Ghost")));
  ASSERT_EQ(gm->GhostList.size(), 1u);
  // No frame runs between this call and the checks, so the new cell and the hold on input must
  // both be in place when it returns.
  gm->GhostMove(0);
  CellData* now = gm->GhostList[0];
  ASSERT_NE(now, CellAt(4, 4)) << "the ghost drifts to an empty neighbour after its tries";
  EXPECT_TRUE(gm->GhostMoveStart) << "the drift holds input like any other move";
  const int frames = FramesUntil([&] { return !gm->GhostMoveStart; });
  // At sixty frames a second 0.3 s is 18 frames, so the bound leaves one frame of slack.
  EXPECT_GE(frames, 17);  // 0.3 s
}

TEST_F(ThornGhostTest, TwoGhostsMoveInOnePassAndInputWaitsForBoth) {
  Build(Map(Grid("back", kCells) +
            Grid("front", ". . . . . . . . .", {"-", "-", ". . Ghost . . . . . .", "-", "-", "-", ". . . . . . Ghost . ."})));
  ASSERT_EQ(gm->GhostList.size(), 2u);
  CellData* a = gm->GhostList[0];
  CellData* b = gm->GhostList[1];
  gm->isMoveConunt = true;  // a move was spent: the per-move passes run on the next settle
  gm->mgamestate = GameState::BlockWait;
  ASSERT_GT(FramesUntil([&] { return gm->GhostMoveStart; }), 0);
  // The list keeps each ghost in its own slot and swaps in the new cell. Both slots have changed
  // by the first frame the flag is seen, so the two moves belong to one pass.
  EXPECT_NE(gm->GhostList[0], a);
  EXPECT_NE(gm->GhostList[1], b);
  const double start = engine.ScaledTime();
  ASSERT_GT(RunUntilInput(), 0);
  EXPECT_GE(engine.ScaledTime() - start, 0.3 - 1e-6);
  EXPECT_FALSE(gm->GhostMoveStart);
}

TEST_F(ThornGhostTest, ACandleLitBySpecialBurstsEndsAGhost) {
  struct Case {
    const char* name;
    // `ghost` puts one on the board at (1, 1); `special` is handed to FrontDeath as the kind of
    // hit.
    bool ghost, special;
    TileType candleAfter;
    size_t ghostsAfter;
  };
  const Case cases[] = {
      {"plain hit", true, false, TileType::Ghost_Candle_Off, 1},
      {"special hit", true, true, TileType::Ghost_Candle_On, 0},
      {"special hit, no ghost", false, true, TileType::Ghost_Candle_On, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Build(Map(Grid("back", kCells) +
              Grid("front", ". . . . . . . . .",
                   {"-", c.ghost ? ". Ghost . . . . . . ." : "-", "-", "-", ". . . . Ghost_Candle_Off . . . ."})));
    CellData* candle = CellAt(4, 4);
    CellData* ghost = CellAt(1, 1);
    gm->FrontDeath(candle, c.special, BlockType::None, false);
    EXPECT_EQ(candle->mFType, c.candleAfter);
    EXPECT_EQ(gm->GhostList.size(), c.ghostsAfter);
    // Holds only for the special hit with a ghost present, the one case where a ghost is removed.
    if (c.ghost && !c.ghostsAfter) {
      EXPECT_EQ(ghost->mFType, TileType::None);
      EXPECT_FALSE(ghost->mbGhostShown);
      EXPECT_EQ(Count("Effect_Pang_GhostOut"), 1);
      ASSERT_GT(Settle(), 0);
      EXPECT_NE(gm->GetBlockData(ghost->miIdx), nullptr) << "the ghost's cell takes a block again";
    }
  }
}

TEST_F(ThornGhostTest, AGhostBoxOpensIntoAGhost) {
  Build(Map(Grid("back", kCells) + Front(4, 4, "RandomDisBlockBox_Ghost")));
  // The hidden ghost is not listed until the box opens, so nothing can move it before then.
  EXPECT_TRUE(gm->GhostList.empty());
  gm->FrontDeath(CellAt(4, 4), false, BlockType::None, false);
  ASSERT_EQ(gm->GhostList.size(), 1u);
  EXPECT_EQ(gm->GhostList[0], CellAt(4, 4));
  EXPECT_EQ(CellAt(4, 4)->mFType, TileType::Ghost);
  EXPECT_TRUE(CellAt(4, 4)->mbGhostShown);
}

TEST_F(ThornGhostTest, ARandomBoxHidesACrateOfAColourDrawnFromTheSeededStream) {
  std::map<BlockType, int> seen;
  std::vector<BlockType> first;
  // Seed 1 comes first and last, with seven others between, so the two ends can be compared for
  // repeatability.
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 1u}) {
    Reset();
    // Seeding has to come before Build, because the crate's colour is drawn while the board is set
    // up.
    eng::Random::SeedAll(seed);
    Build(Map(Grid("back", kCells) + Front(4, 4, "RandomDisBlockBox")));
    BlockData* b = At(4, 4);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(GameManager::isColorDisBlock(b));
    EXPECT_NE(b->mType, BlockType::DisColor_Orange) << "orange crates never hide in random boxes";
    seen[b->mType] += 1;
    first.push_back(b->mType);
  }
  EXPECT_GE(seen.size(), 3u) << "the colour is drawn, not fixed";
  EXPECT_EQ(first.front(), first.back()) << "the same seed hides the same colour";
  // A hit opens the box and leaves the crate standing.
  BlockData* crate = At(4, 4);
  // This hits the board left by the loop's last round, so the count of one opening sound below
  // belongs to this hit alone.
  gm->FrontDeath(CellAt(4, 4), false, BlockType::None, false);
  EXPECT_EQ(CellAt(4, 4)->mFType, TileType::None);
  EXPECT_EQ(At(4, 4), crate);
  EXPECT_EQ(Count("Effect_Pang_Fslate"), 1);
}

}  // namespace
