#pragma once
// The local advert network's screen: a full-screen panel over everything while a rewarded
// advert runs, with the house advert, a countdown to the reward and a close button. Closing
// before the countdown ends closes the advert without its reward; the back key closes it too.
// The panel reads the advert's progress from the network and tells it when the player closes.
#include "core/UIContainer.h"

class AdvertPanel : public UIContainer {
 public:
  void Start() override;
  void Update() override;
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void OnDestroy() override;

  // Re-texts the countdown from the advert's progress.
  void Refresh();
  void ClickCloseButton();

 private:
  int shownSeconds_ = -1;
  bool shownRewarded_ = false;
  bool closing_ = false;
};

// Opens the panel for the advert that just started (the network's presenter).
void ShowAdvertPanel();
