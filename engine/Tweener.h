#pragma once
// Tweener components: a transform or alpha animation that lives on an object, set up from a
// layout template or from code.
//
// Enabling a tweener plays it (in its current direction, from its current factor); a tweener
// of style Once disables itself when it reaches the end and then runs its finish handlers.
//   PlayForward / PlayReverse   play toward the end / back toward the beginning
//   ResetToBeginning            factor back to the start of the current direction (the start
//                               delay applies again), value sampled there
//   Finish                      jump to the end of the current direction and finish now
//
// Finish handlers run in order each time a play direction completes (Once style), or on
// Finish(). Code adds callbacks; a template binds messages ({"target": "path", "method":
// "ClosePopUI"}) that go to the MessageReceiver components of the target object.
//
// Layout components (registered by RegisterMotionLayouts(), engine/MotionLayouts.h):
//   { "type": "TweenAlpha", "from": 0, "to": 1, "duration": 0.3, "delay": 0,
//     "ease": "OutBack" | "curve": [[0, 0], [0.7, 1.1], [1, 1]] (or [t, v, inTangent, outTangent]),
//     "style": "Once" | "Loop" | "PingPong", "ignoreTimeScale": true, "enabled": true,
//     "onFinished": [ { "target": "", "method": "ClosePopUI" } ] }
//   TweenPosition ("from"/"to": [x, y(, z)], "worldSpace": false), TweenScale ("from"/"to": a
//   number or [x, y(, z)]), TweenRotation ("from"/"to": degrees about z).
//   A message target is a path from the template's root ("" is the root itself).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Ease.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace eng {

class Widget;
class Panel;

// Components that answer messages by name (layout-bound finish events and the like).
class MessageReceiver {
 public:
  virtual ~MessageReceiver() = default;
  // True when the name was one of this component's.
  virtual bool OnMessage(std::string_view method) = 0;
};
// Sends a message to the receivers on `obj` (not its children); true when one took it.
bool SendMessage(Object* obj, std::string_view method);

// The alpha an object shows: its Panel's, or else its Widget's (1 with neither).
float ObjectAlpha(const Object* o);
void SetObjectAlpha(Object* o, float alpha);

enum class TweenStyle { Once, Loop, PingPong };

class Tweener : public Component {
 public:
  float duration = 1.f;
  float delay = 0.f;         // before the first step of a play from the beginning
  Ease ease = Ease::Linear;
  AnimationCurve curve;      // used in place of `ease` when it has keys
  TweenStyle style = TweenStyle::Once;
  bool ignoreTimeScale = true;
  // Enabling a tweener that has not started its play yet writes its start value at once, so
  // the first drawn frame already shows it. Layouts set this; so do Play, ResetToBeginning
  // and Sample (a tweener added by code waits until its values are given).
  bool sampleOnEnable = false;

  float Factor() const { return factor_; }
  bool PlaysForward() const { return direction_ > 0; }
  bool IsPlaying() const { return IsActiveAndEnabled(); }

  void Play(bool forward);
  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void ResetToBeginning();
  void Finish();
  // Writes the value at a factor (0 = from, 1 = to) without changing the play state.
  void Sample(float factor);

  // Finish handlers. A one-shot handler is removed after it has run once.
  int AddOnFinished(std::function<void()> fn, bool oneShot = false);
  void SetOnFinished(std::function<void()> fn);  // replaces every handler by this one
  void RemoveOnFinished(int id);
  void ClearOnFinished();
  size_t OnFinishedCount() const { return handlers_.size(); }

  void OnEnable() override;
  void Update() override;

 protected:
  virtual void Apply(float eased) = 0;

 private:
  struct Handler {
    int id;
    std::function<void()> fn;
    bool oneShot;
  };
  void RunFinished();
  float Shape(float f) const;

  float factor_ = 0.f;
  int direction_ = 1;
  bool started_ = false;
  double delayLeft_ = 0;
  std::vector<Handler> handlers_;
  int nextHandler_ = 1;
};

class TweenPosition : public Tweener {
 public:
  Vec3 from, to;
  bool worldSpace = false;
  Vec3 Value() const;
  void SetStartToCurrentValue() { from = Value(); }
  void SetEndToCurrentValue() { to = Value(); }

 protected:
  void Apply(float t) override;
};

class TweenScale : public Tweener {
 public:
  Vec3 from{1, 1, 1}, to{1, 1, 1};

 protected:
  void Apply(float t) override;
};

// Rotation about z, in degrees.
class TweenRotation : public Tweener {
 public:
  float from = 0, to = 0;

 protected:
  void Apply(float t) override;
};

// The alpha of the Panel on the object, or else of its Widget.
class TweenAlpha : public Tweener {
 public:
  float from = 1, to = 1;
  float Value() const;

 protected:
  void Apply(float t) override;
};

// Starting a tweener from code: sets from/to/duration, resets it and plays it forward.
TweenPosition* BeginTweenPosition(Object* o, float duration, Vec3 to);
TweenScale* BeginTweenScale(Object* o, float duration, Vec3 to);
TweenRotation* BeginTweenRotation(Object* o, float duration, float to);
TweenAlpha* BeginTweenAlpha(Object* o, float duration, float to);


}  // namespace eng
