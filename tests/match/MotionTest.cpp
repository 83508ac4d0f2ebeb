// Block motion over real frames: the accelerated fall and its landing, the swap's speeds, the
// hold while a colour bomb runs, diagonal slides under sealed tops, and the settle tests.
#include <algorithm>

#include "tests/match/MatchFixture.h"

namespace {

const char* kCells = "# # # # # # # # #";
const std::string _ = ". . . . . . . . .";

class MotionTest : public MatchFixture {
 protected:
  void StartMotion() {
    gm->mgamestate = GameState::None;  // no turn loop: the blocks move on their own
    gm->SetAllBlockState(BlockState::CheckMove);
  }
};

TEST_F(MotionTest, ABlockFallsFourCellsInOneAcceleratedMoveAndLands) {
  // Column 0: rows 5..8 start empty under the block on row 4.
  Build(Map(Blocks({_, _, _, _, _, "_", "_", "_", "_"}) + Grid("back", kCells)));
  BlockData* b = At(0, 4);
  const float startY = b->GetObject()->localPosition.y;
  const int target = GameManager::GetIdx(0, 8);
  StartMotion();
  // While a colour bomb runs nothing falls; the falls start in the frame after it ends.
  gm->icolorbombpang = 1;
  engine.RunFrames(5);
  EXPECT_EQ(b->mState, BlockState::CheckMove);
  EXPECT_EQ(b->GetObject()->localPosition.y, startY);
  gm->icolorbombpang = 0;
  engine.RunFrame();
  EXPECT_EQ(b->mState, BlockState::Move);
  EXPECT_EQ(b->miCellIdx, target);  // the block belongs to its target from the start
  EXPECT_FALSE(gm->CheckBlockStateWait());
  // Four refill blocks are owed to the column, one per empty cell the fall claimed.
  EXPECT_NE(gm->GetBlockData2(-4, 0), nullptr);
  int frames = 1;
  while (b->mState == BlockState::Move && frames < 100) {
    engine.RunFrame();
    ++frames;
  }
  // 300 units at 900 units per second: 1/3 s, 20 frames, and the finish in the frame after.
  EXPECT_GE(frames, 20);
  EXPECT_LE(frames, 22);
  EXPECT_FLOAT_EQ(b->GetObject()->localPosition.y, startY - 300.f);
  // Its landing cell is on the landing list (beside the queue places of the refill blocks).
  EXPECT_NE(std::find(gm->mAccelMatch.begin(), gm->mAccelMatch.end(), target), gm->mAccelMatch.end());
  EXPECT_TRUE(b->bounceCheck);
  // Everything comes to rest: the settled test holds and nothing feeds any more.
  for (int f = 0; f < 200 && !(gm->CheckBlockStateWait() && !gm->CheckBlockSideWait()); ++f) engine.RunFrame();
  EXPECT_TRUE(gm->CheckBlockStateWait());
  EXPECT_FALSE(gm->CheckBlockSideWait());
  EXPECT_EQ(BoardText().find('_'), std::string::npos);
}

TEST_F(MotionTest, RefillBlocksWaitInTheirQueueUntilThePlaceAheadIsFree) {
  Build(Map(Blocks() + Grid("back", kCells)));
  field->CreateNewBlockData(0);
  field->CreateNewBlockData(0);
  BlockData* first = gm->GetBlockData2(-1, 0);
  BlockData* second = gm->GetBlockData2(-2, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  StartMotion();
  engine.RunFrames(10);  // the spawn cell is taken: the queue stands still
  EXPECT_EQ(first->miCellIdx, -1);
  EXPECT_EQ(second->miCellIdx, -2);
  At(0, 0)->Death(true, false, false, false);
  bool secondAheadOfFirst = false;
  for (int f = 0; f < 60; ++f) {
    engine.RunFrame();
    if (second->miCellIdx == -1 && first->miCellIdx == -1) secondAheadOfFirst = true;
  }
  EXPECT_FALSE(secondAheadOfFirst);
  EXPECT_EQ(first->miCellIdx, 0);  // the first entered the spawn cell,
  EXPECT_EQ(second->miCellIdx, -1);  // the second moved up to the first place of the queue
}

TEST_F(MotionTest, ASwapMovesFirstAtThePlainSpeedThenAtTheSwapSpeed) {
  Build(Map(Blocks() + Grid("back", kCells)));
  engine.RunFrame();  // a frame has passed: the frame time is the fixed step
  BlockData* a = At(4, 4);
  const float x0 = a->GetObject()->localPosition.x;
  ASSERT_TRUE(gm->StartSwapTurn(a, Direction::Right));
  gm->mgamestate = GameState::None;  // no swap back: this test watches the move alone
  // The first step comes before the swap is counted: 1500 units per second.
  EXPECT_NEAR(a->GetObject()->localPosition.x - x0, 25.f, 0.01f);
  engine.RunFrame();
  EXPECT_NEAR(a->GetObject()->localPosition.x - x0, 35.f, 0.01f);
  for (int f = 0; f < 10; ++f) engine.RunFrame();
  // It ends exactly on its target, never beyond it.
  EXPECT_FLOAT_EQ(a->GetObject()->localPosition.x - x0, 75.f);
}

TEST_F(MotionTest, BlocksSlideDiagonallyIntoCellsUnderSealedTops) {
  // Columns 3 and 5 are cells only from row 6 down; their tops on row 6 are sealed and empty.
  // The block on (4,6) stands over a prisoned block: it can only slide. Its neighbours on row 6
  // are held by prisons, so it is the only one that can.
  const std::vector<std::string> back = {"# # # . # . # # #", "# # # . # . # # #", "# # # . # . # # #",
                                         "# # # . # . # # #", "# # # . # . # # #", "# # # . # . # # #"};
  const char* hole = "v v v . v . v v v";
  const std::vector<std::string> fall = {hole, hole, hole, hole, hole, hole, "v v v xv v xv v v v", "-",
                                         ". . . . . . . . ."};
  struct Case {
    const char* name;
    const char* row7;  // blocks of row 7
    int expectX;
  };
  const Case cases[] = {{"lower right free: first try", ". . . _ . _ . . .", 5},
                        {"lower right taken: lower left", ". . . _ . R . . .", 3}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Build(Map(Blocks({_, _, _, _, _, _, ". . . _ . _", c.row7}) + Grid("back", kCells, back) +
              Grid("front", _.c_str(), {"-", "-", "-", "-", "-", "-", ". . P1 . . . P1 . .", ". . . . P1 . . . ."}) +
              Grid("fall", "v v v v v v v v v", fall)),
          first ? 200 : 0);
    first = false;
    BlockData* b = At(4, 6);
    ASSERT_NE(b, nullptr);
    StartMotion();
    engine.RunFrame();
    EXPECT_EQ(b->mState, BlockState::Move);
    EXPECT_EQ(b->miCellIdx, GameManager::GetIdx(c.expectX, 7));
    // Its own cell is refilled from the top of column 4; the sealed tops stay empty.
    for (int f = 0; f < 300 && !(gm->CheckBlockStateWait() && !gm->CheckBlockSideWait()); ++f) engine.RunFrame();
    EXPECT_TRUE(gm->CheckBlockStateWait());
    EXPECT_NE(At(4, 6), nullptr);
    EXPECT_EQ(At(3, 6), nullptr);
    EXPECT_EQ(At(5, 6), nullptr);
    EXPECT_NE(At(3, 7), nullptr);
    EXPECT_NE(At(5, 7), nullptr);
  }
}

TEST_F(MotionTest, SettleTestsReadTheBoardAsItStands) {
  struct Case {
    const char* name;
    const char* blocks8;  // row 8 of the block layer
    const char* front7;   // row 7 of the front layer
    bool settled;
    bool feeding;
  };
  const Case cases[] = {
      // An empty cell under a stone: nothing comes from above, but the diagonal neighbours can
      // still slide in.
      {"empty under a stone", ". . . . _ . . . .", ". . . . P1 . . . .", true, true},
      // The same cell under an open chain: a refill is still coming.
      {"empty under an open chain", ". . . . _ . . . .", _.c_str(), false, true},
      {"full board", _.c_str(), _.c_str(), true, false},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Build(Map(Blocks({_, _, _, _, _, _, _, _, c.blocks8}) + Grid("back", kCells) +
              Grid("front", _.c_str(), {"-", "-", "-", "-", "-", "-", "-", c.front7})),
          first ? 200 : 0);
    first = false;
    gm->SetAllBlockState(BlockState::CheckMove);
    EXPECT_EQ(gm->CheckBlockStateWait(), c.settled);
    EXPECT_EQ(gm->CheckBlockSideWait(), c.feeding);
    // A moving block unsettles the board; a burst holds it unsettled too.
    At(0, 0)->mState = BlockState::Move;
    EXPECT_FALSE(gm->CheckBlockStateWait());
    EXPECT_TRUE(gm->CheckBlockSideWait());
    At(0, 0)->mState = BlockState::CheckMove;
    gm->iSpecialPang = 1;
    EXPECT_FALSE(gm->CheckBlockStateWait());
    EXPECT_TRUE(gm->CheckBlockSideWait());
    gm->iSpecialPang = 0;
  }
}

TEST_F(MotionTest, EmptyMarksAndSpecialQueries) {
  // (2,0) has a slate but no block; (6,8) has a bubble over an empty cell.
  Build(Map(Blocks({". . _ . . . . . .", _, _, _, _, _, _, _, ". . . . . . _ . ."}) + Grid("back", kCells) +
            Grid("front", _.c_str(), {". . F1 . . . . . .", "-", "-", "-", "-", "-", "-", "-", ". . . . . . Bubble . ."})));
  EXPECT_FALSE(CellAt(2, 0)->isEmptyCell);
  gm->SettingEmptyCell();
  EXPECT_FALSE(CellAt(2, 0)->isEmptyCell);
  // A bubble cell is fillable for the diagonal feed.
  EXPECT_TRUE(gm->CheckEmptyCell(GameManager::GetIdx(6, 8)));
  // Specials: queued refill blocks and time-bomb blocks do not count.
  EXPECT_FALSE(gm->IsExistSBlock());
  At(1, 1)->mSType = SBlockType::Count;
  EXPECT_FALSE(gm->IsExistSBlock());
  field->CreateNewBlockData(0);
  BlockData* queued = gm->GetBlockData2(-1, 0);
  ASSERT_NE(queued, nullptr);
  queued->mSType = SBlockType::ColorBomb;
  EXPECT_FALSE(gm->IsExistColorBomb());
  At(1, 2)->mSType = SBlockType::ColorBomb;
  EXPECT_TRUE(gm->IsExistSBlock());
  EXPECT_TRUE(gm->IsExistColorBomb());
}

}  // namespace

TEST_F(MotionTest, ASpawnCellBesideARingOfSlatesIsRefilledWhenItsBlockBursts) {
  // A spawn cell whose block can neither fall nor slide out (slates below it, or round it) still
  // gets a new block when its own block bursts; the blocks under the slates stay put.
  struct Case {
    const char* name;
    std::vector<std::string> front;
  };
  const Case cases[] = {
      {"above a closed ring", {"-", ". . . F1 F1 F1 . . .", ". . . F1 . F1 . . .", ". . . F1 F1 F1 . . ."}},
      {"inside a ring at the top", {". . . F1 . F1 . . .", ". . . F1 F1 F1 . . ."}},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Build(Map(Blocks() + Grid("back", kCells) + Grid("front", _.c_str(), c.front)), first ? 200 : 0);
    first = false;
    gm->mgamestate = GameState::BlockWait;
    ASSERT_GE(RunUntilInput(), 0);
    BlockData* top = At(4, 0);
    ASSERT_NE(top, nullptr);
    top->Death(true, true, false, false);
    gm->mgamestate = GameState::BlockWait;
    ASSERT_GE(RunUntilInput(), 0) << BoardText();
    EXPECT_NE(At(4, 0), nullptr) << BoardText();
  }
}
