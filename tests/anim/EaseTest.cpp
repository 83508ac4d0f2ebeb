// Easing curves at their ends and at known points; hand-made curves.
#include <gtest/gtest.h>

#include "engine/Ease.h"

using namespace eng;

// Checks the easing functions, the parser for their names and the key-based curves as plain
// calculations, with no engine running. Two tests walk the whole enum by casting 0 to kEaseCount -
// 1, so the values must stay contiguous from 0 and a newly added curve is covered at once. End
// values are compared exactly, since a tween has to land on its target, and times outside 0 to 1
// are held at the ends.
TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    EXPECT_EQ(Evaluate(e, 0.f), 0.f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 1.f), 1.f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, -0.5f), 0.f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 1.5f), 1.f) << EaseName(e);
  }
}

TEST(EaseTest, KnownPoints) {
  struct Case { Ease e; float t, v; };
  // The values follow from the formulas: InOutQuad at 0.25 is 2 * 0.25^2 = 0.125 and at 0.75 it
  // mirrors to 1 - 0.125 = 0.875; InExpo at 0.5 is 2^-5 = 0.03125.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.25f, 0.015625f},
      {Ease::InSine, 0.5f, 1.f - 0.70710678f},
      {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.5f, 0.5f},
      // back, with the usual overshoot s = 1.70158
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.5f, 0.5f},
      // bounce: 7.5625 t^2 pieces
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.25f, 0.47265625f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.5f, 0.5f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.e, c.t), c.v, 1e-5f) << EaseName(c.e) << " at " << c.t;
}

TEST(EaseTest, BackOvershootsAndElasticRings) {
  float maxOutBack = 0;
  // Samples the inside of the play in steps of 0.01; both ends are exact and cannot show the
  // overshoot.
  for (int i = 1; i < 100; ++i) maxOutBack = std::max(maxOutBack, Evaluate(Ease::OutBack, i / 100.f));
  EXPECT_NEAR(maxOutBack, 1.1f, 0.01f);  // the classic 10 % overshoot
  EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1.f);
}

TEST(EaseTest, NamesRoundTripAndLayoutSpellings) {
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e{};
    // A curve whose own name does not parse back stops the test here.
    ASSERT_TRUE(ParseEase(EaseName(static_cast<Ease>(i)), e));
    EXPECT_EQ(e, static_cast<Ease>(i));
  }
  Ease e{};
  EXPECT_TRUE(ParseEase("easeOutBack", e));
  EXPECT_EQ(e, Ease::OutBack);
  EXPECT_TRUE(ParseEase("ease-in-out-quad", e));
  EXPECT_EQ(e, Ease::InOutQuad);
  EXPECT_TRUE(ParseEase("EaseOutSine", e));
  EXPECT_EQ(e, Ease::OutSine);
  // Unknown and empty names are reported by the return value.
  EXPECT_FALSE(ParseEase("wobbly", e));
  EXPECT_FALSE(ParseEase("", e));
}

TEST(EaseTest, CurveThroughKeys) {
  // A pulse: up to 1.2 at the middle and back to 1, straight segments.
  AnimationCurve pulse({{0, 1}, {0.5f, 1.2f}, {1, 1}});
  EXPECT_FLOAT_EQ(pulse.Evaluate(0.25f), 1.1f);
  EXPECT_FLOAT_EQ(pulse.Evaluate(0.5f), 1.2f);
  EXPECT_FLOAT_EQ(pulse.Evaluate(2.f), 1.f);
  EXPECT_FLOAT_EQ(pulse.Evaluate(-1.f), 1.f);
  // Keys given out of order are sorted; flat tangents make a smooth step.
  AnimationCurve smooth({{1, 1, 0, 0, true}, {0, 0, 0, 0, true}});
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
  // The smooth step is t^2 * (3 - 2t): 0.0625 * 2.5 = 0.15625, where a straight line would give
  // 0.25.
  EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6f);
}
