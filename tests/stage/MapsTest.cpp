// A stage of two maps: the second map's blocks wait untouched while the first is played (no
// fall worked out on the other map's cells, no colour bomb reaching across), and the finale on
// the last map ends although a special block stays behind on the first.
#include "tests/stage/StageFixture.h"

namespace {

class MapsTest : public StageFixture {
 protected:
  // The kinds on every cell of map k, "-" where a cell holds no block.
  std::string MapBlocks(int k) const {
    std::string out;
    for (int i = 0; i < 81; ++i) {
      const BlockData* b = gm->GetBlockData(k, i);
      out += b ? std::string(BlockTypeName(b->mType)) + "/" + std::to_string(static_cast<int>(b->mSType)) : "-";
      out += i % 9 == 8 ? "\n" : " ";
    }
    return out;
  }
};

TEST_F(MapsTest, TheSecondMapWaitsUntouchedAndTheLastOneEndsInAClear) {
  // Map 1: a colour bomb beside a red (the swap takes every red of the map) and a blue line
  // block that nothing sets off. Map 2: reds that the colour bomb must not reach.
  const std::string first = Map("First", "moves 6\nmission Block Red 3\n",
                                {"R . R . R", "", "", "", ". . . . . . . BlueBlock_V", "", ". . . ColorBomb R", "", "R . R . R . . . R"});
  const std::string second = Map("Second", "moves 6\nmission Block Red 3\n", {"", "", "R R . R", "", "R"});
  StartStage({first, second}, 5);
  ASSERT_GT(RunUntilState(GameState::InputWait), 0);
  const std::string waiting = MapBlocks(1);
  ASSERT_EQ(waiting.find('-'), std::string::npos) << waiting;

  ASSERT_TRUE(Swap(3, 6, Direction::Right));
  ASSERT_GT(RunUntil([&] { return gm->miCurFieldMapsIndex == 1 && gm->mgamestate == GameState::InputWait; }, 4000), 0)
      << TakeStates();
  EXPECT_EQ(MapBlocks(1), waiting);

  if (!gm->mbStageComplete) ASSERT_TRUE(Swap(3, 2, Direction::Left));
  EXPECT_GT(RunUntilState(GameState::ResultClear, 6000), 0) << TakeStates();
}

}  // namespace
