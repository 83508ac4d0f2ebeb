#pragma once
// Registers the layout component types "StartPopupUI", "ResultPopupUI", "NoMovesPopupUI",
// "NoFlowerPopup" and "PausePopupUI" (property "mTween":
// the path of the object whose tweeners are the open play). Runs once; later calls do nothing.
void EnsureStagePopupLayoutTypes();
