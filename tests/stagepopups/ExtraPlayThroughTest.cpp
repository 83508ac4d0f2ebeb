// The challenge's first level, as shipped, played through the real stage screen: the level list's
// play button, the extra start popup, the stage bot's swaps dragged on the board until the turn
// loop's mission test clears each stage, the moves left carried into the next stage, the finale
// only on the level's last stage, the level's end, and its reward taken once from the level list.
#include <algorithm>
#include <set>
#include <utility>

#include "lobby/ExtraList.h"
#include "stage/ExtraPopups.h"
#include "tests/stagepopups/PlayThroughFixture.h"
#include "tools/stagebot/Bot.h"

namespace {

// The gameplay seed of the runs. The bot clears a level-1 stage on its own moves about every
// other seed, so the whole level needs a seed that carries it through: of seeds 1 to 40, 5, 7, 17,
// 19 and 40 clear all five stages. A change to level 1's maps or to the board's draws may need
// another seed (run the test with the others until one clears).
constexpr uint64_t kSeed = 19;

class ExtraPlayThroughTest : public PlayThroughFixture {
 protected:
  void SetUp() override {
    PlayThroughFixture::SetUp();
    ASSERT_NE(TableReader::instance, nullptr);
    TableReader::instance->SettingExtraStageData();
    ASSERT_EQ(gm->extraStageDic.count(1), 1u);
    ASSERT_FALSE(gm->extraStageDic.at(1).levelDataArray.empty());
  }
  const LevelData& LevelOne() const { return gm->extraStageDic.at(1).levelDataArray.front(); }
  // The stage-table number of the challenge's position p (extra stages follow the story's).
  int StageNo(int p) const { return gm->miMaxStageNo + p; }
  // The moves a stage gives of its own: those of its maps.
  int OwnMoves(int p) const {
    const StageData* s = gm->mStageTable.Get(StageNo(p));
    int sum = 0;
    for (int i = 0; s && i < std::min(s->miMapCount, 6); ++i)
      if (const MapData* m = gm->mMapTable.Get(s->mMapName[static_cast<size_t>(i)])) sum += m->miMoveCount;
    return sum;
  }
  // The stage bot's swap on the board as it stands, ties drawn from a stream of `seed`. A swap
  // the board sent back (no move spent) is not chosen again until a move has been spent.
  Chooser BotSwaps(uint64_t seed) {
    struct State {
      explicit State(uint64_t s) : picker(s) {}
      eng::Random picker;
      std::set<std::pair<int, int>> refused;
      stagebot::Swap last;
      int movesAtLast = -1;
    };
    auto st = std::make_shared<State>(seed);
    return [this, st](int& idx, Direction& dir) {
      if (st->movesAtLast == gm->miMoveCount) st->refused.insert({st->last.cell, static_cast<int>(st->last.dir)});
      else st->refused.clear();
      const stagebot::Swap sw = stagebot::ChooseSwap(*gm, st->picker, st->refused);
      if (sw.cell < 0) return false;
      st->last = sw;
      st->movesAtLast = gm->miMoveCount;
      idx = sw.cell;
      dir = sw.dir;
      return true;
    };
  }
  // From the level list's play button to the first stage's play, the gameplay streams seeded.
  void StartLevelOne() {
    ExtraType1Popup* list = OpenList();
    ASSERT_NE(list, nullptr);
    eng::Random::SeedAll(kSeed);
    Tap(list->Row(0)->playBtn.get());
    Frames(30);
    TapStart();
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
  // Plays position p of level 1 with the bot's swaps until its result popup opens.
  ResultExtraPopup* PlayStage(int p) {
    const int given = gm->miMoveCount;
    const int played = PlayUntilResult(gm->miMoveCount, BotSwaps(kSeed * 100 + static_cast<uint64_t>(p)));
    fprintf(stderr, "DBG pos %d given %d played %d left %d complete %d goals", p, given, played, gm->miMoveCount, (int)gm->mbStageComplete);
    for (int k = 0; k < 3; ++k) fprintf(stderr, " %d/%d", gm->GetMissionBlockCount(k), gm->GetMissionCount(k, true));
    fprintf(stderr, "\n");
    return gm->mResultExtraPopupUI.get();
  }
  std::string State0() const { return EncryptedPlayerPrefs::GetString("Extra_1_State_0"); }
};

TEST_F(ExtraPlayThroughTest, LevelOnePlayedStageByStageWithTheMovesCarriedThenItsRewardOnce) {
  const LevelData& level = LevelOne();
  const ExtraStageRow& row = *TableReader::instance->extraStageData.front();
  // The shipped stages the table names for level 1.
  ASSERT_EQ(gm->mStageTable.Get(StageNo(level.startNum))->mMapName[0], row.StartFileName);
  ASSERT_EQ(gm->mStageTable.Get(StageNo(level.endNum))->mMapName[0], row.EndFileName);
  const int first = level.startNum, last = level.endNum, count = level.containStageCount;
  ASSERT_EQ(count, last - first + 1);
  const std::string of = " / " + std::to_string(count);
  const int coins = gm->GetiCoin();
  StartLevelOne();

  int carried = 0;
  for (int p = first; p <= last; ++p) {
    SCOPED_TRACE("position " + std::to_string(p));
    ASSERT_TRUE(UntilPlay());
    EXPECT_EQ(gm->nowGameType, StageValues::GameType::Type1);
    EXPECT_EQ(gm->miExtraStageNo, StageNo(p));
    // The stage's own moves and those the stage before left over.
    EXPECT_EQ(gm->miMoveCount, OwnMoves(p) + carried);
    EXPECT_EQ(gm->GetInt_admission(), 4);
    ResultExtraPopup* r = PlayStage(p);
    if (p == last) {
      // The finale of the moves left: the player speeds it up and waits for the result.
      if (eng::Object* skip = field->GetObject()->Find("SkipButten/CollSKip")) Tap(skip);
      for (int f = 0; f < 60 * 240 && !gm->mResultExtraPopupUI.get(); ++f) engine.RunFrame();
      r = gm->mResultExtraPopupUI.get();
    }
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->cleared) << "not cleared with seed " << kSeed;
    EXPECT_EQ(gm->GetInt_admission(), 5);  // the life comes back with the clear
    Frames(60);
    eng::Object* o = r->GetObject();
    const int done = p - first + 1;
    EXPECT_EQ(LabelText(o, "Popup/Center/Progress/Label"), std::to_string(done) + of);
    if (p < last) {
      // No finale: the moves left stay unspent and go on with the level.
      carried = gm->miMoveCount;
      EXPECT_GT(carried, 0);
      EXPECT_EQ(LabelText(o, "Popup/Center/Ment"), "Moves Left : " + std::to_string(carried));
      EXPECT_EQ(State0(), "0_" + std::to_string(p + 1) + "_" + std::to_string(carried) + "_0");
      Tap(o->Find("Popup/Button/BtnNext"));
      Frames(30);
      StartExtraPopup* next = gm->mStartExtraPopup.get();
      ASSERT_NE(next, nullptr);
      EXPECT_EQ(next->StageNumber_int, StageNo(p + 1));
      EXPECT_EQ(LabelText(next->GetObject(), "Popup/Center/Progress/Label"), std::to_string(done) + of);
      TapStart();
    } else {
      // The last stage: the finale spent the moves left, the level is finished and level 2 open.
      EXPECT_EQ(LabelText(o, "Popup/Center/Ment"), "Level Clear!");
      EXPECT_TRUE(ActiveAt(o, "Popup/Button/BtnClose"));
      EXPECT_EQ(State0(), "0_" + std::to_string(last + 1) + "_0_1");
      EXPECT_EQ(EncryptedPlayerPrefs::GetString("Extra_1_Level"), "1_1");
      Tap(o->Find("Popup/Button/BtnClose"));
    }
  }
  ASSERT_TRUE(UntilScene("Lobby"));
  EXPECT_EQ(gm->nowGameType, StageValues::GameType::Normal);
  EXPECT_TRUE(gm->IsExtraRewardReady());

  // The level list: level 1 finished with its box open and gold, level 2 playable.
  ExtraType1Popup* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(LabelText(list->Row(0)->GetObject(), "Progress/Label"), std::to_string(count) + of);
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
  EXPECT_EQ(State0(), "0_" + std::to_string(last + 1) + "_0_2");
}

// A failed stage sends the level back to its first stage: the first stage cleared as above, the
// second played by a player who drags any match, out of moves with its goals open; the lobby
// button, then the list's row offers play from stage 1 again with an empty bar.
TEST_F(ExtraPlayThroughTest, AFailureSendsTheLevelBackToItsFirstStage) {
  const int first = LevelOne().startNum;
  const std::string of = " / " + std::to_string(LevelOne().containStageCount);
  StartLevelOne();
  ASSERT_TRUE(UntilPlay());
  ResultExtraPopup* r = PlayStage(first);
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(r->cleared);
  const int carried = gm->miMoveCount;
  Frames(60);
  Tap(r->GetObject()->Find("Popup/Button/BtnNext"));
  Frames(30);
  TapStart();
  ASSERT_TRUE(UntilPlay());
  EXPECT_EQ(gm->miMoveCount, OwnMoves(first + 1) + carried);
  // No continue offer on an extra stage: the failure at once.
  PlayUntilResult(gm->miMoveCount, AnyRun(kSeed));
  r = gm->mResultExtraPopupUI.get();
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->cleared);
  EXPECT_EQ(gm->miMoveCount, 0);
  EXPECT_EQ(LabelText(r->GetObject(), "Popup/Center/Progress/Label"), "1" + of);
  EXPECT_EQ(State0(), "0_0_0_0");
  EXPECT_EQ(Count("Effect_StageFailPopup"), 1);
  Frames(60);
  Tap(r->GetObject()->Find("Popup/Button/BtnLobby"));
  ASSERT_TRUE(UntilScene("Lobby"));
  EXPECT_EQ(gm->nowGameType, StageValues::GameType::Normal);
  ExtraType1Popup* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(LabelText(list->Row(0)->GetObject(), "PlayBtn/Label"), "Play");
  EXPECT_EQ(LabelText(list->Row(0)->GetObject(), "Progress/Label"), "0" + of);
}

}  // namespace
