#pragma once
// Routines: C++20 coroutines stepped once per frame by the engine.
//
//   eng::Routine Co_Blink() {
//     co_await eng::WaitForSeconds(0.5f);       // scaled time
//     co_await eng::WaitForSecondsRealtime(1);  // goes on while the time scale is 0
//     co_await eng::NextFrame();
//     co_await eng::WaitUntil([&] { return ready; });
//     co_await Co_Other();                       // runs a nested routine to its end
//   }
//
// A wait of N seconds resumes in the first frame whose accumulated time since the wait began
// reaches N (never in the frame the wait began). Routines due in the same frame run in the order
// they were started.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace eng {

// Progress of an asynchronous operation (a scene load).
struct AsyncOperation {
  float progress = 0.f;
  bool allowSceneActivation = true;
  bool isDone = false;
};

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Until, Async, EndOfFrame, Child };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double duration = 0;
  double start = 0;
  unsigned long long frame = 0;
  std::function<bool()> pred;
  std::shared_ptr<AsyncOperation> op;
  unsigned long long child = 0;
};

class Routine;

namespace detail {
double ScaledNow();
double RealNow();
unsigned long long FrameNow();
// Starts a routine as a child of the routine that is running now; 0 when it ended in its first
// step, kParentStopped when that step stopped the running routine (which must then not go on).
inline constexpr unsigned long long kParentStopped = ~0ull;
unsigned long long StartChildRoutine(std::coroutine_handle<> h);
}  // namespace detail

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct ChildAwaiter {
    Handle child;
    unsigned long long id = 0;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle h) {
      id = detail::StartChildRoutine(child);
      if (id == 0) return false;  // ended within its first step: go on at once
      // (kParentStopped: this routine was stopped meanwhile; it waits here until it goes)
      h.promise().wait = WaitState{};
      h.promise().wait.kind = WaitKind::Child;
      h.promise().wait.child = id;
      return true;
    }
    void await_resume() const noexcept {}
  };

  struct promise_type {
    WaitState wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
    ChildAwaiter await_transform(Routine child) { return ChildAwaiter{child.Release()}; }
    template <class A>
    A&& await_transform(A&& a) noexcept {
      return std::forward<A>(a);
    }
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  Handle h_{};
};

// Identifies a running routine; empty when the routine ended in its first step.
struct RoutineHandle {
  unsigned long long id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
template <WaitKind K>
struct TimedAwaiter {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    WaitState w;
    w.kind = K;
    w.duration = seconds;
    w.start = K == WaitKind::RealSeconds ? RealNow() : ScaledNow();
    w.frame = FrameNow();
    h.promise().wait = std::move(w);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    WaitState w;
    w.kind = WaitKind::NextFrame;
    w.frame = detail::FrameNow();
    h.promise().wait = std::move(w);
  }
  void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    WaitState w;
    w.kind = WaitKind::EndOfFrame;
    w.frame = detail::FrameNow();
    h.promise().wait = std::move(w);
  }
  void await_resume() const noexcept {}
};

inline detail::TimedAwaiter<WaitKind::Seconds> WaitForSeconds(double s) { return {s}; }
inline detail::TimedAwaiter<WaitKind::RealSeconds> WaitForSecondsRealtime(double s) { return {s}; }

// Waits until the condition holds; checked once per frame, starting with the next frame.
struct WaitUntil {
  std::function<bool()> pred;
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    WaitState w;
    w.kind = WaitKind::Until;
    w.frame = detail::FrameNow();
    w.pred = std::move(pred);
    h.promise().wait = std::move(w);
  }
  void await_resume() const noexcept {}
};

// Waits until an asynchronous operation is done.
struct WaitAsync {
  std::shared_ptr<AsyncOperation> op;
  bool await_ready() const noexcept { return !op || op->isDone; }
  void await_suspend(Routine::Handle h) {
    WaitState w;
    w.kind = WaitKind::Async;
    w.frame = detail::FrameNow();
    w.op = op;
    h.promise().wait = std::move(w);
  }
  void await_resume() const noexcept {}
};

}  // namespace eng
