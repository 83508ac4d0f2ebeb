#pragma once
// The message box shared by every subsystem: a text with one OK button, or Yes and No.
#include <functional>
#include <string>

#include "core/PopupPart.h"
#include "core/UIContainer.h"

class MsgPopupUI : public UIContainer {
 public:
  using ResultCallback = std::function<void()>;

  ResultCallback mOKCallBack;
  ResultCallback mCancelCallBack;
  MsgPopupType meMsgPopupType = MsgPopupType::OK;
  bool isADtrue = false;  // the back key on a two-button message chooses No
  eng::Weak<eng::Label> sQuit, sYes, sNo, sTitle;

  void Awake() override;
  void Start() override;
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void ChangeLanguage() override;

  void Show(MsgPopupType type, const std::string& text, ResultCallback OKCallback, ResultCallback CancelCallback,
            bool isAd);
  void ClickOKButton();
  void ClickCancelButton();
  void CB_Close();
};

// The exit confirmation that leaves the app.
class ExitPopupUI : public UIContainer {
 public:
  using ResultCallback = std::function<void()>;

  ResultCallback mOKCallBack;
  ResultCallback mCancelCallBack;
  eng::Weak<eng::Label> sExitGameTitle, sExitGameCenter, sExitGameYes, sExitGameNo;

  void Start() override;
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;

  void Show(ResultCallback OKCallback, ResultCallback CancelCallback);
  void ClickOKButton();
  void ClickCancelButton();
  void CB_Close();
};

// The stage quit confirmation: leaving runs the quit callback, staying closes it.
class QuitPopupUI : public UIContainer {
 public:
  using ResultCallback = std::function<void()>;

  ResultCallback mQuitCallBack;
  eng::Weak<eng::Label> sTitle, sCenter, sQuit, sPlayOn;

  void Start() override;
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void ChangeLanguage() override;

  void Show(ResultCallback QuitCallback);
  void ClickQuitButton();
  void ClickPlayOnButton();
  void CB_Close();
};
