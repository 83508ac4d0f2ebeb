#pragma once
// A headless engine with one empty scene, a UI system and a log capture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/UI.h"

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
  int LogCount(const std::string& text) const {
    int n = 0;
    for (auto& l : logs)
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }
};
