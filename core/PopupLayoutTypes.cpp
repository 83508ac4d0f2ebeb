/*
 * Teaches the layout loader to build popup components from JSON: a registered name maps to a
 * function that adds the component to the object, reads its properties and returns it. Container
 * types share one route, RegisterContainer into ReadContainer, with an extra step per type for its
 * own label fields. Plain values are read at once, while object paths are queued with ctx.Later
 * and resolved when the template is built. ButtonPress, the component defined here, instead works
 * frame by frame from the input state.
 */
#include "core/PopupLayoutTypes.h"

#include <string>

#include "blocks/ItemEffect.h"
#include "core/EffectManager.h"
#include "core/EpContoller.h"
#include "core/MsgPopupUI.h"
#include "core/OptionPopupUI.h"
#include "core/SmallUiEffects.h"
#include "core/UIContainer.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/MotionLayouts.h"
#include "engine/Tweener.h"
#include "engine/UIEvents.h"
#include "engine/Widgets.h"
#include "tutorial/TutorialPopupUI.h"

namespace {

using json = nlohmann::json;

// A button's look while it is held down: its pressed sprite, pushed in a little.
class ButtonPress : public eng::Component {
 public:
  // When empty, the sprite is left alone and only the label moves.
  std::string pressedSprite;
  void Awake() override {
    if (auto* s = GetObject()->GetComponent<eng::Sprite>()) normalSprite_ = s->spriteName();
  }
  // Polls the input and acts only when the held state differs from shown_, so the sprite and label
  // change once per press and once per release, not every frame.
  void Update() override {
    const bool down = eng::Input::PressedObject() == GetObject();
    if (down == shown_) return;
    shown_ = down;
    if (auto* s = GetObject()->GetComponent<eng::Sprite>()) {
      // The look to come back to is the one at the press: code may have changed it since.
      if (down && s->spriteName() != pressedSprite) normalSprite_ = s->spriteName();
      // If the sprite already showed the pressed look at the press, normalSprite_ keeps its
      // earlier value, so the release does not restore the pressed look as the normal one.
      if (!pressedSprite.empty()) s->SetSpriteName(down ? pressedSprite : normalSprite_);
    }
    // The shift is relative: a label at y 10 goes to 6 and back to 10. Each move down therefore
    // needs exactly one move up, or the label drifts; shown_ keeps the two paired.
    if (eng::Object* label = GetObject()->Find("Label")) label->localPosition.y += down ? -4.f : 4.f;
  }
  // A button disabled while held would otherwise come back pushed in and with its label 4 too low.
  // Clearing shown_ here also keeps the next Update from undoing the same press a second time.
  void OnDisable() override {
    if (!shown_) return;
    shown_ = false;
    if (auto* s = GetObject()->GetComponent<eng::Sprite>(); s && !pressedSprite.empty()) s->SetSpriteName(normalSprite_);
    if (eng::Object* label = GetObject()->Find("Label")) label->localPosition.y += 4.f;
  }

 private:
  std::string normalSprite_;
  bool shown_ = false;
};

// Resolves a path property to an object once the template is built.
void BindObject(eng::Object& obj, const json& props, const char* key, eng::LayoutContext& ctx,
                eng::Weak<eng::Object>& out) {
  std::string path;
  eng::Layouts::Read(props, key, path);
  // An empty path leaves the field unset and logs nothing; only a path that leads nowhere is
  // warned about.
  if (path.empty()) return;
  eng::Object* base = &obj;
  std::string where = ctx.templatePath;
  // Runs later with a raw pointer to the object and a reference to the component's field, so both
  // must still exist then. The key and template path are copied because they are needed for the
  // warning.
  ctx.Later([base, path, where, key = std::string(key), &out] {
    if (eng::Object* o = base->Find(path)) out = o;
    else eng::LogWarning(where, ": ", key, " path \"", path, "\" not found");
  });
}

void BindLabel(eng::Object& obj, const json& props, const char* key, eng::LayoutContext& ctx,
               eng::Weak<eng::Label>& out) {
  std::string path;
  eng::Layouts::Read(props, key, path);
  if (path.empty()) return;
  eng::Object* base = &obj;
  std::string where = ctx.templatePath;
  ctx.Later([base, path, where, key = std::string(key), &out] {
    eng::Object* o = base->Find(path);
    // A missing object and an object without a label both end as null here and share one warning.
    eng::Label* l = o ? o->GetComponent<eng::Label>() : nullptr;
    if (l) out = l;
    else eng::LogWarning(where, ": ", key, " path \"", path, "\" has no label");
  });
}

void ReadContainer(UIContainer& c, eng::Object& obj, const json& props, eng::LayoutContext& ctx) {
  eng::Layouts::Read(props, "mainScreen", c.mbMainScreen);
  std::string tweenPath;
  eng::Layouts::Read(props, "mTween", tweenPath);
  // The presence of the key decides, not its content, so unlike the label paths an empty mTween
  // string is still looked up.
  if (props.contains("mTween")) {
    eng::Object* base = &obj;
    std::string where = ctx.templatePath;
    // The deferred step reaches the container through a weak reference and does nothing if it has
    // gone by then.
    eng::Weak<UIContainer> self(&c);
    ctx.Later([base, tweenPath, where, self] {
      UIContainer* container = self.get();
      eng::Object* o = base->Find(tweenPath);
      eng::Tweener* t = o ? o->GetComponent<eng::Tweener>() : nullptr;
      if (!container) return;
      if (t) container->mTween = t;
      else eng::LogWarning(where, ": mTween path \"", tweenPath, "\" has no tweener");
    });
  }
  BindLabel(obj, props, "UITimeLabelText", ctx, c.UITimeLabelText);
  BindLabel(obj, props, "UIAddMissionLabelText", ctx, c.UIAddMissionLabelText);
  BindLabel(obj, props, "UICoinLabelText", ctx, c.UICoinLabelText);
  BindObject(obj, props, "RefillButton", ctx, c.RefillButton);
}

}  // namespace

// Gives the RegisterContainerLayout template in the header a way to reach ReadContainer, which is
// private to this source file.
void ReadContainerLayout(UIContainer& c, eng::Object& obj, const json& props, eng::LayoutContext& ctx) {
  ReadContainer(c, obj, props, ctx);
}

namespace {

// Registers T so that the shared container properties are read first and `extra` follows. The
// paths are only queued at that point, so `extra` may queue more bindings but cannot use the bound
// labels yet.
template <class T, class Extra>
void RegisterContainer(const char* name, Extra extra) {
  eng::Layouts::RegisterComponent(name, [extra](eng::Object& obj, const json& props, eng::LayoutContext& ctx) {
    T* c = obj.AddComponent<T>();
    ReadContainer(*c, obj, props, ctx);
    extra(*c, obj, props, ctx);
    return static_cast<eng::Component*>(c);
  });
}

}  // namespace

void EnsurePopupLayoutTypes() {
  static bool done = false;
  if (done) return;
  // Set before the registrations, so a call made from within one of them returns at once instead
  // of registering again.
  done = true;
  eng::RegisterMotionLayouts();
  RegisterFlightLayoutTypes();
  RegisterSmallUiEffectTypes();

  // For containers that have no properties beyond the shared ones.
  auto none = [](auto&, eng::Object&, const json&, eng::LayoutContext&) {};
  RegisterContainer<UIContainer>("UIContainer", none);
  RegisterContainer<TutorialPopupUI>("TutorialPopupUI", none);
  RegisterContainer<MsgPopupUI>("MsgPopupUI", [](MsgPopupUI& p, eng::Object& obj, const json& j,
                                                  eng::LayoutContext& ctx) {
    BindLabel(obj, j, "sQuit", ctx, p.sQuit);
    BindLabel(obj, j, "sYes", ctx, p.sYes);
    BindLabel(obj, j, "sNo", ctx, p.sNo);
    BindLabel(obj, j, "sTitle", ctx, p.sTitle);
  });
  RegisterContainer<ExitPopupUI>("ExitPopupUI", [](ExitPopupUI& p, eng::Object& obj, const json& j,
                                                    eng::LayoutContext& ctx) {
    BindLabel(obj, j, "sExitGameTitle", ctx, p.sExitGameTitle);
    BindLabel(obj, j, "sExitGameCenter", ctx, p.sExitGameCenter);
    BindLabel(obj, j, "sExitGameYes", ctx, p.sExitGameYes);
    BindLabel(obj, j, "sExitGameNo", ctx, p.sExitGameNo);
  });
  RegisterOptionLayoutTypes();
  RegisterEpControllerLayoutType();
  RegisterContainer<QuitPopupUI>("QuitPopupUI", [](QuitPopupUI& p, eng::Object& obj, const json& j,
                                                    eng::LayoutContext& ctx) {
    BindLabel(obj, j, "sTitle", ctx, p.sTitle);
    BindLabel(obj, j, "sCenter", ctx, p.sCenter);
    BindLabel(obj, j, "sQuit", ctx, p.sQuit);
    BindLabel(obj, j, "sPlayOn", ctx, p.sPlayOn);
  });

  // The types from here on are not containers: they have plain values only, so they register
  // directly, leave the context unused and defer nothing.
  eng::Layouts::RegisterComponent("ButtonPress", [](eng::Object& obj, const json& j, eng::LayoutContext&) {
    auto* b = obj.AddComponent<ButtonPress>();
    eng::Layouts::Read(j, "pressedSprite", b->pressedSprite);
    return static_cast<eng::Component*>(b);
  });
  eng::Layouts::RegisterComponent("HideEffect", [](eng::Object& obj, const json& j, eng::LayoutContext&) {
    auto* h = obj.AddComponent<HideEffect>();
    // The layout key differs from the field name here, so a layout must say "hideTime", not the
    // member's name; destroyTime below works the same way.
    eng::Layouts::Read(j, "hideTime", h->mf_HideTime);
    return static_cast<eng::Component*>(h);
  });
  eng::Layouts::RegisterComponent("DestroyEffect", [](eng::Object& obj, const json& j, eng::LayoutContext&) {
    auto* d = obj.AddComponent<DestroyEffect>();
    eng::Layouts::Read(j, "destroyTime", d->m_DestroyTime);
    return static_cast<eng::Component*>(d);
  });
  eng::Layouts::RegisterComponent("EffectPoolList", [](eng::Object& obj, const json& j, eng::LayoutContext&) {
    auto* p = obj.AddComponent<EffectPoolList>();
    eng::Layouts::Read(j, "oBlockTemplate", p->oBlockTemplate);
    eng::Layouts::Read(j, "oPangBlockTemplate", p->oPangBlockTemplate);
    eng::Layouts::Read(j, "oPangBlock2Template", p->oPangBlock2Template);
    eng::Layouts::Read(j, "oPangBombTemplate", p->oPangBombTemplate);
    eng::Layouts::Read(j, "oPangBomb2Template", p->oPangBomb2Template);
    eng::Layouts::Read(j, "oPangBombEffect", p->oPangBombEffect);
    eng::Layouts::Read(j, "oPangBomb2Effect", p->oPangBomb2Effect);
    return static_cast<eng::Component*>(p);
  });
}
