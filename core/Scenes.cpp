#include "core/Scenes.h"

#include "core/StartupScreens.h"
#include "data/TableReader.h"
#include "lobby/LobbyUI.h"
#include "stage/HudEntry.h"

void RegisterGameScenes(eng::Engine& engine) {
  engine.RegisterScene("FakeTitle", [](eng::Scene&) {
    eng::Object::Create("TableReader")->AddComponent<TableReader>();
    eng::Object::Create("UI Root")->CreateChild("FakeTitleUI")->AddComponent<FakeTitleUI>();
  });
  engine.RegisterScene("Title", [](eng::Scene&) {
    eng::Object::Create("UI Root")->CreateChild("TitleUI")->AddComponent<TitleUI>();
  });
  engine.RegisterScene("Lobby", [](eng::Scene&) {
    eng::Object::Create("UI Root")->CreateChild("LobbyUI")->AddComponent<LobbyUI>();
  });
  engine.RegisterScene("Game", [](eng::Scene&) { MakeStageScreen(); });
}
