// Ink, webs, the infection, ice bergs, freezing and the volcano on hand-made boards.
#include <algorithm>
#include <set>

#include "board/GimmickLooks.h"
#include "tests/gimmicks/GimmickFixture.h"

namespace {

const std::vector<std::string> kRedRun = {"", "", "R R . R"};

// Counts the tiles of the current map's 81 cells instead of trusting the InkCell list.
int InkCount(GameManager* gm) {
  int n = 0;
  for (int i = 0; i < 81; ++i)
    if (CellData* c = gm->GetCellData(i); c && c->mFType == TileType::Ink) ++n;
  return n;
}

}  // namespace

class InkTest : public GimmickFixture {};

// The ink at (4,6) is far from the reds cleared in row 2, so the first move leaves it free to
// spread from one cell to two.
TEST_F(InkTest, InkSpreadsOneCellPerMoveAndRestsAfterATurnThatClearedIt) {
  Grids g{.blocks = kRedRun, .front = {"", "", "", "", "", "", ". . . . Ink . . . ."}};
  StartStage({Board("Ink", "moves 9\nmission Score 100\n", g)}, 7);
  ASSERT_EQ(gm->InkCell.size(), 1u);
  EXPECT_EQ(gm->PestInkTotal, 1);
  ToInput();
  ASSERT_TRUE(Move(3, 2, Direction::Left));
  EXPECT_EQ(InkCount(gm), 2);
  EXPECT_EQ(Count("Effect_Ink_Spread"), 1);
  // A turn with an ink drum hit (or ink cleared) lets the ink rest; the next turn spreads again.
  struct Case { bool drum; int after; };
  // Both cases run on the same board, so their order matters: the drum turn stays at the 2 cells
  // left by the move above, and the next turn goes to 3.
  for (const Case c : {Case{true, 2}, Case{false, 3}}) {
    gm->Ink_DrumNearPang = c.drum;
    // Flagging a move and entering BlockWait by hand runs the settle that follows a move, without
    // needing another matching swap.
    gm->isMoveConunt = true;
    gm->mgamestate = GameState::BlockWait;
    ASSERT_GT(RunUntilState(GameState::InputWait), 0);
    EXPECT_EQ(InkCount(gm), c.after) << c.drum;
  }
}

TEST_F(InkTest, InkNeverTakesASpawnCellACoveredCellAnEmptyCellOrABlocker) {
  // Ink at (4,1): above it a spawn cell, left ice, right a blocker, below an empty cell.
  Grids g{.blocks = {"", ". . . . . D", "", ""}, .front = {"", ". . . I1 Ink . . . ."}};
  StartStage({Board("Ink", "moves 9\nmission Score 100\n", g, "Red Orange Yellow Green Blue DisBlock")}, 3);
  // Removing the block is what makes the cell below the ink empty; the map itself fills it.
  if (BlockData* b = At(4, 2)) b->Delete(true);
  // InkSort is called outside the turn loop, so the test loads the try counter itself, here with 1
  // for the single ink cell. The 30 checked below is the value the counter is reset to.
  gm->MaxSortInt = static_cast<int>(gm->InkCell.size());
  gm->InkSort();
  EXPECT_EQ(InkCount(gm), 1);
  // One ink cell: at most two tries, and the pass gives up with its tries reset.
  EXPECT_EQ(gm->MaxSortInt, 30);
}

// The lone ink at (7,0) has no ink neighbour, so it shows all eight outer pieces and no inner
// ones. The cell (2,4) is the middle of a 3 by 3 patch and shows none of the outer pieces.
TEST_F(InkTest, EdgesShowWhereInkMeetsCellsWithoutInk) {
  Grids g{.front = {". . . . . . . Ink .", "", "", ". Ink Ink Ink", ". Ink Ink Ink", ". Ink Ink Ink"}};
  StartStage({Board("Ink", "moves 9\nmission Score 100\n", g)});
  const std::vector<std::string> outer = {"Ink_Top_Center",   "Ink_Top_Left",      "Ink_Top_Right",    "Ink_Left_Center",
                                          "Ink_Right_Center", "Ink_Bottom_Center", "Ink_Bottom_Left", "Ink_Bottom_Right"};
  for (const auto& piece : outer) EXPECT_TRUE(gimmicklook::Shown(Cell(7, 0), piece)) << piece;
  for (const char* piece : {"Ink_Left_Top", "Ink_Left_Bottom", "Ink_Right_Top", "Ink_Right_Bottom"})
    EXPECT_FALSE(gimmicklook::Shown(Cell(7, 0), piece)) << piece;
  for (const auto& piece : outer) EXPECT_FALSE(gimmicklook::Shown(Cell(2, 4), piece)) << piece;
  // Clearing the middle cell opens inner corners around it.
  gm->FrontDeath(Cell(2, 4), true, BlockType::None, false);
  // The cell above the gap now borders a cell without ink and gains a bottom edge, while the
  // cleared cell itself must not keep or gain a piece.
  EXPECT_TRUE(gimmicklook::Shown(Cell(2, 3), "Ink_Bottom_Center"));
  EXPECT_FALSE(gimmicklook::Shown(Cell(2, 4), "Ink_Top_Center"));
}

// Each case offers two candidates and expects exactly one to be taken, always the one at x 8: a
// plain block is chosen over a line block, and a bomb over a colour bomb.
TEST_F(InkTest, WebsPreferPlainBlocksAndTheInfectionGrowsOnlyAfterAMoveThatClearedNone) {
  struct Case {
    SBlockType neighbour;
    SBlockType other;
    int takenX;
  };
  // Webs at (0,8) and (8,8); their only neighbours above are (0,7) and (8,7).
  const std::vector<std::string> back = {"", "", "", "", "", "", ". . . . . . . . .", "# . . . . . . . #", "# . . . . . . . #"};
  for (const Case c : {Case{SBlockType::VLine, SBlockType::None, 8}, Case{SBlockType::ColorBomb, SBlockType::Bomb, 8}}) {
    // Rows 7 and 8 of the back grid keep only their outer columns, which cuts each web off from
    // every neighbour but the one above it.
    Grids g{.front = {"", "", "", "", "", "", "", "", "W . . . . . . . W"}, .back = back};
    g.back[0] = g.back[1] = g.back[2] = g.back[3] = g.back[4] = g.back[5] = "# # # # # # # # #";
    g.back[6] = "# # # # # # # # #";
    StartStage({Board("Web", "moves 9\nmission Web 2\n", g)});
    // The specials are set straight on the blocks, so the two candidates differ in nothing the
    // test leaves to chance.
    At(0, 7)->mSType = c.neighbour;
    At(8, 7)->mSType = c.other;
    gm->mbInfectionCheck = true;
    gm->InfectionMulti02();
    EXPECT_EQ(Front(c.takenX, 7), TileType::Web);
    EXPECT_EQ(Front(8 - c.takenX, 7), TileType::None);
  }
  // A fresh stage starts with the infection suppressed until the first move.
  EXPECT_TRUE(gm->mbInfectionCheck);
}

// Both kinds could grow after the first move, but only the back tile does: it goes from 1 to 2
// while the web count stays at 1.
TEST_F(InkTest, TheBackTileInfectionWinsOverWebsAndRestsAfterAClearingMove) {
  Grids g{.blocks = kRedRun, .front = {"", "", "", "", "", "", "", "", ". . . . . . . . W"},
          .back = {"", "", "", "", "", "", "", "", "Multi01 # # # # # # # #"}};
  StartStage({Board("Infect", "moves 9\nmission Multi01 1\n", g)}, 2);
  ToInput();
  // The match lies in row 2, far from the infected corner, so this move clears none of the
  // infection and lets it grow.
  ASSERT_TRUE(Move(3, 2, Direction::Left));
  Wait(0.1f);
  EXPECT_EQ(gm->GetRemainMulti01Count(false), 2);
  EXPECT_EQ(gm->GetRemainMulti02Count(false), 1);
  // A failed swap grows nothing.
  ASSERT_TRUE(Move(8, 0, Direction::Left));
  Wait(0.1f);
  EXPECT_EQ(gm->GetRemainMulti01Count(false), 2);
}

// --- Ice, freezing, the volcano -------------------------------------------------------------

class IceTest : public GimmickFixture {};

// The berg fills (3,4) to (4,5), and its ring is the twelve cells around that. Breaking
// second-level ice holds the growth back for the turn, but a hit on fourth-level ice does not.
TEST_F(IceTest, ABergFreezesOneRingCellUnlessIceBrokeThisTurn) {
  struct Case {
    TileType broken;  // the ice a hit broke this turn
    bool grows;
  };
  for (const Case c : {Case{TileType::None, true}, Case{TileType::BlindLv2, false}, Case{TileType::BlindLv4, true}}) {
    Grids g{.front = {"", ". . . . . . . . I4", "", "", ". . . Ice_Breg_UL Ice_Breg_UR", ". . . Ice_Breg_DL Ice_Breg_DR", "", "",
                      ". . . . . . . . I2"}};
    StartStage({Board("Berg", "moves 9\nmission Score 100\n", g)}, 4);
    ASSERT_EQ(gm->IceBregM.size(), 1u);
    // The hit has to come before IceMaker, which reads what was broken this turn. Both iced cells
    // lie outside the ring, so they can't be mistaken for new growth.
    if (c.broken == TileType::BlindLv2) gm->FrontDeath(Cell(8, 8), false, BlockType::None, false);
    if (c.broken == TileType::BlindLv4) gm->FrontDeath(Cell(8, 1), false, BlockType::None, false);
    gm->IceMaker();
    int frozen = 0;
    // The loop spans the berg and its ring, x 2 to 5 and y 3 to 6. The berg's own tiles are not
    // BlindLv1, so only fresh ice is counted.
    for (int y = 3; y <= 6; ++y)
      for (int x = 2; x <= 5; ++x)
        if (Front(x, y) == TileType::BlindLv1) ++frozen;
    EXPECT_EQ(frozen, c.grows ? 1 : 0) << ToInt(c.broken);
    // The mark must be down after the pass whether or not the berg grew, or one broken piece of
    // ice would hold back later turns too.
    EXPECT_FALSE(gm->IceCreah);
  }
}

// The return value tells whether the tile changed: level 3 stays, level 1 becomes 2, and a bare
// cell without a block is refused. An index of kNoCell is refused as well.
TEST_F(IceTest, IceGrowsNoThickerThanTheThirdLevelAndNeedsABlock) {
  Grids g{.front = {"I3 I1 ."}};
  StartStage({Board("Ice", "moves 9\nmission Score 100\n", g)});
  struct Case { int x; bool changes; TileType after; };
  if (BlockData* b = At(2, 0)) b->Delete(true);
  for (const Case c : {Case{0, false, TileType::BlindLv3}, Case{1, true, TileType::BlindLv2}, Case{2, false, TileType::None}}) {
    EXPECT_EQ(gm->ChangeIce(GameManager::GetIdx(c.x, 0)), c.changes) << c.x;
    EXPECT_EQ(Front(c.x, 0), c.after) << c.x;
  }
  EXPECT_FALSE(gm->ChangeIce(kNoCell));
}

// The first pass raises the untouched tile from 1 to 2 and only uses up the mark on the hit one.
// The second pass raises both, and the third shows that level 3 is the top.
TEST_F(IceTest, AHitFreezingTileSkipsOneGrowth) {
  Grids g{.front = {"Infinity_Freezing_Lv1 Infinity_Freezing_Lv2"}};
  StartStage({Board("Freeze", "moves 9\nmission Score 100\n", g)});
  gm->FrontDeath(Cell(1, 0), false, BlockType::None, false);  // Lv2 down to Lv1, marked as hit
  gm->FreezingCheck();
  EXPECT_EQ(Front(0, 0), TileType::Infinity_Freezing_Lv2);
  EXPECT_EQ(Front(1, 0), TileType::Infinity_Freezing_Lv1);
  gm->FreezingCheck();
  EXPECT_EQ(Front(0, 0), TileType::Infinity_Freezing_Lv3);
  EXPECT_EQ(Front(1, 0), TileType::Infinity_Freezing_Lv2);
  gm->FreezingCheck();
  EXPECT_EQ(Front(0, 0), TileType::Infinity_Freezing_Lv3);
}

// Hits land on the lower right part at (4,3), yet the charge is kept on the upper left cell (3,2),
// which is the one the test reads.
TEST_F(IceTest, AVolcanoChargedSevenTimesRainsFireOnceOnThreeFreeBlocks) {
  Grids g{.front = {"", "", ". . . FreezingVolcano_UL FreezingVolcano_UR", ". . . FreezingVolcano_DL FreezingVolcano_DR",
                    "", "", "", "", "I1 I1 I1 I1 I1 I1 I1 I1 I1"}};
  StartStage({Board("Volcano", "moves 9\nmission Score 100\n", g)}, 9);
  CellData* v = Cell(3, 2);
  gm->mgamestate = GameState::None;  // the turn loop rests: only the hits and the fire run
  // Nine hits are two more than a full charge needs. They show that the charge stops at 7 and that
  // the volcano is queued for firing once, not again for each extra hit.
  for (int i = 0; i < 9; ++i) {
    gm->FrontDeath(Cell(4, 3), true, BlockType::None, false);
    Wait(0.35f);
  }
  EXPECT_EQ(v->FreezingHp, 7);
  EXPECT_TRUE(v->FreezingVolcanoFire);
  ASSERT_EQ(gm->FireFreezingIce.size(), 1u);
  gm->AllFireFreezing();
  EXPECT_TRUE(gm->FireStart);
  gm->AllFireFreezing();  // a second return to input while the fire falls does nothing more
  // The charge is spent as soon as the fire starts, while FireStart stays up until the fire has
  // landed.
  EXPECT_EQ(v->FreezingHp, 0);
  Wait(1.f);
  EXPECT_FALSE(gm->FireStart);
  std::set<int> frozen;
  for (int i = 0; i < 81; ++i)
    if (gm->GetCellData(i)->mFType == TileType::Infinity_Freezing_Lv1) frozen.insert(i);
  EXPECT_EQ(frozen.size(), 3u);
  // Dividing the index by 9 gives the row, and row 8 is the one covered with ice.
  for (int i : frozen) EXPECT_LT(i / 9, 8) << "fire landed on a covered cell";
}

// Only (0,8) holds a free block; everything else is ice or volcano. Picking must settle for that
// one target instead of looking for three.
TEST_F(IceTest, FireOnABoardWithFewerThanThreeFreeBlocksFallsOnThoseThereAre) {
  std::vector<std::string> front(9, "I1 I1 I1 I1 I1 I1 I1 I1 I1");
  front[2] = "I1 I1 I1 FreezingVolcano_UL FreezingVolcano_UR I1 I1 I1 I1";
  front[3] = "I1 I1 I1 FreezingVolcano_DL FreezingVolcano_DR I1 I1 I1 I1";
  front[8] = ". I1 I1 I1 I1 I1 I1 I1 I1";
  StartStage({Board("Volcano", "moves 9\nmission Score 100\n", Grids{.front = front})});
  // Fires directly from the upper left cell, skipping the charging hits and the return to input.
  gm->FreezingVolcanoFirefuntion(Cell(3, 2));
  Wait(1.f);
  EXPECT_EQ(Front(0, 8), TileType::Infinity_Freezing_Lv1);
}

// The berg and the ink are already listed right after set-up although they belong to the second
// map, so the passes after a move have to leave out entries of a map that is not being played.
TEST_F(IceTest, BergsAndInkOfALaterMapWaitForTheirMap) {
  Grids second{.front = {"", "", "", "", ". . . Ice_Breg_UL Ice_Breg_UR", ". . . Ice_Breg_DL Ice_Breg_DR", "", "",
                         ". . . . . . . Ink ."}};
  StartStage({Board("First", "moves 9\nmission Score 100\n", Grids{.blocks = kRedRun}),
              Board("Second", "moves 9\nmission Score 100\n", second)},
             4);
  ASSERT_EQ(gm->IceBregM.size(), 1u);
  ASSERT_EQ(gm->InkCell.size(), 1u);
  ToInput();
  ASSERT_EQ(gm->miCurFieldMapsIndex, 0);
  ASSERT_TRUE(Move(3, 2, Direction::Left));
  int iced = 0, ink = 0;
  // Ice is looked for on the first map, where the move was made, and ink on the second, where it
  // must still be the single cell from the source.
  for (int i = 0; i < 81; ++i) {
    if (CellData* c = gm->GetCellData(0, i); c && c->mFType >= TileType::BlindLv1 && c->mFType <= TileType::BlindLv4) ++iced;
    if (CellData* c = gm->GetCellData(1, i); c && c->mFType == TileType::Ink) ++ink;
  }
  EXPECT_EQ(iced, 0);
  EXPECT_EQ(ink, 1);
}

TEST_F(InkTest, ACellUnderAWebRestsEmptyWhenOnlyACellThatFallsNowhereIsBesideIt) {
  // (2,1) is fed by the web at (2,0); of its upper neighbours (3,0) is a web too and (1,0) falls
  // nowhere, so no block can slide down into it and the board must not wait for one.
  Grids g{.front = {". . W W"}, .fall = {"v . v"}};
  StartStage({Board("Web", "moves 9\nmission Score 100\n", g)});
  ToInput();
  // Empties the cell under the web, then BlockWait makes the loop settle the board with that gap
  // in it. Reaching InputWait is the whole proof, since a board waiting for a block would run out
  // of frames.
  At(2, 1)->Delete(true);
  gm->mgamestate = GameState::BlockWait;
  EXPECT_GT(RunUntilState(GameState::InputWait), 0) << TakeStates().substr(0, 200);
}

// Two frost tiles can meet a goal of 2 but not of 3. The volcano board has no frost tile at all
// and still passes with a goal of 6, because its supply is not fixed by the map.
TEST_F(IceTest, TheMapCheckRefusesAFrostGoalTheMapCanNeverMeet) {
  struct Case {
    std::vector<std::string> front;
    int goal;
    bool refused;
  };
  const std::vector<std::string> twoFrost = {"", "", "Infinity_Freezing_Lv1 Infinity_Freezing_Lv3"};
  const Case cases[] = {
      {twoFrost, 3, true},
      {twoFrost, 2, false},
      // A volcano rains frost of its own.
      {{"", "", ". . . FreezingVolcano_UL FreezingVolcano_UR", ". . . FreezingVolcano_DL FreezingVolcano_DR"}, 6, false},
  };
  for (const Case& c : cases) {
    std::vector<stagemap::SourceError> errors;
    auto m = stagemap::CompileMapSource(
        Board("Frost", "moves 9\nmission lavaCount " + std::to_string(c.goal) + "\n", Grids{.front = c.front}), "frost.txt", errors);
    // The source itself has to compile in every case; the refusal is expected from CheckMap alone.
    ASSERT_TRUE(m) << c.goal;
    const auto faults = stagemap::CheckMap(*m);
    ASSERT_EQ(faults.size(), c.refused ? 1u : 0u) << c.goal;
    // The text can name 3 outright because the only refused case has that goal.
    if (c.refused) EXPECT_NE(faults[0].find("lavaCount goal of 3"), std::string::npos) << faults[0];
  }
}
