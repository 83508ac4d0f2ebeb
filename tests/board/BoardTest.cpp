// The board: building maps of cells and blocks from stage maps, fall paths and spawn queues,
// lookups by map, start colours, swaps and the board outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/board/ShippedStages.h"
#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "core/EffectManager.h"
#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "platform/PrefStore.h"
#include "stage/FieldUI.h"
#include "stage/StageViewer.h"
#include "engine/UI.h"
#include "engine/UIEvents.h"

namespace {

std::string Rows(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) s += std::string(r) + "\n";
  return s;
}
std::string Grid(const char* row) {
  std::string g;
  for (int i = 0; i < 9; ++i) g += std::string(row) + "\n";
  return g;
}

class BoardTest : public ::testing::Test {
 protected:
  eng::Engine engine{eng::EngineConfig{true, true}};
  GameManager* gm = nullptr;
  FieldUI* field = nullptr;
  StageData stage;
  std::vector<std::string> logs;

  void SetUp() override {
    // Start colours are drawn from the gameplay stream: every test starts it afresh, whatever ran before.
    eng::Random::ResetAll();
    engine.RegisterScene("Empty", [](eng::Scene&) {});
    engine.LoadSceneNow("Empty");
    eng::SetLogSink([this](eng::LogLevel, const std::string& s) { logs.push_back(s); });
    gm = GameManager::Instance();
    gm->mbApplicationStart = true;
    field = eng::Object::Create("UI Root")->CreateChild("FieldUI")->AddComponent<FieldUI>();
  }
  void TearDown() override {
    eng::SetLogSink({});
    if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
  }

  // Builds a stage of the given map sources (maps placed at points 1, 4, 7).
  void Build(const std::vector<std::string>& sources, int pool = 300) {
    gm->PreloadBlockPool(pool);
    std::map<std::string, MapData> compiled;
    for (const auto& src : sources) {
      std::vector<stagemap::SourceError> errors;
      auto m = stagemap::CompileMapSource(src, "fixture", errors);
      for (const auto& e : errors) ADD_FAILURE() << e.ToString();
      ASSERT_TRUE(m);
      stage.mMapName[static_cast<size_t>(stage.miMapCount)] = m->mName;
      stage.miWayPoint[static_cast<size_t>(stage.miMapCount)] = 1 + 3 * stage.miMapCount;
      ++stage.miMapCount;
      compiled.emplace(m->mName, *m);
    }
    ASSERT_TRUE(LoadMapsIntoTable(*gm, compiled));
    stage.miIndex = 1;
    gm->mCurStageData = &stage;
    gm->mCurMapData = gm->mMapTable.Get(stage.mMapName[0]);
    gm->miCurFieldMapsIndex = 0;
    field->CreateCellBlockData();
    field->SettingCellOutLine();
  }

  static std::string Map(const std::string& name, const std::string& layers, const char* colours = "Red Orange Yellow Green Blue") {
    return "map " + name + "\nmoves 10\nscore 100\ncolours " + colours + "\n" + layers;
  }
};

TEST_F(BoardTest, FallLinksGivePreviousAndStartIndicesAndSpawnCells) {
  // Column 0 falls straight; row 0 of columns 1..3 runs sideways into column 3; column 5 is
  // sealed at its top; cell (7,4) lies under a hole.
  Build({Map("Links", "back\n" + Rows({"# # # # # # # # #", "# # # # # # # . #", "# # # # # # # . #", "# # # # # # # . #",
                                      "# # # # # # # # #", "# # # # # # # # #", "# # # # # # # # #", "# # # # # # # # #",
                                      "# # # # # # # # #"}) +
                           "fall\n" + Rows({"v > > v v xv v . v", "v v v v v v v . v", "v v v v v v v . v", "v v v v v v v . v",
                                            "v v v v v v v v v", "v v v v v v v v v", "v v v v v v v v v", "v v v v v v v v v",
                                            ". . . . . . . . ."}))});
  ASSERT_EQ(gm->mCellDataDicList.size(), 1u);
  auto cell = [&](int x, int y) { return gm->GetCellData(GameManager::GetIdx(x, y)); };
  EXPECT_EQ(cell(0, 0)->miPrevIdx, -1);
  EXPECT_EQ(cell(0, 8)->miPrevIdx, 63);
  EXPECT_EQ(cell(0, 8)->miStartIdx, 0);
  // Two cells fall into (3,0): (2,0) and nothing else; (3,1) gets (3,0).
  EXPECT_EQ(cell(3, 0)->miPrevIdx, 2);
  EXPECT_EQ(cell(3, 8)->miStartIdx, 1);
  // (1,1) and (2,1) lie under cells that run sideways: spawn cells of their own.
  EXPECT_EQ(cell(1, 1)->miPrevIdx, -1);
  EXPECT_EQ(cell(2, 5)->miStartIdx, GameManager::GetIdx(2, 1));
  // The sealed column never refills.
  EXPECT_TRUE(cell(5, 0)->mbNoCreate);
  EXPECT_EQ(cell(5, 0)->miPrevIdx, -2);
  EXPECT_EQ(cell(5, 8)->miStartIdx, -2);
  // Under the hole.
  EXPECT_EQ(cell(7, 4)->miPrevIdx, -1);
  EXPECT_EQ(cell(7, 3)->mBaseSpriteName, "");
  EXPECT_FALSE(cell(7, 3)->mbTouchCollider);
  EXPECT_EQ(cell(0, 0)->mBaseSpriteName, "TileDark");
  EXPECT_EQ(cell(1, 0)->mBaseSpriteName, "TileLight");
  // A sideways fall turns the arrows on.
  EXPECT_TRUE(gm->IsDirectionTranform);
  EXPECT_EQ(cell(1, 0)->mArrowDirection, Direction::Right);
  // Every board cell holds one block; the hole holds none.
  EXPECT_NE(gm->GetBlockData(GameManager::GetIdx(4, 4)), nullptr);
  EXPECT_EQ(gm->GetBlockData(GameManager::GetIdx(7, 2)), nullptr);
  EXPECT_EQ(gm->mBlockDataList.size(), 78u);
}

TEST_F(BoardTest, RefillBlocksQueueBehindTheSpawnCell) {
  Build({Map("Queue", "blocks\n" + Rows({"_ . . . . . . . .", "_ . . . . . . . ."}) + Grid(". . . . . . . . .").substr(0, 18 * 7) +
                          "back\n" + Grid("# # # # # # # # #"))});
  CellData* top = gm->GetCellData(0);
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->isEmptyCell);
  EXPECT_EQ(gm->GetBlockData(0), nullptr);
  EXPECT_EQ(gm->GetNewBlockIdx(0), -1);
  field->CreateNewBlockData(9);  // a cell of the chain asks; the block queues at the chain's top
  field->CreateNewBlockData(0);
  BlockData* first = gm->GetBlockData2(-1, 0);
  BlockData* second = gm->GetBlockData2(-2, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(gm->GetNewBlockIdx(0), -3);
  // One and two pitches above the spawn cell, against the fall direction; no sprite yet.
  const eng::Vec3 sp = top->GetObject()->localPosition;
  EXPECT_FLOAT_EQ(first->GetObject()->localPosition.y, sp.y + 75.f);
  EXPECT_FLOAT_EQ(second->GetObject()->localPosition.y, sp.y + 150.f);
  EXPECT_EQ(first->mBaseSpriteName, "");
  EXPECT_EQ(first->mState, BlockState::CheckMove);
  EXPECT_TRUE(IsPlainColour(first->mType));
  // A queue of another spawn cell is counted apart.
  EXPECT_EQ(gm->GetNewBlockIdx(1), -1);
}

TEST_F(BoardTest, BlocksAreFoundByMapAndBoardIndex) {
  const std::string layers = "back\n" + Grid("# # # # # # # # #");
  Build({Map("One", layers), Map("Two", "blocks\n" + Grid("B B R R B B R R B") + "back\n" + Grid("# # # # # # # # #"))});
  ASSERT_EQ(gm->mCellDataDicList.size(), 2u);
  EXPECT_EQ(gm->mBlockDataList.size(), 162u);
  BlockData* a = gm->GetBlockData(0, 38);
  BlockData* b = gm->GetBlockData(1, 38);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(b->miNo, 1);
  EXPECT_EQ(gm->GetBlockType(1, 38), BlockType::RedBlock);
  // The current map decides the lookup without a map number.
  gm->miCurFieldMapsIndex = 1;
  EXPECT_EQ(gm->GetBlockData(38), b);
  EXPECT_EQ(gm->GetCellData(38), gm->GetCellData(1, 38));
  // The second map is laid out at its own start point, one map below.
  EXPECT_FLOAT_EQ(gm->GetCellData(0, 0)->GetObject()->localPosition.y - gm->GetCellData(1, 0)->GetObject()->localPosition.y, 700.f);
  // A pooled block still listed keeps its type but is no longer found.
  b->Delete(false);
  EXPECT_EQ(gm->GetBlockData(1, 38), nullptr);
  EXPECT_EQ(gm->GetBlockType(1, 38), BlockType::RedBlock);
}

TEST_F(BoardTest, StartColoursNeverFormAReadyRun) {
  struct Case {
    const char* colours;
    const char* blocks;  // rows of the block layer, the rest random
  };
  const Case cases[] = {
      {"Red Orange Yellow Green Blue Purple", ""},
      {"Red Green Blue", ""},
      // Preset colours to the right and below of random cells.
      {"Red Green Blue Yellow", "R . R . G . G . B\n. . . . . . . . .\nR . . B . . G . .\n"},
  };
  gm->PreloadBlockPool(81);
  for (const Case& c : cases) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      eng::Random::SeedAll(seed);
      gm->ClearBoard();
      gm->mMapTable = MapTable{};
      stage = StageData{};
      std::string blocks = c.blocks;
      int given = 0;
      for (char ch : blocks) given += ch == '\n';
      for (int y = given; y < 9; ++y) blocks += ". . . . . . . . .\n";
      Build({Map("Colours", "blocks\n" + blocks + "back\n" + Grid("# # # # # # # # #"), c.colours)}, 0);
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
          const BlockType t = gm->GetBlockType(GameManager::GetIdx(x, y));
          ASSERT_TRUE(IsPlainColour(t));
          if (x <= 6) {
            ASSERT_FALSE(t == gm->GetBlockType(GameManager::GetIdx(x + 1, y)) && t == gm->GetBlockType(GameManager::GetIdx(x + 2, y)))
                << c.colours << " seed " << seed << " row " << y;
          }
          if (y <= 6) {
            ASSERT_FALSE(t == gm->GetBlockType(GameManager::GetIdx(x, y + 1)) && t == gm->GetBlockType(GameManager::GetIdx(x, y + 2)))
                << c.colours << " seed " << seed << " column " << x;
          }
        }
      gm->DeathAllBlockData();
    }
  }
}

TEST_F(BoardTest, StartColourFallsBackWhenEveryColourIsExcluded) {
  // Two colours: a red pair to the left and a blue pair above leave nothing; the pairs rule goes
  // last and a colour still comes out.
  Build({Map("Two", "blocks\n" + Rows({"R R . B B B R R B", ". . B . . . . . .", ". . B . . . . . ."}) + Grid(". . . . . . . . .").substr(0, 18 * 6) +
                        "back\n" + Grid("# # # # # # # # #"),
             "Red Blue")});
  const BlockType t = gm->GetBlockType(GameManager::GetIdx(2, 0));
  EXPECT_TRUE(t == BlockType::RedBlock || t == BlockType::BlueBlock);
  EXPECT_EQ(GameManager::GetNormalBlockType(BlockType::None), BlockType::None);
  EXPECT_EQ(GameManager::GetNormalBlockType(BlockType::BlueBlock_B), BlockType::BlueBlock);
  EXPECT_EQ(GameManager::GetNormalBlockType(BlockType::Artifact), BlockType::Random);
}

TEST_F(BoardTest, SwapLegality) {
  // Row 0: a bamboo wall on the right of (1,0); (4,0) is in a prison; (6,0) starts empty;
  // (8,0) is a hole. Row 1: (2,1) under a bubble.
  Build({Map("Swap", "blocks\n" + Rows({". . . . . . _ . .", ". . . . . . . . ."}) + Grid(". . . . . . . . .").substr(0, 18 * 7) + "back\n" +
                         Rows({"# BR # # # # # # .", "# # # # # # # # #"}) + Grid("# # # # # # # # #").substr(0, 18 * 7) + "front\n" +
                         Rows({". . . . P1 . . . .", ". . Bubble . . . . . ."}) + Grid(". . . . . . . . .").substr(0, 18 * 7))});
  struct Case {
    int x, y;
    Direction dir;
    bool possible;   // IsPossibleSwap
    bool swapped;    // BlockData_Swap
    const char* what;
  };
  const Case cases[] = {
      {0, 0, Direction::Right, true, true, "plain neighbours"},
      {1, 0, Direction::Right, false, false, "bamboo on the own side"},
      {2, 0, Direction::Left, false, false, "bamboo on the neighbour's side"},
      {1, 0, Direction::Down, true, true, "the wall only blocks its side"},
      {3, 0, Direction::Right, false, false, "a block held in a prison"},
      {5, 0, Direction::Right, true, false, "an empty cell: allowed, but nothing to swap with"},
      {7, 0, Direction::Right, false, false, "a hole"},
      {0, 0, Direction::Up, false, false, "off the board"},
      {8, 8, Direction::Right, false, false, "off the board"},
      {2, 1, Direction::Up, false, false, "under a bubble"},
      {2, 2, Direction::Up, false, false, "toward a bubble"},
  };
  for (const Case& c : cases) {
    int next = -1;
    const int idx = GameManager::GetIdx(c.x, c.y);
    EXPECT_EQ(gm->IsPossibleSwap(idx, c.dir, next), c.possible) << c.what;
    BlockData* b = gm->GetBlockData(idx);
    if (c.swapped) {
      ASSERT_NE(b, nullptr) << c.what;
      EXPECT_TRUE(gm->BlockData_Swap(b, c.dir)) << c.what;
      EXPECT_EQ(b->miCellIdx, next) << c.what;
      EXPECT_EQ(gm->miGoBackIdx, idx);
      engine.RunFrames(10);  // the swap move ends
      EXPECT_EQ(b->mState, BlockState::CheckMove);
      EXPECT_EQ(b->GetObject()->localPosition, gm->GetCellData(next)->GetObject()->localPosition);
    } else if (b) {
      const int before = b->miCellIdx;
      EXPECT_FALSE(gm->BlockData_Swap(b, c.dir)) << c.what;
      EXPECT_EQ(b->miCellIdx, before) << c.what;
      EXPECT_EQ(gm->miGoBackIdx, idx) << "recorded even when refused: " << c.what;
    }
  }
  // Pair bursts by special kinds.
  using S = SBlockType;
  EXPECT_EQ(GameManager::PairBurst(S::VLine, S::Bomb, BlockType::RedBlock, BlockType::BlueBlock), SPangType::LineBomb);
  EXPECT_EQ(GameManager::PairBurst(S::Bomb, S::HLine, BlockType::RedBlock, BlockType::BlueBlock), SPangType::LineBomb);
  EXPECT_EQ(GameManager::PairBurst(S::Count, S::ColorBomb, BlockType::RedBlock, BlockType::Bomb01), SPangType::None);
  EXPECT_EQ(GameManager::PairBurst(S::ColorBomb, S::None, BlockType::Bomb01, BlockType::DisColor_Red), SPangType::None);
  EXPECT_EQ(GameManager::PairBurst(S::ColorBomb, S::None, BlockType::Bomb01, BlockType::GreenBlock), SPangType::ColorBomb);
  EXPECT_EQ(GameManager::PairBurst(S::ColorBomb, S::ColorBomb, BlockType::Bomb01, BlockType::Bomb01), SPangType::ColorBombX2);
}

TEST_F(BoardTest, OutlineFollowsTheEightNeighbours) {
  // (1,1) stands alone; (4,1) has only its upper-right diagonal neighbour (5,0).
  Build({Map("Shape", "back\n" + Rows({". . . . . # . . .", ". # . . # . . . .", ". . . . . . . . ."}) + Grid(". . . . . . . . .").substr(0, 18 * 6))});
  CellData* alone = gm->GetCellData(GameManager::GetIdx(1, 1));
  CellData::OutLine all;
  all.Line_Up = all.Line_Down = all.Line_Left = all.Line_Right = true;
  all.BigEdge_Up_Left = all.BigEdge_Up_Right = all.BigEdge_Down_Left = all.BigEdge_Down_Right = true;
  EXPECT_EQ(alone->mOutLine, all);
  CellData* diag = gm->GetCellData(GameManager::GetIdx(4, 1));
  EXPECT_TRUE(diag->mOutLine.Line_Up);
  EXPECT_TRUE(diag->mOutLine.Line_Right);
  EXPECT_TRUE(diag->mOutLine.SmallEdge_Up_Right);
  EXPECT_FALSE(diag->mOutLine.BigEdge_Up_Right);
  EXPECT_TRUE(diag->mOutLine.BigEdge_Up_Left);
}

TEST_F(BoardTest, AnEmptyPoolMakesNoBlockAndSaysSo) {
  Build({Map("Pool", "back\n" + Grid("# # # # # # # # #"))}, 10);
  EXPECT_EQ(gm->mBlockDataList.size(), 10u);
  EXPECT_NE(std::find(logs.begin(), logs.end(), "Buffer empty!!!"), logs.end());
  field->CreateNewBlockData(0);  // still nothing free: no block, no crash
  EXPECT_EQ(gm->mBlockDataList.size(), 10u);
}

TEST_F(BoardTest, BlockSetUpTurnsVariantsIntoSpecialKinds) {
  Build({Map("Kinds", "blocks\n" + Rows({"BlueBlock_B ColorBomb Bomb01 GreenBlock_E RedBlock_V Empty . . ."}) +
                          Grid(". . . . . . . . .").substr(0, 18 * 8) + "back\n" + Grid("# # # # # # # # #"))});
  auto at = [&](int x) { return gm->GetBlockData(x); };
  EXPECT_EQ(at(0)->mType, BlockType::BlueBlock);
  EXPECT_EQ(at(0)->mSType, SBlockType::Bomb);
  EXPECT_EQ(at(0)->mBaseSpriteName, "BlueFrame");
  EXPECT_EQ(at(1)->mType, BlockType::Bomb01);
  EXPECT_EQ(at(1)->mSType, SBlockType::ColorBomb);
  EXPECT_EQ(at(2)->mSType, SBlockType::ColorBomb);
  EXPECT_EQ(at(3)->mType, BlockType::GreenBlock);
  EXPECT_EQ(at(3)->mSType, SBlockType::None);
  EXPECT_EQ(at(4)->mBaseSpriteName, "RedVertical");
  EXPECT_EQ(gm->GetBlockData(5), nullptr);  // the value 50 leaves the cell empty
  EXPECT_TRUE(gm->GetCellData(5)->isEmptyCell);
  EXPECT_EQ(GameManager::GetBlockSpriteNameByType(BlockType::Artifact, SBlockType::VLine), "Daruma_01");
  EXPECT_EQ(GameManager::GetBlockSpriteNameByType(BlockType::RedBlock, SBlockType::ColorBomb), "ColorBomb");
  // Burst effects by kind.
  EXPECT_EQ(GameManager::GetEffectTypeByBlockType(BlockType::DisColor_Yellow), EffectType::Pot_Yellow);
  EXPECT_EQ(GameManager::GetEffectTypeByBlockType(BlockType::Compass), EffectType::Max);
  EXPECT_EQ(GameManager::GetEffectTypeByBlockType(SBlockType::Count), EffectType::Max);
  EXPECT_EQ(GameManager::GetEffectTypeByBlockType(TileType::FSlate_Purple_Lv2), EffectType::FSlate_Purple);
  EXPECT_EQ(GameManager::GetEffectTypeByBlockType(TileType::FSlateLv3), EffectType::Max);
  EXPECT_EQ(GameManager::GetEffectTypeByBlockType(TileType::TreasureBox_Gold_Empty), EffectType::Max);
}

TEST_F(BoardTest, EveryShippedStageBuildsItsMaps) {
  const auto content = stagemap::CompileStageFolder(GH_STAGE_SOURCES);
  ASSERT_TRUE(content.errors.empty());
  ASSERT_TRUE(LoadMapsIntoTable(*gm, content.maps));
  gm->PreloadBlockPool(81 * 3);
  for (const StageData& s : content.stages) {
    gm->DeathAllBlockData();
    gm->ClearBoard();
    logs.clear();
    stage = s;
    gm->mCurStageData = &stage;
    gm->mCurMapData = gm->mMapTable.Get(stage.mMapName[0]);
    field->CreateCellBlockData();
    field->SettingCellOutLine();
    EXPECT_EQ(static_cast<int>(gm->mCellDataDicList.size()), s.miMapCount) << "stage " << s.miIndex;
    for (const auto& line : logs) ADD_FAILURE() << "stage " << s.miIndex << ": " << line;
    for (int iNo = 0; iNo < s.miMapCount; ++iNo)
      for (int i = 0; i < 81; ++i) {
        CellData* c = gm->GetCellData(iNo, i);
        ASSERT_NE(c, nullptr);
        if (GameManager::IsPossibleBlockInCell(c)) {
          EXPECT_NE(gm->GetBlockData(iNo, i), nullptr) << "stage " << s.miIndex << " map " << iNo << " cell " << i;
        }
      }
  }
}

TEST_F(BoardTest, ViewerPlaysTheDraggedSwapAsAMove) {
  eng::UISystem ui(engine);
  const auto content = stagemap::CompileStageFolder(GH_STAGE_SOURCES);
  ASSERT_TRUE(content.errors.empty());
  std::vector<tabletext::Row> stageRows;
  for (const auto& s : content.stages) stageRows.push_back(stagemap::StageRowCells(s));
  ASSERT_TRUE(LoadMapsIntoTable(*gm, content.maps));
  ASSERT_TRUE(gm->mStageTable.SetRows(stageRows));
  // Drags bubble up from the board to the viewer on the root above it.
  // The first stage whose second map is laid out below its first, with cells at (3, 4) and (4, 4).
  int stageNo = 0;
  for (const auto& s : content.stages) {
    if (stageNo || s.miMapCount < 2 || s.miWayPoint[1] != 4) continue;
    const MapData& second = content.maps.at(s.mMapName[1]);
    if (second.LayerInt(1, GameManager::GetIdx(3, 4)) != 0 && second.LayerInt(1, GameManager::GetIdx(4, 4)) != 0)
      stageNo = s.miIndex;
  }
  ASSERT_GT(stageNo, 0);
  auto* viewer = field->GetObject()->Parent()->AddComponent<StageViewer>();
  viewer->mStageNo = stageNo;
  viewer->mMapNo = 1;  // the second map, laid out below the first, is brought to the middle
  engine.RunFrame();
  ASSERT_EQ(gm->miCurFieldMapsIndex, 1);
  const int from = GameManager::GetIdx(3, 4), to = GameManager::GetIdx(4, 4);
  BlockData* dragged = gm->GetBlockData(from);
  BlockData* other = gm->GetBlockData(to);
  ASSERT_NE(dragged, nullptr);
  ASSERT_NE(other, nullptr);
  const eng::Vec3 p = gm->GetCellData(from)->GetObject()->WorldPosition();
  EXPECT_EQ(viewer->CellUnder({p.x, p.y}), from);
  EXPECT_NEAR(gm->GetCellData(40)->GetObject()->WorldPosition().x, 0.f, 0.01f);  // the shown map is centred
  eng::Input::PointerDown({p.x, p.y});
  engine.RunFrame();
  for (int i = 1; i <= 6; ++i) {
    eng::Input::PointerMove({p.x + 10.f * i, p.y});
    engine.RunFrame();
  }
  eng::Input::PointerUp({p.x + 60.f, p.y});
  // The swap is played as a move: the blocks trade places ...
  for (int f = 0; f < 30 && !(gm->mgamestate == GameState::DragWait && gm->miDragMove == 0); ++f) engine.RunFrame();
  EXPECT_EQ(gm->GetBlockData(to), dragged);
  EXPECT_EQ(gm->GetBlockData(from), other);
  EXPECT_EQ(dragged->GetObject()->localPosition, gm->GetCellData(to)->GetObject()->localPosition);
  // ... and, making no run, trade back, and the board waits for the next move.
  engine.RunFrames(30);
  EXPECT_EQ(gm->GetBlockData(from), dragged);
  EXPECT_EQ(gm->GetBlockData(to), other);
  EXPECT_EQ(gm->mgamestate, GameState::InputWait);
  EXPECT_EQ(gm->miDragMove, 0);
}

TEST_F(BoardTest, MapLinkRefillCopiesThePreviousMapsChainFromTheLinkUpward) {
  // Map 1's cell 0 is refilled from map 0's cell 72, then 63, ... up the chain; map 0's top
  // cell has no previous cell, after which refill turns random.
  Build({Map("Upper", "blocks\n" + Grid(". . . . . . . . .").substr(0, 18 * 6) + Rows({"Y . . . . . . . .", "B . . . . . . . .", "R . . . . . . . ."}) +
                          "back\n" + Grid("# # # # # # # # #")),
         Map("Lower", "back\n" + Grid("# # # # # # # # #") + "fall\n" + Rows({"@72v v v v v v v v v"}) +
                          Grid("v v v v v v v v v").substr(0, 18 * 7) + ". . . . . . . . .\n")});
  gm->miCurFieldMapsIndex = 1;
  CellData* top = gm->GetCellData(1, 0);
  ASSERT_TRUE(top->mbMapLink);
  EXPECT_EQ(top->miLinkIdx, 72);
  EXPECT_EQ(top->miPrevIdx, -1);
  field->CreateNewBlockData(0);
  field->CreateNewBlockData(0);
  field->CreateNewBlockData(0);
  BlockData* q1 = gm->GetBlockData2(-1, 0);
  BlockData* q2 = gm->GetBlockData2(-2, 0);
  BlockData* q3 = gm->GetBlockData2(-3, 0);
  ASSERT_TRUE(q1 && q2 && q3);
  EXPECT_EQ(q1->mType, BlockType::RedBlock);
  EXPECT_EQ(q2->mType, BlockType::BlueBlock);
  EXPECT_EQ(q3->mType, BlockType::YellowBlock);
  EXPECT_EQ(q1->miNo, 1);
  EXPECT_EQ(top->miLinkIdx, 45);
  // Blocks of the other map are never found through this map.
  EXPECT_EQ(gm->GetBlockData(0, -1), nullptr);
  EXPECT_EQ(gm->GetBlockData(1, 72)->miNo, 1);
  EXPECT_NE(gm->GetBlockData(1, 72), gm->GetBlockData(0, 72));
}

TEST_F(BoardTest, GoalCellsBecomeArtifactExitsFacingTheirChain) {
  Build({"map Goals\nmoves 10\nmission Artifact 2\nscore 100\ncolours Red Blue Green\nback\n" +
         Rows({"# # # # Gl # # # #"}) + Grid("# # # # # # # # #").substr(0, 18 * 7) + "# # # # Gl # # # #\n"});
  CellData* bottom = gm->GetCellData(GameManager::GetIdx(4, 8));
  CellData* top = gm->GetCellData(4);
  EXPECT_TRUE(bottom->mGoal_Down);
  EXPECT_TRUE(bottom->mbArtifactEnd);
  EXPECT_EQ(bottom->mBType, TileType::Normal);
  EXPECT_TRUE(top->mGoal_Right);  // a chain top: 4 - (-1) = 5
  // Two cells falling into one: the lower board index is the previous cell.
  EXPECT_EQ(gm->SearchCellPrevIdx(0, 13), 4);
  EXPECT_EQ(GameManager::GetIdx(9, 0), kNoCell);
  EXPECT_EQ(GameManager::GetIdx(-1, 3), kNoCell);
  EXPECT_EQ(GameManager::GetIdx(8, 8), 80);
}

TEST_F(BoardTest, LoadingTheStageTablesCountsStoryStagesAndReadsTheirStars) {
  namespace fs = std::filesystem;
  platform::PrefStore store;
  platform::SetPrefs(&store);
  EncryptedPlayerPrefs::SetInt("miStarNum_3", 2);
  const auto content = stagemap::CompileStageFolder(GH_STAGE_SOURCES);
  ASSERT_TRUE(content.errors.empty());
  const fs::path root = fs::path(testing::TempDir()) / "board_tables";
  fs::remove_all(root);
  for (const auto& [path, bytes] : stagemap::StageContentAssets(content)) {
    const fs::path f = root / (path + ".bytes");
    fs::create_directories(f.parent_path());
    std::ofstream(f, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const fs::path saved = eng::Resources::Root();
  eng::Resources::SetRoot(root);
  EXPECT_TRUE(gm->LoadStageTables());
  eng::Resources::SetRoot(saved);
  // The story stages count; the extra stages after them do not.
  const auto story = static_cast<size_t>(std::count_if(content.stages.begin(), content.stages.end(), [](const StageData& s) {
    return s.mMapName[0].find("M1") != std::string::npos;
  }));
  EXPECT_LT(story, content.stages.size());
  EXPECT_EQ(gm->miMaxStageNo, static_cast<int>(story));
  ASSERT_EQ(gm->StageStarCount.size(), story);
  EXPECT_EQ(gm->StageStarCount[2], "2");
  EXPECT_EQ(gm->StageStarCount[0], "-1");
  platform::SetPrefs(nullptr);
}

}  // namespace
