#pragma once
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
