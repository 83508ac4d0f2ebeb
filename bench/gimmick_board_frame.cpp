// Frames of a board busy with gimmicks that act between moves: the kraken with its pushers on
// top, ink in a lower corner, an ice berg in an upper one and moss that spreads over the middle, played
// move after move (a swap that makes a run, drawn by a seeded picker, whenever the board waits for
// input), so the frames take in the kraken's pushes, the ink's spread, the ice's growth and the
// moss's infection as well as the bursts, falls and refills. Twelve moves, then the board is
// built afresh. BM_GimmickBoardFrameLogic times the engine frame alone (no drawing);
// BM_GimmickBoardFrameDraw times drawing the board of each of those frames off screen with the
// software renderer (the logic frames run untimed in between).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchScreen.h"
#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "board/StageMap.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/UI.h"
#include "engine/Widgets.h"
#include "stage/FieldUI.h"
#include "tests/board/ShippedStages.h"

namespace {

// The kraken (3 x 3) with a pusher on each side, an ice berg top right, ink bottom left, moss on
// both sides of the middle rows. Cells under the covers fall nowhere, so the cells below them are spawn cells.
std::string GimmickMap() {
  return "map BenchGimmicks\nmoves 99\nmission Boss_Stage 1\nscore 100\n"
         "colours Red Orange Yellow Green Blue\nboss 1\n"
         "back\n"
         "# # # # # # # # #\n# # # # # # # # #\n# # # # # # # # #\n# # # # # # # # #\n"
         "M M # # # # # M M\nM # # # # # # # M\n# # # # # # # # #\n# # # # # # # # #\n# # # # # # # # #\n"
         "front\n"
         ". . . KR KR KR . G1 G2\n"
         ". . K3 KR KR KR K3 G3 G4\n"
         ". . . KR KR KR . . .\n"
         ". . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n"
         "In In . . . . . . .\n"
         "fall\n"
         "v v v . . . v . .\n"
         "v v . . . . . . .\n"
         "v v v . . . v v v\n"
         "v v v v v v v v v\nv v v v v v v v v\nv v v v v v v v v\nv v v v v v v v v\nv v v v v v v v v\n"
         ". . . . . . . . .\n";
}

struct GimmickBoard : BenchBoardScreen {
  StageData stage;
  std::map<std::string, MapData> maps;
  eng::Random picker{5};
  int moves = 0, boards = 0, waited = 0;

  explicit GimmickBoard(bool drawn) : BenchBoardScreen(drawn) {
    std::vector<stagemap::SourceError> errors;
    std::optional<MapData> map = stagemap::CompileMapSource(GimmickMap(), "bench", errors);
    if (!map || !errors.empty()) std::abort();
    maps.emplace(map->mName, *map);
    if (!LoadMapsIntoTable(*gm, maps)) std::abort();
    stage.mMapName[0] = map->mName;
    stage.miWayPoint[0] = 1;
    stage.miMapCount = 1;
    stage.miIndex = 1;
  }

  bool Resting() const { return gm->mgamestate == GameState::InputWait && !gm->MoveStart && !gm->FireStart; }

  // A fresh board, as the stage start builds it.
  void Build() {
    gm->DeathAllBlockData();
    gm->ClearBoard();
    gm->mgamestate = GameState::None;
    gm->mAccelMatch.clear();
    engine.RunFrame();
    eng::Random::SeedAll(static_cast<uint64_t>(++boards));
    gm->mCurStageData = &stage;
    gm->mCurMapData = gm->mMapTable.Get(stage.mMapName[0]);
    gm->miCurFieldMapsIndex = 0;
    gm->miMoveCount = 99;
    gm->Now_Boss_Stage_Hp = 1000;
    field->CreateCellBlockData();
    gm->mgamestate = GameState::InputWait;
    moves = 0;
  }

  // Called before every frame: at rest the next swap is made (a fresh board after twelve moves,
  // when no swap makes a run, or when a move has not come to rest in a minute).
  void Step() {
    if (Resting() || ++waited > 3600) {
      waited = 0;
      int idx = 0;
      Direction dir = Direction::Right;
      if (moves >= 12 || !Resting() ||
          !RunFinder(*gm, [this](int i) { return gm->GetBlockData(i); }).FindSwap(picker, idx, dir)) {
        Build();
        return;
      }
      if (gm->StartSwapTurn(gm->GetBlockData(idx), dir)) ++moves;
    }
  }
};

void BM_GimmickBoardFrameLogic(benchmark::State& state) {
  GimmickBoard b(false);
  b.Build();
  int64_t frames = 0, attackFrames = 0;
  size_t inkMost = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.Step();
    attackFrames += b.gm->P1BlockMoveFalse || b.gm->P2BlockMoveFalse || b.gm->P3BlockMoveFalse ? 1 : 0;
    inkMost = std::max(inkMost, b.gm->InkCell.size());
    state.ResumeTiming();
    b.engine.RunFrame();
    ++frames;
  }
  // How busy the gimmicks were: frames of a kraken attack, the most ink cells at once.
  state.counters["attack_frames"] = static_cast<double>(attackFrames);
  state.counters["ink_most"] = static_cast<double>(inkMost);
  state.counters["boards"] = b.boards;
  state.counters["blocks_listed"] = static_cast<double>(b.gm->mBlockDataList.size());
  state.SetItemsProcessed(frames);
}
BENCHMARK(BM_GimmickBoardFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_GimmickBoardFrameDraw(benchmark::State& state) {
  GimmickBoard b(true);
  b.Build();
  b.ui->DrawNow();  // atlas packing and texture uploads happen once
  int widgets = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.Step();
    b.engine.RunFrame();
    state.ResumeTiming();
    b.ui->DrawNow();
    widgets = b.ui->LastWidgetCount();
  }
  state.counters["widgets"] = widgets;
  state.counters["draw_calls"] = b.ui->GetRenderer().DrawCalls();
}
BENCHMARK(BM_GimmickBoardFrameDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
