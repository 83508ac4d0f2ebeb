// The shipped stages under play: swaps that make a run are resolved by the turn loop, the board
// comes to rest, and every cell that can hold a block is filled again.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/board/ShippedStages.h"
#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "board/TileHitPart.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "stage/FieldUI.h"

namespace {

class StagePlayTest : public ::testing::Test {
 protected:
  eng::Engine engine{eng::EngineConfig{true, true}};
  GameManager* gm = nullptr;
  FieldUI* field = nullptr;

  void SetUp() override {
    engine.RegisterScene("Empty", [](eng::Scene&) {});
    engine.LoadSceneNow("Empty");
    eng::SetLogSink([](eng::LogLevel, const std::string&) {});
    gm = GameManager::Instance();
    gm->mbApplicationStart = true;
    field = eng::Object::Create("UI Root")->CreateChild("FieldUI")->AddComponent<FieldUI>();
    gm->mFieldUI = field;
  }
  void TearDown() override {
    eng::SetLogSink({});
    if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
  }

  eng::Random picker{11};

  // A cell no block can reach until a cover is cleared: the cell it falls from and the two beside
  // that one (where a slide would come from) are covered, off the board or not cells at all. Ink
  // that grows over the blocks above a cell shuts it in like this.
  bool SealedIn(int idx) const {
    CellData* c = gm->GetCellData(idx);
    CellData* from = c ? gm->GetCellData(c->miPrevIdx) : nullptr;
    if (!from) return false;
    auto blocks = [&](int x, int y) {
      if (!GameManager::IsValidCellIndex(x, y)) return true;
      CellData* o = gm->GetCellData(GameManager::GetIdx(x, y));
      // A way's walker or enemy stands in the fall as a cover does.
      return !o || o->mBType == TileType::None || (o->mFType != TileType::None && o->mFType != TileType::Bubble) ||
             o->WayCharType != TileType::None;
    };
    const bool vertical = (c->miIdx - from->miIdx) % 9 == 0;
    const int dx = vertical ? 1 : 0, dy = vertical ? 0 : 1;
    return blocks(from->miX, from->miY) && blocks(from->miX - dx, from->miY - dy) && blocks(from->miX + dx, from->miY + dy);
  }
};

TEST_F(StagePlayTest, EveryShippedMapComesToRestFullAfterTurnsOfPlay) {
  const auto content = stagemap::CompileStageFolder(GH_STAGE_SOURCES);
  ASSERT_TRUE(content.errors.empty());
  ASSERT_TRUE(LoadMapsIntoTable(*gm, content.maps));
  gm->PreloadBlockPool(81 * 5);
  for (const StageData& s : content.stages) {
    StageData stage = s;
    for (int k = 0; k < s.miMapCount; ++k) {
      // Each map plays turns of its own seed, so editing one map never changes how another plays.
      const uint64_t seed = 7000 + 10 * static_cast<uint64_t>(s.miIndex) + static_cast<uint64_t>(k);
      eng::Random::SeedAll(seed);
      picker = eng::Random(seed);
      gm->DeathAllBlockData();
      gm->ClearBoard();
      gm->mgamestate = GameState::None;
      engine.RunFrame();
      gm->mCurStageData = &stage;
      gm->miCurFieldMapsIndex = k;
      gm->mCurMapData = gm->GetStageMapData(k);
      gm->miMoveCount = 50;
      field->CreateCellBlockData();
      gm->mgamestate = GameState::InputWait;
      const std::string where = "stage " + std::to_string(s.miIndex) + " map " + std::to_string(k + 1);
      int turns = 0;
      for (; turns < 20; ++turns) {
        int i = 0;
        Direction dir = Direction::None;
        if (!RunFinder(*gm, [&](int idx) { return gm->GetBlockData(idx); }).FindSwap(picker, i, dir)) break;
        ASSERT_TRUE(gm->StartSwapTurn(gm->GetBlockData(i), dir)) << where;
        int f = 1;
        // Input also waits for a way character's walk and a gimmick's attack.
        auto atRest = [&] { return gm->mgamestate == GameState::InputWait && !gm->MoveStart && !gm->FireStart; };
        for (; f <= 6000 && !atRest(); ++f) engine.RunFrame();
        ASSERT_TRUE(atRest()) << where << ": the board did not come to rest, turn " << turns;
      }
      EXPECT_GE(turns, 3) << where << ": too few moves found";
      std::ostringstream empty;
      for (int i = 0; i < 81; ++i) {
        CellData* c = gm->GetCellData(i);
        if (c && GameManager::IsPossibleBlockInCell(c) && !gm->GetBlockData(i) && !SealedIn(i))
          empty << " (" << i % 9 << "," << i / 9 << ")";
      }
      EXPECT_EQ(empty.str(), "") << where << ": cells left empty after " << turns << " turns";
    }
  }
}

// The start popup shows a map's goal numbers as its source gives them; the top bar, the goal
// announcement and the clear test count what is on the board for the goals the board counts
// (slates, ice, blockers, ...). Each map is built alone, as the stage set-up builds it, so its
// pieces are its own; a map whose number differs shows the player two counts of one goal.
TEST_F(StagePlayTest, EveryMapsGoalNumbersAreWhatItsBoardCounts) {
  const auto content = stagemap::CompileStageFolder(GH_STAGE_SOURCES);
  ASSERT_TRUE(content.errors.empty());
  ASSERT_TRUE(LoadMapsIntoTable(*gm, content.maps));
  gm->PreloadBlockPool(81 * 5);
  std::ostringstream faults;
  int checked = 0;
  for (const auto& [name, source] : content.maps) {
    StageData stage;
    stage.miIndex = 1;
    stage.miMapCount = 1;
    stage.mMapName[0] = name;
    stage.miWayPoint[0] = 1;
    gm->DeathAllBlockData();
    gm->ClearBoard();
    gm->miRemainGoldBarCnt = 0;  // as the stage's start sets it
    gm->mCurStageData = &stage;
    gm->miCurFieldMapsIndex = 0;
    gm->mCurMapData = gm->GetStageMapData(0);
    ASSERT_NE(gm->mCurMapData, nullptr) << name;
    field->CreateCellBlockData();
    const MapData& map = *gm->mCurMapData;
    for (size_t s = 0; s < map.m_ListMissionType.size() && s < 3; ++s) {
      const MissionType type = map.m_ListMissionType[s];
      if (type == MissionType::None || type == MissionType::Boss_Stage) continue;
      const std::string shown = field->GetMissionText(type, static_cast<int>(s));
      if (shown.empty()) continue;  // the coloured slates carry no number
      ++checked;
      if (shown != std::to_string(map.miM_Count[s]))
        faults << content.mapFiles.at(name) << ": map " << name << ": " << MissionTypeName(type) << " goal says "
               << map.miM_Count[s] << ", the board counts " << shown << "\n";
    }
  }
  EXPECT_GT(checked, 300);
  EXPECT_EQ(faults.str(), "");
}

}  // namespace
