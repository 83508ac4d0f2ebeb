// Sprite frame lists, the state animator, the figure stand-in's queue, particles and lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EngineTest.h"
#include "engine/Animation.h"
#include "engine/Effects.h"
#include "engine/Engine.h"
#include "engine/Layouts.h"
#include "engine/MotionLayouts.h"
#include "engine/Random.h"
#include "engine/UI.h"
#include "engine/Widgets.h"

using namespace eng;

namespace {

// Steps the engine's animated components by fixed frames of 1/60 s and checks what they leave on
// sprites, scales, alphas and positions, so the expected values follow from frame counts turned
// into seconds. The fixture brings the engine up first, then makes one bare object and registers
// the motion layouts before a test body runs. Two tests build their objects from JSON; the others
// add components by hand and set the fields before playing. End callbacks write into locals of the
// test, which must outlive the frames run after them.
class AnimationTest : public EngineTest {
 protected:
  Object* obj = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    obj = Object::Create("obj");
    RegisterMotionLayouts();
  }
};

TEST_F(AnimationTest, FrameListCyclesAtItsRateOrStopsOnTheLast) {
  Sprite* s = obj->AddComponent<Sprite>();
  SpriteAnimation* a = obj->AddComponent<SpriteAnimation>();
  a->framesPerSecond = 10;
  a->SetFrames({"F0", "F1", "F2"});
  EXPECT_EQ(s->spriteName(), "F0");
  // At 10 sprites a second each one lasts 6 frames of 1/60 s, so 6 frames reach F1 and 12 more
  // pass F2 and wrap to F0.
  engine.RunFrames(6);
  EXPECT_EQ(s->spriteName(), "F1");
  engine.RunFrames(12);
  EXPECT_EQ(s->spriteName(), "F0");  // looped round
  a->SetFrame(0);
  a->Pause();
  engine.RunFrames(30);
  EXPECT_EQ(s->spriteName(), "F0");  // frozen on the first frame

  int finished = 0;
  a->loop = false;
  a->onFinished = [&] { ++finished; };
  // The restart also has to undo the Pause above, or F2 would never be reached. The 60 frames are
  // 1 s, over three times the 0.3 s list, so a count of 1 shows that the end is not reported
  // again.
  a->ResetToBeginning();
  engine.RunFrames(60);
  EXPECT_EQ(s->spriteName(), "F2");
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(a->IsPlaying());
}

TEST_F(AnimationTest, AnimatorPlaysEntryThenCloseAndReportsTheEnd) {
  // Keys are pairs of time and value, and a path leads to a child, here the panel whose alpha is
  // driven. Open gives no length and ends with its last key at 0.2 s; Atteck has no tracks, so its
  // length alone times it.
  const auto doc = nlohmann::json::parse(R"({
    "name": "Popup",
    "components": [ { "type": "Animator", "entry": "Open", "states": [
      { "name": "Open", "tracks": [ { "property": "scale", "keys": [[0, 0.5], [0.1, 1.1], [0.2, 1]] },
                                    { "path": "Fade", "property": "alpha", "keys": [[0, 0], [0.2, 1]] } ] },
      { "name": "Close", "length": 0.2, "tracks": [ { "property": "scale", "keys": [[0, 1], [0.2, 0]] } ] },
      { "name": "Atteck", "length": 0.5, "next": "Open", "tracks": [] } ],
      "triggers": { "Hit": "Atteck" } } ],
    "children": [ { "name": "Fade", "components": [ { "type": "Panel" } ] } ] })");
  Object* root = Layouts::InstantiateJson(doc);
  ASSERT_NE(root, nullptr);
  Animator* a = root->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  Panel* fade = root->Find("Fade")->GetComponent<Panel>();
  EXPECT_EQ(a->CurrentState(), "Open");
  // No frame has run yet: the entry state's first key is applied while the layout is built.
  EXPECT_EQ(root->localScale.x, 0.5f);
  std::vector<std::string> ended;
  a->onStateFinished = [&](const std::string& s) { ended.push_back(s); };
  engine.RunFrames(6);
  // Six frames are 0.1 s, which is the middle key of the scale track and halfway along the alpha
  // track, hence 1.1 and 0.5.
  EXPECT_NEAR(root->localScale.x, 1.1f, 1e-4f);
  EXPECT_NEAR(fade->alpha, 0.5f, 1e-4f);
  engine.RunFrames(6);
  EXPECT_EQ(root->localScale.x, 1.f);
  EXPECT_EQ(fade->alpha, 1.f);
  EXPECT_EQ(ended, (std::vector<std::string>{"Open"}));
  EXPECT_FALSE(a->IsPlaying());

  engine.SetTimeScale(0);  // closes while the game is paused
  EXPECT_TRUE(a->Play("Close"));
  // The 12 frames cover the 0.2 s of Close only because the animator advances on unscaled time.
  engine.RunFrames(12);
  EXPECT_EQ(root->localScale.x, 0.f);
  EXPECT_EQ(ended.back(), "Close");
  engine.SetTimeScale(1);

  EXPECT_TRUE(a->SetTrigger("Hit"));
  EXPECT_EQ(a->CurrentState(), "Atteck");
  // The 30 frames are the 0.5 s length of Atteck; its "next" entry then starts Open without a call
  // from here.
  engine.RunFrames(30);
  EXPECT_EQ(a->CurrentState(), "Open");  // went on to its next state
  // An unknown name is refused and leaves the current state as it was.
  EXPECT_FALSE(a->Play("Nope"));
  EXPECT_EQ(a->CurrentState(), "Open");
}

TEST_F(AnimationTest, FigureQueuesIdleAfterTheReactionsDelay) {
  Object* body = obj->CreateChild("Body");
  body->localPosition = {0, 10, 0};
  obj->CreateChild("Head")->localPosition = {0, 40, 0};
  SkeletonFigure* f = obj->AddComponent<SkeletonFigure>();
  f->animations = {{"idle", 1.2f}, {"fun", 1.5f}, {"happy", 1.0f}};
  f->SetAnimation(0, "idle", true);
  engine.RunFrames(30);
  EXPECT_EQ(f->CurrentAnimationName(), "idle");
  EXPECT_NE(body->localPosition.y, 10.f);  // bobbing

  // A reaction: "fun" once, "idle" looped 1.83 s after it began (past the end of "fun").
  f->SetAnimation(0, "fun", false);
  // The delay counts from the start of "fun", not from its end, so the figure holds the finished
  // reaction from 1.5 s to 1.83 s.
  f->AddAnimation(0, "idle", true, 1.83f);
  std::vector<std::string> completed;
  f->onComplete = [&](const std::string& n) { completed.push_back(n); };
  int frames = 0;
  // The frame limit ends the loop should the queued animation never start.
  while (f->CurrentAnimationName() == "fun" && frames < 1000) {
    engine.RunFrame();
    ++frames;
  }
  // 1.83 s is 109.8 frames, so the switch falls on frame 110.
  EXPECT_EQ(frames, 110);  // the first frame at or past 1.83 s
  EXPECT_EQ(f->CurrentAnimationName(), "idle");
  EXPECT_TRUE(f->CurrentLoops());
  EXPECT_EQ(completed, (std::vector<std::string>{"fun"}));  // "fun" ended at 1.5 s and held

  // A queued animation with no delay starts when the one before it ends.
  f->SetAnimation(0, "happy", false);
  f->AddAnimation(0, "idle", true, 0);
  // "happy" lasts 1.0 s, or 60 frames: frame 59 still shows it and frame 60 hands over to the
  // queued "idle".
  engine.RunFrames(59);
  EXPECT_EQ(f->CurrentAnimationName(), "happy");
  engine.RunFrame();
  EXPECT_EQ(f->CurrentAnimationName(), "idle");
  EXPECT_EQ(f->QueuedCount(), 0u);

  // A layer added while the figure moves joins at its own rest pose; the others keep theirs.
  Object* arm = obj->CreateChild("Arm");
  arm->localPosition = {20, 30, 0};
  engine.RunFrames(7);
  // Clearing must put each layer back to where it was placed, not leave it at the height the
  // bobbing had reached.
  f->ClearTrack();
  EXPECT_EQ(f->CurrentAnimationName(), "");
  EXPECT_EQ(body->localPosition, (Vec3{0, 10, 0}));  // back at rest
  EXPECT_EQ(arm->localPosition, (Vec3{20, 30, 0}));
}

TEST_F(AnimationTest, ParticlesBurstFlyAndDieDeterministically) {
  // Both runs build a fresh object from the same seed, so equal results depend on the particles
  // drawing their random numbers from the seeded streams alone.
  auto run = [&](uint64_t seed) {
    Random::SeedAll(seed);
    Object* o = Object::Create("fx");
    ParticleSystem* p = o->AddComponent<ParticleSystem>();
    p->playOnEnable = false;
    p->burst = 10;
    p->lifetime = {0.5f, 0.5f};
    p->duration = 0.1f;
    p->speed = {100, 200};
    p->gravity = {0, -1000};
    p->Play();
    EXPECT_EQ(p->Particles().size(), 10u);
    // 0.1 s in, all ten particles still live. The 30 frames further down bring the age to 0.6 s,
    // past the 0.5 s lifetime.
    engine.RunFrames(6);
    std::vector<float> xs;
    for (auto& q : p->Particles()) xs.push_back(q.pos.x);
    engine.RunFrames(30);
    EXPECT_FALSE(p->IsAlive());
    o->Destroy();
    return xs;
  };
  const auto a = run(7), b = run(7);
  EXPECT_EQ(a.size(), 10u);
  EXPECT_EQ(a, b);

  ParticleSystem* steady = obj->AddComponent<ParticleSystem>();
  steady->playOnEnable = false;
  steady->rate = 60;
  steady->duration = 1;
  steady->loop = true;
  steady->lifetime = {10, 10};
  steady->maxParticles = 30;
  steady->Play();
  // Two seconds at 60 a second would emit 120 particles, and none dies within its 10 s lifetime,
  // so the cap alone holds the count at 30.
  engine.RunFrames(120);
  EXPECT_EQ(steady->Particles().size(), 30u);  // capped
  // With true the live particles go at once; otherwise they would keep the system alive for
  // seconds.
  steady->Stop(true);
  EXPECT_FALSE(steady->IsAlive());
}

TEST_F(AnimationTest, EffectsDrawThroughTheWidgetSystem) {
  UISystem ui(engine);
  const auto doc = nlohmann::json::parse(R"({
    "name": "Beam", "components": [
      { "type": "LineRenderer", "width": 12, "color": "#ffee88", "endColor": "#ffffff",
        "points": [[-100, 0], [100, 200], [150, 250]] },
      { "type": "ParticleSystem", "burst": 20, "size": [8, 12], "spin": [-90, 90] } ] })");
  Object* beam = Layouts::InstantiateJson(doc);
  ASSERT_NE(beam, nullptr);
  auto* line = beam->GetComponent<LineRenderer>();
  ASSERT_NE(line, nullptr);
  // Naming an endColor in the layout is enough to switch the flag on.
  EXPECT_TRUE(line->useEndColor);
  EXPECT_EQ(line->points.size(), 3u);
  EXPECT_EQ(beam->GetComponent<ParticleSystem>()->Particles().size(), 20u);
  ui.DrawNow();
  EXPECT_GE(ui.LastWidgetCount(), 2);
  // Three points make two segments of two triangles, and 20 particles make two each: 4 + 40 = 44,
  // so the count must exceed 43.
  EXPECT_GT(ui.GetRenderer().Triangles(), 2 * 2 + 20 * 2 - 1);
}

}  // namespace
