// Rockets on hand-made boards: set up from their map tiles, fuelled by destroyed blocks of their
// colour, launched on the twelfth unit, and what their flight does to the cells it passes.
#include "tests/contraptions/ContraptionFixture.h"

namespace {

const char* kCells = "# # # # # # # # #";

class RocketTest : public ContraptionFixture {
 protected:
  // Destroys a plain block of `colour` somewhere on the board (as a match would).
  void Destroy(BlockType colour) {
    for (int i = 0; i < 81; ++i)
      if (BlockData* b = gm->GetBlockData(i);
          b && b->mType == colour && b->mSType == SBlockType::None && b->mState == BlockState::Wait) {
        b->Death(true, false, false, false);
        return;
      }
    ADD_FAILURE() << "no block of that colour left";
  }
};

TEST_F(RocketTest, EachColouredRocketTileGivesItsColourAndDirection) {
  struct Case {
    const char* tile;
    BlockType colour;
    Direction dir;
  };
  const Case cases[] = {
      {"Rocket_Red_Up", BlockType::RedBlock, Direction::Up},
      {"Rocket_Green_Down", BlockType::GreenBlock, Direction::Down},
      {"Rocket_Blue_Left", BlockType::BlueBlock, Direction::Left},
      {"Rocket_Yellow_Right", BlockType::YellowBlock, Direction::Right},
      {"Rocket_Purple_Up", BlockType::PurpleBlock, Direction::Up},
      {"Rocket_Orange_Left", BlockType::OrangeBlock, Direction::Left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tile);
    Reset();
    Build(Map(Grid("back", kCells) + Rows("front", {"-", "-", "-", "-", std::string(". . . . ") + c.tile + " . . . ."})));
    CellData* r = CellAt(4, 4);
    EXPECT_EQ(r->mFType, TileType::Rocket);
    EXPECT_EQ(r->RocketBlockColor, c.colour);
    EXPECT_EQ(r->UDLR, c.dir);
    EXPECT_EQ(At(4, 4), nullptr) << "the rocket's cell holds no block";
    auto* list = gm->ColorMachList(c.colour);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 1u);
  }
  // Not a rocket: nothing is set up, and the check refuses the plain Rocket tile of a map.
  std::vector<stagemap::SourceError> errors;
  auto m = stagemap::CompileMapSource(Map(Grid("back", kCells) + Rows("front", {". Rocket . . . . . . ."})), "f", errors);
  ASSERT_TRUE(m);
  std::string faults;
  for (const auto& f : stagemap::CheckMap(*m)) faults += f;
  EXPECT_NE(faults.find("plain Rocket tile has no colour"), std::string::npos) << faults;
}

TEST_F(RocketTest, FuelGoesToTheFirstRocketOfItsColourUntilItLaunches) {
  // Two red rockets pointing right on the right edge (empty paths), one blue.
  // Plenty of reds (no match pass runs here, so rows of them are fine).
  const std::string reds = "R R R R R R R R .";
  Build(Map(Blocks({reds, "", reds, "", reds, "", reds, "", reds}) +
            Grid("back", kCells) + Rows("front", {"-", ". . . . . . . . Rocket_Red_Right", "-",
                                                   ". . . . . . . . Rocket_Red_Right", "-",
                                                   ". . . . . . . . Rocket_Blue_Right"})));
  CellData* first = CellAt(8, 1);
  CellData* second = CellAt(8, 3);
  CellData* blue = CellAt(8, 5);
  for (int k = 1; k <= 11; ++k) Destroy(BlockType::RedBlock);
  EXPECT_EQ(first->nowRocketFuel, 11);
  EXPECT_FALSE(first->RocketPlaying);
  EXPECT_EQ(second->nowRocketFuel, 0);
  EXPECT_EQ(blue->nowRocketFuel, 0);
  // The twelfth unit launches it in the frame the block is destroyed.
  Destroy(BlockType::RedBlock);
  EXPECT_TRUE(first->RocketPlaying);
  EXPECT_GT(gm->iSpecialPang, 0) << "the flight holds the board";
  Destroy(BlockType::RedBlock);
  EXPECT_EQ(second->nowRocketFuel, 1) << "a launched rocket takes no more fuel";
  // A coloured special block counts too (one of a kind that sets off no burst).
  for (int i = 0; i < 81; ++i)
    if (BlockData* b = gm->GetBlockData(i); b && b->mType == BlockType::BlueBlock) {
      b->mSType = SBlockType::Count;
      b->Death(true, false, false, false);
      break;
    }
  EXPECT_EQ(blue->nowRocketFuel, 1);
  // The flight of an edge rocket is empty: it pulses, plays its sound and leaves.
  ASSERT_GT(FramesUntil([&] { return first->mFType == TileType::None; }), 0);
  EXPECT_EQ(Count("Effect_UseLine"), 1);
  EXPECT_EQ(gm->RocketRCellList.size(), 1u);
  EXPECT_FALSE(first->mbRocketShown);
}

TEST_F(RocketTest, AFlightHitsEveryCellOnItsWayAndSparesWhatNoBurstBreaks) {
  // A blue rocket on (0,4) pointing right; on its row: a bubble over a block, a caged block, a
  // colour bomb, a compass, an uncoloured colourless block, an empty cell with a back slate.
  Build(Map(Blocks({"", "", "", "", ". . . ColorBomb Compass ColorLessBlock _"}) +
                Grid("back", kCells, {"-", "-", "-", "-", "# # # # # # S2 # #"}) +
                Rows("front", {"-", "-", "-", "-", "Rocket_Blue_Right Bubble P1 . . . . . ."}),
            "mission Block Red 99\n"));
  CellData* rocket = CellAt(0, 4);
  BlockData* underBubble = At(1, 4);
  BlockData* caged = At(2, 4);
  BlockData* bomb = At(3, 4);
  BlockData* compass = At(4, 4);
  BlockData* colourless = At(5, 4);
  BlockData* plain = At(7, 4);
  rocket->nowRocketFuel = 11;
  rocket->RocketFuelfilling();
  ASSERT_GT(FramesUntil([&] { return rocket->mFType == TileType::None; }), 0);
  EXPECT_EQ(CellAt(1, 4)->mFType, TileType::None) << "the bubble took the hit";
  EXPECT_EQ(underBubble->mState, BlockState::Wait);
  EXPECT_EQ(CellAt(2, 4)->mFType, TileType::None) << "the cage took the hit";
  EXPECT_NE(caged->mState, BlockState::Death);
  EXPECT_EQ(bomb->mSType, SBlockType::ColorBomb) << "a colour bomb is not destroyed";
  EXPECT_EQ(compass->mType, BlockType::Compass);
  EXPECT_EQ(colourless->ColorLessBlockColor_Num, 4) << "the colourless block took the rocket's blue";
  EXPECT_EQ(colourless->mType, BlockType::ColorLessB_Blue);
  EXPECT_EQ(CellAt(6, 4)->mBType, TileType::BSlateLv1) << "an empty cell's slate steps down";
  EXPECT_TRUE(plain->mState == BlockState::Death || plain->mState == BlockState::None);
  EXPECT_EQ(gm->iSpecialPang, 0);
  EXPECT_TRUE(gm->RocketBCellList.empty());
}

}  // namespace
