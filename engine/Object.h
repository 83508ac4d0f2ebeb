#pragma once
// Scene objects and their components.
//
// An Object is a named node with ordered children, an active flag, a transform and owned
// components. Objects and components are destroyed at the end of the frame (deferred); anything
// kept across frames holds them through Weak<T>, which reads as empty once they are gone.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"

namespace eng {

class Object;
class Component;
class Scene;
class Engine;

// Shared between an object (or component) and every weak handle on it.
struct LifeToken {
  bool alive = true;
};

template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(T* p) : ptr_(p) {
    if (p) life_ = p->LifeHandle();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Weak(const Weak<U>& o) : ptr_(o.get()), life_(o.get() ? o.get()->LifeHandle() : nullptr) {}

  T* get() const {
    auto l = life_.lock();
    return (l && l->alive) ? ptr_ : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { ptr_ = nullptr; life_.reset(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<LifeToken> life_;
};

class Object {
 public:
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Creates a root object in the active scene (or under `parent` when given).
  static Object* Create(std::string name, Object* parent = nullptr);
  // Walks loaded scenes and the persistent root: the first path segment names a root object.
  static Object* FindGlobal(std::string_view path);

  const std::string& Name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }

  // Hierarchy.
  Object* Parent() const { return parent_; }
  size_t ChildCount() const { return children_.size(); }
  Object* Child(size_t i) const { return children_[i].get(); }
  Object* CreateChild(std::string name) { return Create(std::move(name), this); }
  // Moves this object under `newParent` (nullptr: a root of its scene). With keepWorld the world
  // position stays where it is.
  void SetParent(Object* newParent, bool keepWorld = false);
  void SetSiblingIndex(size_t index);
  size_t SiblingIndex() const;
  // Finds a descendant by a "/"-separated path of names; an empty path is this object.
  Object* Find(std::string_view path) const;
  std::string Path() const;
  Scene* GetScene() const { return scene_; }
  bool IsChildOf(const Object* ancestor) const;

  // Active state.
  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // Transform: local position, scale and rotation about z (degrees).
  Vec3 localPosition;
  Vec3 localScale{1, 1, 1};
  float localRotation = 0.f;
  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 world);
  Vec3 WorldScale() const;
  float WorldRotation() const;
  Vec3 WorldToLocal(Vec3 world) const;  // a world point in this object's local space

  // Components.
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  size_t ComponentCount() const { return components_.size(); }
  Component* ComponentAt(size_t i) const { return components_[i].get(); }

  // Deferred destroy at the end of the frame, with all children and components.
  void Destroy();
  bool DestroyPending() const { return destroyPending_; }
  // Moves this root object to the persistent root that survives scene loads.
  void DontDestroyOnLoad();

  std::shared_ptr<LifeToken> LifeHandle() const { return life_; }

 private:
  friend class Engine;
  friend class Scene;
  friend class Component;
  explicit Object(std::string name);
  void AttachComponent(std::unique_ptr<Component> c);
  void PropagateActive(bool wasActive);
  void SetSceneRecursive(Scene* s);
  void MarkDestroyRecursive();
  void KillRecursive();  // runs destroy hooks and kills the life tokens (no freeing)
  std::unique_ptr<Object> Detach();

  std::string name_;
  Object* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  bool destroyPending_ = false;
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object* GetObject() const { return object_; }
  Object* gameObject() const { return object_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool IsActiveAndEnabled() const;
  bool Started() const { return started_; }
  uint64_t CreationOrder() const { return seq_; }

  // Hooks, in the order of a component's life.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() { hasUpdate_ = false; }  // the engine stops calling an empty one
  virtual void LateUpdate() { hasLateUpdate_ = false; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Routines, delayed calls and tweens started through a component end when it is destroyed.
  // A routine runs at once up to its first wait; a routine that ends within that first step
  // yields an empty handle.
  RoutineHandle StartRoutine(Routine r, std::string name = {});
  void StopRoutine(const std::string& name);
  void StopRoutine(RoutineHandle h);
  void StopAllRoutines();
  bool IsRoutineRunning(const std::string& name) const;
  // A delayed call in scaled (or real) time; returns an id for CancelInvoke.
  uint64_t Invoke(float delaySeconds, std::function<void()> fn, bool realtime = false);
  void CancelInvoke(uint64_t id);
  void CancelInvokes();

  // Deferred destroy of this component alone.
  void Destroy();
  bool DestroyPending() const { return destroyPending_; }

  std::shared_ptr<LifeToken> LifeHandle() const { return life_; }

 private:
  friend class Object;
  friend class Engine;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool started_ = false;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyPending_ = false;
  bool hasUpdate_ = true, hasLateUpdate_ = true;
  uint64_t seq_ = 0;
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

template <class T>
T* Object::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->DestroyPending()) return t;
  return nullptr;
}
template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !ActiveInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto& ch : children_)
    if (auto* t = ch->template GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}
template <class T>
void Object::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !ActiveInHierarchy()) return;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->DestroyPending()) out.push_back(t);
  for (auto& ch : children_) ch->template GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace eng
