/*
 * Runs three dialogs on one path: Show stores the caller's callbacks, OnClick picks a branch by
 * the clicked object's name, and the chosen handler runs the stored callback and passes CB_Close
 * to Close, which ends in GameManager's HidePopup. An empty callback is skipped, so a caller may
 * pass nullptr for a choice it does not care about. The order differs between the dialogs: the
 * message box and the stage quit box start closing before the callback runs, the exit box runs the
 * callback first.
 */
#include "core/MsgPopupUI.h"

#include "core/GameManager.h"
#include "core/PopupServices.h"
#include "engine/Widgets.h"

namespace {
// Does nothing when the label was never bound or is already gone.
void SetLabel(const eng::Weak<eng::Label>& l, const std::string& text) {
  if (eng::Label* label = l.get()) label->SetText(text);
}
// A path missing from the layout is skipped; root itself must not be null.
void SetActiveAt(eng::Object* root, const char* path, bool active) {
  if (eng::Object* o = root->Find(path)) o->SetActive(active);
}
// A choice in a message box opened over the paused stage unpauses it.
void RestoreTimeScale() {
  // Resets a slowed stage as well as a stopped one, since any scale other than 1 is replaced.
  if (eng::Time::timeScale() != 1.0) eng::Time::setTimeScale(1.0);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Message box

void MsgPopupUI::Awake() { UIContainer::Awake(); }

void MsgPopupUI::ChangeLanguage() {
  SetLabel(sQuit, PopupMsg("Popup_Msg_Common_Button_Ok"));
  SetLabel(sYes, PopupMsg("Popup_Msg_Common_Button_Yes"));
  SetLabel(sNo, PopupMsg("Popup_Msg_Common_Button_No"));
  SetLabel(sTitle, PopupMsg("Popup_Msg_CoinShop_Title"));
}

void MsgPopupUI::Start() {
  SetChildBtn(GetObject()->Find("Popup/Bottom"));
  UIContainer::Start();
}

// The texts and callbacks of an earlier Show are replaced. The type decides both which buttons
// appear and what the back key does, so it is stored before the buttons are switched.
void MsgPopupUI::Show(MsgPopupType type, const std::string& text, ResultCallback OKCallback,
                      ResultCallback CancelCallback, bool isAd) {
  PopupPlayEffect("Effect_OpenPopup", 1.f);
  ShowInit(150, true);
  meMsgPopupType = type;
  isADtrue = isAd;
  mOKCallBack = std::move(OKCallback);
  mCancelCallBack = std::move(CancelCallback);
  if (eng::Object* msg = GetObject()->Find("Popup/Center/Msg/Label"))
    if (auto* l = msg->GetComponent<eng::Label>()) l->SetText(text);
  eng::Object* root = GetObject();
  // Both branches set all three buttons, so nothing depends on the state the layout or an earlier
  // Show left them in.
  if (type == MsgPopupType::OKCancel) {
    SetActiveAt(root, "Popup/Bottom/BtnOK", false);
    SetActiveAt(root, "Popup/Bottom/BtnYes", true);
    SetActiveAt(root, "Popup/Bottom/BtnNo", true);
  } else if (type == MsgPopupType::OK) {
    SetActiveAt(root, "Popup/Bottom/BtnOK", true);
    SetActiveAt(root, "Popup/Bottom/BtnYes", false);
    SetActiveAt(root, "Popup/Bottom/BtnNo", false);
  }
}

// BtnClose counts as No. The callback runs inside the Click call, before the time scale is
// restored, so a scale it sets directly is replaced by 1.
void MsgPopupUI::OnClick(eng::Object* o) {
  const std::string& n = o->Name();
  if (n == "BtnClose" || n == "BtnNo") {
    ClickCancelButton();
    RestoreTimeScale();
  } else if (n == "BtnOK" || n == "BtnYes") {
    ClickOKButton();
    RestoreTimeScale();
  }
  UIContainer::OnClick(o);
}

void MsgPopupUI::OnBackKey() {
  PopupPlayEffect("Effect_ButtonCancel", 1.f);
  // With two buttons the back key cancels only if Show was given isAd; otherwise it plays the
  // sound and chooses nothing. With one button it counts as OK and runs the OK callback.
  if (meMsgPopupType == MsgPopupType::OKCancel) {
    if (isADtrue) ClickCancelButton();
  } else if (meMsgPopupType == MsgPopupType::OK) {
    ClickOKButton();
  }
  UIContainer::OnBackKey();
}

void MsgPopupUI::ClickOKButton() {
  Close([this] { CB_Close(); });
  // Calls a copy, so a callback that shows this box again may replace mOKCallBack without
  // destroying the function being run.
  if (auto cb = mOKCallBack) cb();
}

void MsgPopupUI::ClickCancelButton() {
  Close([this] { CB_Close(); });
  if (auto cb = mCancelCallBack) cb();
}

void MsgPopupUI::CB_Close() {
  PopupPlayEffect("Effect_ButtonCancel", 1.f);
  GameManager::Instance()->HidePopup(GetObject());
}

// ---------------------------------------------------------------------------------------------
// Exit confirmation

void ExitPopupUI::Start() {
  UIContainer::Start();
  SetChildBtn(GetObject()->Find("Popup/Bottom"));
}

// Captions are fetched here on opening, as this class has no ChangeLanguage of its own.
void ExitPopupUI::Show(ResultCallback OKCallback, ResultCallback CancelCallback) {
  ShowInit(150, true);
  mOKCallBack = std::move(OKCallback);
  mCancelCallBack = std::move(CancelCallback);
  SetLabel(sExitGameTitle, PopupMsg("Popup_ExitPopup_Title"));
  SetLabel(sExitGameCenter, PopupMsg("Popup_ExitPopup_Center"));
  SetLabel(sExitGameYes, PopupMsg("Popup_ExitPopup_Bottom_Yes"));
  SetLabel(sExitGameNo, PopupMsg("Popup_ExitPopup_Bottom_No"));
}

void ExitPopupUI::OnClick(eng::Object* o) {
  const std::string& n = o->Name();
  if (n == "BtnClose" || n == "BtnNo") {
    ClickCancelButton();
  } else if (n == "BtnOK" || n == "BtnYes") {
    ClickOKButton();
  }
  UIContainer::OnClick(o);
}

void ExitPopupUI::OnBackKey() {
  ClickCancelButton();
  UIContainer::OnBackKey();
}

void ExitPopupUI::ClickOKButton() {
  // The callback runs while the dialog is still up; closing starts after it returns.
  if (auto cb = mOKCallBack) cb();
  Close([this] { CB_Close(); });
}

void ExitPopupUI::ClickCancelButton() {
  if (auto cb = mCancelCallBack) cb();
  Close([this] { CB_Close(); });
}

void ExitPopupUI::CB_Close() {
  PopupPlayEffect("Effect_ButtonCancel", 1.f);
  GameManager::Instance()->HidePopup(GetObject());
}

// ---------------------------------------------------------------------------------------------
// Stage quit confirmation

void QuitPopupUI::ChangeLanguage() {
  SetLabel(sTitle, PopupMsg("Popup_Msg_QuitTitle"));
  SetLabel(sCenter, PopupMsg("Popup_Msg_GoLobby"));
  SetLabel(sQuit, PopupMsg("Popup_Msg_QuitBtn"));
  SetLabel(sPlayOn, PopupMsg("Popup_Msg_PlayOnBtn"));
}

void QuitPopupUI::Start() {
  UIContainer::Start();
  SetChildBtn(GetObject()->Find("Popup/Bottom"));
}

void QuitPopupUI::Show(ResultCallback QuitCallback) {
  ShowInit(150, true);
  mQuitCallBack = std::move(QuitCallback);
}

void QuitPopupUI::OnClick(eng::Object* o) {
  const std::string& n = o->Name();
  if (n == "BtnQuit" || n == "BtnOK" || n == "BtnYes") {
    ClickQuitButton();
  } else if (n == "BtnPlayOn" || n == "BtnNo" || n == "BtnClose") {
    ClickPlayOnButton();
  }
  UIContainer::OnClick(o);
}

void QuitPopupUI::OnBackKey() {
  ClickPlayOnButton();
  UIContainer::OnBackKey();
}

void QuitPopupUI::ClickQuitButton() {
  PopupPlayEffect("Effect_ButtonNormal", 1.f);
  Close([this] { CB_Close(); });
  if (auto cb = mQuitCallBack) cb();
}

// Staying has no callback: the caller of Show hears only about quitting.
void QuitPopupUI::ClickPlayOnButton() { Close([this] { CB_Close(); }); }

void QuitPopupUI::CB_Close() {
  PopupPlayEffect("Effect_ButtonCancel", 1.f);
  GameManager::Instance()->HidePopup(GetObject());
}
