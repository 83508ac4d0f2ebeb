// The way in, played headless from the first scene: the logo splash, the title with its loading
// step, the start button once everything is ready, and a tap on it into the lobby.
#include "FlowSupport.h"

#include "core/Scenes.h"
#include "core/StartupScreens.h"
#include "engine/Widgets.h"
#include "platform/GamesService.h"
#include "platform/PushInbox.h"

namespace {

using FlowPlay = FlowFixture;

int InactiveChildren(eng::Object* o) {
  int n = 0;
  for (size_t i = 0; o && i < o->ChildCount(); ++i) n += !o->Child(i)->ActiveSelf();
  return n;
}

TEST_F(FlowPlay, FakeTitleToTitleStartButtonAfterEveryLoaderThenLobby) {
  RegisterGameScenes(engine);
  engine.LoadSceneNow("FakeTitle");
  ASSERT_TRUE(RunUntil([&] { return engine.ActiveSceneName() == "Title"; }, 310));
  engine.RunFrame();

  TitleUI* title = eng::FindObjectOfType<TitleUI>();
  ASSERT_NE(title, nullptr);
  eng::Object* btn = title->BtnStartObj.get();
  ASSERT_NE(btn, nullptr);
  LoadingUI* loading = title->mLoading.get();
  ASSERT_NE(loading, nullptr);
  GameManager* gm = GameManager::Instance();

  // While loading: the loading picture shows, the start button does not, and a press on it
  // (sent straight to the screen) changes nothing.
  EXPECT_FALSE(btn->ActiveSelf());
  EXPECT_TRUE(title->LoadingTextureImg->ActiveSelf());
  auto sprite = [](eng::Object* o) { return o->GetComponent<eng::Sprite>()->spriteName(); };
  EXPECT_EQ(sprite(title->LoadingTextureImg.get()), "title_load_eng") << "the title's loading picture";
  title->OnClick(btn);
  EXPECT_FALSE(title->isClickedScreen);
  EXPECT_FALSE(gm->IsSceneLoadBusy());

  // The button shows only once every loader has finished.
  bool shownEarly = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (!btn->ActiveSelf()) return false;
        shownEarly = !(loading->EffectManagerLoading && loading->GameManagerGameLoading &&
                       loading->SoundLoadingComplete && loading->TextureLoadingComplete && loading->LoadingComplete &&
                       gm->mbPreLoadBlockComplete && gm->CompliteLoad && title->PushSetupComplete);
        return true;
      },
      60 * 20));
  EXPECT_FALSE(shownEarly);
  EXPECT_FALSE(title->LoadingTextureImg->ActiveSelf());
  EXPECT_TRUE(title->LogoUI->ActiveSelf());
  EXPECT_EQ(sprite(btn), "title_start_eng") << "the title's start picture";

  // What the loading step left for the run.
  eng::Object* pool = eng::Object::FindGlobal("PoolList");
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(InactiveChildren(pool->Find("Block")), 270);
  EXPECT_EQ(gm->mBlockDataRingBuffer.GetCount(), 270);
  EXPECT_EQ(InactiveChildren(pool->Find("PangBlock")), 292);
  EXPECT_EQ(gm->mPangBlockDataRingBuffer.GetCount(), 180);
  EXPECT_EQ(gm->mPangBomb2DataRingBuffer.GetCount(), 4);
  EXPECT_EQ(RecollectionTextureLoader::FakeLoadingCount(), 8);
  EXPECT_EQ(RecollectionTextureLoader::FieldBackTextureCount(), 13);
  ASSERT_TRUE(gm->BossStageHp_Dic.count(395));
  EXPECT_EQ(gm->BossStageHp_Dic.at(395), 199);
  EXPECT_FALSE(gm->BossStageHp_Dic.count(1));
  EXPECT_EQ(eng::Engine::Current().TargetFrameRate(), 60);

  // A tap on the start button goes to the lobby; from the title no curtain comes up.
  Tap(btn);
  EXPECT_TRUE(title->isClickedScreen);
  EXPECT_EQ(sprite(btn), "title_start_eng") << "released, the button looks as before the press";
  bool curtainSeen = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        curtainSeen |= FakeLoading::Instance()->GetisLoading();
        return engine.ActiveSceneName() == "Lobby";
      },
      120));
  engine.RunFrames(60);
  EXPECT_FALSE(curtainSeen);
  EXPECT_EQ(FakeLoading::Instance()->miShownPicture, -1);
  ASSERT_GE(scenes.size(), 3u);
  EXPECT_EQ(scenes[scenes.size() - 3], "FakeTitle");
  EXPECT_EQ(scenes[scenes.size() - 2], "Title");
  EXPECT_EQ(scenes.back(), "Lobby");
  // The persistent roots and pools are still there in the lobby.
  EXPECT_NE(eng::Object::FindGlobal("Popup Root"), nullptr);
  EXPECT_NE(eng::Object::FindGlobal("Loading Root/FakeLoading"), nullptr);
  EXPECT_EQ(InactiveChildren(eng::Object::FindGlobal("PoolList/Block")), 270);
}

TEST_F(FlowPlay, PushGoldFromTheServiceReplacesThePendingReward) {
  platform::Push().Reset();
  RegisterGameScenes(engine);
  engine.LoadSceneNow("Title");
  engine.RunFrame();
  ASSERT_NE(eng::FindObjectOfType<TitleUI>(), nullptr);
  EXPECT_TRUE(eng::FindObjectOfType<TitleUI>()->PushSetupComplete);  // set without waiting for the answer
  EXPECT_TRUE(platform::GamesService().IsActivated());
  EXPECT_TRUE(platform::GamesService().Config().enableSavedGames);
  EXPECT_FALSE(platform::GamesService().IsAuthenticated());
  GameManager* gm = GameManager::Instance();
  platform::Push().Pump();  // the dependency answer: subscribed
  EXPECT_TRUE(platform::Push().Subscribed());

  gm->PushRewardDic = {{"gold", "50"}, {"other", "1"}};
  platform::Push().Queue({"harbour-office", {{"note", "hi"}}});
  platform::Push().Pump();
  EXPECT_EQ(gm->PushRewardDic.size(), 2u);  // no gold: nothing changes
  platform::Push().Queue({"harbour-office", {{"gold", "300"}}});
  platform::Push().Pump();
  EXPECT_EQ(gm->PushRewardDic, (std::map<std::string, std::string>{{"gold", "300"}}));

  // Messages still arrive once the title has gone.
  engine.LoadSceneNow("Lobby");
  platform::Push().Queue({"harbour-office", {{"gold", "120"}}});
  platform::Push().Pump();
  EXPECT_EQ(gm->PushRewardDic, (std::map<std::string, std::string>{{"gold", "120"}}));
  platform::Push().Reset();
}

TEST_F(FlowPlay, PushWithoutItsDependenciesIsLeftOffAndTheTitleStillOpens) {
  platform::Push().Reset();
  platform::Push().SetDependencyStatus(platform::PushDependencyStatus::UnavailableOther);
  RegisterGameScenes(engine);
  engine.LoadSceneNow("Title");
  engine.RunFrame();
  platform::Push().Pump();
  EXPECT_FALSE(platform::Push().Subscribed());
  TitleUI* title = eng::FindObjectOfType<TitleUI>();
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(RunUntil([&] { return title->BtnStartObj->ActiveSelf(); }, 60 * 20));
  platform::Push().Reset();
}

}  // namespace
