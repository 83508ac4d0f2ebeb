#pragma once
// The base of engine-level tests: a headless engine on the fixed step with one empty scene
// loaded, so objects can be made at once and real frames driven with engine.RunFrame().
#include <gtest/gtest.h>

#include "engine/Engine.h"

class EngineTest : public ::testing::Test {
 protected:
  eng::Engine engine{eng::EngineConfig{true, true}};
  void SetUp() override {
    engine.RegisterScene("S", [](eng::Scene&) {});
    engine.LoadSceneNow("S");
  }
};
