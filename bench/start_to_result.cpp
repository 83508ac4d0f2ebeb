// A whole run of the game as a new player makes it, for the figures only a whole process gives:
// the game from its first scene on the fixed step, through the title, the lobby's first visit
// (narration and talks tapped through) and stage 1, played by the scripted player, to its result.
// Prints the memory in use and the peak at each screen, and the CPU time of the run.
//
//   gh_bench_start_to_result           nothing drawn (as a headless run)
//   gh_bench_start_to_result --draw    every frame drawn off screen, as a window draws them
//
// Assets come from GH_ASSETS (default: the build's assets folder beside this program's folder).
// scripts/bench runs it both ways; it is a measured run, not a Google Benchmark.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "core/Scenes.h"
#include "engine/Art.h"
#include "engine/Engine.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "engine/UIEvents.h"
#include "lobby/LobbyUI.h"
#include "platform/Clock.h"
#include "platform/PrefStore.h"
#include "stage/ResultPopupUI.h"
#include "stage/StartPopupUI.h"
#include "tests/support/ScriptedPlayer.h"

namespace fs = std::filesystem;

namespace {

fs::path AssetsDir() {
  if (const char* a = std::getenv("GH_ASSETS")) return a;
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "assets";
}

// Resident and peak resident memory of this process, in MiB.
std::pair<double, double> MemoryMiB() {
  std::ifstream in("/proc/self/status");
  double rss = 0, hwm = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) rss = std::atof(line.c_str() + 6) / 1024.0;
    if (line.rfind("VmHWM:", 0) == 0) hwm = std::atof(line.c_str() + 6) / 1024.0;
  }
  return {rss, hwm};
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class Run {
 public:
  Run(const fs::path& dataDir, bool draw) : prefs_(dataDir / "prefs.json") {
    prefs_.Load();
    platform::SetPrefs(&prefs_);
    // A fixed day, running on with the game's time, so every run meets the same daily popups.
    platform::Clock().SetOverride(*platform::DateTime::FromCivil(2026, 12, 22, 10, 0, 0));
    eng::Resources::SetRoot(AssetsDir());
    eng::Layouts::ClearCache();
    eng::Random::SeedAll(1);
    // Not headless: every frame is drawn, off screen.
    engine_ = std::make_unique<eng::Engine>(eng::EngineConfig{true, !draw});
    RegisterGameScenes(*engine_);
    engine_->AddPhaseHook(eng::Phase::Input, [this] { platform::Clock().Advance(engine_->UnscaledDeltaTime()); });
    engine_->AddPhaseHook(eng::Phase::EndOfFrame, [this] {
      if (prefs_.Dirty()) prefs_.Commit();
    });
    ui_ = std::make_unique<eng::UISystem>(*engine_);
    engine_->LoadSceneNow("FakeTitle");
  }
  ~Run() {
    engine_->ApplicationQuit();
    ui_.reset();
    engine_.reset();
    platform::SetPrefs(nullptr);
    platform::Clock().ClearOverride();
  }
  GameManager* gm() { return GameManager::Instance(); }
  std::string Scene() const { return engine_->ActiveSceneName(); }
  std::string Top() {
    eng::Object* t = gm()->PeekUIFocus();
    return t ? t->Name() : "";
  }
  bool Until(const std::function<bool()>& done, double seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      if (done()) return true;
      engine_->RunFrame();
    }
    return done();
  }
  void Frames(int n) { engine_->RunFrames(n); }
  void Tap(eng::Object* o) {
    if (!o) return;
    const eng::Vec3 w = o->WorldPosition();
    eng::Input::PointerDown({w.x, w.y});
    engine_->RunFrame();
    eng::Input::PointerUp({w.x, w.y});
    engine_->RunFrame();
  }
  void Drag(eng::Object* o, eng::Vec2 by) {
    const eng::Vec3 w = o->WorldPosition();
    eng::Input::PointerDown({w.x, w.y});
    engine_->RunFrame();
    for (int i = 1; i <= 6; ++i) {
      eng::Input::PointerMove({w.x + by.x * i / 6, w.y + by.y * i / 6});
      engine_->RunFrame();
    }
    eng::Input::PointerUp({w.x + by.x, w.y + by.y});
    engine_->RunFrame();
  }
  // Taps a panel's tap area until the panel is gone.
  bool TapThrough(const std::string& panel, const std::string& area) {
    for (int k = 0; k < 30 && Top() == panel; ++k) {
      Tap(eng::Object::FindGlobal("Popup Root/" + panel + "/" + area));
      Frames(40);
    }
    return Until([&] { return Top() != panel; }, 2.0);
  }

 private:
  platform::PrefStore prefs_;
  std::unique_ptr<eng::Engine> engine_;
  std::unique_ptr<eng::UISystem> ui_;
};

void Report(const char* screen) {
  auto [rss, peak] = MemoryMiB();
  const eng::AtlasStats a = eng::Atlas::Stats();
  std::printf("%-8s memory %6.1f MiB, peak %6.1f MiB, CPU %5.2f s; pictures %5.1f MiB in %d of %d groups\n", screen, rss,
              peak, CpuSeconds(), a.pixelBytes / 1048576.0, a.loadedGroups, a.groups);
  std::fflush(stdout);
}

bool Fail(const char* what, Run& run) {
  std::fprintf(stderr, "start_to_result: %s (scene %s, top %s)\n", what, run.Scene().c_str(), run.Top().c_str());
  return false;
}

bool Road(Run& run) {
  if (!run.Until([&] {
        eng::Object* b = eng::Object::FindGlobal("UI Root/TitleUI/Screen/Btn_Start");
        return run.Scene() == "Title" && b && b->ActiveInHierarchy();
      }, 30))
    return Fail("no start button", run);
  Report("title");
  run.Tap(eng::Object::FindGlobal("UI Root/TitleUI/Screen/Btn_Start"));
  if (!run.Until([&] { return run.Top() == "Panel_Narr"; }, 10)) return Fail("no narration", run);
  run.Frames(30);
  run.Tap(eng::Object::FindGlobal("Popup Root/Panel_Narr/BG"));
  if (!run.Until([&] { return run.Top() == "Panel_Dialogue"; }, 3)) return Fail("no first talk", run);
  run.Frames(80);
  if (!run.TapThrough("Panel_Dialogue", "Bg")) return Fail("the first talk did not end", run);
  // The day's first visit: the attendance gift, then today's mission.
  if (!run.Until([&] { return run.Top() == "AttendPopup"; }, 2)) return Fail("no attendance gift", run);
  run.Frames(30);
  run.Tap(eng::Object::FindGlobal("Popup Root/AttendPopup/Popup/Bottom/BtnCheck"));
  if (!run.Until([&] { return run.Top() == "DailyMissionPopup"; }, 2)) return Fail("no daily mission", run);
  run.Tap(eng::Object::FindGlobal("Popup Root/DailyMissionPopup/Popup/Bottom/BtnCheck"));
  if (!run.Until([&] { return run.Top() == "LobbyUI"; }, 2)) return Fail("the daily popups did not close", run);
  LobbyUI* lobby = run.gm()->mLobbyUI.get();
  if (!lobby) return Fail("no lobby", run);
  run.Frames(60);
  Report("lobby");
  run.Tap(lobby->stageStartBtn.get());
  if (run.Until([&] { return run.Top() == "Panel_Dialogue"; }, 2)) {
    run.Frames(80);
    run.TapThrough("Panel_Dialogue", "Bg");
  }
  if (!run.Until([&] { return static_cast<bool>(run.gm()->mStartPopup); }, 2)) return Fail("no start popup", run);
  run.Frames(30);
  run.Tap(run.gm()->mStartPopup->StartBtn.get());
  // The stage's own story talk, when it has one, is tapped through like the others.
  for (int k = 0; k < 3; ++k) {
    run.Until([&] {
      return (run.Scene() == "Game" && run.gm()->mgamestate == GameState::InputWait) || run.Top() == "Panel_CharacterTalk";
    }, 20);
    if (run.Top() != "Panel_CharacterTalk") break;
    run.Frames(80);
    run.TapThrough("Panel_CharacterTalk", "BG_Game");
  }
  if (!run.Until([&] { return run.Scene() == "Game" && run.gm()->mgamestate == GameState::InputWait; }, 20))
    return Fail("stage 1 did not reach input", run);
  Report("stage");
  for (int moves = 0; moves < 60 && !run.gm()->mResultPopupUI;) {
    run.Until([&] {
      return run.gm()->mgamestate == GameState::InputWait || static_cast<bool>(run.gm()->mResultPopupUI) ||
             run.Top() == "Panel_CharacterTalk";
    }, 30);
    if (run.Top() == "Panel_CharacterTalk") {
      run.Frames(80);
      run.TapThrough("Panel_CharacterTalk", "BG_Game");
      continue;
    }
    if (run.gm()->mResultPopupUI || run.gm()->mbStageComplete) break;
    std::optional<Move> m = FindMove(*run.gm());
    if (!m) {
      run.Frames(60);
      continue;
    }
    run.Drag(m->block->GetObject(), m->drag);
    ++moves;
    run.Frames(20);
  }
  for (int s = 0; s < 90 && !run.gm()->mResultPopupUI; ++s) {
    run.Until([&] { return static_cast<bool>(run.gm()->mResultPopupUI) || run.Top() == "Panel_CharacterTalk"; }, 1);
    if (run.Top() == "Panel_CharacterTalk") {
      run.Frames(80);
      run.TapThrough("Panel_CharacterTalk", "BG_Game");
    }
  }
  if (!run.gm()->mResultPopupUI) return Fail("no result", run);
  run.Frames(120);
  Report("result");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool draw = argc > 1 && std::strcmp(argv[1], "--draw") == 0;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  eng::SetLogSink([](eng::LogLevel, const std::string&) {});
  const fs::path dataDir = fs::temp_directory_path() / ("gh-start-to-result-" + std::to_string(::getpid()));
  fs::remove_all(dataDir);
  fs::create_directories(dataDir);
  bool ok = false;
  {
    Run run(dataDir, draw);
    std::printf("start to stage 1's result, %s\n", draw ? "every frame drawn" : "nothing drawn");
    ok = Road(run);
  }
  fs::remove_all(dataDir);
  return ok ? 0 : 1;
}
