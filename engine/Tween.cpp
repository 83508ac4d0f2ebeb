/*
 * Changes up to four floats over time, such as an Object's position, once per frame. Each Engine
 * gets its own Manager, made on first use and stepped in the tween phase; it owns the records, and
 * a Tween handle looks its record up by id on each call. A builder makes a record, chained setters
 * adjust it, and from a later frame on StepOne works off the delay, reads the start value, writes
 * eased values and at the end runs the completion callback. Ending a tween only marks it done;
 * Compact later moves it to a pool, but not while the list is being walked.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"

namespace eng {
namespace {

// Added-up frame times can fall just short of a duration: ten steps of 0.1 give slightly less than
// 1. This margin lets the tween still end on that frame.
constexpr double kEps = 1e-6;

// Target and owner are each kept three ways: the weak handle tells whether the object is still
// alive, the raw pointer is compared in cancel calls, and the flag tells a tween that has none
// from one whose object has died.
struct Rec {
  uint64_t id = 0;
  int channels = 0;
  float from[4] = {0, 0, 0, 0}, to[4] = {0, 0, 0, 0};
  bool hasFrom = false, captured = false;
  Tweens::Getter get;
  Tweens::Setter set;
  Weak<Object> target;
  Object* targetRaw = nullptr;
  bool hasTarget = false;
  Weak<Component> owner;
  Component* ownerRaw = nullptr;
  bool hasOwner = false;
  double duration = 0, delayLeft = 0, elapsed = 0;
  int loops = 1, cycle = 0;
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  AnimationCurve curve;
  bool useCurve = false;
  bool ignoreTimeScale = false, paused = false, done = false;
  uint64_t frame = 0;
  std::function<void()> onComplete;
};

class Manager {
 public:
  explicit Manager(Engine* e) : engine(e) {}
  Engine* engine;

  // Takes a record from the pool if there is one, reset to defaults. Each record gets a fresh id,
  // so an old handle can't reach a reused one. Records sit behind unique_ptr, so the returned
  // pointer stays valid when live_ grows.
  Rec* Make(Object* target, int channels) {
    std::unique_ptr<Rec> r;
    if (!free_.empty()) {
      r = std::move(free_.back());
      free_.pop_back();
      *r = Rec{};
    } else {
      r = std::make_unique<Rec>();
    }
    r->id = nextId_++;
    r->channels = channels;
    r->frame = engine->FrameCount();
    if (target) SetTarget(*r, target);
    Rec* raw = r.get();
    byId_[raw->id] = raw;
    live_.push_back(std::move(r));
    return raw;
  }
  static void SetTarget(Rec& r, Object* t) {
    r.target = Weak<Object>(t);
    r.targetRaw = t;
    r.hasTarget = t != nullptr;
  }
  Rec* Find(uint64_t id) {
    auto it = byId_.find(id);
    return it == byId_.end() || it->second->done ? nullptr : it->second;
  }

  static bool Gone(const Rec& r) {
    if (r.hasTarget) {
      Object* t = r.target.get();
      if (!t || t->DestroyPending()) return true;
    }
    if (r.hasOwner) {
      Component* c = r.owner.get();
      if (!c || c->DestroyPending()) return true;
    }
    return false;
  }

  // The start value is read once, after the delay, so a move with a 1 second delay starts from
  // where the object is then. A value given through From is kept.
  static void Capture(Rec& r) {
    if (r.captured) return;
    r.captured = true;
    if (!r.hasFrom && r.get) r.get(r.from);
  }

  // Writes the value at progress p of the curve (p = 0 start value, p = 1 end value, exactly).
  static void Apply(Rec& r, float p) {
    if (!r.set || r.channels == 0) return;
    float v[4];
    for (int i = 0; i < r.channels; ++i)
      v[i] = p == 1.f ? r.to[i] : p == 0.f ? r.from[i] : r.from[i] + (r.to[i] - r.from[i]) * p;
    r.set(v);
  }
  static float Shape(const Rec& r, float u) {
    if (r.useCurve) return r.curve.Evaluate(u);
    return Evaluate(r.ease, u);
  }
  static bool Backward(const Rec& r, int cycle) { return r.loopType == LoopType::PingPong && (cycle & 1); }
  // Value at time u in [0, 1] of the current play.
  static void ApplyAt(Rec& r, float u) {
    // Time is turned round before the easing, so a backward play retraces the forward one: at u
    // 0.25 it has the value of 0.75.
    Apply(r, Shape(r, Backward(r, r.cycle) ? 1.f - u : u));
  }
  // The value a tween rests on when it ends.
  static void ApplyFinal(Rec& r) {
    // Two ping-pong plays end with cycle 1, which runs backwards, so the tween rests on its start;
    // three end with cycle 2, on the end value. An endless ping-pong has no last play and is taken
    // to rest on the end value.
    int last = r.loops < 0 ? (r.loopType == LoopType::PingPong ? 0 : r.cycle) : r.loops - 1;
    Apply(r, Backward(r, last) ? Shape(r, 0.f) : Shape(r, 1.f));
  }

  void Finish(Rec& r, bool runCompletion) {
    if (r.done) return;
    // done is set before the callback runs, so a Complete or Cancel made from within it does
    // nothing to this tween, and the callback can't run twice.
    r.done = true;
    if (runCompletion && r.onComplete) {
      auto fn = std::move(r.onComplete);
      r.onComplete = nullptr;
      fn();
    }
  }

  void CompleteNow(Rec& r) {
    if (r.done) return;
    if (Gone(r)) {
      r.done = true;
      return;
    }
    Capture(r);
    ApplyFinal(r);
    Finish(r, true);
  }

  void StepOne(Rec& r) {
    if (r.done) return;
    if (Gone(r)) {
      r.done = true;
      return;
    }
    // A tween isn't stepped in the frame that made it, so one started by a callback during Step
    // waits for a later frame. Pausing holds the delay too.
    if (r.paused || r.frame >= engine->FrameCount()) return;
    double dt = r.ignoreTimeScale ? engine->UnscaledDeltaTime() : engine->DeltaTime();
    if (r.delayLeft > 0) {
      r.delayLeft -= dt;
      if (r.delayLeft > kEps) return;
      // Time left over from the delay goes to the play: a delay of 0.1 with a dt of 0.16 starts it
      // 0.06 in.
      dt = std::max(0.0, -r.delayLeft);
      r.delayLeft = 0;
    }
    Capture(r);
    r.elapsed += dt;
    // A long frame can cover several plays. With duration 0.5, three loops and elapsed at 1.2 in
    // cycle 0, two turns leave 0.2 in cycle 2, which is then applied at u 0.4.
    while (r.elapsed + kEps >= r.duration) {
      const bool last = r.loops >= 0 && r.cycle + 1 >= r.loops;
      if (last) {
        ApplyFinal(r);
        Finish(r, true);
        return;
      }
      // With a duration of 0 the subtraction below would change nothing, and an endless tween
      // would never leave the loop.
      if (r.duration <= kEps) {
        // Plays of no length: a counted loop is over at once; an endless one rests on its end.
        if (r.loops >= 0) {
          ApplyFinal(r);
          Finish(r, true);
        } else {
          ApplyAt(r, 1.f);
          r.elapsed = 0;
        }
        return;
      }
      r.elapsed -= r.duration;
      ++r.cycle;
    }
    ApplyAt(r, static_cast<float>(r.elapsed / r.duration));
  }

  void Step() {
    ++stepping_;
    // Callbacks may start tweens and so lengthen live_, which is why the loop goes by index and
    // reads the size each time. While stepping_ is raised, a Compact call from a callback returns
    // without moving records.
    for (size_t i = 0; i < live_.size(); ++i) StepOne(*live_[i]);
    --stepping_;
    Compact();
  }

  // Closes the gaps in place, keeping start order, and moves finished records to free_. The
  // functions are cleared at once so that what they captured isn't held while the record waits in
  // the pool.
  void Compact() {
    if (stepping_ > 0) return;
    size_t w = 0;
    for (size_t i = 0; i < live_.size(); ++i) {
      if (live_[i]->done) {
        byId_.erase(live_[i]->id);
        live_[i]->get = nullptr;
        live_[i]->set = nullptr;
        live_[i]->onComplete = nullptr;
        live_[i]->curve = AnimationCurve();
        free_.push_back(std::move(live_[i]));
      } else {
        if (w != i) live_[w] = std::move(live_[i]);
        ++w;
      }
    }
    live_.resize(w);
  }

  template <class F>
  void ForEach(F f) {
    ++stepping_;
    for (size_t i = 0; i < live_.size(); ++i)
      if (!live_[i]->done) f(*live_[i]);
    --stepping_;
  }

  size_t Active() const {
    size_t n = 0;
    for (auto& r : live_) n += !r->done;
    return n;
  }

  void Reserve(size_t n) {
    poolSize_ = n;
    live_.reserve(n);
    byId_.reserve(n);
    while (live_.size() + free_.size() < n) free_.push_back(std::make_unique<Rec>());
  }
  size_t poolSize_ = 0;

 private:
  std::vector<std::unique_ptr<Rec>> live_;  // start order
  std::vector<std::unique_ptr<Rec>> free_;
  std::unordered_map<uint64_t, Rec*> byId_;
  uint64_t nextId_ = 1;
  int stepping_ = 0;
};

// One manager per engine; it lives in the engine's tween-phase hook and goes with the engine.
std::vector<std::weak_ptr<Manager>> gManagers;

// Finds the manager of the current engine or makes one, and returns null without an engine. The
// raw pointer is good only as long as the hook's lambda lives, since gManagers holds weak
// references.
Manager* Get() {
  if (!Engine::HasCurrent()) return nullptr;
  Engine* e = &Engine::Current();
  gManagers.erase(std::remove_if(gManagers.begin(), gManagers.end(), [](auto& w) { return w.expired(); }),
                  gManagers.end());
  for (auto& w : gManagers)
    if (auto m = w.lock(); m && m->engine == e) return m.get();
  auto m = std::make_shared<Manager>(e);
  e->AddPhaseHook(Phase::Tweens, [m] { m->Step(); });
  gManagers.push_back(m);
  return m.get();
}

Rec* FindRec(uint64_t id) {
  Manager* m = id ? Get() : nullptr;
  return m ? m->Find(id) : nullptr;
}

// The target values are copied here, so builders can pass a local array or a parameter's address.
// channels mustn't exceed 4, the size of the arrays in Rec.
Tween MakeTween(Object* target, int channels, const float* to, float duration, Tweens::Getter get,
                Tweens::Setter set) {
  Manager* m = Get();
  if (!m) return {};
  Rec* r = m->Make(target, channels);
  for (int i = 0; i < channels; ++i) r->to[i] = to[i];
  r->duration = std::max(0.f, duration);
  r->get = std::move(get);
  r->set = std::move(set);
  return Tween(r->id);
}

}  // namespace

// --- Tween handle ---------------------------------------------------------------------------

bool Tween::IsActive() const {
  const Rec* r = FindRec(id_);
  return r && !Manager::Gone(*r);
}

// This and the other setters do nothing once the tween has ended, as FindRec then returns null.
// Choosing an ease drops a curve set earlier.
Tween& Tween::SetEase(Ease e) {
  if (Rec* r = FindRec(id_)) {
    r->ease = e;
    r->useCurve = false;
  }
  return *this;
}
Tween& Tween::SetCurve(AnimationCurve curve) {
  if (Rec* r = FindRec(id_)) {
    // Empty must be asked before the curve is moved away. An empty curve puts the tween back on
    // its ease.
    r->useCurve = !curve.Empty();
    r->curve = std::move(curve);
  }
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  if (Rec* r = FindRec(id_)) r->delayLeft = std::max(0.f, seconds);
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (Rec* r = FindRec(id_)) {
    r->loops = loops < 0 ? -1 : std::max(1, loops);
    r->loopType = type;
  }
  return *this;
}
Tween& Tween::SetIgnoreTimeScale(bool ignore) {
  if (Rec* r = FindRec(id_)) r->ignoreTimeScale = ignore;
  return *this;
}
Tween& Tween::SetOwner(Component* owner) {
  if (Rec* r = FindRec(id_)) {
    r->owner = Weak<Component>(owner);
    r->ownerRaw = owner;
    r->hasOwner = owner != nullptr;
  }
  return *this;
}
Tween& Tween::SetTarget(Object* target) {
  if (Rec* r = FindRec(id_)) Manager::SetTarget(*r, target);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (Rec* r = FindRec(id_)) r->onComplete = std::move(fn);
  return *this;
}
// Only the record changes here: the object keeps its current value until the tween's first step
// after any delay.
Tween& Tween::From(float v) {
  if (Rec* r = FindRec(id_)) {
    for (int i = 0; i < r->channels; ++i) r->from[i] = v;
    r->hasFrom = true;
  }
  return *this;
}
Tween& Tween::From(Vec3 v) {
  if (Rec* r = FindRec(id_)) {
    const float f[4] = {v.x, v.y, v.z, 0};
    for (int i = 0; i < r->channels; ++i) r->from[i] = f[i];
    r->hasFrom = true;
  }
  return *this;
}
Tween& Tween::From(Color c) {
  if (Rec* r = FindRec(id_)) {
    const float f[4] = {c.r, c.g, c.b, c.a};
    if (r->channels == 1) {
      r->from[0] = c.a;
    } else {
      for (int i = 0; i < r->channels; ++i) r->from[i] = f[i];
    }
    r->hasFrom = true;
  }
  return *this;
}
void Tween::Pause() {
  if (Rec* r = FindRec(id_)) r->paused = true;
}
void Tween::Resume() {
  if (Rec* r = FindRec(id_)) r->paused = false;
}
// Leaves the value where it stands and skips the completion callback, while Complete jumps to the
// final value and runs it.
void Tween::Cancel() {
  if (Rec* r = FindRec(id_)) r->done = true;
}
void Tween::Complete() {
  if (Rec* r = FindRec(id_)) Get()->CompleteNow(*r);
}

// --- Builders -------------------------------------------------------------------------------

Tween Tweens::Custom(Object* target, int channels, const float* to, float duration, Getter get, Setter set) {
  return MakeTween(target, std::clamp(channels, 0, 4), to, duration, std::move(get), std::move(set));
}

namespace {
// Transform tweens write through a weak handle, so a step never touches a freed object.
template <class G, class S>
Tween TransformTween(Object* o, int channels, const float* to, float duration, G g, S s) {
  if (!o) return {};
  Weak<Object> w(o);
  return MakeTween(
      o, channels, to, duration,
      [w, g](float* v) {
        if (Object* p = w.get()) g(*p, v);
      },
      [w, s](const float* v) {
        if (Object* p = w.get()) s(*p, v);
      });
}
}  // namespace

Tween Tweens::MoveLocal(Object* o, Vec3 to, float duration) {
  const float t[3] = {to.x, to.y, to.z};
  return TransformTween(
      o, 3, t, duration,
      [](Object& p, float* v) { v[0] = p.localPosition.x, v[1] = p.localPosition.y, v[2] = p.localPosition.z; },
      [](Object& p, const float* v) { p.localPosition = {v[0], v[1], v[2]}; });
}
Tween Tweens::MoveLocalX(Object* o, float x, float duration) {
  return TransformTween(
      o, 1, &x, duration, [](Object& p, float* v) { v[0] = p.localPosition.x; },
      [](Object& p, const float* v) { p.localPosition.x = v[0]; });
}
Tween Tweens::MoveLocalY(Object* o, float y, float duration) {
  return TransformTween(
      o, 1, &y, duration, [](Object& p, float* v) { v[0] = p.localPosition.y; },
      [](Object& p, const float* v) { p.localPosition.y = v[0]; });
}
// The start is read in world space and each step writes a world position, so the path stays put
// when the parent moves.
Tween Tweens::Move(Object* o, Vec3 worldTo, float duration) {
  const float t[3] = {worldTo.x, worldTo.y, worldTo.z};
  return TransformTween(
      o, 3, t, duration,
      [](Object& p, float* v) {
        const Vec3 w = p.WorldPosition();
        v[0] = w.x, v[1] = w.y, v[2] = w.z;
      },
      [](Object& p, const float* v) { p.SetWorldPosition({v[0], v[1], v[2]}); });
}
Tween Tweens::Scale(Object* o, Vec3 to, float duration) {
  const float t[3] = {to.x, to.y, to.z};
  return TransformTween(
      o, 3, t, duration,
      [](Object& p, float* v) { v[0] = p.localScale.x, v[1] = p.localScale.y, v[2] = p.localScale.z; },
      [](Object& p, const float* v) { p.localScale = {v[0], v[1], v[2]}; });
}
// Plain interpolation of the number, with no shortest way round: from 350 to 10 it turns back
// through 180.
Tween Tweens::Rotate(Object* o, float degrees, float duration) {
  return TransformTween(
      o, 1, &degrees, duration, [](Object& p, float* v) { v[0] = p.localRotation; },
      [](Object& p, const float* v) { p.localRotation = v[0]; });
}

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue) {
  Tween t = MakeTween(nullptr, 1, &to, duration, nullptr, [fn = std::move(onValue)](const float* v) {
    if (fn) fn(v[0]);
  });
  return t.From(from);
}
Tween Tweens::Value(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> onValue) {
  const float t[3] = {to.x, to.y, to.z};
  Tween tw = MakeTween(nullptr, 3, t, duration, nullptr, [fn = std::move(onValue)](const float* v) {
    if (fn) fn({v[0], v[1], v[2]});
  });
  return tw.From(from);
}
Tween Tweens::Value(Color from, Color to, float duration, std::function<void(Color)> onValue) {
  const float t[4] = {to.r, to.g, to.b, to.a};
  Tween tw = MakeTween(nullptr, 4, t, duration, nullptr, [fn = std::move(onValue)](const float* v) {
    if (fn) fn(Color{v[0], v[1], v[2], v[3]});
  });
  return tw.From(from);
}
// Uses the delay as the duration of a tween with no channels, so nothing is written and only the
// completion runs. A delay of 0 still waits for a step in a later frame.
Tween Tweens::DelayedCall(float delay, std::function<void()> fn) {
  Tween t = MakeTween(nullptr, 0, nullptr, delay, nullptr, nullptr);
  return t.OnComplete(std::move(fn));
}

// --- Cancelling -----------------------------------------------------------------------------

void Tweens::Cancel(Object* target, bool complete) {
  Manager* m = target ? Get() : nullptr;
  if (!m) return;
  m->ForEach([&](Rec& r) {
    // The raw pointer alone could match a new object at a freed one's address; the weak handle
    // rules that out.
    if (!r.hasTarget || r.targetRaw != target || r.target.get() != target) return;
    if (complete) m->CompleteNow(r);
    else r.done = true;
  });
  m->Compact();
}

void Tweens::CancelOwner(Component* owner) {
  Manager* m = owner ? Get() : nullptr;
  if (!m) return;
  m->ForEach([&](Rec& r) {
    if (r.hasOwner && r.ownerRaw == owner) r.done = true;
  });
  m->Compact();
}

void Tweens::CancelAll(bool complete) {
  Manager* m = Get();
  if (!m) return;
  m->ForEach([&](Rec& r) {
    if (complete) m->CompleteNow(r);
    else r.done = true;
  });
  m->Compact();
}

// Tweens that are paused or still in their delay count too.
bool Tweens::IsTweening(const Object* target) {
  Manager* m = target ? Get() : nullptr;
  if (!m) return false;
  bool found = false;
  m->ForEach([&](Rec& r) {
    if (r.hasTarget && r.targetRaw == target && !Manager::Gone(r)) found = true;
  });
  return found;
}

size_t Tweens::ActiveCount() {
  Manager* m = Get();
  return m ? m->Active() : 0;
}

void Tweens::SetPoolSize(size_t n) {
  if (Manager* m = Get()) m->Reserve(n);
}
// Gives the number last passed to SetPoolSize, not how many records exist.
size_t Tweens::PoolSize() {
  Manager* m = Get();
  return m ? m->poolSize_ : 0;
}

}  // namespace eng
