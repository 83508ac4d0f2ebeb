/*
 * Hands the review flow from the request's callback straight to the launch, as it arrives only
 * there; instance() finds the component once Awake has registered it.
 */
#include "services/GoogleInappReviewManager.h"

#include "engine/Log.h"
#include "platform/Review.h"

GoogleInappReviewManager* GoogleInappReviewManager::instance() { return sInstance.get(); }

void GoogleInappReviewManager::Awake() {
  sInstance = this;
  GetObject()->DontDestroyOnLoad();
}

void GoogleInappReviewManager::ShowReview() {
  platform::Review().RequestReviewFlow([](int error, const platform::ReviewFlow& flow) {
    if (error != 0) return;  // nothing shown, nothing retried
    platform::Review().LaunchReviewFlow(flow);
  });
}
