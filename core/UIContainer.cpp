/*
 * Runs the shared behaviour of popups and full-screen panels: opening, closing, sorting order,
 * guarded input, close buttons and the coin and lives labels. ShowInit takes the dimmer and places
 * the panel above the open ones; LateUpdate then gives each frame either to the back key or to
 * UpdateData and Loop. Close plays the animator or the tween and hands over to the stored
 * callback, while mbClose bars further choices. The manager's focus stack decides who gets clicks
 * and whose close buttons show. The label routines are started by name, so a restart replaces the
 * running copy.
 */
#include "core/UIContainer.h"

#include <algorithm>

#include <string>

#include "core/GameManager.h"
#include "core/PopupServices.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tweener.h"
#include "engine/UIEvents.h"
#include "engine/Widgets.h"

namespace {

// Values of the manager that other subsystems own; read when they are there.
template <class G>
int CoinsOf(G& g) {
  // The form is picked at compile time: a getter if the manager has one, else a plain field, else
  // 0. This has to be a template, because only there is a branch naming an absent member discarded
  // instead of failing to compile.
  if constexpr (requires { g.GetiCoin(); }) return g.GetiCoin();
  else if constexpr (requires { g.iCoin; }) return g.iCoin;
  else return 0;
}
template <class G>
int ShownCoinsOf(G& g) {
  if constexpr (requires { g.GetiCoinDiff(); }) return g.GetiCoinDiff();
  else if constexpr (requires { g.iCoinDiff; }) return g.iCoinDiff;
  else return CoinsOf(g);
}
template <class G>
void SetShownCoins(G& g, int v) {
  if constexpr (requires { g.SetiCoinDiff(v); }) g.SetiCoinDiff(v);
  else if constexpr (requires { g.iCoinDiff = v; }) g.iCoinDiff = v;
}
template <class G>
std::string LivesTextOf(G& g) {
  // The fallback "5" is also the text at which Admission ends, so a manager without a lives text
  // is asked once and not polled.
  if constexpr (requires { std::string(g.String_YourAdmission()); }) return std::string(g.String_YourAdmission());
  else if constexpr (requires { std::string(g.String_YourAdmission); }) return std::string(g.String_YourAdmission);
  else return "5";
}
template <class G>
std::string RefillTimeTextOf(G& g) {
  if constexpr (requires { std::string(g.String_Time()); }) return std::string(g.String_Time());
  else if constexpr (requires { std::string(g.String_Time); }) return std::string(g.String_Time);
  else return std::string();
}

// Plays every tween on the object that carries the main one, main included, so the parts of an
// opening or closing run together in one direction.
void PlayTweenGroup(eng::Tweener* main, bool forward) {
  if (!main) return;
  eng::Object* o = main->GetObject();
  for (size_t i = 0; i < o->ComponentCount(); ++i)
    if (auto* t = dynamic_cast<eng::Tweener*>(o->ComponentAt(i))) t->Play(forward);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life

void UIContainer::Awake() {
  if (eng::Tweener* t = mTween.get()) {
    if (eng::Object* back = GetObject()->Find("BackSprite"))
      if (auto* s = back->GetComponent<eng::Sprite>()) s->SetSize(1500, 2600);
    PlayTweenGroup(t, true);
  }
  ChangeLanguage();
}

void UIContainer::Start() {
  if (UITimeLabelText && GameManager::Exists() && GameManager::Instance()->mSceneType == SceneType::Lobby)
    RestartAdmission();
}

void UIContainer::OnDestroy() {
  // However a popup goes, the dimmer it held is given back.
  if (GameManager::Exists()) GameManager::Instance()->ReleasePopupFade(GetObject());
}

void UIContainer::SetCloseButton(eng::Object* o) {
  if (!o) return;
  for (auto& w : mCloseButtons)
    if (w.get() == o) return;
  mCloseButtons.emplace_back(o);
}

void UIContainer::RefreshCloseButtons() {
  if (mCloseButtons.empty() || !GameManager::Exists()) return;
  const GameManager* gm = GameManager::Instance();
  eng::Object* self = GetObject();
  // A container that is not on the stack, whether not yet pushed or already taken off, counts as
  // uncovered; one on the stack is covered unless it is the top.
  const bool covered = gm->IsInUIFocusStack(self) && gm->PeekUIFocus() != self;
  if (covered == mbCovered) return;
  mbCovered = covered;
  if (covered) {
    for (auto& w : mCloseButtons)
      if (eng::Object* b = w.get(); b && b->ActiveSelf()) {
        // Only a button that was showing is hidden and remembered. One that was already off is not
        // in the second list, so uncovering does not switch it on.
        b->SetActive(false);
        mCloseButtonsStoodDown.emplace_back(b);
      }
  } else {
    for (auto& w : mCloseButtonsStoodDown)
      if (eng::Object* b = w.get()) b->SetActive(true);
    mCloseButtonsStoodDown.clear();
  }
}

void UIContainer::LateUpdate() {
  RefreshCloseButtons();
  // TakeBackKey comes last in the test, so the key is not asked for while it is switched off. The
  // frame that takes it skips UpdateData and Loop, even when a closing container ignores the key.
  if (mbEnableBackKey && GameManager::Exists() && GameManager::Instance()->TakeBackKey(GetObject())) {
    if (!mbClose) OnBackKey();  // a popup that is closing takes no further choice
    return;
  }
  UpdateData();
  Loop();
}

// ---------------------------------------------------------------------------------------------
// Showing and closing

void UIContainer::ShowInit(float fadeDeep, bool bTransform) {
  mbClose = false;
  GameManager* gm = GameManager::Instance();
  if (fadeDeep != 0) gm->AcquirePopupFade(GetObject());
  if (bTransform) {
    eng::Object* root = gm->PopupRootObject();
    if (root && GetObject()->Parent() != root) GetObject()->SetParent(root);
    GetObject()->localPosition = {0, 0, 0};
    GetObject()->localScale = {1, 1, 1};
    eng::Object* top = gm->PeekUIFocus();
    eng::Panel* own = GetObject()->GetComponent<eng::Panel>();
    if (top && top->GetComponent<eng::Panel>() && own) {
      eng::Panel* rootPanel = root ? root->GetComponent<eng::Panel>() : nullptr;
      // The base is the root's order plus 3 for each open entry, then raised to at least 3 above
      // every other open panel. With a root at 0 and two entries it starts at 6; if one of them
      // has an effective order of 10, it ends at 13.
      int order = (rootPanel ? rootPanel->sortingOrder : 0) + 3 * gm->GetCountUIFocusStack();
      // Above every screen already open (some keep the order of their layout), with room for the
      // dimmer in between, so a popup over a popup dims the one beneath.
      for (auto& entry : gm->mUIFocusStack)
        if (eng::Object* o = entry.get(); o && o != GetObject())
          if (auto* p = o->GetComponent<eng::Panel>()) order = std::max(order, p->EffectiveSortingOrder() + 3);
      own->useSortingOrder = true;
      own->sortingOrder = order;
      own->depth = order;
    }
  }
  if (fadeDeep != 0) gm->AcquirePopupFade(GetObject());  // placed again at its final order
  if (UITimeLabelText) RestartAdmission();
  if (eng::Label* coin = UICoinLabelText.get()) coin->SetText(std::to_string(CoinsOf(*gm)));
}

bool UIContainer::HasAnimator() const { return GetObject()->GetComponent<eng::Animator>() != nullptr; }

void UIContainer::Close(CloseCallback callback) {
  StopRoutine("Admission");
  // With an animator the callback runs at once, right after the "Close" state has been started.
  // Without one it waits for the tween's finish hook, or runs at once if there is no tween.
  if (auto* animator = GetObject()->GetComponent<eng::Animator>()) {
    animator->Play("Close");
    if (mbClose) return;
    mbEnableBackKey = false;
    mbClose = true;
    mCloseCallback = std::move(callback);
    RunStoredCallback();
    return;
  }
  if (mbClose) return;
  mbClose = true;
  mCloseCallback = std::move(callback);
  if (eng::Tweener* t = mTween.get()) {
    // A close that starts while the opening still plays ends the opening here, so the end of
    // the reverse play finishes the close.
    mbAwake = true;
    PlayTweenGroup(t, false);
  } else {
    RunStoredCallback();
  }
}

void UIContainer::ClosePopUI() {
  if (!mbAwake) {
    mbAwake = true;
    return;
  }
  RunStoredCallback();
}

bool UIContainer::OnMessage(std::string_view method) {
  if (method != "ClosePopUI") return false;
  ClosePopUI();
  return true;
}

void UIContainer::RunStoredCallback() {
  // Each close runs its callback once.
  CloseCallback cb = std::move(mCloseCallback);
  // A moved-from std::function has no guaranteed content, so the field is emptied by hand. This
  // comes before the call because the callback may destroy this container; nothing of the
  // container is used after cb().
  mCloseCallback = nullptr;
  if (cb) cb();
}

void UIContainer::TimeUp() {
  if (eng::Object* b = RefillButton.get()) b->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Handlers

void UIContainer::SetBtnObject(eng::Object* o) {
  if (!o) return;
  // The handler is kept with the button and holds only a weak reference, so a click that comes
  // after the container has gone does nothing.
  eng::Weak<UIContainer> self(this);
  eng::UIEventListener::Get(o)->onClick = [self](eng::Object* pressed) {
    if (UIContainer* c = self.get()) c->_OnClick(pressed);
  };
}

void UIContainer::SetBtnObjectPress(eng::Object* o) {
  if (!o) return;
  eng::Weak<UIContainer> self(this);
  eng::UIEventListener::Get(o)->onPress = [self](eng::Object* pressed, bool down) {
    if (UIContainer* c = self.get()) c->OnPress(pressed, down);
  };
}

void UIContainer::SetBtnObjectDrag(eng::Object* o) {
  if (!o) return;
  eng::Weak<UIContainer> self(this);
  auto* l = eng::UIEventListener::Get(o);
  l->onDragStart = [self](eng::Object* p) {
    if (UIContainer* c = self.get()) c->OnDragStart(p);
  };
  l->onDrag = [self](eng::Object* p, eng::Vec2 d) {
    if (UIContainer* c = self.get()) c->OnDrag(p, d);
  };
  l->onDragEnd = [self](eng::Object* p) {
    if (UIContainer* c = self.get()) c->OnDragEnd(p);
  };
  l->onPress = [self](eng::Object* p, bool down) {
    if (UIContainer* c = self.get()) c->OnPress(p, down);
  };
}

namespace {
template <class Fn>
void WalkColliders(eng::Object* parent, Fn&& fn) {
  // Goes depth first through the children and calls fn on each that has a box collider. The parent
  // itself is not tested, and the walk goes on below a match, so nested colliders are registered
  // too.
  for (size_t i = 0; i < parent->ChildCount(); ++i) {
    eng::Object* ch = parent->Child(i);
    if (ch->GetComponent<eng::BoxCollider>()) fn(ch);
    WalkColliders(ch, fn);
  }
}
}  // namespace

void UIContainer::SetChildBtn(eng::Object* parent) {
  if (parent) WalkColliders(parent, [this](eng::Object* o) { SetBtnObject(o); });
}
void UIContainer::SetChildBtnPress(eng::Object* parent) {
  if (parent) WalkColliders(parent, [this](eng::Object* o) { SetBtnObjectPress(o); });
}
void UIContainer::SetChildBtnDrag(eng::Object* parent) {
  if (parent) WalkColliders(parent, [this](eng::Object* o) { SetBtnObjectDrag(o); });
}

void UIContainer::_OnClick(eng::Object* o) {
  if (mbClose) return;  // closing has begun: no second choice
  if (!GameManager::Exists() || GameManager::Instance()->PeekUIFocus() != GetObject()) return;
  OnClick(o);
}

// ---------------------------------------------------------------------------------------------
// Shared labels

void UIContainer::UpdateCoin() {
  if (!UICoinLabelText) return;
  StopRoutine("CoinUpdate");
  StartRoutine(CoinUpdate(), "CoinUpdate");
}

eng::Routine UIContainer::CoinUpdate() {
  GameManager& gm = *GameManager::Instance();
  const int coins = CoinsOf(gm);
  const int shown = ShownCoinsOf(gm);
  if (shown == coins) {
    if (eng::Label* l = UICoinLabelText.get()) l->SetText(std::to_string(coins));
    co_return;
  }
  // The shown amount is settled before the roll. If the routine is stopped half-way and the coins
  // have not changed, the next one finds both equal and writes the final number straight away.
  SetShownCoins(gm, coins);
  // Here t counts steps, not seconds: 3.0 / 0.05 gives about sixty rounds, each with a random
  // amount and a 0.01 s wait. The line after the loop puts the exact amount back.
  for (float t = 0.f; t <= 3.0f; t += 0.05f) {
    PopupPlayEffect("Effect_GoldIncrease", 1.f);
    if (eng::Label* l = UICoinLabelText.get())
      l->SetText(std::to_string(eng::Random::Presentation().Range(shown, coins)));
    co_await eng::WaitForSeconds(0.01);
  }
  if (eng::Label* l = UICoinLabelText.get()) l->SetText(std::to_string(coins));
}

void UIContainer::RestartAdmission() {
  StopRoutine("Admission");
  StartRoutine(Admission(), "Admission");
}

eng::Routine UIContainer::Admission() {
  for (;;) {
    GameManager& gm = *GameManager::Instance();
    const std::string count = LivesTextOf(gm);
    if (eng::Label* l = UIAddMissionLabelText.get()) l->SetText(count);
    if (eng::Label* l = UITimeLabelText.get()) l->SetText(RefillTimeTextOf(gm));
    if (count != "0") TimeUp();
    if (count == "5") co_return;
    co_await eng::WaitForSecondsRealtime(0.5);
  }
}
