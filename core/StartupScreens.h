#pragma once
// The main screens of the first scenes: the logo splash ("FakeTitle") and the title with its
// loading step ("Title").
#include <map>
#include <string>

#include "core/UIContainer.h"
#include "engine/Engine.h"

namespace eng {
class BoxCollider;
class Label;
class Sprite;
}  // namespace eng

// "FakeTitle": makes the game manager, waits 5 s of real time and goes to the title.
class FakeTitleUI : public eng::Component {
 public:
  void Awake() override;
  void Start() override;

  // Real time from the start of the process to the end of the splash (seconds; -1 until).
  static inline double sSplashEndedAt = -1;

 private:
  eng::Routine Co_GoTitle();
};

// The title's loading step: sits on the title screen's object, switched on by the title. Three
// loaders run side by side (effects and tables, sounds and voices, the picture cache); the
// step is complete when all three and the game manager's loading have finished.
class LoadingUI : public eng::Component {
 public:
  void Start() override;

  eng::Routine LoadingData();
  eng::Routine GameManager_GameLoading();
  eng::Routine EffectLoading();
  eng::Routine SoundLoading();
  eng::Routine TextureLoading();

  bool EffectManagerLoading = false;
  bool GameManagerGameLoading = false;
  bool SoundLoadingComplete = false;
  bool TextureLoadingComplete = false;
  bool LoadingComplete = false;
};

// "Title": the title screen. It sets up the run (frame rate, mute flags, lives credited while
// the game was closed, games service, push messaging), runs the loading step and shows the
// start button "Btn_Start" once everything is ready; the back key asks whether to quit.
class TitleUI : public UIContainer {
 public:
  void Awake() override;
  void Start() override;
  void OnBackKey() override;
  void OnClick(eng::Object* o) override;
  void ChangeLanguage() override;

  // Switches the loading step on and starts the completion poll.
  void LoadingStartTween();
  // Shows the start button and the title music.
  void LoadingComplete_unenableTextrue();
  eng::Routine isLoadingComplete();
  eng::Routine CheckCloudData();
  eng::Routine Co_WaitLogin();
  eng::Routine Co_PushSetup();
  // A push message's data ("gold" leaves a pending gold reward for the lobby). Messages keep
  // arriving after the title has gone, so this needs no title.
  static void OnMessageReceived(const std::string& from, const std::map<std::string, std::string>& data);

  // Everything the start button waits for.
  bool LoadingGateMet() const;

  bool isClickedScreen = false;
  bool PushSetupComplete = false;
  eng::Weak<eng::Object> BtnStartObj;
  eng::Weak<eng::Object> LoadingTextureImg;
  eng::Weak<eng::Object> LogoUI;
  eng::Weak<eng::Object> BgmTitle;
  // The start button's and the loading picture's widgets, and the pictures they show.
  eng::Weak<eng::Sprite> BtnStartImg, LoadTitleTextureImg;
  static constexpr const char* kStartPicture = "art/fern_texture/fwk_bg/title_start_eng";
  static constexpr const char* kLoadingPicture = "art/fern_texture/fwk_bg/title_load_eng";
  eng::Weak<LoadingUI> mLoading;
  // Real time from the start of the process to the start button showing (seconds; -1 until).
  static inline double sStartButtonShownAt = -1;
};
