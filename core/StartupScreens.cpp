#include "core/StartupScreens.h"

#include "core/GameManager.h"
#include "core/PopupLayoutTypes.h"
#include "core/PopupServices.h"
#include "engine/Layouts.h"
#include "engine/Widgets.h"

void FakeTitleUI::Awake() {
  // The first screen: the logo rising out of the night sea while the game gets going.
  if (!GetObject()->GetComponent<eng::Panel>()) GetObject()->AddComponent<eng::Panel>();
  EnsurePopupLayoutTypes();
  if (GetObject()->ChildCount() == 0) eng::Layouts::Instantiate("Prefabs/UI/FakeTitleScreen", GetObject());
}

void FakeTitleUI::Start() {
  GameManager::Instance()->mbApplicationStart = true;
  StartRoutine(Co_GoTitle(), "Co_GoTitle");
}

eng::Routine FakeTitleUI::Co_GoTitle() {
  co_await eng::WaitForSecondsRealtime(5);
  GameManager::Instance()->LoadTitle();
}

void TitleUI::Awake() {
  mbMainScreen = true;
  if (!GetObject()->GetComponent<eng::Panel>()) GetObject()->AddComponent<eng::Panel>();
  EnsurePopupLayoutTypes();
  if (GetObject()->ChildCount() == 0) eng::Layouts::Instantiate("Prefabs/UI/TitleScreen", GetObject());
  UIContainer::Awake();
}

void TitleUI::Start() {
  GameManager* gm = GameManager::Instance();
  gm->mbApplicationStart = true;
  gm->InitTitle();
  gm->SetupUIRoots();
  gm->ClearUIFocusStack();
  gm->PushUIFocus(GetObject());
  UIContainer::Start();
}

void TitleUI::OnBackKey() {
  PopupPlayEffect("Effect_ButtonNormal", 1.f);
  GameManager::Instance()->ShowExitPopup([] { GameManager::Instance()->OnApplicationEnd(); });
}
