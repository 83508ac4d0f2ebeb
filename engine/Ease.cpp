/*
 * Maps a curve id and a time to a progress value through tweeny's easing functors, translates ids
 * to and from text, and evaluates curves made of keyframes. Both text directions scan the same
 * table, and parsing squashes the input and the table names alike before comparing. A keyframed
 * curve sorts its keys once when built, and its evaluation depends on that order.
 */
#include "engine/Ease.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <cctype>

namespace eng {
namespace {

using E = tweeny::easing;

struct Entry {
  Ease ease;
  const char* name;
};
// Both lookups scan the rows, so their order is free. A new Ease value needs a row here: without
// one it cannot be parsed and EaseName reports "Linear".
constexpr Entry kNames[] = {
    {Ease::Linear, "Linear"},
    {Ease::InQuad, "InQuad"},       {Ease::OutQuad, "OutQuad"},       {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},     {Ease::OutCubic, "OutCubic"},     {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},     {Ease::OutQuart, "OutQuart"},     {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"},     {Ease::OutQuint, "OutQuint"},     {Ease::InOutQuint, "InOutQuint"},
    {Ease::InSine, "InSine"},       {Ease::OutSine, "OutSine"},       {Ease::InOutSine, "InOutSine"},
    {Ease::InExpo, "InExpo"},       {Ease::OutExpo, "OutExpo"},       {Ease::InOutExpo, "InOutExpo"},
    {Ease::InCirc, "InCirc"},       {Ease::OutCirc, "OutCirc"},       {Ease::InOutCirc, "InOutCirc"},
    {Ease::InBack, "InBack"},       {Ease::OutBack, "OutBack"},       {Ease::InOutBack, "InOutBack"},
    {Ease::InBounce, "InBounce"},   {Ease::OutBounce, "OutBounce"},   {Ease::InOutBounce, "InOutBounce"},
    {Ease::InElastic, "InElastic"}, {Ease::OutElastic, "OutElastic"}, {Ease::InOutElastic, "InOutElastic"},
};

// "ease-out-sine" becomes "easeoutsine". The casts to unsigned char are needed because the cctype
// functions are undefined for negative char values.
std::string Squash(std::string_view s) {
  std::string out;
  for (char c : s)
    if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// The negated test for the lower end also sends a NaN time to 0.
float Evaluate(Ease e, float t) {
  // The curves are the classic ones; the exponential pair only reaches its ends in the limit,
  // so both ends are pinned here for every curve.
  if (!(t > 0.f)) return 0.f;
  if (t >= 1.f) return 1.f;
  // Each functor gets start 0 and end 1, so its result is the progress itself. A value outside the
  // enum reaches the linear return below.
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return E::quadraticIn.run(t, 0.f, 1.f);
    case Ease::OutQuad: return E::quadraticOut.run(t, 0.f, 1.f);
    case Ease::InOutQuad: return E::quadraticInOut.run(t, 0.f, 1.f);
    case Ease::InCubic: return E::cubicIn.run(t, 0.f, 1.f);
    case Ease::OutCubic: return E::cubicOut.run(t, 0.f, 1.f);
    case Ease::InOutCubic: return E::cubicInOut.run(t, 0.f, 1.f);
    case Ease::InQuart: return E::quarticIn.run(t, 0.f, 1.f);
    case Ease::OutQuart: return E::quarticOut.run(t, 0.f, 1.f);
    case Ease::InOutQuart: return E::quarticInOut.run(t, 0.f, 1.f);
    case Ease::InQuint: return E::quinticIn.run(t, 0.f, 1.f);
    case Ease::OutQuint: return E::quinticOut.run(t, 0.f, 1.f);
    case Ease::InOutQuint: return E::quinticInOut.run(t, 0.f, 1.f);
    case Ease::InSine: return E::sinusoidalIn.run(t, 0.f, 1.f);
    case Ease::OutSine: return E::sinusoidalOut.run(t, 0.f, 1.f);
    case Ease::InOutSine: return E::sinusoidalInOut.run(t, 0.f, 1.f);
    case Ease::InExpo: return E::exponentialIn.run(t, 0.f, 1.f);
    case Ease::OutExpo: return E::exponentialOut.run(t, 0.f, 1.f);
    case Ease::InOutExpo: return E::exponentialInOut.run(t, 0.f, 1.f);
    case Ease::InCirc: return E::circularIn.run(t, 0.f, 1.f);
    case Ease::OutCirc: return E::circularOut.run(t, 0.f, 1.f);
    case Ease::InOutCirc: return E::circularInOut.run(t, 0.f, 1.f);
    case Ease::InBack: return E::backIn.run(t, 0.f, 1.f);
    case Ease::OutBack: return E::backOut.run(t, 0.f, 1.f);
    case Ease::InOutBack: return E::backInOut.run(t, 0.f, 1.f);
    case Ease::InBounce: return E::bounceIn.run(t, 0.f, 1.f);
    case Ease::OutBounce: return E::bounceOut.run(t, 0.f, 1.f);
    case Ease::InOutBounce: return E::bounceInOut.run(t, 0.f, 1.f);
    case Ease::InElastic: return E::elasticIn.run(t, 0.f, 1.f);
    case Ease::OutElastic: return E::elasticOut.run(t, 0.f, 1.f);
    case Ease::InOutElastic: return E::elasticInOut.run(t, 0.f, 1.f);
  }
  return t;
}

bool ParseEase(std::string_view name, Ease& out) {
  std::string s = Squash(name);
  // Squashing comes first, so "Ease_Out_Back" arrives as "easeoutback" and leaves as "outback". A
  // lone "ease" stays whole and matches nothing.
  if (s.rfind("ease", 0) == 0 && s.size() > 4) s = s.substr(4);
  for (const Entry& e : kNames)
    if (Squash(e.name) == s) {
      out = e.ease;
      return true;
    }
  return false;
}

const char* EaseName(Ease e) {
  for (const Entry& x : kNames)
    if (x.ease == e) return x.name;
  return "Linear";
}

// --- AnimationCurve ------------------------------------------------------------------------

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
  // Keys with equal times keep their given order, which makes a step: with (1, 0) then (1, 5)
  // between other keys, the curve nears 0 just before time 1 and gives 5 at 1.
  std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return t;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // With t strictly between the first and last key times, the first key later than t and the one
  // before it both exist.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const CurveKey& k) { return v < k.time; });
  const CurveKey& b = *it;
  const CurveKey& a = *(it - 1);
  const float span = b.time - a.time;
  if (span <= 0.f) return b.value;
  const float u = (t - a.time) / span;
  if (!(a.hasTangents && b.hasTangents)) return a.value + (b.value - a.value) * u;
  const float u2 = u * u, u3 = u2 * u;
  const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
  // The weights are 1 for a.value at u = 0 and 1 for b.value at u = 1, so the segment meets both
  // keys. Tangents are slopes per unit of time while u runs from 0 to 1, hence the factor span.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace eng
