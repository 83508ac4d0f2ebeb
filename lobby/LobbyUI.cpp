#include "lobby/LobbyUI.h"

#include "core/GameManager.h"

void LobbyUI::Start() {
  GameManager* gm = GameManager::Instance();
  if (!gm->mbApplicationStart) {
    gm->ApplicationStart();
    return;
  }
  gm->InitLobby();
}
