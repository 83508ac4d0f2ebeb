// The turn states of one move: a swap that makes a run, a swap that makes none and goes back,
// a swap whose way back is closed, a cascade, a board without a possible move, and a hint whose
// move a gimmick took away.
#include "tests/stage/StageFixture.h"

namespace {

int CountOf(const std::string& line, const std::string& word) {
  int n = 0;
  for (size_t p = line.find(word); p != std::string::npos; p = line.find(word, p + word.size())) ++n;
  return n;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

class TurnTest : public StageFixture {};

// Row 4 reads R R O R: moving the last red left makes three. Row 7 holds the same for later.
const std::vector<std::string> kOneRun = {"", "", "", "", "R R . R", "", "", "R R . R"};

TEST_F(TurnTest, ASwapThatMakesARunSpendsOneMoveAndReturnsOnTheSecondQuietPass) {
  StartStage({Map("Turn", "moves 20\nmission Score 100000\n", kOneRun)});
  ASSERT_GT(RunUntilState(GameState::InputWait), 0);
  EXPECT_TRUE(field->FirstStart);  // the first entry into input marks play as begun
  TakeStates();

  ASSERT_TRUE(Swap(3, 4, Direction::Left));
  EXPECT_EQ(gm->mgamestate, GameState::DragWait);
  EXPECT_FALSE(Swap(5, 5, Direction::Left)) << "a second swap while the first one moves";
  ASSERT_GT(RunUntilState(GameState::InputWait), 0);
  const std::string road = TakeStates();
  EXPECT_EQ(road.rfind("DragWait BlockWait Matching", 0), 0u) << road;
  EXPECT_TRUE(EndsWith(road, "Matching InputWait")) << road;
  EXPECT_EQ(CountOf(road, "DragBackWait"), 0) << road;
  EXPECT_EQ(gm->miMoveCount, 19);
  EXPECT_EQ(gm->logMoveCount, 1);      // the once-per-turn passes ran once
  EXPECT_FALSE(gm->isMoveConunt);
  EXPECT_EQ(gm->P1StartInt, 1);        // the kraken counters count the matched move,
  EXPECT_FALSE(gm->P1Start);           // and a pattern not due holds nothing
  EXPECT_FALSE(gm->inputWaitOneMoreCheck);
  EXPECT_EQ(gm->miMovedIdx1, -1);
  EXPECT_EQ(Count("Effect_BlockMoveBack"), 0);
  for (const auto& w : gm->mBlockDataList)
    if (BlockData* b = w.get(); b && b->mState != BlockState::None) {
      EXPECT_EQ(b->mState, BlockState::Wait);
    }

  // 0.3 s of rest later the hint search runs and finds the board's next move.
  EXPECT_GT(RunUntil([&] { return gm->mbShowHintCheck; }, 40), 15);
  EXPECT_EQ(gm->mgamestate, GameState::InputWait);
}

TEST_F(TurnTest, ASwapThatMakesNoRunGoesBackWithoutSpendingAMove) {
  StartStage({Map("Turn", "moves 20\nmission Score 100000\n")});
  ASSERT_GT(RunUntilState(GameState::InputWait), 0);
  TakeStates();
  BlockData* a = At(4, 4);
  ASSERT_TRUE(Swap(4, 4, Direction::Right));
  ASSERT_GT(RunUntilState(GameState::InputWait), 0);
  EXPECT_EQ(TakeStates(), "DragWait DragBackWait InputWait");
  EXPECT_EQ(At(4, 4), a);
  EXPECT_EQ(gm->miMoveCount, 20);
  EXPECT_TRUE(gm->mbInfectionCheck);  // no infection after a refused swap
  EXPECT_EQ(gm->miDragMove, 0);
  EXPECT_EQ(Count("Effect_BlockMoveBack"), 1);
  EXPECT_EQ(gm->mfElapseTime_ShowHint, 0.f);  // the idle wait starts again
}

TEST_F(TurnTest, ASwapWhoseWayBackIsClosedStaysAndPlayGoesOn) {
  StartStage({Map("Turn", "moves 20\nmission Score 100000\n")});
  ASSERT_GT(RunUntilState(GameState::InputWait), 0);
  ASSERT_TRUE(Swap(4, 4, Direction::Right));
  // The blocks arrive; before the turn loop judges the swap, its way back is gone.
  ASSERT_GT(RunUntil([&] { return gm->miDragMove == 0; }, 60), 0);
  ASSERT_EQ(gm->mgamestate, GameState::DragWait);
  gm->miGoBackIdx = kNoCell;
  TakeStates();
  engine.RunFrame();
  EXPECT_EQ(gm->mgamestate, GameState::InputWait);
  EXPECT_EQ(TakeStates(), "InputWait");
  EXPECT_EQ(gm->miDragMove, 0);  // no swap back was started, so none is waited for
  EXPECT_EQ(gm->miMoveCount, 20);
  EXPECT_EQ(Count("Effect_BlockMoveBack"), 0);
  for (const auto& w : gm->mBlockDataList)
    if (BlockData* b = w.get(); b && b->miCellIdx >= 0 && b->mState != BlockState::None) {
      EXPECT_EQ(b->mState, BlockState::Wait);
    }
  // The next swap is taken.
  EXPECT_TRUE(Swap(0, 0, Direction::Right));
}

// Row 8 gets three reds by the swap; the yellows above fall beside a yellow: a second run.
const std::vector<std::string> kCascade = {"", "", "", "", "", "", "", "B Y Y R", "Y R R O"};

TEST_F(TurnTest, ACascadeAlternatesBlockWaitAndMatchingUntilTheBoardRests) {
  StartStage({Map("Turn", "moves 20\nmission Score 100000\n", kCascade)}, 7);
  ASSERT_GT(RunUntilState(GameState::InputWait), 0);
  TakeStates();
  ASSERT_TRUE(Swap(3, 7, Direction::Down));
  int passesWithRuns = 0, lastPass = gm->miCheckMatchCount;
  ASSERT_GT(RunUntil([&] {
              if (gm->miCheckMatchCount != lastPass) {
                lastPass = gm->miCheckMatchCount;
                if (!gm->mXMatchList.empty() || !gm->mYMatchList.empty()) ++passesWithRuns;
              }
              return gm->mgamestate == GameState::InputWait;
            }),
            0);
  const std::string road = TakeStates();
  EXPECT_GE(passesWithRuns, 2) << road;
  EXPECT_GE(CountOf(road, "Matching BlockWait"), 2) << road;
  EXPECT_EQ(gm->miMoveCount, 19);  // one move, however long the cascade
  EXPECT_EQ(gm->logMoveCount, 1);
}

TEST_F(TurnTest, ABoardWithoutAMoveIsShuffledWithoutSpendingAMove) {
  // The filler alone: no swap makes a run.
  StartStage({Map("Turn", "moves 20\nmission Score 100000\n")});
  ASSERT_GT(RunUntilState(GameState::InputWait), 0);
  TakeStates();
  const int toShuffle = RunUntilState(GameState::ShuffleWait, 120);
  EXPECT_GE(toShuffle, 18);  // 0.3 s after the board came to rest
  EXPECT_LE(toShuffle, 20);
  ASSERT_GT(RunUntilState(GameState::InputWait, 600), 0);
  const std::string road = TakeStates();
  EXPECT_EQ(road.rfind("ShuffleWait Matching", 0), 0u) << road;
  EXPECT_EQ(gm->miMoveCount, 20);
  EXPECT_EQ(gm->logMoveCount, 0);
  EXPECT_FALSE(gm->isMoveConunt);
}

// The only move is hinted, then frost lands on one of its blocks (as a freezing volcano's fire
// lands 0.7 s after play comes back to input, after the 0.3 s hint): the move is gone, the hint is
// looked for again and the board is shuffled. The stale hint held the timer and no shuffle came.
TEST_F(TurnTest, AHintWhoseBlockIsFrozenOverIsLookedForAgainAndTheBoardShuffled) {
  StartStage({Map("Turn", "moves 20\nmission Score 100000\n", {"", "", "", "", "R R . R"})});
  ASSERT_GT(RunUntilState(GameState::InputWait), 0);
  ASSERT_GT(RunUntil([&] { return gm->mbShowHintCheck; }, 60), 0);
  ASSERT_TRUE(At(3, 4)->isHintTweening);
  CellData* frozen = gm->GetCellData(GameManager::GetIdx(3, 4));
  frozen->mFType = TileType::Infinity_Freezing_Lv1;
  frozen->UpdateData();
  TakeStates();
  EXPECT_GT(RunUntilState(GameState::ShuffleWait, 120), 0) << "the hint still shows: " << gm->mbShowHintCheck;
  EXPECT_EQ(gm->miMoveCount, 20);
}
