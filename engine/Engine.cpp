/*
 * Drives the game frame by frame: it advances the clocks, updates components, steps routines and
 * delayed calls, then carries out queued destroys and scene loads ahead of drawing. Finished
 * routines, spent calls and dead component slots are first just marked; Compact removes them at
 * the end of the frame, so the loops that walk those lists by index are not disturbed. Routines
 * and calls hold weak handles to their owners and end with them. Free helpers reach the engine
 * through one global pointer, so an engine must exist before they are used.
 */
#include "engine/Engine.h"

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <thread>

#include "engine/Log.h"

namespace eng {
namespace {
Engine* gCurrent = nullptr;
// Slack for rounding in summed frame times: ten steps of 0.1 add up to slightly less than 1, and a
// wait of 1 s would otherwise end a frame late.
constexpr double kEps = 1e-7;
}  // namespace

namespace detail {
double ScaledNow() { return Engine::Current().ScaledTime(); }
double RealNow() { return Engine::Current().RealTime(); }
unsigned long long FrameNow() { return Engine::Current().FrameCount(); }
unsigned long long StartChildRoutine(std::coroutine_handle<> h) {
  // The address must belong to a coroutine with Routine's promise type, since the type is lost on
  // the way here. The Routine built from it takes the handle over.
  return Engine::Current().StartChild(Routine(Routine::Handle::from_address(h.address())));
}
}  // namespace detail

namespace {
int gScreenW = 720, gScreenH = 1280;
}
int Screen::width() { return gScreenW; }
int Screen::height() { return gScreenH; }
void Screen::SetSize(int w, int h) {
  gScreenW = w > 0 ? w : 1;
  gScreenH = h > 0 ? h : 1;
}

Scene::~Scene() = default;

Object* Scene::FindRoot(std::string_view name) const {
  // Roots waiting to be destroyed are passed over, so a replacement with the same name is found in
  // the same frame. Among duplicates the first in root order wins.
  for (auto& r : roots_)
    if (!r->DestroyPending() && r->Name() == name) return r.get();
  return nullptr;
}

Engine::Engine(EngineConfig cfg) : cfg_(cfg) {
#ifdef __GLIBC__
  // Pictures (atlas pages, texture pixels, printed texts, drawing canvases) come and go in large
  // blocks. Those above one output's worth (720 x 1280 pixels) are handed straight to the system
  // and back, so they never leave the heap in pieces a smaller screen cannot give back; smaller
  // ones, made and dropped every frame (printed texts, the software renderer's scratch copies),
  // stay in the heap for reuse (mapping each of them cost seconds of system time in a drawn
  // run). The atlas hands the heap's free pages back once a new screen has settled.
  mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
#endif
  // Engines may nest: the destructor makes the previous one current again, so they must be
  // destroyed in reverse order of creation.
  previous_ = gCurrent;
  gCurrent = this;
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
}

Engine::~Engine() {
  // Everything goes, with its hooks, while this engine is still current.
  for (Scene* s : {active_.get(), persistent_.get()}) {
    if (!s) continue;
    // The size is read again on each turn because hooks run by the kill may add roots.
    for (size_t i = 0; i < s->roots_.size(); ++i) s->roots_[i]->KillRecursive();
  }
  // Coroutine frames are destroyed before the scenes are freed, since destructors of their locals
  // may still refer to objects.
  for (auto& e : routines_)
    if (e->h) e->h.destroy();
  routines_.clear();
  invokes_.clear();
  active_.reset();
  persistent_.reset();
  gCurrent = previous_;
}

// There is no null check here; code that may run without an engine asks HasCurrent first.
Engine& Engine::Current() { return *gCurrent; }
bool Engine::HasCurrent() { return gCurrent != nullptr; }

// --- Scenes ------------------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, SceneBuilder build) { builders_[name] = std::move(build); }
bool Engine::HasScene(const std::string& name) const { return builders_.count(name) > 0; }

// Just queues the load, so the rest of the frame's updates still see the old scene. The null
// operation marks a load nobody waits on.
void Engine::LoadScene(const std::string& name) { pendingLoads_.push_back({name, nullptr, frame_}); }

// Swaps scenes inside the call: the old scene's objects are freed before it returns, so a
// component of that scene must not touch its members afterwards.
void Engine::LoadSceneNow(const std::string& name) { ActivateScene(name); }

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  pendingLoads_.push_back({name, op, frame_});
  return op;
}

Scene* Engine::SceneForNewObjects() {
  if (!active_) active_ = std::make_unique<Scene>("Untitled");
  return active_.get();
}

void Engine::ActivateScene(const std::string& name) {
  // Looked up before anything is torn down, so an unknown name leaves the current scene running.
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    LogError("No scene named \"", name, "\" is registered; staying in \"", ActiveSceneName(), "\"");
    return;
  }
  if (active_) {
    for (size_t i = 0; i < active_->roots_.size(); ++i) active_->roots_[i]->KillRecursive();
    // Hooks may have queued destroys or made objects in the old scene: drop them all.
    std::unique_ptr<Scene> old = std::move(active_);
    active_.reset();
    old.reset();
  }
  // The scene becomes active before its builder runs, so objects the builder creates through
  // SceneForNewObjects land in it.
  active_ = std::make_unique<Scene>(name);
  it->second(*active_);
  LogInfo("Scene loaded: ", name);
  // Walking a copy lets a listener change the list during its call.
  auto listeners = sceneListeners_;
  for (auto& fn : listeners) fn(name);
}

void Engine::ProcessSceneLoads() {
  if (pendingLoads_.empty()) return;
  // At most one load is activated per call, in order of request. An asynchronous load whose
  // activation is held back also holds up those queued behind it.
  PendingLoad& p = pendingLoads_.front();
  if (!p.op) {
    // Copied out because p refers into the vector and the erase invalidates it.
    std::string name = p.name;
    pendingLoads_.erase(pendingLoads_.begin());
    ActivateScene(name);
    return;
  }
  // A load requested in frame 10 is left alone in that frame and reaches 0.9 in frame 11, where it
  // can also activate. It stays at 0.9 for as long as activation is not allowed.
  if (frame_ > p.requested) p.op->progress = std::max(p.op->progress, 0.9f);
  if (p.op->progress >= 0.9f && p.op->allowSceneActivation) {
    auto op = p.op;
    std::string name = p.name;
    pendingLoads_.erase(pendingLoads_.begin());
    ActivateScene(name);
    // Set after activation, so whoever waits on isDone finds the new scene already built.
    op->progress = 1.f;
    op->isDone = true;
  }
}

// --- Frame ------------------------------------------------------------------------------

void Engine::AddPhaseHook(Phase p, std::function<void()> fn) { hooks_[p].push_back(std::move(fn)); }

void Engine::RunHooks(Phase p) {
  auto it = hooks_.find(p);
  if (it == hooks_.end()) return;
  for (size_t i = 0; i < it->second.size(); ++i) it->second[i]();
}

void Engine::AdvanceClock() {
  double dt;
  if (cfg_.fixedStep) {
    dt = cfg_.fixedDelta;
  } else {
    auto now = std::chrono::steady_clock::now();
    // The first frame has no earlier reading to subtract, so it uses the fixed step.
    dt = firstFrame_ ? cfg_.fixedDelta : std::chrono::duration<double>(now - last_).count();
    last_ = now;
    // After a 2 s stall with maxDelta at 0.1, both clocks gain at most 0.1 s; RealTime can
    // therefore lag behind the wall clock.
    dt = std::clamp(dt, 0.0, cfg_.maxDelta);
  }
  firstFrame_ = false;
  ++frame_;
  delta_ = dt;
  realTime_ += dt;
  scaledTime_ += dt * timeScale_;
}

// The order is a contract. Tweens run between Update and LateUpdate, so LateUpdate sees this
// frame's tweened values. Destroys and loads come before Draw, so what is drawn is the scene after
// both. Routines waiting for the end of the frame resume after Draw.
void Engine::RunFrame() {
  AdvanceClock();
  drawThisFrame_ = !cfg_.headless || drawRequested_;
  // Cleared before any game code runs, so a draw requested during this frame counts for the next
  // one.
  drawRequested_ = false;
  RunHooks(Phase::Input);
  UpdateComponents();
  StepRoutines(false);
  StepInvokes();
  RunHooks(Phase::Tweens);
  LateUpdateComponents();
  ProcessDestroys();
  ProcessSceneLoads();
  if (drawThisFrame_) RunHooks(Phase::Draw);
  StepRoutines(true);
  RunHooks(Phase::EndOfFrame);
  Compact();
}

void Engine::RegisterComponent(Component* c) {
  c->seq_ = nextComponentSeq_++;
  // Must precede the push below: the size before it is the new slot's index.
  unstarted_.push_back(components_.size());
  components_.push_back(Slot{c, c->LifeHandle()});
}

// Components are started, updated and late-updated in creation order; those made during this
// frame's pass wait for the next frame. A component whose Update (LateUpdate) turned out to be
// the empty one is skipped by that loop from then on.
void Engine::UpdateComponents() {
  const size_t n = components_.size();
  const size_t m = unstarted_.size();  // all of them below n
  size_t keep = 0;
  for (size_t k = 0; k < m; ++k) {
    const size_t i = unstarted_[k];
    Component* c = components_[i].get();
    if (!c) continue;
    if (!c->IsActiveAndEnabled()) {
      // Inactive components stay listed in order, compacted to the front. keep cannot pass k, so
      // no unread entry is overwritten: with {4, 5, 6} and just 5 inactive, the list ends as {5}.
      unstarted_[keep++] = i;
      continue;
    }
    c->started_ = true;
    components_[i].started = true;
    c->Start();  // may make components (appended to both lists)
  }
  // Removes the gap between keep and m; entries that Start appended beyond m survive.
  unstarted_.erase(unstarted_.begin() + static_cast<long>(keep), unstarted_.begin() + static_cast<long>(m));
  // The slots started above lie below n, so a component gets its first Update in the frame of its
  // Start.
  for (size_t i = 0; i < n; ++i) {
    if (!components_[i].started || !components_[i].updates) continue;
    Component* c = components_[i].get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    c->Update();
    // Update may have destroyed the component, so life is tested before c is touched. The slot is
    // indexed afresh because the vector may have grown and moved.
    if (components_[i].life->alive && !c->hasUpdate_) components_[i].updates = false;
  }
}

void Engine::LateUpdateComponents() {
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!components_[i].started || !components_[i].lateUpdates) continue;
    Component* c = components_[i].get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    c->LateUpdate();
    if (components_[i].life->alive && !c->hasLateUpdate_) components_[i].lateUpdates = false;
  }
}

void Engine::ApplicationPause(bool paused) {
  const size_t n = components_.size();
  // Disabled and not yet started components are told as well; those waiting for destruction are
  // not.
  for (size_t i = 0; i < n; ++i)
    if (Component* c = components_[i].get(); c && !c->destroyPending_) c->OnApplicationPause(paused);
}

void Engine::ApplicationQuit() {
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = components_[i].get(); c && !c->destroyPending_) c->OnApplicationQuit();
}

void Engine::QueueDestroy(Object* o) { destroyObjects_.push_back(Weak<Object>(o)); }
void Engine::QueueDestroy(Component* c) { destroyComponents_.push_back(Weak<Component>(c)); }

void Engine::ProcessDestroys() {
  // Destroy hooks may destroy more; run until nothing is left.
  for (int guard = 0; guard < 64 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++guard) {
    // The queue is taken out first, so whatever the hooks queue goes to a fresh list for the next
    // round. After 64 rounds the remainder waits for the next frame.
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& w : comps) {
      Component* c = w.get();
      if (!c) continue;
      if (c->enabledCalled_) {
        // Cleared before the hook, so nothing the hook triggers can see the component as still
        // enabled and disable it twice.
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
      StopRoutinesOf(c);
      CancelInvokesOf(c);
      // Marked dead before the owner's list drops the component, so weak handles already read as
      // null when it goes.
      c->life_->alive = false;
      Object* o = c->object_;
      auto& list = o->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
    }
    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& w : objs) {
      Object* o = w.get();
      if (!o) continue;
      o->KillRecursive();
      // Ownership moves into this local, and the object is freed at the end of the iteration,
      // after its hooks have run.
      std::unique_ptr<Object> gone = o->Detach();
    }
  }
}

// --- Routines -----------------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component* owner, Routine r, std::string name) {
  return StartEntry(owner, std::move(r), std::move(name), 0);
}

RoutineHandle Engine::StartEntry(Component* owner, Routine r, std::string name, unsigned long long parent) {
  if (!r) return {};
  auto e = std::make_unique<RoutineEntry>();
  e->id = nextRoutineId_++;
  e->parent = parent;  // before the first step, which may already stop the parent
  e->owner = owner;
  e->hasOwner = owner != nullptr;
  if (owner) e->ownerWeak = Weak<Component>(owner);
  e->name = std::move(name);
  e->h = r.Release();
  RoutineEntry* raw = e.get();
  routines_.push_back(std::move(e));
  // The first step runs inside this call, up to the first wait. A routine that ends there yields
  // an empty handle. The raw pointer outlives growth of the list, because entries are allocated
  // one by one.
  if (Resume(*raw)) return {};
  return {raw->id};
}

unsigned long long Engine::StartChild(Routine&& r) {
  Component* owner = nullptr;
  const unsigned long long parent = runningRoutine_;
  RoutineEntry* parentEntry = nullptr;
  // The child takes over the owner of the routine that is running, so it ends along with the same
  // component.
  for (auto& e : routines_)
    if (e->id == parent) {
      parentEntry = e.get();
      owner = e->hasOwner ? e->ownerWeak.get() : nullptr;
    }
  RoutineHandle h = StartEntry(owner, std::move(r), {}, parent);
  // Stopped while the child ran its first step: the parent stays at this wait and goes.
  if (parentEntry && parentEntry->done) return detail::kParentStopped;
  return h.id;
}

bool Engine::Resume(RoutineEntry& e) {
  // Resumes nest when a routine starts a child, so the previous id is restored afterwards. Returns
  // true once the routine is over, whether finished, failed or stopped.
  const unsigned long long prev = runningRoutine_;
  runningRoutine_ = e.id;
  Routine::Handle h = e.h;
  executing_.push_back(e.id);
  h.resume();
  executing_.pop_back();
  runningRoutine_ = prev;
  // The routine may have been stopped from inside itself; its entry is then marked done.
  if (e.done) {
    if (e.h) {
      e.h.destroy();
      e.h = {};
    }
    return true;
  }
  if (h.done()) {
    // An exception ends just the routine that threw it: it is logged here and the frame goes on.
    if (h.promise().error) {
      try {
        std::rethrow_exception(h.promise().error);
      } catch (const std::exception& ex) {
        LogError("Routine \"", e.name, "\" failed: ", ex.what());
      } catch (...) {
        LogError("Routine \"", e.name, "\" failed");
      }
    }
    FinishRoutine(e);
    return true;
  }
  return false;
}

void Engine::FinishRoutine(RoutineEntry& e) {
  if (e.done) return;
  // Set before the frame is destroyed, because destructors of its locals may stop routines and
  // come back here.
  e.done = true;
  // A routine that is executing right now is destroyed by Resume once it has suspended.
  const bool executing = std::find(executing_.begin(), executing_.end(), e.id) != executing_.end();
  if (!executing && e.h) {
    e.h.destroy();
    e.h = {};
  }
  // Ending a parent ends its unfinished children, and theirs in turn.
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& c = *routines_[i];
    if (c.parent == e.id && !c.done) FinishRoutine(c);
  }
}

bool Engine::WaitSatisfied(const WaitState& w, bool endOfFrame) const {
  // The two passes do not overlap: the late one wakes EndOfFrame waits and nothing else, the main
  // one leaves them alone.
  if (endOfFrame) return w.kind == WaitKind::EndOfFrame;
  switch (w.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame: return frame_ > w.frame;
    // A wait begun in frame 7 resumes in frame 8 at the earliest, even with duration 0. It follows
    // scaled time, so it stands still at time scale 0.
    case WaitKind::Seconds: return frame_ > w.frame && scaledTime_ - w.start + kEps >= w.duration;
    case WaitKind::RealSeconds: return frame_ > w.frame && realTime_ - w.start + kEps >= w.duration;
    case WaitKind::Until: return frame_ > w.frame && (!w.pred || w.pred());
    case WaitKind::Async: return !w.op || w.op->isDone;
    case WaitKind::EndOfFrame: return false;
    case WaitKind::Child: {
      for (auto& e : routines_)
        if (e->id == w.child) return e->done;
      // An id without an entry belongs to a child that finished and was compacted away, so the
      // wait is over. Parents stand before their children in the list and so notice the end in the
      // next frame.
      return true;
    }
  }
  return true;
}

void Engine::StepRoutines(bool endOfFrame) {
  // Routines started during this pass have already run their first step; they are looked at in the
  // next pass.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.done || !e.h) continue;
    if (e.hasOwner && !e.ownerWeak) {
      FinishRoutine(e);
      continue;
    }
    if (!WaitSatisfied(e.h.promise().wait, endOfFrame)) continue;
    Resume(e);
  }
}

void Engine::StopRoutine(RoutineHandle h) {
  if (!h) return;
  for (size_t i = 0; i < routines_.size(); ++i)
    if (routines_[i]->id == h.id) FinishRoutine(*routines_[i]);
}

void Engine::StopRoutine(Component* owner, const std::string& name) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& e = *routines_[i];
    // The weak check matters because a new component may sit at a dead owner's address.
    if (!e.done && e.owner == owner && e.hasOwner && e.name == name && e.ownerWeak) FinishRoutine(e);
  }
}

void Engine::StopRoutinesOf(Component* owner) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& e = *routines_[i];
    if (!e.done && e.hasOwner && e.owner == owner) FinishRoutine(e);
  }
}

bool Engine::IsRoutineRunning(RoutineHandle h) const {
  for (auto& e : routines_)
    if (e->id == h.id) return !e->done;
  return false;
}

bool Engine::IsRoutineRunning(const Component* owner, const std::string& name) const {
  for (auto& e : routines_)
    if (!e->done && e->owner == owner && e->name == name && e->ownerWeak) return true;
  return false;
}

size_t Engine::RunningRoutineCount() const {
  size_t n = 0;
  for (auto& e : routines_) n += !e->done;
  return n;
}

// --- Delayed calls ------------------------------------------------------------------------

uint64_t Engine::Invoke(Component* owner, double delay, std::function<void()> fn, bool realtime) {
  InvokeEntry e;
  e.id = nextInvokeId_++;
  e.owner = owner;
  e.hasOwner = owner != nullptr;
  if (owner) e.ownerWeak = Weak<Component>(owner);
  e.start = realtime ? realTime_ : scaledTime_;
  e.delay = delay;
  // Together with the test in StepInvokes, this moves a call with delay 0 to the next frame at the
  // earliest.
  e.frame = frame_;
  e.realtime = realtime;
  e.fn = std::move(fn);
  invokes_.push_back(std::move(e));
  return invokes_.back().id;
}

void Engine::CancelInvoke(uint64_t id) {
  // Marked rather than erased, because StepInvokes may be walking the vector when a call cancels
  // another.
  for (auto& e : invokes_)
    if (e.id == id) e.done = true;
}

void Engine::CancelInvokesOf(Component* owner) {
  for (auto& e : invokes_)
    if (e.hasOwner && e.owner == owner) e.done = true;
}

void Engine::StepInvokes() {
  const size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    InvokeEntry& e = invokes_[i];
    if (e.done) continue;
    if (e.hasOwner && !e.ownerWeak) {
      e.done = true;
      continue;
    }
    const double now = e.realtime ? realTime_ : scaledTime_;
    if (frame_ <= e.frame || now - e.start + kEps < e.delay) continue;
    // Marked before the call, so it cannot fire twice. After fn() the reference e may dangle and
    // must not be used.
    e.done = true;
    auto fn = std::move(e.fn);  // the call may add invokes and move the vector
    fn();
  }
}

void Engine::Compact() {
  // An entry stays while its coroutine frame still exists, even if it is done.
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](auto& e) { return e->done && !e->h; }),
                  routines_.end());
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](auto& e) { return e.done; }), invokes_.end());
  // Dead slots cost the loops next to nothing: they are looked for now and then.
  if (components_.size() > 64 && frame_ % 64 == 0) {
    size_t dead = 0;
    for (auto& s : components_) dead += !s.life->alive;
    // Worth the move once more than half the slots are dead: 51 of 100 triggers it, 50 does not.
    if (dead * 2 > components_.size()) {
      components_.erase(std::remove_if(components_.begin(), components_.end(), [](auto& s) { return !s.life->alive; }),
                        components_.end());
      // Erasing shifts the slots, so the stored indices are rebuilt from the started flags.
      unstarted_.clear();
      for (size_t i = 0; i < components_.size(); ++i)
        if (!components_[i].started) unstarted_.push_back(i);
    }
  }
}

}  // namespace eng
