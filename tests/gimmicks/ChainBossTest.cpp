// Lock chains and the boss with its kraken patterns on hand-made boards.
#include <algorithm>

#include "board/GimmickMapCheck.h"
#include "engine/Animation.h"
#include "engine/Widgets.h"
#include "tests/gimmicks/GimmickFixture.h"

namespace {

// Row 2 reads R R O R: a left swap of (3,2) makes three reds.
const std::vector<std::string> kRedRun = {"", "", "R R . R"};

// Chains across the bottom row: group 1 on the left, group 2 on the right.
const std::vector<std::string> kTwoGroups = {
    "", "", "", "", "", "", "", "", "ChainS_1 ChainC_1 ChainE_1 . . . ChainS_2 ChainC_2 ChainE_2"};

}  // namespace

class ChainTest : public GimmickFixture {};

TEST_F(ChainTest, CountingTakesTheGroupColourAndNeverGoesBelowZero) {
  struct Case {
    const char* colour;
    int count;
    std::vector<BlockType> destroyed;
    int left;
  };
  const Case cases[] = {
      {"Red", 3, {BlockType::RedBlock, BlockType::OrangeBlock, BlockType::RedBlock}, 1},
      {"None", 2, {BlockType::BlueBlock, BlockType::OrangeBlock, BlockType::RedBlock}, 0},
      {"Red", 1, {BlockType::RedBlock, BlockType::RedBlock}, 0},
  };
  for (const Case& c : cases) {
    StartStage({Board("Chain", std::string("moves 9\nmission Score 100\nchain ") + c.colour + " " + std::to_string(c.count) + "\n",
                      Grids{.front = kTwoGroups})});
    for (BlockType t : c.destroyed) gm->UnLockChainInt(t);
    EXPECT_EQ(gm->UnLockChain_1, c.left) << c.colour << " " << c.count;
    // The second group has no count of its own and never counts while the first is closed.
    EXPECT_EQ(gm->UnLockChain_2, 0);
    ASSERT_EQ(gm->Center_1.size(), 1u);
    eng::Object* label = gm->Center_1[0]->GetObject()->Find("ChainCounter");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<eng::Label>()->text(), std::to_string(c.left));
  }
}

TEST_F(ChainTest, GroupsOpenInTurnEachHoldingInputForOnePass) {
  StartStage({Board("Chain", "moves 9\nmission Score 100\nchain Red 3\n", Grids{.blocks = kRedRun, .front = kTwoGroups})});
  ToInput();
  // A burst on a closed chain leaves it.
  gm->FrontDeath(Cell(1, 8), true, BlockType::None, false);
  EXPECT_EQ(Front(1, 8), TileType::ChainC_1);
  int holds = 0;
  bool sawOpen1 = false, group2BeforeGroup1 = false;
  ASSERT_TRUE(Swap(3, 2, Direction::Left));
  RunUntil([&] {
    if (gm->CheakNoInput_Chain) {
      ++holds;
      sawOpen1 = sawOpen1 || gm->LockUnLock_1;
    }
    if (Front(6, 8) == TileType::None && Front(0, 8) != TileType::None) group2BeforeGroup1 = true;
    return gm->mgamestate == GameState::InputWait && Front(6, 8) == TileType::None;
  });
  EXPECT_TRUE(gm->LockUnLock_1);
  EXPECT_TRUE(gm->LockUnLock_2);
  EXPECT_TRUE(sawOpen1);
  EXPECT_FALSE(group2BeforeGroup1);
  for (int x : {0, 1, 2, 6, 7, 8}) EXPECT_EQ(Front(x, 8), TileType::None) << x;
  // Each opening held at least one pass; both held, so input waited twice.
  EXPECT_GE(holds, 2);
  // The opened cells refilled.
  ASSERT_GT(RunUntil([&] { return At(0, 8) && At(6, 8); }), 0);
}

TEST_F(ChainTest, ACountOfZeroOpensOnTheFirstSettleAfterInputAndEachMapKeepsItsOwnCounts) {
  StartStage({Board("ChainA", "moves 9\nmission Score 100\nchain Red 0\n", Grids{.blocks = kRedRun, .front = kTwoGroups}),
              Board("ChainB", "moves 9\nmission Score 100\nchain Blue 5\n", Grids{.front = kTwoGroups})});
  EXPECT_EQ(gm->UnLockChain_1, 0);
  EXPECT_EQ(gm->ColorLock_1, BlockType::RedBlock);
  ToInput();
  EXPECT_EQ(Front(0, 8), TileType::ChainS_1);
  ASSERT_TRUE(Move(3, 2, Direction::Left));
  EXPECT_EQ(Front(0, 8), TileType::None);
  // The second map's chains wait for their own five blues.
  gm->miCurFieldMapsIndex = 1;
  gm->SelectCurrentMap();
  gm->UnLockChainInt(BlockType::RedBlock);
  gm->UnLockChainInt(BlockType::BlueBlock);
  EXPECT_EQ(gm->ColorLock_1, BlockType::BlueBlock);
  EXPECT_EQ(gm->UnLockChain_1, 4);
  EXPECT_FALSE(gm->LockUnLock_1);
  gm->miCurFieldMapsIndex = 0;
  gm->SyncChainMap();
  EXPECT_TRUE(gm->LockUnLock_1);
}

// --- The boss -------------------------------------------------------------------------------

namespace {

// A 3 by 3 kraken in the middle of the top rows with one tentacle of each pattern beside it.
Grids BossBoard(const std::vector<std::string>& blocks = {}) {
  Grids g;
  g.blocks = blocks;
  g.front = {". . BossP1Tile BossKraken BossKraken BossKraken BossP3Tile . .",
             ". . . BossKraken BossKraken BossKraken . . .",
             ". . . BossKraken BossKraken BossKraken . . .",
             ". . . . BossP2Tile . . . ."};
  return g;
}

}  // namespace

class BossTest : public GimmickFixture {};

TEST_F(BossTest, TheFigureStandsOnTheCentreAndEveryBossHitCounts) {
  StartStage({Board("Boss", "moves 20\nmission Boss_Stage 1\nboss 1\n", BossBoard())});
  ASSERT_TRUE(gm->Boss_Stage);
  ASSERT_EQ(gm->BossCellList.size(), 9u);
  EXPECT_NE(gm->GetCellData(GameManager::GetIdx(4, 1))->GetObject()->Find("BossFigure"), nullptr);
  EXPECT_EQ(gm->YourSblockisDied_P1.size(), 1u);
  EXPECT_EQ(gm->YourSblockisDied_P2.size(), 1u);
  EXPECT_EQ(gm->YourSblockisDied_P3.size(), 1u);
  for (int x : {3, 4, 5}) gm->FrontDeath(Cell(x, 2), true, BlockType::None, false);
  EXPECT_EQ(gm->Boss_TargetHp, 3);
  EXPECT_EQ(Count("Effect_Pang_HittingBoss"), 3);
  // The boss tiles stay; the figure cries out and idles again.
  EXPECT_EQ(Front(4, 2), TileType::BossKraken);
}

TEST_F(BossTest, TheTwelfthCountedMoveFiresAllThreePatternsInOrder) {
  StartStage({Board("Boss", "moves 30\nmission Boss_Stage 1\nboss 1\n", BossBoard())}, 5);
  ToInput();
  // Eleven counted moves behind them, the twelfth makes all three due at once.
  gm->P1Start = gm->P2Start = gm->P3Start = true;
  gm->P1StartInt = 4;
  gm->P2StartInt = 3;
  gm->P3StartInt = 2;
  gm->mgamestate = GameState::BlockWait;
  std::vector<std::pair<int, int>> fired;  // pattern, frame
  int frame = 0;
  bool was[3] = {};
  RunUntil([&] {
    ++frame;
    const bool now[3] = {gm->P1Start_Playing, gm->P2Start_Playing, gm->P3Start_Playing};
    for (int i = 0; i < 3; ++i)
      if (now[i] && !was[i]) fired.emplace_back(i + 1, frame);
    for (int i = 0; i < 3; ++i) was[i] = now[i];
    return gm->mgamestate == GameState::InputWait;
  });
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[0].first, 1);
  EXPECT_EQ(fired[1].first, 2);
  EXPECT_EQ(fired[2].first, 3);
  // Each waits for the hold of the one before: about 0.6 s, then about 0.4 s.
  EXPECT_GE(fired[1].second - fired[0].second, 36);
  EXPECT_GE(fired[2].second - fired[1].second, 24);
  EXPECT_EQ(gm->P1StartInt, 0);
  EXPECT_FALSE(gm->P1BlockMoveFalse || gm->P2BlockMoveFalse || gm->P3BlockMoveFalse);
}

TEST_F(BossTest, AShellThrowWithNoPlainBlockGivesUpAfterThirtyPicksThenPicksOnce) {
  std::vector<std::string> dis(9, "D D D D D D D D D");
  StartStage({Board("Boss", "moves 30\nmission Boss_Stage 1\nboss 1\n", BossBoard(dis), "Red DisBlock")});
  CellData* t = gm->YourSblockisDied_P1[0];
  gm->P1Start = true;
  gm->P1StartInt = 4;
  gm->KraKenOne();
  EXPECT_EQ(t->SafeInt, 0);
  EXPECT_EQ(t->BrokenJewel, static_cast<BlockType>(-1));
  Wait(0.7f);
  gm->P1Start_Playing = false;
  gm->KraKenOne();
  EXPECT_EQ(t->SafeInt, -1);
}

TEST_F(BossTest, AStrikerPrefersASpecialNeighbourAndAPushDropsTheRowEnd) {
  StartStage({Board("Boss", "moves 30\nmission Boss_Stage 1\nboss 1\n", BossBoard())});
  // A line block below the striker at (4,3): the strike takes it.
  BlockData* line = At(4, 4);
  line->mSType = SBlockType::VLine;
  gm->P2Start = true;
  gm->KraKenTwo();
  EXPECT_EQ(At(4, 4), nullptr);
  EXPECT_TRUE(Cell(4, 4)->TanTacleAtteck2_IsPlaying);
  Wait(0.6f);
  EXPECT_FALSE(gm->TanTacleAtteck2TrueFalse());
  EXPECT_FALSE(gm->P2BlockMoveFalse);

  // The pusher at (6,0): its left row is the boss (no row), its right row two cells long.
  BlockData* near = At(7, 0);
  BlockData* far = At(8, 0);
  gm->P3Start = true;
  gm->KraKenThree();
  Wait(0.4f);
  EXPECT_FALSE(far && far->mState != BlockState::None && far->miCellIdx == GameManager::GetIdx(8, 0) &&
               gm->GetBlockData(GameManager::GetIdx(8, 0)) == far);
  ASSERT_NE(near, nullptr);
  EXPECT_EQ(near->miCellIdx, GameManager::GetIdx(8, 0));
}

TEST_F(BossTest, TheMapCheckRefusesABossOfFewerThanFiveCells) {
  std::vector<stagemap::SourceError> errors;
  Grids g;
  g.front = {"BossKraken BossKraken . . . . . . .", "BossKraken BossKraken"};
  auto m = stagemap::CompileMapSource(Board("SmallBoss", "moves 9\nmission Boss_Stage 1\n", g), "small.txt", errors);
  ASSERT_TRUE(m);
  const auto faults = stagemap::CheckMap(*m);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("at least five boss cells"), std::string::npos) << faults[0];
  EXPECT_NE(faults[0].find("cell (0,0)"), std::string::npos);
}

// Chain maps let their chain rows fall nowhere. A line block made in such a row rests in Wait
// like any new special; the settle must still hand it back, or the board never comes to rest.
TEST_F(ChainTest, ASpecialMadeInARowNoFallReachesLetsTheBoardRest) {
  const std::string none = ". . . . . . . . .";
  Grids g{.blocks = {"", "", "", "", "", "", "", ". . R", "R R O R"},
          .fall = {"v", "v", "v", "v", "v", "v", "v", none, none}};
  StartStage({Board("Still", "moves 9\nmission Score 100\n", g)});
  ToInput();
  ASSERT_TRUE(Move(2, 7, Direction::Down)) << TakeStates();
  EXPECT_EQ(gm->mgamestate, GameState::InputWait);
  ASSERT_NE(At(2, 8), nullptr);
  EXPECT_NE(At(2, 8)->mSType, SBlockType::None);
}
