// A long play on a kraken board, played by the stage bot's player through the game's own stage
// set-up and turn loop: the two pushing tentacles face each other across the row under the
// kraken, and every push and refill has to hand its blocks back to the pool. The row pushed from
// both ends at once, and the refills queued above cells that were already full, kept a few
// blocks more out of the pool each turn; some seventy turns in it ran dry, the spawn cells stayed
// empty ("Buffer empty!!!") and the board waited for ever.
#include <gtest/gtest.h>

#include <string>

#include "engine/Resources.h"
#include "tools/stagebot/Bot.h"

namespace {

const char* kKrakenBoard = R"(map LP_Kraken
moves 84
mission Boss_Stage 1
score 1000
colours Red Yellow Green Blue Purple
boss 1
back
# # # # # # # # #
# # # # # # # # #
# # # # # # # # #
# # # # # # # # #
# # # # # # # # #
# # # # # # # # #
# # # # # # # # #
# # # # # # # # #
# # # # # # # # #
front
. . .          .          .          .          .          . .
. . BossP1Tile .          .          .          BossP1Tile . .
. . .          BossKraken BossKraken BossKraken .          . .
. . BossP2Tile BossKraken BossKraken BossKraken BossP2Tile . .
. . .          BossKraken BossKraken BossKraken .          . .
. . BossP3Tile .          .          .          BossP3Tile . .
. . .          .          .          .          .          . .
. . .          .          .          .          .          . .
. . .          .          .          .          .          . .
fall
v v v v v v v v v
v v . v v v . v v
v v v . . . v v v
v v . . . . . v v
v v v . . . v v v
v v . v v v . v v
v v v v v v v v v
v v v v v v v v v
. . . . . . . . .
)";

TEST(LongPlay, EightyFourMovesOnAKrakenBoardNeverRunOutOfBlocks) {
  eng::Resources::SetRoot(GH_ASSETS_DIR);
  stagemap::StageContent content;
  std::vector<stagemap::SourceError> errors;
  auto map = stagemap::CompileMapSource(kKrakenBoard, "fixture", errors);
  for (const auto& e : errors) ADD_FAILURE() << e.ToString();
  ASSERT_TRUE(map);
  StageData stage;
  stage.miIndex = 280;  // a boss stage of the game, for the boss's strength
  stage.miMapCount = 1;
  stage.mMapName[0] = map->mName;
  stage.miWayPoint[0] = 1;
  content.maps.emplace(map->mName, *map);
  content.stages.push_back(stage);
  stagebot::Session session(content);
  ASSERT_TRUE(session.Ready());
  const stagebot::Result r = session.Play(280, 1, true);
  EXPECT_EQ(r.firstError, "");
  EXPECT_TRUE(r.cleared) << r.end;
  EXPECT_GT(r.turns, 40) << "the play is long enough to have run the pool dry";
}

}  // namespace
