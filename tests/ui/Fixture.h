#pragma once
// A headless engine with one empty scene, a UI system and a log capture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/UI.h"
#include "engine/Widgets.h"

class UIFixture : public ::testing::Test {
 protected:
  eng::Engine engine{eng::EngineConfig{true, true}};
  std::vector<std::string> logs;
  eng::LogSink previousSink;
  std::unique_ptr<eng::UISystem> ui;

  void SetUp() override {
    engine.RegisterScene("S", [](eng::Scene&) {});
    engine.LoadSceneNow("S");
    ui = std::make_unique<eng::UISystem>(engine);
    previousSink = eng::SetLogSink([this](eng::LogLevel, const std::string& t) { logs.push_back(t); });
  }
  void TearDown() override {
    eng::SetLogSink(previousSink);
    ui.reset();
  }
  // A sprite of the picture `name` on a new child of `parent`, named after it.
  static eng::Sprite* AddSprite(eng::Object* parent, const char* name, eng::Vec3 at, eng::Vec2 size, int depth) {
    eng::Object* o = parent->CreateChild(name);
    o->localPosition = at;
    auto* s = o->AddComponent<eng::Sprite>();
    s->SetSpriteName(name);
    s->SetSize(size.x, size.y);
    s->depth = depth;
    return s;
  }
  int LogCount(const std::string& text) const {
    int n = 0;
    for (auto& l : logs)
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }
};
