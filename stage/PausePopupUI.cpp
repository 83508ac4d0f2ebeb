/*
 * Runs the pause popup from opening to closing. Show stores the callbacks and paints the mute
 * switches, and OnClick then routes each tap by the name of the object tapped. The two mute
 * buttons leave the popup open and repaint it from the flags in GameManager. Leaving, retrying and
 * resuming set the time scale back to 1 and go through CloseSelf, which hides the popup when the
 * close is done.
 */
#include "stage/PausePopupUI.h"

#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "core/SoundHooks.h"
#include "data/LM.h"
#include "engine/Widgets.h"
#include "stage/HudHooks.h"
#include "stage/StageFlowHooks.h"
#include "stage/StartBoosts.h"

using stagepopup::At;
using stagepopup::SetActive;

namespace {
void TimeScale(float s) { eng::Engine::Current().SetTimeScale(s); }
void Caption(eng::Object* root, const char* path, const char* key) {
  if (auto* l = At<eng::Label>(root, path)) l->SetText(LM::GetMsg(key));
}
}  // namespace

void PausePopupUI::Awake() {
  eng::Object* r = GetObject();
  BackBg = r->Find("Back");
  BGMMute = {r->Find("Popup/Center/BtnBGM/On"), r->Find("Popup/Center/BtnBGM/Off")};
  EffectMute = {r->Find("Popup/Center/BtnWave/On"), r->Find("Popup/Center/BtnWave/Off")};
  UIContainer::Awake();
}

void PausePopupUI::Start() {
  // The backdrop found in Awake is a button too: OnClick treats "Back" like the close button.
  SetBtnObject(BackBg.get());
  SetChildBtn(GetObject()->Find("Popup/Center"));
  SetBtnObject(GetObject()->Find("Popup/Top/BtnClose"));
  SetCloseButton(GetObject()->Find("Popup/Top/BtnClose"));
  ChangeLanguage();
  UIContainer::Start();
}

void PausePopupUI::ChangeLanguage() {
  eng::Object* r = GetObject();
  Caption(r, "Popup/Top/Title", "Popup_Pause_Title");
  Caption(r, "Popup/Center/BtnBGM/Label", "Popup_Pause_Music");
  Caption(r, "Popup/Center/BtnWave/Label", "Popup_Pause_Sound");
  Caption(r, "Popup/Center/BtnClose (1)/Label", "Popup_Pause_Resume");
  Caption(r, "Popup/Center/BtnRetry/Label", "Popup_Pause_Retry");
  Caption(r, "Popup/Center/BtnList/Label", "Popup_Pause_Quit");
}

void PausePopupUI::Show(OptionCallback list, OptionCallback retry, OptionCallback) {
  stageflow::PlayEffect("Effect_PausePopup");
  ShowInit(150, true);
  mListCallBack = std::move(list);
  mRetryCallBack = std::move(retry);
  UpdateImg();
}

void PausePopupUI::UpdateImg() {
  const GameManager* gm = GameManager::Instance();
  // Both getters return true while muted, so the "On" picture takes the negated value.
  const bool music = gm->GetbBgmMute(), sound = gm->GetbWaveMute();
  SetActive(BGMMute[0], !music);
  SetActive(BGMMute[1], music);
  SetActive(EffectMute[0], !sound);
  SetActive(EffectMute[1], sound);
}

void PausePopupUI::OnClick(eng::Object* o) {
  // While mbClose is set a tap is dropped before it can flip a flag or run a callback.
  if (mbClose) return;
  GameManager* gm = GameManager::Instance();
  const std::string& n = o->Name();
  if (n == "BtnBGM") {
    stageflow::PlayEffect("Effect_ButtonNormal");
    gm->SetbBgmMute(!gm->GetbBgmMute());
    // The flag is flipped first and read back here, so the sound player gets the new state.
    SoundPlayerSetBgmMute(gm->GetbBgmMute());
    // The stage's own music again: the boss music on a boss stage.
    if (!gm->GetbBgmMute()) hud::PlayStageMusic(hud::IsBossStage(*gm));
    UpdateImg();
  } else if (n == "BtnWave") {
    stageflow::PlayEffect("Effect_ButtonNormal");
    gm->SetbWaveMute(!gm->GetbWaveMute());
    SoundPlayerSetEffectMute(gm->GetbWaveMute());
    UpdateImg();
  } else if (n == "BtnList") {
    stageflow::PlayEffect("Effect_ButtonNormal");
    // The clock runs again before the callback is called, so nothing the callback starts begins at
    // time scale 0.
    TimeScale(1);
    CloseSelf();
    if (mListCallBack) {
      EffectManager::Instance()->OffAllEffect();
      mListCallBack();
    }
  } else if (n == "BtnRetry") {
    TimeScale(1);
    stageflow::PlayEffect("Effect_ButtonNormal");
    CloseSelf();
    if (mRetryCallBack) mRetryCallBack();
  } else if (n == "BtnClose" || n == "Back" || n == "BtnClose (1)") {
    stageflow::PlayEffect("Effect_ButtonCancel");
    ClickCloseButton();
  }
}

void PausePopupUI::OnBackKey() {
  if (mbClose) return;
  stageflow::PlayEffect("Effect_ButtonCancel");
  ClickCloseButton();
}

void PausePopupUI::ClickCloseButton() {
  CloseSelf();
  TimeScale(1);
}

void PausePopupUI::CloseSelf() {
  // The close callback holds a weak reference and does nothing if the popup is gone by then.
  eng::Weak<PausePopupUI> self(this);
  Close([self] {
    if (PausePopupUI* p = self.get()) GameManager::Instance()->HidePopup(p->GetObject());
  });
}
