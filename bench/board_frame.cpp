// One frame of a busy board: the move of match_resolve (a swap whose runs cascade three times)
// played frame by frame, headless. BM_BoardFrameLogic times the engine frame alone (board and
// block logic, no drawing); BM_BoardFrameDraw times drawing the board of each of those frames to
// an off-screen canvas with the software renderer (the logic frames run untimed in between).
// Every frame of the move counts, from the swap to the still board, so the figures are the mean
// over the swap, the bursts, the falls and the refills of the cascade.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchScreen.h"
#include "bench/CascadeBoard.h"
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

namespace {

struct Board : BenchBoardScreen {
  StageData stage;
  std::optional<MapData> map;
  uint64_t seed = 1;
  int moveFrames = 0;

  explicit Board(bool drawn) : BenchBoardScreen(drawn) {
    std::vector<stagemap::SourceError> errors;
    map = stagemap::CompileMapSource(CascadeMap(), "bench", errors);
    std::vector<tabletext::Row> rows{stagemap::MapRowCells(*map)};
    gm->mMapTable.SetRows(rows, [this](const std::string& path) -> std::optional<std::vector<tabletext::Row>> {
      if (stagemap::StageMapAssetPath(map->mName) == path) return stagemap::StageMapAssetRows(*map);
      return std::nullopt;
    });
    stage.mMapName[0] = map->mName;
    stage.miWayPoint[0] = 1;
    stage.miMapCount = 1;
    stage.miIndex = 1;
  }

  // Builds the board afresh and makes the swap.
  void StartMove() {
    gm->DeathAllBlockData();
    gm->ClearBoard();
    gm->mgamestate = GameState::None;
    gm->mAccelMatch.clear();
    engine.RunFrame();
    eng::Random::SeedAll(seed);
    gm->mCurStageData = &stage;
    gm->mCurMapData = gm->mMapTable.Get(map->mName);
    gm->miCurFieldMapsIndex = 0;
    field->CreateCellBlockData();
    gm->mgamestate = GameState::InputWait;
    gm->StartSwapTurn(gm->GetBlockData(GameManager::GetIdx(3, 7)), Direction::Down);
    moveFrames = 0;
  }
  bool Resting() const { return gm->mgamestate == GameState::InputWait || moveFrames >= 5000; }
};

// Logic only: one engine frame of the board in the middle of its move.
void BM_BoardFrameLogic(benchmark::State& state) {
  Board b(false);
  b.StartMove();
  int64_t frames = 0, moves = 0;
  for (auto _ : state) {
    if (b.Resting()) {
      state.PauseTiming();
      b.StartMove();
      ++moves;
      state.ResumeTiming();
    }
    b.engine.RunFrame();
    ++b.moveFrames;
    ++frames;
  }
  state.counters["blocks_listed"] = static_cast<double>(b.gm->mBlockDataList.size());
  state.counters["moves"] = static_cast<double>(moves);
  state.SetItemsProcessed(frames);
}
BENCHMARK(BM_BoardFrameLogic)->Unit(benchmark::kMicrosecond);

// Drawing only: the board of each frame of the move drawn off screen (software renderer,
// 720 x 1280).
void BM_BoardFrameDraw(benchmark::State& state) {
  Board b(true);
  b.StartMove();
  b.ui->DrawNow();  // atlas packing and texture uploads happen once
  int widgets = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (b.Resting()) b.StartMove();
    b.engine.RunFrame();
    ++b.moveFrames;
    state.ResumeTiming();
    b.ui->DrawNow();
    widgets = b.ui->LastWidgetCount();
  }
  state.counters["widgets"] = widgets;
  state.counters["draw_calls"] = b.ui->GetRenderer().DrawCalls();
}
BENCHMARK(BM_BoardFrameDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
