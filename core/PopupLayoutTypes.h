#pragma once
#include "engine/Layouts.h"

// Registers the layout component types of the popup framework and the effect pools
// ("MsgPopupUI", "ExitPopupUI", "QuitPopupUI", "TutorialPopupUI", "UIContainer", "HideEffect",
// "DestroyEffect", "EffectPoolList", "ButtonPress" with its "pressedSprite") and the engine's motion types. Runs once; later calls do
// nothing.
//
// Container properties: "mTween" (path of the object whose tweeners are the open play),
// "UITimeLabelText", "UIAddMissionLabelText", "UICoinLabelText" (label paths), "RefillButton"
// (object path), "mainScreen" (bool). Label fields of each popup by their field names
// ("sQuit": "Popup/Bottom/BtnOK/Label"). Paths are relative to the object with the component.
void EnsurePopupLayoutTypes();

// Registers a component type that layouts name by `name` and that needs no properties.
template <class T>
void RegisterLayoutComponent(const char* name) {
  eng::Layouts::RegisterComponent(name, [](eng::Object& obj, const nlohmann::json&, eng::LayoutContext&) {
    return static_cast<eng::Component*>(obj.AddComponent<T>());
  });
}


// For popups of other files: the container properties above, read onto `c`; and the
// registration of container type T under `name` with them.
#include "engine/Layouts.h"
class UIContainer;
void ReadContainerLayout(UIContainer& c, eng::Object& obj, const nlohmann::json& props, eng::LayoutContext& ctx);
template <class T>
void RegisterContainerLayout(const char* name) {
  eng::Layouts::RegisterComponent(name, [](eng::Object& obj, const nlohmann::json& props, eng::LayoutContext& ctx) {
    T* c = obj.AddComponent<T>();
    ReadContainerLayout(*c, obj, props, ctx);
    return static_cast<eng::Component*>(c);
  });
}
