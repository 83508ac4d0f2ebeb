// Frames of the stage screen (stage 1: the HUD, the partner, the board and its background) while
// a colour bomb swapped with a line block plays out, from the swap to the still board, and quiet
// frames waiting for input. Each iteration of the pair benchmarks is one whole pair; the counters
// are per frame:
//   logic_us      mean CPU time of the engine frame (turn loop, blocks, effects, tweens)
//   logic_max_us  the slowest logic frame of the pair
//   draw_ms       mean time of drawing the frame off screen with SDL's software renderer
// The stage's score goal is put out of reach and its moves topped up, so it never ends.
// Assets come from GH_ASSETS (default: the build's assets folder beside this program's folder).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "blocks/BlockData.h"
#include "board/StageMap.h"
#include "core/GameManager.h"
#include "core/Scenes.h"
#include "engine/Engine.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "engine/UIEvents.h"
#include "platform/PrefStore.h"
#include "stage/HudEntry.h"

namespace {

std::filesystem::path AssetsDir() {
  if (const char* a = std::getenv("GH_ASSETS")) return a;
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "assets";
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct Stage {
  platform::PrefStore store;
  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<eng::UISystem> ui;
  GameManager* gm = nullptr;

  // Stops with the stage's opening talk just up when `atTalk`, else taps through it to input.
  explicit Stage(bool atTalk = false) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::SetLogSink([](eng::LogLevel, const std::string&) {});
    platform::SetPrefs(&store);
    eng::Resources::SetRoot(AssetsDir());
    eng::Layouts::ClearCache();
    eng::Random::SeedAll(1);
    engine = std::make_unique<eng::Engine>(eng::EngineConfig{true, true});
    ui = std::make_unique<eng::UISystem>(*engine);
    RegisterGameScenes(*engine);
    RegisterStageEntryScene(*engine, 1);
    engine->LoadSceneNow("StageEntry");
    gm = GameManager::Instance();
    if (atTalk) {
      for (int f = 0; f < 3000 && !TalkUp(); ++f) engine->RunFrame();
      return;
    }
    // The stage's story talk, when it has one, is tapped through as a player does.
    for (int f = 0; f < 3000 && !(engine->ActiveSceneName() == "Game" && gm->mgamestate == GameState::InputWait); ++f) {
      eng::Object* top = gm->PeekUIFocus();
      if (top && top->Name() == "Panel_CharacterTalk" && f % 60 == 59)
        if (eng::Object* bg = eng::Object::FindGlobal("Popup Root/Panel_CharacterTalk/BG_Game")) {
          const eng::Vec3 w = bg->WorldPosition();
          eng::Input::PointerDown({w.x, w.y});
          engine->RunFrame();
          eng::Input::PointerUp({w.x, w.y});
        }
      engine->RunFrame();
    }
    KeepGoing();
    // Two seconds of play drawn as a window draws them, so the screen is as a player sees it.
    for (int f = 0; f < 120; ++f) {
      engine->RunFrame();
      ui->DrawNow();
    }
  }
  ~Stage() {
    if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
    ui.reset();
    engine.reset();
    platform::SetPrefs(nullptr);
    eng::SetLogSink({});
  }
  bool TalkUp() {
    eng::Object* top = gm->PeekUIFocus();
    return top && top->Name() == "Panel_CharacterTalk";
  }
  // The stage never ends: its counted goals are put out of reach, and a stage whose goals are
  // all on the board (stage 1's slates, which the first pair breaks) gets a score goal out of
  // reach in a free slot, which the HUD does not show. Without it the stage is cleared after the
  // first pair and its closing talk covers the rest of the benchmark.
  void KeepGoing() {
    if (auto* m = const_cast<MapData*>(gm->mCurMapData)) {
      auto& types = m->m_ListMissionType;
      if (std::find(types.begin(), types.end(), MissionType::Score) == types.end())
        if (auto free = std::find(types.begin(), types.end(), MissionType::None); free != types.end())
          *free = MissionType::Score;
      for (int& goal : m->miM_Count) goal = 1 << 30;
    }
    gm->miMoveCount = 99;
  }
  static bool Plain(const BlockData* b) {
    const int t = b ? static_cast<int>(b->mType) : 0;
    return b && b->mState == BlockState::Wait && t >= 1 && t <= 36 && (t - 1) % 6 == 0 && b->mSType == SBlockType::None;
  }
  // A colour bomb and a vertical line block on two neighbours low on the board, swapped.
  bool SwapPair() {
    for (int y = 7; y >= 0; --y)
      for (int x = 0; x < 9; ++x) {
        BlockData* a = gm->GetBlockData(GameManager::GetIdx(x, y));
        BlockData* b = gm->GetBlockData(GameManager::GetIdx(x, y + 1));
        if (!Plain(a) || !Plain(b)) continue;
        a->mType = BlockType::Bomb01;
        a->mSType = SBlockType::ColorBomb;
        a->UpdateData();
        b->mSType = SBlockType::VLine;
        b->UpdateData();
        // As a player's drag does: the hint stops before the swap, and its timer goes on after.
        gm->HintClear(true);
        const bool swapped = gm->StartSwapTurn(a, Direction::Down);
        gm->HintClear(false);
        if (swapped) return true;
        return false;
      }
    return false;
  }
  bool Settled() const { return gm->mgamestate == GameState::InputWait; }
};

// The pair drawn: every frame's logic and drawing, timed apart.
void BM_StagePairFrame(benchmark::State& state) {
  const bool drawn = state.range(0) == 1;
  Stage s;
  double logic = 0, logicMax = 0, draw = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.KeepGoing();
    if (!s.SwapPair()) {
      state.SkipWithError("no pair could be swapped");
      break;
    }
    state.ResumeTiming();
    for (int f = 0; f < 3000 && (f < 2 || !s.Settled()); ++f) {
      const double t0 = Now();
      s.engine->RunFrame();
      const double t1 = Now();
      if (drawn) s.ui->DrawNow();
      const double t2 = Now();
      logic += t1 - t0;
      logicMax = std::max(logicMax, t1 - t0);
      draw += t2 - t1;
      ++frames;
    }
    state.PauseTiming();
    if (!s.Settled()) {
      state.SkipWithError("the pair did not settle");
      break;
    }
    s.engine->RunFrames(120);  // the board comes to rest, the partner settles
    state.ResumeTiming();
  }
  const double n = static_cast<double>(std::max<int64_t>(1, frames));
  state.counters["frames"] = n / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["logic_us"] = logic / n * 1e6;
  state.counters["logic_max_us"] = logicMax * 1e6;
  if (drawn) state.counters["draw_ms"] = draw / n * 1e3;
}
BENCHMARK(BM_StagePairFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(6);

// A quiet frame at input: the turn loop waiting, the partner idling; drawn or not.
void BM_StageQuietFrame(benchmark::State& state) {
  const bool drawn = state.range(0) == 1;
  Stage s;
  for (auto _ : state) {
    s.KeepGoing();
    s.engine->RunFrame();
    if (drawn) s.ui->DrawNow();
  }
}
BENCHMARK(BM_StageQuietFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The stage's opening talk, drawn from the frame it shows: the dim and the panel fade in, the
// first line types out, then it waits for a tap. Each iteration is one drawn frame after the
// first (the screen's first drawing, which rasterises its pictures).
//   draw_ms         mean time of drawing a frame
//   first_s_ms      the same over the first second (the fade-in and the typing)
//   first_frame_ms  the first frame
void BM_StageTalkFrame(benchmark::State& state) {
  Stage s(true);
  if (!s.TalkUp()) {
    state.SkipWithError("the stage's talk did not show");
    return;
  }
  s.engine->RunFrame();
  const double f0 = Now();
  s.ui->DrawNow();
  state.counters["first_frame_ms"] = (Now() - f0) * 1e3;
  double draw = 0, first = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    s.engine->RunFrame();
    const double t0 = Now();
    s.ui->DrawNow();
    const double t = Now() - t0;
    draw += t;
    if (frames < 60) first += t;
    ++frames;
  }
  if (!s.TalkUp()) state.SkipWithError("the talk closed by itself");
  state.counters["draw_ms"] = draw / static_cast<double>(std::max<int64_t>(1, frames)) * 1e3;
  state.counters["first_s_ms"] = first / static_cast<double>(std::min<int64_t>(60, std::max<int64_t>(1, frames))) * 1e3;
}
BENCHMARK(BM_StageTalkFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
