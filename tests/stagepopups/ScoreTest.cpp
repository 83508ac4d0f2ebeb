// Score count-up, stars from the shown score, boss gauge and the per-turn progress step.
#include <fstream>

#include "tests/stagepopups/StagePopupsFixture.h"

namespace {

TEST(Stars, ThirtySixtyNinetyPercentOfTheStarScore) {
  struct Case {
    int starScore, score, stars;
  };
  const Case cases[] = {
      {1000, 0, 0},     {1000, 299, 0},   {1000, 300, 1},   {1000, 599, 1}, {1000, 600, 2},
      {1000, 899, 2},   {1000, 900, 3},   {1000, 5000, 3},  {4500, 1349, 0}, {4500, 1350, 1},
      {4500, 2700, 2},  {4500, 4049, 2},  {4500, 4050, 3},  {0, 0, 3},      {0, 100, 3},
      // a star score that does not divide evenly
      {7, 2, 0},        {7, 3, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScorePart::StarsFor(c.starScore, c.score), c.stars) << c.score << " of " << c.starScore;
}

TEST(Score, CountUpStepFollowsTheGap) {
  struct Case {
    int gap, step;
  };
  const Case cases[] = {{1, 3}, {100, 3}, {101, 6}, {300, 6}, {301, 9}, {600, 9}, {601, 15},
                        {1000, 15}, {1001, 21}, {1500, 21}, {1501, 33}, {100000, 33}};
  for (const Case& c : cases) {
    EXPECT_EQ(ScorePart::ScoreStep(c.gap, false), c.step) << c.gap;
    EXPECT_EQ(ScorePart::ScoreStep(c.gap, true), c.step * 10) << c.gap;
  }
}

using ScoreTest = StagePopupsFixture;

TEST_F(ScoreTest, ShownScoreCountsUpAndNeverPassesTheEarned) {
  BuildStage(1);
  gm->miStageScore = 0;
  gm->miTargetScore = 0;
  gm->UpdateMission_Score(10);
  gm->UpdateScore();
  EXPECT_EQ(gm->miStageScore, 3);
  for (int i = 0; i < 10; ++i) gm->UpdateScore();
  EXPECT_EQ(gm->miStageScore, 10);  // clipped to the earned score

  // Once the stage is complete the steps are ten times larger: 60 while the gap is above 100,
  // then 30, the last one clipped.
  gm->mbStageComplete = true;
  gm->UpdateMission_Score(250);
  std::vector<int> shown;
  while (gm->miStageScore < gm->miTargetScore) {
    gm->UpdateScore();
    shown.push_back(gm->miStageScore);
  }
  EXPECT_EQ(shown, (std::vector<int>{70, 130, 190, 220, 250, 260}));
  gm->mbStageComplete = false;

  // Without a HUD nothing counts.
  gm->mFieldUI = nullptr;
  field->GetObject()->Destroy();
  Frames(1);
  gm->UpdateMission_Score(100);
  gm->UpdateScore();
  EXPECT_EQ(gm->miStageScore, 260);
}

TEST_F(ScoreTest, StarsReadTheShownScoreAgainstEveryMapOfTheStage) {
  BuildStage(10);  // two maps
  const int total = gm->GetScoreCount(true);
  const int others = gm->GetScoreCount(false);
  int sum = 0;
  for (int i = 0; i < gm->mCurStageData->miMapCount; ++i) sum += gm->GetStageMapData(i)->miS_Count;
  EXPECT_EQ(total, sum);
  EXPECT_EQ(others, total - gm->GetStageMapData(0)->miS_Count);
  gm->miTargetScore = total;  // earned, but not shown yet
  gm->miStageScore = 0;
  EXPECT_EQ(gm->GetStarCount(), 0);
  gm->miStageScore = static_cast<int>(total * 0.9f + 0.5f);
  EXPECT_EQ(gm->GetStarCount(), 3);
}

TEST_F(ScoreTest, BossGaugeCountsByOneOrTwo) {
  BuildStage(1);
  gm->Boss_Stage = true;
  gm->BossHP = 0;
  gm->Boss_TargetHp = 10;
  gm->UpdateBossHp();
  EXPECT_EQ(gm->BossHP, 1);
  gm->Boss_TargetHp = 12;  // gap 11
  gm->UpdateBossHp();
  EXPECT_EQ(gm->BossHP, 3);
  gm->Boss_Stage = false;
  gm->UpdateBossHp();
  EXPECT_EQ(gm->BossHP, 3);
}

TEST_F(ScoreTest, ProgressStepSkipsTurnsOfSkillsAndShuffles) {
  BuildStage(1);
  gm->logMoveCount = 0;
  gm->miMoveCount = 9;
  gm->mbSkillActivated = true;
  gm->UpdateMission_Progress();
  EXPECT_FALSE(gm->mbSkillActivated);
  EXPECT_EQ(gm->logMoveCount, 0);
  gm->bShuffleCheck = true;
  gm->UpdateMission_Progress();
  EXPECT_FALSE(gm->bShuffleCheck);
  EXPECT_EQ(gm->logMoveCount, 0);
  gm->UpdateMission_Progress();
  EXPECT_EQ(gm->logMoveCount, 1);
  gm->miMoveCount = -2;
  gm->UpdateMission_Progress();
  EXPECT_EQ(gm->miMoveCount, 0);
  EXPECT_EQ(gm->logMoveCount, 2);
}

}  // namespace

namespace {

// The boss reward gold is authored as data; a broken file or row costs only what is broken.
TEST(BossReword, TableRowsAndBrokenInput) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "gh_boss_reword";
  std::filesystem::create_directories(dir / "Table");
  eng::Resources::SetRoot(dir);
  struct Case {
    const char* text;
    std::map<int, std::array<int, 3>> rows;
  };
  const Case cases[] = {
      {R"({"BossReword": {"20": [50, 100, 150], "40": [0, 0, 300]}})", {{20, {50, 100, 150}}, {40, {0, 0, 300}}}},
      // rows with a bad stage, too few amounts, a negative or fractional amount are left out
      {R"({"BossReword": {"x": [1, 2, 3], "5": [1, 2], "6": [1, -2, 3], "7": [1, 2.5, 3], "8": [1, 2, 3]}})",
       {{8, {1, 2, 3}}}},
      {R"({"BossReword": [1, 2, 3]})", {}},
      {"not json", {}},
  };
  StagePopupsPart part;
  for (const Case& c : cases) {
    std::ofstream(dir / "Table" / "BossReword.json") << c.text;
    part.LoadBossRewordTable();
    EXPECT_EQ(part.BossReword_Dic, c.rows) << c.text;
  }
  std::filesystem::remove(dir / "Table" / "BossReword.json");
  part.LoadBossRewordTable();
  EXPECT_TRUE(part.BossReword_Dic.empty());
}

TEST(BossReword, ShippedTableReads) {
  eng::Resources::SetRoot(GH_TEST_ASSETS_DIR);
  StagePopupsPart part;
  part.LoadBossRewordTable();
  EXPECT_FALSE(part.BossReword_Dic.empty());
}

}  // namespace
