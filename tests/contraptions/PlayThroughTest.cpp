// One shipped stage per gimmick played from its start to a clear through the game's own stage
// set-up and turn loop, by the stage bot's player with a fixed seed; the gimmick is seen to act
// on the way (by the sounds the board plays).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "board/TileHitPart.h"
#include "engine/Resources.h"
#include "tools/stagebot/Bot.h"

namespace {

struct Case {
  const char* gimmick;
  int stage;
  uint64_t seed;
  const char* sound;  // played when the gimmick acts
};

std::ostream& operator<<(std::ostream& o, const Case& c) { return o << c.gimmick; }

class GimmickPlayThrough : public ::testing::TestWithParam<Case> {};

TEST_P(GimmickPlayThrough, ClearsItsStage) {
  const Case& c = GetParam();
  eng::Resources::SetRoot(GH_ASSETS_DIR);
  const stagemap::StageContent content = stagemap::CompileStageFolder(GH_STAGE_SOURCES);
  ASSERT_TRUE(content.errors.empty()) << content.errors.front();
  std::map<std::string, int> heard;
  stagebot::Session session(content);
  ASSERT_TRUE(session.Ready());
  gBoardSoundListener = [&](const std::string& key) { heard[key] += 1; };
  const stagebot::Result r = session.Play(c.stage, c.seed);
  gBoardSoundListener = {};
  EXPECT_TRUE(r.cleared) << "stage " << c.stage << " seed " << c.seed << ": " << r.end;
  EXPECT_EQ(r.firstError, "");
  EXPECT_GT(heard[c.sound], 0) << c.gimmick << " never acted (" << c.sound << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Stages, GimmickPlayThrough,
    ::testing::Values(Case{"thorns", 146, 1, "Effect_Pang_Thorn"}, Case{"random boxes", 150, 1, "Effect_Pang_Fslate"},
                      Case{"ghosts", 154, 1, "Effect_Pang_Ghost"}, Case{"ghost boxes", 156, 3, "Effect_Pang_Ghost"},
                      Case{"candles", 157, 1, "Effect_Pang_GhostOut"}, Case{"conveyors", 161, 1, "Effect_Conveyor"},
                      Case{"geysers", 166, 1, "Effect_Pang_Geysers_FlyingBubble"},
                      Case{"cannons", 171, 1, "Effect_CannonFire"}, Case{"rockets", 175, 1, "Effect_RocketLaunch"},
                      Case{"scrolls", 183, 3, "Effect_Pang_Scroll"}, Case{"crayon boxes", 187, 1, "Effect_Pang_CrayonBox"},
                      Case{"paintings", 191, 1, "Effect_Pang_Paint"}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string n = info.param.gimmick;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

}  // namespace
