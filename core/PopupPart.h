#pragma once
// The game manager's share of the popup framework: the UI focus stack, the persistent roots that
// popups and overlays live under, the hide family, the popup dimmer and the screen fade, and the
// Show family that makes popups from their layout templates under "Prefabs/UI/".
//
// Focus: only the top of the stack receives clicks and the back key; press and drag reach any
// popup. A popup closes itself by identity (HidePopup(object)), never by whatever is on top.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/Tween.h"

class UIContainer;
class MsgPopupUI;
class ExitPopupUI;
class QuitPopupUI;
class TutorialPopupUI;
class OptionPopupUI;
class LanguagePopupUI;
class EpContoller;
class StarBoxPopupUI;
class panel_ExtraList;
class StartPopupUI;
class StartExtraPopup;
class ResultPopupUI;
class ResultExtraPopup;
namespace eng {
class Widget;
}

enum class MsgPopupType { OK = 1, OKCancel = 2 };

// Resource paths of the popup layout templates, one per Show operation.
namespace PopupTemplate {
inline constexpr std::string_view MsgPopup = "Prefabs/UI/MsgPopup";
inline constexpr std::string_view ExitPopup = "Prefabs/UI/ExitPopup";
inline constexpr std::string_view QuitPopup = "Prefabs/UI/QuitPopup";
inline constexpr std::string_view OptionPopup = "Prefabs/UI/OptionPopup";
inline constexpr std::string_view LanguagePopup = "Prefabs/UI/LanguagePopup";
inline constexpr std::string_view Panel_EpController = "Prefabs/UI/Debug/Panel_EpController";
inline constexpr std::string_view PausePopup = "Prefabs/UI/PausePopup";
inline constexpr std::string_view StartPopup = "Prefabs/UI/StartPopup";
inline constexpr std::string_view ResultPopup = "Prefabs/UI/ResultPopup";
inline constexpr std::string_view NoMovesPopup = "Prefabs/UI/NoMovesPopup";
inline constexpr std::string_view AdmissionBuyPopup = "Prefabs/UI/NoFlowerPopup";
inline constexpr std::string_view BoostShopPopup = "Prefabs/UI/BoostShopPopup";
inline constexpr std::string_view SkillShopPopup = "Prefabs/UI/SkillShopPopup";
inline constexpr std::string_view StartExtraPopup = "Prefabs/UI/ExtraStage/StartExtraPopup";
inline constexpr std::string_view ResultExtraPopup = "Prefabs/UI/ExtraStage/ResultExtraPopup";
inline constexpr std::string_view ExtraType1Popup = "Prefabs/UI/ExtraStage/ExtraType1Popup";
inline constexpr std::string_view ExtraLevelRewardPopup = "Prefabs/UI/ExtraStage/ExtraLevelRewardPopup";
inline constexpr std::string_view Panel_ExtraList = "Prefabs/UI/ExtraStage/Panel_ExtraList";
inline constexpr std::string_view Panel_UnlockExtraStage = "Prefabs/UI/ExtraStage/Panel_UnlockExtraStage";
inline constexpr std::string_view AttendPopup = "Prefabs/UI/AttendPopup";
inline constexpr std::string_view RoulettePopup = "Prefabs/UI/RouletteBoxPopup";
inline constexpr std::string_view StarBoxPopup = "Prefabs/UI/StarBoxPopup";
inline constexpr std::string_view StarBoxWarningPopup = "Prefabs/UI/StarBoxPopup_Warning";
inline constexpr std::string_view Panel_Daruma_Box = "Prefabs/UI/DarumaBoxPopup";
inline constexpr std::string_view Panel_Daruma_Box_Warning = "Prefabs/UI/DarumaBoxPopup_Warning";
inline constexpr std::string_view PuzzlePopup = "Prefabs/UI/PuzzlePopup";
inline constexpr std::string_view DailyTimeEventPopup = "Prefabs/UI/EventPopup/DailyTimeEventPopup";
inline constexpr std::string_view DailyMissionPopup = "Prefabs/UI/DailyMissionPopup";
inline constexpr std::string_view Panel_Dialog = "Prefabs/UI/Panel_Dialogue";
inline constexpr std::string_view PushRewardPopup = "Prefabs/UI/PushRewardPopup";
inline constexpr std::string_view CoinShopPopup = "Prefabs/UI/CoinShopPopup";
inline constexpr std::string_view Panel_CharacterTalk = "Prefabs/UI/Gullhaven/TalkSystem/Panel_CharacterTalk";
inline constexpr std::string_view Panel_Narr = "Prefabs/UI/Gullhaven/TalkSystem/Panel_Narr";
// The persistent roots.
inline constexpr std::string_view PopupRoot = "Prefabs/Root/PopupRoot";
inline constexpr std::string_view LoadingRoot = "Prefabs/Root/LoadingRoot";
}  // namespace PopupTemplate

// Whether a Show operation pushes the popup before or after calling its Show entry.
enum class ShowOrder { ShowThenPush, PushThenShow };

class PopupPart {
 public:
  using Callback = std::function<void()>;

  // --- UI focus stack ---
  void PushUIFocus(eng::Object* o);
  void PopUIFocus();
  eng::Object* PeekUIFocus() const;
  void ClearUIFocusStack();
  int GetCountUIFocusStack() const;
  // Removes one object wherever it sits in the stack; false when it was not there.
  bool RemoveUIFocus(eng::Object* o);
  bool IsInUIFocusStack(const eng::Object* o) const;
  // True when the back key went down this frame and `o` is the top of the stack.
  bool GetBackKeyDown(eng::Object* o) const;
  // GetBackKeyDown for the container that handles the key: one container per key press, so a
  // popup that closes on the key does not hand the same key to the one beneath.
  bool TakeBackKey(eng::Object* o);

  // --- Persistent roots ---
  // Finds "Popup Root" and "Loading Root" in the loaded scenes (or makes them from their
  // templates when a scene has none) and keeps them for the rest of the run.
  void SetupUIRoots();
  eng::Object* PopupRootObject();
  eng::Object* LoadingRootObject();

  // --- Hiding ---
  // Closes the top of the stack.
  void HidePopup();
  // Closes this popup, wherever it sits in the stack.
  void HidePopup(eng::Object* popup);
  // Closes every popup above the scene's main screen (a container marked as main screen).
  void HideAllPopup();
  eng::Routine Co_HidePopup(eng::Weak<eng::Object> popup);

  // --- Overlays ---
  void PopupFadeOn();
  void PopupFadeOff();
  // The dimmer is held by every open popup that turned it on; it goes off with the last one.
  void AcquirePopupFade(eng::Object* popup);
  void ReleasePopupFade(eng::Object* popup);
  bool IsPopupFadeOn() const { return popupFadeShown_; }
  void ActivateFadeIn(float time, float fadeDeep);
  void ActivateFadeOut(float time);

  // --- The Show family (the popups of this folder; others use ShowFromTemplate) ---
  MsgPopupUI* ShowMsgPopup(MsgPopupType type, const std::string& text, Callback OKCallback = {},
                           Callback CancelCallback = {}, bool isAd = false);
  MsgPopupUI* CB_MsgPopupDIY(MsgPopupType type, const std::string& text, Callback OKCallback = {},
                             Callback CancelCallback = {}, bool isAd = true);
  ExitPopupUI* ShowExitPopup(Callback OKCallback = {}, Callback CancelCallback = {});
  QuitPopupUI* ShowQuitPopup(Callback QuitCallback);
  // The options popup (the one open, if any, kept in mOptionPopupUI), the language popup, and the
  // developer test panel (--debug runs only).
  OptionPopupUI* ShowOptionPopup();
  LanguagePopupUI* ShowLanguagePopup();
  EpContoller* ShowEpController();
  // Opens the stage quit popup with the quit result of the current game type (story or extra
  // stage); any other type opens nothing.
  void CB_QuitPopup();

  // Makes a popup from its layout template: takes its component T, calls `show` on it and
  // pushes its object in the given order. Gives null (and logs) when the template or the
  // component is missing.
  template <class T, class ShowFn>
  T* ShowFromTemplate(std::string_view path, ShowOrder order, ShowFn&& show) {
    eng::Object* o = InstantiatePopup(path);
    if (!o) return nullptr;
    T* popup = o->GetComponent<T>();
    if (!popup) {
      MissingPopupComponent(path, o);
      return nullptr;
    }
    if (order == ShowOrder::PushThenShow) PushUIFocus(o);
    show(*popup);
    if (order == ShowOrder::ShowThenPush) PushUIFocus(o);
    return popup;
  }

  // --- Tutorial entry ---
  void Init_Tutorial();
  void StartTutorial();
  bool CheckTutorial() const;
  bool CheckTutorialLook(int index) const;
  // The developer entry (--tutorial N, the test panel): > 0: the next stage screen opens the
  // tutorial of this stage in place of its goal announcement, which follows when the tutorial
  // closes. A tutorial stage the stage table does not hold yet is shown over the open stage.
  int mTutorialOnStart = 0;
  void StartTutorialOfStage(int stage);

  // --- State ---
  std::vector<eng::Weak<eng::Object>> mUIFocusStack;
  eng::Weak<eng::Object> mPopupRoot;
  eng::Weak<eng::Object> mLoadingRoot;
  eng::Weak<eng::Widget> mImgFade;
  eng::Weak<eng::Widget> mImgPopupFade;
  bool fadeInEnd = true;
  eng::Weak<OptionPopupUI> mOptionPopupUI;
  eng::Weak<QuitPopupUI> mQuitPopupUI;
  eng::Weak<StarBoxPopupUI> mStarBoxPopupUI;
  eng::Weak<panel_ExtraList> mPanelExtraListUI;
  eng::Weak<StartPopupUI> mStartPopup;
  eng::Weak<StartExtraPopup> mStartExtraPopup;
  eng::Weak<ResultPopupUI> mResultPopupUI;
  eng::Weak<ResultExtraPopup> mResultExtraPopupUI;
  eng::Weak<eng::Object> mTutorialPopUp;
  bool isTutorialProgress = false;
  std::map<std::string, std::string> PushRewardDic;

 private:
  eng::Object* InstantiatePopup(std::string_view path);
  void MissingPopupComponent(std::string_view path, eng::Object* o);
  // One step of the hide family for one object already taken off the stack.
  void DestroyPopup(eng::Object* popup);
  eng::Widget* PopupFadeWidget();
  eng::Widget* ScreenFadeWidget();
  void PlacePopupFade();

  std::vector<eng::Weak<eng::Object>> popupFadeHolders_;
  bool popupFadeShown_ = false;
  bool screenFadeSized_ = false;
  uint64_t backKeyTakenFrame_ = ~uint64_t{0};
  eng::Tween screenFadeTween_;
};
