// CPU time of one frame of the game's logic in the lobby (a returning player with the partners'
// greeting and the ship under way) and in stage 1 (the HUD, the board and the turn loop idling at
// input), headless on the fixed step; the drawn variants add the off-screen drawing of the frame
// with SDL's software renderer. Assets come from GH_ASSETS (default: the build's assets folder
// beside this program's folder).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "core/Scenes.h"
#include "data/TableReader.h"
#include "engine/Engine.h"
#include "engine/Layouts.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "lobby/LobbyUI.h"
#include "platform/PrefStore.h"
#include "stage/HudEntry.h"

namespace {

std::filesystem::path AssetsDir() {
  if (const char* a = std::getenv("GH_ASSETS")) return a;
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "assets";
}

struct Game {
  platform::PrefStore store;
  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<eng::UISystem> ui;
  Game() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::SetPrefs(&store);
    eng::Resources::SetRoot(AssetsDir());
    eng::Layouts::ClearCache();
    engine = std::make_unique<eng::Engine>(eng::EngineConfig{true, true});
    ui = std::make_unique<eng::UISystem>(*engine);
    RegisterGameScenes(*engine);
  }
  ~Game() {
    if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
    ui.reset();
    engine.reset();
    platform::SetPrefs(nullptr);
  }
  void EnterLobby() {
    engine->RegisterScene("Boot", [](eng::Scene&) { eng::Object::Create("TableReader")->AddComponent<TableReader>(); });
    engine->LoadSceneNow("Boot");
    engine->RunFrame();
    GameManager* gm = GameManager::Instance();
    gm->LoadMessageTables();
    gm->LoadStageTables();
    gm->mbApplicationStart = true;
    gm->SetupUIRoots();
    gm->SetFirstAccess(0);
    gm->SetFirstLobby(1);
    gm->isDialog = true;
    gm->SetiClearLevel(7);
    gm->SetInt_ChapterNumber(1);
    EncryptedPlayerPrefs::SetInt("Chapter_StartTalk_1", 1);
    engine->LoadSceneNow("Lobby");
    engine->RunFrames(60);
  }
  void EnterStage(int stage) {
    RegisterStageEntryScene(*engine, stage);
    engine->LoadSceneNow("StageEntry");
    engine->RunFrames(600);  // the loads, the goal announcement and the first settle
  }
};

void BM_LobbyFrame(benchmark::State& state) {
  Game g;
  g.EnterLobby();
  for (auto _ : state) g.engine->RunFrame();
}
BENCHMARK(BM_LobbyFrame)->Unit(benchmark::kMicrosecond);

void BM_LobbyFrameDrawn(benchmark::State& state) {
  Game g;
  g.EnterLobby();
  g.ui->DrawNow();
  for (auto _ : state) {
    g.engine->RunFrame();
    g.ui->DrawNow();
  }
}
BENCHMARK(BM_LobbyFrameDrawn)->Unit(benchmark::kMicrosecond);

void BM_StageFrame(benchmark::State& state) {
  Game g;
  g.EnterStage(1);
  for (auto _ : state) g.engine->RunFrame();
}
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMicrosecond);

void BM_StageFrameDrawn(benchmark::State& state) {
  Game g;
  g.EnterStage(1);
  g.ui->DrawNow();
  for (auto _ : state) {
    g.engine->RunFrame();
    g.ui->DrawNow();
  }
}
BENCHMARK(BM_StageFrameDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
