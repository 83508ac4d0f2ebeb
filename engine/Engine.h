#pragma once
// The engine runtime: scenes, the frame loop, time, routines and delayed calls.
//
// The frame, always in this order:
//   1. input events become UI events              (Phase::Input hooks)
//   2. Start (first frame of a component) and Update of every active component, creation order
//   3. routines, then delayed calls, then tweens    (Phase::Tweens hooks), each in start order
//   4. LateUpdate
//   5. deferred destroys, then a pending scene load or activation
//   6. drawing                                      (Phase::Draw hooks; skipped when headless)
//   7. end-of-frame routines and Phase::EndOfFrame hooks (the preference store commits here)
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace eng {

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  const std::string& Name() const { return name_; }
  size_t RootCount() const { return roots_.size(); }
  Object* Root(size_t i) const { return roots_[i].get(); }
  Object* FindRoot(std::string_view name) const;

 private:
  friend class Object;
  friend class Engine;
  std::string name_;
  std::vector<std::unique_ptr<Object>> roots_;
};

enum class Phase { Input, Tweens, Draw, EndOfFrame };

struct EngineConfig {
  bool fixedStep = false;  // advance 1/60 s per frame, whatever the real time
  bool headless = false;   // no drawing unless a frame is asked for
  double fixedDelta = 1.0 / 60.0;
  double maxDelta = 0.25;  // longest real-time frame the clock admits
};

class Engine {
 public:
  explicit Engine(EngineConfig cfg = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();
  const EngineConfig& Config() const { return cfg_; }

  // --- Scenes -----------------------------------------------------------------------------
  using SceneBuilder = std::function<void(Scene&)>;
  void RegisterScene(const std::string& name, SceneBuilder build);
  bool HasScene(const std::string& name) const;
  // Loads a scene in place of the current one at the end of this frame.
  void LoadScene(const std::string& name);
  // Loads now (start-up and tests): the old scene goes, the new one is built.
  void LoadSceneNow(const std::string& name);
  // Asynchronous load: the scene is prepared over frames; progress stops at 0.9 while
  // allowSceneActivation is false; it is activated at the end of the frame it is allowed.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  Scene* ActiveScene() const { return active_.get(); }
  Scene* PersistentScene() const { return persistent_.get(); }
  std::string ActiveSceneName() const { return active_ ? active_->Name() : std::string(); }
  // Called after each scene change with the new scene's name.
  void OnSceneChanged(std::function<void(const std::string&)> fn) { sceneListeners_.push_back(std::move(fn)); }

  // --- Frame ------------------------------------------------------------------------------
  void RunFrame();
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) RunFrame();
  }
  void AddPhaseHook(Phase p, std::function<void()> fn);
  // Asks for one drawn frame even when headless (screenshots).
  void RequestDraw() { drawRequested_ = true; }
  bool DrawThisFrame() const { return drawThisFrame_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int TargetFrameRate() const { return targetFrameRate_; }
  void Quit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // Application life: reported by the platform (window focus, phone background) and at exit.
  void ApplicationPause(bool paused);
  void ApplicationQuit();

  // --- Time -------------------------------------------------------------------------------
  double DeltaTime() const { return delta_ * timeScale_; }
  double UnscaledDeltaTime() const { return delta_; }
  double TimeScale() const { return timeScale_; }
  void SetTimeScale(double s) { timeScale_ = s < 0 ? 0 : s; }
  double ScaledTime() const { return scaledTime_; }
  double RealTime() const { return realTime_; }
  uint64_t FrameCount() const { return frame_; }

  // --- Routines and delayed calls ---------------------------------------------------------
  RoutineHandle StartRoutine(Component* owner, Routine r, std::string name = {});
  void StopRoutine(RoutineHandle h);
  void StopRoutine(Component* owner, const std::string& name);
  void StopRoutinesOf(Component* owner);
  bool IsRoutineRunning(RoutineHandle h) const;
  bool IsRoutineRunning(const Component* owner, const std::string& name) const;
  size_t RunningRoutineCount() const;
  uint64_t Invoke(Component* owner, double delay, std::function<void()> fn, bool realtime);
  void CancelInvoke(uint64_t id);
  void CancelInvokesOf(Component* owner);

  // Internal: used by Object and Component.
  void RegisterComponent(Component* c);
  void QueueDestroy(Object* o);
  void QueueDestroy(Component* c);
  unsigned long long StartChild(Routine&& r);
  Scene* SceneForNewObjects();

 private:
  struct RoutineEntry {
    unsigned long long id = 0;
    unsigned long long parent = 0;
    Component* owner = nullptr;
    Weak<Component> ownerWeak;
    bool hasOwner = false;
    std::string name;
    Routine::Handle h{};
    bool done = false;
  };
  struct InvokeEntry {
    uint64_t id = 0;
    Component* owner = nullptr;
    Weak<Component> ownerWeak;
    bool hasOwner = false;
    double start = 0, delay = 0;
    unsigned long long frame = 0;
    bool realtime = false;
    std::function<void()> fn;
    bool done = false;
  };
  struct PendingLoad {
    std::string name;
    std::shared_ptr<AsyncOperation> op;  // null for an immediate load
    unsigned long long requested = 0;
  };

  void AdvanceClock();
  void UpdateComponents();
  void StepRoutines(bool endOfFrame);
  void StepInvokes();
  void LateUpdateComponents();
  void ProcessDestroys();
  void ProcessSceneLoads();
  void ActivateScene(const std::string& name);
  RoutineHandle StartEntry(Component* owner, Routine r, std::string name, unsigned long long parent);
  bool Resume(RoutineEntry& e);  // true when the routine ended
  bool WaitSatisfied(const WaitState& w, bool endOfFrame) const;
  void FinishRoutine(RoutineEntry& e);
  void Compact();
  void RunHooks(Phase p);

  EngineConfig cfg_;
  std::map<std::string, SceneBuilder> builders_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::vector<PendingLoad> pendingLoads_;
  std::vector<std::function<void(const std::string&)>> sceneListeners_;
  std::map<Phase, std::vector<std::function<void()>>> hooks_;

  // A component as the frame's loops see it. Its life token is held, so asking whether it lives
  // needs no atomic operation; what the loops skip on is kept beside it.
  struct Slot {
    Component* c = nullptr;
    std::shared_ptr<LifeToken> life;
    bool started = false;
    bool updates = true, lateUpdates = true;  // false once its Update (LateUpdate) is the empty one
    Component* get() const { return life->alive ? c : nullptr; }
  };
  std::vector<Slot> components_;  // creation order
  std::vector<size_t> unstarted_;  // indices of components not started yet, ascending
  std::vector<Weak<Object>> destroyObjects_;
  std::vector<Weak<Component>> destroyComponents_;
  uint64_t nextComponentSeq_ = 1;

  std::vector<std::unique_ptr<RoutineEntry>> routines_;  // start order
  unsigned long long nextRoutineId_ = 1;
  unsigned long long runningRoutine_ = 0;
  std::vector<unsigned long long> executing_;  // routines on the call stack, innermost last
  std::vector<InvokeEntry> invokes_;
  uint64_t nextInvokeId_ = 1;

  double delta_ = 0, timeScale_ = 1, scaledTime_ = 0, realTime_ = 0;
  uint64_t frame_ = 0;
  std::chrono::steady_clock::time_point last_{};
  bool firstFrame_ = true;
  bool drawRequested_ = false, drawThisFrame_ = false;
  bool quitRequested_ = false;
  int targetFrameRate_ = 60;
  Engine* previous_ = nullptr;
};

// The first active component of type T in the active scene or the persistent root.
template <class T>
T* FindObjectOfType() {
  Engine& e = Engine::Current();
  for (Scene* s : {e.ActiveScene(), e.PersistentScene()}) {
    if (!s) continue;
    for (size_t i = 0; i < s->RootCount(); ++i) {
      Object* r = s->Root(i);
      if (r->DestroyPending()) continue;
      if (T* t = r->GetComponentInChildren<T>()) return t;
    }
  }
  return nullptr;
}

// The size of the screen (window or off-screen canvas) in pixels.
struct Screen {
  static int width();
  static int height();
  static void SetSize(int w, int h);
};

// Time as the game reads it.
struct Time {
  static double deltaTime() { return Engine::Current().DeltaTime(); }
  static double unscaledDeltaTime() { return Engine::Current().UnscaledDeltaTime(); }
  static double timeScale() { return Engine::Current().TimeScale(); }
  static void setTimeScale(double s) { Engine::Current().SetTimeScale(s); }
  static double time() { return Engine::Current().ScaledTime(); }
  static double realtimeSinceStartup() { return Engine::Current().RealTime(); }
  static uint64_t frameCount() { return Engine::Current().FrameCount(); }
};

}  // namespace eng
