// Tweens on transforms and values: timing, exact ends, loops, time scale, cancelling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EngineTest.h"
#include "engine/Engine.h"
#include "engine/Tween.h"

using namespace eng;

namespace {

// Drives tweens by whole engine frames of 1/60 s and checks on which frame they start, step and
// complete, what value they rest on and what ends them early. Tweens are made through static calls
// and live in shared storage; the returned handle only refers to one and may go stale. Most
// expectations turn a duration into frames, 0.1 s being 6. Callbacks capture the test's locals by
// reference, so a tween must finish or be cancelled while those locals exist. The empty component
// serves as an owner whose destruction ends tweens.
struct Host : Component {};

class TweenTest : public EngineTest {
 protected:
  Object* obj = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    obj = Object::Create("obj");
  }
  // Frames until `flag` turns true, or -1 after `limit` frames.
  int FramesUntil(const int& count, int limit = 600) {
    for (int i = 1; i <= limit; ++i) {
      engine.RunFrame();
      // The count is the test's own variable, taken by reference, so a callback that raises it
      // inside RunFrame is seen right after that frame. The result is the number of frames run,
      // starting at 1.
      if (count) return i;
    }
    return -1;
  }
};

TEST_F(TweenTest, ReachesExactEndAndCompletesOnce) {
  obj->localPosition = {0.1f, 0.2f, 0.3f};
  const Vec3 to{0.3f, 7.7f, -1.1f};
  int done = 0;
  // OutBack passes its target before coming back, so the exact comparison below needs the last
  // step to write the target itself.
  Tween t = Tweens::MoveLocal(obj, to, 0.2f).SetEase(Ease::OutBack).OnComplete([&] { ++done; });
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(FramesUntil(done), 12);  // 12 frames of 1/60 s
  EXPECT_EQ(obj->localPosition, to);
  engine.RunFrames(30);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(t.IsActive());
  t.Complete();  // a stale handle does nothing
  t.SetDelay(1).Cancel();
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, EveryKindLandsOnItsTarget) {
  Object* parent = Object::Create("parent");
  parent->localPosition = {100, 50, 0};
  parent->localScale = {2, 2, 1};
  Object* child = parent->CreateChild("child");
  float value = -1;
  Vec3 vec;
  Color col;
  // Move takes a world position. The parent sits at (100, 50) with scale 2, so the child's local
  // position becomes (120 - 100) / 2 = 10 and (70 - 50) / 2 = 10.
  Tweens::Move(child, {120, 70, 0}, 0.1f);
  Tweens::Scale(obj, 0.5f, 0.1f);
  Tweens::Rotate(obj, -90.f, 0.1f).SetEase(Ease::InOutSine);
  Tweens::MoveLocalY(obj, 1100.f, 0.1f);
  Tweens::Value(2.f, 4.f, 0.1f, [&](float v) { value = v; });
  Tweens::Value(Vec3{}, Vec3{1, 2, 3}, 0.1f, [&](Vec3 v) { vec = v; });
  Tweens::Value(Color{0, 0, 0, 0}, Color{1, 0.5f, 0.25f, 1}, 0.1f, [&](Color c) { col = c; });
  // Half of the 6 frames: the value must be strictly between its ends, which rules out a jump
  // straight to the target.
  engine.RunFrames(3);
  EXPECT_GT(value, 2.f);
  EXPECT_LT(value, 4.f);
  engine.RunFrames(3);
  EXPECT_EQ(child->WorldPosition(), (Vec3{120, 70, 0}));
  EXPECT_EQ(child->localPosition, (Vec3{10, 10, 0}));
  EXPECT_EQ(obj->localScale, (Vec3{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(obj->localRotation, -90.f);
  EXPECT_EQ(obj->localPosition, (Vec3{0, 1100, 0}));
  EXPECT_EQ(value, 4.f);
  EXPECT_EQ(vec, (Vec3{1, 2, 3}));
  EXPECT_EQ(col, (Color{1, 0.5f, 0.25f, 1}));
  // Finished tweens leave the active count without any cleanup by the caller.
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEnds) {
  obj->localPosition = {0, 0, 0};
  int done = 0;
  Tweens::MoveLocalX(obj, 10.f, 0.1f).SetDelay(0.1f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
  engine.RunFrames(3);
  EXPECT_EQ(obj->localPosition.x, 0.f);  // still waiting
  obj->localPosition.x = 5;               // moved while the tween waits
  engine.RunFrames(3);                    // the delay is over; it starts from 5
  engine.RunFrames(3);
  // Three of the six moving frames have run: 5 + (10 - 5) * 0.5 = 7.5. A start value taken when
  // the tween was made would give 5.
  EXPECT_NEAR(obj->localPosition.x, 7.5f, 1e-4f);
  EXPECT_EQ(FramesUntil(done), 3);
  EXPECT_EQ(obj->localPosition.x, 10.f);
}

TEST_F(TweenTest, TimeScaleZeroHoldsScaledTweensOnly) {
  engine.SetTimeScale(0);
  float scaled = 0, real = 0;
  int realDone = 0, delayedCall = 0, realDelayedCall = 0;
  Tweens::Value(0.f, 1.f, 0.1f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
  Tweens::Value(0.f, 1.f, 0.1f, [&](float v) { real = v; })
      .SetEase(Ease::Linear)
      .SetDelay(0.1f)
      .SetIgnoreTimeScale()
      .OnComplete([&] { ++realDone; });
  Tweens::DelayedCall(0.05f, [&] { ++delayedCall; });
  Tweens::DelayedCall(0.05f, [&] { ++realDelayedCall; }).SetIgnoreTimeScale();
  // Six frames use up the 0.1 s delay exactly, so the unscaled tween is about to leave 0, while
  // the unscaled 0.05 s call already fired on frame 3.
  engine.RunFrames(6);
  EXPECT_EQ(real, 0.f);  // its delay runs on real time too
  EXPECT_EQ(realDelayedCall, 1);
  engine.RunFrames(3);
  EXPECT_NEAR(real, 0.5f, 1e-4f);
  engine.RunFrames(3);
  EXPECT_EQ(real, 1.f);
  EXPECT_EQ(realDone, 1);
  engine.RunFrames(60);
  EXPECT_EQ(scaled, 0.f);
  EXPECT_EQ(delayedCall, 0);
  engine.SetTimeScale(1);
  // Time spent paused is not made up: the scaled tween still needs its full 6 frames after the
  // scale returns to 1.
  engine.RunFrames(6);
  EXPECT_EQ(scaled, 1.f);
  EXPECT_EQ(delayedCall, 1);
}

TEST_F(TweenTest, OwnerDestroyedEndsItsTweensSilently) {
  Host* owner = Object::Create("owner")->AddComponent<Host>();
  Host* other = Object::Create("other")->AddComponent<Host>();
  int completions = 0;
  float a = 0, b = 0;
  Tween ta = Tweens::Value(0.f, 1.f, 0.5f, [&](float v) { a = v; }).SetOwner(owner).OnComplete([&] { ++completions; });
  Tween call = Tweens::DelayedCall(0.2f, [&] { ++completions; }).SetOwner(owner);
  Tweens::Value(0.f, 1.f, 0.5f, [&](float v) { b = v; }).SetOwner(other);
  engine.RunFrames(3);
  owner->Destroy();
  // Read after Destroy but before the next frame, so any later step of the tween would show as a
  // difference.
  const float held = a;
  // One second is past both the 0.5 s tween and the 0.2 s call, so either would have completed by
  // now had it survived its owner.
  engine.RunFrames(60);
  EXPECT_EQ(a, held);  // not stepped once the owner was on its way out
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FALSE(call.IsActive());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(b, 1.f);

  // Cancelling by owner at once; a destroyed target ends its tweens too.
  Host* again = obj->AddComponent<Host>();
  Tween tc = Tweens::Scale(obj, 3.f, 1.f).SetOwner(again);
  // Cancelling by owner works at once; the handle is inactive before another frame runs.
  Tweens::CancelOwner(again);
  EXPECT_FALSE(tc.IsActive());
  Tween td = Tweens::Scale(obj, 3.f, 1.f).OnComplete([&] { ++completions; });
  obj->Destroy();
  // 70 frames outlast the 1 s tween, so a completion count of 0 means it was dropped and not
  // merely unfinished.
  engine.RunFrames(70);
  EXPECT_FALSE(td.IsActive());
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, Loops) {
  // A play is 6 frames. Ping-pong ends at 0 after an even number of plays and at 1 after an odd
  // one. With Restart, a frame that lands on the border between two plays already shows the next
  // play's start, so frame 6 gives 0; the last play has no successor and rests on 1.
  struct Case { int loops; LoopType type; int completeFrame; float endValue; std::vector<float> samples; };
  // Samples after frames 3, 6, 9, 12 of a 0.1 s linear tween from 0 to 1.
  const Case cases[] = {
      {2, LoopType::PingPong, 12, 0.f, {0.5f, 1.f, 0.5f, 0.f}},
      {3, LoopType::PingPong, 18, 1.f, {0.5f, 1.f, 0.5f, 0.f}},
      {3, LoopType::Restart, 18, 1.f, {0.5f, 0.f, 0.5f, 0.f}},
  };
  for (const Case& c : cases) {
    float v = -1;
    // frame lives outside the loop because the completion callback reads it to note when it ran.
    int done = 0, frame = 0, completeFrame = -1;
    Tweens::Value(0.f, 1.f, 0.1f, [&](float x) { v = x; })
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnComplete([&] { ++done, completeFrame = frame; });
    std::vector<float> seen;
    // Runs on to frame 30, past the latest completion at 18, so that a second completion would be
    // counted.
    for (frame = 1; frame <= 30; ++frame) {
      engine.RunFrame();
      if (frame % 3 == 0 && frame <= 12) seen.push_back(v);
    }
    ASSERT_EQ(seen.size(), c.samples.size());
    for (size_t i = 0; i < seen.size(); ++i)
      EXPECT_NEAR(seen[i], c.samples[i], 1e-4f) << c.loops << " loops, sample " << i;
    EXPECT_EQ(done, 1);
    EXPECT_EQ(completeFrame, c.completeFrame);
    EXPECT_EQ(v, c.endValue);
  }
}

TEST_F(TweenTest, PlaysOfNoLengthEndInTheNextFrame) {
  int done = 0;
  float v = -1;
  // The setters are chained after the tween exists, so one that ended on creation would miss its
  // loops and its completion callback.
  Tweens::Value(0.f, 1.f, 0.f, [&](float x) { v = x; }).SetLoops(3, LoopType::PingPong).OnComplete([&] { ++done; });
  Tweens::DelayedCall(0.f, [&] { ++done; });
  EXPECT_EQ(done, 0);  // never within the frame they were made in
  engine.RunFrame();
  EXPECT_EQ(done, 2);
  EXPECT_EQ(v, 1.f);  // three plays: there, back, there
}

TEST_F(TweenTest, EndlessLoopNeverCompletesUntilAskedTo) {
  int done = 0;
  Tween t = Tweens::Scale(obj, 2.f, 0.1f).SetLoops(-1, LoopType::PingPong).OnComplete([&] { ++done; });
  engine.RunFrames(600);
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(done, 0);
  // 600 frames are 100 plays of 0.1 s, an even number, which brings the ping-pong back to about
  // its starting scale. Complete still puts it on the target of 2 and runs the callback.
  t.Complete();
  EXPECT_EQ(obj->localScale, (Vec3{2, 2, 2}));
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CancelByTargetWithOrWithoutCompletion) {
  Object* other = Object::Create("other");
  std::vector<std::string> log;
  Tweens::MoveLocal(obj, {10, 0, 0}, 1.f).OnComplete([&] { log.push_back("move"); });
  Tweens::Scale(obj, 2.f, 1.f).OnComplete([&] { log.push_back("scale"); });
  // A delayed call moves no object, so it has to be tied to one by hand before cancelling by
  // target can find it.
  Tweens::DelayedCall(1.f, [&] { log.push_back("call"); }).SetTarget(obj);
  Tweens::Scale(other, 2.f, 1.f).OnComplete([&] { log.push_back("other"); });
  engine.RunFrames(2);
  EXPECT_TRUE(Tweens::IsTweening(obj));
  Tweens::Cancel(obj, true);  // a tap that skips the slide: each runs its completion
  // The completions run inside Cancel, in the order the tweens were made.
  EXPECT_EQ(log, (std::vector<std::string>{"move", "scale", "call"}));
  EXPECT_EQ(obj->localPosition, (Vec3{10, 0, 0}));
  EXPECT_EQ(obj->localScale, (Vec3{2, 2, 2}));
  EXPECT_FALSE(Tweens::IsTweening(obj));
  EXPECT_TRUE(Tweens::IsTweening(other));
  // Without the flag the tween stops where it is: no jump to the target and no completion.
  Tweens::Cancel(other);
  engine.RunFrames(70);
  EXPECT_EQ(log.size(), 3u);
  EXPECT_NE(other->localScale, (Vec3{2, 2, 2}));
}

TEST_F(TweenTest, CancelAllTakesDelayedCallsToo) {
  int calls = 0;
  Tweens::DelayedCall(0.2f, [&] { ++calls; });
  Tweens::Value(0.f, 1.f, 0.2f, [](float) {}).OnComplete([&] { ++calls; });
  Tweens::CancelAll();
  // The count drops to 0 at once, before a frame has run.
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
  engine.RunFrames(30);
  EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, ChainedLegsRunInStartOrderAndStartNextFrame) {
  // Scale to 0.6 in 0.05 s, then to 0.5 in 0.05 s: the second leg starts when the first ends.
  std::vector<std::string> log;
  // The completion runs frames later and holds the object weakly rather than by a raw pointer.
  Weak<Object> w(obj);
  int frame = 0;
  Tweens::Scale(obj, 0.6f, 0.05f).OnComplete([&, w] {
    log.push_back("first@" + std::to_string(frame));
    Tweens::Scale(w.get(), 0.5f, 0.05f).OnComplete([&] { log.push_back("second@" + std::to_string(frame)); });
  });
  Tweens::DelayedCall(0.05f, [&] { log.push_back("call@" + std::to_string(frame)); });
  // frame is set before RunFrame, so callbacks log the number of the frame they run in.
  for (frame = 1; frame <= 10; ++frame) engine.RunFrame();
  // 0.05 s is 3 frames. The scale was started before the call, so it logs first on frame 3. The
  // second leg is made during frame 3 and steps on frames 4, 5 and 6; stepping it already in frame
  // 3 would end it on 5.
  EXPECT_EQ(log, (std::vector<std::string>{"first@3", "call@3", "second@6"}));
  EXPECT_EQ(obj->localScale, (Vec3{0.5f, 0.5f, 0.5f}));
}

TEST_F(TweenTest, PoolSizeIsRoomNotALimit) {
  SetTweenPoolSize(700);
  EXPECT_EQ(Tweens::PoolSize(), 700u);
  int done = 0;
  // 900 calls exceed the 700 reserved places, and none may be lost. Their 0.01 s is shorter than a
  // frame.
  for (int i = 0; i < 900; ++i) Tweens::DelayedCall(0.01f, [&] { ++done; });
  EXPECT_EQ(Tweens::ActiveCount(), 900u);
  engine.RunFrames(2);
  EXPECT_EQ(done, 900);
}

TEST_F(TweenTest, CurveInPlaceOfEase) {
  // A pulse curve: there and back within one play; the tween rests on the curve's end.
  float v = 0;
  // The curve's output takes the place of progress: 1 + (2 - 1) * 1 = 2 at the middle and 1 + (2 -
  // 1) * 0 = 1 at the end, so this tween rests on its start value and not on its target.
  Tweens::Value(1.f, 2.f, 0.1f, [&](float x) { v = x; }).SetCurve(AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}}));
  engine.RunFrames(3);
  EXPECT_NEAR(v, 2.f, 1e-4f);
  engine.RunFrames(3);
  EXPECT_EQ(v, 1.f);
}

}  // namespace
