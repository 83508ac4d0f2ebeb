#pragma once
// Hand-made boards for the gimmicks that act between moves, played through the real stage set-up
// and turn loop (StageFixture). A board is written as grids of 9 rows; rows left out are plain.
#include <string>
#include <vector>

#include "tests/stage/StageFixture.h"

struct Grids {
  std::vector<std::string> blocks, front, way, back, fall;
};

class GimmickFixture : public StageFixture {
 protected:
  // A map source with the header lines and the grids; the blocks grid lays the filler of
  // StageFixture::Map under its own tokens.
  static std::string Board(const std::string& name, const std::string& header, const Grids& g,
                           const char* colours = "Red Orange Yellow Green Blue");

  CellData* Cell(int x, int y) const { return gm->GetCellData(GameManager::GetIdx(x, y)); }
  TileType Front(int x, int y) const { return Cell(x, y)->mFType; }
  // Plays a swap and waits until play is back at input (or the stage ended).
  bool Move(int x, int y, Direction dir, int maxFrames = 3000);
  // Runs until the first InputWait of the stage.
  void ToInput() { ASSERT_GT(RunUntilState(GameState::InputWait), 0) << TakeStates(); }
  // Lets delayed calls and tweens of a pass finish (scaled seconds).
  void Wait(float seconds) { RunUntil([] { return false; }, static_cast<int>(seconds * 60.f) + 1); }
};
