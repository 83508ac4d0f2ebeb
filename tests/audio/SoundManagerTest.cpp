// The sound player: its request queue, per-key limit, source pool, mutes, loops, music and the
// loading of the sound tables, driven by real engine frames over the silent output.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/SoundHooks.h"
#include "data/SoundManager.h"
#include "data/TableReader.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "tests/audio/WavFixture.h"

using namespace eng;

namespace {

class SoundManagerTest : public ::testing::Test {
 protected:
  audiotest::TempAssets assets;
  std::vector<std::string> logs;
  std::vector<std::pair<float, float>> shakes;
  Engine engine{EngineConfig{true, true}};
  SoundManager* sm = nullptr;

  void SetUp() override {
    SetLogSink([this](LogLevel, const std::string& t) { logs.push_back(t); });
    engine.RegisterScene("S", [](Scene&) {});
    engine.RegisterScene("T", [](Scene&) {});
    engine.LoadSceneNow("S");
    SoundManager::sShakeCamera = [this](float d, float a) { shakes.emplace_back(d, a); };
    // One second of clip is 60 frames.
    assets.Clip("Sound/Effect_ButtonNormal", 0.5);
    assets.Clip("Sound/Effect_MatchingLine", 1.0);
    assets.Clip("Sound/Effect_UseColorBomb_2", 0.5);
    assets.Clip("Sound/BGM_Lobby", 2.0);
    std::vector<std::pair<std::string, std::string>> table = {
        {"Effect_ButtonNormal", "Sound/Effect_ButtonNormal"},
        {"Effect_MatchingLine", "Sound/Effect_MatchingLine"},
        {"Effect_UseColorBomb_2", "Sound/Effect_UseColorBomb_2"}};
    for (const char* bomb :
         {"Effect_UseBomb", "Effect_UseColorBomb_1", "Effect_UseBombX2", "Effect_UseLineBomb", "Effect_UseColorBombX2"}) {
      assets.Clip(std::string("Sound/") + bomb, 2.0);
      table.emplace_back(bomb, std::string("Sound/") + bomb);
    }
    for (int i = 0; i < 31; ++i) {
      const std::string key = "Effect_K" + std::to_string(i);
      assets.Clip("Sound/" + key, 1.0);
      table.emplace_back(key, "Sound/" + key);
    }
    sm = SoundManager::Instance();
    sm->LoadClips(table);
  }
  void TearDown() override {
    SoundManager::sShakeCamera = nullptr;
    SoundManager::sSoundTableSource = nullptr;
    SetLogSink(nullptr);
  }
  int Playing() const {
    int n = 0;
    for (auto* s : sm->maEffectWaveAudioSource) n += s->IsPlaying();
    return n;
  }
  int InFlight(const std::string& key) const {
    auto it = sm->testSoundCount.find(key);
    return it == sm->testSoundCount.end() ? -1 : it->second;
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (auto& l : logs) n += l.find(text) != std::string::npos;
    return n;
  }
};

TEST_F(SoundManagerTest, InstanceCarriesThePoolAndSurvivesSceneLoads) {
  EXPECT_EQ(SoundManager::Instance(), sm);
  Object* carrier = Object::FindGlobal("SoundManager Instance");
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(carrier->GetScene(), engine.PersistentScene());
  EXPECT_EQ(carrier->ComponentCount(), 1u + 31u);  // the player, 30 effect sources, the music source
  engine.LoadScene("T");
  engine.RunFrames(2);
  EXPECT_EQ(SoundManager::Instance(), sm);
  engine.ApplicationQuit();
  EXPECT_FALSE(SoundManager::Exists());
}

TEST(SoundManagerAccessor, AdoptsAPlayerAlreadyInTheScene) {
  Engine engine{EngineConfig{true, true}};
  engine.RegisterScene("S", [](Scene&) {});
  engine.LoadSceneNow("S");
  auto* placed = Object::Create("Speaker")->AddComponent<SoundManager>();
  EXPECT_EQ(SoundManager::Instance(), placed);
  EXPECT_EQ(Object::FindGlobal("SoundManager Instance"), nullptr);
  EXPECT_NE(placed->maEffectWaveAudioSource[29], nullptr);  // Init ran on the adopted player
  EXPECT_NE(placed->mBGMAudioSource, nullptr);
  EXPECT_EQ(SoundManager::Instance()->GetObject()->ComponentCount(), 32u);  // Init runs once
}

// The queue: requests wait for the player's next update; a request for a clip already waiting is
// folded into it (its in-flight count still rises); each key has at most 30 requests in flight;
// the records of one frame go to different sources, and those finding no idle source are lost.
TEST_F(SoundManagerTest, RequestQueueRules) {
  struct Burst { std::string key; int times; };
  struct Case {
    const char* what;
    std::vector<std::vector<Burst>> frames;  // requests made before each frame
    int queuedBeforeLastFrame;
    int playing;                 // effect sources playing after the last frame
    std::vector<std::pair<std::string, int>> inFlight;
  };
  std::vector<Case> cases = {
      {"one request starts on the next frame", {{{"Effect_ButtonNormal", 1}}}, 1, 1, {{"Effect_ButtonNormal", 1}}},
      {"same key twice in a frame plays once", {{{"Effect_ButtonNormal", 2}}}, 1, 1, {{"Effect_ButtonNormal", 2}}},
      {"two keys in a frame take two sources",
       {{{"Effect_ButtonNormal", 1}, {"Effect_MatchingLine", 1}}}, 2, 2,
       {{"Effect_ButtonNormal", 1}, {"Effect_MatchingLine", 1}}},
      {"same key on later frames plays again", {{{"Effect_K0", 1}}, {{"Effect_K0", 1}}, {{"Effect_K0", 1}}}, 1, 3,
       {{"Effect_K0", 3}}},
      {"31st request of a key in flight is silent",
       {{{"Effect_K1", 30}}, {{"Effect_K1", 5}}}, 0, 1, {{"Effect_K1", 30}}},
      {"unknown key is ignored", {{{"Effect_NoSuchKey", 3}}}, 0, 0, {{"Effect_NoSuchKey", -1}}},
  };
  // 31 keys in one frame: 30 sources, the last record finds none and is dropped.
  Case pool{"31 keys in one frame fill the 30 sources", {{}}, 31, 30, {{"Effect_K30", 1}}};
  for (int i = 0; i < 31; ++i) pool.frames[0].push_back({"Effect_K" + std::to_string(i), 1});
  cases.push_back(pool);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t f = 0; f < c.frames.size(); ++f) {
      for (const Burst& b : c.frames[f])
        for (int i = 0; i < b.times; ++i) sm->PlayerEffectOneShot(b.key, 1.f);
      if (f + 1 == c.frames.size()) {
        EXPECT_EQ(sm->mAudioClipPlayDataQueue.size(), static_cast<size_t>(c.queuedBeforeLastFrame));
      }
      if (f == 0) {
        EXPECT_EQ(Playing(), 0) << "nothing starts before the next frame";
      }
      engine.RunFrame();
    }
    EXPECT_TRUE(sm->mAudioClipPlayDataQueue.empty());
    EXPECT_EQ(Playing(), c.playing);
    for (auto& [key, n] : c.inFlight) EXPECT_EQ(InFlight(key), n) << key;
    // Everything ends and every count falls back after the clips' lengths.
    engine.RunFrames(130);
    EXPECT_EQ(Playing(), 0);
    for (auto& [key, n] : c.inFlight) {
      if (n >= 0) {
        EXPECT_EQ(InFlight(key), 0) << key;
      }
    }
  }
}

// Under steady demand every source is taken again in the frame it falls idle; the watch of its
// last play must end then, or watches pile up frame after frame.
TEST_F(SoundManagerTest, BusySourcesKeepOneWatchEach) {
  for (int f = 0; f < 400; ++f) {
    for (int k = 0; k < 10; ++k) sm->PlayerEffectOneShot("Effect_K" + std::to_string(k), 1.f);
    engine.RunFrame();
    ASSERT_LE(engine.RunningRoutineCount(), 30u) << "frame " << f;
  }
  EXPECT_EQ(Playing(), 30);
}

TEST_F(SoundManagerTest, InFlightCountFallsAfterTheClipLengthInGameTime) {
  for (int i = 0; i < 30; ++i) sm->PlayerEffectOneShot("Effect_ButtonNormal", 1.f);  // 0.5 s clip
  engine.RunFrames(29);
  EXPECT_EQ(InFlight("Effect_ButtonNormal"), 30);
  sm->PlayerEffectOneShot("Effect_ButtonNormal", 1.f);
  EXPECT_EQ(InFlight("Effect_ButtonNormal"), 30);
  engine.RunFrame();
  EXPECT_EQ(InFlight("Effect_ButtonNormal"), 0);  // all 30 come due together
  sm->PlayerEffectOneShot("Effect_ButtonNormal", 1.f);
  EXPECT_EQ(InFlight("Effect_ButtonNormal"), 1);
  // While the game is paused the counts stay up.
  engine.SetTimeScale(0);
  engine.RunFrames(120);
  EXPECT_EQ(InFlight("Effect_ButtonNormal"), 1);
  engine.SetTimeScale(1);
  engine.RunFrames(30);
  EXPECT_EQ(InFlight("Effect_ButtonNormal"), 0);
  sm->SetCountSound("Effect_ButtonNormal");
  EXPECT_EQ(InFlight("Effect_ButtonNormal"), 0);  // never below 0
}

TEST_F(SoundManagerTest, OneShotPlaysAtTheRequestedPitch) {
  sm->PlayerEffectOneShot("Effect_MatchingLine", 2.f);  // 1 s clip at pitch 2
  engine.RunFrame();
  auto* src = sm->maEffectWaveAudioSource[0];
  EXPECT_TRUE(src->IsPlaying());
  EXPECT_FLOAT_EQ(src->Pitch(), 2.f);
  EXPECT_FLOAT_EQ(src->Volume(), 0.5f);
  engine.RunFrames(29);
  EXPECT_TRUE(src->IsPlaying());
  engine.RunFrame();
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_EQ(src->Clip(), nullptr);  // the source gives its clip back when it ends
}

TEST_F(SoundManagerTest, BombKeysShakeTheCamera) {
  struct Case { std::string key; int requests; bool muted; size_t shakes; };
  for (Case c : {Case{"Effect_UseBomb", 1, false, 1}, Case{"Effect_UseColorBomb_1", 1, false, 1},
                 Case{"Effect_UseBombX2", 1, false, 1}, Case{"Effect_UseLineBomb", 1, false, 1},
                 Case{"Effect_UseColorBombX2", 1, false, 1},
                 Case{"Effect_UseBomb", 31, false, 31},  // the 31st is silent but still shakes
                 Case{"Effect_UseBomb", 1, true, 0}, Case{"Effect_ButtonNormal", 1, false, 0}}) {
    shakes.clear();
    sm->mbEffectWaveMute = c.muted ? 1 : 0;
    for (int i = 0; i < c.requests; ++i) sm->PlayerEffectOneShot(c.key, 1.f);
    ASSERT_EQ(shakes.size(), c.shakes) << c.key << " x" << c.requests;
    for (auto [d, a] : shakes) {
      EXPECT_FLOAT_EQ(d, 0.15f);
      EXPECT_FLOAT_EQ(a, 0.0125f);
    }
    sm->mbEffectWaveMute = 0;
    engine.RunFrames(130);
  }
  // A bomb key without a clip shakes nothing.
  sm->test_Clips.erase("Effect_UseBomb");
  shakes.clear();
  sm->PlayerEffectOneShot("Effect_UseBomb", 1.f);
  EXPECT_TRUE(shakes.empty());
}

TEST_F(SoundManagerTest, EffectMute) {
  // Muted: requests are ignored.
  sm->mbEffectWaveMute = 1;
  sm->PlayerEffectOneShot("Effect_ButtonNormal", 1.f);
  EXPECT_EQ(InFlight("Effect_ButtonNormal"), 0);
  EXPECT_TRUE(sm->mAudioClipPlayDataQueue.empty());
  // Records queued before the mute wait through it and play on the first frame after.
  sm->mbEffectWaveMute = 0;
  sm->PlayerEffectOneShot("Effect_ButtonNormal", 1.f);
  sm->mbEffectWaveMute = 1;
  engine.RunFrames(3);
  EXPECT_EQ(sm->mAudioClipPlayDataQueue.size(), 1u);
  EXPECT_EQ(Playing(), 0);
  sm->mbEffectWaveMute = 0;
  engine.RunFrame();
  EXPECT_EQ(Playing(), 1);
  // Muting stops nothing already playing, the loops included; new loops do not start.
  sm->LoadingSound();
  sm->PlayColorBombLoopSound();
  sm->PlayerEffectLoop("Effect_ButtonNormal", 2.f);
  EXPECT_FLOAT_EQ(sm->mLoopEffectSource->Pitch(), 1.f);
  EXPECT_FLOAT_EQ(sm->mLoopEffectSource->Volume(), 0.25f);
  sm->mbEffectWaveMute = 1;
  engine.RunFrames(120);
  EXPECT_TRUE(sm->mColorBombSource->IsPlaying());
  EXPECT_TRUE(sm->mLoopEffectSource->IsPlaying());
  sm->StopColorBombLoopSound();
  sm->StopLoopEffectSourceSound();
  sm->PlayColorBombLoopSound();
  sm->PlayerEffectLoop("Effect_ButtonNormal", 1.f);
  EXPECT_FALSE(sm->mColorBombSource->IsPlaying());
  EXPECT_FALSE(sm->mLoopEffectSource->IsPlaying());
}

TEST_F(SoundManagerTest, MusicAndItsMute) {
  sm->PlayMusicBGM("Sound/BGM_Lobby", true);
  EXPECT_TRUE(sm->isPlaying_MusicBgm());
  EXPECT_TRUE(sm->isLoop_MusicBgm());
  EXPECT_FLOAT_EQ(sm->mBGMAudioSource->Volume(), 0.7f);
  engine.RunFrames(300);  // a 2 s track loops on
  EXPECT_TRUE(sm->isPlaying_MusicBgm());
  sm->SetBGMMute(1);
  EXPECT_EQ(sm->mBGMAudioSource->HeardVolume(), 0.f);
  sm->SetBGMMute(0);
  EXPECT_FLOAT_EQ(sm->mBGMAudioSource->HeardVolume(), 1.0f);  // back at full volume, not 0.7
  // Muted: a new track stops the old one and stays silent; unmuting starts nothing.
  sm->SetBGMMute(1);
  sm->PlayBGM("Sound/BGM_Lobby");
  EXPECT_FALSE(sm->isPlaying_MusicBgm());
  sm->SetBGMMute(0);
  EXPECT_FALSE(sm->isPlaying_MusicBgm());
  // A track played once ends after its length.
  sm->PlayMusicBGM("Sound/BGM_Lobby", false);
  EXPECT_FALSE(sm->isLoop_MusicBgm());
  engine.RunFrames(119);
  EXPECT_TRUE(sm->isPlaying_MusicBgm());
  engine.RunFrame();
  EXPECT_FALSE(sm->isPlaying_MusicBgm());
  sm->PlayBGM("Sound/BGM_Lobby");
  sm->StopBGM();
  EXPECT_FALSE(sm->isPlaying_MusicBgm());
  // A missing track is logged once and plays nothing.
  sm->PlayBGM("Sound/BGM_NotThere_Mgr");
  sm->PlayBGM("Sound/BGM_NotThere_Mgr");
  EXPECT_FALSE(sm->isPlaying_MusicBgm());
  EXPECT_EQ(Count("Sound/BGM_NotThere_Mgr"), 1);
}

TEST_F(SoundManagerTest, StoredMuteFlagsReachThePlayer) {
  sm->PlayBGM("Sound/BGM_Lobby");
  SoundPlayerSetBgmMute(true);
  SoundPlayerSetEffectMute(true);
  EXPECT_EQ(sm->mbBGMMute, 1);
  EXPECT_EQ(sm->mbEffectWaveMute, 1);
  EXPECT_EQ(sm->mBGMAudioSource->HeardVolume(), 0.f);
  SoundPlayerSetBgmMute(false);
  SoundPlayerSetEffectMute(false);
  EXPECT_EQ(sm->mbBGMMute, 0);
  EXPECT_EQ(sm->mbEffectWaveMute, 0);
  EXPECT_FLOAT_EQ(sm->mBGMAudioSource->HeardVolume(), 1.f);
}

TEST_F(SoundManagerTest, LoadingReadsTheLiveRowsOfTheThreeTablesInIndexOrder) {
  assets.Clip("Sound/Fix_A", 0.1);
  assets.Clip("Sound/Fix_B", 0.1);
  assets.Clip("Sound/Fix_C", 0.1);
  assets.Clip("Sound/Fix_V", 0.1);
  SoundManager::sSoundTableSource = [] {
    SoundTables t;
    t.popup = {{5, "read", "Fix_Five", "Sound/Fix_A"},
               {1, "read", "Fix_One", "Sound/Fix_B"},
               {2, "skip", "Fix_Dead", "Sound/Fix_C"},
               {3, "read", "Fix_Three", "none"},
               {4, "read", "Fix_Missing", "Sound/Fix_NotThere_Tbl"},
               {6, "read", "Fix_One", "Sound/Fix_C"}};  // a repeated key keeps its first clip
    t.voice = {{1, "read", "Fix_Voice", "Sound/Fix_V"}};
    return t;
  };
  sm->audioKey.clear();
  sm->LoadingSound();
  EXPECT_TRUE(sm->SoundLoadingComplete);  // the routine finishes in its first step
  EXPECT_EQ(sm->audioKey, (std::vector<std::string>{"Fix_One", "Fix_Five", "Fix_Voice"}));
  ASSERT_EQ(sm->data_Effect_Popup.size(), 5u);
  EXPECT_EQ(sm->data_Effect_Popup[0].Index, 1);
  EXPECT_EQ(sm->data_Effect_Popup[4].Index, 6);
  EXPECT_TRUE(sm->data_Effect_Block.empty());
  EXPECT_EQ(sm->data_Effect_Voice.size(), 1u);
  EXPECT_EQ(Count("읽을 Effect Block 없음"), 1);
  EXPECT_EQ(Count("읽을 Effect Popup 없음"), 0);
  EXPECT_EQ(Count("Sound/Fix_NotThere_Tbl"), 1);
  EXPECT_EQ(Count("Fix_One"), 1);
  EXPECT_EQ(sm->Test_Clips().at("Fix_One")->Name(), "Fix_B");
  EXPECT_NE(sm->mColorBombSource, nullptr);
  EXPECT_NE(sm->mLoopEffectSource, nullptr);
  // Keys without a clip are silent, and nothing breaks.
  for (const char* key : {"Fix_Three", "Fix_Missing", "Fix_Dead"}) {
    sm->PlayerEffectOneShot(key, 1.f);
    sm->PlayerEffectLoop(key, 1.f);
  }
  engine.RunFrame();
  EXPECT_EQ(Playing(), 0);
  EXPECT_FALSE(sm->mLoopEffectSource->IsPlaying());
  sm->PlayerEffectOneShot("Fix_Voice", 1.f);
  engine.RunFrame();
  EXPECT_EQ(Playing(), 1);
}

TEST_F(SoundManagerTest, LoadingReadsTheTableStore) {
  assets.Clip("Sound/Store_Popup", 0.1);
  assets.Clip("Sound/Store_Block", 0.1);
  auto* store = Object::Create("Tables")->AddComponent<TableReader>();
  TableReader::instance = store;
  auto row = [](int index, const char* live, const char* key, const char* path) {
    auto r = std::make_shared<SoundRow>();
    r->Index = index;
    r->ReadOnly = live;
    r->KeyName = key;
    r->Path = path;
    return RowPtr<SoundRow>(r);
  };
  store->AddEffect_Popup(2, row(2, "read", "Store_Popup", "Sound/Store_Popup"));
  store->AddEffect_Popup(1, row(1, "", "Store_Dead", "Sound/Store_Popup"));
  store->AddEffect_Block(1, row(1, "read", "Store_Block", "Sound/Store_Block"));
  sm->audioKey.clear();
  sm->LoadingSound();
  EXPECT_EQ(sm->audioKey, (std::vector<std::string>{"Store_Popup", "Store_Block"}));
  EXPECT_EQ(sm->data_Effect_Popup.size(), 1u);
  TableReader::instance = nullptr;
}

TEST_F(SoundManagerTest, EmptyTablesLogAndStillComplete) {
  SoundManager::sSoundTableSource = [] { return SoundTables{}; };
  sm->LoadingSound();
  EXPECT_TRUE(sm->SoundLoadingComplete);
  EXPECT_EQ(Count("읽을 Effect Popup 없음"), 1);
  EXPECT_EQ(Count("읽을 Effect Block 없음"), 1);
}

}  // namespace
