#pragma once
#include <functional>

class UIContainer;
namespace eng {
class Object;
}

// Registers the layout component types "StartPopupUI", "ResultPopupUI", "NoMovesPopupUI",
// "NoFlowerPopup" and "PausePopupUI" (property "mTween":
// the path of the object whose tweeners are the open play). Runs once; later calls do nothing.
void EnsureStagePopupLayoutTypes();
// Registers one popup component type made by `make`, with the same "mTween" property.
void RegisterStagePopupType(const char* name, std::function<UIContainer*(eng::Object&)> make);
