// A stage played from its first settle to its end with scripted swaps: one reaches a clear (every
// mission met), one runs out of moves into a failure. The turn states are read from the log.
#include <algorithm>

#include "tests/stage/StageFixture.h"

namespace {

// Rows 2 and 6 each read R R O R: two moves that make three reds each.
const std::vector<std::string> kTwoRuns = {"", "", "R R . R", "", "", "", "R R . R"};

// The states in `log` with each run of repeats folded to one entry ("A A B" -> "A B").
std::vector<std::string> Split(const std::string& log) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : log + " ") {
    if (c != ' ') {
      cur += c;
    } else if (!cur.empty()) {
      out.push_back(cur);
      cur.clear();
    }
  }
  return out;
}

// True when `want` appears in `seen` in this order (others may lie between).
bool InOrder(const std::vector<std::string>& seen, const std::vector<std::string>& want) {
  size_t i = 0;
  for (const auto& s : seen)
    if (i < want.size() && s == want[i]) ++i;
  return i == want.size();
}

}  // namespace

class PlayThroughTest : public StageFixture {
 protected:
  // Plays a move and waits for input again.
  void Move(int x, int y, Direction dir) {
    ASSERT_GT(RunUntilState(GameState::InputWait), 0);
    ASSERT_TRUE(Swap(x, y, dir)) << "swap at " << x << "," << y;
    ASSERT_GT(RunUntil([&] { return gm->mgamestate != GameState::DragWait && gm->mgamestate != GameState::BlockWait &&
                                    gm->mgamestate != GameState::Matching; }),
              0);
  }
};

TEST_F(PlayThroughTest, TwoScriptedMovesCollectTheRedsAndClearTheStage) {
  StartStage({Map("Play", "moves 5\nmission Block Red 6\n", kTwoRuns)}, 3);
  Move(3, 2, Direction::Left);
  EXPECT_EQ(gm->miMoveCount, 4);
  EXPECT_FALSE(gm->mbStageComplete);
  Move(3, 6, Direction::Left);
  EXPECT_EQ(gm->miMoveCount, 3);
  EXPECT_GE(gm->GetMissionBlockCount(0), 6);
  ASSERT_GT(RunUntilState(GameState::ResultClear, 4000), 0) << TakeStates();
  EXPECT_TRUE(gm->mbStageComplete);
  const std::vector<std::string> seen = Split(TakeStates());
  // Each move: the swap judged, the cascade, the rest; then the clear through the finale.
  EXPECT_TRUE(InOrder(seen, {"InputWait", "DragWait", "BlockWait", "Matching", "InputWait", "DragWait", "BlockWait",
                             "Matching", "InputWait", "Finale", "ResultClear"}));
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "DragBackWait"), 0);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "ResultFail"), 0);
}

TEST_F(PlayThroughTest, MovesRunOutBeforeTheGoalAndTheStageFails) {
  StartStage({Map("Play", "moves 2\nmission Block Red 20\n", kTwoRuns)}, 3);
  Move(3, 2, Direction::Left);
  // A swap that makes nothing costs nothing.
  Move(8, 8, Direction::Left);
  EXPECT_EQ(gm->miMoveCount, 1);
  Move(3, 6, Direction::Left);
  EXPECT_EQ(gm->miMoveCount, 0);
  ASSERT_GT(RunUntilState(GameState::ResultFail, 600), 0) << TakeStates();
  EXPECT_FALSE(gm->mbStageComplete);
  const std::vector<std::string> seen = Split(TakeStates());
  EXPECT_TRUE(InOrder(seen, {"InputWait", "DragWait", "BlockWait", "Matching", "InputWait", "DragWait",
                             "DragBackWait", "InputWait", "DragWait", "BlockWait", "Matching", "InputWait",
                             "ResultFail"}));
  EXPECT_EQ(seen.back(), "ResultFail");
  EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
    return l.find("no moves left") != std::string::npos;  // the continue is offered
  }));
}
