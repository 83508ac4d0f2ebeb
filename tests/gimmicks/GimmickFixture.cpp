#include "tests/gimmicks/GimmickFixture.h"

namespace {

// A grid of 9 rows; a short row is filled up with the filler's cells.
void Grid(std::string& s, const char* name, const std::vector<std::string>& rows, const char* filler) {
  if (rows.empty()) return;
  s += std::string(name) + "\n";
  const std::string pad(1, filler[0]);
  for (int y = 0; y < 9; ++y) {
    std::string row = y < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(y)] : std::string();
    int cells = 0;
    bool in = false;
    for (char c : row) {
      if (c != ' ' && !in) ++cells;
      in = c != ' ';
    }
    for (; cells < 9; ++cells) row += (row.empty() ? "" : " ") + pad;
    s += row + "\n";
  }
}

}  // namespace

std::string GimmickFixture::Board(const std::string& name, const std::string& header, const Grids& g, const char* colours) {
  // StageFixture::Map lays the blocks over its filler and adds a full back grid; the other grids
  // follow it, and a back grid of our own replaces its one.
  std::string s = Map(name, header, g.blocks, colours);
  if (!g.back.empty()) s = s.substr(0, s.find("back\n"));
  Grid(s, "front", g.front, ". . . . . . . . .");
  Grid(s, "way", g.way, ". . . . . . . . .");
  Grid(s, "back", g.back, "# # # # # # # # #");
  Grid(s, "fall", g.fall, "v");
  return s;
}

bool GimmickFixture::Move(int x, int y, Direction dir, int maxFrames) {
  if (RunUntilState(GameState::InputWait, maxFrames) < 0) return false;
  if (!Swap(x, y, dir)) return false;
  return RunUntil([&] {
           const GameState s = gm->mgamestate;
           return (s == GameState::InputWait && gm->WayFin) || s == GameState::ResultFail || s == GameState::ResultClear;
         },
         maxFrames) > 0;
}
