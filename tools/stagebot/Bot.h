#pragma once
// The stage bot: plays one stage headless through the game's own stage set-up and turn loop,
// with the gameplay streams seeded, and reports how it ended.
//
// Its rule, each time the board waits for input: every swap the board allows is judged on a
// snapshot of the board (no copy of the game is played); a swap that makes no run and fires no
// special pair is left out; the others are valued by what they would clear (see Bot.cpp,
// ValueOfSwap) and the best is played, ties drawn by the bot's own stream (seeded from the
// seed, so the game's streams see the same draws as in a real run). A swap the board sends
// back is not tried again until a move has been spent. With no swap left the bot waits for the
// game's shuffle.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "blocks/BlockType.h"
#include "board/StageMap.h"

class GameManager;
namespace eng {
class Random;
}

namespace stagebot {

struct Result {
  int stage = 0;
  uint64_t seed = 0;
  bool cleared = false;
  std::string end;      // "clear", "fail", or what went wrong ("stuck in BlockWait", ...)
  int movesGiven = 0;
  int movesLeft = 0;    // when the stage was cleared
  int score = 0;        // the earned score at the end (the finale's included)
  int stars = 0;
  int turns = 0;        // swaps the board took
  long frames = 0;      // frames of 1/60 s played
  double seconds = 0;   // wall time of the play
  std::string firstError;  // the first error the game logged, if any
};

// A headless game ready to play: the engine in the scene "Game", the game manager with the map
// and stage tables of `content`, the messages and the block pool. Make one per process (the
// game manager is a single instance); Play a stage once in it, or fork a process per play after
// making it, so that each play starts from the same state.
class Session {
 public:
  explicit Session(const stagemap::StageContent& content);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  bool Ready() const { return mReady; }
  // Plays stage `stage` with gameplay seed `seed`, once. With `untilGoals` the play ends when the
  // goals are met, before the finale: cleared and moves left as always, the score without the
  // finale's, no stars.
  Result Play(int stage, uint64_t seed, bool untilGoals = false);

 private:
  struct State;
  std::unique_ptr<State> mState;
  bool mReady = false;
  std::string mError;
};

// A swap: the block at `cell` (x + 9 y) toward `dir`.
struct Swap {
  int cell = -1;
  Direction dir = Direction::None;
};

// The swap the rule plays on the board as it stands (ties drawn with `picker`), leaving out the
// refused ones (pairs of cell and direction); cell -1 when there is none.
Swap ChooseSwap(GameManager& gm, eng::Random& picker, const std::set<std::pair<int, int>>& refused = {});

// One result as a line of tab-separated fields, and back.
std::string ToLine(const Result& r);
bool FromLine(const std::string& line, Result& out);

}  // namespace stagebot
