/*
 * Hands the engine one builder function per scene name; each creates the scene's root objects and
 * the component or layout that drives the screen from there.
 */
#include "core/Scenes.h"

#include "core/StartupScreens.h"
#include "data/TableReader.h"
#include "engine/Layouts.h"
#include "lobby/LobbyScrollView.h"
#include "lobby/LobbyUI.h"
#include "lobby/StoryPanels.h"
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
    eng::Object* root = eng::Object::Create("UI Root");
    EnsureStoryPanelLayoutTypes();
    EnsureLobbyLayoutTypes();
    // When the lobby layout yields nothing, a bare child with LobbyUI takes its place, so the
    // scene still gets its main component.
    if (!eng::Layouts::Instantiate("Prefabs/UI/Lobby/LobbyUI", root)) root->CreateChild("LobbyUI")->AddComponent<LobbyUI>();
  });
  engine.RegisterScene("Game", [](eng::Scene&) { MakeStageScreen(); });
}
