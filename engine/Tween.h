#pragma once
// Tweens: values that move from a start to an end over time along an easing curve.
//
//   eng::Tweens::MoveLocal(block, {0, 5, 0}, 0.7f)
//       .SetEase(eng::Ease::OutBack)
//       .SetOwner(this)                       // ends when this component is destroyed
//       .OnComplete([w = eng::Weak<Obj>(block)] { ... });
//   eng::Tweens::Value(0.f, 1.f, 0.6f, [](float v) { ... });
//   eng::Tweens::DelayedCall(0.2f, [] { ... });  // a tween with no value
//
// Timing. Tweens are stepped once per frame in the engine's tween phase (after routines and
// delayed calls), in the order they were started. A tween is first stepped in the frame after
// the one it was made in; its delay runs first, then its start value is taken (the target's
// current value unless From() gave one). A tween of N seconds ends in the first frame whose
// accumulated time reaches its delay plus N, with the exact end value, and then calls its
// completion once. Scaled time is used unless SetIgnoreTimeScale() was asked for, so a time
// scale of 0 holds every other tween.
//
// Loops: SetLoops(n) plays n times in all (-1: forever; the completion never runs). A
// ping-pong loop plays forward, then back, each direction counting as one play.
//
// Ends: a tween whose target object or owner component is destroyed (or about to be, at the
// end of this frame) ends silently. Cancel() ends it silently; Complete() jumps to its final
// value and runs its completion.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/Ease.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace eng {

class Widget;
class Panel;

enum class LoopType { Restart, PingPong };

// A handle on a tween; stays valid (and harmless) after the tween has ended.
class Tween {
 public:
  Tween() = default;
  explicit Tween(uint64_t id) : id_(id) {}
  uint64_t Id() const { return id_; }
  // True until the tween ends (completes, is cancelled or loses its target or owner).
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }

  Tween& SetEase(Ease e);
  Tween& SetCurve(AnimationCurve curve);  // a hand-made curve in place of the ease
  Tween& SetDelay(float seconds);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetIgnoreTimeScale(bool ignore = true);
  // The tween ends with this component (cancel all of a component's tweens: CancelOwner).
  Tween& SetOwner(Component* owner);
  // Ties a value tween or a delayed call to an object: it ends with it and is cancelled by
  // Tweens::Cancel(object).
  Tween& SetTarget(Object* target);
  Tween& OnComplete(std::function<void()> fn);
  // Start values in place of the target's value when the tween starts.
  Tween& From(float v);
  Tween& From(Vec3 v);
  Tween& From(Color c);

  void Pause();
  void Resume();
  void Cancel();
  void Complete();

  bool operator==(const Tween&) const = default;

 private:
  uint64_t id_ = 0;
};

class Tweens {
 public:
  // Transforms (position and scale on all three axes, rotation about z in degrees).
  static Tween MoveLocal(Object* o, Vec3 to, float duration);
  static Tween MoveLocalX(Object* o, float x, float duration);
  static Tween MoveLocalY(Object* o, float y, float duration);
  static Tween Move(Object* o, Vec3 worldTo, float duration);
  static Tween Scale(Object* o, Vec3 to, float duration);
  static Tween Scale(Object* o, float uniform, float duration) { return Scale(o, Vec3{uniform, uniform, uniform}, duration); }
  static Tween Rotate(Object* o, float degrees, float duration);
  // A widget's or a panel's own alpha, and a widget's tint colour (alpha included).
  static Tween Alpha(Widget* w, float to, float duration);
  static Tween Alpha(Panel* p, float to, float duration);
  static Tween Colour(Widget* w, Color to, float duration);
  // Values handed to a callback every step.
  static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
  static Tween Value(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> onValue);
  static Tween Value(Color from, Color to, float duration, std::function<void(Color)> onValue);
  // A call after a delay; the tween package's delayed calls go with CancelAll.
  static Tween DelayedCall(float delay, std::function<void()> fn);

  // Any value of up to four floats: `get` reads the target's value at the start, `set` writes
  // each step. The building block of the tweens above; target may be null.
  using Getter = std::function<void(float*)>;
  using Setter = std::function<void(const float*)>;
  static Tween Custom(Object* target, int channels, const float* to, float duration, Getter get, Setter set);

  // Ends every tween on `target` (not its children); with complete, each jumps to its end and
  // runs its completion.
  static void Cancel(Object* target, bool complete = false);
  static void CancelOwner(Component* owner);
  static void CancelAll(bool complete = false);
  static bool IsTweening(const Object* target);
  static size_t ActiveCount();
  // Room for this many tweens at once (more are made when needed).
  static void SetPoolSize(size_t n);
  static size_t PoolSize();
};

inline void SetTweenPoolSize(size_t n) { Tweens::SetPoolSize(n); }

}  // namespace eng
