// Ways: the road's pictures, the character's walk and where it stops, coins, the chase.
#include "board/GimmickLooks.h"
#include "engine/Widgets.h"
#include "tests/gimmicks/GimmickFixture.h"

namespace {

// A road along row 4: w1 at the left edge to w6.
Grids Road(const std::string& front, const std::string& blocks = "", const std::string& back = "") {
  Grids g;
  g.front = {"", "", "", "", front};
  g.way = {"", "", "", "", "w1 w2 w3 w4 w5 w6 . . ."};
  if (!blocks.empty()) g.blocks = {"", "", "", "", blocks};
  if (!back.empty()) g.back = {"", "", "", "", back};
  return g;
}

}  // namespace

class WayTest : public GimmickFixture {
 protected:
  int CharAt() const {
    for (size_t i = 0; i < gm->WayTotal.size(); ++i)
      if (gm->WayTotal[i]->WayCharType == TileType::WayChar) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(WayTest, TheRoadTurnsWithTheWay) {
  struct Case {
    const char* way[3];
    const char* sprite;
    bool flipH;
  };
  const Case cases[] = {
      {{". w1", "w3 w2", ""}, "road_tile_c", true},     // down, then left
      {{". w1", ". w2 w3", ""}, "road_tile_c", false},  // down, then right
      {{". w1", ". w2", ". w3"}, "road_tile_st", false},
  };
  for (const Case& c : cases) {
    Grids g;
    g.way = {c.way[0], c.way[1], c.way[2]};
    g.front = {". WayChar"};
    StartStage({Board("Road", "moves 9\nmission Goal_Way 1\n", g)});
    CellData* mid = Cell(1, 1);
    EXPECT_EQ(gimmicklook::Picture(mid, "WayTile"), c.sprite) << c.way[1];
    eng::Sprite* sp = gimmicklook::Piece(mid, "WayTile", 0);
    EXPECT_EQ(sp->flipX, c.flipH) << c.way[1];
    EXPECT_FALSE(sp->flipY);
    EXPECT_EQ(gimmicklook::Picture(Cell(1, 0), "WayTile"), "road_tile");
    EXPECT_EQ(gm->WayTotal.back()->WayCharType, TileType::WayPlateFlag);
  }
}

TEST_F(WayTest, TheWalkStopsAtABlockerAndAtACoveredCell) {
  struct Case {
    Grids g;
    GameState state;
    const char* what;
  };
  const Case cases[] = {
      {Road("WayChar", ". D", ""), GameState::BlockWait, "a blocker"},
      {Road("WayChar", "", "# S1 # # # # # # #"), GameState::Matching, "a back slate"},
      {Road("WayChar I1"), GameState::Matching, "ice"},
  };
  for (const Case& c : cases) {
    StartStage({Board("Way", "moves 9\nmission Goal_Way 1\n", c.g, "Red Orange Yellow Green Blue DisBlock")});
    gm->mgamestate = GameState::InputWait;
    gm->WayFin = false;
    gm->WayMove();
    EXPECT_EQ(gm->mgamestate, c.state) << c.what;
    EXPECT_TRUE(gm->WayFin) << c.what;
    EXPECT_FALSE(gm->MoveStart) << c.what;
    EXPECT_EQ(CharAt(), 0) << c.what;
  }
}

TEST_F(WayTest, TheCharacterWalksOverCoinsToTheFlagAndEndsThere) {
  StartStage({Board("Way", "moves 9\nmission Goal_Way 1\nmission CoinGet_Way 2\n", Road("WayChar WayCoin . WayCoin"))});
  EXPECT_EQ(gm->GetRemainCoinWay(), 2);
  gm->mgamestate = GameState::InputWait;
  gm->WayFin = false;
  gm->WayMove();
  ASSERT_GT(RunUntil([&] { return gm->WayFin; }, 600), 0);
  EXPECT_EQ(CharAt(), 5);
  EXPECT_TRUE(gm->WayTotal.back()->WayGoalFin);
  EXPECT_EQ(gm->GetRemainCoinWay(), 0);
  EXPECT_EQ(gm->GetRemainGoalWayChar(), 0);
  EXPECT_EQ(Count("Effect_Way_Coin"), 2);
  // The blocks the character passed stand behind it, one cell back each.
  for (int x = 0; x < 5; ++x) EXPECT_TRUE(At(x, 4) || Cell(x, 4)->isEmptyCell || Cell(x, 4)->bDeathWait) << x;
}

TEST_F(WayTest, TheChaseIsWonWhenTheCharacterReachesTheEnemyAndLostWhenTheEnemyReachesTheFlag) {
  // Won: the character steps once and finds the enemy ahead.
  StartStage({Board("Chase", "moves 9\nmission GatChaEnemeyWay 1\n", Road("WayChar . WayEnemyChar"))});
  gm->mgamestate = GameState::InputWait;
  gm->WayFin = false;
  gm->WayMove();
  ASSERT_GT(RunUntil([&] { return gm->WayFin; }, 600), 0);
  EXPECT_TRUE(gm->EnemyGatChaBool);
  EXPECT_EQ(CharAt(), 1);

  // Lost: the enemy one step from the flag steps onto it; the stage fails with moves left.
  StartStage({Board("Chase", "moves 9\nmission GatChaEnemeyWay 1\n", Road("WayChar . . . WayEnemyChar"))});
  gm->WayMoveEnemy();
  ASSERT_GT(RunUntil([&] { return gm->EnemyGoal; }, 600), 0);
  EXPECT_EQ(gm->mgamestate, GameState::ResultFail);
  EXPECT_GT(gm->miMoveCount, 0);
  EXPECT_FALSE(gm->EnemyGatChaBool);
}

TEST_F(WayTest, AnEnemyFacingAnEmptyCellStepsAndOneFacingABlockerWaits) {
  struct Case {
    bool empty;
    const char* blocks;
    int enemyAfter;
    bool blocked;
  };
  for (const Case c : {Case{true, "", 3, false}, Case{false, ". . . D", 2, true}}) {
    StartStage({Board("Chase", "moves 9\nmission GatChaEnemeyWay 1\n", Road("WayChar . WayEnemyChar", c.blocks),
                      "Red Orange Yellow Green Blue DisBlock")});
    if (c.empty)
      if (BlockData* b = At(3, 4)) b->Delete(true);
    gm->WayMoveEnemy();
    Wait(0.5f);
    EXPECT_EQ(gm->EnemyCh(), c.enemyAfter) << c.blocks;
    EXPECT_EQ(gm->WayMove_, c.blocked);
  }
}

TEST_F(WayTest, TheMapCheckRefusesARepeatedPointAOneCellWayAndACoinOffTheWay) {
  struct Case {
    const char* way;
    const char* front;
    const char* fault;
  };
  for (const Case c : {Case{"w1 w2 w2", "WayChar", "is also on"}, Case{"w1", "WayChar", "at least two cells"},
                       Case{"w1 . w2", "WayChar", "not beside"}, Case{"w1 w2 w3", "WayChar . . WayCoin", "off the way"}}) {
    Grids g;
    g.way = {c.way};
    g.front = {c.front};
    std::vector<stagemap::SourceError> errors;
    auto m = stagemap::CompileMapSource(Board("BadWay", "moves 9\nmission Goal_Way 1\n", g), "bad.txt", errors);
    ASSERT_TRUE(m);
    const auto faults = stagemap::CheckMap(*m);
    ASSERT_FALSE(faults.empty()) << c.way;
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("cell ("), std::string::npos) << faults[0];
  }
}

TEST_F(WayTest, ARoadAcrossARowHasItsOwnPicturesAndNoTurn) {
  // A row from the walker's end at (0,4) to the flag at (5,4).
  StartStage({Board("Way", "moves 9\nmission Goal_Way 1\n", Road("WayChar"))});
  struct Case {
    int x;
    const char* sprite;
    bool flipH;
  };
  for (const Case c : {Case{0, "road_tile_side", false}, Case{2, "road_tile_st_h", false}, Case{5, "road_tile_side", true}}) {
    eng::Sprite* sp = gimmicklook::Piece(Cell(c.x, 4), "WayTile", 0);
    EXPECT_EQ(sp->spriteName(), c.sprite) << c.x;
    EXPECT_EQ(sp->flipX, c.flipH) << c.x;
    EXPECT_FALSE(sp->flipY) << c.x;
    EXPECT_FLOAT_EQ(sp->GetObject()->localRotation, 0.f) << c.x;
  }
}

TEST_F(WayTest, TheCharacterStopsBeforeABlockStillFlyingAndSwapsWaitForTheWalk) {
  StartStage({Board("Way", "moves 9\nmission Goal_Way 1\n", Road("WayChar"))});
  ToInput();
  // The block ahead is gathered into a new special: carrying it would cancel its flight.
  BlockData* ahead = At(1, 4);
  ASSERT_NE(ahead, nullptr);
  ahead->isTombBlock = true;
  gm->WayFin = false;
  gm->WayMove();
  Wait(0.5f);
  EXPECT_EQ(CharAt(), 0);
  EXPECT_EQ(At(1, 4), ahead);
  EXPECT_TRUE(gm->WayFin);
  EXPECT_FALSE(gm->MoveStart);
  ahead->isTombBlock = false;
  ToInput();
  // Input waits for a walk, whoever asks for the swap.
  gm->WayFin = false;
  gm->WayMove();
  ASSERT_EQ(gm->mgamestate, GameState::InputWait);
  ASSERT_TRUE(gm->MoveStart);
  EXPECT_FALSE(Swap(6, 6, Direction::Left));
  ASSERT_GT(RunUntil([&] { return gm->WayFin; }, 600), 0);
  EXPECT_EQ(CharAt(), 5);
}

TEST_F(WayTest, ASpawnCellLeftEmptyWithNoRefillOwedIsFilledAgain) {
  // A walk that carries blocks past a column can leave its top cell and the one below it empty
  // with no refill on its way; the settle must still fill them.
  StartStage({Board("Way", "moves 9\nmission Goal_Way 1\n", Road("WayChar"))});
  ToInput();
  for (int y : {0, 1}) At(1, y)->Delete(true);
  gm->mgamestate = GameState::BlockWait;
  ASSERT_GT(RunUntilState(GameState::InputWait), 0) << TakeStates().substr(0, 200);
  EXPECT_NE(At(1, 0), nullptr);
  EXPECT_NE(At(1, 1), nullptr);
}
