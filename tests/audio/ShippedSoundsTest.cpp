// The shipped sound tables and clips: every key the game plays loads with a clip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/SoundManager.h"
#include "data/TableReader.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"

using namespace eng;

namespace {

// These keys are kept by hand and looked up one by one in the loaded clip map, so a lost table row
// or clip shows up under its key name. Adding or removing a key also means changing the count
// checked in the test below.
const char* const kPlayedKeys[] = {
    "Effect_BlockMove", "Effect_BlockMoveBack", "Effect_BlockShuffle", "Effect_ButtonCancel", "Effect_ButtonClose",
    "Effect_ButtonNormal", "Effect_BuyShopProduct", "Effect_Combo_Excellent", "Effect_Combo_Good",
    "Effect_Combo_Great", "Effect_DarumaOpen", "Effect_DarumaOpen_Show", "Effect_EventIconBell",
    "Effect_EventMovesPlus", "Effect_EventPopup", "Effect_GoldIncrease", "Effect_InGame_GetStar", "Effect_Ink_Spread",
    "Effect_MatchingBlock_Normal", "Effect_MatchingLine", "Effect_MissionPopup", "Effect_OpenAttendPopup",
    "Effect_OpenPopup", "Effect_OpenStartPopup", "Effect_Pang_Artifact", "Effect_Pang_BSlate", "Effect_Pang_Bag",
    "Effect_Pang_BlockBlock", "Effect_Pang_Bubble", "Effect_Pang_Bubble_Cancer",
    "Effect_Pang_Bubble_Cancer_SpreadBubble", "Effect_Pang_Castella", "Effect_Pang_Cave",
    "Effect_Pang_ColorLessBlock", "Effect_Pang_ColorLessBlockDestroy", "Effect_Pang_Compass", "Effect_Pang_DisBlock",
    "Effect_Pang_Fslate", "Effect_Pang_Geysers", "Effect_Pang_Geysers_FlyingBubble", "Effect_Pang_GoldBar",
    "Effect_Pang_GoldBarBox", "Effect_Pang_HittingBoss", "Effect_Pang_Ice", "Effect_Pang_InkCan",
    "Effect_Pang_JewelDust", "Effect_Pang_JewelTile", "Effect_Pang_Letter_Lock", "Effect_Pang_Letter_Unlock",
    "Effect_Pang_MapExtend", "Effect_Pang_Marble_Off", "Effect_Pang_Marble_On", "Effect_Pang_Paint",
    "Effect_Pang_Prison", "Effect_Pang_Scroll", "Effect_Pang_ThrowRockBoss", "Effect_Pang_TimeBomb_Blast",
    "Effect_Pang_TimeBomb_Matching", "Effect_Pang_Torch", "Effect_Pang_TreasureBoxClose",
    "Effect_Pang_TreasureBoxOpen", "Effect_PausePopup", "Effect_RollingPan", "Effect_Set_Boost",
    "Effect_Skill_ColorBomb", "Effect_Skill_CrossBomb", "Effect_Skill_Hammer", "Effect_Skill_Swap",
    "Effect_Skill_SwapEnd", "Effect_StageClearPopup", "Effect_StageClearStar1", "Effect_StageClearStar2",
    "Effect_StageClearStar3", "Effect_StageFailPopup", "Effect_StageStart", "Effect_StarOpen", "Effect_StarOpen_Show",
    "Effect_SuccessPurchase", "Effect_UseBomb", "Effect_UseBombX2", "Effect_UseColorBombX2", "Effect_UseColorBomb_1",
    "Effect_UseColorBomb_2", "Effect_UseLine", "Effect_UseLineBomb", "Effect_Voice_CreateBomb",
    "Effect_Voice_CreateColorBomb", "Voice_Corwin_Exclamation", "Voice_Corwin_Fun", "Voice_Silver_ColorBomb",
    "Voice_Silver_Exclamation", "Voice_Silver_Happy", "Voice_Silver_UseBomb", "Voice_Silver_UseLine",
    "Voice_Silver_UseLineXBomb"};

TEST(ShippedSounds, EveryPlayedKeyHasAClip) {
  // The resource root is shared by the whole process, so the old one is kept to be put back for
  // later tests.
  const auto oldRoot = Resources::Root();
  Resources::SetRoot(GH_AUDIO_ASSETS_DIR);
  std::vector<std::string> warnings;
  SetLogSink([&](LogLevel level, const std::string& t) {
    // Warnings and errors are gathered here and reported at the end, so a bad table row that
    // affects none of the listed keys still fails the test.
    if (level >= LogLevel::Warning) warnings.push_back(t);
  });
  {
    // The inner block ends the engine's life while the sink is still set, so warnings logged
    // during its shutdown are gathered too.
    Engine engine{EngineConfig{true, true}};
    engine.RegisterScene("S", [](Scene&) {});
    engine.LoadSceneNow("S");
    auto* store = Object::Create("Tables")->AddComponent<TableReader>();
    TableReader::instance = store;
    // The three tables must be in the store before LoadingSound runs, since it builds the clip map
    // from their rows.
    store->ReadTable_Effect_Popup();
    store->ReadTable_Effect_Block();
    store->ReadTable_Voice();
    SoundManager* sm = SoundManager::Instance();
    sm->LoadingSound();
    // No frame runs between the call and this check, so loading has to finish within the call
    // itself.
    ASSERT_TRUE(sm->SoundLoadingComplete);
    EXPECT_EQ(sizeof(kPlayedKeys) / sizeof(kPlayedKeys[0]), 95u);
    for (const char* key : kPlayedKeys) {
      auto it = sm->Test_Clips().find(key);
      // This has to be an ASSERT, because the next line reads through the iterator and the end of
      // the map must not be dereferenced.
      ASSERT_NE(it, sm->Test_Clips().end()) << key;
      // A clip of length 0 would be found in the map yet play nothing.
      EXPECT_GT(it->second->Length(), 0.f) << key;
    }
    // The static pointer is cleared while the store still exists, so it does not outlast the
    // engine that owns the scene.
    TableReader::instance = nullptr;
  }
  SetLogSink(nullptr);
  Resources::SetRoot(oldRoot);
  // ADD_FAILURE does not stop the test, so one run lists every gathered warning.
  for (auto& w : warnings) ADD_FAILURE() << w;
}

}  // namespace
