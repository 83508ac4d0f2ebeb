// gullhaven: the game's executable. Reads the settings, sets up the engine and the platform
// stand-ins, and runs the frame loop in a window or headless.
#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/Settings.h"
#include "core/GameManager.h"
#include "core/Scenes.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"

namespace fs = std::filesystem;

namespace {

// A plain window that shows the active scene's name.
class SceneNameWindow {
 public:
  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      eng::LogWarning("No window (", SDL_GetError(), "); running headless");
      return false;
    }
    SDL_Rect usable{0, 0, 720, 1280};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int h = std::min(1280, usable.h - 60), w = h * 720 / 1280;
    window_ = SDL_CreateWindow("Gullhaven", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (TTF_Init() == 0) font_ = TTF_OpenFont("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 48);
    return renderer_ != nullptr;
  }
  ~SceneNameWindow() {
    if (font_) TTF_CloseFont(font_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
  }
  void Draw(const std::string& scene) {
    int w, h;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    eng::Screen::SetSize(w, h);
    SDL_SetRenderDrawColor(renderer_, 0x1f, 0x4e, 0x79, 255);
    SDL_RenderClear(renderer_);
    if (font_ && !scene.empty()) {
      SDL_Surface* s = TTF_RenderUTF8_Blended(font_, scene.c_str(), SDL_Color{255, 255, 255, 255});
      if (s) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_Rect dst{(w - s->w) / 2, (h - s->h) / 2, s->w, s->h};
        SDL_RenderCopy(renderer_, t, nullptr, &dst);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(s);
      }
    }
    SDL_RenderPresent(renderer_);
    if (scene != shown_) {
      SDL_SetWindowTitle(window_, ("Gullhaven - " + scene).c_str());
      shown_ = scene;
    }
  }
  // Returns false when the window was closed.
  bool Pump(eng::Engine& engine) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) return false;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        engine.ApplicationPause(true);
        if (platform::Prefs().Dirty()) platform::Prefs().Commit();
      }
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_RESTORED) engine.ApplicationPause(false);
    }
    return true;
  }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  TTF_Font* font_ = nullptr;
  std::string shown_;
};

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
  std::error_code ec;
  fs::create_directories(s.dataDir, ec);
  if (ec) eng::LogWarning("Cannot create the data folder ", s.dataDir.string(), ": ", ec.message());

  platform::LogHook = [](int level, const std::string& text) {
    eng::LogLine(static_cast<eng::LogLevel>(level), text);
  };
  if (!s.now.empty()) {
    auto now = platform::DateTime::Parse(s.now);
    if (!now) {
      std::fprintf(stderr, "gullhaven: --now needs \"YYYY-MM-DD HH:MM:SS\", not \"%s\"\n", s.now.c_str());
      return 2;
    }
    platform::Clock().SetOverride(*now);
  }
  // The player's progress: one file, committed atomically at the end of every frame that changed
  // it and when the game pauses or quits.
  platform::PrefStore prefs(s.dataDir / "prefs.json");
  prefs.Load();
  platform::SetPrefs(&prefs);

  eng::Resources::SetRoot(s.assetsDir);
  const uint64_t seed =
      s.seed ? s.seed : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  eng::Random::SeedAll(seed);

  eng::Engine engine(eng::EngineConfig{s.fixedStep, s.headless});
  engine.OnSceneChanged([](const std::string& name) {
    std::printf("Scene: %s\n", name.c_str());
    std::fflush(stdout);
  });
  RegisterGameScenes(engine);
  engine.AddPhaseHook(eng::Phase::EndOfFrame, [&prefs] {
    if (prefs.Dirty()) prefs.Commit();
  });

  SceneNameWindow window;
  const bool windowed = !s.headless && window.Open();
  if (!s.headless && !windowed) eng::LogWarning("Falling back to headless");

  if (!engine.HasScene(s.firstScene)) {
    std::fprintf(stderr, "gullhaven: no scene named \"%s\"\n", s.firstScene.c_str());
    return 2;
  }
  engine.LoadSceneNow(s.firstScene);

  using clock = std::chrono::steady_clock;
  auto next = clock::now();
  for (long long frame = 0; !engine.QuitRequested() && (s.frames == 0 || frame < s.frames); ++frame) {
    if (windowed && !window.Pump(engine)) break;
    engine.RunFrame();
    if (windowed) window.Draw(engine.ActiveSceneName());
    if (!s.fixedStep || windowed) {
      // Real-time play holds the target frame rate.
      next += std::chrono::microseconds(1000000 / std::max(1, engine.TargetFrameRate()));
      auto now = clock::now();
      if (next > now) std::this_thread::sleep_until(next);
      else next = now;
    }
  }
  engine.ApplicationQuit();
  if (prefs.Dirty()) prefs.Commit();
  return 0;
}
