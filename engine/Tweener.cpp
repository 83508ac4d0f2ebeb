/*
 * Advances the tweener components on an object and builds the widget and panel tweens of the tween
 * package. Each Update turns frame time into a change of a 0 to 1 factor, wraps, turns or ends it
 * by style, and passes it through Sample and the ease or curve to the subclass's Apply. The
 * factor, direction and started flag are shared by the play calls and Update, so a play can turn
 * round midway. The Begin functions set the end values first and start the play last, because
 * starting writes to the object.
 */
#include "engine/Tweener.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"

namespace eng {
namespace {
// Slack on the factor, so rounding in the summed steps does not cost a play one more frame.
constexpr float kEndEps = 1e-5f;
}

bool SendMessage(Object* obj, std::string_view method) {
  if (!obj) return false;
  bool taken = false;
  for (size_t i = 0; i < obj->ComponentCount(); ++i) {
    Component* c = obj->ComponentAt(i);
    if (c->DestroyPending()) continue;
    // OnMessage stands left of the ||, so every receiver hears the message even after an earlier
    // one took it.
    if (auto* r = dynamic_cast<MessageReceiver*>(c)) taken = r->OnMessage(method) || taken;
  }
  return taken;
}

// --- Tweener --------------------------------------------------------------------------------

float Tweener::Shape(float f) const {
  if (!curve.Empty()) return curve.Evaluate(f);
  return Evaluate(ease, f);
}

void Tweener::Sample(float factor) {
  sampleOnEnable = true;
  factor = std::clamp(factor, 0.f, 1.f);
  // The ends are exact whatever the curve's arithmetic does in between.
  if (curve.Empty() && (factor == 0.f || factor == 1.f)) {
    Apply(factor);
    return;
  }
  // A curve is evaluated at 0 and 1 too, so its own end values count: one ending at 0 leaves the
  // object at `from`.
  Apply(Shape(factor));
}

// The factor is left alone: reversing at 0.4 runs back from 0.4.
void Tweener::Play(bool forward) {
  direction_ = forward ? 1 : -1;
  sampleOnEnable = true;
  SetEnabled(true);
}

void Tweener::OnEnable() {
  // Once a play has started, enabling again resumes it without rewriting the value.
  if (sampleOnEnable && !started_) Sample(factor_);
}

void Tweener::ResetToBeginning() {
  started_ = false;
  factor_ = direction_ > 0 ? 0.f : 1.f;
  Sample(factor_);
}

void Tweener::Finish() {
  factor_ = direction_ > 0 ? 1.f : 0.f;
  Sample(factor_);
  // Disabled before the handlers run, so a handler that calls Play is not switched off again
  // afterwards.
  SetEnabled(false);
  RunFinished();
}

int Tweener::AddOnFinished(std::function<void()> fn, bool oneShot) {
  const int id = nextHandler_++;
  handlers_.push_back({id, std::move(fn), oneShot});
  return id;
}

void Tweener::SetOnFinished(std::function<void()> fn) {
  handlers_.clear();
  if (fn) AddOnFinished(std::move(fn));
}

void Tweener::RemoveOnFinished(int id) {
  handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [&](const Handler& h) { return h.id == id; }),
                  handlers_.end());
}

void Tweener::ClearOnFinished() { handlers_.clear(); }

void Tweener::RunFinished() {
  // Handlers may replace the list (or destroy this object); run the list as it was.
  std::vector<Handler> run = handlers_;
  // One-shots leave the list before any handler runs, so one added by a handler stays for the next
  // finish.
  handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return h.oneShot; }),
                  handlers_.end());
  Weak<Component> self(this);
  for (auto& h : run) {
    if (h.fn) h.fn();
    if (!self) break;
  }
}

void Tweener::Update() {
  Engine& e = Engine::Current();
  double dt = ignoreTimeScale ? e.UnscaledDeltaTime() : e.DeltaTime();
  if (!started_) {
    started_ = true;
    delayLeft_ = delay;
  }
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 1e-6) return;
    // Time beyond the delay goes into the play: with 0.1 s left and a 0.25 s frame, the play
    // advances by 0.15 s.
    dt = std::max(0.0, -delayLeft_);
    delayLeft_ = 0;
  }
  // With no duration, a step of 2 carries a Once play past its end from any factor in either
  // direction.
  const float step = duration > 0.f ? static_cast<float>(dt / duration) : 2.f;
  factor_ += step * static_cast<float>(direction_);

  switch (style) {
    case TweenStyle::Loop:
      // 1.25 wraps to 0.25, and in reverse -0.25 wraps to 0.75; exactly 1 stays, so the end value
      // can show.
      if (factor_ > 1.f) factor_ -= std::floor(factor_);
      if (factor_ < 0.f) factor_ -= std::floor(factor_);
      break;
    case TweenStyle::PingPong:
      if (factor_ > 1.f) {
        // The overshoot is reflected: 1.2 becomes 0.8 going back. The max holds a step longer than
        // a whole pass at 0.
        factor_ = std::max(0.f, 2.f - factor_);
        direction_ = -1;
      } else if (factor_ < 0.f) {
        factor_ = std::min(1.f, -factor_);
        direction_ = 1;
      }
      break;
    case TweenStyle::Once:
      // The end tested depends on direction, so a reverse play starting at 1 does not finish at
      // once.
      if ((direction_ > 0 && factor_ >= 1.f - kEndEps) || (direction_ < 0 && factor_ <= kEndEps)) {
        factor_ = direction_ > 0 ? 1.f : 0.f;
        Sample(factor_);
        SetEnabled(false);
        RunFinished();
        // Nothing may touch the members after the handlers, which can destroy this tweener or
        // restart it.
        return;
      }
      break;
  }
  Sample(factor_);
}

// --- The four kinds ---------------------------------------------------------------------------

namespace {
// The ends return a and b themselves, since a + (b - a) can round to something other than b.
// Factors outside 0 to 1 extrapolate, which lets an ease overshoot.
float Mix(float a, float b, float t) { return t == 0.f ? a : t == 1.f ? b : a + (b - a) * t; }
Vec3 Mix(Vec3 a, Vec3 b, float t) { return {Mix(a.x, b.x, t), Mix(a.y, b.y, t), Mix(a.z, b.z, t)}; }
}  // namespace

Vec3 TweenPosition::Value() const {
  Object* o = GetObject();
  return worldSpace ? o->WorldPosition() : o->localPosition;
}
void TweenPosition::Apply(float t) {
  Object* o = GetObject();
  if (worldSpace) o->SetWorldPosition(Mix(from, to, t));
  else o->localPosition = Mix(from, to, t);
}

void TweenScale::Apply(float t) { GetObject()->localScale = Mix(from, to, t); }

void TweenRotation::Apply(float t) { GetObject()->localRotation = Mix(from, to, t); }

float ObjectAlpha(const Object* o) {
  if (!o) return 1.f;
  if (auto* p = o->GetComponent<Panel>()) return p->alpha;
  if (auto* w = o->GetComponent<Widget>()) return w->alpha;
  return 1.f;
}
void SetObjectAlpha(Object* o, float a) {
  if (!o) return;
  if (auto* p = o->GetComponent<Panel>()) p->alpha = a;
  else if (auto* w = o->GetComponent<Widget>()) w->alpha = a;
}

float TweenAlpha::Value() const { return ObjectAlpha(GetObject()); }
void TweenAlpha::Apply(float t) { SetObjectAlpha(GetObject(), Mix(from, to, t)); }

// --- Widget tweens of the tween package -------------------------------------------------------

Tween Tweens::Alpha(Widget* w, float to, float duration) {
  if (!w) return {};
  // The callbacks hold a weak handle, so a step after the widget is gone does nothing.
  Weak<Widget> h(w);
  return Custom(
      w->GetObject(), 1, &to, duration,
      [h](float* v) {
        if (Widget* p = h.get()) v[0] = p->alpha;
      },
      [h](const float* v) {
        if (Widget* p = h.get()) p->alpha = v[0];
      });
}

Tween Tweens::Alpha(Panel* panel, float to, float duration) {
  if (!panel) return {};
  Weak<Panel> h(panel);
  return Custom(
      panel->GetObject(), 1, &to, duration,
      [h](float* v) {
        if (Panel* p = h.get()) v[0] = p->alpha;
      },
      [h](const float* v) {
        if (Panel* p = h.get()) p->alpha = v[0];
      });
}

Tween Tweens::Colour(Widget* w, Color to, float duration) {
  if (!w) return {};
  Weak<Widget> h(w);
  // Channel order r, g, b, a must match in this array, the getter and the setter.
  const float t[4] = {to.r, to.g, to.b, to.a};
  return Custom(
      w->GetObject(), 4, t, duration,
      [h](float* v) {
        if (Widget* p = h.get()) v[0] = p->color.r, v[1] = p->color.g, v[2] = p->color.b, v[3] = p->color.a;
      },
      [h](const float* v) {
        if (Widget* p = h.get()) p->color = {v[0], v[1], v[2], v[3]};
      });
}

namespace {
template <class T>
T* Begin(Object* o, float duration) {
  if (!o) return nullptr;
  T* t = o->GetComponent<T>();
  // An existing tweener is reused, so its delay, ease and finish handlers carry over into the new
  // play.
  if (!t) t = o->AddComponent<T>();
  t->duration = duration;
  return t;
}
template <class T>
void Restart(T* t) {
  t->style = TweenStyle::Once;
  // Direction is set first because ResetToBeginning picks its start factor from it; after a
  // reverse play it would otherwise start at 1.
  t->PlayForward();
  t->ResetToBeginning();
}
}  // namespace

TweenPosition* BeginTweenPosition(Object* o, float duration, Vec3 to) {
  TweenPosition* t = Begin<TweenPosition>(o, duration);
  if (!t) return nullptr;
  // `from` is read in local space, and a reused component may still be set to world space.
  t->worldSpace = false;
  t->from = o->localPosition;
  t->to = to;
  Restart(t);
  return t;
}
TweenScale* BeginTweenScale(Object* o, float duration, Vec3 to) {
  TweenScale* t = Begin<TweenScale>(o, duration);
  if (!t) return nullptr;
  t->from = o->localScale;
  t->to = to;
  Restart(t);
  return t;
}
TweenRotation* BeginTweenRotation(Object* o, float duration, float to) {
  TweenRotation* t = Begin<TweenRotation>(o, duration);
  if (!t) return nullptr;
  t->from = o->localRotation;
  t->to = to;
  Restart(t);
  return t;
}
TweenAlpha* BeginTweenAlpha(Object* o, float duration, float to) {
  TweenAlpha* t = Begin<TweenAlpha>(o, duration);
  if (!t) return nullptr;
  // Read before Restart writes anything, so a fade begun during another continues from the alpha
  // now shown.
  t->from = t->Value();
  t->to = to;
  Restart(t);
  return t;
}

}  // namespace eng
