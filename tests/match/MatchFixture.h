#pragma once
// A headless engine with one stage built from a hand-written map, and helpers to read and play
// the board: the board as letters, swaps through the turn driver, frames until the board is still.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "board/StageMap.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "stage/FieldUI.h"

class MatchFixture : public ::testing::Test {
 protected:
  eng::Engine engine{eng::EngineConfig{true, true}};
  GameManager* gm = nullptr;
  FieldUI* field = nullptr;
  StageData stage;
  std::vector<std::string> sounds;

  void SetUp() override;
  void TearDown() override;

  // Builds a one-map stage from a map source (header lines plus grids).
  void Build(const std::string& source, int pool = 200);
  // A map source with the given grids (each 9 rows); missions and colours as given.
  static std::string Map(const std::string& grids, const std::string& header = "",
                         const char* colours = "Red Orange Yellow Green Blue");
  // Nine rows of the block legend: `overlay` rows ('.' keeps the filler) over a filler of
  // Orange, Yellow, Green, Blue, Purple that holds no run of three.
  static std::string Blocks(const std::vector<std::string>& overlay = {});
  // A grid named `name` of nine rows, each `row` unless `rows` gives it ('-' keeps `row`).
  static std::string Grid(const std::string& name, const char* row, const std::vector<std::string>& rows = {});
  // Pools every block, destroys the cells and lets the frame end, ready for the next Build.
  void Reset();

  BlockData* At(int x, int y) const { return gm->GetBlockData(GameManager::GetIdx(x, y)); }
  CellData* CellAt(int x, int y) const { return gm->GetCellData(GameManager::GetIdx(x, y)); }
  // The board as nine rows of letters (R O Y G B P K, D for other kinds, '_' empty, ' ' hole).
  std::string BoardText() const;
  // Swaps (x, y) in dir as the HUD does and plays frames until play returns to input.
  // Returns the number of frames, or -1 when the board did not come to rest.
  int PlaySwap(int x, int y, Direction dir, int maxFrames = 2000);
  // Frames until the board is back at input; -1 when it did not get there.
  int RunUntilInput(int maxFrames = 2000);
  // True when three like blocks stand in a line anywhere on the board.
  bool HasRun() const;
  int Count(const std::string& key) const;
};
