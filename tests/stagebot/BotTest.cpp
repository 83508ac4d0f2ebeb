// The stage bot on hand-made stages: it takes the swap its rule values most, it plays a stage to
// its clear or its failure through the turn loop, and a seed plays the same every time.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/Resources.h"
#include "tools/stagebot/Bot.h"

namespace {

// One map on a full board: `rows` over a filler of orange, yellow, green and purple that holds
// no run; "." keeps the filler. Red and blue are not in the filler, so they appear only where
// the rows put them (the refill brings only the map's colours).
std::string Map(const std::string& header, const std::vector<std::string>& rows) {
  static const char filler[] = {'O', 'Y', 'G', 'P'};
  std::string s = "map Bot\nscore 100\ncolours Orange Yellow Green Purple\n" + header + "blocks\n";
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      std::string tok(1, filler[(x + 2 * y) % 4]);
      if (y < static_cast<int>(rows.size()) && 2 * x < static_cast<int>(rows[static_cast<size_t>(y)].size()) &&
          rows[static_cast<size_t>(y)][static_cast<size_t>(2 * x)] != '.')
        tok = std::string(1, rows[static_cast<size_t>(y)][static_cast<size_t>(2 * x)]);
      s += tok + (x < 8 ? " " : "\n");
    }
  }
  s += "back\n";
  for (int y = 0; y < 9; ++y) s += "# # # # # # # # #\n";
  return s;
}

stagemap::StageContent Content(const std::string& source) {
  stagemap::StageContent c;
  std::vector<stagemap::SourceError> errors;
  auto m = stagemap::CompileMapSource(source, "fixture", errors);
  for (const auto& e : errors) ADD_FAILURE() << e.ToString();
  if (!m) return c;
  c.maps.emplace(m->mName, *m);
  StageData s;
  s.miIndex = 1;
  s.miMapCount = 1;
  s.mMapName[0] = m->mName;
  s.miWayPoint[0] = 1;
  c.stages.push_back(s);
  return c;
}

stagebot::Result Play(const std::string& source, uint64_t seed = 1) {
  eng::Resources::SetRoot(GH_ASSETS_DIR);
  stagebot::Session session(Content(source));
  EXPECT_TRUE(session.Ready());
  return session.Play(1, seed);
}

// Row 2 holds a red swap (R R . R), row 6 a blue one (B B . B): one move takes one of them.
const std::vector<std::string> kRedAndBlue = {"", "", ". . R R . R", "", "", "", ". . B B . B"};

TEST(StageBotTest, TheSwapOfTheGoalColourIsTaken) {
  for (const char* colour : {"Red", "Blue"}) {
    const auto r = Play(Map("moves 1\nmission Block " + std::string(colour) + " 3\n", kRedAndBlue));
    EXPECT_TRUE(r.cleared) << colour << ": " << r.end;
    EXPECT_EQ(r.turns, 1) << colour;
    EXPECT_EQ(r.firstError, "") << colour;
  }
}

TEST(StageBotTest, PlaysToTheClearOrToTheLastMove) {
  const auto clear = Play(Map("moves 6\nmission Block Red 3\n", kRedAndBlue));
  EXPECT_TRUE(clear.cleared) << clear.end;
  EXPECT_EQ(clear.end, "clear");
  EXPECT_EQ(clear.movesGiven, 6);
  EXPECT_EQ(clear.movesLeft, 5);  // counted when the goal is met, before the finale spends them
  EXPECT_GT(clear.score, 0);
  EXPECT_GE(clear.stars, 1);

  const auto fail = Play(Map("moves 3\nmission Block Red 50\n", kRedAndBlue));
  EXPECT_FALSE(fail.cleared);
  EXPECT_EQ(fail.end, "fail");
  EXPECT_EQ(fail.turns, 3);
  EXPECT_EQ(fail.movesLeft, 0);
  EXPECT_EQ(fail.stars, 0);
}

TEST(StageBotTest, ASeedPlaysTheSameEveryTime) {
  const std::string src = Map("moves 12\nmission Score 100000\n", kRedAndBlue);
  const auto a = Play(src, 5), b = Play(src, 5);
  auto play = [](const stagebot::Result& r) { return std::tuple(r.end, r.movesLeft, r.score, r.turns, r.frames); };
  EXPECT_EQ(play(a), play(b));
  EXPECT_EQ(a.turns, 12);
  stagebot::Result back;
  ASSERT_TRUE(stagebot::FromLine(stagebot::ToLine(a), back));
  EXPECT_EQ(back.score, a.score);
  EXPECT_EQ(back.frames, a.frames);
}

}  // namespace
