// The shipped stages under play: swaps that make a run are resolved by the turn loop, the board
// comes to rest, and every cell that can hold a block is filled again.
#include <gtest/gtest.h>

#include <sstream>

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

  BlockType TypeAt(int x, int y, int sx, int sy, int tx, int ty) const {
    // The board as it would stand after swapping (sx, sy) with (tx, ty).
    if (x == sx && y == sy) { x = tx; y = ty; }
    else if (x == tx && y == ty) { x = sx; y = sy; }
    if (!GameManager::IsValidCellIndex(x, y)) return BlockType::None;
    BlockData* b = gm->GetBlockData(GameManager::GetIdx(x, y));
    return b && IsPlainColour(b->mType) ? b->mType : BlockType::None;
  }
  bool MakesRun(int sx, int sy, int tx, int ty) const {
    for (auto [cx, cy] : {std::pair{sx, sy}, std::pair{tx, ty}}) {
      const BlockType t = TypeAt(cx, cy, sx, sy, tx, ty);
      if (t == BlockType::None) continue;
      for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
        int n = 1;
        for (int k = 1; TypeAt(cx + dx * k, cy + dy * k, sx, sy, tx, ty) == t; ++k) ++n;
        for (int k = 1; TypeAt(cx - dx * k, cy - dy * k, sx, sy, tx, ty) == t; ++k) ++n;
        if (n >= 3) return true;
      }
    }
    return false;
  }
  // A swap of the current map that makes a run, drawn among all of them.
  bool FindSwap(int& x, int& y, Direction& dir) {
    std::vector<std::pair<int, Direction>> found;
    for (int i = 0; i < 81; ++i)
      for (Direction d : {Direction::Right, Direction::Down}) {
        int next = 0;
        if (!gm->GetBlockData(i) || !gm->IsPossibleSwap(i, d, next) || !gm->GetBlockData(next)) continue;
        if (MakesRun(i % 9, i / 9, next % 9, next / 9)) found.emplace_back(i, d);
      }
    if (found.empty()) return false;
    const auto& [i, d] = found[static_cast<size_t>(picker.Range(0, static_cast<int>(found.size())))];
    x = i % 9;
    y = i / 9;
    dir = d;
    return true;
  }
  eng::Random picker{11};
};

TEST_F(StagePlayTest, EveryShippedMapComesToRestFullAfterTurnsOfPlay) {
  const auto content = stagemap::CompileStageFolder(GH_STAGE_SOURCES);
  ASSERT_TRUE(content.errors.empty());
  std::vector<tabletext::Row> rows;
  for (const auto& [name, m] : content.maps) rows.push_back(stagemap::MapRowCells(m));
  ASSERT_TRUE(gm->mMapTable.SetRows(rows, [&](const std::string& path) -> std::optional<std::vector<tabletext::Row>> {
    for (const auto& [name, m] : content.maps)
      if (stagemap::StageMapAssetPath(name) == path) return stagemap::StageMapAssetRows(m);
    return std::nullopt;
  }));
  gm->PreloadBlockPool(81 * 5);
  eng::Random::SeedAll(7);
  for (const StageData& s : content.stages) {
    StageData stage = s;
    for (int k = 0; k < s.miMapCount; ++k) {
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
        int x = 0, y = 0;
        Direction dir = Direction::None;
        if (!FindSwap(x, y, dir)) break;
        ASSERT_TRUE(gm->StartSwapTurn(gm->GetBlockData(GameManager::GetIdx(x, y)), dir)) << where;
        int f = 1;
        for (; f <= 6000 && gm->mgamestate != GameState::InputWait; ++f) engine.RunFrame();
        ASSERT_EQ(gm->mgamestate, GameState::InputWait) << where << ": the board did not come to rest, turn " << turns;
      }
      EXPECT_GE(turns, 3) << where << ": too few moves found";
      std::ostringstream empty;
      for (int i = 0; i < 81; ++i) {
        CellData* c = gm->GetCellData(i);
        if (c && GameManager::IsPossibleBlockInCell(c) && !gm->GetBlockData(i)) empty << " (" << i % 9 << "," << i / 9 << ")";
      }
      EXPECT_EQ(empty.str(), "") << where << ": cells left empty after " << turns << " turns";
    }
  }
}

}  // namespace
