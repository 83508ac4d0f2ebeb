// The mission test of one slot, per kind that plays without gimmicks, the walk over all slots,
// the slot a destroyed block counts for and the stage totals of the goal counts.
#include "tests/stage/StageFixture.h"

namespace {

struct Case {
  const char* name;
  std::vector<std::string> headers;  // one map each: moves and missions
  int map = 0;                       // the current map
  int slot = 0;
  std::function<void(GameManager&)> setUp;
  Ret_Mission expect;
};

}  // namespace

class MissionTest : public StageFixture {
 protected:
  // Builds the stage once per case and makes `map` current.
  void Prepare(const Case& c) {
    std::vector<std::string> sources;
    for (size_t i = 0; i < c.headers.size(); ++i) sources.push_back(Map("M" + std::to_string(i + 1), c.headers[i]));
    StartStage(sources);
    gm->miCurFieldMapsIndex = c.map;
    gm->SelectCurrentMap();
  }
};

TEST_F(MissionTest, OneSlotPerKind) {
  auto moves = [](int n) { return [n](GameManager& g) { g.miMoveCount = n; }; };
  const Case cases[] = {
      // Score: the score earned decides, not the score still counting up on screen.
      {"score earned", {"moves 5\nmission Score 1000\n"}, 0, 0,
       [](GameManager& g) { g.miTargetScore = 1000; g.miStageScore = 10; }, Ret_Mission::Clear},
      {"score short, moves left", {"moves 5\nmission Score 1000\n"}, 0, 0,
       [](GameManager& g) { g.miTargetScore = 999; g.miStageScore = 999; }, Ret_Mission::None},
      {"score short, no moves", {"moves 5\nmission Score 1000\n"}, 0, 0,
       [](GameManager& g) { g.miTargetScore = 999; g.miMoveCount = 0; }, Ret_Mission::Fail},
      {"boss stage at no moves", {"moves 5\nmission Score 1000\n"}, 0, 0,
       [](GameManager& g) { g.miMoveCount = 0; g.Boss_Stage = true; }, Ret_Mission::Clear},
      // Block: the tested slot alone, whatever the other slots hold.
      {"block slot met alone", {"moves 5\nmission Block Red 10\nmission Block Blue 4\n"}, 0, 1,
       [](GameManager& g) { g.PlusMissionBlockCount(1), g.PlusMissionBlockCount(1), g.PlusMissionBlockCount(1),
                            g.PlusMissionBlockCount(1); }, Ret_Mission::Clear},
      {"block other slot short", {"moves 5\nmission Block Red 10\nmission Block Blue 4\n"}, 0, 0,
       [](GameManager& g) { for (int i = 0; i < 4; ++i) g.PlusMissionBlockCount(1); }, Ret_Mission::None},
      // Block against the stage total of maps that set the same goal in the slot...
      {"block stage total", {"moves 5\nmission Block Red 3\n", "moves 5\nmission Block Red 4\n"}, 0, 0,
       [](GameManager& g) { for (int i = 0; i < 4; ++i) g.PlusMissionBlockCount(0); }, Ret_Mission::None},
      {"block stage total met", {"moves 5\nmission Block Red 3\n", "moves 5\nmission Block Red 4\n"}, 1, 0,
       [](GameManager& g) { for (int i = 0; i < 7; ++i) g.PlusMissionBlockCount(0); }, Ret_Mission::Clear},
      // ...a score goal in the same slot of the first map is not a count of blocks.
      {"block after a score map", {"moves 5\nmission Score 2500\n", "moves 5\nmission Block Orange 15\n"}, 1, 0,
       [](GameManager& g) { for (int i = 0; i < 15; ++i) g.PlusMissionBlockCount(0); }, Ret_Mission::Clear},
      // Counters of destroyed blockers.
      {"disturbing blocks counted", {"moves 5\nmission DisBlockCount 6\n"}, 0, 0,
       [](GameManager& g) { g.miMissionDisBlockCount = 6; }, Ret_Mission::Clear},
      {"black blocks short", {"moves 5\nmission BlackBlock 6\n"}, 0, 0,
       [](GameManager& g) { g.miMissionBlackBlockCount = 5; g.miMoveCount = 0; }, Ret_Mission::Fail},
      {"colour blockers counted", {"moves 5\nmission DisColorBlockCount 2\n"}, 0, 0,
       [](GameManager& g) { g.miMissionDisColorBlockCount = 2; }, Ret_Mission::Clear},
      // A board without blockers has met its blocker goal.
      {"no blocker left", {"moves 5\nmission DisBlock 1\n"}, 0, 0, moves(5), Ret_Mission::Clear},
      // Kinds that only the common rule decides.
      {"coloured slate goal, moves left", {"moves 5\nmission fSlate_Red 3\n"}, 0, 0, moves(2), Ret_Mission::None},
      // A crayon goal is met once no crayon is left in a box (a board without boxes has none).
      {"crayon goal, no crayon left", {"moves 5\nmission Crayon 5\n"}, 0, 0, moves(0), Ret_Mission::Clear},
      {"empty slot past the goals", {"moves 5\nmission Score 10\n"}, 0, 2, moves(0), Ret_Mission::Fail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c);
    c.setUp(*gm);
    EXPECT_EQ(gm->CheckMission(c.slot), c.expect);
    if (c.expect == Ret_Mission::Clear && gm->Boss_Stage) {
      EXPECT_TRUE(field->mFieldUI_GameClear);
    }
    gm->Boss_Stage = false;
    field->mFieldUI_GameClear = false;
  }
}

TEST_F(MissionTest, TheWalkStopsAtAFailAndCountsEmptySlotsAsMet) {
  // A failed first slot ends the walk although the second is met.
  StartStage({Map("M1", "moves 5\nmission Score 1000\nmission Block Red 1\n")});
  gm->PlusMissionBlockCount(1);
  gm->miMoveCount = 0;
  EXPECT_FALSE(gm->CheckMissionCount());
  EXPECT_FALSE(gm->mbAllBlockCreateCheck);
  // An empty slot before a real goal is passed over.
  StartStage({Map("M1", "moves 5\nmission None 0\nmission Score 100\n")});
  gm->miTargetScore = 100;
  EXPECT_EQ(gm->GetMissionTypeCnt(), 1);
  EXPECT_TRUE(gm->CheckMissionCount());
  EXPECT_TRUE(gm->mbAllBlockCreateCheck);
  // A map without goals is met.
  StartStage({Map("M1", "moves 5\n")});
  EXPECT_TRUE(gm->CheckMissionCount());
}

TEST_F(MissionTest, ADestroyedBlockCountsForTheLastSlotOfItsKind) {
  StartStage({Map("M1", "moves 5\nmission Block Red 5\nmission DisBlockCount 3\nmission Block Red 2\n")});
  EXPECT_EQ(gm->GetMissionIndexByBlockType(BlockType::RedBlock), 2);
  EXPECT_EQ(gm->GetMissionIndexByBlockType(BlockType::RedBlock_V), -1);  // variants count by their own rule
  EXPECT_EQ(gm->GetMissionIndexByBlockType(BlockType::BlueBlock), -1);
  EXPECT_EQ(gm->GetMissionIndexByBlockType(BlockType::DisBLv01), 1);
  EXPECT_EQ(gm->GetMissionIndexByBlockType(BlockType::Compass), -1);
  EXPECT_EQ(GameManager::GetMissionIconByMissionType(MissionType::Score), "StarYellow");
  EXPECT_EQ(GameManager::GetMissionIconByMissionType(MissionType::DisColor), "");
  EXPECT_EQ(GameManager::GetMissionIconByMissionType(static_cast<MissionType>(44)), "");
}

TEST_F(MissionTest, TheStageStartsWithTheMovesOfAllItsMapsAndAResetClearsTheCounters) {
  StartStage({Map("M1", "moves 20\nmission Score 100\n"), Map("M2", "moves 15\nmission Score 100\n"),
              Map("M3", "moves 10\nmission Score 100\n")});
  EXPECT_EQ(gm->miMoveCount, 45);
  EXPECT_EQ(gm->mgamestate, GameState::BlockWait);
  ASSERT_NE(gm->mCurMapData, nullptr);
  EXPECT_EQ(gm->mCurMapData->mName, "M1");
  gm->miTargetScore = 500;
  gm->miStageScore = 300;
  gm->PlusMissionBlockCount(0);
  gm->miMissionBagCount = 2;
  gm->mbStageComplete = gm->mbShowStageClear = true;
  gm->isMoveConunt = gm->inputWaitOneMoreCheck = gm->mbSkillActivated = gm->bShuffleCheck = true;
  gm->mbHintPause = true;
  gm->miCurFieldMapsIndex = 2;
  gm->BronzeKeyCount = 1;
  gm->ResetStage();
  EXPECT_EQ(gm->mgamestate, GameState::MapLookAround);
  EXPECT_EQ(gm->miMoveCount, 45);
  EXPECT_EQ(gm->miCurFieldMapsIndex, 0);
  EXPECT_EQ(gm->miTargetScore + gm->miStageScore + gm->GetMissionBlockCount(0) + gm->miMissionBagCount, 0);
  EXPECT_FALSE(gm->mbStageComplete || gm->mbShowStageClear);
  EXPECT_FALSE(gm->isMoveConunt || gm->inputWaitOneMoreCheck || gm->mbSkillActivated || gm->bShuffleCheck);
  EXPECT_FALSE(gm->mbHintPause);
  EXPECT_EQ(gm->BronzeKeyCount, 1);  // keys are the board build's to reset
  EXPECT_TRUE(gm->mCellDataDicList.empty());
}

// Two maps that set the same Block goal in the same slot: the destroyed blocks count on past the
// first map's own goal, up to the stage total the mission test asks for, and no further.
TEST_F(MissionTest, ABlockGoalSharedByTwoMapsCountsUpToTheStageTotal) {
  StartStage({Map("M1", "moves 10\nmission Block Red 2\n", {"R . R . R . R . R"}),
              Map("M2", "moves 10\nmission Block Red 2\n")});
  ASSERT_EQ(gm->GetMissionCount(0, true), 4);
  auto destroyRed = [&] {
    BlockData* b = nullptr;
    for (int i = 0; i < 81 && !b; ++i)
      if (BlockData* c = gm->GetBlockData(i); c && c->mType == BlockType::RedBlock && !c->mbCheckMissionDone) b = c;
    ASSERT_NE(b, nullptr);
    b->CheckMission();
  };
  for (int n = 0; n < 5; ++n) destroyRed();
  EXPECT_EQ(gm->GetMissionBlockCount(0), 4);
  EXPECT_EQ(gm->CheckMission(0), Ret_Mission::Clear);
}
