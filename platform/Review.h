#pragma once
// The app store's in-app review prompt, as a local stand-in: a review flow is requested, its
// answer comes at the next Pump, and launching it records the prompt (the store decides whether
// a prompt is really shown; here it is logged and counted).
#include <functional>
#include <string>

namespace platform {

struct ReviewFlow {
  bool valid = false;
};

class ReviewClient {
 public:
  // `done` gets an error code (0: none) and, without an error, the flow to launch.
  void RequestReviewFlow(std::function<void(int error, const ReviewFlow& flow)> done);
  void LaunchReviewFlow(const ReviewFlow& flow);
  void Pump();

  // Requests fail with this code (0: they succeed); tests and the settings.
  void SetFailWith(int error) { failWith_ = error; }
  int Requests() const { return requests_; }
  int Launches() const { return launches_; }
  void Reset() { *this = ReviewClient(); }

 private:
  int failWith_ = 0;
  int requests_ = 0;
  int launches_ = 0;
  std::function<void()> due_;
};

ReviewClient& Review();

}  // namespace platform
