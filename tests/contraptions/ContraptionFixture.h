#pragma once
// The hand-made boards of the gimmick suites: the match fixture with a few helpers to write a
// grid row by row and to run frames until something holds.
#include <functional>
#include <string>
#include <vector>

#include "tests/match/MatchFixture.h"

class ContraptionFixture : public MatchFixture {
 protected:
  // Frames until `done` holds; the number of frames, or -1 after `maxFrames`.
  int FramesUntil(const std::function<bool()>& done, int maxFrames = 900) {
    for (int f = 1; f <= maxFrames; ++f) {
      engine.RunFrame();
      if (done()) return f;
    }
    return -1;
  }
  // A grid of empty cells with the rows given ('-' keeps a row empty).
  static std::string Rows(const std::string& name, const std::vector<std::string>& rows) {
    return Grid(name, ". . . . . . . . .", rows);
  }
  // One settled pass of the turn loop from a resting board: back at input, or -1.
  int Settle(int maxFrames = 600) {
    gm->mgamestate = GameState::BlockWait;
    return RunUntilInput(maxFrames);
  }
};
