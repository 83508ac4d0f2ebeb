// Castella covers losing their levels and joining their outlines, the ink can and bubble source
// spreading to their free neighbours, and the time bomb's rings.
#include "tests/bursts/BurstFixture.h"

namespace {

const char* kCells = "# # # # # # # # #";
const std::string _ = ". . . . . . . . .";

class CoverAndTimeBombTest : public BurstFixture {};

TEST_F(CoverAndTimeBombTest, CastellaLosesALevelPerHitAndBreaksItsBlockAtTheLast) {
  Build(Map(Blocks() + Grid("back", kCells)));
  BlockData* b = At(4, 4);
  const BlockType under = b->mType;
  // The cover takes over mType and keeps the covered type in Save_mType, which is why `under` is
  // read before this call.
  b->CastellaSettingUpdate(TileType::Castella_Lv3);
  EXPECT_EQ(b->mType, BlockType::Castella_Lv3);
  EXPECT_EQ(b->Save_mType, under);
  // The sprite number runs one behind the level: Lv3 shows 02, and the first hit, down to Lv2,
  // shows 01.
  EXPECT_EQ(b->mCastellaLevelSprite, "castella_level_02");
  ASSERT_EQ(gm->CastellaBlock.size(), 1u);
  const char* levels[] = {"castella_level_01", ""};
  for (const char* want : levels) {
    b->Death(true, false, false, false);
    EXPECT_EQ(b->mCastellaLevelSprite, want);
    EXPECT_NE(b->mState, BlockState::Death);
  }
  EXPECT_EQ(b->mType, BlockType::Castella_Lv1);
  // Two hits brought Lv3 down to Lv1 with the block alive; this third one ends both cover and
  // block, and takes the block off the CastellaBlock list.
  b->Death(true, false, false, false);
  EXPECT_EQ(b->mState, BlockState::Death);
  EXPECT_EQ(b->mBlockerType, BlockType::None);
  EXPECT_TRUE(gm->CastellaBlock.empty());
  // One effect per hit, the last included: two from the loop and one from the final Death.
  EXPECT_EQ(Count("Effect_Pang_Castella"), 3);
}

// Unlike an ordinary block, a covered colour bomb outlives the last hit on its cover: its type
// comes back, and icolorbombpang stays 0 because it must not go off.
TEST_F(CoverAndTimeBombTest, CastellaOverAColourBombGivesItBackWithoutABurst) {
  Build(Map(Blocks({_, _, ". . Bomb01"}) + Grid("back", kCells)));
  BlockData* b = At(2, 2);
  b->CastellaSettingUpdate(TileType::Castella_Lv1);
  b->Death(true, false, false, false);
  EXPECT_EQ(b->mType, BlockType::Bomb01);
  EXPECT_EQ(b->mSType, SBlockType::ColorBomb);
  EXPECT_NE(b->mState, BlockState::Death);
  EXPECT_EQ(gm->icolorbombpang, 0);
}

TEST_F(CoverAndTimeBombTest, NeighbouringCastellasJoinTheirOutlines) {
  Build(Map(Blocks() + Grid("back", kCells)));
  BlockData* left = At(4, 6);
  BlockData* right = At(5, 6);
  BlockData* lone = At(1, 1);
  for (BlockData* b : {left, right, lone}) b->CastellaSettingUpdate(TileType::Castella_Lv2);
  // A second loop, because outlines depend on the neighbours: in a single loop `left` would be
  // checked before `right` had its cover.
  for (BlockData* b : {left, right, lone}) b->CastellaCheckAndImgChange();
  EXPECT_FALSE(left->CastellaPiece("Castella_Right_Center"));
  EXPECT_TRUE(left->CastellaPiece("Castella_Left_Center"));
  EXPECT_FALSE(right->CastellaPiece("Castella_Left_Center"));
  EXPECT_TRUE(right->CastellaPiece("Castella_Right_Center"));
  // Joining removes the corner on the shared side as well as the edge piece, while a cover with no
  // neighbour keeps all four corners.
  EXPECT_FALSE(left->CastellaPiece("Castella_Top_Right"));
  for (const char* corner : {"Castella_Top_Left", "Castella_Top_Right", "Castella_Bottom_Left", "Castella_Bottom_Right"})
    EXPECT_TRUE(lone->CastellaPiece(corner)) << corner;
}

TEST_F(CoverAndTimeBombTest, InkCanInksFreeNeighboursButNotBlockers) {
  Build(Map(Blocks({_, _, ". . . D Ink_Can"}) + Grid("back", kCells)));
  // The cell right of the can has lost its block.
  At(5, 2)->Delete(true);
  At(4, 2)->Death(true, false, false, false);
  EXPECT_TRUE(CellAt(5, 2)->Ink_Create);
  EXPECT_TRUE(CellAt(4, 1)->Ink_Create);   // a plain block's cell is inked too
  EXPECT_FALSE(CellAt(3, 2)->Ink_Create);  // the blocker's cell is not
  EXPECT_FALSE(CellAt(4, 2)->Ink_Create);  // nor the can's own
  // One spread effect for the can, although at least two cells were inked.
  EXPECT_EQ(Count("Effect_Pang_Bubble_Cancer_SpreadBubble"), 1);
}

TEST_F(CoverAndTimeBombTest, BubbleSourceSpreadsBubblesButNotOntoIce) {
  Build(Map(Blocks({_, _, _, _, _, _, ". . . . Bubble_CancerLv1"}) + Grid("back", kCells) +
            Grid("front", _.c_str(), {"-", "-", "-", "-", "-", "-", ". . . I1 . . . . ."})));
  At(4, 6)->Death(true, false, false, false);
  EXPECT_EQ(CellAt(5, 6)->mFType, TileType::Bubble);
  EXPECT_TRUE(CellAt(5, 6)->Bubble_Create);
  EXPECT_NE(CellAt(3, 6)->mFType, TileType::Bubble);  // the ice stays ice
  // Seven fits the eight cells around (4, 6), diagonals included, less the iced one at (3, 6).
  EXPECT_EQ(gm->BubbleTotal.size(), 7u);
}

TEST_F(CoverAndTimeBombTest, TimeBombFiresOnItsTwelfthHitAndSweepsTheBoardInRings) {
  Build(Map(Blocks({_, _, _, ". . . R", _, ". . . . . Bomb01"}) + Grid("back", kCells) +
            Grid("front", _.c_str(), {"TimeBoom_UL TimeBoom_UR . . . . . . .", "TimeBoom_DL TimeBoom_DR . . . . . . .", "-", ". . . P1 . . . . ."})));
  CellData* parent = CellAt(0, 0);
  ASSERT_EQ(parent->mIBigCellHitCnt_Time, 12);
  BlockData* jailed = At(3, 3);
  BlockData* colourBomb = At(5, 5);
  // Eleven of the twelve hits: the bomb must still be waiting, with no hold on the board. Mark
  // comes after them so that times count from the hit that fires it.
  for (int i = 0; i < 11; ++i) gm->CheckTimeBombHP(0);
  EXPECT_EQ(gm->icolorbombpang, 0);
  Mark();
  gm->CheckTimeBombHP(0);
  EXPECT_EQ(gm->icolorbombpang, 1);
  gm->CheckTimeBombHP(0);  // firing already: nothing more
  EXPECT_EQ(gm->icolorbombpang, 1);
  const double end = RunUntilReleased();
  // Ring 1 is due at 1.5 s and ring 8, the last from this corner, seven steps later at 2.34 s. The
  // margin grows with the rings because each wait ends on a whole frame and the delays add up.
  EXPECT_NEAR(end, 1.5 + 7 * 0.12, 9 * kFrame);
  const auto rings = FirstHits(BurstHit::Ring);
  // All 81 cells except the parent's own; the group's other three cells are hit with ring 1.
  EXPECT_EQ(rings.size(), 80u);
  EXPECT_FALSE(rings.count(I(0, 0)));
  for (const auto& [idx, t] : rings) {
    // From the corner (0, 0) a cell's ring is the larger of its column and row: idx 14 is column
    // 5, row 1, so ring 5, due at 1.98 s.
    const int r = std::max(idx % 9, idx / 9);
    EXPECT_NEAR(t, 1.5 + 0.12 * (r - 1), (r + 1) * kFrame) << idx;
  }
  // The group left the board; the jailed block and the colour bomb stayed.
  for (int x : {0, 1})
    for (int y : {0, 1}) EXPECT_EQ(CellAt(x, y)->mFType, TileType::None);
  // Compares pointers, so a new block of the same kind on that cell would not pass. Both cells
  // were hit by a ring, yet their blocks stay.
  EXPECT_EQ(At(3, 3), jailed);
  EXPECT_EQ(At(5, 5), colourBomb);
  EXPECT_NE(colourBomb->mState, BlockState::Death);
  // Comes last because settling can move blocks, and the checks above need the board as the rings
  // left it.
  EXPECT_TRUE(SettlesFull());
}

}  // namespace
