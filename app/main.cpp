// gullhaven: the game's executable. Reads the settings, sets up the engine and the platform
// stand-ins, and runs the frame loop in a window or headless.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/DataFolder.h"
#include "app/Settings.h"
#include "board/StageMap.h"
#include "core/DebugTools.h"
#include "core/SaveNotices.h"
#include "platform/Links.h"
#include "core/GameManager.h"
#include "core/Scenes.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/ScriptInput.h"
#include "engine/UI.h"
#include "engine/UIEvents.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "stage/HudEntry.h"
#include "stage/StageViewer.h"
#include "tutorial/TutorialScript.h"
#include "platform/Analytics.h"
#include "platform/Http.h"
#include "platform/PrefStore.h"
#include "platform/PushInbox.h"

namespace fs = std::filesystem;

namespace {

// Window events become engine events: pointer input in UI units, the back key, pause on minimise.
// Touch arrives as SDL's synthesised mouse events.
class WindowInput {
 public:
  explicit WindowInput(eng::Renderer& r) : r_(r) {}
  // Returns false when the window was closed.
  bool Pump(eng::Engine& engine, eng::UISystem& ui) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            engine.ApplicationPause(true);
            if (platform::Prefs().Dirty()) platform::Prefs().Commit();
          }
          if (e.window.event == SDL_WINDOWEVENT_RESTORED) engine.ApplicationPause(false);
          break;
        case SDL_KEYDOWN:
          if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
            eng::Input::PressBackKey();
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) eng::Input::PointerDown(ToUI(ui, e.button.x, e.button.y));
          break;
        case SDL_MOUSEMOTION: eng::Input::PointerMove(ToUI(ui, e.motion.x, e.motion.y)); break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) eng::Input::PointerUp(ToUI(ui, e.button.x, e.button.y));
          break;
        default: break;
      }
    }
    return true;
  }

 private:
  // Window coordinates to renderer pixels (high-DPI windows differ) to UI units.
  eng::Vec2 ToUI(eng::UISystem& ui, int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(r_.Window(), &ww, &wh);
    const float sx = static_cast<float>(r_.OutputWidth()) / std::max(1, ww);
    const float sy = static_cast<float>(r_.OutputHeight()) / std::max(1, wh);
    return ui.ScreenToUI({x * sx, y * sy});
  }
  eng::Renderer& r_;
};

// SIGINT or SIGTERM in a headless run (a window turns them into SDL_QUIT): the loop ends and
// the quit path runs, as when the window is closed.
volatile std::sig_atomic_t gStopSignal = 0;
extern "C" void OnStopSignal(int) { gStopSignal = 1; }

// The built assets are there: the tables and the layouts at least.
bool AssetsPresent(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "Table", ec) && fs::is_directory(dir / "layouts", ec);
}

// --stage N and --show-stage N must name a stage of the stage table; the error names the range.
std::string CheckStageNumber(const char* option, int stageNo) {
  StageTable stages;
  if (!stages.LoadFile(stagemap::kStageTablePath) || stages.GetDic().empty())
    return "the stage table could not be read";
  const int first = stages.GetDic().begin()->first, last = stages.GetDic().rbegin()->first;
  if (stages.Get(stageNo)) return {};
  return std::string(option) + " " + std::to_string(stageNo) + ": there is no such stage; the stages are " +
         std::to_string(first) + " to " + std::to_string(last);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const fs::path exeDir = fs::absolute(fs::path(argv[0])).parent_path();
  ParsedArgs parsed = ParseSettings(args, exeDir);
  if (parsed.help) {
    std::fputs(SettingsHelp().c_str(), stdout);
    return 0;
  }
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "gullhaven: %s\n%s", parsed.error.c_str(), SettingsHelp().c_str());
    return 2;
  }
  Settings& s = parsed.settings;
  for (const std::string& w : s.warnings) eng::LogWarning(w);
  if (!AssetsPresent(s.assetsDir)) {
    std::fprintf(stderr,
                 "gullhaven: the game's assets are not in %s\n"
                 "  (scripts/play builds them; --assets DIR names another folder)\n",
                 s.assetsDir.string().c_str());
    return 2;
  }
  platform::LogHook = [](int level, const std::string& text) {
    eng::LogLine(static_cast<eng::LogLevel>(level), text);
  };
  std::optional<platform::DateTime> startNow;
  if (!s.now.empty()) {
    startNow = platform::DateTime::Parse(s.now);
    if (!startNow) {
      std::fprintf(stderr, "gullhaven: %s needs \"YYYY-MM-DD HH:MM:SS\", not \"%s\"\n", s.nowSource.c_str(),
                   s.now.c_str());
      return 2;
    }
    // The wall clock starts there and runs on with the game's own time.
    platform::Clock().SetOverride(*startNow);
  }

  // The data folder is ours for the run, or another game's (this one then saves nothing), or
  // cannot be written (saving is tried all the same, and the player is told).
  DataFolder dataFolder;
  std::string folderWhy;
  const DataFolder::State folder = dataFolder.Open(s.dataDir, folderWhy);
  // The player's progress: one file, committed atomically at the end of every frame that changed
  // it and when the game pauses or quits; the file it replaces stays as the last good save.
  platform::PrefStore prefs(s.dataDir / "prefs.json");
  switch (prefs.Load()) {
    case platform::PrefStore::LoadResult::Restored: SaveNotices::Post(SaveNotices::Kind::Restored); break;
    case platform::PrefStore::LoadResult::Damaged: SaveNotices::Post(SaveNotices::Kind::Lost); break;
    default: break;
  }
  if (folder == DataFolder::State::InUse) {
    eng::LogWarning("The data folder ", folderWhy, "; this game runs without saving");
    prefs.SetReadOnly(true);
    SaveNotices::Post(SaveNotices::Kind::InUse);
  } else if (folder == DataFolder::State::ReadOnly) {
    eng::LogError("Progress cannot be saved: ", folderWhy);
    SaveNotices::Post(SaveNotices::Kind::CannotSave);
  }
  platform::SetPrefs(&prefs);
  if (folder != DataFolder::State::InUse) platform::Analytics::SetFolder(s.dataDir);

  eng::Resources::SetRoot(s.assetsDir);
  const uint64_t seed =
      s.seed ? s.seed : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  eng::Random::SeedAll(seed);
  // A tutorial stage that the stage table does not hold yet shows its tutorial over stage 1.
  int tutorialOver = s.tutorial;
  if (s.tutorial > 0 && !CheckStageNumber("--tutorial", s.tutorial).empty()) {
    const auto stages = tutorial::TutorialStages();
    if (std::find(stages.begin(), stages.end(), s.tutorial) != stages.end()) {
      std::fprintf(stderr, "gullhaven: --tutorial %d: stage %d is not in the stage table yet; its tutorial opens over stage 1\n",
                   s.tutorial, s.tutorial);
      tutorialOver = 1;
    }
  }
  for (auto [option, stageNo] :
       {std::pair{"--stage", s.stage}, std::pair{"--show-stage", s.showStage}, std::pair{"--tutorial", tutorialOver}}) {
    if (stageNo <= 0) continue;
    if (std::string bad = CheckStageNumber(option, stageNo); !bad.empty()) {
      std::fprintf(stderr, "gullhaven: %s\n", bad.c_str());
      return 2;
    }
  }

  // A window when there is a display; otherwise (or with --headless) nothing is drawn unless a
  // screenshot asks for a frame, and then off screen.
  eng::Renderer window;
  const bool windowed = !s.headless && window.OpenWindow("Gullhaven");
  if (!s.headless && !windowed) eng::LogWarning("No display; running headless");
  if (!windowed) {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
  }

  // Links open in the desktop's browser (the link opener lets through http and https only).
  if (windowed) platform::SetLinkOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
  Debugtt::SetDebugRun(s.debug);

  eng::Engine engine(eng::EngineConfig{s.fixedStep, !windowed});
  engine.OnSceneChanged([](const std::string& name) {
    std::printf("Scene: %s\n", name.c_str());
    std::fflush(stdout);
  });
  RegisterGameScenes(engine);
  engine.AddPhaseHook(eng::Phase::EndOfFrame, [&prefs] {
    // A save that does not land is retried every frame; the player is told once.
    if (prefs.Dirty() && !prefs.Commit() && !prefs.ReadOnly()) SaveNotices::Post(SaveNotices::Kind::CannotSave);
  });
  if (startNow) engine.AddPhaseHook(eng::Phase::Input, [&engine] { platform::Clock().Advance(engine.UnscaledDeltaTime()); });
  engine.AddPhaseHook(eng::Phase::Input, [] { SaveNotices::Pump(); });

  // Push messages: the inbox file of the data folder and the command line, delivered on the game
  // thread at the start of each frame. A game that saves nothing leaves the inbox to the game
  // that holds the folder.
  if (folder != DataFolder::State::InUse) platform::Push().SetInboxFile(s.dataDir / "push_inbox.json");
  for (const std::string& p : s.push) platform::Push().QueueCommandLine(p);
  engine.AddPhaseHook(eng::Phase::Input, [] { platform::Push().Pump(); });
  // The services' stand-ins: the server's address, the network, the games-service player, the
  // advert network.
  ApplyToPlatform(s.services, s.dataDir);

  eng::UISystem ui(engine, windowed ? &window : nullptr);
  WindowInput input(window);
  if (windowed) {
    engine.OnSceneChanged([&window](const std::string& name) { window.SetTitle("Gullhaven - " + name); });
  }

  if (s.showStage > 0) {
    RegisterStageViewerScene(engine, s.showStage, std::max(1, s.showMap) - 1, !windowed && s.script.empty());
    s.firstScene = "StageView";
  } else if (s.stage > 0 || s.tutorial > 0) {
    RegisterStageEntryScene(engine, s.tutorial > 0 ? tutorialOver : s.stage, s.tutorial);
    s.firstScene = "StageEntry";
  }
  if (!engine.HasScene(s.firstScene)) {
    std::fprintf(stderr, "gullhaven: no scene named \"%s\"\n", s.firstScene.c_str());
    return 2;
  }
  engine.LoadSceneNow(s.firstScene);
  if (s.debug) ShowDebugOverlay();
  eng::ScriptInput* script = nullptr;
  if (!s.script.empty()) {
    if (!eng::ScriptInput::LoadAndRun(s.script)) return 2;
    script = eng::FindObjectOfType<eng::ScriptInput>();
  }

  using clock = std::chrono::steady_clock;
  auto next = clock::now();
  for (long long frame = 0; !engine.QuitRequested() && !gStopSignal && (s.frames == 0 || frame < s.frames);
       ++frame) {
    if (windowed && !input.Pump(engine, ui)) break;
    engine.RunFrame();
    if (script && !windowed && script->Finished()) break;
    if (!s.fixedStep || windowed) {
      // Real-time play holds the target frame rate.
      next += std::chrono::microseconds(1000000 / std::max(1, engine.TargetFrameRate()));
      auto now = clock::now();
      if (next > now) std::this_thread::sleep_until(next);
      else next = now;
    }
  }
  if (!s.screenshot.empty()) ui.SaveScreenshotNow(s.screenshot);
  engine.ApplicationQuit();
  platform::Http().Shutdown();
  if (prefs.Dirty() && !prefs.Commit()) {
    std::fprintf(stderr, "gullhaven: the last changes to the progress were not saved%s\n",
                 prefs.ReadOnly() ? " (another game holds the data folder)" : "");
    return 3;
  }
  return eng::ScriptInput::TotalFailures() > 0 ? 1 : 0;
}
