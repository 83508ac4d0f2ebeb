// Tweener components: forward and reverse plays, finish events, styles, layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EngineTest.h"
#include "engine/Engine.h"
#include "engine/Layouts.h"
#include "engine/MotionLayouts.h"
#include "engine/Tween.h"
#include "engine/Tweener.h"
#include "engine/Widgets.h"

using namespace eng;

namespace {

// Stands in for a popup that takes its open tween's finish event by name.
struct Receiver : Component, MessageReceiver {
  // Kept in arrival order with repeats, so a test can check how often an event came as well as
  // which one.
  std::vector<std::string> got;
  // Only the two listed names are taken. Any other message returns false and leaves no trace in
  // got.
  bool OnMessage(std::string_view m) override {
    if (m != "ClosePopUI" && m != "UpdateData") return false;
    got.emplace_back(m);
    return true;
  }
};

class TweenerTest : public EngineTest {
 protected:
  Object* obj = nullptr;
  // The base fixture is set up before the object is created and the layout types are registered.
  // Receiver gets its name here so that a layout's JSON can ask for it by "type"; its JSON
  // settings are ignored.
  void SetUp() override {
    EngineTest::SetUp();
    obj = Object::Create("obj");
    RegisterMotionLayouts();
    Layouts::RegisterComponent("Receiver", [](Object& o, const nlohmann::json&, LayoutContext&) -> Component* {
      return o.AddComponent<Receiver>();
    });
  }
  // Returns the number of frames run by this call, not since the tween began, or -1 when the limit
  // passes first. The count is taken by reference because a finish handler changes it while the
  // loop runs. At least one frame runs, so a target already met gives 1.
  int FramesUntil(const int& count, int target, int limit = 600) {
    for (int i = 1; i <= limit; ++i) {
      engine.RunFrame();
      if (count >= target) return i;
    }
    return -1;
  }
};

TEST_F(TweenerTest, ForwardThenReverseRunsFinishHandlersEachTime) {
  TweenScale* t = BeginTweenScale(obj, 0.1f, {2, 2, 2});
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(obj->localScale, (Vec3{1, 1, 1}));
  int finished = 0, once = 0;
  t->AddOnFinished([&] { ++finished; });
  // The true marks a handler for one run only: once still reads 1 after the reverse play, while
  // finished has reached 2.
  t->AddOnFinished([&] { ++once; }, true);
  // 0.1 s is 6 frames of 1/60 s.
  EXPECT_EQ(FramesUntil(finished, 1), 6);
  EXPECT_EQ(obj->localScale, (Vec3{2, 2, 2}));
  EXPECT_FALSE(t->Enabled());  // a Once tweener switches itself off at the end
  engine.RunFrames(10);
  EXPECT_EQ(finished, 1);

  t->PlayReverse();
  EXPECT_TRUE(t->IsPlaying());
  engine.RunFrames(3);
  // Half of the 6 frames back from 2 to 1: 2 - 3/6 = 1.5.
  EXPECT_NEAR(obj->localScale.x, 1.5f, 1e-4f);
  // The target is 2 because finished still holds 1 from the forward play. Three frames have
  // already run, so three are left.
  EXPECT_EQ(FramesUntil(finished, 2), 3);
  EXPECT_EQ(obj->localScale, (Vec3{1, 1, 1}));
  EXPECT_EQ(once, 1);

  // Replacing the handlers: only the new one runs.
  int replaced = 0;
  t->SetOnFinished([&] { ++replaced; });
  t->PlayForward();
  engine.RunFrames(6);
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(finished, 2);
}

TEST_F(TweenerTest, FinishJumpsToTheEndAndResetBringsTheDelayBack) {
  TweenPosition* t = BeginTweenPosition(obj, 1.f, {100, 0, 0});
  t->delay = 0.1f;
  // The delay is set after the tween was begun, so the play is started over to wait it out: 0.1 s,
  // or 6 frames.
  t->ResetToBeginning();
  int finished = 0;
  t->AddOnFinished([&] { ++finished; });
  engine.RunFrames(6);
  EXPECT_EQ(obj->localPosition.x, 0.f);  // still in its delay
  engine.RunFrames(6);
  EXPECT_GT(obj->localPosition.x, 0.f);
  // The one-second play is far from its end here. Finish must set the end value and run the
  // handler inside the call, since no frame runs before the checks.
  t->Finish();
  EXPECT_EQ(obj->localPosition, (Vec3{100, 0, 0}));
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(t->Enabled());

  t->ResetToBeginning();
  t->PlayForward();
  EXPECT_EQ(obj->localPosition, (Vec3{0, 0, 0}));
  engine.RunFrames(6);
  EXPECT_EQ(obj->localPosition.x, 0.f);  // the delay applies again after a reset
}

TEST_F(TweenerTest, LoopStylesNeverFinishAndTimeScaleIsOptional) {
  TweenRotation* t = BeginTweenRotation(obj, 0.1f, 30.f);
  t->style = TweenStyle::PingPong;
  t->ignoreTimeScale = false;
  int finished = 0;
  t->AddOnFinished([&] { ++finished; });
  engine.RunFrames(6);
  EXPECT_NEAR(obj->localRotation, 30.f, 1e-3f);
  // Six frames take the angle to 30, so three more bring it halfway back and another three to 0.
  engine.RunFrames(3);
  EXPECT_NEAR(obj->localRotation, 15.f, 1e-3f);  // on its way back
  engine.RunFrames(3);
  EXPECT_NEAR(obj->localRotation, 0.f, 1e-3f);
  // With ignoreTimeScale off, a scale of 0 must hold the angle exactly, hence the plain equality
  // with the value read before.
  engine.SetTimeScale(0);
  const float held = obj->localRotation;
  engine.RunFrames(5);
  EXPECT_EQ(obj->localRotation, held);
  engine.SetTimeScale(1);
  // 120 frames are 20 passes of 0.1 s; turning round at either end must not count as a finish.
  engine.RunFrames(120);
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(t->IsPlaying());

  // The default ignores the time scale: popups open while the game is paused.
  engine.SetTimeScale(0);
  Object* other = Object::Create("other");
  TweenScale* s = BeginTweenScale(other, 0.1f, {0, 0, 0});
  engine.RunFrames(6);
  EXPECT_EQ(other->localScale, (Vec3{0, 0, 0}));
  EXPECT_FALSE(s->Enabled());
}

TEST_F(TweenerTest, LayoutTweenFadesAPanelAndSendsItsFinishEvent) {
  const auto doc = nlohmann::json::parse(R"({
    "name": "Popup",
    "components": [ { "type": "Receiver" } ],
    "children": [
      { "name": "Fade", "components": [
          { "type": "Panel" },
          { "type": "TweenAlpha", "from": 0, "to": 1, "duration": 0.1, "ease": "InOutQuad",
            "onFinished": [ { "target": "", "method": "ClosePopUI" } ] } ] },
      { "name": "Box", "components": [
          { "type": "TweenScale", "from": 0.5, "to": [1, 1], "duration": 0.1, "curve": [[0, 0], [0.5, 1.2], [1, 1]],
            "enabled": false } ] }
    ] })");
  Object* root = Layouts::InstantiateJson(doc);
  ASSERT_NE(root, nullptr);
  Object* fade = root->Find("Fade");
  Panel* panel = fade->GetComponent<Panel>();
  TweenAlpha* alpha = fade->GetComponent<TweenAlpha>();
  ASSERT_TRUE(panel && alpha);
  EXPECT_EQ(panel->alpha, 0.f);  // sampled before the first frame is drawn
  EXPECT_EQ(alpha->ease, Ease::InOutQuad);
  TweenScale* box = root->Find("Box")->GetComponent<TweenScale>();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->Enabled());
  // A single number fills all three axes, and the two-number "to" gets 1 for z.
  EXPECT_EQ(box->from, (Vec3{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(box->to, (Vec3{1, 1, 1}));
  EXPECT_EQ(root->Find("Box")->localScale, (Vec3{1, 1, 1}));  // not playing: untouched

  Receiver* r = root->GetComponent<Receiver>();
  // InOutQuad gives 0.5 at half time, so 3 of the 6 frames leave the panel half faded in.
  engine.RunFrames(3);
  EXPECT_NEAR(panel->alpha, 0.5f, 1e-4f);
  engine.RunFrames(3);
  EXPECT_EQ(panel->alpha, 1.f);
  EXPECT_EQ(r->got, (std::vector<std::string>{"ClosePopUI"}));

  // The closing play: reverse, and the same event again.
  alpha->PlayReverse();
  engine.RunFrames(6);
  EXPECT_EQ(panel->alpha, 0.f);
  EXPECT_EQ(r->got.size(), 2u);

  // Enabling a waiting layout tweener plays it, and its start value shows at once.
  box->SetEnabled(true);
  EXPECT_EQ(root->Find("Box")->localScale.x, 0.5f);
  // Three of 6 frames reach the curve's key at 0.5, where it gives 1.2. The scale is then 1.1,
  // past the end value of 1, so a curve's overshoot must not be clamped.
  engine.RunFrames(3);
  EXPECT_NEAR(root->Find("Box")->localScale.x, 0.5f + 0.5f * 1.2f, 1e-4f);  // the curve's peak
}

TEST_F(TweenerTest, BadLayoutValuesKeepDefaults) {
  const auto doc = nlohmann::json::parse(R"({
    "name": "X", "pos": [5, 6],
    "components": [ { "type": "TweenPosition", "to": "far", "ease": "wobbly", "style": "Sideways",
                      "onFinished": [ { "target": "Nowhere", "method": "ClosePopUI" } ] } ] })");
  Object* root = Layouts::InstantiateJson(doc);
  ASSERT_NE(root, nullptr);
  auto* t = root->GetComponent<TweenPosition>();
  ASSERT_NE(t, nullptr);
  // Each bad value falls back by itself: the component is still made, and a finish entry whose
  // target is not found adds no handler.
  EXPECT_EQ(t->to, (Vec3{5, 6, 0}));  // from and to default to where the object stands
  EXPECT_EQ(t->ease, Ease::Linear);
  EXPECT_EQ(t->style, TweenStyle::Once);
  EXPECT_EQ(t->OnFinishedCount(), 0u);
  // With from and to equal, playing for 70 frames must leave the object where it stands.
  engine.RunFrames(70);
  EXPECT_EQ(root->localPosition, (Vec3{5, 6, 0}));
}

TEST_F(TweenerTest, ATweenerAddedByCodeTouchesNothingUntilItIsSetUp) {
  obj->localPosition = {7, 8, 0};
  auto* t = obj->AddComponent<TweenPosition>();  // defaults: from and to at the origin
  EXPECT_EQ(obj->localPosition, (Vec3{7, 8, 0}));
  // Makes from (7, 8, 0). Left at its default, the play would start by throwing the object to the
  // origin.
  t->SetStartToCurrentValue();
  t->to = {17, 8, 0};
  t->duration = 0.1f;
  // Switched off first, so that PlayForward has to be what sets it going.
  t->SetEnabled(false);
  t->PlayForward();
  EXPECT_EQ(obj->localPosition, (Vec3{7, 8, 0}));
  engine.RunFrames(6);
  EXPECT_EQ(obj->localPosition, (Vec3{17, 8, 0}));
}

TEST_F(TweenerTest, TweenPackageFadesWidgetsAndPanels) {
  Panel* p = obj->AddComponent<Panel>();
  Object* child = obj->CreateChild("Label");
  Sprite* s = child->AddComponent<Sprite>();
  bool done = false;
  Tweens::Alpha(p, 0.25f, 0.1f).SetIgnoreTimeScale().OnComplete([&] { done = true; });
  Tweens::Colour(s, Color{1, 0, 0, 0.5f}, 0.1f);
  engine.RunFrames(6);
  EXPECT_EQ(p->alpha, 0.25f);
  EXPECT_TRUE(done);
  // The colour's own fourth part is animated here; the sprite's separate alpha field is what
  // SetObjectAlpha changes below.
  EXPECT_EQ(s->color, (Color{1, 0, 0, 0.5f}));
  // ObjectAlpha prefers the panel on an object.
  EXPECT_EQ(ObjectAlpha(obj), 0.25f);
  // The child has no panel, so the value goes to its sprite.
  SetObjectAlpha(child, 0.7f);
  EXPECT_EQ(s->alpha, 0.7f);
}

}  // namespace
