// The music chooser and the voice player over the silent audio output, with a small music table
// and a voice folder of tiny clips.
#include <gtest/gtest.h>

#include <memory>

#include "core/EncryptedPlayerPrefs.h"
#include "data/BgmLoader.h"
#include "data/SoundManager.h"
#include "data/TableReader.h"
#include "data/VoiceManager.h"
#include "tests/audio/WavFixture.h"
#include "tests/lives/LivesFixture.h"

using Prefs = EncryptedPlayerPrefs;

namespace {

// Plays scene music, stage music choices and voices through the real managers and checks what the
// audio sources report. The setup fills the music table and writes a short clip for each key
// before the sound manager and the music loader are created, because the loader picks up its clips
// without a further call. Tests then switch music or start a voice and read the name of the
// sounding clip, running frames where a clip has to reach its end.
class MusicVoice : public livestest::LivesFixture {
 protected:
  audiotest::TempAssets assets;
  TableReader* tr = nullptr;
  BgmLoader* bgm = nullptr;
  SoundManager* sm = nullptr;

  void SetUp() override {
    LivesFixture::SetUp();
    tr = eng::Object::Create("TableReader")->AddComponent<TableReader>();
    engine.RunFrame();
    tr->db_BGM.Clear();
    int i = 1;
    for (const char* key : {"BGM_Lobby", "BGM_InGame_1", "BGM_InGame_2", "BGM_Boss_1", "BGM_Finale",
                            "BGM_StageFailPopup", "BGM_Unused"}) {
      BGMRow r;
      r.Index = i, r.ReadOnly = "read", r.KeyName = key, r.Path = std::string("Sound/") + key;
      // The path "none" keeps a row out of the loaded clips. A clip file is still written under
      // this key below, so its absence comes from the path and not from a missing file.
      if (std::string(key) == "BGM_Unused") r.Path = "none";
      tr->AddBGM(i++, std::make_shared<BGMRow>(r));
      assets.Clip(std::string("Sound/") + key, 2.0);
    }
    for (const char* v : {"Voice_Corwin_Touch_1", "Voice_Silver_Touch_2"})
      assets.Clip(std::string("Sound/Voice/Lobby_Voice/") + v, 1.0);
    sm = SoundManager::Instance();
    bgm = BgmLoader::Instance();
  }
  void TearDown() override {
    // The managers quit before the base teardown, while the preferences and the game manager are
    // still there. Existence is asked first because not every test uses the voice manager.
    if (BgmLoader::Exists()) BgmLoader::Instance()->OnApplicationQuit();
    if (VoiceManager::Exists()) VoiceManager::Instance()->OnApplicationQuit();
    if (SoundManager::Exists()) SoundManager::Instance()->OnApplicationQuit();
    LivesFixture::TearDown();
  }
  // Gives an empty name both when nothing sounds and when no clip is set, so one comparison covers
  // the clip and the playing state.
  std::string Playing() const {
    auto& clip = sm->mBGMAudioSource->Clip();
    return sm->isPlaying_MusicBgm() && clip ? clip->Name() : std::string();
  }
};

TEST_F(MusicVoice, EachSceneMusicLoopsExceptTheFailJingle) {
  EXPECT_EQ(BgmLoader::test_BGMClip.count("BGM_Unused"), 0u);
  // Stage music has its own numbering from 0: this key is third in the table but second among the
  // stage tracks, hence 1.
  EXPECT_EQ(bgm->bgmKeyList.at("BGM_InGame_2"), 1);
  struct Case { void (BgmLoader::*go)(); const char* clip; bool loop; };
  for (Case c : {Case{&BgmLoader::GoLobby, "BGM_Lobby", true}, Case{&BgmLoader::GoGame, "BGM_InGame_1", true},
                 Case{&BgmLoader::GoBoss, "BGM_Boss_1", true}, Case{&BgmLoader::GoFever, "BGM_Finale", true},
                 Case{&BgmLoader::GoFail, "BGM_StageFailPopup", false}}) {
    (bgm->*c.go)();
    EXPECT_EQ(Playing(), c.clip);
    EXPECT_EQ(sm->isLoop_MusicBgm(), c.loop) << c.clip;
  }
  EXPECT_TRUE(bgm->isPlaingAndLooping_Playing());
  // Longer than the two-second clip, so a looping jingle would still be sounding here.
  Seconds(2.2);
  EXPECT_EQ(Playing(), "");  // the jingle played once
  EXPECT_TRUE(bgm->isPlayingAndLooping());
}

TEST_F(MusicVoice, TheStageMusicChoiceIsStoredOnlyWhenChanged) {
  // With nothing stored the first stage track is the default, and merely reading it must not write
  // a preference.
  EXPECT_EQ(bgm->LobbyAudio, "Sound/BGM_InGame_1");
  EXPECT_TRUE(bgm->NowGameBgm(0));
  EXPECT_FALSE(Prefs::HasKey("LobbyBgm"));
  bgm->GameBGMChange("BGM_Boss_1");  // not a stage-music key
  EXPECT_FALSE(Prefs::HasKey("LobbyBgm"));
  bgm->GameBGMChange("BGM_InGame_2");
  // The choice is saved twice, as the clip's path and as its stage-music number; both have to
  // change together.
  EXPECT_EQ(Prefs::GetString("LobbyBgm"), "Sound/BGM_InGame_2");
  EXPECT_EQ(Prefs::GetInt("LobbyBgmInt"), 1);
  EXPECT_TRUE(bgm->NowGameBgm(1));
  bgm->GoGame();
  EXPECT_EQ(Playing(), "BGM_InGame_2");
  bgm->PlayMusic("BGM_Nothing");  // unknown keys change nothing
  EXPECT_EQ(Playing(), "BGM_InGame_2");
}

TEST_F(MusicVoice, OneVoiceAtATimeAndNoneWhileEffectsAreMuted) {
  VoiceManager* vm = VoiceManager::Instance();
  vm->LodingVoice();
  EXPECT_TRUE(vm->VoiceManagerLoadingComplete);
  ASSERT_EQ(vm->test_VoiceClip.size(), 2u);
  vm->Play_Voice("Voice_Corwin_Touch_1", 1.f);
  EXPECT_TRUE(vm->IsPlayVoice());
  vm->Play_Voice("Voice_Silver_Touch_2", 1.f);  // cuts the first
  EXPECT_EQ(vm->mVoiceAudioSource->Clip()->Name(), "Voice_Silver_Touch_2");
  vm->Play_Voice("Voice_Nobody", 1.f);  // a name the folder lacks stops the voice and plays nothing
  EXPECT_FALSE(vm->IsPlayVoice());

  // Music is started first to show that muting the effects silences voices and leaves the music
  // source alone.
  bgm->GoLobby();
  gm->SetbWaveMute(true);
  vm->Play_Voice("Voice_Corwin_Touch_1", 1.f);
  EXPECT_FALSE(vm->IsPlayVoice());
  EXPECT_EQ(Playing(), "BGM_Lobby");  // music goes on
  // Effects are switched on again so that the silence checked below can come from the voice
  // setting alone.
  gm->SetbWaveMute(false);
  vm->SetVoiceOff(1);
  vm->Play_Voice("Voice_Corwin_Touch_1", 1.f);
  EXPECT_FALSE(vm->IsPlayVoice());
}

}  // namespace
