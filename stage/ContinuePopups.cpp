// The openers of the continue, out-of-lives and pause popups.
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "stage/NoFlowerPopup.h"
#include "stage/NoMovesPopupUI.h"
#include "stage/PausePopupUI.h"
#include "stage/StagePopupLayouts.h"
#include "stage/StagePopupsPart.h"

namespace {
// An unchecked downcast: it holds only while the part is the base of a real GameManager.
GameManager& GM(StagePopupsPart* p) { return static_cast<GameManager&>(*p); }

// Walks the focus stack for a T. One already closing (mbClose) is passed over, so a new one can
// open while the old one goes.
template <class T>
T* OpenOne(GameManager& gm) {
  // One of a kind at a time: a second request while one is up gives that one.
  for (const auto& w : gm.mUIFocusStack)
    if (eng::Object* o = w.get())
      if (T* open = o->GetComponent<T>(); open && !open->mbClose) return open;
  return nullptr;
}
}  // namespace

NoMovesPopupUI* StagePopupsPart::ShowNoMovesPopup() {
  GameManager& gm = GM(this);
  if (NoMovesPopupUI* open = OpenOne<NoMovesPopupUI>(gm)) return open;
  EnsureStagePopupLayoutTypes();
  return gm.ShowFromTemplate<NoMovesPopupUI>(PopupTemplate::NoMovesPopup, ShowOrder::ShowThenPush,
                                             [](NoMovesPopupUI& p) { p.Show(); });
}

// If the popup is already up, the new UIObject is not used; the open one keeps what it was given.
NoFlowerPopup* StagePopupsPart::ShowAdmissionBuyPopup(eng::Object* UIObject) {
  GameManager& gm = GM(this);
  if (NoFlowerPopup* open = OpenOne<NoFlowerPopup>(gm)) return open;
  EnsureStagePopupLayoutTypes();
  return gm.ShowFromTemplate<NoFlowerPopup>(PopupTemplate::AdmissionBuyPopup, ShowOrder::ShowThenPush,
                                            [&gm, UIObject](NoFlowerPopup& p) {
                                              p.Show([&gm] { gm.CB_ResultUI_GoLobby(); }, UIObject);
                                            });
}

PausePopupUI* StagePopupsPart::ShowPausePopup(Callback ListCallback, Callback RetryCallback, Callback NextCallback) {
  GameManager& gm = GM(this);
  if (PausePopupUI* open = OpenOne<PausePopupUI>(gm)) return open;
  EnsureStagePopupLayoutTypes();
  // The callbacks are captured by reference and moved out, so the lambda has to run before
  // ShowFromTemplate returns. With a popup already open they are dropped.
  PausePopupUI* p = gm.ShowFromTemplate<PausePopupUI>(
      PopupTemplate::PausePopup, ShowOrder::ShowThenPush,
      [&](PausePopupUI& popup) { popup.Show(std::move(ListCallback), std::move(RetryCallback), std::move(NextCallback)); });
  // Time stops only when the popup was really made; otherwise the game would stand still with
  // nothing on screen to resume it.
  if (p) eng::Engine::Current().SetTimeScale(0);
  return p;
}
