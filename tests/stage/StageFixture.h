#pragma once
// A headless engine in the scene "Game" with a bare HUD, and a stage of hand-written maps played
// through the game's own stage set-up and turn loop. The turn states the loop logs are kept in
// the order they were entered.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "board/StageMap.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "stage/FieldUI.h"

class StageFixture : public ::testing::Test {
 protected:
  eng::Engine engine{eng::EngineConfig{true, true}};
  GameManager* gm = nullptr;
  FieldUI* field = nullptr;
  std::vector<std::string> states;  // "InputWait", "DragWait", ... in the order entered
  std::vector<std::string> logs;
  std::vector<std::string> sounds;

  void SetUp() override;
  void TearDown() override;

  // A map source: header lines (moves, missions), the blocks legend rows over a filler of
  // Orange, Yellow, Green, Blue, Purple that holds no run, and a full board of cells.
  static std::string Map(const std::string& name, const std::string& header,
                         const std::vector<std::string>& blocks = {},
                         const char* colours = "Red Orange Yellow Green Blue");
  // Makes the maps stage 1 of the stage table and starts it as the game does once the goal
  // announcement is over: the stage reset, the board build, then the first settle (BlockWait).
  void StartStage(const std::vector<std::string>& sources, uint64_t seed = 1);
  // The swap of the HUD's drag; false when the turn loop refused it.
  bool Swap(int x, int y, Direction dir);
  // Frames until `done` holds; the number of frames, or -1 after `maxFrames`.
  int RunUntil(const std::function<bool()>& done, int maxFrames = 3000);
  int RunUntilState(GameState s, int maxFrames = 3000);

  BlockData* At(int x, int y) const { return gm->GetBlockData(GameManager::GetIdx(x, y)); }
  // The states logged since the last call, as one line ("DragWait BlockWait ...").
  std::string TakeStates();
  int Count(const std::string& sound) const;

 private:
  StageData mStage;
  bool mbPool = false;
};
