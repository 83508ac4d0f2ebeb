#pragma once
// What the cloud save needs of the screen that asks for it (the options popup): its wait
// overlay while a save or load runs, and its close after a load.
//
// The options popup derives from it and hands its save and load buttons to AskCloudSave and
// AskCloudLoad; the sign-in and the cloud save then report back through it:
//
//   class OptionPopupUI : public UIContainer, public CloudSaveScreen { ... };
//   if (n == "SaveBtn_Sprite") services::AskCloudSave(*this);
class UIContainer;

class CloudSaveScreen {
 public:
  virtual ~CloudSaveScreen() = default;
  virtual void ShowWaitObj() = 0;
  virtual void HideWaitObj() = 0;
  // Slides the screen out and closes it.
  virtual void ClickCloseButton() = 0;
};

namespace services {

// The save and load buttons: without network the message "Msg_BadNetwork_Center"; otherwise the
// question ("Do you want to Save Game Data?" / "Do you want to Load Game Data?") whose OK shows
// the wait overlay and signs in for the save or the load. `screen` must be a UIContainer.
void AskCloudSave(CloudSaveScreen& screen);
void AskCloudLoad(CloudSaveScreen& screen);

}  // namespace services
