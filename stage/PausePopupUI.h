#pragma once
// The pause popup ("Prefabs/UI/PausePopup"): the stage's clock stands still while it is open
// (time scale 0; real-time waits go on). It switches the music and the sound effects on and off
// (stored at once), leaves the stage through the quit question, starts the stage over, or goes
// back to play.
#include <array>
#include <functional>

#include "core/UIContainer.h"

class PausePopupUI : public UIContainer {
 public:
  using OptionCallback = std::function<void()>;

  OptionCallback mListCallBack, mRetryCallBack, mCloseCallBack;
  eng::Weak<eng::Object> BackBg;
  // Entry 0 shows while the sound is on, entry 1 while it is muted.
  std::array<eng::Weak<eng::Object>, 2> BGMMute, EffectMute;

  void Awake() override;
  void Start() override;
  void ChangeLanguage() override;
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;

  // `next` is taken and not used.
  void Show(OptionCallback list, OptionCallback retry, OptionCallback next);
  // The switches as the stored flags stand.
  void UpdateImg();
  // Back to play.
  void ClickCloseButton();

 private:
  void CloseSelf();
};
