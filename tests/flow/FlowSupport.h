#pragma once
// A headless engine on the fixed step with the UI system and the built assets, for the scene
// flow: the game's start-up screens, the loading curtain and the picture cache.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/FakeLoading.h"
#include "core/GameManager.h"
#include "core/PopupLayoutTypes.h"
#include "core/UIContainer.h"
#include "data/RecollectionTextureLoader.h"
#include "engine/Engine.h"
#include "engine/Layouts.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "engine/UIEvents.h"
#include "tests/support/Tap.h"

class FlowFixture : public ::testing::Test {
 protected:
  eng::Engine engine{eng::EngineConfig{true, true}};
  std::unique_ptr<eng::UISystem> ui;
  std::vector<std::string> scenes;  // every scene change, in order

  void SetUp() override {
    eng::Resources::SetRoot(GH_TEST_ASSETS_DIR);
    eng::Layouts::ClearCache();
    ui = std::make_unique<eng::UISystem>(engine);
    EnsurePopupLayoutTypes();
    UIContainer::mbEnableBackKey = true;
    RecollectionTextureLoader::Clear();
    engine.OnSceneChanged([this](const std::string& n) { scenes.push_back(n); });
  }
  void TearDown() override {
    engine.ApplicationQuit();
    ui.reset();
    RecollectionTextureLoader::Clear();
  }

  // Runs frames until `done` holds; false when it did not within `maxFrames`.
  template <class F>
  bool RunUntil(F done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      engine.RunFrame();
    }
    return done();
  }
  void Tap(eng::Object* o) { TapObject(engine, o); }
};
