// Routines, delayed calls, time scale and the order of a frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

using namespace eng;

namespace {

// Each test drives a real engine one frame at a time and checks what ran, in which frame and in
// what order. The fixture loads an empty scene and makes one host object, whose component owns the
// routines and delayed calls under test. Where order matters, components, phase hooks and routines
// append to one shared log, which is compared whole. A component's log pointer must be set before
// its first frame, because its hooks use it unchecked. The expected frame counts rest on a fixed
// step of 1/60 s.
struct Recorder : Component {
  std::vector<std::string>* log = nullptr;
  std::string tag;
  void Start() override { log->push_back(tag + ":start"); }
  void Update() override { log->push_back(tag + ":update"); }
  void LateUpdate() override { log->push_back(tag + ":late"); }
  void OnDestroy() override { log->push_back(tag + ":destroy"); }
};

// Overrides no hook, so it can own routines and calls without adding entries to the log.
struct Host : Component {};

class SchedulerTest : public ::testing::Test {
 protected:
  std::vector<std::string> log;  // outlives the engine, whose teardown still runs hooks
  Engine engine{EngineConfig{true, true}};
  Host* host = nullptr;
  void SetUp() override {
    engine.RegisterScene("S", [](Scene&) {});
    engine.LoadSceneNow("S");
    host = Object::Create("host")->AddComponent<Host>();
  }
  // Frames until `flag` turns true, or -1 after `limit` frames.
  int FramesUntil(const bool& flag, int limit = 2000) {
    // Counts from 1 and reads the flag after the frame, so a routine resumed by the very first
    // frame gives 1. The flag is taken by reference; a copy would never show the routine's write.
    for (int i = 1; i <= limit; ++i) {
      engine.RunFrame();
      if (flag) return i;
    }
    return -1;
  }
};

// The routine keeps only the pointer across its wait, so the caller's flag has to live until the
// routine ends.
Routine WaitScaled(double s, bool* done) {
  co_await WaitForSeconds(s);
  *done = true;
}
Routine WaitReal(double s, bool* done) {
  co_await WaitForSecondsRealtime(s);
  *done = true;
}

TEST_F(SchedulerTest, SecondWaitsResumeInFirstFrameReachingTheirTime) {
  struct Case { double seconds; bool real; int frames; };
  // A wait ends in the first frame that reaches its time: 0.3 s * 60 = 18 frames, while 0.31 s *
  // 60 = 18.6 needs the 19th. Zero seconds still costs one frame.
  for (Case c : {Case{1.0, false, 60}, Case{5.0, true, 300}, Case{0.0, false, 1}, Case{0.3, false, 18},
                 Case{0.31, true, 19}}) {
    bool done = false;
    host->StartRoutine(c.real ? WaitReal(c.seconds, &done) : WaitScaled(c.seconds, &done));
    EXPECT_EQ(FramesUntil(done), c.frames) << c.seconds << (c.real ? " real" : " scaled");
  }
}

TEST_F(SchedulerTest, TimeScaleZeroHoldsScaledWaitsOnly) {
  bool scaled = false, real = false, invoked = false, realInvoked = false;
  host->StartRoutine(WaitScaled(0.5, &scaled));
  host->StartRoutine(WaitReal(0.5, &real));
  host->Invoke(0.5f, [&] { invoked = true; });
  // The last argument puts this call on real time; the one above follows the time scale.
  host->Invoke(0.5f, [&] { realInvoked = true; }, true);
  engine.SetTimeScale(0);
  // 120 frames are 2 s of real time, well past the 0.5 s waits, but 0 s of scaled time.
  engine.RunFrames(120);
  EXPECT_FALSE(scaled);
  EXPECT_FALSE(invoked);
  EXPECT_TRUE(real);
  EXPECT_TRUE(realInvoked);
  EXPECT_DOUBLE_EQ(engine.DeltaTime(), 0.0);
  engine.SetTimeScale(1);
  // No scaled time passed during the hold, so the whole 0.5 s is still to run: 30 frames.
  engine.RunFrames(30);
  EXPECT_TRUE(scaled);
  EXPECT_TRUE(invoked);
}

TEST_F(SchedulerTest, RoutineRunsAtOnceToFirstWaitAndEmptyHandleWhenItEndsThere) {
  int step = 0;
  // The pointer is a parameter and not a capture: parameters are copied into the coroutine's
  // frame, while captures stay in the lambda object, which may be gone when the routine resumes.
  auto co = [](int* s) -> Routine {
    *s = 1;
    co_await NextFrame();
    *s = 2;
  };
  RoutineHandle h = host->StartRoutine(co(&step));
  EXPECT_EQ(step, 1);
  EXPECT_TRUE(h);
  engine.RunFrame();
  EXPECT_EQ(step, 2);
  EXPECT_FALSE(engine.IsRoutineRunning(h));
  auto instant = [](int* s) -> Routine {
    *s = 9;
    co_return;
  };
  // With no wait to suspend at, the routine is over before StartRoutine returns, so there is
  // nothing for a handle to refer to.
  EXPECT_FALSE(host->StartRoutine(instant(&step)));
  EXPECT_EQ(step, 9);
}

TEST_F(SchedulerTest, DueRoutinesAndCallsRunInStartOrder) {
  std::vector<int> order;
  auto co = [](std::vector<int>* o, int id) -> Routine {
    co_await WaitForSeconds(0.1);
    o->push_back(id);
  };
  // The ids are out of numeric order, so a pass shows start order and not sorting by value.
  for (int id : {3, 1, 2}) host->StartRoutine(co(&order, id));
  for (int id : {30, 10, 20}) host->Invoke(0.1f, [&order, id] { order.push_back(id); });
  // All six fall due together after 0.1 s, or 6 frames. The routines come first, then the delayed
  // calls.
  engine.RunFrames(10);
  EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 30, 10, 20}));
}

TEST_F(SchedulerTest, StopByNameAndOwnerDestroyEndRoutinesAndCalls) {
  int ticks = 0;
  bool called = false;
  auto loop = [](int* t) -> Routine {
    for (;;) {
      ++*t;
      co_await NextFrame();
    }
  };
  host->StartRoutine(loop(&ticks), "Loop");
  EXPECT_TRUE(host->IsRoutineRunning("Loop"));
  engine.RunFrames(3);
  // One step at the start and one in each of 3 frames.
  EXPECT_EQ(ticks, 4);
  host->StopRoutine("Loop");
  engine.RunFrames(3);
  EXPECT_EQ(ticks, 4);

  host->StartRoutine(loop(&ticks));
  host->Invoke(0.05f, [&] { called = true; });
  host->GetObject()->Destroy();
  engine.RunFrames(10);  // destroyed at the end of the first frame
  // From 4, the new loop adds one at its start and one in the frame that ends with the destroy.
  // The call, due after 0.05 s or 3 frames, loses its owner before that.
  EXPECT_EQ(ticks, 6);
  EXPECT_FALSE(called);
}

TEST_F(SchedulerTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
  struct Co {
    static Routine Inner(std::vector<std::string>* l) {
      l->push_back("inner-start");
      co_await WaitForSeconds(0.05);
      l->push_back("inner-end");
    }
    static Routine Outer(std::vector<std::string>* l) {
      l->push_back("outer-start");
      // Awaiting a routine runs it at once to its own first wait, so "inner-start" is logged
      // before any frame has run.
      co_await Inner(l);
      l->push_back("outer-end");
    }
  };
  host->StartRoutine(Co::Outer(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-start"}));
  engine.RunFrames(10);
  EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));
}

TEST_F(SchedulerTest, RoutineMayStopItself) {
  int after = 0;
  struct Co {
    static Routine Self(Host* h, int* a) {
      co_await NextFrame();
      // Stopping does not cut off the step being run: the body goes on to its next wait and is not
      // resumed from there.
      h->StopRoutine("Self");
      co_await NextFrame();
      ++*a;
    }
  };
  host->StartRoutine(Co::Self(host, &after), "Self");
  engine.RunFrames(5);
  EXPECT_EQ(after, 0);
  EXPECT_FALSE(host->IsRoutineRunning("Self"));
}

// A nested routine that stops its parent while it runs its first step: the parent goes at
// that wait and takes the nested routine with it (which may hold references into the parent).
TEST_F(SchedulerTest, ParentStoppedFromItsChildsFirstStepEndsBoth) {
  struct Co {
    static Routine Child(Host* h, const std::string* parentLocal, size_t* childAfter, bool alsoSelf) {
      if (alsoSelf) h->StopAllRoutines();
      else h->StopRoutine("Parent");
      co_await NextFrame();
      *childAfter += parentLocal->size();  // reads the parent's frame
    }
    static Routine Parent(Host* h, size_t* childAfter, int* parentAfter, bool alsoSelf) {
      const std::string local = "a string held in the parent's frame";
      // The child gets a pointer to a local of this frame, so it must not be resumed once the
      // parent is gone.
      co_await Child(h, &local, childAfter, alsoSelf);
      ++*parentAfter;
    }
  };
  for (bool alsoSelf : {false, true}) {
    SCOPED_TRACE(alsoSelf ? "stops every routine of the owner" : "stops the parent by name");
    size_t childAfter = 0;
    int parentAfter = 0;
    // Parent and child both end inside this call, at the child's first wait, so the handle comes
    // back empty.
    EXPECT_FALSE(host->StartRoutine(Co::Parent(host, &childAfter, &parentAfter, alsoSelf), "Parent"));
    EXPECT_EQ(parentAfter, 0) << "the parent went on past its wait";
    engine.RunFrames(3);
    // A resumed child would have added the string's length here.
    EXPECT_EQ(childAfter, 0u);
    EXPECT_EQ(parentAfter, 0);
    EXPECT_EQ(engine.RunningRoutineCount(), 0u);
  }
}

TEST_F(SchedulerTest, FrameOrderIsFixed) {
  engine.AddPhaseHook(Phase::Input, [&] { log.push_back("input"); });
  engine.AddPhaseHook(Phase::Tweens, [&] { log.push_back("tweens"); });
  engine.AddPhaseHook(Phase::EndOfFrame, [&] { log.push_back("end"); });
  // Start runs in the first frame and not inside AddComponent, which leaves time to set the log
  // and tag.
  auto* a = Object::Create("a")->AddComponent<Recorder>();
  a->log = &log;
  a->tag = "a";
  auto* b = Object::Create("b")->AddComponent<Recorder>();
  b->log = &log;
  b->tag = "b";
  auto co = [](std::vector<std::string>* l) -> Routine {
    for (;;) {
      co_await NextFrame();
      l->push_back("routine");
      // Resumes in the same frame, after the late updates and the removal of destroyed objects.
      co_await WaitEndOfFrame();
      l->push_back("endofframe-routine");
    }
  };
  host->StartRoutine(co(&log));
  // Even with zero delay the call waits for its place in the frame, after the routines.
  host->Invoke(0.f, [&] { log.push_back("invoke"); });
  b->GetObject()->Destroy();  // a dying object gets no more updates; it goes at the frame's end
  engine.RunFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"input", "a:start", "a:update", "routine", "invoke", "tweens", "a:late",
                                           "b:destroy", "endofframe-routine", "end"}));
}

// A component that makes another when it starts.
struct Maker : Recorder {
  void Start() override {
    Recorder::Start();
    auto* made = Object::Create("made")->AddComponent<Recorder>();
    made->log = log;
    made->tag = "made";
  }
};

// Pooled objects wait inactive while many others come and go: when they turn active they start
// in the order they were made, and a component made in a Start waits for the next frame.
TEST_F(SchedulerTest, InactiveComponentsStartInCreationOrderWhenActivatedAfterManyDeaths) {
  std::vector<Object*> gone;
  // Deactivates each component before any frame, so its Start stays pending. The 100 fillers made
  // after each one put many later deaths between the three.
  auto pooled = [&](auto* c, const char* tag) {
    c->log = &log;
    c->tag = tag;
    c->GetObject()->SetActive(false);
    for (int i = 0; i < 100; ++i) {
      gone.push_back(Object::Create("filler"));
      gone.back()->AddComponent<Host>();
    }
    return c;
  };
  Object* pool = Object::Create("pool");
  Maker* a = pooled(pool->CreateChild("a")->AddComponent<Maker>(), "a");
  Recorder* b = pooled(pool->CreateChild("b")->AddComponent<Recorder>(), "b");
  Recorder* c = pooled(pool->CreateChild("c")->AddComponent<Recorder>(), "c");
  for (Object* o : gone) o->Destroy();
  engine.RunFrames(130);  // long enough for the engine to drop what died
  EXPECT_TRUE(log.empty());
  // Activated before "a" on purpose: the expected log still has "a" first, as it was made first.
  c->GetObject()->SetActive(true);
  a->GetObject()->SetActive(true);
  engine.RunFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"a:start", "c:start", "a:update", "c:update", "a:late", "c:late"}));
  log.clear();
  b->GetObject()->SetActive(true);
  engine.RunFrame();
  // "b" takes its old place between "a" and "c" although it starts a frame later. "made", created
  // during the previous frame's starts, starts now and comes last.
  EXPECT_EQ(log, (std::vector<std::string>{"b:start", "made:start", "a:update", "b:update", "c:update", "made:update",
                                           "a:late", "b:late", "c:late", "made:late"}));
}

TEST_F(SchedulerTest, SceneLoadReplacesSceneObjectsButKeepsPersistentOnes) {
  std::vector<std::string> changes;
  // Registered after the fixture loaded "S", so only the change to "T" is recorded.
  engine.OnSceneChanged([&](const std::string& n) { changes.push_back(n); });
  engine.RegisterScene("T", [](Scene&) { Object::Create("inT"); });
  Object* keep = Object::Create("keep");
  keep->DontDestroyOnLoad();
  // The weak handle can still be tested after the load has destroyed its object; a raw pointer
  // could not.
  Weak<Object> gone = Object::Create("gone");
  // Only requests the load: the old scene stays active until the next frame runs.
  engine.LoadScene("T");
  EXPECT_EQ(engine.ActiveSceneName(), "S");
  engine.RunFrame();
  EXPECT_EQ(engine.ActiveSceneName(), "T");
  EXPECT_FALSE(gone);
  EXPECT_EQ(Object::FindGlobal("keep"), keep);
  EXPECT_NE(Object::FindGlobal("inT"), nullptr);
  EXPECT_EQ(changes, (std::vector<std::string>{"T"}));
}

TEST_F(SchedulerTest, AsyncLoadHoldsActivationUntilAllowed) {
  engine.RegisterScene("T", [](Scene&) {});
  auto op = engine.LoadSceneAsync("T");
  // Cleared before any frame runs, so the load cannot activate the scene first.
  op->allowSceneActivation = false;
  engine.RunFrames(5);
  // While activation is held, progress stays at 0.9 and the old scene remains active.
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(engine.ActiveSceneName(), "S");
  op->allowSceneActivation = true;
  engine.RunFrame();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(engine.ActiveSceneName(), "T");
}

}  // namespace
