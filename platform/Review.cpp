/*
 * Holds the answer to a review request until Pump delivers it, so the callback runs from Pump and
 * not inside the request.
 */
#include "platform/Review.h"

#include "platform/Log.h"

namespace platform {

void ReviewClient::RequestReviewFlow(std::function<void(int, const ReviewFlow&)> done) {
  ++requests_;
  const int error = failWith_;
  due_ = [done, error] {
    ReviewFlow flow;
    flow.valid = error == 0;
    if (done) done(error, flow);
  };
}

void ReviewClient::LaunchReviewFlow(const ReviewFlow& flow) {
  if (!flow.valid) return;
  ++launches_;
  Log(kLogInfo, "Review prompt: the store is asked to show its review prompt");
}

void ReviewClient::Pump() {
  if (!due_) return;
  // Taking the callback out before running it lets a request made inside it wait for the following
  // Pump.
  auto fn = std::move(due_);
  due_ = nullptr;
  fn();
}

ReviewClient& Review() {
  static ReviewClient client;
  return client;
}

}  // namespace platform
