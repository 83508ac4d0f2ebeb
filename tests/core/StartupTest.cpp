// The start-up chain across the first scenes, run headless with the fixed step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/Scenes.h"
#include "engine/Engine.h"

namespace {

// Runs the first scenes frame by frame and checks when each one hands over to the next. Every
// scene change is recorded with the frame count at which it was reported, so tests can check exact
// timing as well as the final scene. GameManager is reached statically, so it is quit after each
// test.
class StartupTest : public ::testing::Test {
 protected:
  eng::Engine engine{eng::EngineConfig{true, true}};
  std::vector<std::pair<std::string, uint64_t>> changes;
  void SetUp() override {
    RegisterGameScenes(engine);
    // Registered before any scene is loaded, so the first load is recorded too and Title becomes
    // entry 1, not 0.
    engine.OnSceneChanged([this](const std::string& n) { changes.push_back({n, engine.FrameCount()}); });
  }
  void TearDown() override {
    if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
  }
};

TEST_F(StartupTest, FakeTitleWaitsFiveRealSecondsThenLoadsTitle) {
  engine.LoadSceneNow("FakeTitle");
  // The screen starts in frame 1; 5 s (300 frames) later the title loads at that frame's end.
  engine.RunFrames(300);
  EXPECT_EQ(engine.ActiveSceneName(), "FakeTitle");
  engine.RunFrame();
  EXPECT_EQ(engine.ActiveSceneName(), "Title");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].second, 301u);
  // The manager still holds the old type, as Title has been loaded but has not yet run a frame.
  EXPECT_EQ(GameManager::Instance()->mSceneType, SceneType::FakeTitle);
  engine.RunFrame();
  EXPECT_EQ(GameManager::Instance()->mSceneType, SceneType::Title);
}

TEST_F(StartupTest, TimeScaleDoesNotHoldTheFirstScene) {
  engine.LoadSceneNow("FakeTitle");
  // With game time stopped the title must still come after the same 301 frames, so the wait cannot
  // depend on scaled time.
  engine.SetTimeScale(0);
  engine.RunFrames(301);
  EXPECT_EQ(engine.ActiveSceneName(), "Title");
}

TEST_F(StartupTest, StartingInLobbyOrGameGoesThroughFakeTitle) {
  for (const char* first : {"Lobby", "Game"}) {
    changes.clear();
    // Both passes share one engine, so the manager left by the Lobby pass is quit before the Game
    // pass begins.
    if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
    engine.LoadSceneNow(first);
    engine.RunFrames(2);
    EXPECT_EQ(engine.ActiveSceneName(), "FakeTitle") << first;
    // A few frames more than the wait itself needs, since the redirect to FakeTitle uses up some
    // of the first ones.
    engine.RunFrames(305);
    EXPECT_EQ(engine.ActiveSceneName(), "Title") << first;
    EXPECT_NE(GameManager::Instance()->mSceneType, SceneType::Lobby) << first;
  }
}

}  // namespace
