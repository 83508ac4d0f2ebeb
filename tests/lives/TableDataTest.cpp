// Chapter, extra-stage and star-puzzle data derived from small hand-made tables and the stored
// progress.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/EncryptedPlayerPrefs.h"
#include "data/TableReader.h"
#include "tests/lives/LivesFixture.h"

using Prefs = EncryptedPlayerPrefs;

namespace {

// Gives each test a TableReader with empty tables, which the test fills row by row before calling
// the function that derives data from them.
class TableData : public livestest::LivesFixture {
 protected:
  TableReader* tr = nullptr;
  void SetUp() override {
    LivesFixture::SetUp();
    tr = eng::Object::Create("TableReader")->AddComponent<TableReader>();
    // The frame lets the new component start. The tables are cleared after it, so that rows read
    // by the start do not mix with the test's own.
    engine.RunFrame();
    tr->Ch_Table.Clear();
    tr->db_ExtraStageData.Clear();
    tr->starPuzzleDB.Clear();
    gm->extraStageDic.clear();
  }
  void Chapter(int index, int num, int start, int end, std::string live = "read") {
    ChapterRow r;
    r.Index = index, r.ReadOnly = live, r.ChapterNum = num, r.StartNum = start, r.EndNum = end;
    // Both ends count: stages 46 to 75 give 30, the number expected for chapter 3 below.
    r.ContainCnt = end - start + 1;
    tr->AddChapterData(index, std::make_shared<ChapterRow>(r));
  }
  // In the tables below only the first level of a type carries maxLevel; its other rows pass 0.
  void Level(int index, int type, int maxLevel, int start, int end, std::string reward, int amount) {
    ExtraStageRow r;
    r.Index = index, r.ReadOnly = "read", r.Type = type, r.MaxLevelNum = maxLevel;
    r.StartStageNum = start, r.EndStageNum = end, r.ContainStageNum = end - start + 1;
    r.RewardType = reward, r.RewardAmount = amount;
    tr->AddExtraStageData(index, std::make_shared<ExtraStageRow>(r));
  }
};

TEST_F(TableData, ChaptersInIndexOrderAndNoStaleCountWhenTheTableEmpties) {
  Chapter(3, 3, 46, 75);
  Chapter(1, 1, 1, 20);
  // A row not marked "read" is skipped: four rows go in and three chapters come out.
  Chapter(9, 9, 900, 950, "draft");
  Chapter(2, 2, 21, 45);
  tr->InitChapterData();
  ASSERT_EQ(tr->allChapterCnt, 3);
  EXPECT_EQ(tr->ChapterStructDic.at(1).ch_StartNum, 1);
  EXPECT_EQ(tr->ChapterStructDic.at(2).ch_EndNum, 45);
  EXPECT_EQ(tr->ChapterStructDic.at(3).chNum, 3);
  EXPECT_EQ(tr->ChapterContainStageNoDic.at(3), 30);
  EXPECT_TRUE(Prefs::HasKey("Chapter_3_Reward"));
  EXPECT_TRUE(Prefs::HasKey("Chapter_StartTalk_3"));

  // A second run over an empty table must clear what the first one left, or the old count of 3
  // would point at chapters that no longer exist.
  tr->Ch_Table.Clear();
  tr->InitChapterData();
  EXPECT_EQ(tr->allChapterCnt, 0);
  EXPECT_TRUE(tr->ChapterStructDic.empty());
}

TEST_F(TableData, ExtraTypesKeepTheirOwnLevelsAndRewards) {
  Level(1, 1, 3, 1, 5, "Gold", 100);
  Level(2, 1, 0, 6, 10, "Heart", 1);
  Level(3, 1, 0, 11, 15, "Skill_Hammer", 2);
  Level(4, 2, 2, 16, 20, "Boost_Bomb", 1);
  Level(5, 2, 0, 21, 25, "Gold", 500);
  // Two parts joined by an underscore: the current level 1, then the highest cleared level 2.
  Prefs::SetString("Extra_1_Level", "1_2");
  // The key ends in the level. Of the four parts, the second is the current stage (7) and the
  // third the moves left (12).
  Prefs::SetString("Extra_1_State_1", "1_7_12_1");
  tr->SettingExtraStageData();
  ASSERT_EQ(gm->extraStageDic.size(), 2u);
  const ExtraStageDataClass& t1 = gm->extraStageDic.at(1);
  EXPECT_EQ(t1.nowLevel, 1);
  EXPECT_EQ(t1.nowClearMaxLevel, 2);
  EXPECT_EQ(t1.levelDataArray[1].nowStageNum, 7);
  EXPECT_EQ(t1.levelDataArray[1].remainMoveCount, 12);
  EXPECT_EQ(t1.levelDataArray[2].endNum, 15);
  // Levels are counted from 0 within their own type, so table row 5 is level 1 of type 2.
  EXPECT_EQ(gm->extraStageDic.at(2).levelDataArray[1].startNum, 21);
  // The largest end stage over both types, taken from row 5.
  EXPECT_EQ(gm->miMaxExtraStageNo, 25);
  // A later type does not overwrite type 1's rewards.
  EXPECT_EQ(tr->GetType1RewardDic().at(0), std::make_pair(std::string("Gold"), 100));
  EXPECT_EQ(tr->GetType1RewardDic().at(2), std::make_pair(std::string("Skill_Hammer"), 2));
  EXPECT_EQ(tr->GetExtraReward(2, 0), std::make_pair(std::string("Boost_Bomb"), 1));
  EXPECT_EQ(tr->GetExtraReward(2, 1), std::make_pair(std::string("Gold"), 500));
  // An unknown type gives an empty name and amount 0, so a caller can ask without checking first.
  EXPECT_EQ(tr->GetExtraReward(3, 0), std::make_pair(std::string(), 0));
  EXPECT_TRUE(Prefs::HasKey("ExtraStage_Type_2_StartTalk"));
}

TEST_F(TableData, UnreadableStoredExtraProgressReadsAsAFreshRecord) {
  Level(1, 1, 2, 1, 5, "Gold", 100);
  Level(2, 1, 0, 6, 10, "Heart", 1);
  // In turn: no number at all, one part only, a second part that is not a number, an empty text,
  // and levels out of range.
  const char* bad[] = {"broken", "3", "1_x", "", "7_9"};  // the last names levels that do not exist
  for (const char* text : bad) {
    // Registry and log are emptied in each round; otherwise a result of the previous text could
    // satisfy the checks for this one.
    gm->extraStageDic.clear();
    logs.clear();
    Prefs::SetString("Extra_1_Level", text);
    Prefs::SetString("Extra_1_State_0", "0_4_9");  // three parts of four
    tr->SettingExtraStageData();
    const ExtraStageDataClass& t1 = gm->extraStageDic.at(1);
    EXPECT_EQ(t1.nowLevel, 0) << text;
    EXPECT_EQ(t1.nowClearMaxLevel, 0) << text;
    EXPECT_EQ(t1.levelDataArray[0].nowStageNum, 0) << text;
    EXPECT_TRUE(Logged("Extra_1_Level")) << text;
    EXPECT_TRUE(Logged("Extra_1_State_0")) << text;
    // The registry writes the fresh record back.
    EXPECT_EQ(Prefs::GetString("Extra_1_Level"), "0_0") << text;
  }
}

TEST_F(TableData, StarPuzzleGoalOfTheCurrentPuzzle) {
  for (int i = 1; i <= 4; ++i) {
    StarPuzzleRow r;
    r.Index = i, r.ReadOnly = "read", r.GoalStarCount = 10 * i;
    tr->AddPuzzleData(i, std::make_shared<StarPuzzleRow>(r));
  }
  struct Case { int puzzle, goal; };
  // Goals are 10, 20, 30 and 40. Puzzle 5 lies past the last and gets 999; 0 and -3 fall back to
  // the first puzzle's 10.
  for (Case c : {Case{1, 10}, Case{4, 40}, Case{5, 999}, Case{0, 10}, Case{-3, 10}}) {
    gm->SetStarPuzzleNum(c.puzzle);
    tr->InitStarPuzzleData();
    EXPECT_EQ(tr->maxStarPuzzleNum, 4);
    EXPECT_EQ(tr->nowGoalStarCount, c.goal) << c.puzzle;
  }
}

}  // namespace
