#pragma once
// The base of every popup and every full-screen panel (title, loading, lobby, stage HUD).
//
// Life of a popup: made from its layout template (creation hook: the opening play, its texts) ->
// its Show entry (ShowInit, content) -> pushed on the UI focus stack -> receives clicks and the
// back key while it is the top -> Close -> close callback -> GameManager::HidePopup(itself) ->
// taken off the stack and destroyed (at once, or 0.2 s of real time later with an animator).
//
// Clicks registered through SetBtnObject reach OnClick only while the container is the top of
// the focus stack and has not begun closing; press and drag handlers reach it whatever the top.
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Tweener.h"

namespace eng {
class Label;
}  // namespace eng

class UIContainer : public eng::Component, public eng::MessageReceiver {
 public:
  using CloseCallback = std::function<void()>;

  // Switches the back key off for every container while false (close animations, fades).
  static inline bool mbEnableBackKey = true;

  // --- Fields bound from the layout (each optional) ---
  CloseCallback mCloseCallback;
  eng::Weak<eng::Tweener> mTween;  // the open tween: forward when made, reverse when closing
  bool mbAwake = false;            // the opening play has ended
  bool mbClose = false;            // closing has begun (until the next ShowInit)
  eng::Weak<eng::Label> UITimeLabelText;
  eng::Weak<eng::Label> UIAddMissionLabelText;
  eng::Weak<eng::Object> RefillButton;
  eng::Weak<eng::Label> UICoinLabelText;

  // A scene's main screen (title, lobby, HUD): HideAllPopup stops at it and never removes it.
  bool mbMainScreen = false;

  // --- Hooks (subclasses call the base version from their overrides) ---
  void Awake() override;       // the creation hook
  void Start() override;       // the start hook
  void LateUpdate() override;  // per-frame dispatch: back key, else UpdateData and Loop
  void OnDestroy() override;
  virtual void Loop() {}
  virtual void OnBackKey() {}
  virtual void OnClick(eng::Object* /*o*/) {}
  virtual void OnDragStart(eng::Object* /*o*/) {}
  virtual void OnDrag(eng::Object* /*o*/, eng::Vec2 /*delta*/) {}
  virtual void OnDragEnd(eng::Object* /*o*/) {}
  virtual void OnPress(eng::Object* /*o*/, bool /*pressed*/) {}
  virtual void ChangeLanguage() {}
  virtual void UpdateData() {}

  // Starts closing; the callback runs once, when closing has finished.
  void Close(CloseCallback callback);
  // The first call of every popup's Show entry.
  void ShowInit(float fadeDeep, bool bTransform);
  // Hides the lives refill button.
  void TimeUp();
  // Finish hook of the open tween: the first call ends the opening play, later ones finish a
  // close.
  void ClosePopUI();
  // Layout-bound messages: "ClosePopUI".
  bool OnMessage(std::string_view method) override;

  // --- Handler registration (a missing object is ignored) ---
  void SetBtnObject(eng::Object* o);
  void SetBtnObjectPress(eng::Object* o);
  void SetBtnObjectDrag(eng::Object* o);
  void SetChildBtn(eng::Object* parent);
  void SetChildBtnPress(eng::Object* parent);
  void SetChildBtnDrag(eng::Object* parent);
  // The focus-guarded click route that SetBtnObject registers.
  void _OnClick(eng::Object* o);

  // A close button (or a way back) of this container: it stands down while another popup
  // covers the container, so a stack of popups shows one close button, the top one's.
  void SetCloseButton(eng::Object* o);
  bool IsCovered() const { return mbCovered; }

  // Shared labels.
  void UpdateCoin();
  eng::Routine CoinUpdate();
  eng::Routine Admission();

  // True when the layout gave this container an animator (close path with a "Close" state).
  bool HasAnimator() const;

 private:
  void RunStoredCallback();
  void RestartAdmission();
  void RefreshCloseButtons();
  std::vector<eng::Weak<eng::Object>> mCloseButtons;
  std::vector<eng::Weak<eng::Object>> mCloseButtonsStoodDown;  // the ones this container hid
  bool mbCovered = false;
};
