// One stage per gimmick played through the real turn loop with scripted swaps, to its clear and to
// its failure; the outcome and the turn states are read from the log.
#include <algorithm>

#include "tests/gimmicks/GimmickFixture.h"

namespace {

// One scripted input, handed to Move as the cell to swap and the direction it goes.
struct Swipe {
  int x, y;
  Direction dir;
};

// One stage to play to its end. The swipes are tried in order, and clears picks which of the two
// result states PlayOut demands.
struct Play {
  const char* what;
  std::string source;
  std::vector<Swipe> swipes;
  bool clears;
  int bossHp = 0;
};

// Rows 2 and 6 each read R R O R: two moves that make three reds each.
const std::vector<std::string> kTwoRuns = {"", "", "R R . R", "", "", "", "R R . R"};

// Splits the state log at spaces and folds runs of one state into a single entry, so "A A B A"
// becomes A, B, A. The space added to the log flushes the last word, which would otherwise be
// lost.
std::vector<std::string> Words(const std::string& log) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : log + " ") {
    if (c != ' ') {
      cur += c;
    } else if (!cur.empty()) {
      if (out.empty() || out.back() != cur) out.push_back(cur);
      cur.clear();
    }
  }
  return out;
}

bool Has(const std::vector<std::string>& v, const char* s) { return std::find(v.begin(), v.end(), s) != v.end(); }

}  // namespace

class GimmickPlayThroughTest : public GimmickFixture {
 protected:
  // The default goal of six reds is what the two runs give together. The chains lie in row 8,
  // clear of both runs.
  std::string Chain(int moves, int count, int goal = 6) {
    Grids g{.blocks = kTwoRuns, .front = {"", "", "", "", "", "", "", "", "ChainS_1 ChainC_1 ChainE_1"}};
    return Board("PlayChain",
                 "moves " + std::to_string(moves) + "\nmission Block Red " + std::to_string(goal) + "\nchain Red " + std::to_string(count) + "\n", g);
  }
  std::string Ink(int moves, int goal = 6) {
    Grids g{.blocks = kTwoRuns, .front = {"", "", "", "", ". . . . . . . Ink ."}};
    return Board("PlayInk", "moves " + std::to_string(moves) + "\nmission Block Red " + std::to_string(goal) + "\n", g);
  }
  // The two iced cells (0,2) and (1,2) hold the first two reds of the upper run, so the swap at
  // (3,2) breaks both and meets the goal of 2. The berg covers (5,4) to (6,5), away from both
  // runs.
  std::string Ice(int moves) {
    Grids g{.blocks = kTwoRuns,
            .front = {"", "", "I1 I1", "", ". . . . . Ice_Breg_UL Ice_Breg_UR", ". . . . . Ice_Breg_DL Ice_Breg_DR"}};
    return Board("PlayIce", "moves " + std::to_string(moves) + "\nmission Ice 2\n", g);
  }
  // Swapping (5,3) left lines up reds at (2,3), (3,3) and (4,3), the last two right under boss
  // cells. The run in row 6 touches no boss cell.
  std::string Boss(int moves) {
    Grids g{.blocks = {"", "", "", ". . R R . R", "", "", "R R . R"},
            .front = {". . . BossKraken BossKraken BossKraken", ". . . BossKraken BossKraken BossKraken",
                      ". . . BossKraken BossKraken BossKraken", ". . . . . . BossP3Tile"}};
    return Board("PlayBoss", "moves " + std::to_string(moves) + "\nmission Boss_Stage 1\nboss 1\n", g);
  }
  // The path covers x 0 to 6 of row 4, and front and blocks fill that same row. DisBlock joins the
  // colours for the D that the chase puts at (1,4), just ahead of the character.
  std::string Way(const char* mission, const char* front, const char* blocks = "") {
    std::vector<std::string> b = kTwoRuns;
    b[4] = blocks;
    Grids g{.blocks = b, .front = {"", "", "", "", front}, .way = {"", "", "", "", "w1 w2 w3 w4 w5 w6 w7 . ."}};
    return Board("PlayWay", std::string("moves 4\nmission ") + mission + " 1\n", g, "Red Orange Yellow Green Blue DisBlock");
  }

  // A failed ASSERT in here leaves only PlayOut, not the test that called it, so the trace names
  // the play at fault. Checks after a call read the stage that call started.
  void PlayOut(const Play& p) {
    SCOPED_TRACE(p.what);
    StartStage({p.source}, 11);
    gm->Now_Boss_Stage_Hp = p.bossHp;
    for (const Swipe& s : p.swipes) {
      // Cascades can end the stage before the script is through, and Move would then wait for an
      // input state that no longer comes.
      if (gm->mgamestate == GameState::ResultFail || gm->mbStageComplete) break;
      ASSERT_TRUE(Move(s.x, s.y, s.dir)) << TakeStates();
    }
    const GameState end = p.clears ? GameState::ResultClear : GameState::ResultFail;
    // Move may return at InputWait before the result is reached, so the end gets its own wait.
    ASSERT_GT(RunUntilState(end, 4000), 0) << TakeStates();
    const std::vector<std::string> seen = Words(TakeStates());
    EXPECT_TRUE(Has(seen, "DragWait"));
    EXPECT_TRUE(Has(seen, "Matching"));
    EXPECT_EQ(seen.back(), p.clears ? "ResultClear" : "ResultFail");
    EXPECT_EQ(Has(seen, "ResultFail"), !p.clears);
  }
};

TEST_F(GimmickPlayThroughTest, ChainsOpenOnTheWayToAClearAndStayShutOnTheWayToAFailure) {
  PlayOut({"chains, clear", Chain(5, 3), {{3, 2, Direction::Left}, {3, 6, Direction::Left}}, true});
  EXPECT_TRUE(gm->LockUnLock_1);
  PlayOut({"chains, fail", Chain(1, 9, 30), {{3, 6, Direction::Left}}, false});
  EXPECT_FALSE(gm->LockUnLock_1);
}

TEST_F(GimmickPlayThroughTest, InkSpreadsWhileTheStageIsClearedOrLost) {
  PlayOut({"ink, clear", Ink(5), {{3, 2, Direction::Left}, {3, 6, Direction::Left}}, true});
  PlayOut({"ink, fail", Ink(1, 30), {{3, 2, Direction::Left}}, false});
  EXPECT_EQ(gm->InkCell.size(), 2u);
}

// The failing play spends its only move on the run in row 6, which leaves the ice in row 2 alone.
TEST_F(GimmickPlayThroughTest, TheIceIsBrokenForAClearAndTheBergOutgrowsTheMovesForAFailure) {
  PlayOut({"ice, clear", Ice(3), {{3, 2, Direction::Left}}, true});
  PlayOut({"ice, fail", Ice(1), {{3, 6, Direction::Left}}, false});
  EXPECT_GT(gm->GetRemainIceCnt(), 0);
}

TEST_F(GimmickPlayThroughTest, TheBossFallsToHitsAndAStageOfMovesRunOutStillClears) {
  PlayOut({"boss, beaten", Boss(3), {{5, 3, Direction::Left}}, true, 2});
  EXPECT_GE(gm->Boss_TargetHp, 2);
  PlayOut({"boss, moves out", Boss(1), {{3, 6, Direction::Left}}, true, 99});
}

TEST_F(GimmickPlayThroughTest, TheCharacterWalksToTheFlagAndTheEnemyWinsTheChase) {
  PlayOut({"way, clear", Way("Goal_Way", "WayChar"), {{3, 2, Direction::Left}}, true});
  PlayOut({"chase, fail", Way("GatChaEnemeyWay", "WayChar . . . . WayEnemyChar", ". D"),
           {{3, 2, Direction::Left}, {3, 6, Direction::Left}, {8, 8, Direction::Up}, {8, 0, Direction::Down}}, false});
  EXPECT_TRUE(gm->EnemyGoal);
}
