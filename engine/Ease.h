#pragma once
// Easing curves and hand-made animation curves.
//
// Every curve maps a normalised time t in [0, 1] to a progress value, 0 at t = 0 and exactly 1
// at t = 1 (back and elastic curves overshoot in between). Times outside [0, 1] are clamped.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  InElastic, OutElastic, InOutElastic,
};
constexpr int kEaseCount = static_cast<int>(Ease::InOutElastic) + 1;

// The curve a tween uses when none is given.
constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease e, float t);

// Names as layouts write them: "Linear", "InOutQuad", "EaseOutBack", "easeInOutCubic",
// "ease-out-sine" (case and separators do not matter; "ease" in front is optional).
bool ParseEase(std::string_view name, Ease& out);
const char* EaseName(Ease e);  // "InOutQuad"

// A curve through keyframes. A segment between two keys that both carry tangents is a cubic
// Hermite segment; otherwise it is a straight line. Before the first key and after the last
// the curve holds the end value.
struct CurveKey {
  float time = 0, value = 0;
  float inTangent = 0, outTangent = 0;
  bool hasTangents = false;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<CurveKey> keys);
  static AnimationCurve Linear01() { return AnimationCurve({{0, 0}, {1, 1}}); }
  bool Empty() const { return keys_.empty(); }
  const std::vector<CurveKey>& Keys() const { return keys_; }
  float Evaluate(float t) const;

 private:
  std::vector<CurveKey> keys_;  // sorted by time
};

}  // namespace eng
