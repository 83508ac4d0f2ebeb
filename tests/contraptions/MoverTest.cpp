// Conveyor belts, geysers and cannons on hand-made boards: what they carry, throw and shoot,
// what stops them and how long they hold the turn.
#include "tests/contraptions/ContraptionFixture.h"

#include <set>

#include "engine/Random.h"

namespace {

// Each board here is nine by nine, written as text rows, with cells addressed as (column, row)
// from the top left. Most tests drive the game manager directly: TurnBelts makes a belt pass,
// FrontDeath deals a hit, and CheckShootCannonBallIdx starts a volley. They then run frames until
// a flag or counter shows the work is over, and only after that compare cells, blocks and lists.
// Two tests stop at the compiled map and build no board, while two others leave it to the turn
// loop to start the belts or the cannons.
const char* kCells = "# # # # # # # # #";

// A ring of four belt cells on (3,3) (4,3) (4,4) (3,4), turning clockwise on screen.
const std::vector<std::string> kRingBack = {
    "-", "-", "-", "# # # Conveyor_UpRight Conveyor_RightDown # # # #",
    "# # # Conveyor_LeftUp Conveyor_DownLeft # # # #"};

class MoverTest : public ContraptionFixture {
 protected:
  // One belt pass and its adoption.
  void TurnBelts() {
    // The flag goes up by hand before the pass and drops once the blocks and tiles belong to their
    // new cells, so callers may read the board as soon as this returns.
    gm->bProgressConveyer = true;
    gm->ConvayerCheck();
    // FramesUntil gives -1 on a timeout, hence the test for more than 0. A failed ASSERT leaves
    // only this helper, and the calling test carries on.
    ASSERT_GT(FramesUntil([&] { return !gm->bProgressConveyer; }), 0);
  }
};

TEST_F(MoverTest, ARingOfBeltsTurnsItsBlocksOneCellPerPass) {
  Build(Map(Grid("back", kCells, kRingBack)));
  // The cells are listed in the direction of travel, so cargo at place k moves to (k + 1) % 4:
  // (3,3) to (4,3), (4,3) to (4,4), (4,4) to (3,4), and (3,4) wraps round to (3,3).
  const int ring[4] = {GameManager::GetIdx(3, 3), GameManager::GetIdx(4, 3), GameManager::GetIdx(4, 4),
                       GameManager::GetIdx(3, 4)};
  BlockData* b[4];
  // Keeping the pointers lets the test tell the same block moved on from a new block of the same
  // colour.
  for (int k = 0; k < 4; ++k) b[k] = gm->GetBlockData(ring[k]);
  TurnBelts();
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    // A move has to agree in three places: the cell's block, the block's own cell index, and the
    // position of its object on screen.
    EXPECT_EQ(gm->GetBlockData(ring[(k + 1) % 4]), b[k]);
    EXPECT_EQ(b[k]->miCellIdx, ring[(k + 1) % 4]);
    EXPECT_EQ(b[k]->GetObject()->localPosition, gm->GetCellData(ring[(k + 1) % 4])->GetObject()->localPosition);
  }
  TurnBelts();
  // Two passes put each block two places on, so the one from (3,3) is now on (4,4).
  for (int k = 0; k < 4; ++k) EXPECT_EQ(gm->GetBlockData(ring[(k + 2) % 4]), b[k]);
  // The effect plays once for a whole pass, not once for each belt cell.
  EXPECT_EQ(Count("Effect_Conveyor"), 2);
}

TEST_F(MoverTest, TilesRideTheBeltWithTheirBlocksAndKeepTheirEntries) {
  // A cage on (3,3), ink on (4,3), a bubble on (4,4); a scroll hangs over (3,4) and (3,5).
  Build(Map(Grid("back", kCells, kRingBack) +
            Rows("front", {"-", "-", "-", ". . . P1 Ink . . . .", ". . . HangingScroll_Start Bubble . . . .",
                           ". . . HangingScroll_End . . . . ."})));
  // The cell pointers are named after fixed places and never move; the block pointers below follow
  // their blocks round the ring.
  CellData* c33 = CellAt(3, 3);
  CellData* c43 = CellAt(4, 3);
  CellData* c44 = CellAt(4, 4);
  CellData* c34 = CellAt(3, 4);
  BlockData* caged = At(3, 3);
  BlockData* underScroll = At(3, 4);
  ASSERT_EQ(c34->mFType, TileType::HangingScroll);
  TurnBelts();
  // The cage travels with its block; the ink is ink where it lands, and listed there.
  EXPECT_EQ(c43->mFType, TileType::PrisonLv1);
  EXPECT_EQ(At(4, 3), caged);
  EXPECT_EQ(c44->mFType, TileType::Ink);
  // InkCell holds cells, not tiles, so when ink rides on, the new cell must enter the list and the
  // old one must leave it.
  EXPECT_NE(std::find(gm->InkCell.begin(), gm->InkCell.end(), c44), gm->InkCell.end());
  EXPECT_EQ(std::find(gm->InkCell.begin(), gm->InkCell.end(), c43), gm->InkCell.end());
  // The bubble is carried under the scroll: the scroll stays, the bubble is kept under it.
  EXPECT_EQ(c34->mFType, TileType::HangingScroll);
  // The scroll occupies the cell's front tile, so a tile carried in beneath it is kept in a field
  // of its own until it rides out or the scroll is gone.
  EXPECT_EQ(c34->mUnderScrollFType, TileType::Bubble);
  EXPECT_EQ(std::find(gm->BubbleTotal.begin(), gm->BubbleTotal.end(), c44), gm->BubbleTotal.end());
  // The block under the scroll rode on to (3,3); the cell the scroll hangs over took its place.
  EXPECT_EQ(At(3, 3), underScroll);
  // The scroll is not cargo. Only what lay under it rides on, and in this first pass that was a
  // block without a tile.
  EXPECT_EQ(c33->mFType, TileType::None);
  // One more turn: the bubble comes out from under the scroll, still a bubble, and the ink goes
  // under it (no ink spreads from under a scroll).
  TurnBelts();
  EXPECT_EQ(c33->mFType, TileType::Bubble);
  EXPECT_NE(std::find(gm->BubbleTotal.begin(), gm->BubbleTotal.end(), c33), gm->BubbleTotal.end());
  EXPECT_EQ(c34->mUnderScrollFType, TileType::Ink);
  // Hidden ink must stay off the list, even though the cell keeps it as its covered tile.
  EXPECT_EQ(std::find(gm->InkCell.begin(), gm->InkCell.end(), c34), gm->InkCell.end());
  // The scroll rolls up from (3,5), then from (3,4): the ink is back on the board, and listed.
  CellData* start = c34;
  // This scroll covers two cells, so it takes two rolls, the lowest cell first. SetBoolReset
  // stands in for a settle between them; without it the second roll would be refused.
  start->Funtion_RollScroll();
  engine.RunFrames(25);
  start->SetBoolReset();
  start->Funtion_RollScroll();
  engine.RunFrames(25);
  EXPECT_EQ(c34->mFType, TileType::Ink);
  EXPECT_NE(std::find(gm->InkCell.begin(), gm->InkCell.end(), c34), gm->InkCell.end());
}

TEST_F(MoverTest, TheStageMapCheckRefusesBeltsThatDoNotCloseIntoALoop) {
  struct Case {
    const char* name;
    std::vector<std::string> back, front;
    const char* fault;  // part of the fault line; empty: the map passes
  };
  // In the spur case (2,3) carries right into (3,3), which (3,4) already feeds from below, so that
  // cell has two feeders. In the open line, (4,3) carries into (5,3), which is no belt.
  const Case cases[] = {
      {"a closed ring", kRingBack, {}, ""},
      {"a line that runs off", {"-", "-", "-", "# # # Conveyor_Right Conveyor_Right # # # #"}, {},
       "carries into no belt"},
      {"a ring with a spur feeding it",
       {"-", "-", "-", "# # Conveyor_Right Conveyor_UpRight Conveyor_RightDown # # # #",
        "# # # Conveyor_LeftUp Conveyor_DownLeft # # # #"},
       {}, "two belt cells carry into"},
      {"a rocket on a belt", kRingBack, {"-", "-", "-", ". . . Rocket_Red_Up . . . . ."}, "cannot ride a belt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<stagemap::SourceError> errors;
    std::string src = Map(Grid("back", kCells, c.back) + (c.front.empty() ? "" : Rows("front", c.front)));
    // A map with a bad belt still compiles. The belt rules are applied by CheckMap, so a missing
    // map here means the source text itself is wrong.
    auto m = stagemap::CompileMapSource(src, "fixture", errors);
    ASSERT_TRUE(m);
    std::string faults;
    for (const auto& f : stagemap::CheckMap(*m)) faults += f + "\n";
    // A map that should pass is compared exactly, so a fault of any kind fails it. The other cases
    // only need their text somewhere in the joined lines.
    if (!*c.fault) EXPECT_EQ(faults, "");
    else EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
  }
}

TEST_F(MoverTest, ShortNamesInAMapSourceReadAsTheirTiles) {
  struct Case {
    const char* grid;
    const char* token;
    TileType tile;
  };
  using T = TileType;
  const Case cases[] = {
      {"back", "Th", T::Thorn},           {"back", "c^>", T::Conveyor_UpRight}, {"back", "cv<", T::Conveyor_DownLeft},
      {"back", "Jd2", T::JewelDust_Lv2},  {"front", "G?", T::RandomDisBlockBox_Ghost},
      {"front", "?", T::RandomDisBlockBox}, {"front", "Gy4", T::Geysers_DR}, {"front", "CnP", T::Cannon_Purple_Wait},
      {"front", "rR^", T::Rocket_Red_Up}, {"front", "rY>", T::Rocket_Yellow_Right}, {"front", "rB<", T::Rocket_Blue_Left},
      {"front", "Se", T::HangingScroll_End}, {"front", "Cr5", T::Crayon_UL_5}, {"front", "Pt33", T::Painting_3x3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    // The token always takes the first cell of its grid, which is why index 0 is read below. A
    // front token also needs a full back grid under it.
    const std::string grid = std::string(c.grid) == "back" ? Grid("back", kCells, {std::string(c.token) + " # # # # # # # #"})
                                                           : Grid("back", kCells) + Rows("front", {std::string(c.token) + " . . . . . . . ."});
    std::vector<stagemap::SourceError> errors;
    auto m = stagemap::CompileMapSource(Map(grid), "fixture", errors);
    ASSERT_TRUE(m);
    // In the compiled map, layer 1 is the back grid and layer 2 the front grid.
    EXPECT_EQ(m->LayerInt(std::string(c.grid) == "back" ? 1 : 2, 0), ToInt(c.tile));
  }
}

TEST_F(MoverTest, BeltsRunOncePerTurnAndHoldTheTurnWhileTheyMove) {
  // Reds on (0,2) (1,2) and (3,2): (3,2) moved left makes a run; the ring turns after it.
  Build(Map(Blocks({"", "", "R R . R"}) + Grid("back", kCells, kRingBack)));
  // The turn loop has to start the belts itself here, so the test sets the field's flags by hand
  // instead of calling TurnBelts.
  field->FirstStart = true;
  field->IsConveyerStage = true;
  gm->bEndConveyerCheck = false;  // play has reached input once since the build
  BlockData* onRing = At(3, 3);
  // Moving the red from (3,2) to (2,2) completes the run (0..2, 2).
  ASSERT_TRUE(gm->StartSwapTurn(At(3, 2), Direction::Left));
  ASSERT_GT(FramesUntil([&] { return gm->bProgressConveyer; }), 0);
  // Timing starts when the belts are first seen moving, so the time spent on the swap and its run
  // is left out. The 0.45 seconds is a lower bound, with a small allowance for rounding.
  const double start = engine.ScaledTime();
  ASSERT_GT(RunUntilInput(), 0);
  EXPECT_GE(engine.ScaledTime() - start, 0.45 - 1e-6);
  EXPECT_EQ(Count("Effect_Conveyor"), 1) << "once per turn, however many settles the turn has";
  EXPECT_NE(At(3, 3), onRing);
}

// ----- Geysers ---------------------------------------------------------------------------------

TEST_F(MoverTest, AGeyserThrowsThreeBubblesOnItsThirdHitAndCountsAgainAfterwards) {
  Build(Map(Grid("back", kCells) + Rows("front", {"-", "-", "-", ". . . Geysers_UL Geysers_UR . . . .",
                                                   ". . . Geysers_DL Geysers_DR . . . ."})));
  // The upper left cell is the geyser's parent and keeps the hit count and state for all four
  // cells, so a hit on any piece is read from here.
  CellData* p = CellAt(3, 3);
  CellData* piece = CellAt(4, 4);
  for (int hit = 1; hit <= 2; ++hit) {
    gm->FrontDeath(piece, false, BlockType::None, false);
    EXPECT_EQ(p->mIBigCellHitCnt_Geysers, hit);
    EXPECT_EQ(p->mGeysersState, hit);
    engine.RunFrames(20);
  }
  // The third hit raises the throw flag within the call itself, before another frame runs.
  gm->FrontDeath(piece, false, BlockType::None, false);
  EXPECT_TRUE(p->bThrowBubble);
  EXPECT_EQ(p->mGeysersState, 3);
  engine.RunFrames(2);
  gm->FrontDeath(CellAt(3, 4), false, BlockType::None, false);  // during the throw: not counted
  EXPECT_EQ(p->mIBigCellHitCnt_Geysers, 3);
  ASSERT_GT(FramesUntil([&] { return !p->bThrowBubble; }), 0);
  engine.RunFrames(2);
  // A set drops repeats, so a size of three proves that no two bubbles share a cell.
  std::set<int> landed;
  for (CellData* c : gm->BubbleTotal) {
    EXPECT_EQ(c->mFType, TileType::Bubble);
    EXPECT_TRUE(c->Bubble_Create) << "a thrown bubble cannot be hit before the next reset";
    landed.insert(c->miIdx);
  }
  EXPECT_EQ(landed.size(), 3u) << "three distinct cells";
  EXPECT_EQ(Count("Effect_Pang_Geysers_FlyingBubble"), 3);
  // Count and state both return to 0 after the throw. Left at 3, the geyser could not count up to
  // its next throw.
  EXPECT_EQ(p->mGeysersState, 0);
  EXPECT_EQ(p->mIBigCellHitCnt_Geysers, 0);
  // Quiet again: it takes hits toward its next throw.
  gm->FrontDeath(piece, false, BlockType::None, false);
  EXPECT_EQ(p->mIBigCellHitCnt_Geysers, 1);
}

TEST_F(MoverTest, BubblesLandOnlyWhereABubbleMayGoAndFewCellsGetFewBubbles) {
  // Every cell is caged but (0,8) and (8,8); (1,8) holds a castella.
  std::vector<std::string> cages(9, "P1 P1 P1 P1 P1 P1 P1 P1 P1");
  // The geyser takes four cells and cages or the castella fill the rest, leaving two cells for
  // three bubbles.
  cages[3] = "P1 P1 P1 Geysers_UL Geysers_UR P1 P1 P1 P1";
  cages[4] = "P1 P1 P1 Geysers_DL Geysers_DR P1 P1 P1 P1";
  cages[8] = ". Castella_Lv1 P1 P1 P1 P1 P1 P1 .";
  Build(Map(Grid("back", kCells) + Rows("front", cages)));
  CellData* p = CellAt(3, 3);
  for (int hit = 0; hit < 3; ++hit) {
    gm->FrontDeath(CellAt(3, 3), false, BlockType::None, false);
    engine.RunFrames(20);
  }
  ASSERT_GT(FramesUntil([&] { return !p->bThrowBubble; }), 0);
  engine.RunFrames(2);
  std::set<int> landed;
  for (CellData* c : gm->BubbleTotal) landed.insert(c->miIdx);
  // The whole set is compared, so the test fails both for a bubble in a forbidden cell and for an
  // open cell left without one.
  EXPECT_EQ(landed, (std::set<int>{GameManager::GetIdx(0, 8), GameManager::GetIdx(8, 8)}));
}

// ----- Cannons ---------------------------------------------------------------------------------

TEST_F(MoverTest, HitsLoadACannonAndAVolleyShootsEachReadyCannonAtACellOfItsOwn) {
  Build(Map(Grid("back", kCells) + Rows("front", {"-", ". Cannon_Wait . . . . . Cannon_Red_Fire .",
                                                   "-", "-", "-", "-", "-", "-", "-"})));
  CellData* plain = CellAt(1, 1);
  CellData* red = CellAt(7, 1);
  gm->FrontDeath(plain, false, BlockType::None, false);
  EXPECT_EQ(plain->mFType, TileType::Cannon_Start);
  EXPECT_EQ(plain->mCannonState, 1);
  // The red cannon is loaded from the start, yet the flag is still down: building the board does
  // not raise it, the hit that finishes loading a cannon does. Tests that begin with loaded
  // cannons therefore set it by hand.
  EXPECT_FALSE(gm->checkReadyFireCannon);
  engine.RunFrames(20);
  gm->FrontDeath(plain, false, BlockType::None, false);
  EXPECT_EQ(plain->mFType, TileType::Cannon_Fire);
  EXPECT_EQ(plain->mCannonState, 2);
  EXPECT_TRUE(gm->checkReadyFireCannon);

  // The blocks are noted after the loading hits and before the volley, so that only losses to the
  // cannonballs are counted below.
  std::vector<BlockData*> blocks;
  for (int i = 0; i < 81; ++i)
    if (BlockData* b = gm->GetBlockData(i)) blocks.push_back(b);
  gm->CheckShootCannonBallIdx();
  // The call counts its shots at once, before any ball has landed. The count falls to 0 when the
  // volley is over, which makes it the thing to wait for.
  EXPECT_EQ(gm->cannonShootCount, 2);
  EXPECT_TRUE(gm->checkFiringCannon);
  EXPECT_EQ(plain->mCannonState, 3);
  ASSERT_GT(FramesUntil([&] { return gm->cannonShootCount == 0; }), 0);
  EXPECT_FALSE(gm->checkFiringCannon);
  EXPECT_FALSE(gm->checkReadyFireCannon);
  EXPECT_EQ(plain->mFType, TileType::Cannon_Wait);
  // A coloured cannon goes back to the waiting tile of its own colour, not to the plain one.
  EXPECT_EQ(red->mFType, TileType::Cannon_Red_Wait);
  EXPECT_EQ(plain->mCannonState, 0);
  EXPECT_EQ(Count("Effect_CannonFire"), 2);
  // Two different cells were hit: two blocks are gone.
  int gone = 0;
  // Both states count as gone, so the result does not depend on how far a block's removal has got
  // by this frame.
  for (BlockData* b : blocks) gone += b->mState == BlockState::Death || b->mState == BlockState::None;
  EXPECT_EQ(gone, 2);
}

TEST_F(MoverTest, ABallHitsATileBeforeItsBlockAndAvoidsWhatItMayNotTarget) {
  struct Case {
    const char* name;
    const char* target;  // front tile of the only cell left to shoot at, (4, 4)
    const char* block;
    TileType frontAfter;
    bool blockGone;
  };
  const Case cases[] = {
      {"a plain block on a bare cell", ".", "R", TileType::None, true},
      {"a block in a cage", "P1", "R", TileType::None, false},
      {"a block under two layers of ice", "I2", "R", TileType::BlindLv1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    // Every other cell is a cannon, an empty treasure box or a closed gold box (no gold key).
    std::vector<std::string> front(9, "TreasureBox_Gold_Close TreasureBox_Bronze_Empty TreasureBox_Gold_Close "
                                      "TreasureBox_Bronze_Empty TreasureBox_Gold_Close TreasureBox_Bronze_Empty "
                                      "TreasureBox_Gold_Close TreasureBox_Bronze_Empty TreasureBox_Gold_Close");
    // The one loaded cannon stands on (0,0). With every other cell but (4,4) barred as a target,
    // the aim is forced and the outcome does not hang on chance.
    front[0] = "Cannon_Fire TreasureBox_Bronze_Empty TreasureBox_Gold_Close TreasureBox_Bronze_Empty "
               "TreasureBox_Gold_Close TreasureBox_Bronze_Empty TreasureBox_Gold_Close TreasureBox_Bronze_Empty "
               "TreasureBox_Gold_Close";
    front[4] = std::string("TreasureBox_Gold_Close TreasureBox_Bronze_Empty TreasureBox_Gold_Close "
                           "TreasureBox_Bronze_Empty ") + c.target +
               " TreasureBox_Bronze_Empty TreasureBox_Gold_Close TreasureBox_Bronze_Empty TreasureBox_Gold_Close";
    Build(Map(Blocks({"", "", "", "", std::string(". . . . ") + c.block}) + Grid("back", kCells) + Rows("front", front)));
    BlockData* b = At(4, 4);
    ASSERT_EQ(gm->CheckShootCannonBall(), GameManager::GetIdx(4, 4)) << "the only cell a ball may go";
    gm->checkReadyFireCannon = true;
    gm->CheckShootCannonBallIdx();
    ASSERT_GT(FramesUntil([&] { return gm->cannonShootCount == 0; }), 0);
    // One ball takes off one layer and stops there: the cage goes and its block stays, and ice of
    // two layers drops to BlindLv1. Only on the bare cell does the ball reach the block.
    EXPECT_EQ(CellAt(4, 4)->mFType, c.frontAfter);
    EXPECT_EQ(b->mState == BlockState::Death || b->mState == BlockState::None, c.blockGone);
  }
}

TEST_F(MoverTest, CannonsWithNothingToAimAtStandDownUnfired) {
  std::vector<std::string> front(9, "Cannon_Fire Cannon_Fire Cannon_Fire Cannon_Fire Cannon_Fire Cannon_Fire "
                                    "Cannon_Fire Cannon_Fire Cannon_Fire");
  // The bare cell is (4,8), which leaves 80 loaded cannons and a single target.
  front[8] = "Cannon_Fire Cannon_Fire Cannon_Fire Cannon_Fire . Cannon_Fire Cannon_Fire Cannon_Fire Cannon_Fire";
  Build(Map(Grid("back", kCells) + Rows("front", front)));
  gm->checkReadyFireCannon = true;
  gm->CheckShootCannonBallIdx();
  EXPECT_EQ(gm->cannonShootCount, 1) << "one cell to aim at, one shot";
  int waiting = 0;
  for (int i = 0; i < 81; ++i) waiting += gm->GetCellData(i)->mFType == TileType::Cannon_Wait;
  // No frame has run since the call, so the 79 cannons without a target stood down at once. The
  // eightieth is the one still firing.
  EXPECT_EQ(waiting, 79);
  ASSERT_GT(FramesUntil([&] { return gm->cannonShootCount == 0; }), 0);
  EXPECT_FALSE(gm->checkReadyFireCannon);
}

TEST_F(MoverTest, AReadyCannonFiresAsPlayReturnsToInputAndPlayComesBack) {
  Build(Map(Grid("back", kCells) + Rows("front", {"-", "-", "-", "-", ". . . . Cannon_Fire . . . ."})));
  field->IsCannonExist = true;
  gm->checkReadyFireCannon = true;
  // No swap is made: from rest the loop must find the ready cannon and enter its shooting state by
  // itself, within five frames.
  ASSERT_GT(FramesUntil([&] { return gm->mgamestate == GameState::ShootCannon; }, 5), 0);
  ASSERT_GT(FramesUntil([&] { return gm->cannonShootCount > 0; }, 5), 0);
  ASSERT_GT(RunUntilInput(), 0);
  // Back to waiting (a ball landing beside it may have started it again).
  EXPECT_NE(CellAt(4, 4)->mFType, TileType::Cannon_Fire);
  EXPECT_FALSE(gm->checkReadyFireCannon);
  // A single shot shows that the volley is not repeated before play returns to input.
  EXPECT_EQ(Count("Effect_CannonFire"), 1);
}

}  // namespace
