#pragma once
#include "engine/Engine.h"

// Registers the game's scenes ("FakeTitle", "Title", "Lobby", "Game") with the engine.
void RegisterGameScenes(eng::Engine& engine);
