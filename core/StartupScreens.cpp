#include "core/StartupScreens.h"

#include "core/GameManager.h"

void FakeTitleUI::Start() {
  GameManager::Instance()->mbApplicationStart = true;
  StartRoutine(Co_GoTitle(), "Co_GoTitle");
}

eng::Routine FakeTitleUI::Co_GoTitle() {
  co_await eng::WaitForSecondsRealtime(5);
  GameManager::Instance()->LoadTitle();
}

void TitleUI::Start() {
  GameManager* gm = GameManager::Instance();
  gm->mbApplicationStart = true;
  gm->InitTitle();
}
