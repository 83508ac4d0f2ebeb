// Block lookups under play: shipped stages played move by move with fixed seeds. Every answer of
// the board's block lookups must be what a plain walk over the block list, in list order, gives:
// every lookup the game makes during play (the board's own check switch), and every lookup of
// every place after each frame (here); and the boards reached after the moves must be the ones
// the game has always reached with these seeds (a digest of every cell's tiles and block).
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "tests/board/ShippedStages.h"
#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "stage/FieldUI.h"

namespace {

// The reference answers: the block list walked in order.
BlockData* ScanBlockData(const GameManager& gm, int iNo, int idx) {
  for (const auto& w : gm.mBlockDataList)
    if (BlockData* b = w.get(); b && b->miNo == iNo && b->miCellIdx == idx && b->mState != BlockState::None) return b;
  return nullptr;
}
BlockData* ScanBlockData2(const GameManager& gm, int idx, int startIdx) {
  for (const auto& w : gm.mBlockDataList)
    if (BlockData* b = w.get(); b && b->miNo == gm.miCurFieldMapsIndex && b->miCellIdx == idx &&
                                b->miNextIdxInNew == startIdx && b->mState != BlockState::None)
      return b;
  return nullptr;
}
BlockType ScanBlockType(const GameManager& gm, int iNo, int idx) {
  for (const auto& w : gm.mBlockDataList)
    if (BlockData* b = w.get(); b && b->miNo == iNo && b->miCellIdx == idx) return b->mType;
  return BlockType::Random;
}
int ScanNewBlockIdx(const GameManager& gm, int idx) {
  int smallest = 0;
  for (const auto& w : gm.mBlockDataList)
    if (BlockData* b = w.get(); b && b->miNo == gm.miCurFieldMapsIndex && b->miNextIdxInNew == idx && b->miCellIdx < smallest)
      smallest = b->miCellIdx;
  return smallest - 1;
}
bool ScanTomb(const GameManager& gm) {
  for (const auto& w : gm.mBlockDataList)
    if (BlockData* b = w.get(); b && b->isTombBlock) return true;
  return false;
}

uint64_t Fnv(uint64_t h, const std::string& s) {
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

class BlockLookupTest : public ::testing::Test {
 protected:
  eng::Engine engine{eng::EngineConfig{true, true}};
  GameManager* gm = nullptr;
  FieldUI* field = nullptr;
  eng::Random picker{23};
  int mismatches = 0;
  long checks = 0;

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
    GameManager::sCheckBlockLookups = false;
    eng::SetLogSink({});
    if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
  }

  // Every lookup the board offers, for every place a block can stand on (board and queues) of
  // every map, against the list walk.
  void CheckAllLookups(const std::string& where) {
    const int maps = static_cast<int>(gm->mCellDataDicList.size());
    for (int m = 0; m < maps; ++m)
      for (int idx = -12; idx <= 80; ++idx) {
        ++checks;
        if (gm->GetBlockData(m, idx) != ScanBlockData(*gm, m, idx) ||
            gm->GetBlockType(m, idx) != ScanBlockType(*gm, m, idx)) {
          if (++mismatches < 5) ADD_FAILURE() << where << ": map " << m << " index " << idx;
        }
      }
    for (int start = -2; start <= 80; ++start) {
      if (gm->GetNewBlockIdx(start) != ScanNewBlockIdx(*gm, start) && ++mismatches < 5)
        ADD_FAILURE() << where << ": queue place of spawn cell " << start;
      const CellData* top = gm->GetCellData(start);
      if (start != -1 && !(top && top->miPrevIdx == -1)) continue;  // refill blocks only queue behind spawn cells
      for (int q = -12; q <= -1; ++q)
        if (gm->GetBlockData2(q, start) != ScanBlockData2(*gm, q, start) && ++mismatches < 5)
          ADD_FAILURE() << where << ": refill block " << q << " of spawn cell " << start;
    }
    if (gm->isTombBlockCheack() != ScanTomb(*gm) && ++mismatches < 5) ADD_FAILURE() << where << ": tomb flag";
  }

  std::string BoardText() const {
    std::ostringstream s;
    const int maps = static_cast<int>(gm->mCellDataDicList.size());
    for (int m = 0; m < maps; ++m)
      for (int idx = 0; idx < 81; ++idx) {
        const CellData* c = gm->GetCellData(m, idx);
        const BlockData* b = ScanBlockData(*gm, m, idx);
        s << (c ? ToInt(c->mFType) : -1) << ',' << (c ? ToInt(c->mBType) : -1) << ',';
        if (b) s << ToInt(b->mType) << '/' << static_cast<int>(b->mSType) << '/' << static_cast<int>(b->mState);
        s << ';';
      }
    s << "list " << gm->mBlockDataList.size() << " moves " << gm->miMoveCount;
    return s.str();
  }

};

TEST_F(BlockLookupTest, LookupsAgreeWithTheListWalkAndPlayEndsOnTheKnownBoards) {
  const auto content = stagemap::CompileStageFolder(GH_STAGE_SOURCES);
  ASSERT_TRUE(content.errors.empty());
  ASSERT_TRUE(LoadMapsIntoTable(*gm, content.maps));
  gm->PreloadBlockPool(81 * 5);
  eng::Random::SeedAll(19);
  GameManager::sBlockLookupChecks = GameManager::sBlockLookupMismatches = 0;
  GameManager::sCheckBlockLookups = true;
  uint64_t digest = 1469598103934665603ull;
  int boards = 0;
  for (size_t si = 0; si < content.stages.size() && si < 8; ++si) {
    StageData stage = content.stages[si];
    for (int k = 0; k < stage.miMapCount; ++k) {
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
      const std::string where = "stage " + std::to_string(stage.miIndex) + " map " + std::to_string(k + 1);
      CheckAllLookups(where + " at start");
      for (int turn = 0; turn < 6; ++turn) {
        int i = 0;
        Direction dir = Direction::None;
        const RunFinder finder(*gm, [&](int idx) { return ScanBlockData(*gm, gm->miCurFieldMapsIndex, idx); });
        if (!finder.FindSwap(picker, i, dir)) break;
        ASSERT_TRUE(gm->StartSwapTurn(ScanBlockData(*gm, gm->miCurFieldMapsIndex, i), dir)) << where;
        for (int f = 0; f < 6000 && gm->mgamestate != GameState::InputWait; ++f) {
          engine.RunFrame();
          CheckAllLookups(where + " turn " + std::to_string(turn));
        }
        ASSERT_EQ(gm->mgamestate, GameState::InputWait) << where;
      }
      digest = Fnv(digest, BoardText());
      ++boards;
    }
  }
  GameManager::sCheckBlockLookups = false;
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(checks, 100000);
  EXPECT_EQ(GameManager::sBlockLookupMismatches, 0);
  EXPECT_GT(GameManager::sBlockLookupChecks, 100000);
  EXPECT_GE(boards, 8);
  // Captured from the game before the block lookups were indexed, again once special blocks
  // burst (their bursts change the boards these moves reach), and again when chapter 1's first
  // stages were redrawn with slates, specials and crates.
  EXPECT_EQ(digest, 7412296106481539225ull) << boards << " boards";
}

}  // namespace
