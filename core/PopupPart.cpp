/*
 * Keeps the open popups as a stack of weak references and runs their life from template to
 * destruction. A popup is instantiated, shown and pushed; the hide functions take it off the stack
 * and pass it to DestroyPopup, which gives up its hold on the dimmer and destroys it at once or
 * after a short wait. Two overlays under the loading root are driven from here: the dimmer, which
 * follows the highest popup holding it, and the screen fade. The fade and the hide family share
 * UIContainer::mbEnableBackKey, so any path that turns the key off must also turn it on again.
 */
#include "core/PopupPart.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/MsgPopupUI.h"
#include "core/UIContainer.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/ScriptInput.h"
#include "engine/UIEvents.h"
#include "engine/Widgets.h"
#include "tutorial/TutorialPopupUI.h"

namespace {

// An unchecked downcast: it holds only while every PopupPart is the base of a GameManager, so
// never create one on its own.
GameManager& Self(PopupPart* p) { return static_cast<GameManager&>(*p); }

// Null for an object that is missing or has no container; HideAllPopup reads that as "not a popup"
// and stops there.
UIContainer* ContainerOf(eng::Object* o) { return o ? o->GetComponent<UIContainer>() : nullptr; }

// The sorting order a popup draws at (its own panel, else the panel above it).
int SortingOrderOf(eng::Object* o) {
  if (!o) return 0;
  if (auto* p = o->GetComponent<eng::Panel>()) return p->EffectiveSortingOrder();
  // An object without a panel counts as order 0, which is still above the -1 that PlacePopupFade
  // uses for "no holder".
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// UI focus stack

// A popup may go without being hidden (destroyed directly or with its parent): its entry then
// reads as empty and is passed over, so the popup beneath is the top again.
void PopupPart::PushUIFocus(eng::Object* o) {
  if (!o) return;
  // Dropping dead entries on each push keeps the stack from growing with them. Live duplicates are
  // not checked: an object pushed twice has two entries.
  std::erase_if(mUIFocusStack, [](auto& w) { return !w; });
  mUIFocusStack.emplace_back(o);
}

void PopupPart::PopUIFocus() {
  while (!mUIFocusStack.empty() && !mUIFocusStack.back()) mUIFocusStack.pop_back();
  // Dead entries at the top were trimmed first, so this removes a real popup: with A, B and a
  // destroyed C, B goes and A becomes the top.
  if (!mUIFocusStack.empty()) mUIFocusStack.pop_back();
}

eng::Object* PopupPart::PeekUIFocus() const {
  // Being const, this skips dead entries rather than erasing them. The test comes before the
  // decrement, so the unsigned index ends cleanly at 0 and an empty stack gives null.
  for (size_t i = mUIFocusStack.size(); i-- > 0;)
    if (eng::Object* o = mUIFocusStack[i].get()) return o;
  return nullptr;
}

void PopupPart::ClearUIFocusStack() { mUIFocusStack.clear(); }

// Counts live entries only, so the result can be smaller than the size of mUIFocusStack.
int PopupPart::GetCountUIFocusStack() const {
  return static_cast<int>(std::count_if(mUIFocusStack.begin(), mUIFocusStack.end(), [](auto& w) { return static_cast<bool>(w); }));
}

bool PopupPart::RemoveUIFocus(eng::Object* o) {
  if (!o) return false;
  // Searches from the top and removes one entry, so of two entries for the same object the lower
  // one stays.
  for (size_t i = mUIFocusStack.size(); i-- > 0;) {
    if (mUIFocusStack[i].get() == o) {
      mUIFocusStack.erase(mUIFocusStack.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

bool PopupPart::IsInUIFocusStack(const eng::Object* o) const {
  // A dead entry reads as null, so without this test a null argument would match it and count as
  // being in the stack.
  if (!o) return false;
  return std::any_of(mUIFocusStack.begin(), mUIFocusStack.end(), [o](auto& w) { return w.get() == o; });
}

bool PopupPart::GetBackKeyDown(eng::Object* o) const {
  return o && eng::Input::BackKeyDown() && PeekUIFocus() == o;
}

bool PopupPart::TakeBackKey(eng::Object* o) {
  const uint64_t frame = eng::Time::frameCount();
  // When a popup closes on the key, the one beneath becomes the top within the same frame and
  // would pass GetBackKeyDown too; the remembered frame number refuses it. The field starts at the
  // largest value, so frame 0 does not look taken already.
  if (backKeyTakenFrame_ == frame || !GetBackKeyDown(o)) return false;
  backKeyTakenFrame_ = frame;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Persistent roots

namespace {
// Tries the loaded scenes, then the template, then a bare object with a panel, so popups still
// have a root to live under when the template fails to load.
eng::Object* FindOrMakeRoot(const char* name, std::string_view templatePath) {
  eng::Object* o = eng::Object::FindGlobal(name);
  if (!o) {
    o = eng::Layouts::Instantiate(templatePath, nullptr);
    if (o) {
      // Takes the name that FindGlobal searches for, so a later lookup finds this root instead of
      // making a second one.
      o->SetName(name);
    } else {
      eng::LogWarning("UI root \"", name, "\" is missing and its template ", templatePath,
                      " did not load; using an empty root");
      o = eng::Object::Create(name);
      o->AddComponent<eng::Panel>();
    }
  }
  // Only a root without a parent is kept across scene loads; a nested one shares the fate of its
  // parent.
  if (!o->Parent()) o->DontDestroyOnLoad();
  return o;
}
}  // namespace

// Each root is sought only while its weak reference is empty, so calling this again is harmless
// and replaces a root that has been destroyed.
void PopupPart::SetupUIRoots() {
  if (!mPopupRoot) mPopupRoot = FindOrMakeRoot("Popup Root", PopupTemplate::PopupRoot);
  if (!mLoadingRoot) mLoadingRoot = FindOrMakeRoot("Loading Root", PopupTemplate::LoadingRoot);
  eng::ScriptInput::SetTopProvider([] {
    // The provider captures nothing and may be asked while there is no manager, so it checks for
    // one before calling Instance.
    if (!GameManager::Exists()) return std::string();
    eng::Object* top = GameManager::Instance()->PeekUIFocus();
    if (!top) return std::string();
    std::string n = top->Name();
    // Cuts the name from the marker to its end, so "MsgPopup(Clone)" is reported as "MsgPopup".
    if (auto k = n.find("(Clone)"); k != std::string::npos) n.erase(k);
    return n;
  });
}

eng::Object* PopupPart::PopupRootObject() {
  if (!mPopupRoot) SetupUIRoots();
  return mPopupRoot.get();
}

eng::Object* PopupPart::LoadingRootObject() {
  if (!mLoadingRoot) SetupUIRoots();
  return mLoadingRoot.get();
}

// ---------------------------------------------------------------------------------------------
// Hiding

void PopupPart::DestroyPopup(eng::Object* popup) {
  // Done before the closing wait, so the dimmer drops to the next holder or goes off as the popup
  // starts to leave, not when it is finally destroyed.
  ReleasePopupFade(popup);
  UIContainer* c = ContainerOf(popup);
  if (c && c->HasAnimator()) {
    // The routine gets a weak reference because the popup may be destroyed by other means during
    // the wait.
    Self(this).StartRoutine(Co_HidePopup(eng::Weak<eng::Object>(popup)));
    return;
  }
  UIContainer::mbEnableBackKey = true;
  popup->Destroy();
}

eng::Routine PopupPart::Co_HidePopup(eng::Weak<eng::Object> popup) {
  // Real time, so a popup also closes while the game's time scale is zero. The back key is then
  // enabled even if the popup has already gone.
  co_await eng::WaitForSecondsRealtime(0.2);
  UIContainer::mbEnableBackKey = true;
  if (eng::Object* o = popup.get()) o->Destroy();
}

void PopupPart::HidePopup() {
  while (!mUIFocusStack.empty() && !mUIFocusStack.back()) mUIFocusStack.pop_back();  // gone already
  if (mUIFocusStack.empty()) return;
  // Never null here, since the dead entries above the first live one were just removed.
  eng::Object* top = mUIFocusStack.back().get();
  if (UIContainer* c = ContainerOf(top); c && c->mbMainScreen) return;  // never the main screen
  mUIFocusStack.pop_back();
  DestroyPopup(top);
}

void PopupPart::HidePopup(eng::Object* popup) {
  if (!popup) return;
  if (UIContainer* c = ContainerOf(popup); c && c->mbMainScreen) return;
  // The result is ignored on purpose: a popup that was never pushed, or was already taken off the
  // stack, is still destroyed below.
  RemoveUIFocus(popup);
  if (!popup->DestroyPending()) DestroyPopup(popup);
}

// Closes from the top down: with a main screen, A and B on the stack, B goes first, then A, and
// the main screen stays. Each pass removes an entry or returns, so the loop ends.
void PopupPart::HideAllPopup() {
  for (;;) {
    if (mUIFocusStack.empty()) return;
    eng::Object* top = mUIFocusStack.back().get();
    if (!top) {  // destroyed with its scene: just drop the entry
      mUIFocusStack.pop_back();
      continue;
    }
    UIContainer* c = ContainerOf(top);
    // Stop at a main screen, and at anything that is not a popup at all.
    if (!c || c->mbMainScreen) return;
    mUIFocusStack.pop_back();
    DestroyPopup(top);
  }
}

// ---------------------------------------------------------------------------------------------
// Overlays

eng::Widget* PopupPart::PopupFadeWidget() {
  // The widget is looked up on first use and again if it has been destroyed. The result is null
  // when the loading root has no such child, and callers must allow for that.
  if (!mImgPopupFade) {
    if (eng::Object* root = LoadingRootObject())
      if (eng::Object* o = root->Find("Fade/PopupFade")) mImgPopupFade = o->GetComponent<eng::Widget>();
  }
  return mImgPopupFade.get();
}

eng::Widget* PopupPart::ScreenFadeWidget() {
  if (!mImgFade) {
    if (eng::Object* root = LoadingRootObject())
      if (eng::Object* o = root->Find("Fade/Fade")) mImgFade = o->GetComponent<eng::Widget>();
  }
  return mImgFade.get();
}

void PopupPart::PopupFadeOn() {
  // Records the request even when no widget is found, so IsPopupFadeOn reports what was asked for,
  // not what is on screen.
  popupFadeShown_ = true;
  if (eng::Widget* w = PopupFadeWidget()) w->GetObject()->SetActive(true);
  PlacePopupFade();
}

void PopupPart::PopupFadeOff() {
  popupFadeShown_ = false;
  // Switching off directly drops all holders, so popups still open no longer count until they
  // acquire the dimmer again.
  popupFadeHolders_.clear();
  if (eng::Widget* w = PopupFadeWidget()) w->GetObject()->SetActive(false);
}

void PopupPart::AcquirePopupFade(eng::Object* popup) {
  // A popup is listed once however often it asks. A null popup adds no holder but still turns the
  // dimmer on.
  if (popup && std::none_of(popupFadeHolders_.begin(), popupFadeHolders_.end(),
                            [popup](auto& w) { return w.get() == popup; }))
    popupFadeHolders_.emplace_back(popup);
  PopupFadeOn();
}

void PopupPart::ReleasePopupFade(eng::Object* popup) {
  // The empty test must come first, as the later ones use the object. Popups about to be destroyed
  // count as gone already, so they cannot keep the dimmer on.
  std::erase_if(popupFadeHolders_, [popup](auto& w) { return !w || w.get() == popup || w->DestroyPending(); });
  if (!popupFadeShown_) return;
  // DestroyPopup calls this for every popup it closes, holder or not. A dimmer turned on by
  // PopupFadeOn alone has no holders, so the first popup closed turns it off.
  if (popupFadeHolders_.empty()) {
    PopupFadeOff();
  } else {
    PlacePopupFade();
  }
}

// The dimmer sits just below the highest popup that holds it, above everything beneath.
void PopupPart::PlacePopupFade() {
  eng::Widget* w = PopupFadeWidget();
  if (!w) return;
  std::erase_if(popupFadeHolders_, [](auto& h) { return !h || h->DestroyPending(); });
  // Holders at orders 10 and 30 put the dimmer at 29: over the first popup, under the second. With
  // no holder the value stays -1 and the panel keeps its place.
  int order = -1;
  for (auto& h : popupFadeHolders_) order = std::max(order, SortingOrderOf(h.get()));
  if (order < 0) return;
  if (auto* p = w->GetObject()->GetComponent<eng::Panel>()) {
    p->useSortingOrder = true;
    p->sortingOrder = order - 1;
    p->depth = order - 1;
  }
}

void PopupPart::ActivateFadeIn(float time, float fadeDeep) {
  UIContainer::mbEnableBackKey = false;
  fadeInEnd = false;
  eng::Widget* w = ScreenFadeWidget();
  if (!w) {
    // With nothing to animate the fade counts as finished at once; otherwise code waiting for
    // fadeInEnd would wait forever and the back key would stay off.
    fadeInEnd = true;
    UIContainer::mbEnableBackKey = true;
    return;
  }
  w->GetObject()->SetActive(true);
  // Stops earlier tweens on the widget so that a fade-out still running does not work against this
  // one.
  eng::Tweens::Cancel(w->GetObject());
  screenFadeTween_.Cancel();
  // fadeDeep is on a scale of 256, so 128 gives an alpha of 0.5 and 256 is fully opaque. Ignoring
  // the time scale lets the fade finish while the game is paused.
  screenFadeTween_ = eng::Tweens::Alpha(w, fadeDeep / 256.f, time)
                         .SetEase(eng::Ease::Linear)
                         .SetIgnoreTimeScale()
                         .OnComplete([this] {
                           fadeInEnd = true;
                           UIContainer::mbEnableBackKey = true;
                         });
}

void PopupPart::ActivateFadeOut(float time) {
  UIContainer::mbEnableBackKey = false;
  eng::Widget* w = ScreenFadeWidget();
  if (!w) {
    UIContainer::mbEnableBackKey = true;
    return;
  }
  // The size is adjusted once, at the first fade-out that finds the widget: on a screen 1280 wide,
  // a width of 1000 grows to 1280 and a width of 2000 stays.
  if (!screenFadeSized_) {
    screenFadeSized_ = true;
    // At least the whole screen; a bigger template size stays.
    w->SetSize(std::max(w->size.x, static_cast<float>(eng::Screen::width())),
               std::max(w->size.y, static_cast<float>(eng::Screen::height())));
  }
  eng::Weak<eng::Widget> weak(w);
  screenFadeTween_ = eng::Tweens::Alpha(w, 0.f, time)
                         .SetEase(eng::Ease::Linear)
                         .SetIgnoreTimeScale()
                         .OnComplete([weak] {
                           // Enabled before the widget is checked, so the key returns even if the
                           // widget has gone. The object is switched off only now, once its alpha
                           // has reached 0.
                           UIContainer::mbEnableBackKey = true;
                           if (eng::Widget* f = weak.get()) f->GetObject()->SetActive(false);
                         });
}

// ---------------------------------------------------------------------------------------------
// Show family

eng::Object* PopupPart::InstantiatePopup(std::string_view path) {
  eng::Object* o = eng::Layouts::Instantiate(path, nullptr);
  if (!o) eng::LogError("Popup template ", path, " did not load");
  return o;
}

void PopupPart::MissingPopupComponent(std::string_view path, eng::Object* o) {
  eng::LogError("Popup template ", path, " has no popup component of the kind asked for");
  // The object was made but never pushed, so nothing else would close it.
  o->Destroy();
}

MsgPopupUI* PopupPart::ShowMsgPopup(MsgPopupType type, const std::string& text, Callback OKCallback,
                                    Callback CancelCallback, bool isAd) {
  // Capturing by reference is sound because ShowFromTemplate runs the lambda before it returns. If
  // the template or component is missing, the lambda does not run and neither callback is used.
  return ShowFromTemplate<MsgPopupUI>(PopupTemplate::MsgPopup, ShowOrder::ShowThenPush, [&](MsgPopupUI& p) {
    p.Show(type, text, std::move(OKCallback), std::move(CancelCallback), isAd);
  });
}

MsgPopupUI* PopupPart::CB_MsgPopupDIY(MsgPopupType type, const std::string& text, Callback OKCallback,
                                      Callback CancelCallback, bool /*isAd*/) {
  return ShowMsgPopup(type, text, std::move(OKCallback), std::move(CancelCallback), true);
}

ExitPopupUI* PopupPart::ShowExitPopup(Callback OKCallback, Callback CancelCallback) {
  return ShowFromTemplate<ExitPopupUI>(PopupTemplate::ExitPopup, ShowOrder::ShowThenPush, [&](ExitPopupUI& p) {
    p.Show(std::move(OKCallback), std::move(CancelCallback));
  });
}

QuitPopupUI* PopupPart::ShowQuitPopup(Callback QuitCallback) {
  return ShowFromTemplate<QuitPopupUI>(PopupTemplate::QuitPopup, ShowOrder::ShowThenPush, [&](QuitPopupUI& p) {
    // Stored before Show, so code that runs during Show can already find the popup.
    mQuitPopupUI = &p;
    p.Show(std::move(QuitCallback));
  });
}

namespace {
// The quit results belong to stage play; until it provides them the quit popup simply closes.
template <class G>
PopupPart::Callback StoryQuitResult(G& g) {
  // The test is made at compile time on the template parameter, so a manager without this member
  // yields an empty callback instead of a build error. The callback refers to the manager, which
  // must outlive the popup.
  if constexpr (requires { g.CB_MsgResult(); }) return [&g] { g.CB_MsgResult(); };
  else return {};
}
template <class G>
PopupPart::Callback ExtraQuitResult(G& g) {
  if constexpr (requires { g.CB_MsgResultExtra(); }) return [&g] { g.CB_MsgResultExtra(); };
  else return {};
}
}  // namespace

void PopupPart::CB_QuitPopup() {
  GameManager& gm = Self(this);
  switch (gm.nowGameType) {
    case StageValues::GameType::Normal: ShowQuitPopup(StoryQuitResult(gm)); break;
    case StageValues::GameType::Type1: ShowQuitPopup(ExtraQuitResult(gm)); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Tutorial entry

void PopupPart::Init_Tutorial() {
  // Searches only while the reference is empty, as it is after the popup's scene has gone. The
  // popup found is then hidden until StartTutorial activates it.
  if (!mTutorialPopUp) {
    if (eng::Object* root = eng::Object::FindGlobal("UI Root"))
      if (eng::Object* t = root->Find("TutorialPopup")) mTutorialPopUp = t;
  }
  if (eng::Object* t = mTutorialPopUp.get()) t->SetActive(false);
}

void PopupPart::StartTutorial() {
  eng::Object* t = mTutorialPopUp.get();
  if (!t) {
    eng::LogOnce(eng::LogLevel::Warning, "StartTutorial: the scene has no tutorial popup");
    return;
  }
  isTutorialProgress = true;
  t->SetActive(true);
  if (auto* popup = t->GetComponent<TutorialPopupUI>()) popup->Show();
  // The object takes the focus after Show, and does so even when it carries no TutorialPopupUI.
  PushUIFocus(t);
}

void PopupPart::StartTutorialOfStage(int stage) {
  // The open stage is passed as 0 and any other by its number: with stage 12 open, asking for 12
  // sets 0 and asking for 5 sets 5. This must precede StartTutorial, which calls Show on the
  // popup.
  if (eng::Object* t = mTutorialPopUp.get())
    if (auto* popup = t->GetComponent<TutorialPopupUI>())
      popup->mScriptStage = stage == Self(this).miStageNo ? 0 : stage;
  StartTutorial();
}

bool PopupPart::CheckTutorial() const { return false; }

bool PopupPart::CheckTutorialLook(int /*index*/) const { return false; }
