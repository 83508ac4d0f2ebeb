// The finale: specials left on the board burst, each move left becomes a line or bomb block worth
// 200 points, those burst, and the result opens once the board rests.
#include "blocks/BlockData.h"
#include "tests/stagepopups/StagePopupsFixture.h"

namespace {

// The tests share one flow: CompleteStage puts the game in the cleared state, RunUntilResult
// drives the finale frame by frame, and SpecialsOnBoard reads which specials are on the board at
// that moment.
class FinaleTest : public StagePopupsFixture {
 protected:
  // The roll goes into the finale's override, so the kind of special is fixed: 37 is odd and gives
  // bombs, 38 is even and gives lines. Scores and recorded effects start from zero, so later
  // counts belong to this finale alone.
  void CompleteStage(int moves, int roll) {
    BuildStage(1);
    Frames(2);
    gm->miMoveCount = moves;
    gm->miTargetScore = 0;
    gm->miStageScore = 0;
    gm->mbStageComplete = true;
    gm->mbShowStageClear = true;
    // A finished finale leaves its done flag set, so a test that runs two finales needs both
    // cleared here.
    gm->mbFinaleDone = gm->mbFinaleDone2 = false;
    gm->miFinaleRollOverride = roll;
    effects.clear();
  }
  // Stands in for the InputWait check: the result step runs on every InputWait frame.
  bool RunUntilResult(int maxFrames = 60 * 60) {
    // The cap of 3600 frames turns a finale that never settles into a false return instead of a
    // hang.
    for (int f = 0; f < maxFrames; ++f) {
      if (gm->mgamestate == GameState::InputWait) gm->ResultFinale();
      gm->UpdateScore();  // the turn loop's count-up
      if (gm->mgamestate == GameState::ResultClear) return true;
      engine.RunFrame();
    }
    return false;
  }
  std::vector<SBlockType> SpecialsOnBoard() const {
    std::vector<SBlockType> out;
    // The list also holds dead blocks (state None) and blocks waiting off the board (negative
    // cell), so both are skipped.
    for (const auto& w : gm->mBlockDataList)
      if (const BlockData* b = w.get(); b && b->mState != BlockState::None && b->miCellIdx >= 0 &&
                                        b->mSType != SBlockType::None)
        out.push_back(b->mSType);
    return out;
  }
};

TEST_F(FinaleTest, EachMoveLeftBecomesOneSpecialWorthTwoHundred) {
  CompleteStage(6, 37);
  ASSERT_TRUE(RunUntilResult());
  EXPECT_EQ(gm->miMoveCount, 0);
  EXPECT_EQ(Count("Effect_MatchingLine"), 6);
  // Six moves give at least 6 * 200 = 1200; this is a lower bound, so points from the bursts
  // themselves may come on top.
  EXPECT_GE(gm->miTargetScore, 6 * 200);
  EXPECT_TRUE(gm->mbFinaleDone);
  EXPECT_TRUE(SpecialsOnBoard().empty());
  EXPECT_NE(gm->mResultPopupUI.get(), nullptr);
  EXPECT_EQ(gm->GetiClearLevel(), 1);
  EXPECT_EQ(eng::Time::timeScale(), 1.0);
}

TEST_F(FinaleTest, AnOddRollMakesBombsAnEvenOneLines) {
  for (int roll : {37, 38}) {
    CompleteStage(3, roll);
    gm->ResultFinale();
    // Stops at the first conversion effect, while the new special is still on the board and has
    // not burst.
    for (int f = 0; f < 600 && Count("Effect_MatchingLine") == 0; ++f) engine.RunFrame();
    const std::vector<SBlockType> kinds = SpecialsOnBoard();
    ASSERT_FALSE(kinds.empty()) << roll;
    for (SBlockType k : kinds) {
      if (roll % 2) EXPECT_EQ(k, SBlockType::Bomb);
      else EXPECT_TRUE(k == SBlockType::VLine || k == SBlockType::HLine) << static_cast<int>(k);
    }
    ASSERT_TRUE(RunUntilResult()) << roll;
    // Closes the first roll's result and drops its pointer so that the second roll starts without
    // it.
    gm->HideAllPopup();
    Frames(30);
    gm->mResultPopupUI = nullptr;
  }
}

TEST_F(FinaleTest, NoMovesLeftStillBurstsTheSpecialsBeforeTheResult) {
  CompleteStage(0, 37);
  int made = 0;
  for (const auto& w : gm->mBlockDataList)
    if (BlockData* b = w.get(); b && b->miCellIdx >= 0 && b->mState != BlockState::None && made < 2) {
      b->mSType = made == 0 ? SBlockType::VLine : SBlockType::Bomb;
      b->UpdateData();
      ++made;
    }
  // Without two placed specials, the empty-board check below would prove nothing.
  ASSERT_EQ(made, 2);
  ASSERT_TRUE(RunUntilResult());
  EXPECT_EQ(Count("Effect_MatchingLine"), 0);
  EXPECT_TRUE(SpecialsOnBoard().empty());
}

TEST_F(FinaleTest, OnlyPlainColourBlocksOnOpenCellsAreConverted) {
  BuildStage(1);
  BlockData* b = nullptr;
  for (const auto& w : gm->mBlockDataList)
    if (BlockData* x = w.get(); x && x->miCellIdx >= 0 && x->mState != BlockState::None) {
      b = x;
      break;
    }
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(FinalePart::IsFinaleConvertible(b));
  // Kept so the colour can be restored, leaving each check below with a single reason to refuse.
  const BlockType colour = b->mType;
  b->mSType = SBlockType::HLine;
  EXPECT_FALSE(FinalePart::IsFinaleConvertible(b));  // already special
  b->mSType = SBlockType::None;
  b->mType = BlockType::DisBLv01;
  EXPECT_FALSE(FinalePart::IsFinaleConvertible(b));  // a blocker
  b->mType = colour;
  const int cell = b->miCellIdx;
  b->miCellIdx = -1;
  EXPECT_FALSE(FinalePart::IsFinaleConvertible(b));  // waiting in a spawn queue
  b->miCellIdx = cell;
  EXPECT_FALSE(FinalePart::IsFinaleConvertible(nullptr));
}

TEST_F(FinaleTest, TheBurstSweepPassesOverABlockThePoolHandedOutAgain) {
  BuildStage(1);
  BlockData* b = gm->GetBlockData(40);
  ASSERT_NE(b, nullptr);
  b->mSType = SBlockType::Bomb;
  // Records the block with its cell and kind at picking time; StillPicked compares the block
  // against these.
  FinalePart::Picked picked{eng::Weak<BlockData>(b), b->miCellIdx, static_cast<int>(SBlockType::Bomb)};
  EXPECT_TRUE(FinalePart::StillPicked(picked));
  // The block died, went back to the pool and was handed out again on another cell.
  b->mSType = SBlockType::None;
  b->miCellIdx = 3;
  EXPECT_FALSE(FinalePart::StillPicked(picked));
  // Cell and kind match the record again, so only the None state is left to make the check refuse.
  b->miCellIdx = picked.cell;
  b->mState = BlockState::None;
  b->mSType = SBlockType::Bomb;
  EXPECT_FALSE(FinalePart::StillPicked(picked));
}

}  // namespace

