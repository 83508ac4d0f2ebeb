// Colour blockers, caves and bags on hand-made boards, played through real swaps: what breaks a
// colour blocker, how a cave's door opens and closes with every move and what an open cave gives
// up, and how bags open beside a match and send their coins to the goal.
#include "tests/match/MatchFixture.h"

#include "board/GimmickLooks.h"
#include "engine/Widgets.h"
#include "tests/support/BoardRows.h"

namespace {

const char* kCells = "# # # # # # # # #";

class CaveBagBlockerTest : public MatchFixture {
 protected:
  // Nine rows over a filler of orange, green, blue and purple that holds no run; the map's
  // refill brings only these four, so red and yellow appear only where a test puts them.
  static std::string Rows(const std::vector<std::string>& overlay) {
    return "blocks\n" + testsupport::BlockRows(overlay, {'O', 'G', 'B', 'P'});
  }
  void BuildBoard(const std::string& grids, const std::string& missions) {
    Build(Map(grids + Grid("back", kCells), missions, "Orange Green Blue Purple"));
  }
  int Flights(MissionType t) const {
    int n = 0;
    for (const auto& f : gm->mMissionFlights) n += f.type == t ? 1 : 0;
    return n;
  }
  std::string Piece(int x, int y, const char* path) const { return gimmicklook::Picture(CellAt(x, y), path); }
  float DoorFill(int x, int y) const {
    eng::Object* o = CellAt(x, y)->GetObject()->Find("MissionObj/Cave/Door");
    return o ? o->GetComponent<eng::Sprite>()->fillAmount : -1.f;
  }
};

// Row 4 holds a red swap: (4, 4) swapped right lines up reds on (2..4, 4).
const char* kRedSwapRow = ". . R R O R . . .";

TEST_F(CaveBagBlockerTest, AColourBlockerBreaksOnlyBesideARunOfItsOwnColour) {
  // A red blocker under the run, a yellow one above it and a red one far away.
  BuildBoard(Rows({"", "", "", ". . DisColor_Yellow", kRedSwapRow, ". . . DisColor_Red", "", ". . . . . . . DisColor_Red"}),
             "mission DisColor DisColor_Red 2\n");
  ASSERT_EQ(gm->GetRemainColorDisBlock(BlockType::DisColor_Red), 2);
  ASSERT_GT(PlaySwap(4, 4, Direction::Right), 0);
  EXPECT_EQ(gm->GetRemainColorDisBlock(BlockType::DisColor_Red), 1) << BoardText();
  EXPECT_EQ(gm->GetRemainColorDisBlock(BlockType::DisColor_Yellow), 1) << "a red run leaves a yellow blocker";
  EXPECT_EQ(gm->miMissionDisColorBlockCount, 1);
  EXPECT_EQ(Count("Effect_Pang_DisBlock"), 1);
  // The broken red blocker flies to the red blockers' goal, showing itself.
  ASSERT_EQ(Flights(MissionType::DisColor), 1);
  EXPECT_EQ(gm->mMissionFlights.back().slot, 0);
  EXPECT_EQ(gm->mMissionFlights.back().block, BlockType::DisColor_Red);
  EXPECT_EQ(gm->CheckMission(0), Ret_Mission::None);

  // A line burst breaks a blocker of any colour; the last red one meets the goal.
  BlockData* far = At(7, 7);
  ASSERT_TRUE(far && far->mType == BlockType::DisColor_Red);
  At(0, 0)->CheckLineBombCellBlockDeath(GameManager::GetIdx(7, 7), 0, false);
  engine.RunFrames(60);
  EXPECT_EQ(gm->GetRemainColorDisBlock(BlockType::DisColor_Red), 0);
  EXPECT_EQ(gm->CheckMission(0), Ret_Mission::Clear);
}

TEST_F(CaveBagBlockerTest, CaveDoorsTurnWithEveryMoveAndOnlyAnOpenCaveGivesUpItsAirplane) {
  // An open cave over the red run to be, a closed one beside it; row 3 holds the swap.
  BuildBoard(Rows({"", "", "", ". . . R R O R"}) +
                 Grid("front", ". . . . . . . . .", {"-", "-", ". . . . Cave_Open . Cave_Close . ."}),
             "mission Cave 2\n");
  // Open: the door stands aside and the airplane is lit; closed: the door is shut on a dark one.
  EXPECT_EQ(Piece(4, 2, "MissionObj/Cave/Door"), "Cave_Door_open");
  EXPECT_EQ(Piece(4, 2, "MissionObj/Cave/Airplane"), "Cave_Airplane");
  EXPECT_EQ(Piece(6, 2, "MissionObj/Cave/Door"), "Cave_Door");
  EXPECT_EQ(Piece(6, 2, "MissionObj/Cave/Airplane"), "Cave_Airplane_off");
  // A closed cave takes no hit.
  gm->FrontDeath(CellAt(6, 2), false, BlockType::None, false);
  EXPECT_EQ(CellAt(6, 2)->mFType, TileType::Cave_Close);
  EXPECT_EQ(Count("Effect_Pang_Cave"), 0);

  // The run under the open cave lets its airplane out; the move turns the other door.
  ASSERT_GT(PlaySwap(5, 3, Direction::Right), 0);
  EXPECT_EQ(CellAt(4, 2)->mFType, TileType::None);
  EXPECT_EQ(Piece(4, 2, "MissionObj/Cave/Door"), "") << "a cleared cave shows nothing";
  EXPECT_NE(At(4, 2), nullptr) << "the cave's cell takes a block";
  EXPECT_EQ(Count("Effect_Pang_Cave"), 1);
  EXPECT_EQ(Flights(MissionType::Cave), 1);
  EXPECT_EQ(gm->GetRemainCaveCnt(), 1);
  EXPECT_EQ(CellAt(6, 2)->mFType, TileType::Cave_Open);
  engine.RunFrames(20);  // the door has slid aside
  EXPECT_EQ(Piece(6, 2, "MissionObj/Cave/Door"), "Cave_Door_open");
  EXPECT_FLOAT_EQ(DoorFill(6, 2), 1.f);
  EXPECT_EQ(Piece(6, 2, "MissionObj/Cave/Airplane"), "Cave_Airplane");

  // The next move shuts it again: the door slides in over the airplane and ends shut.
  gm->CaveCheck();
  EXPECT_EQ(CellAt(6, 2)->mFType, TileType::Cave_Close);
  engine.RunFrame();
  EXPECT_EQ(Piece(6, 2, "MissionObj/Cave/Door"), "Cave_Door");
  EXPECT_LT(DoorFill(6, 2), 1.f) << "the door is still sliding";
  engine.RunFrames(20);
  EXPECT_FLOAT_EQ(DoorFill(6, 2), 1.f);
  EXPECT_EQ(Piece(6, 2, "MissionObj/Cave/Airplane"), "Cave_Airplane_off");
  gm->CaveCheck();
  engine.RunFrames(20);
  gm->FrontDeath(CellAt(6, 2), false, BlockType::None, false);
  EXPECT_EQ(gm->GetRemainCaveCnt(), 0);
  EXPECT_EQ(gm->CheckMission(0), Ret_Mission::Clear);
}

TEST_F(CaveBagBlockerTest, ARunBesideBagsOpensThemAndTheirCoinsFlyUntilTheGoal) {
  // Two bags over the run to be (row 3).
  BuildBoard(Rows({"", "", "", ". . . R R O R"}) + Grid("front", ". . . . . . . . .", {"-", "-", ". . . Bg . Bg . . ."}),
             "mission Bag 3\n");
  ASSERT_GT(PlaySwap(5, 3, Direction::Right), 0);
  EXPECT_EQ(gm->miMissionBagCount, 2);
  EXPECT_EQ(Count("Effect_Pang_Bag"), 2);
  EXPECT_EQ(Flights(MissionType::Bag), 2) << "one coin from each bag";
  // Bags stay on the board, closed again once their coins are out.
  EXPECT_EQ(CellAt(3, 2)->mFType, TileType::Bag);
  EXPECT_EQ(CellAt(5, 2)->mFrontTileSpriteName, "Bag_Close");
  EXPECT_EQ(gm->CheckMission(0), Ret_Mission::None);
  // One more coin meets the goal; past it a bag gives nothing more.
  gm->FrontDeath(CellAt(3, 2), false, BlockType::None, false);
  EXPECT_EQ(CellAt(3, 2)->mFrontTileSpriteName, "Bag_Open");
  EXPECT_EQ(gm->CheckMission(0), Ret_Mission::Clear);
  engine.RunFrames(20);
  gm->FrontDeath(CellAt(5, 2), false, BlockType::None, false);
  EXPECT_EQ(gm->miMissionBagCount, 3);
  EXPECT_EQ(Flights(MissionType::Bag), 3);
}

}  // namespace
