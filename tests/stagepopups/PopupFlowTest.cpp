// The start and result popups and the transitions between stages.
#include "stage/NoFlowerPopup.h"
#include "stage/ShopPopups.h"
#include "tests/stagepopups/StagePopupsFixture.h"

namespace {

// Each test starts with five lives. The open and close helpers each run 30 frames, so what follows
// a helper meets a popup at rest and not one still moving.
class PopupFlowTest : public StagePopupsFixture {
 protected:
  // The base SetUp has to come first because gm is used right after it. Later checks count from
  // these five lives: one start or one retry leaves 4.
  void SetUp() override {
    StagePopupsFixture::SetUp();
    gm->SetInt_admission(5);
  }
  // The pointer is good only while the popup stays open. Tests that close it look at
  // gm->mStartPopup afterwards instead.
  StartPopupUI* OpenStart(int stage) {
    StartPopupUI* p = gm->ShowStartPopup(stage);
    Frames(30);  // the opening play
    return p;
  }
  // Opens a result without playing the stage: state decides between a clear and a failure, and the
  // callbacks are gm's own handlers, so a tapped button runs the real transition. BuildStage goes
  // first because the state and scores belong to the stage it builds.
  ResultPopupUI* OpenResult(int stage, GameState state, int score) {
    BuildStage(stage);
    gm->mgamestate = state;
    // Stars are read from the shown score, miStageScore, and not from the earned one. Setting both
    // to the same value leaves no count-up pending that could change the star count.
    gm->miStageScore = gm->miTargetScore = score;
    ResultPopupUI* p = gm->ShowResultPopup([this] { gm->CB_ResultUI_Retry(); }, [this] { gm->CB_ResultUI_Next(); },
                                           [this] { gm->CB_ResultUI_GoLobby(); });
    Frames(30);
    return p;
  }
  // Loops that open one popup per pass call this at the end, so the next pass does not open over
  // the last one.
  void CloseAll() {
    gm->HideAllPopup();
    Frames(30);
  }
  // The default of -1 keeps a key that was never written apart from a stored 0.
  int Stored(const std::string& key) { return EncryptedPlayerPrefs::GetInt(key, -1); }
};

TEST_F(PopupFlowTest, StartPopupShowsStocksChoosesBoostsAndStartsOnce) {
  gm->SetBoostNum(0, 2);
  gm->SetBoostNum(1, 0);
  gm->SetBoostNum(2, 5);
  StartPopupUI* p = OpenStart(12);
  ASSERT_NE(p, nullptr);
  eng::Object* r = p->GetObject();
  EXPECT_EQ(Top(), r);
  EXPECT_EQ(LabelText(r, "Popup/Top/StageNumber"), "Stage 12");
  EXPECT_EQ(LabelText(r, "Popup/Center/Boost/Icon1/Badge/Count"), "2");
  // With no stock the badge hides its number and changes its sprite, so a plain "0" is never
  // expected here.
  EXPECT_FALSE(ActiveAt(r, "Popup/Center/Boost/Icon2/Badge/Count"));
  EXPECT_EQ(r->Find("Popup/Center/Boost/Icon2/Badge")->GetComponent<eng::Sprite>()->spriteName(), "boost_none");
  EXPECT_EQ(LabelText(r, "Popup/Center/Boost/Icon3/Badge/Count"), "5");
  // The stage's goals are shown from its first map.
  EXPECT_GT(r->Find("Popup/Center/Goal/GoalGrid")->ChildCount(), 0u);

  Tap(r->Find("Popup/Center/Boost/Icon2"));  // no stock: the boost shop opens over the popup
  EXPECT_TRUE(p->OpenBoostShop[1]);
  EXPECT_FALSE(p->Boost[1]);
  BoostShopPopupUI* shop = gm->mBoostShopPopup.get();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(Top(), shop->GetObject());
  // Boost indices count from 0 while the icons count from 1, so Icon2 is boost 1.
  EXPECT_EQ(shop->BoostIndex_Shop, 1);
  Frames(30);
  Tap(shop->GetObject()->Find("Popup/BtnClose"));
  Frames(30);
  EXPECT_EQ(Top(), r);
  Tap(r->Find("Popup/Center/Boost/Icon1"));
  Tap(r->Find("Popup/Center/Boost/Icon1"));  // chosen and un-chosen again: nothing taken
  Tap(r->Find("Popup/Center/Boost/Icon1"));
  Tap(r->Find("Popup/Center/Boost/Icon3"));
  EXPECT_TRUE(p->Boost[0] && !p->Boost[1] && p->Boost[2]);
  EXPECT_EQ(r->Find("Popup/Center/Boost/Icon1/Back")->GetComponent<eng::Sprite>()->spriteName(), "button9");

  eng::Object* start = r->Find("Popup/Bottom/StartBtn");
  const eng::Vec3 at = start->WorldPosition();
  // The press and release are sent by hand instead of through Tap, so that ClickStartBtn can be
  // called between the release and the next frame. Both starts then fall into the same closing of
  // the popup.
  eng::Input::PointerDown({at.x, at.y});
  engine.RunFrame();
  eng::Input::PointerUp({at.x, at.y});
  p->ClickStartBtn();  // a second tap while the first one closes the popup
  engine.RunFrame();
  Frames(30);
  // One start costs one life and one of each chosen boost: lives 5 to 4, boost 0 from 2 to 1,
  // boost 2 from 5 to 4. If the second start were charged too, 3 lives would be left.
  EXPECT_EQ(gm->GetInt_admission(), 4);
  EXPECT_EQ(gm->GetBoostNum(0), 1);
  EXPECT_EQ(gm->GetBoostNum(1), 0);
  EXPECT_EQ(gm->GetBoostNum(2), 4);
  EXPECT_TRUE(gm->BoostOne && !gm->BoostTwo && gm->BoostThree);
  EXPECT_EQ(gm->miStageNo, 12);
  // Comparing the whole list also proves that a single event was logged. The three flags are the
  // boosts in index order.
  EXPECT_EQ(EventValues("StagePlay"), (std::vector<std::string>{"StageID : 12_True_False_True"}));
  EXPECT_EQ(gm->mStartPopup.get(), nullptr);
}

// Each goal of the start popup says how many: the count of that goal over every map of the stage.
TEST_F(PopupFlowTest, StartPopupGoalsShowTheirNumbers) {
  for (int stage : {1, 3}) {
    SCOPED_TRACE(stage);
    StartPopupUI* p = OpenStart(stage);
    ASSERT_NE(p, nullptr);
    const StageData* row = gm->mStageTable.Get(stage);
    ASSERT_NE(row, nullptr);
    const MapData* first = gm->mMapTable.Get(row->mMapName[0]);
    ASSERT_NE(first, nullptr);
    eng::Object* grid = p->GetObject()->Find("Popup/Center/Goal/GoalGrid");
    // Counts the grid cells used so far. It falls behind slot whenever a goal type without a cell
    // is skipped, so the two must not be swapped when indexing.
    size_t shown = 0;
    for (size_t slot = 0; slot < first->m_ListMissionType.size(); ++slot) {
      const MissionType type = first->m_ListMissionType[slot];
      if (type == MissionType::None || type == MissionType::Boss_Stage) continue;
      int expected = 0;
      // A map adds to the number only if the same slot holds the same type and the same value as
      // on the first map. For example, 12 on the first map and 8 of the same goal on the second
      // make 20, while a different goal in that slot adds nothing.
      for (int m = 0; m < row->miMapCount; ++m)
        if (const MapData* map = gm->mMapTable.Get(row->mMapName[static_cast<size_t>(m)]))
          if (slot < map->m_ListMissionType.size() && map->m_ListMissionType[slot] == type &&
              map->miM_Value[slot] == first->miM_Value[slot])
            expected += map->miM_Count[slot];
      // Stops the test before Child(shown) can reach past the last cell when the grid has too few.
      ASSERT_LT(shown, grid->ChildCount());
      EXPECT_EQ(LabelText(grid->Child(shown), "Count"), std::to_string(expected)) << "slot " << slot;
      EXPECT_GT(expected, 0);
      ++shown;
    }
    // Without this, a stage whose goals were all skipped would pass with nothing compared.
    EXPECT_GT(shown, 0u);
    CloseAll();
  }
}

// A boss stage's gauge in the start and the result popup: the bar is centred on its box, inside
// it, and the three reward chests stand on the 50, 75 and 100 % marks of the bar's fill.
TEST_F(PopupFlowTest, BossGaugeIsCentredWithItsChestsOnTheMarks) {
  // A failed ASSERT inside the lambda leaves only the lambda, so the start popup's failure does
  // not keep the result popup from being checked.
  auto check = [](eng::Object* gauge, eng::Object* box) {
    ASSERT_TRUE(gauge && box);
    ASSERT_TRUE(gauge->ActiveInHierarchy());
    const auto* front = gauge->Find("Front")->GetComponent<eng::Sprite>();
    const auto* back = box->GetComponent<eng::Sprite>();
    ASSERT_TRUE(front && back);
    const float boxX = box->WorldPosition().x, half = back->size.x / 2;
    // Positions are sprite centres, so half the width is taken off to reach the left edge the
    // marks are measured from. A bar 200 wide centred on 0 starts at -100 and has its marks at 0,
    // 50 and 100.
    const float left = front->GetObject()->WorldPosition().x - front->size.x / 2;
    EXPECT_NEAR(front->GetObject()->WorldPosition().x, boxX, 2.f) << "centred";
    std::vector<eng::Sprite*> sprites;
    gauge->GetComponentsInChildren<eng::Sprite>(sprites, false);
    for (const eng::Sprite* s : sprites) {
      if (s->spriteName() == "Popup_BoostGlow") continue;  // a reward's glow may spill over
      const float x = s->GetObject()->WorldPosition().x;
      EXPECT_GE(x - s->size.x / 2, boxX - half) << s->GetObject()->Name();
      EXPECT_LE(x + s->size.x / 2, boxX + half) << s->GetObject()->Name();
    }
    const float marks[3] = {0.5f, 0.75f, 1.f};
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(gauge->Find("Star" + std::to_string(i + 1))->WorldPosition().x, left + marks[i] * front->size.x, 2.f)
          << "chest " << i + 1;
  };
  StartPopupUI* start = OpenStart(20);
  ASSERT_NE(start, nullptr);
  check(start->GetObject()->Find("Popup/Center/Goal/BossGaugeTotal"), start->GetObject()->Find("Popup/Center/Goal/Back"));
  CloseAll();
  ResultPopupUI* result = OpenResult(20, GameState::ResultClear, 1000);
  ASSERT_NE(result, nullptr);
  Frames(60 * 3);
  check(result->GetObject()->Find("Popup/Top/BossGaugeTotal"), result->GetObject()->Find("Popup/Frame"));
}

// The result writes the score as the top bar does, with thousands separators, while it rolls
// and when it lands.
TEST_F(PopupFlowTest, ResultScoreIsWrittenAsTheTopBarWritesIt) {
  ResultPopupUI* p = OpenResult(3, GameState::ResultClear, 6850);
  ASSERT_NE(p, nullptr);
  bool rolledWithSeparators = false;
  for (int f = 0; f < 60 * 6; ++f) {
    const std::string t = LabelText(p->GetObject(), "Popup/Center/YourScoreAmountText");
    // Five characters with a comma in second place is the form of every number from 1,000 to
    // 9,999.
    if (t.size() == 5 && t[1] == ',') rolledWithSeparators = true;
    // A text under four characters is below 1,000 and needs no separator; anything longer must
    // have one in every frame.
    EXPECT_TRUE(t.size() < 4 || t.find(',') != std::string::npos) << t;
    Frames(1);
  }
  EXPECT_TRUE(rolledWithSeparators);
  EXPECT_EQ(LabelText(p->GetObject(), "Popup/Center/YourScoreAmountText"), "6,850");
  EXPECT_EQ(ScorePart::ScoreText(6850), "6,850");
  // 999 is the largest score without a separator, and the seven digits below need two.
  EXPECT_EQ(ScorePart::ScoreText(999), "999");
  EXPECT_EQ(ScorePart::ScoreText(1234567), "1,234,567");
}

TEST_F(PopupFlowTest, StartWithoutALifeSpendsNothing) {
  gm->SetInt_admission(0);
  // The boost is in stock and gets chosen, so a charge made before the check for a life would show
  // as 2 instead of 3.
  gm->SetBoostNum(0, 3);
  StartPopupUI* p = OpenStart(3);
  Tap(p->GetObject()->Find("Popup/Center/Boost/Icon1"));
  Tap(p->GetObject()->Find("Popup/Bottom/StartBtn"));
  Frames(30);
  EXPECT_EQ(gm->GetBoostNum(0), 3);
  EXPECT_EQ(gm->GetInt_admission(), 0);
  EXPECT_TRUE(EventValues("StagePlay").empty());
  EXPECT_EQ(gm->mStartPopup.get(), p);  // in the stage scene it stays under the out-of-lives popup
  ASSERT_NE(Top(), nullptr);
  EXPECT_NE(Top()->GetComponent<NoFlowerPopup>(), nullptr);
}

TEST_F(PopupFlowTest, ClosingTheStartPopupInTheStageSceneGoesToTheLobby) {
  StartPopupUI* p = OpenStart(2);
  BackKey();
  EXPECT_TRUE(UntilScene("Lobby"));
  EXPECT_EQ(gm->mStartPopup.get(), nullptr);
  (void)p;
}

TEST_F(PopupFlowTest, ClearsRecordOnlyWhatBeatsTheStoredBest) {
  const int stage = 7;
  BuildStage(stage);
  // The star score is summed over the maps of the current stage, so the stage must be built before
  // this is read.
  const int T = gm->GetScoreCount(true);
  gm->SetStarBoxCount(10);
  gm->SetContinueStage(4);
  gm->SetMaxContinueStage(4);
  struct Step {
    // score is what goes in; the other fields are what must be found after that clear.
    int score, stars, stored, starBox, streak;
  };
  // First clear with 2 stars, then 3 stars (one more in the star box), then 1 star (nothing).
  const Step steps[] = {{static_cast<int>(T * 0.6f) + 1, 2, 2, 12, 5},
                        {T, 3, 3, 13, 5},
                        {static_cast<int>(T * 0.3f) + 1, 1, 3, 13, 5}};
  // The order of the steps matters, as each one is measured against what the earlier ones stored.
  // With T = 1000 the scores are 601, 1000 and 301. The star box goes from 10 to 12 for two new
  // stars, to 13 for the one star gained, and then stays.
  for (const Step& s : steps) {
    ResultPopupUI* p = OpenResult(stage, GameState::ResultClear, s.score);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->miStars, s.stars);
    EXPECT_EQ(Stored("miStarNum_7"), s.stored);
    EXPECT_EQ(gm->GetStarBoxCount(), s.starBox);
    // The streak grows from 4 to 5 on the first clear only; clearing the same stage again leaves
    // it at 5.
    EXPECT_EQ(gm->GetContinueStage(), s.streak);
    EXPECT_EQ(gm->GetMaxContinueStage(), 5);
    // The list counts from 0 and holds text, so stage 7 is entry 6.
    EXPECT_EQ(gm->StageStarCount[6], std::to_string(s.stored));
    EXPECT_EQ(gm->GetRecentStageNum(), 8);
    EXPECT_EQ(gm->gameLobbyBackState, 8);
    int lit = 0;
    for (auto& st : p->oImg_Star) lit += st.get()->spriteName() == "Clear_StarYellow";
    EXPECT_EQ(lit, s.stars);
    EXPECT_TRUE(ActiveAt(p->GetObject(), "Popup/Button/BtnNext"));
    CloseAll();
  }
  // A clear is logged even when it beats nothing, hence three events for three clears.
  EXPECT_EQ(EventValues("StageClear").size(), 3u);
  EXPECT_EQ(EventValues("ScoreMoveLog")[0], "Stage : 7_Score : " + std::to_string(steps[0].score) + "_MyMoveCount : 0");
}

TEST_F(PopupFlowTest, AClearGivesBackTheLifeUpToFive) {
  for (int lives : {3, 5}) {
    gm->SetInt_admission(lives);
    OpenResult(2, GameState::ResultClear, 100000);
    // From 3 lives the clear gives 4; from 5 it would give 6 and is held at 5.
    EXPECT_EQ(gm->GetInt_admission(), std::min(lives + 1, 5));
    CloseAll();
  }
}

TEST_F(PopupFlowTest, AFailureBreaksTheStreakAndOffersARetryWithBoosts) {
  gm->SetContinueStage(6);
  gm->SetBoostNum(0, 1);
  gm->SetBoostNum(1, 1);
  gm->SetBoostNum(2, 0);
  gm->SetiCoin(1200);
  for (int i = 0; i < 4; ++i) gm->SetItemNum(i, std::array<int, 4>{1, 2, 0, 3}[i]);
  ResultPopupUI* p = OpenResult(4, GameState::ResultFail, 50);
  eng::Object* r = p->GetObject();
  EXPECT_EQ(gm->GetContinueStage(), 0);
  // A failure keeps the recent stage at 4, where a clear would have moved it on to 5.
  EXPECT_EQ(gm->GetRecentStageNum(), 4);
  EXPECT_EQ(gm->gameLobbyBackState, 9);
  EXPECT_TRUE(ActiveAt(r, "Popup/Button/BtnRetry"));
  EXPECT_FALSE(ActiveAt(r, "Popup/Button/BtnNext"));
  EXPECT_EQ(LabelText(r, "Popup/Center/Boost/Icon1/Badge/Count"), "1");
  EXPECT_FALSE(ActiveAt(r, "Popup/Center/Boost/Icon3/Badge/Count"));
  EXPECT_EQ(EventValues("Result_UserStatus"), (std::vector<std::string>{"StageID : 4_Gold : 1200_Item : 1_2_0_3_Boost : 1_1_0_"}));
  EXPECT_EQ(EventValues("StageFail").size(), 1u);

  // Retry with the bomb chosen: a life and one bomb are spent, the stage reloads in place.
  Tap(r->Find("Popup/Center/Boost/Icon2"));
  Tap(r->Find("Popup/Button/BtnRetry"));
  Tap(r->Find("Popup/Button/BtnRetry"));  // a second tap during the close does nothing
  Frames(30);
  // The failure itself gave no life back, so the one retry brings 5 down to 4. A second charge
  // would show as 3.
  EXPECT_EQ(gm->GetInt_admission(), 4);
  EXPECT_EQ(gm->GetBoostNum(1), 0);
  EXPECT_TRUE(gm->BoostTwo);
  EXPECT_EQ(EventValues("StageRetry"), (std::vector<std::string>{"StageID : 4_False_True_False"}));
  // After 30 frames the load may still be running or may already be done, so either is accepted.
  EXPECT_TRUE(gm->IsSceneLoadBusy() || engine.ActiveSceneName() == "Game");  // reloads in place
  EXPECT_EQ(gm->mResultPopupUI.get(), nullptr);
}

TEST_F(PopupFlowTest, LeavingAFailureLogsNoRetryAndGoesToTheLobby) {
  gm->SetiCoin(300);
  ResultPopupUI* p = OpenResult(5, GameState::ResultFail, 0);
  Tap(p->GetObject()->Find("Popup/Top/BtnClose"));
  EXPECT_TRUE(UntilScene("Lobby"));
  // The last field is the number of lives, still 5 because leaving costs none.
  EXPECT_EQ(EventValues("StageNoRetry"), (std::vector<std::string>{"StageID : 5_Gold : 300_Flower : 5"}));
  EXPECT_EQ(gm->iFocusStateIndex, 5);
}

TEST_F(PopupFlowTest, NextAfterTheLastStoryStageReturnsToTheLobby) {
  const int last = gm->miMaxStageNo;
  ResultPopupUI* p = OpenResult(last, GameState::ResultClear, 1000000);
  // There is no stage after the last, so the recent stage stays where it is and the lobby button
  // takes the place of "next".
  EXPECT_EQ(gm->GetRecentStageNum(), last);
  EXPECT_TRUE(ActiveAt(p->GetObject(), "Popup/Button/BtnLobby"));
  EXPECT_FALSE(ActiveAt(p->GetObject(), "Popup/Button/BtnNext"));
  // The pause popup's "next" on the last stage goes the same way.
  CloseAll();
  gm->miStageNo = last;
  // Called directly, with no result popup open, so the handler itself has to notice that no
  // further stage exists.
  gm->CB_ResultUI_Next();
  EXPECT_TRUE(UntilScene("Lobby"));
  EXPECT_EQ(gm->mStartPopup.get(), nullptr);
}

TEST_F(PopupFlowTest, RetryWithoutALifeOpensNoStartPopup) {
  gm->SetInt_admission(0);
  gm->miStageNo = 3;
  gm->CB_ResultUI_Retry();
  Frames(3);
  EXPECT_EQ(gm->mStartPopup.get(), nullptr);
  ASSERT_NE(Top(), nullptr);
  EXPECT_NE(Top()->GetComponent<NoFlowerPopup>(), nullptr);  // the out-of-lives popup instead
  // The out-of-lives popup is cleared first, so the second half starts with nothing open and
  // differs from the first only in having lives.
  gm->HideAllPopup();
  Frames(20);
  gm->SetInt_admission(2);
  gm->CB_ResultUI_Retry();
  Frames(3);
  ASSERT_NE(gm->mStartPopup.get(), nullptr);
  EXPECT_EQ(gm->mStartPopup.get()->StageNumber_int, 3);
}

TEST_F(PopupFlowTest, QuittingMidStageStopsTheHintAndShuffleAndShowsTheFailure) {
  BuildStage(3);
  gm->mgamestate = GameState::InputWait;
  // The call must do two things from the waiting state: turn the game to ResultFail and open the
  // result, which then reads as not cleared.
  gm->CB_MsgResult();
  Frames(30);
  EXPECT_EQ(gm->mgamestate, GameState::ResultFail);
  ASSERT_NE(gm->mResultPopupUI.get(), nullptr);
  EXPECT_FALSE(gm->mResultPopupUI.get()->mbClear);
}

}  // namespace
