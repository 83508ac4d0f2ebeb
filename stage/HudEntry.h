#pragma once
// The stage screen: the HUD ("UI Root/FieldUI") and its layer above the board ("UI Root/HUDUI"),
// and the direct way into a stage from the command line ("gullhaven --stage N").
#include "engine/Engine.h"

// Makes the stage screen under a new "UI Root" of the scene being built.
void MakeStageScreen();

// Registers the scene "StageEntry": it does what the start-up would have done for a stage
// (tables, block pool, the stage number) and then loads "Game" for stage `stageNo`; with
// `tutorialStage` the stage screen opens with the tutorial of that stage shown.
void RegisterStageEntryScene(eng::Engine& engine, int stageNo, int tutorialStage = 0);
