/*
 * Builds a running game for each test and drives it frame by frame. SetUp loads a small Boot scene
 * that creates the table reader, runs one frame, and only then fetches the game manager and loads
 * its tables. EnterLobby moves on to the lobby scene, the tap helpers feed input, and Top, Text
 * and Count read back what happened. The hooks set along the way point into the fixture, so
 * TearDown undoes them before its members die.
 */
#pragma once
// The real game's lobby, headless: the shipped tables, texts and layouts, a fresh preference
// store, the game manager past its start-up, and taps through the real input phase.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "core/PopupServices.h"
#include "core/Scenes.h"
#include "data/TableReader.h"
#include "engine/Engine.h"
#include "engine/Layouts.h"
#include "engine/Lists.h"
#include "engine/Tweener.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "engine/UIEvents.h"
#include "engine/Widgets.h"
#include "lobby/LobbyGlue.h"
#include "lobby/LobbyScrollView.h"
#include "lobby/LobbyTalk.h"
#include "lobby/LobbyUI.h"
#include "lobby/StoryPanels.h"
#include "platform/Adverts.h"
#include "platform/Clock.h"
#include "platform/PrefStore.h"

class LobbyFixture : public ::testing::Test {
 protected:
  platform::PrefStore store;
  eng::Engine engine{eng::EngineConfig{true, true}};
  std::unique_ptr<eng::UISystem> ui;
  // Borrowed, and null until SetUp has run the Boot scene's frame.
  GameManager* gm = nullptr;
  std::vector<std::string> effects;
  std::vector<int> startPopups;  // stages whose start popup was asked for

  void SetUp() override {
    platform::SetPrefs(&store);
    platform::Ads().Reset();  // the advert network as the settings leave it
    eng::Resources::SetRoot(GH_TEST_ASSETS_DIR);
    eng::Layouts::ClearCache();
    ui = std::make_unique<eng::UISystem>(engine);
    RegisterGameScenes(engine);
    engine.RegisterScene("Boot", [](eng::Scene&) { eng::Object::Create("TableReader")->AddComponent<TableReader>(); });
    engine.LoadSceneNow("Boot");
    engine.RunFrame();
    gm = GameManager::Instance();
    gm->LoadMessageTables();
    gm->LoadStageTables();
    gm->mbApplicationStart = true;
    gm->SetupUIRoots();
    PopupEffectListener() = [this](const std::string& k, float) { effects.push_back(k); };
    // Only the stage number is kept: the callback is dropped, so nothing waiting on it continues.
    LobbyStartPopupOverride() = [this](int stage, std::function<void()>) { startPopups.push_back(stage); };
  }
  void TearDown() override {
    // Both hooks capture this fixture and would dangle once the test ends.
    LobbyStartPopupOverride() = nullptr;
    PopupEffectListener() = nullptr;
    // Quits while the UI system and the preference store are still in place.
    if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
    ui.reset();
    platform::SetPrefs(nullptr);
  }

  LobbyUI* EnterLobby() {
    engine.LoadSceneNow("Lobby");
    engine.RunFrame();
    return gm->mLobbyUI.get();
  }
  // A player who has been here before: no first-visit story, chapter 1's opening talk seen.
  void ReturningPlayer(int clearLevel) {
    gm->SetAttendTime(platform::Clock().Now());  // today's attendance gift taken
    gm->SetFirstAccess(0);
    gm->SetFirstLobby(0);
    gm->isDialog = true;
    gm->SetiClearLevel(clearLevel);
    // Raises a chapter below 1 to 1 and leaves a later one alone.
    if (gm->GetInt_ChapterNumber() < 1) gm->SetInt_ChapterNumber(1);
    EncryptedPlayerPrefs::SetInt("Chapter_StartTalk_1", 1);
  }

  void Frames(int n) { engine.RunFrames(n); }
  // Rounds to the nearest frame at 60 a second: 0.33 s gives 19.8 + 0.5, cut to 20 frames.
  void RunSeconds(double s) { engine.RunFrames(static_cast<int>(s * 60.0 + 0.5)); }
  static eng::Vec2 At(eng::Object* o) {
    eng::Vec3 w = o->WorldPosition();
    return {w.x, w.y};
  }
  void Tap(eng::Object* o) {
    // A null object fails the test but returns from Tap alone; the caller's next lines still run.
    ASSERT_NE(o, nullptr);
    eng::Input::PointerDown(At(o));
    engine.RunFrame();
    // The position is read again, so the release follows an object that moved during the press
    // frame; the object must outlive that frame.
    eng::Input::PointerUp(At(o));
    engine.RunFrame();
  }
  void TapPath(const std::string& path) { Tap(eng::Object::FindGlobal(path)); }
  void BackKey() {
    eng::Input::PressBackKey();
    engine.RunFrame();
  }
  eng::Object* Top() const { return gm->PeekUIFocus(); }
  std::string TopName() const {
    eng::Object* t = Top();
    return t ? t->Name() : "";
  }
  std::string Text(const std::string& path) const {
    eng::Object* o = eng::Object::FindGlobal(path);
    auto* l = o ? o->GetComponent<eng::Label>() : nullptr;
    return l ? l->text() : "<none>";
  }
  int Count(const std::string& key) const {
    int n = 0;
    for (auto& e : effects) n += e == key;
    return n;
  }
};
