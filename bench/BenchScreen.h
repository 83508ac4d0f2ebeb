#pragma once
// The screen the board benchmarks play on: headless, logs silenced, the UI root with a dark
// background and the field clipped to the board, and a drawing system when the frames are drawn.
#include <cstdlib>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/UI.h"
#include "engine/Widgets.h"
#include "stage/FieldUI.h"

struct BenchBoardScreen {
  eng::Engine engine{eng::EngineConfig{true, true}};
  GameManager* gm = nullptr;
  FieldUI* field = nullptr;
  std::unique_ptr<eng::UISystem> ui;

  explicit BenchBoardScreen(bool drawn) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    eng::SetLogSink([](eng::LogLevel, const std::string&) {});
    engine.RegisterScene("Empty", [](eng::Scene&) {});
    engine.LoadSceneNow("Empty");
    if (drawn) ui = std::make_unique<eng::UISystem>(engine);
    gm = GameManager::Instance();
    gm->mbApplicationStart = true;
    eng::Object* root = eng::Object::Create("UI Root");
    auto* bg = root->CreateChild("Background")->AddComponent<eng::Texture>();
    bg->SetSize(720, 1280);
    bg->color = eng::Color::FromRGB(0x0d2a40);
    bg->depth = -10;
    eng::Object* fieldObj = root->CreateChild("FieldUI");
    auto* clip = fieldObj->AddComponent<eng::Panel>();
    clip->clipping = true;
    clip->clipRect = {-339, -339, 339, 339};
    field = fieldObj->AddComponent<FieldUI>();
    gm->mFieldUI = field;
    gm->PreloadBlockPool(200);
  }
  ~BenchBoardScreen() {
    ui.reset();
    if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
    eng::SetLogSink({});
  }
  BenchBoardScreen(const BenchBoardScreen&) = delete;
  BenchBoardScreen& operator=(const BenchBoardScreen&) = delete;
};
