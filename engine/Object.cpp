/*
 * Keeps the scene tree and drives the life cycle of the components on it. Ownership runs
 * downwards: a root sits in its scene's roots_, any other object in its parent's children_, so
 * moving a node means taking it out of one list and pushing it onto another. World transforms and
 * the effective active state are not stored but worked out by walking up the parents. A change of
 * active state travels down as SetEnabled calls, which run the hooks a component still owes.
 * Destroy only marks and queues with the Engine, while KillRecursive runs the last hooks and
 * clears the life tokens that Weak handles read.
 */
#include "engine/Object.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace eng {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;

// Turns x and y about the z axis and passes z through: (1, 0) by 90 degrees gives (0, 1). Zero
// degrees returns early, so unrotated coordinates stay exact.
Vec3 Rotate(Vec3 v, float degrees) {
  if (degrees == 0.f) return v;
  const float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// Runs enable or disable hooks on the subtree whose effective active state just changed.
void ApplyActive(Object* o, bool nowActive) {
  // Re-evaluating the enabled state runs Awake/OnEnable or OnDisable as the new state needs.
  for (size_t i = 0; i < o->ComponentCount(); ++i) {
    Component* c = o->ComponentAt(i);
    if (!c->DestroyPending()) c->SetEnabled(c->Enabled());
  }
  // A child whose own flag is off was inactive before and still is, so its whole branch is left
  // out.
  for (size_t i = 0; i < o->ChildCount(); ++i)
    if (o->Child(i)->ActiveSelf()) ApplyActive(o->Child(i), nowActive);
}
}  // namespace

Object::Object(std::string name) : name_(std::move(name)) {}

Object::~Object() {
  // Children and components go with the object; their hooks ran in KillRecursive.
  life_->alive = false;
}

Object* Object::Create(std::string name, Object* parent) {
  // The constructor is private, which rules out make_unique here.
  std::unique_ptr<Object> o(new Object(std::move(name)));
  Object* raw = o.get();
  if (parent) {
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
    parent->children_.push_back(std::move(o));
  } else {
    Scene* s = Engine::Current().SceneForNewObjects();
    raw->scene_ = s;
    s->roots_.push_back(std::move(o));
  }
  return raw;
}

// Tries the active scene first, then the persistent one. "/UI/Menu/Play" splits into the root "UI"
// and the rest "Menu/Play". Roots may share a name, so when the rest is not found under one the
// search goes on to the next.
Object* Object::FindGlobal(std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  Engine& e = Engine::Current();
  for (Scene* s : {e.ActiveScene(), e.PersistentScene()}) {
    if (!s) continue;
    for (size_t i = 0; i < s->RootCount(); ++i) {
      Object* r = s->Root(i);
      if (r->DestroyPending() || r->Name() != first) continue;
      if (Object* f = r->Find(rest)) return f;
    }
  }
  return nullptr;
}

// Takes the first live child of each name and does not backtrack: if two children are called "Row"
// and only the second has an "Icon", "Row/Icon" gives nullptr.
Object* Object::Find(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Doubled and trailing slashes produce empty parts, which are ignored.
    if (part.empty()) continue;
    const Object* next = nullptr;
    for (auto& ch : cur->children_)
      if (!ch->destroyPending_ && ch->name_ == part) {
        next = ch.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Object*>(cur);
}

std::string Object::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

// An object is not its own child; SetParent tests that case separately.
bool Object::IsChildOf(const Object* ancestor) const {
  for (const Object* p = parent_; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

bool Object::ActiveInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

// Hooks run only when the effective state changes. Under an inactive ancestor just the flag is
// stored, and it takes effect once the ancestor becomes active.
void Object::SetActive(bool active) {
  if (active_ == active) return;
  const bool was = ActiveInHierarchy();
  active_ = active;
  const bool now = ActiveInHierarchy();
  if (was != now) ApplyActive(this, now);
}

// Takes this object out of its owner's list and hands over ownership; dropping the result would
// free the object. parent_ and scene_ keep their old values, so the caller must set them.
std::unique_ptr<Object> Object::Detach() {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
  std::unique_ptr<Object> self = std::move(*it);
  list.erase(it);
  return self;
}

void Object::SetSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& ch : children_) ch->SetSceneRecursive(s);
}

void Object::SetParent(Object* newParent, bool keepWorld) {
  // Moving an object under itself or a descendant would form a cycle that endless parent walks and
  // a lost owner would follow from, so the call is ignored.
  if (newParent == parent_ || newParent == this || (newParent && newParent->IsChildOf(this))) return;
  // Position and active state both depend on parent_, so they are read before it changes.
  const Vec3 world = WorldPosition();
  const bool was = ActiveInHierarchy();
  std::unique_ptr<Object> self = Detach();
  parent_ = newParent;
  if (newParent) {
    SetSceneRecursive(newParent->scene_);
    newParent->children_.push_back(std::move(self));
  } else {
    scene_->roots_.push_back(std::move(self));
  }
  // Only the position is held; world scale and rotation follow the new parent.
  if (keepWorld) SetWorldPosition(world);
  const bool now = ActiveInHierarchy();
  if (was != now) ApplyActive(this, now);
}

// The index counts positions after the object has been taken out: in A, B, C, moving A to 1 gives
// B, A, C. An index past the end puts it last.
void Object::SetSiblingIndex(size_t index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
  std::unique_ptr<Object> self = std::move(*it);
  list.erase(it);
  index = std::min(index, list.size());
  list.insert(list.begin() + static_cast<long>(index), std::move(self));
}

size_t Object::SiblingIndex() const {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

Vec3 Object::WorldScale() const {
  Vec3 s = localScale;
  for (const Object* p = parent_; p; p = p->parent_) s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
  return s;
}

float Object::WorldRotation() const {
  float r = localRotation;
  for (const Object* p = parent_; p; p = p->parent_) r += p->localRotation;
  return r;
}

// The local offset is scaled, then rotated, then added to the parent's position. With a parent at
// (10, 0), scale 2 and rotation 90, a local (3, 0) becomes (6, 0), then (0, 6), then (10, 6).
Vec3 Object::WorldPosition() const {
  if (!parent_) return localPosition;
  const Vec3 ps = parent_->WorldScale();
  Vec3 scaled{localPosition.x * ps.x, localPosition.y * ps.y, localPosition.z * ps.z};
  return parent_->WorldPosition() + Rotate(scaled, parent_->WorldRotation());
}

// Undoes WorldPosition in reverse order: subtract, rotate back, divide by scale. A zero scale on x
// or y has no inverse and gives 0 on that axis, while z keeps its undivided offset.
Vec3 Object::WorldToLocal(Vec3 world) const {
  Vec3 d = Rotate(world - WorldPosition(), -WorldRotation());
  const Vec3 s = WorldScale();
  return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : d.z};
}

void Object::SetWorldPosition(Vec3 world) {
  localPosition = parent_ ? parent_->WorldToLocal(world) : world;
}

// Sets object_ before the hooks so that Awake can reach its object. On an inactive object no hook
// runs yet; SetEnabled makes up for them when the object becomes active.
void Object::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  components_.push_back(std::move(c));
  Engine::Current().RegisterComponent(raw);
  if (ActiveInHierarchy()) {
    raw->awoken_ = true;
    raw->Awake();
    // Checked after Awake, which may have disabled or destroyed the component, or already brought
    // on OnEnable through SetEnabled.
    if (raw->enabled_ && !raw->destroyPending_ && !raw->enabledCalled_) {
      raw->enabledCalled_ = true;
      raw->OnEnable();
    }
  }
}

// Marks the whole subtree at once, so Find and GetComponent pass over it before it is freed.
void Object::MarkDestroyRecursive() {
  destroyPending_ = true;
  for (auto& c : components_) c->destroyPending_ = true;
  for (auto& ch : children_) ch->MarkDestroyRecursive();
}

void Object::Destroy() {
  if (destroyPending_) return;
  MarkDestroyRecursive();
  Engine::Current().QueueDestroy(this);
}

// Runs hooks from the top down, components before children. OnDisable goes only to components with
// an open OnEnable, and OnDestroy only to those that were awoken.
void Object::KillRecursive() {
  destroyPending_ = true;
  Engine& e = Engine::Current();
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->life_->alive) continue;
    c->destroyPending_ = true;
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    // Stopped after the hooks, so that whatever OnDisable or OnDestroy started is ended too.
    e.StopRoutinesOf(c);
    e.CancelInvokesOf(c);
    c->life_->alive = false;
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->KillRecursive();
  life_->alive = false;
}

void Object::DontDestroyOnLoad() {
  Engine& e = Engine::Current();
  Scene* p = e.PersistentScene();
  if (scene_ == p && !parent_) return;
  const Vec3 world = WorldPosition();
  std::unique_ptr<Object> self = Detach();
  parent_ = nullptr;
  // A root's local position is its world position, so this keeps the object in place.
  localPosition = world;
  SetSceneRecursive(p);
  p->roots_.push_back(std::move(self));
}

// --- Component -------------------------------------------------------------------------

Component::~Component() { life_->alive = false; }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyPending_ && object_ && object_->ActiveInHierarchy();
}

// Stores the flag, then runs only the hooks needed to reach the new state, so repeated calls with
// the same value do nothing more. ApplyActive relies on this by passing the current flag back in.
void Component::SetEnabled(bool e) {
  enabled_ = e;
  if (destroyPending_ || !object_) return;
  const bool shouldRun = e && object_->ActiveInHierarchy();
  if (shouldRun && !awoken_) {
    awoken_ = true;
    Awake();
  }
  if (shouldRun && !enabledCalled_) {
    // Set before the hook, so a nested SetEnabled(true) cannot run OnEnable twice.
    enabledCalled_ = true;
    OnEnable();
  } else if (!shouldRun && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine r, std::string name) {
  return Engine::Current().StartRoutine(this, std::move(r), std::move(name));
}
void Component::StopRoutine(const std::string& name) { Engine::Current().StopRoutine(this, name); }
void Component::StopRoutine(RoutineHandle h) { Engine::Current().StopRoutine(h); }
void Component::StopAllRoutines() { Engine::Current().StopRoutinesOf(this); }
bool Component::IsRoutineRunning(const std::string& name) const {
  return Engine::Current().IsRoutineRunning(this, name);
}
uint64_t Component::Invoke(float delaySeconds, std::function<void()> fn, bool realtime) {
  return Engine::Current().Invoke(this, delaySeconds, std::move(fn), realtime);
}
void Component::CancelInvoke(uint64_t id) { Engine::Current().CancelInvoke(id); }
void Component::CancelInvokes() { Engine::Current().CancelInvokesOf(this); }

void Component::Destroy() {
  if (destroyPending_) return;
  destroyPending_ = true;
  Engine::Current().QueueDestroy(this);
}

}  // namespace eng
