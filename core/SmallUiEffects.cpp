/*
 * Runs the short effects that screens trigger on single objects, and registers each component so
 * that a layout can add it by name. The timed effects work as chains: one tween or timer ends, its
 * callback starts the next step, and the last step hides the object and, where one is set, tells
 * the owner through a callback. Those callbacks hold weak handles, because the component may be
 * destroyed before they fire. References between a component and its parts are resolved by path
 * after the layout's objects are read, so they can be empty and are tested before use.
 */
#include "core/SmallUiEffects.h"

#include "engine/Layouts.h"
#include "engine/Tweener.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"

// --- Goal pulse ---------------------------------------------------------------------------------

void GoalIconScaleTwinning::StartTwinning() {
  // A request during a pulse is dropped rather than queued. The flag is cleared only when the
  // second tween completes, about 0.1 s after the start, so two pulses never scale the same object
  // at once.
  if (isTwinning) return;
  isTwinning = true;
  eng::Object* o = GetObject();
  eng::Weak<GoalIconScaleTwinning> self(this);
  eng::Tweens::Scale(o, 0.6f, 0.05f).SetOwner(this).OnComplete([self] {
    GoalIconScaleTwinning* me = self.get();
    if (!me) return;
    eng::Tweens::Scale(me->GetObject(), 0.5f, 0.05f).SetOwner(me).OnComplete([self] {
      if (GoalIconScaleTwinning* m = self.get()) {
        m->isTwinning = false;
        m->GetObject()->SetActive(false);
      }
    });
  });
}

// --- Skill button lift --------------------------------------------------------------------------

void UseSkillforcus::Start() {
  if (SelectEffect) SelectEffect->SetActive(false);
}

// Adds to the current depths instead of setting them, so each DepthUP must be matched by one
// DepthDown. With the offsets 6 and 3, a button at depth 10 and an icon at 12 go to 16 and 15,
// then back to 10 and 12; a second lift without a drop would leave them raised.
void UseSkillforcus::Shift(int button, int parts) {
  if (skillBtn)
    if (auto* w = skillBtn->GetComponent<eng::Widget>()) w->depth += button;
  for (eng::Widget* w : {static_cast<eng::Widget*>(Back.get()), static_cast<eng::Widget*>(Icon.get()),
                         static_cast<eng::Widget*>(NumBack.get()), static_cast<eng::Widget*>(Count.get())})
    if (w) w->depth += parts;
}

void UseSkillforcus::DepthUP() {
  if (Back) BackDepth = Back->depth;
  Shift(6, 3);
  if (SelectEffect) SelectEffect->SetActive(true);
}

void UseSkillforcus::DepthDown() {
  Shift(-6, -3);
  if (SelectEffect) SelectEffect->SetActive(false);
}

// --- Clear logo ---------------------------------------------------------------------------------

void ClearLogo::Show() {
  // The logo's own animation plays from its start each time it shows.
  std::vector<eng::Tweener*> tweens;
  GetObject()->GetComponentsInChildren<eng::Tweener>(tweens, true);
  // Only one-shot tweeners are restarted; those of any other style are left as they are.
  for (eng::Tweener* t : tweens)
    if (t->style == eng::TweenStyle::Once) {
      t->PlayForward();
      t->ResetToBeginning();
    }
  eng::Weak<ClearLogo> self(this);
  Invoke(kShowTime, [self] {
    ClearLogo* me = self.get();
    if (!me) return;
    // The logo is hidden before the callback runs, so whatever onHidden brings up does not share
    // the screen with it.
    me->GetObject()->SetActive(false);
    if (me->onHidden) me->onHidden();
  });
}

// --- Combo text ---------------------------------------------------------------------------------

void ComboTextTween::Start() {
  // With no child there is nothing to bind, and bound_ stays false so that a later call can still
  // do it.
  if (bound_ || !childObject) return;
  bound_ = true;
  eng::Weak<ComboTextTween> self(this);
  auto* scale = childObject->GetComponent<eng::TweenScale>();
  auto* alpha = childObject->GetComponent<eng::TweenAlpha>();
  // A tweener that already has a finish handler keeps it and gets no second one. Otherwise a
  // layout that binds by message would have the step run twice, and onReset with it.
  if (scale && scale->OnFinishedCount() == 0)
    scale->AddOnFinished([self] {
      if (ComboTextTween* me = self.get()) me->StartAlpha();
    });
  if (alpha && alpha->OnFinishedCount() == 0)
    alpha->AddOnFinished([self] {
      if (ComboTextTween* me = self.get()) me->ResetComboTween();
    });
}

void ComboTextTween::StartAlpha() {
  if (!childObject) return;
  if (auto* a = childObject->GetComponent<eng::TweenAlpha>()) a->SetEnabled(true);
}

void ComboTextTween::ResetComboTween() {
  // Hides the text first, then rewinds both tweeners, so the jump back to their starting values is
  // not seen. onReset comes last, when the text is ready to be shown again.
  GetObject()->SetActive(false);
  if (childObject) {
    if (auto* s = childObject->GetComponent<eng::TweenScale>()) {
      s->PlayForward();
      s->ResetToBeginning();
    }
    if (auto* a = childObject->GetComponent<eng::TweenAlpha>()) {
      a->PlayForward();
      a->ResetToBeginning();
    }
  }
  if (onReset) onReset();
}

// Lets a layout drive the same two steps by method name; false tells the sender that the name is
// not handled here.
bool ComboTextTween::OnMessage(std::string_view method) {
  if (method == "StartAlpha") StartAlpha();
  else if (method == "ResetComboTween") ResetComboTween();
  else return false;
  return true;
}

// --- Spinner ------------------------------------------------------------------------------------

void LoadingCircle::SetActive(bool active) { GetObject()->SetActive(active); }
bool LoadingCircle::IsActive() const { return GetObject()->ActiveSelf(); }

void LoadingCircle::Update() {
  // Scaling by the frame time keeps the speed independent of the frame rate: at 400 degrees per
  // second, a frame of 0.05 s turns it by 20 degrees.
  GetObject()->localRotation += rotSpeed * static_cast<float>(eng::Time::deltaTime());
}

// --- Click relay --------------------------------------------------------------------------------

void BtnClickEvent::OnClick() {
  const auto actions = onClick;  // an action may change the list
  for (const auto& a : actions)
    if (a) a();
}

// --- Layout types -------------------------------------------------------------------------------

namespace {

// Reads a path now but looks it up in a deferred step, when objects that come later in the layout
// can be found too. The result arrives through out, which is captured by reference, so the
// component holding it must stay alive and in place until then; the returned handle is always
// empty. A missing path, object or component leaves out unchanged.
template <class T>
eng::Weak<T> Later(eng::Object& obj, const nlohmann::json& props, const char* key, eng::LayoutContext& ctx,
                   eng::Weak<T>& out) {
  std::string path;
  eng::Layouts::Read(props, key, path);
  if (path.empty()) return {};
  eng::Object* base = &obj;
  ctx.Later([base, path, &out] {
    eng::Object* o = base->Find(path);
    if constexpr (std::is_same_v<T, eng::Object>) {
      if (o) out = o;
    } else {
      if (o)
        if (T* c = o->GetComponent<T>()) out = c;
    }
  });
  return {};
}

}  // namespace

void RegisterSmallUiEffectTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  using json = nlohmann::json;
  eng::Layouts::RegisterComponent("GoalIconScaleTwinning", [](eng::Object& o, const json&, eng::LayoutContext&) {
    return static_cast<eng::Component*>(o.AddComponent<GoalIconScaleTwinning>());
  });
  eng::Layouts::RegisterComponent("UseSkillforcus", [](eng::Object& o, const json& p, eng::LayoutContext& ctx) {
    auto* c = o.AddComponent<UseSkillforcus>();
    // The button is the object that carries the component, so it needs no path in the layout.
    c->skillBtn = &o;
    Later(o, p, "Back", ctx, c->Back);
    Later(o, p, "Icon", ctx, c->Icon);
    Later(o, p, "NumBack", ctx, c->NumBack);
    Later(o, p, "Count", ctx, c->Count);
    Later(o, p, "SelectEffect", ctx, c->SelectEffect);
    return static_cast<eng::Component*>(c);
  });
  eng::Layouts::RegisterComponent("ClearLogo", [](eng::Object& o, const json&, eng::LayoutContext&) {
    return static_cast<eng::Component*>(o.AddComponent<ClearLogo>());
  });
  eng::Layouts::RegisterComponent("ComboTextTween", [](eng::Object& o, const json& p, eng::LayoutContext& ctx) {
    auto* c = o.AddComponent<ComboTextTween>();
    Later(o, p, "childObject", ctx, c->childObject);
    return static_cast<eng::Component*>(c);
  });
  eng::Layouts::RegisterComponent("LoadingCircle", [](eng::Object& o, const json& p, eng::LayoutContext&) {
    auto* c = o.AddComponent<LoadingCircle>();
    eng::Layouts::Read(p, "rotSpeed", c->rotSpeed);
    return static_cast<eng::Component*>(c);
  });
  eng::Layouts::RegisterComponent("BtnClickEvent", [](eng::Object& o, const json&, eng::LayoutContext&) {
    return static_cast<eng::Component*>(o.AddComponent<BtnClickEvent>());
  });
}
