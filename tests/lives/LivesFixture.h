#pragma once
// A headless engine on the fixed step (60 frames a second of real and game time), a fresh
// preference store, the wall clock held by hand and the game manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/Clock.h"
#include "platform/PrefStore.h"

namespace livestest {

inline platform::DateTime At(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
  return *platform::DateTime::FromCivil(y, mo, d, h, mi, s);
}

class LivesFixture : public ::testing::Test {
 protected:
  platform::PrefStore store;
  eng::Engine engine{eng::EngineConfig{true, true}};
  std::vector<std::string> logs;
  GameManager* gm = nullptr;

  void SetUp() override {
    platform::SetPrefs(&store);
    platform::Clock().SetOverride(At(2026, 12, 22, 10, 0, 0));  // a Tuesday
    eng::SetLogSink([this](eng::LogLevel, const std::string& t) { logs.push_back(t); });
    engine.RegisterScene("S", [](eng::Scene&) {});
    engine.LoadSceneNow("S");
    gm = GameManager::Instance();
  }
  void TearDown() override {
    if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
    eng::SetLogSink(nullptr);
    platform::Clock().ClearOverride();
    platform::SetPrefs(nullptr);
  }
  void Seconds(double s) { engine.RunFrames(static_cast<int>(s * 60 + 0.5)); }
  bool Logged(const std::string& part) const {
    for (auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace livestest
