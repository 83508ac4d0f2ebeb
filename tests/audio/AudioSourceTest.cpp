// Clips, sources and rolloff over the silent output that headless runs use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "tests/audio/WavFixture.h"

using namespace eng;

namespace {

// Each test gets its own temporary assets, log capture, engine with one empty scene, and an object
// to carry the sources. Members are destroyed in reverse order, so the engine goes before the log
// vector and the assets declared above it.
class AudioSourceTest : public ::testing::Test {
 protected:
  audiotest::TempAssets assets;
  std::vector<std::string> logs;
  Engine engine{EngineConfig{true, true}};
  Object* obj = nullptr;
  void SetUp() override {
    // The sink holds a pointer to this fixture, so TearDown has to clear it; a later message would
    // otherwise write into a destroyed vector.
    SetLogSink([this](LogLevel, const std::string& t) { logs.push_back(t); });
    engine.RegisterScene("S", [](Scene&) {});
    engine.LoadSceneNow("S");
    obj = Object::Create("speaker");
  }
  void TearDown() override { SetLogSink(nullptr); }
  int Count(const std::string& text) const {
    int n = 0;
    // The comparison adds 0 or 1, so a message counts once however often it contains the text.
    for (auto& l : logs) n += l.find(text) != std::string::npos;
    return n;
  }
  // Frames the source keeps playing after Play, up to `limit`.
  int FramesPlaying(AudioSource* s, int limit = 600) {
    int n = 0;
    // IsPlaying is asked before each frame: a source that never started gives 0, and a looping one
    // stops at the limit instead of hanging the test.
    while (n < limit && s->IsPlaying()) {
      engine.RunFrame();
      ++n;
    }
    return n;
  }
};

TEST_F(AudioSourceTest, ClipLoadsByResourcePathWithItsLength) {
  assets.Clip("Sound/Effect_Half", 0.5, 8000, 1);
  assets.Clip("Sound/Effect_Stereo", 0.25, 22050, 2);
  auto half = AudioClip::Load("Sound/Effect_Half");
  auto stereo = AudioClip::Load("Sound/Effect_Stereo");
  ASSERT_TRUE(half && stereo);
  EXPECT_EQ(half->Name(), "Effect_Half");
  EXPECT_FLOAT_EQ(half->Length(), 0.5f);
  EXPECT_EQ(stereo->Channels(), 2);
  // A quarter second at 22050 is 5512.5 samples, which no whole count can match, hence the
  // tolerance; 0.5 at 8000 is exactly 4000.
  EXPECT_NEAR(stereo->Length(), 0.25f, 1e-4);
}

TEST_F(AudioSourceTest, SourcePlaysForItsClipLengthAtItsPitch) {
  assets.Clip("Sound/Effect_Len", 0.5);
  struct Case { float pitch; bool loop; int frames; };
  // 0.5 s at 60 frames a second; the pitch shortens or stretches the play; a loop goes on.
  for (Case c : {Case{1.f, false, 30}, Case{2.f, false, 15}, Case{0.5f, false, 60}, Case{1.02f, false, 30},
                 Case{1.f, true, 600}, Case{0.f, false, 0}, Case{-1.f, false, 0}}) {
    // A fresh source per case keeps pitch, loop and play state from carrying over.
    auto* s = obj->AddComponent<AudioSource>();
    s->SetClip(AudioClip::Load("Sound/Effect_Len"));
    s->SetPitch(c.pitch);
    s->SetLoop(c.loop);
    s->Play();
    EXPECT_EQ(FramesPlaying(s), c.frames) << "pitch " << c.pitch << (c.loop ? " loop" : "");
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
  }
  EXPECT_EQ(Audio::Output(), AudioOutput::Silent);
}

TEST_F(AudioSourceTest, StopClipChangeAndDestroyEndThePlay) {
  assets.Clip("Sound/Effect_Long", 2.0);
  auto clip = AudioClip::Load("Sound/Effect_Long");
  auto* s = obj->AddComponent<AudioSource>();
  s->SetClip(clip);
  s->Play();
  engine.RunFrame();
  EXPECT_TRUE(s->IsPlaying());
  s->SetClip(nullptr);
  EXPECT_FALSE(s->IsPlaying());
  s->SetClip(clip);
  s->Play();
  s->Play();  // a restart plays the whole clip again
  EXPECT_EQ(FramesPlaying(s), 120);
  s->Play();
  // Nothing reads s after this, because it dies with the object; the frames below only have to run
  // through with a play cut short.
  obj->Destroy();
  engine.RunFrame();  // the source goes with its object; nothing is left playing
  engine.RunFrame();
}

TEST_F(AudioSourceTest, MissingOrBrokenClipIsLoggedOncePlaysNothing) {
  // This file exists but holds plain text, so its load fails on content, while the NotThere path
  // fails for want of a file.
  assets.Write("Sound/Effect_Broken.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'});
  EXPECT_EQ(AudioClip::Load("Sound/Effect_NotThere_Src"), nullptr);
  EXPECT_EQ(AudioClip::Load("Sound/Effect_NotThere_Src"), nullptr);
  EXPECT_EQ(AudioClip::Load("Sound/Effect_Broken"), nullptr);
  EXPECT_EQ(AudioClip::Load("Sound/Effect_Broken"), nullptr);
  EXPECT_EQ(Count("Sound/Effect_NotThere_Src"), 1);
  EXPECT_EQ(Count("Sound/Effect_Broken"), 1);
  auto* s = obj->AddComponent<AudioSource>();
  s->SetClip(AudioClip::Load("Sound/Effect_NotThere_Src"));
  s->Play();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(s->PlayLength(), 0.f);
}

TEST_F(AudioSourceTest, LinearRolloffByDistanceToTheListener) {
  auto* s = obj->AddComponent<AudioSource>();
  s->SetVolume(0.8f);
  s->SetRolloff(AudioRolloff::Linear, 1.f, 501.f);
  EXPECT_FLOAT_EQ(s->HeardVolume(), 0.8f);  // no listener: heard as set
  Object* ear = Object::Create("ear");
  ear->AddComponent<AudioListener>();
  struct Case { float x, y; float heard; };
  // Full volume holds up to distance 1, then falls evenly to 0 at 501. At 251 half of the 500 span
  // is left, so 0.8 becomes 0.4; at 376 a quarter is left, giving 0.2.
  for (Case c : {Case{0, 0, 0.8f}, Case{0.5f, 0, 0.8f}, Case{251, 0, 0.4f}, Case{0, -376, 0.2f}, Case{501, 0, 0.f},
                 Case{900, 900, 0.f}}) {
    obj->localPosition = Vec3(c.x, c.y, -10.f);  // depth does not count
    EXPECT_NEAR(s->HeardVolume(), c.heard, 1e-5) << c.x << "," << c.y;
  }
  obj->localPosition = Vec3(0, 0, 0);
  s->SetMute(true);
  EXPECT_EQ(s->HeardVolume(), 0.f);
  s->SetMute(false);
  s->SetRolloff(AudioRolloff::None);
  // Under the linear setting 900 would be silent, so hearing 0.8 here shows that distance is
  // ignored.
  obj->localPosition = Vec3(900, 0, 0);
  EXPECT_FLOAT_EQ(s->HeardVolume(), 0.8f);
}

TEST_F(AudioSourceTest, PitchRoundsToStepsOfFiveHundredths) {
  struct Case { float pitch, step; };
  // 1.02 is 20.4 steps and rounds to 20, while 1.03 is 20.6 and rounds to 21. A tiny positive
  // pitch is held at one step instead of reaching 0, negatives become 0, and 7 is capped at 3.
  for (Case c : {Case{1.f, 1.f}, Case{1.02f, 1.f}, Case{1.03f, 1.05f}, Case{0.5f, 0.5f}, Case{0.01f, 0.05f},
                 Case{0.f, 0.f}, Case{-2.f, 0.f}, Case{7.f, 3.f}})
    EXPECT_FLOAT_EQ(AudioClip::PitchStep(c.pitch), c.step) << c.pitch;
}

}  // namespace
