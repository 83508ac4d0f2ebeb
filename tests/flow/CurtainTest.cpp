// The loading curtain and the scene loads of the game manager, over small stand-in scenes.
#include "FlowSupport.h"

#include <set>

#include "blocks/BlockData.h"
#include "engine/Widgets.h"

namespace {

class Curtain : public FlowFixture {
 protected:
  GameManager* gm = nullptr;
  FakeLoading* curtain = nullptr;

  void SetUp() override {
    FlowFixture::SetUp();
    for (const char* s : {"Title", "Lobby", "Game"}) engine.RegisterScene(s, [](eng::Scene&) {});
    engine.LoadSceneNow("Lobby");
    gm = GameManager::Instance();
    gm->SetupUIRoots();
    RecollectionTextureLoader::LoadAll();
    curtain = FakeLoading::Instance();
    scenes.clear();
  }
  // Frames until the curtain is down again after a load.
  bool UntilDown(int maxFrames = 240) {
    return RunUntil([&] { return !gm->IsSceneLoadBusy() && !curtain->GetisLoading(); }, maxFrames);
  }
};

TEST_F(Curtain, LobbyToStageUnderTimeScaleZeroRunsInRealTime) {
  engine.SetTimeScale(0);
  gm->LoadGame();
  EXPECT_TRUE(curtain->GetisLoading());
  EXPECT_FALSE(UIContainer::mbEnableBackKey);
  EXPECT_GE(curtain->miShownPicture, 4);
  EXPECT_LT(curtain->miShownPicture, 8);
  // The stage scene becomes active only after the fade-in; the back key stays off until the
  // curtain has faded out after it.
  ASSERT_TRUE(RunUntil([&] { return engine.ActiveSceneName() == "Game"; }, 120));
  EXPECT_TRUE(curtain->NextScene);
  EXPECT_TRUE(curtain->GetisLoading());
  EXPECT_FALSE(UIContainer::mbEnableBackKey);
  ASSERT_TRUE(UntilDown());
  EXPECT_TRUE(UIContainer::mbEnableBackKey);
  EXPECT_FALSE(curtain->FakeLoadingTexture->GetObject()->ActiveSelf());
  EXPECT_EQ(scenes, std::vector<std::string>{"Game"});
}

TEST_F(Curtain, SecondLoadWhileOneRunsIsRefused) {
  gm->LoadGame();
  engine.RunFrames(3);
  gm->LoadLobby();  // refused: the stage load still runs
  gm->LoadGame();   // likewise
  ASSERT_TRUE(UntilDown());
  EXPECT_EQ(scenes, std::vector<std::string>{"Game"});
  // Once it is over the next load goes through.
  gm->LoadLobby();
  ASSERT_TRUE(UntilDown());
  EXPECT_EQ(scenes, (std::vector<std::string>{"Game", "Lobby"}));
  EXPECT_LT(curtain->miShownPicture, 4);
}

TEST_F(Curtain, RetryInsideTheStageReloadsInPlace) {
  engine.LoadSceneNow("Game");
  scenes.clear();
  gm->PreloadBlockPool(3);
  BlockData* block = gm->GetBlockDataRingBuffer();
  ASSERT_NE(block, nullptr);
  gm->AddBlockData(0, 40, block, BlockType::RedBlock, 0);
  ASSERT_NE(block->mState, BlockState::None);

  gm->LoadGame();
  EXPECT_TRUE(curtain->GetisLoading());
  engine.RunFrames(2);
  EXPECT_EQ(block->mState, BlockState::None);  // pooled at once, under the rising curtain
  // Stage start 0.6 s later, the curtain falls 0.6 s after that.
  engine.RunFrames(60);
  EXPECT_TRUE(curtain->GetisLoading());
  ASSERT_TRUE(UntilDown());
  EXPECT_TRUE(scenes.empty());
  EXPECT_EQ(engine.ActiveSceneName(), "Game");
}

TEST_F(Curtain, FromTheTitleTheLobbyComesWithoutTheCurtain) {
  engine.LoadSceneNow("Title");
  scenes.clear();
  gm->LoadLobby();
  bool seen = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        seen |= curtain->GetisLoading();
        return !gm->IsSceneLoadBusy();
      },
      120));
  EXPECT_FALSE(seen);
  EXPECT_TRUE(UIContainer::mbEnableBackKey);
  EXPECT_EQ(scenes, std::vector<std::string>{"Lobby"});
}

TEST_F(Curtain, PicturesStayInTheirRange) {
  for (auto [from, to] : {std::pair{0, 4}, std::pair{4, 8}}) {
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
      curtain->RandomTextureChange(from, to);
      seen.insert(curtain->miShownPicture);
    }
    EXPECT_EQ(*seen.begin(), from);
    EXPECT_EQ(*seen.rbegin(), to - 1);
    EXPECT_EQ(seen.size(), 4u);
  }
}

TEST_F(Curtain, WithNoPicturesTheCurtainStillFadesInAndOut) {
  RecollectionTextureLoader::Clear();
  gm->LoadGame();
  EXPECT_EQ(curtain->miShownPicture, -1);
  ASSERT_TRUE(UntilDown());
  EXPECT_EQ(scenes, std::vector<std::string>{"Game"});
  EXPECT_TRUE(UIContainer::mbEnableBackKey);
}

}  // namespace
