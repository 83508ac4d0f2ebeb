// Hanging scrolls, crayon boxes and paintings on hand-made boards: how hits wear them down, what
// they report to their goals and what the stage-map check refuses.
#include "tests/contraptions/ContraptionFixture.h"

namespace {

const char* kCells = "# # # # # # # # #";

class CollectTest : public ContraptionFixture {
 protected:
  std::vector<std::string> Faults(const std::string& grids, const std::string& header = "") {
    std::vector<stagemap::SourceError> errors;
    auto m = stagemap::CompileMapSource(Map(grids, header), "fixture", errors);
    EXPECT_TRUE(m);
    return m ? stagemap::CheckMap(*m) : std::vector<std::string>{};
  }
  static bool Says(const std::vector<std::string>& faults, const char* what) {
    for (const auto& f : faults)
      if (f.find(what) != std::string::npos) return true;
    return false;
  }
};

// A scroll over (4,2), (4,3) and (4,4).
const std::vector<std::string> kScroll = {"-", "-", ". . . . HangingScroll_Start . . . .",
                                          ". . . . HangingScroll . . . .", ". . . . HangingScroll_End . . . ."};

TEST_F(CollectTest, AScrollRollsUpOneCellPerSettleFromItsLowestCell) {
  Build(Map(Grid("back", kCells) + Rows("front", kScroll), "mission HangingScroll 1\n"));
  CellData* start = CellAt(4, 2);
  ASSERT_EQ(gm->ScrollStartCellindex.size(), 1u);
  EXPECT_EQ(start->ChildCount_int, 2);
  BlockData* underEnd = At(4, 4);
  ASSERT_NE(underEnd, nullptr) << "blocks stand under a scroll";
  // Two hits before a settle roll it once; the lowest covered cell is freed.
  gm->FrontDeath(CellAt(4, 3), false, BlockType::None, false);
  gm->FrontDeath(CellAt(4, 2), false, BlockType::None, false);
  engine.RunFrames(25);
  EXPECT_EQ(CellAt(4, 4)->mFType, TileType::None);
  EXPECT_EQ(CellAt(4, 3)->mFType, TileType::HangingScroll);
  EXPECT_EQ(start->ChildCount_int, 1);
  EXPECT_EQ(At(4, 4), underEnd) << "the freed cell keeps its block";
  // Each settle lets it roll once more: three rolls in all, and the goal counts it once.
  for (int roll = 2; roll <= 3; ++roll) {
    start->SetBoolReset();
    gm->FrontDeath(CellAt(4, 2), false, BlockType::None, false);
    engine.RunFrames(25);
  }
  EXPECT_EQ(start->mFType, TileType::None);
  EXPECT_EQ(start->ChildCount_int, -1);
  EXPECT_TRUE(gm->ScrollStartCellindex.empty());
  EXPECT_EQ(gm->CheckMission(0), Ret_Mission::Clear);
  EXPECT_EQ(Count("Effect_Pang_Scroll"), 4);  // every hit plays, three of them rolled
  // A further hit on the bare cell rolls nothing.
  start->SetBoolReset();
  start->Funtion_RollScroll();
  EXPECT_EQ(start->ChildCount_int, -1);
}

TEST_F(CollectTest, TheCheckRefusesAScrollWithoutItsEnd) {
  EXPECT_FALSE(Says(Faults(Grid("back", kCells) + Rows("front", kScroll)), "scroll"));
  EXPECT_TRUE(Says(Faults(Grid("back", kCells) + Rows("front", {"-", "-", ". . . . HangingScroll_Start . . . .",
                                                                 ". . . . HangingScroll . . . ."})),
                   "has no end"));
  EXPECT_TRUE(Says(Faults(Grid("back", kCells) + Rows("front", {"-", "-", ". . . . HangingScroll_End . . . ."})),
                   "hangs from no start"));
}

TEST_F(CollectTest, ACrayonIsUsedOnlyByABurstOfItsColour) {
  struct Case {
    const char* name;
    const char* box;
    std::vector<BlockType> hits;
    int left;  // crayons left in the box
  };
  using B = BlockType;
  const Case cases[] = {
      {"red box, blue and colourless hits", "Crayon_UL_R", {B::BlueBlock, B::None}, 5},
      {"red box, two red hits", "Crayon_UL_R", {B::RedBlock, B::RedBlock}, 3},
      {"five-colour box, red twice", "Crayon_UL_5", {B::RedBlock, B::RedBlock}, 4},
      {"five-colour box, orange", "Crayon_UL_5", {B::OrangeBlock}, 5},
      {"five-colour box, each colour once", "Crayon_UL_5",
       {B::RedBlock, B::YellowBlock, B::GreenBlock, B::BlueBlock, B::PurpleBlock}, 0},
      {"red box, five reds", "Crayon_UL_R", {B::RedBlock, B::RedBlock, B::RedBlock, B::RedBlock, B::RedBlock}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Build(Map(Grid("back", kCells) +
                  Rows("front", {"-", "-", "-", std::string(". . . ") + c.box + " Crayon_UR . . . .",
                                 ". . . Crayon_DL Crayon_DR . . . ."}),
              "mission Crayon 5\n"));
    EXPECT_EQ(gm->GetRemainCrayonCount(), 5);
    for (B colour : c.hits) {
      gm->FrontDeath(CellAt(4, 4), false, colour, false);  // any piece of the box
      engine.RunFrames(20);
    }
    EXPECT_EQ(gm->GetRemainCrayonCount(), c.left);
    EXPECT_EQ(Count("Effect_Pang_Crayon"), 5 - c.left);
    EXPECT_EQ(gm->CheckMission(0), c.left == 0 ? Ret_Mission::Clear : Ret_Mission::None);
    if (c.left == 0) {
      // A finished box leaves the board and its cells take blocks.
      EXPECT_EQ(Count("Effect_Pang_CrayonBox"), 1);
      for (int x = 3; x <= 4; ++x)
        for (int y = 3; y <= 4; ++y) EXPECT_EQ(CellAt(x, y)->mFType, TileType::None);
      gm->mgamestate = GameState::BlockWait;
      ASSERT_GT(RunUntilInput(), 0);
      for (int x = 3; x <= 4; ++x)
        for (int y = 3; y <= 4; ++y) EXPECT_NE(At(x, y), nullptr);
    } else {
      EXPECT_EQ(CellAt(3, 3)->mFType == TileType::Crayon_UL_5 || CellAt(3, 3)->mFType == TileType::Crayon_UL_R, true);
    }
  }
}

TEST_F(CollectTest, APaintingIsCollectedOnceTheDustIsGoneFromAllItsCells) {
  struct Case {
    const char* name;
    const char* parentBack;  // the parent's back tile; its three pieces lie under plain dust
    int cleared;             // pieces whose dust is cleared
    bool collected;
  };
  const Case cases[] = {
      {"dust left on a piece", "#", 2, false},
      {"dust left on the parent", "JewelDust_Lv1", 3, false},
      {"all clear", "#", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Build(Map(Grid("back", kCells,
                   {"-", "-", "-", std::string("# # # ") + c.parentBack + " JewelDust_Lv1 # # # #",
                    "# # # JewelDust_Lv1 JewelDust_Lv1 # # # #"}) +
                  Rows("front", {"-", "-", "-", ". . . Painting_2x2 . . . . ."}),
              "mission Painting 1\n"));
    CellData* p = CellAt(3, 3);
    ASSERT_EQ(gm->PaintingCellList.size(), 1u);
    EXPECT_EQ(p->mListPainting.size(), 3u);
    EXPECT_EQ(p->mFType, TileType::None) << "the painting lies under the board's blocks";
    EXPECT_EQ(gm->GetRemainPaint(), 1);
    const CellData* pieces[] = {CellAt(4, 3), CellAt(3, 4), CellAt(4, 4)};
    for (int k = 0; k < c.cleared; ++k) const_cast<CellData*>(pieces[k])->mBType = TileType::Normal;
    gm->PaintingClearCheak();
    gm->PaintingClearCheak();
    EXPECT_EQ(gm->GetRemainPaint(), c.collected ? 0 : 1);
    EXPECT_EQ(Count("Effect_Pang_Paint"), c.collected ? 1 : 0) << "counted once";
    EXPECT_EQ(p->mbPaintingShown, !c.collected);
  }
}

TEST_F(CollectTest, APaintingWithNoRoomOrNoGoalIsNoPainting) {
  // A 2 by 2 painting in the last column has no room for its right half.
  Build(Map(Grid("back", kCells) + Rows("front", {"-", "-", "-", ". . . . . . . . Painting_2x2"}),
            "mission Painting 1\n"));
  CellData* p = CellAt(8, 3);
  EXPECT_TRUE(p->mListPainting.empty());
  EXPECT_FALSE(p->mbPaintingShown);
  // Without a Painting goal the dust over a painting could never clear: the check refuses it.
  EXPECT_TRUE(Says(Faults(Grid("back", kCells) + Rows("front", {"-", ". Painting_1x2 . . . . . . ."})),
                   "no Painting goal"));
  EXPECT_FALSE(Says(Faults(Grid("back", kCells) + Rows("front", {"-", ". Painting_1x2 . . . . . . ."}),
                           "mission Painting 1\n"),
                    "Painting"));
}

}  // namespace
