#pragma once
// The in-app review prompt: asks the app store for its review flow and launches it when the
// request comes back without an error. The lobby's entrance talk asks for it, at most twice over
// the life of the install.
#include "engine/Engine.h"

class GoogleInappReviewManager : public eng::Component {
 public:
  static GoogleInappReviewManager* instance();
  void Awake() override;
  void ShowReview();

 private:
  static inline eng::Weak<GoogleInappReviewManager> sInstance;
};
