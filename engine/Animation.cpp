/*
 * Advances sprite frame lists, keyframed states and layered figures by adding each update's delta
 * time to a clock kept per component. Each Update turns that clock into a frame index or pose and
 * writes it to the object's Sprite, transform or alpha. A pose is written before the matching
 * finish callback runs, so a callback sees the final picture and may start something else. Play,
 * SetAnimation and similar calls reset the clock, and time left over at a boundary is carried on
 * where motion continues.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Tweener.h"
#include "engine/Widgets.h"

namespace eng {
namespace {
// Clocks are sums of many small deltas and can land a hair short of a boundary; this tolerance
// lets the step happen now instead of one update later.
constexpr double kEps = 1e-6;
constexpr float kPi = 3.14159265358979f;

double Delta(bool ignoreTimeScale) {
  Engine& e = Engine::Current();
  return ignoreTimeScale ? e.UnscaledDeltaTime() : e.DeltaTime();
}

std::string Lower(const std::string& s) {
  std::string o = s;
  // The cast to unsigned char is needed because std::tolower is undefined for negative char
  // values.
  for (char& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return o;
}
}  // namespace

// --- SpriteAnimation ------------------------------------------------------------------------

void SpriteAnimation::SetFrames(std::vector<std::string> names) {
  frames = std::move(names);
  // Keeps the place when the list shrinks: index 7 with 4 new frames becomes 3. The inner max
  // stops an empty list from giving clamp an upper bound of -1.
  index_ = std::clamp(index_, 0, std::max(0, static_cast<int>(frames.size()) - 1));
  Show();
}

void SpriteAnimation::Play() { playing_ = true; }
void SpriteAnimation::Pause() { playing_ = false; }

void SpriteAnimation::ResetToBeginning() {
  index_ = 0;
  accum_ = 0;
  playing_ = true;
  Show();
}

void SpriteAnimation::SetFrame(int index) {
  if (frames.empty()) return;
  index_ = std::clamp(index, 0, static_cast<int>(frames.size()) - 1);
  accum_ = 0;
  Show();
}

// Needs index_ to lie inside frames. SetFrames restores that after a change of list, so replace
// the list through it.
void SpriteAnimation::Show() {
  if (frames.empty() || !GetObject()) return;
  if (auto* s = GetObject()->GetComponent<Sprite>()) s->SetSpriteName(frames[static_cast<size_t>(index_)]);
}

void SpriteAnimation::OnEnable() { Show(); }

void SpriteAnimation::Update() {
  if (!playing_ || frames.empty() || framesPerSecond <= 0.f) return;
  const double frameTime = 1.0 / framesPerSecond;
  accum_ += Delta(ignoreTimeScale);
  bool changed = false;
  // One long delta can pass several frames: at 10 fps with 0.35 s gathered, this steps three times
  // and keeps about 0.05 s. The sprite is set once, after the loop.
  while (accum_ + kEps >= frameTime) {
    accum_ -= frameTime;
    if (index_ + 1 < static_cast<int>(frames.size())) {
      ++index_;
      changed = true;
    } else if (loop) {
      index_ = 0;
      changed = true;
    } else {
      // Reached after the last frame has had its full time. The last frame is shown before the
      // callback, and nothing of this object is touched after it.
      playing_ = false;
      accum_ = 0;
      if (changed) Show();
      if (onFinished) onFinished();
      return;
    }
  }
  if (changed) Show();
}

// --- Animator -------------------------------------------------------------------------------

bool ParseAnimProperty(const std::string& name, AnimProperty& out) {
  static const std::pair<const char*, AnimProperty> kNames[] = {
      {"x", AnimProperty::X},           {"y", AnimProperty::Y},
      {"scale", AnimProperty::Scale},   {"scalex", AnimProperty::ScaleX},
      {"scaley", AnimProperty::ScaleY}, {"rotation", AnimProperty::Rotation},
      {"alpha", AnimProperty::Alpha},
  };
  // Names match in any letter case, so "scaleX" finds "scalex". An unknown name leaves out
  // unchanged.
  const std::string l = Lower(name);
  for (auto& [n, p] : kNames)
    if (l == n) {
      out = p;
      return true;
    }
  return false;
}

float AnimState::Length() const {
  // A set length wins. Otherwise tracks ending at 0.2 and 0.3 give 0.3, and a state without keys
  // has length 0.
  if (length > 0) return length;
  float l = 0;
  for (auto& t : tracks)
    if (!t.curve.Empty()) l = std::max(l, t.curve.Keys().back().time);
  return l;
}

const AnimState* Animator::Find(const std::string& name) const {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

bool Animator::HasState(const std::string& name) const { return Find(name) != nullptr; }

bool Animator::Play(const std::string& state) {
  const AnimState* s = Find(state);
  if (!s) {
    LogOnce(LogLevel::Warning, "Animator on \"" + (GetObject() ? GetObject()->Path() : std::string()) +
                                   "\" has no state \"" + state + "\"");
    return false;
  }
  current_ = state;
  time_ = 0;
  ended_ = false;
  // The first pose is applied at once, so the object doesn't keep the old state's look until the
  // next Update.
  ApplyPose(*s, 0.f);
  return true;
}

bool Animator::SetTrigger(const std::string& trigger) {
  auto it = triggers.find(trigger);
  // The trigger map is tried first; an unmapped trigger is taken as a state name, and Play logs it
  // if that fails too.
  return Play(it != triggers.end() ? it->second : trigger);
}

float Animator::NormalizedTime() const {
  const AnimState* s = Find(current_);
  if (!s) return 0.f;
  const float l = s->Length();
  // A state of length 0 counts as complete, which also avoids dividing by zero.
  return l > 0 ? static_cast<float>(time_ / l) : 1.f;
}

void Animator::OnEnable() {
  // With a state already chosen, enabling again resumes it instead of restarting the entry state.
  if (!current_.empty() || states.empty()) return;
  Play(entryState.empty() ? states.front().name : entryState);
}

void Animator::ApplyPose(const AnimState& s, float t) {
  Object* self = GetObject();
  for (const AnimTrack& tr : s.tracks) {
    if (tr.curve.Empty()) continue;
    Object* o = tr.path.empty() ? self : self->Find(tr.path);
    if (!o) continue;
    const float v = tr.curve.Evaluate(t);
    switch (tr.property) {
      case AnimProperty::X: o->localPosition.x = v; break;
      case AnimProperty::Y: o->localPosition.y = v; break;
      // Tracks are applied in list order, so a scaleX track after this one replaces just the x
      // part.
      case AnimProperty::Scale: o->localScale = {v, v, v}; break;
      case AnimProperty::ScaleX: o->localScale.x = v; break;
      case AnimProperty::ScaleY: o->localScale.y = v; break;
      case AnimProperty::Rotation: o->localRotation = v; break;
      case AnimProperty::Alpha: SetObjectAlpha(o, v); break;
    }
  }
}

void Animator::Update() {
  if (current_.empty() || ended_) return;
  const AnimState* s = Find(current_);
  if (!s) return;
  time_ += Delta(ignoreTimeScale) * speed;
  const float len = s->Length();
  if (time_ + kEps < len) {
    ApplyPose(*s, static_cast<float>(time_));
    return;
  }
  if (s->loop && len > 0) {
    // Keeps the overshoot so loops don't drift: a 0.3 s state at 0.35 s goes on from 0.05. A
    // looped state of length 0 takes the ending path below instead.
    time_ = std::fmod(time_, static_cast<double>(len));
    ApplyPose(*s, static_cast<float>(time_));
    return;
  }
  time_ = len;
  ended_ = true;
  ApplyPose(*s, len);
  // Copied because the callback may change states or play another one, which would leave s and
  // current_ out of date. The weak reference covers a callback that destroys this component.
  const std::string name = current_;
  const std::string next = s->next;
  Weak<Component> self(this);
  if (onStateFinished) onStateFinished(name);
  // The follow-up plays only if the callback left this state ended; a callback that replayed the
  // same state has cleared ended_, so its choice stands.
  if (self && !next.empty() && current_ == name && ended_) Play(next);
}

// --- SkeletonFigure -------------------------------------------------------------------------

float SkeletonFigure::Duration(const std::string& name) const {
  // A missing or non-positive duration becomes 1 s, so Pose has a positive length to divide by.
  for (auto& a : animations)
    if (a.name == name) return a.duration > 0 ? a.duration : 1.f;
  return 1.f;
}

void SkeletonFigure::CaptureRest() {
  // Layers keep the rest pose they were first seen in; layers added later join with theirs,
  // and layers that are gone are forgotten.
  rest_.erase(std::remove_if(rest_.begin(), rest_.end(), [](const Rest& r) { return !r.layer; }), rest_.end());
  Object* o = GetObject();
  std::vector<Rest> next;
  for (size_t i = 0; i < o->ChildCount(); ++i) {
    Object* c = o->Child(i);
    // A known layer's rest pose is copied, not measured again: its transform already holds an
    // animated offset, which would otherwise become part of the rest pose.
    auto it = std::find_if(rest_.begin(), rest_.end(), [&](const Rest& r) { return r.layer.get() == c; });
    next.push_back(it != rest_.end() ? *it : Rest{Weak<Object>(c), c->localPosition, c->localScale, c->localRotation});
  }
  rest_ = std::move(next);
}

void SkeletonFigure::Awake() { CaptureRest(); }

void SkeletonFigure::Start(const Entry& e) {
  current_ = e.name;
  loop_ = e.loop;
  completed_ = false;
  time_ = 0;
  Pose();
}

void SkeletonFigure::SetAnimation(int /*track*/, const std::string& name, bool loop) {
  queue_.clear();
  Start({name, loop, 0});
}

void SkeletonFigure::AddAnimation(int /*track*/, const std::string& name, bool loop, float delay) {
  if (current_.empty() && queue_.empty()) {
    // Nothing plays: the delay counts from now.
    if (delay <= 0) {
      Start({name, loop, 0});
      return;
    }
  }
  queue_.push_back({name, loop, delay});
}

void SkeletonFigure::ClearTrack(int /*track*/) {
  queue_.clear();
  current_.clear();
  time_ = 0;
  // With no current name, Pose puts the layers back at rest.
  Pose();
}

std::string SkeletonFigure::CurrentAnimationName(int /*track*/) const { return current_; }

void SkeletonFigure::Update() {
  time_ += Delta(ignoreTimeScale) * timeScale;
  // Queued animations, each timed from the start of the one before it.
  for (int guard = 0; guard < 16 && !queue_.empty(); ++guard) {
    const Entry& next = queue_.front();
    const double due = next.delay > 0 ? next.delay : (current_.empty() ? 0.0 : Duration(current_));
    if (time_ + kEps < due) break;
    const double carry = time_ - due;
    // Copied before the erase, since next refers into the queue. The carried time is set after
    // Start, which zeroes the clock.
    Entry e = next;
    queue_.erase(queue_.begin());
    Start(e);
    time_ = carry;
  }
  if (!current_.empty() && !loop_ && !completed_ && time_ + kEps >= Duration(current_)) {
    // Set before the callback so completion is reported once per start; a callback that starts
    // another animation clears it again.
    completed_ = true;
    Pose();
    if (onComplete) onComplete(current_);
    return;
  }
  Pose();
}

void SkeletonFigure::Pose() {
  if (rest_.size() != GetObject()->ChildCount()) CaptureRest();
  const std::string name = Lower(current_);
  const float d = current_.empty() ? 1.f : Duration(current_);
  // Once animations hold their last pose; looped ones cycle.
  double t = time_;
  if (!current_.empty() && !loop_) t = std::min(t, static_cast<double>(d));
  const float u = d > 0 ? static_cast<float>(std::fmod(t, static_cast<double>(d)) / d) : 0.f;
  // At the exact end fmod gives 0, which would look like the beginning; a finished single play
  // therefore uses 1. A looped 1.2 s animation at 3 s gives 0.5.
  const float endU = (!loop_ && t >= d) ? 1.f : u;
  const float a = amplitude;
  for (size_t i = 0; i < rest_.size(); ++i) {
    Object* layer = rest_[i].layer.get();
    if (!layer) continue;
    // Upper layers lag a little behind, so the figure moves as one body with some give.
    const float lag = 0.04f * static_cast<float>(i);
    const float p = 2 * kPi * (endU - lag);
    Vec3 off{};
    float rot = 0, squash = 1;
    // Passing 0 to rfind makes it a prefix test on the lowered name, so "Idle_2" bobs like "idle".
    if (current_.empty()) {
      // at rest
    } else if (name.rfind("idle", 0) == 0) {
      off.y = a * 0.5f * std::sin(p);
      squash = 1.f + 0.01f * std::sin(p);
    } else if (name.rfind("happy", 0) == 0) {
      // The absolute sine gives four hops per play, with the figure stretched on the ground and
      // squashed at the top.
      off.y = a * 3.f * std::fabs(std::sin(2 * p));
      squash = 1.f + 0.03f * std::cos(4 * p);
    } else if (name.rfind("fun", 0) == 0) {
      rot = 8.f * std::sin(3 * p);
      off.x = a * 0.5f * std::sin(3 * p);
    } else if (name.rfind("sad", 0) == 0) {
      // Sinks and returns within the first half of the play, while the tilt spans all of it. Both
      // use endU, so the layers move together without lag.
      off.y = -a * std::sin(kPi * std::min(endU * 2, 1.f));
      rot = -4.f * std::sin(kPi * endU);
    } else if (name.rfind("atteck", 0) == 0 || name.rfind("attack", 0) == 0) {
      off.x = a * 4.f * std::sin(kPi * endU);
    } else {
      rot = 2.f * std::sin(p);
    }
    // Because of the lag, upper layers would otherwise stop part-way through their motion; a
    // finished play settles exactly at rest.
    if (endU >= 1.f && !loop_) off = {}, rot = 0, squash = 1;
    // Built from the rest pose each time and never added to the current transform, so offsets
    // can't pile up.
    layer->localPosition = rest_[i].pos + off;
    layer->localRotation = rest_[i].rot + rot;
    layer->localScale = {rest_[i].scale.x, rest_[i].scale.y * squash, rest_[i].scale.z};
  }
}

}  // namespace eng
