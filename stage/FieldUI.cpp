#include "stage/FieldUI.h"

#include "core/GameManager.h"

void FieldUI::Start() {
  GameManager* gm = GameManager::Instance();
  if (!gm->mbApplicationStart) {
    gm->ApplicationStart();
    return;
  }
  gm->mFieldUI = this;
  gm->InitField();
}
