// Resolving a move: a swap whose runs cascade three times, and a colour-bomb pair swapped on a
// full board, played frame by frame headless to a still board (simulated frames per second of
// CPU time); and one match pass on a full board.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/CascadeBoard.h"
#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "board/StageMap.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "stage/FieldUI.h"

namespace {

// Fills the map table from rows and an asset loader (by whichever name the table offers).
template <class Table, class Rows, class Loader>
bool FillMapTable(Table& table, const Rows& rows, const Loader& loader) {
  if constexpr (requires { table.SetRows(rows, loader); }) return table.SetRows(rows, loader);
  else return table.SetData(rows, loader);
}

struct Bench {
  eng::Engine engine{eng::EngineConfig{true, true}};
  GameManager* gm = nullptr;
  FieldUI* field = nullptr;
  StageData stage;
  std::optional<MapData> map;

  Bench() {
    eng::SetLogSink([](eng::LogLevel, const std::string&) {});
    engine.RegisterScene("Empty", [](eng::Scene&) {});
    engine.LoadSceneNow("Empty");
    gm = GameManager::Instance();
    gm->mbApplicationStart = true;
    field = eng::Object::Create("UI Root")->CreateChild("FieldUI")->AddComponent<FieldUI>();
    gm->mFieldUI = field;
    gm->PreloadBlockPool(200);
    std::vector<stagemap::SourceError> errors;
    map = stagemap::CompileMapSource(CascadeMap(), "bench", errors);
    std::vector<tabletext::Row> rows{stagemap::MapRowCells(*map)};
    FillMapTable(gm->mMapTable, rows, [this](const std::string& path) -> std::optional<std::vector<tabletext::Row>> {
      if (stagemap::StageMapAssetPath(map->mName) == path) return stagemap::StageMapAssetRows(*map);
      return std::nullopt;
    });
    stage.mMapName[0] = map->mName;
    stage.miWayPoint[0] = 1;
    stage.miMapCount = 1;
    stage.miIndex = 1;
  }
  ~Bench() {
    if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
    eng::SetLogSink({});
  }

  void Build(uint64_t seed) {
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
  }

  // Plays the swap to a still board; the frames it took and the passes that found runs.
  std::pair<int, int> Resolve() {
    gm->StartSwapTurn(gm->GetBlockData(GameManager::GetIdx(3, 7)), Direction::Down);
    int frames = 0, runs = 0, pass = gm->miCheckMatchCount;
    while (gm->mgamestate != GameState::InputWait && frames < 5000) {
      engine.RunFrame();
      ++frames;
      if (gm->miCheckMatchCount != pass) {
        pass = gm->miCheckMatchCount;
        if (!gm->mXMatchList.empty() || !gm->mYMatchList.empty()) ++runs;
      }
    }
    return {frames, runs};
  }
};

// The first seed whose refills make the move cascade exactly three times, each try on a fresh
// engine (the outcome depends on the order in which the pooled blocks update).
uint64_t ThreeStepSeed() {
  static uint64_t seed = [] {
    for (uint64_t s = 1; s < 500; ++s) {
      Bench b;
      b.Build(s);
      if (b.Resolve().second == 3) return s;
    }
    return uint64_t{1};
  }();
  return seed;
}

void BM_ResolveThreeStepCascade(benchmark::State& state) {
  const uint64_t seed = ThreeStepSeed();
  int64_t frames = 0;
  int runs = 0;
  std::unique_ptr<Bench> b;
  for (auto _ : state) {
    state.PauseTiming();
    b.reset();
    b = std::make_unique<Bench>();
    b->Build(seed);
    state.ResumeTiming();
    const auto [f, r] = b->Resolve();
    frames += f;
    runs = r;
  }
  b.reset();
  state.counters["frames_per_move"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["cascade_steps"] = runs;
  state.counters["sim_frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ResolveThreeStepCascade)->Unit(benchmark::kMillisecond);

// A colour-bomb pair swapped on the full cascade board, played to a still board: the bursts, the
// refill of every cleared cell and the cascades that follow. Argument 0: a colour bomb with a
// line block (every block of that colour becomes a line and fires); 1: two colour bombs.
void BM_ResolveColourBombPair(benchmark::State& state) {
  const bool both = state.range(0) == 1;
  int64_t frames = 0;
  std::unique_ptr<Bench> b;
  for (auto _ : state) {
    state.PauseTiming();
    b.reset();
    b = std::make_unique<Bench>();
    b->Build(1);
    BlockData* bomb = b->gm->GetBlockData(GameManager::GetIdx(3, 7));
    BlockData* other = b->gm->GetBlockData(GameManager::GetIdx(3, 8));
    bomb->mType = BlockType::Bomb01;
    bomb->mSType = SBlockType::ColorBomb;
    bomb->UpdateData();
    if (both) {
      other->mType = BlockType::Bomb01;
      other->mSType = SBlockType::ColorBomb;
    } else {
      other->mSType = SBlockType::VLine;
    }
    other->UpdateData();
    state.ResumeTiming();
    frames += b->Resolve().first;
  }
  b.reset();
  state.counters["frames_per_move"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["sim_frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ResolveColourBombPair)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CheckMatchFullBoard(benchmark::State& state) {
  Bench b;
  b.Build(1);
  b.gm->mgamestate = GameState::None;
  for (auto _ : state) b.gm->CheckMatch();
  state.counters["passes_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckMatchFullBoard)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
