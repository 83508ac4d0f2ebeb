#pragma once
// The options popup: music and sound on or off (stored), the player's customer-service ID, the
// home and help pages, and the cloud save and load (asked first, then handed to the services).
// It slides in from the right and out the same way. GameManager::ShowOptionPopup opens it and
// keeps it in mOptionPopupUI while it is open.
#include <array>
#include <functional>
#include <string>

#include "core/UIContainer.h"
#include "platform/Clock.h"
#include "services/CloudSaveScreen.h"

// The cloud buttons hand the popup to the services (services::AskCloudSave / AskCloudLoad), which
// ask the question, sign in and report back through the CloudSaveScreen operations.
class OptionPopupUI : public UIContainer, public CloudSaveScreen {
 public:
  // The maker's pages the two link buttons open.
  static constexpr const char* kHomePage = "https://www.gullhaven.example/";
  static constexpr const char* kHelpPage = "https://www.gullhaven.example/help";
  // The plain preference key of the customer-service ID (shared with the service requests).
  static constexpr const char* kCsNameKey = "CSName";

  std::array<eng::Weak<eng::Object>, 2> BGMWave;     // [0] music on, [1] music muted
  std::array<eng::Weak<eng::Object>, 2> EffectWave;  // [0] sounds on, [1] sounds muted
  eng::Weak<eng::Label> sTitle, sPrivacyPolicy, sCsBtn;
  eng::Weak<eng::Object> WaitObj;

  void Awake() override;
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void ChangeLanguage() override;

  void Show();
  void ShowWaitObj() override;
  void HideWaitObj() override;
  void ClickCloseButton() override;
  void SetAudioMute(eng::Object* o);
  void UpdateImg();
  void CheckUserId();

  // "Player", the number, the day and the month, each of the two with two digits: unique and
  // unambiguous (Player4821 07 03 for 4821 on 7 March is "Player48210703").
  static std::string MakeCsName(int number, platform::DateTime today);

 private:
  uint64_t recheck_ = 0;  // the delayed re-check of the ID, owned by this popup
  bool leaving_ = false;
};

// The language popup: Korean, English or Japanese; the choice is stored and re-texts every open
// screen. OK (or the back key) returns to the options popup.
class LanguagePopupUI : public UIContainer {
 public:
  void Awake() override;
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void ChangeLanguage() override;

  void Show();
  void UpdateImg();
  void ClickCloseButton();

 private:
  bool leaving_ = false;
};

// Registers "OptionPopupUI" and "LanguagePopupUI" for the layouts (EnsurePopupLayoutTypes calls it).
void RegisterOptionLayoutTypes();
