#pragma once
// The services' test set-ups: the game-service server on an ephemeral loopback port with its
// database in a fresh folder, and the real game's lobby headless over a data folder of its own
// (the shipped tables, texts and layouts, its preference store committed at the end of every
// frame as the game does), with taps through the real input phase.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "core/MsgPopupUI.h"
#include "core/Scenes.h"
#include "core/UIContainer.h"
#include "data/TableReader.h"
#include "engine/Engine.h"
#include "engine/Layouts.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "engine/UIEvents.h"
#include "engine/Widgets.h"
#include "platform/Adverts.h"
#include "platform/GamesService.h"
#include "platform/Http.h"
#include "platform/PrefStore.h"
#include "server/GameServer.h"
#include "services/CloudSaveScreen.h"

namespace svtest {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  explicit TempDir(const std::string& tag) {
    path_ = fs::temp_directory_path() /
            ("gh-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  static inline int counter_ = 0;
};

// The server on loopback, any free port.
class Server {
 public:
  explicit Server(ghserver::ServerOptions o = {}) : dir_("server") {
    o.host = "127.0.0.1";
    o.port = 0;
    o.db = dir_.path() / "gullhaven.db";
    o.logRequests = false;
    options_ = o;
    Start();
  }
  void Start() {
    std::string error;
    started_ = server_.Start(options_, error);
    EXPECT_TRUE(started_) << error;
  }
  // The game's client lets go of its kept-alive connections first, so the server stops at once.
  ~Server() {
    platform::Http().Shutdown();
    server_.Stop();
  }
  void Stop() {
    platform::Http().Shutdown();
    server_.Stop();
  }
  ghserver::GameServer& get() { return server_; }
  std::string Base() const { return server_.BaseUrl(); }
  const fs::path& DbFile() const { return options_.db; }

 private:
  TempDir dir_;
  ghserver::ServerOptions options_;
  ghserver::GameServer server_;
  bool started_ = false;
};

// The options popup's part in a cloud save: a screen with a wait overlay.
class TestOptions : public UIContainer, public CloudSaveScreen {
 public:
  bool waitShown = false;
  int waitShows = 0;
  bool closed = false;
  void ShowWaitObj() override {
    waitShown = true;
    ++waitShows;
  }
  void HideWaitObj() override { waitShown = false; }
  void ClickCloseButton() override {
    closed = true;
    GameManager::Instance()->HidePopup(GetObject());
  }
};

// One run of the game's lobby on a data folder.
class LobbyRun {
 public:
  explicit LobbyRun(const fs::path& dataDir) : prefs_(dataDir / "prefs.json") {
    prefs_.Load();
    platform::SetPrefs(&prefs_);
    platform::Ads().Reset();
    eng::Resources::SetRoot(GH_TEST_ASSETS_DIR);
    eng::Layouts::ClearCache();
    engine_ = std::make_unique<eng::Engine>(eng::EngineConfig{true, true});
    ui_ = std::make_unique<eng::UISystem>(*engine_);
    RegisterGameScenes(*engine_);
    engine_->AddPhaseHook(eng::Phase::EndOfFrame, [this] {
      if (!prefs_.Dirty()) return;
      if (onCommit) onCommit();
      prefs_.Commit();
    });
    engine_->RegisterScene("Boot", [](eng::Scene&) { eng::Object::Create("TableReader")->AddComponent<TableReader>(); });
    engine_->LoadSceneNow("Boot");
    engine_->RunFrame();
    GameManager* g = gm();
    g->LoadMessageTables();
    // As the title's loading step leaves them.
    g->LoadStageTables();
    g->MakeBossStageTable();
    TableReader::instance->SettingExtraStageData();
    g->mbApplicationStart = true;
    g->SetupUIRoots();
    g->InitLogIn();
  }
  ~LobbyRun() {
    engine_->ApplicationQuit();
    if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
    if (prefs_.Dirty()) prefs_.Commit();
    ui_.reset();
    engine_.reset();
    platform::SetPrefs(nullptr);
  }

  // Runs before every commit of the store.
  std::function<void()> onCommit;

  GameManager* gm() { return GameManager::Instance(); }
  eng::Engine& engine() { return *engine_; }
  platform::PrefStore& prefs() { return prefs_; }

  // A returning player (no first-visit story) in the lobby; unless `greetToday`, the day's
  // attendance gift was already taken.
  void EnterLobbyAsReturningPlayer(int clearLevel, bool greetToday = false) {
    GameManager* g = gm();
    if (!greetToday) g->SetAttendTime(platform::Clock().Now());
    g->SetFirstAccess(0);
    g->SetFirstLobby(0);
    g->isDialog = true;
    g->SetiClearLevel(clearLevel);
    if (g->GetInt_ChapterNumber() < 1) g->SetInt_ChapterNumber(1);
    EncryptedPlayerPrefs::SetInt("Chapter_StartTalk_1", 1);
    engine_->LoadSceneNow("Lobby");
    engine_->RunFrame();
  }
  // The options popup stand-in, open above the lobby.
  TestOptions* OpenOptions() {
    eng::Object* o = eng::Object::Create("TestOptions");
    o->AddComponent<eng::Panel>();
    auto* screen = o->AddComponent<TestOptions>();
    screen->ShowInit(0, true);
    gm()->PushUIFocus(o);
    engine_->RunFrame();
    return screen;
  }

  void Frames(int n) { engine_->RunFrames(n); }
  void Screenshot(const fs::path& file) { ui_->SaveScreenshotNow(file); }
  void RunSeconds(double s) { engine_->RunFrames(static_cast<int>(s * 60.0 + 0.5)); }
  // Frames until `done` holds, giving the server real time between frames; false after
  // `seconds` of real time.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      engine_->RunFrame();
      if (platform::Http().Pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  void Tap(eng::Object* o) {
    ASSERT_NE(o, nullptr);
    const eng::Vec3 w = o->WorldPosition();
    eng::Input::PointerDown({w.x, w.y});
    engine_->RunFrame();
    eng::Input::PointerUp({w.x, w.y});
    engine_->RunFrame();
  }
  void TapPath(const std::string& path) { Tap(eng::Object::FindGlobal(path)); }
  std::string Top() {
    eng::Object* t = gm()->PeekUIFocus();
    return t ? t->Name() : "";
  }
  // The text of the message box on top, or "" when the top is no message box.
  std::string TopMessage() {
    eng::Object* t = gm()->PeekUIFocus();
    if (!t || t->Name() != "MsgPopup") return "";
    eng::Object* l = t->Find("Popup/Center/Msg/Label");
    auto* label = l ? l->GetComponent<eng::Label>() : nullptr;
    return label ? label->text() : "";
  }
  // Taps the button of the message box on top ("BtnOK", "BtnYes", "BtnNo").
  void Answer(const std::string& button) {
    eng::Object* t = gm()->PeekUIFocus();
    ASSERT_NE(t, nullptr);
    Tap(t->Find("Popup/Bottom/" + button));
    RunSeconds(0.5);
  }
  // Waits for a message box with this text on top.
  bool WaitForMessage(const std::string& text, double seconds = 10.0) {
    return RunUntil([&] { return TopMessage() == text; }, seconds);
  }

 private:
  platform::PrefStore prefs_;
  std::unique_ptr<eng::Engine> engine_;
  std::unique_ptr<eng::UISystem> ui_;
};

// The platform's process-wide stand-ins, fresh: the network pointed at `base`, the games
// service signing in with the account file `account`.
inline void FreshServices(const std::string& base, const fs::path& account) {
  platform::Http().WaitAll(5);
  platform::Network().Reset();
  platform::Network().SetServerBase(base);
  platform::GamesService().Reset();
  platform::GamesService().SetAccountFile(account);
}

}  // namespace svtest
