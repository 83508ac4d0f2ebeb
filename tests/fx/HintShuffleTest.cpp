// The hint search on hand-made boards (one row per pattern family and rule) and the shuffle of
// a board with no move.
#include <algorithm>
#include <set>

#include "engine/Random.h"
#include "tests/match/MatchFixture.h"

namespace {

const char* kCells = "# # # # # # # # #";
const std::string _ = ". . . . . . . . .";

class HintShuffleTest : public MatchFixture {
 protected:
  // The cells of the blocks that wobble, as "x,y".
  std::set<std::string> Wobbling() const {
    std::set<std::string> out;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x)
        if (const BlockData* b = At(x, y); b && b->isHintTweening)
          out.insert(std::to_string(x) + "," + std::to_string(y));
    return out;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame();
  }
};

// The filler of the fixture boards (colours (x + 2y) mod 5 of O Y G B P) holds no move; each row
// lays red blocks (and specials) over it.
struct HintCase {
  const char* name;
  std::vector<std::string> blocks;
  std::string front;  // rows of the front grid ("" none)
  bool found;
  int targetX, targetY;             // iHintMoveIndex
  std::set<std::string> wobbling;   // cells whose blocks wobble
};

TEST_F(HintShuffleTest, SearchFindsEachPatternFamilyInItsOrder) {
  const std::vector<HintCase> cases = {
      {"no move at all", {}, "", false, 0, 0, {}},
      // R R B with red above the blue: the reds wobble toward the blue's cell.
      {"three-run", {_, _, ". . R . . . . . .", "R R B . . . . . ."}, "", true, 2, 3, {"0,3", "1,3", "2,2"}},
      // R R B R with red above the blue: dropping that red makes four, which comes first.
      {"four-run before three-run", {_, _, ". . R . . . . . .", "R R B R . . . . ."}, "", true, 2, 3,
       {"0,3", "1,3", "2,2", "3,3"}},
      {"four-run", {_, ". . . R . . . . .", ". . R . . . . . .", ". . . R . . . . .", ". . . R . . . . ."},
       "", true, 3, 2, {"3,1", "2,2", "3,3", "3,4"}},
      {"L and T", {_, _, ". . . . R . . . .", ". . . R . R . . .", ". . . . R . . . .", ". . . . R . . . ."},
       "", true, 4, 3, {"4,2", "3,3", "5,3", "4,4", "4,5"}},
      {"five-run", {_, _, ". . . R . . . . .", ". R R . R R . . ."}, "", true, 3, 3,
       {"3,2", "1,3", "2,3", "4,3", "5,3"}},
      // A five-run chance low on the board beats an L shape at its top.
      {"five-run before L",
       {". R . . . . . . .", "R . R . . . . . .", ". R . . . . . . .", ". R . . . . . . .", _, _,
        ". . . R . . . . .", ". R R . R R . . ."},
       "", true, 3, 7, {"3,6", "1,7", "2,7", "4,7", "5,7"}},
      // Nothing lines up: a colour bomb and its left neighbour wobble toward each other.
      {"colour bomb beside a block", {_, _, _, _, ". . . . Bomb01 . . . ."}, "", true, 0, 0, {"3,4", "4,4"}},
      {"two neighbouring specials", {_, _, _, _, ". . . . RedBlock_V BlueBlock_H . . ."}, "", true, 0, 0,
       {"4,4", "5,4"}},
      {"a partner in a prison counts", {_, _, ". . R . . . . . .", "R R B . . . . . ."},
       ". . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\nP1 . . . . . . . .", true, 2, 3,
       {"0,3", "1,3", "2,2"}},
      {"a partner under ice does not", {_, _, ". . R . . . . . .", "R R B . . . . . ."},
       ". . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\nI1 . . . . . . . .", false, 0, 0, {}},
      // R R . R on one row, the gap's block across a wall: neither the row move nor the drop
      // from above may be hinted.
      {"no move across a bamboo wall, sideways", {_, _, _, "R R B R . . . . ."},
       ". . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n. . BR . . . . . .", false, 0, 0, {}},
      {"no move across a bamboo wall, downward", {_, _, ". . R . . . . . .", "R R B . . . . . ."},
       ". . . . . . . . .\n. . . . . . . . .\n. . BD . . . . . .", false, 0, 0, {}},
  };
  bool first = true;
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) Reset();
    std::string front;
    if (!c.front.empty()) {
      std::vector<std::string> rows;
      size_t at = 0;
      while (at <= c.front.size()) {
        const size_t nl = c.front.find('\n', at);
        rows.push_back(c.front.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos) break;
        at = nl + 1;
      }
      front = Grid("front", _.c_str(), rows);
    }
    Build(Map(Blocks(c.blocks) + Grid("back", kCells) + front), first ? 200 : 0);
    first = false;
    ASSERT_FALSE(HasRun()) << BoardText();
    EXPECT_EQ(gm->SearchHintBlock(), c.found) << BoardText();
    EXPECT_EQ(gm->mbShowHintCheck, c.found);
    if (c.found && c.wobbling.size() != 2) {
      EXPECT_EQ(gm->iHintMoveIndex, GameManager::GetIdx(c.targetX, c.targetY));
    }
    EXPECT_EQ(Wobbling(), c.wobbling) << BoardText();
    gm->HintClear(false);
    EXPECT_TRUE(Wobbling().empty());
  }
}

TEST_F(HintShuffleTest, BlocksWobbleTowardTheMoveAndHintClearPausesOrRestartsTheTimer) {
  Build(Map(Blocks({_, _, ". . R . . . . . .", "R R B R . . . . ."}) + Grid("back", kCells)));
  ASSERT_TRUE(gm->SearchHintBlock());
  Frames(20);
  // Every red goes toward the blue's cell (2, 3): the left pair rightward, the top one down.
  EXPECT_GT(At(0, 3)->GetObject()->localPosition.x, CellAt(0, 3)->GetObject()->localPosition.x);
  EXPECT_GT(At(1, 3)->GetObject()->localPosition.x, CellAt(1, 3)->GetObject()->localPosition.x);
  EXPECT_LT(At(2, 2)->GetObject()->localPosition.y, CellAt(2, 2)->GetObject()->localPosition.y);
  gm->mfElapseTime_ShowHint = 2.f;
  gm->HintClear(true);
  EXPECT_TRUE(gm->mbHintPause);
  EXPECT_FLOAT_EQ(gm->mfElapseTime_ShowHint, 2.f) << "a pause keeps the idle time";
  EXPECT_EQ(At(0, 3)->GetObject()->localPosition.x, CellAt(0, 3)->GetObject()->localPosition.x);
  gm->HintClear(false);
  EXPECT_FALSE(gm->mbHintPause);
  EXPECT_FLOAT_EQ(gm->mfElapseTime_ShowHint, 0.f);
}

TEST_F(HintShuffleTest, MoveDirectionRule) {
  EXPECT_EQ(GameManager::CheckHintBlockMoveDir(3, 3, 2, 3), Direction::Left);
  EXPECT_EQ(GameManager::CheckHintBlockMoveDir(3, 3, 4, 9), Direction::Right);
  EXPECT_EQ(GameManager::CheckHintBlockMoveDir(3, 3, 3, 2), Direction::Up);
  EXPECT_EQ(GameManager::CheckHintBlockMoveDir(3, 3, 3, 4), Direction::Down);
  EXPECT_EQ(GameManager::CheckHintBlockMoveDir(3, 3, 3, 3), Direction::None);
}

// The kinds of the board's blocks, sorted (what a shuffle must keep).
std::string Kinds(const std::string& board) {
  std::string k;
  for (char c : board)
    if (c != '\n') k += c;
  std::sort(k.begin(), k.end());
  return k;
}

TEST_F(HintShuffleTest, ShuffleOfABoardWithNoMoveKeepsItsBlocksAndIsSeeded) {
  auto shuffled = [&](uint64_t seed, bool first) -> std::string {
    if (!first) Reset();
    Build(Map(Blocks() + Grid("back", kCells)), first ? 200 : 0);
    EXPECT_FALSE(gm->SearchHintBlock()) << "the fixture has no move";
    const std::string before = BoardText();
    eng::Random::Gameplay().Seed(seed);
    gm->ShuffleBlock();
    EXPECT_EQ(Count("Effect_BlockShuffle"), 1);
    // The blocks tremble in place for 0.6 s, then move to their new cells in 0.2 s.
    Frames(30);
    EXPECT_EQ(BoardText(), before) << "nothing has moved yet";
    Frames(30);
    const std::string after = BoardText();
    EXPECT_EQ(Kinds(after), Kinds(before));
    EXPECT_NE(after, before);
    // Every block stands on its cell, named after it.
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) {
        BlockData* b = At(x, y);
        if (!b) {
          ADD_FAILURE() << "no block at " << x << "," << y;
          continue;
        }
        EXPECT_FALSE(b->mbShake);
        EXPECT_EQ(b->GetObject()->localPosition.x, CellAt(x, y)->GetObject()->localPosition.x);
        EXPECT_EQ(b->GetObject()->Name(), "Block_" + std::to_string(x) + "x" + std::to_string(y));
      }
    return after;
  };
  const std::string a = shuffled(7, true);
  EXPECT_EQ(shuffled(7, false), a) << "the same seed gives the same board";
  EXPECT_NE(shuffled(8, false), a);

  // The turn loop goes on with a match pass and rests on a board with a move and no run; a
  // board that again has none is shuffled again.
  bool found = false;
  for (int round = 0; round < 5 && !found; ++round) {
    gm->mgamestate = GameState::Matching;
    ASSERT_GT(RunUntilInput(), 0);
    EXPECT_FALSE(HasRun()) << BoardText();
    found = gm->SearchHintBlock();
    if (!found) {
      gm->ShuffleBlock();
      Frames(60);
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(HintShuffleTest, ShuffleLeavesFixedBlocksAndChangesNothingWithTwoOrFewer) {
  // Only two plain blocks are free (the rest sit in ice): every exchange draws position 0.
  std::vector<std::string> ice(9, "I1 I1 I1 I1 I1 I1 I1 I1 I1");
  ice[4] = "I1 I1 I1 I1 . . I1 I1 I1";
  Build(Map(Blocks() + Grid("back", kCells) + Grid("front", _.c_str(), ice)));
  const std::string before = BoardText();
  EXPECT_EQ(gm->PickShuffleBlock().size(), 2u);
  gm->ShuffleBlock();
  Frames(60);
  EXPECT_EQ(BoardText(), before);

  Reset();
  Build(Map(Blocks() + Grid("back", kCells) + Grid("front", _.c_str(), std::vector<std::string>(9, "I1 I1 I1 I1 I1 I1 I1 I1 I1"))),
        0);
  EXPECT_TRUE(gm->PickShuffleBlock().empty());
  gm->ShuffleBlock();
  EXPECT_EQ(Count("Effect_BlockShuffle"), 0) << "no sound when nothing can move";
  Frames(60);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_FALSE(At(x, y)->mbShake);
}

}  // namespace
