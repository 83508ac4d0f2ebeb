// The challenge's first level played through the real stage screen: the level list's play button,
// the extra start popup, swaps on the board until the turn loop's mission test clears each stage,
// the moves left carried into the next stage, the finale only on the level's last stage, the
// level's end, and its reward taken once from the level list.
#include "lobby/ExtraList.h"
#include "stage/ExtraPopups.h"
#include "tests/stagepopups/PlayThroughFixture.h"

namespace {

// Five score stages of eight moves; one more whose goal three moves cannot meet.
const char* kLevelStages[] = {
    "map PT_X1\nmoves 8\nmission Score 300\nscore 300\ncolours Red Yellow Green Blue\n",
    "map PT_X2\nmoves 8\nmission Score 300\nscore 300\ncolours Red Yellow Green Blue\n",
    "map PT_X3\nmoves 8\nmission Score 300\nscore 300\ncolours Red Yellow Green Blue\n",
    "map PT_X4\nmoves 8\nmission Score 300\nscore 300\ncolours Red Yellow Green Blue\n",
    "map PT_X5\nmoves 8\nmission Score 300\nscore 300\ncolours Red Yellow Green Blue\n",
};

class ExtraPlayThroughTest : public PlayThroughFixture {
 protected:
  // The hand-made stages become the first extra stages: no story stages before them, so the
  // challenge's level 1 (positions 1 to 5) is stages 1 to 5 of the table.
  void UseLevelStages(std::vector<const char*> headers) {
    UseFixtureStages(std::move(headers));
    gm->miMaxStageNo = 0;
    ASSERT_NE(TableReader::instance, nullptr);
    TableReader::instance->SettingExtraStageData();
    ASSERT_EQ(gm->extraStageDic.count(1), 1u);
  }
  ExtraType1Popup* OpenList() {
    ExtraType1Popup* list = gm->ShowExtraType1Popup();
    Frames(30);
    return list;
  }
  void TapStart() {
    StartExtraPopup* p = gm->mStartExtraPopup.get();
    ASSERT_NE(p, nullptr);
    Tap(p->GetObject()->Find("Popup/Bottom/StartBtn"));
  }
  // Input waits once the carried moves have landed after the goal announcement.
  bool UntilPlay() {
    if (!UntilInputWait()) return false;
    Frames(60 * 2);
    return UntilInputWait();
  }
  std::string State0() const { return EncryptedPlayerPrefs::GetString("Extra_1_State_0"); }
};

TEST_F(ExtraPlayThroughTest, LevelOnePlayedStageByStageWithTheMovesCarriedThenItsRewardOnce) {
  std::vector<const char*> stages(std::begin(kLevelStages), std::end(kLevelStages));
  UseLevelStages(stages);
  const int coins = gm->GetiCoin();
  ExtraType1Popup* list = OpenList();
  ASSERT_NE(list, nullptr);
  Tap(list->Row(0)->playBtn.get());
  Frames(30);
  TapStart();

  int carried = 0;
  for (int s = 1; s <= 5; ++s) {
    SCOPED_TRACE("stage " + std::to_string(s));
    ASSERT_TRUE(UntilPlay());
    EXPECT_EQ(gm->nowGameType, StageValues::GameType::Type1);
    EXPECT_EQ(gm->miExtraStageNo, s);
    // The stage's own eight moves and those the stage before left over.
    EXPECT_EQ(gm->miMoveCount, 8 + carried);
    EXPECT_EQ(gm->GetInt_admission(), 4);
    const int budget = gm->miMoveCount;
    const int played = PlayUntilResult(budget);
    if (s == 5) {
      // The finale of many moves left: the player speeds it up and waits for the result.
      if (eng::Object* skip = field->GetObject()->Find("SkipButten/CollSKip")) Tap(skip);
      for (int f = 0; f < 60 * 240 && !gm->mResultExtraPopupUI.get(); ++f) engine.RunFrame();
    }
    ResultExtraPopup* r = gm->mResultExtraPopupUI.get();
    ASSERT_NE(r, nullptr) << "not cleared in " << played << " moves";
    ASSERT_TRUE(r->cleared);
    EXPECT_EQ(gm->GetInt_admission(), 5);  // the life comes back with the clear
    Frames(60);
    eng::Object* o = r->GetObject();
    EXPECT_EQ(LabelText(o, "Popup/Center/Progress/Label"), std::to_string(s) + " / 5");
    if (s < 5) {
      // No finale: the moves left stay unspent and go on with the level.
      carried = gm->miMoveCount;
      EXPECT_GT(carried, 0);
      EXPECT_EQ(LabelText(o, "Popup/Center/Ment"), "Moves Left : " + std::to_string(carried));
      EXPECT_EQ(State0(), "0_" + std::to_string(s + 1) + "_" + std::to_string(carried) + "_0");
      Tap(o->Find("Popup/Button/BtnNext"));
      Frames(30);
      StartExtraPopup* next = gm->mStartExtraPopup.get();
      ASSERT_NE(next, nullptr);
      EXPECT_EQ(next->StageNumber_int, s + 1);
      EXPECT_EQ(LabelText(next->GetObject(), "Popup/Center/Progress/Label"), std::to_string(s) + " / 5");
      TapStart();
    } else {
      // The last stage: the finale spent the moves left, the level is finished and level 2 open.
      EXPECT_EQ(LabelText(o, "Popup/Center/Ment"), "Level Clear!");
      EXPECT_TRUE(ActiveAt(o, "Popup/Button/BtnClose"));
      EXPECT_EQ(State0(), "0_6_0_1");
      EXPECT_EQ(EncryptedPlayerPrefs::GetString("Extra_1_Level"), "1_1");
      Tap(o->Find("Popup/Button/BtnClose"));
    }
  }
  ASSERT_TRUE(UntilScene("Lobby"));
  EXPECT_EQ(gm->nowGameType, StageValues::GameType::Normal);
  EXPECT_TRUE(gm->IsExtraRewardReady());

  // The level list: level 1 finished with its box open and gold, level 2 playable.
  list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(LabelText(list->Row(0)->GetObject(), "Progress/Label"), "5 / 5");
  EXPECT_EQ(list->Row(0)->rewardBox_Texture.get()->spriteName(), "tresurebox_open_gold");
  EXPECT_FALSE(ActiveAt(list->Row(1)->GetObject(), "PlayBtn/Lock"));
  EXPECT_TRUE(ActiveAt(list->Row(2)->GetObject(), "PlayBtn/Lock"));
  const auto [kind, amount] = TableReader::instance->GetExtraReward(1, 0);
  ASSERT_EQ(kind, "Gold");
  Tap(list->Row(0)->rewardBtn.get());
  Frames(30);
  ASSERT_NE(gm->mExtraLevelRewardPopup.get(), nullptr);
  EXPECT_EQ(gm->GetiCoin(), coins + amount);
  Tap(gm->mExtraLevelRewardPopup.get()->GetObject()->Find("Popup/Bottom/BtnCheck"));
  Frames(30);
  EXPECT_FALSE(gm->IsExtraRewardReady());
  // Once: the box is open and empty.
  Tap(list->Row(0)->rewardBtn.get());
  Frames(30);
  EXPECT_EQ(gm->GetiCoin(), coins + amount);
  EXPECT_EQ(list->Row(0)->rewardBox_Texture.get()->spriteName(), "tresurebox_open");
  EXPECT_EQ(State0(), "0_6_0_2");
}

// A failed stage sends the level back to its first stage: the lobby button, then the list's row
// offers play from stage 1 again with an empty bar.
TEST_F(ExtraPlayThroughTest, AFailureSendsTheLevelBackToItsFirstStage) {
  UseLevelStages({kLevelStages[0], kHardStage});
  ExtraType1Popup* list = OpenList();
  ASSERT_NE(list, nullptr);
  Tap(list->Row(0)->playBtn.get());
  Frames(30);
  TapStart();
  ASSERT_TRUE(UntilPlay());
  ASSERT_NE(PlayUntilResult(8), 0);
  ASSERT_NE(gm->mResultExtraPopupUI.get(), nullptr);
  const int carried = gm->miMoveCount;
  Tap(gm->mResultExtraPopupUI.get()->GetObject()->Find("Popup/Button/BtnNext"));
  Frames(30);
  TapStart();
  ASSERT_TRUE(UntilPlay());
  EXPECT_EQ(gm->miMoveCount, 3 + carried);
  // Out of moves with sixty red blocks to find: no continue offer, the failure at once.
  PlayUntilResult(3 + carried);
  ResultExtraPopup* r = gm->mResultExtraPopupUI.get();
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->cleared);
  EXPECT_EQ(LabelText(r->GetObject(), "Popup/Center/Progress/Label"), "1 / 5");
  EXPECT_EQ(State0(), "0_0_0_0");
  EXPECT_EQ(Count("Effect_StageFailPopup"), 1);
  Frames(60);
  Tap(r->GetObject()->Find("Popup/Button/BtnLobby"));
  ASSERT_TRUE(UntilScene("Lobby"));
  EXPECT_EQ(gm->nowGameType, StageValues::GameType::Normal);
  list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(LabelText(list->Row(0)->GetObject(), "PlayBtn/Label"), "Play");
  EXPECT_EQ(LabelText(list->Row(0)->GetObject(), "Progress/Label"), "0 / 5");
}

}  // namespace
