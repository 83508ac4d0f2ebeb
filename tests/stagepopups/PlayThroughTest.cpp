// A stage played through the real stage screen: the start popup, the stage's story talk, moves
// swapped on the board until the turn loop's mission test clears the stage, its finale and a
// result with three stars, "next" to the following stage's start popup; then moves until that
// stage runs out of them with its goal open, the failure, and a retry in place.
#include "tests/stagepopups/PlayThroughFixture.h"

namespace {

using PlayThroughTest = PlayThroughFixture;

TEST_F(PlayThroughTest, ClearWithThreeStarsThenNextThenAFailureAndARetryInPlace) {
  UseFixtureStages();
  // From the lobby: the start popup of stage 1, a life spent, the stage loads.
  gm->ShowStartPopup(1);
  Frames(30);
  ASSERT_NE(gm->mStartPopup.get(), nullptr);
  Tap(StartButton());
  ASSERT_TRUE(UntilInputWait());
  EXPECT_EQ(gm->miStageNo, 1);
  EXPECT_EQ(gm->GetInt_admission(), 4);

  // Matches until the score goal is met: the finale turns the moves left into line blocks that
  // burst, and the result opens with every star (the goal is the stage's star score).
  const int played = PlayUntilResult(8);
  ASSERT_NE(gm->mResultPopupUI.get(), nullptr) << "stage 1 not cleared in " << played << " moves";
  EXPECT_GE(played, 1);
  const int movesLeftAtClear = 8 - played;
  ResultPopupUI* result = gm->mResultPopupUI.get();
  EXPECT_TRUE(result->mbClear);
  EXPECT_EQ(result->miStars, 3);
  EXPECT_GE(gm->miTargetScore, 300);
  EXPECT_GE(Count("Effect_MatchingLine"), movesLeftAtClear);
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("miStarNum_1", -1), 3);
  EXPECT_EQ(gm->GetContinueStage(), 1);
  EXPECT_EQ(gm->GetRecentStageNum(), 2);
  EXPECT_EQ(gm->GetiClearLevel(), 1);
  EXPECT_EQ(gm->GetStarBoxCount(), 3);
  EXPECT_EQ(gm->GetInt_admission(), 5);  // the life spent at the start comes back
  Frames(60 * 4);

  // "Next": the start popup of stage 2 over the stage screen.
  Tap(result->GetObject()->Find("Popup/Button/BtnNext"));
  Frames(30);
  ASSERT_NE(gm->mStartPopup.get(), nullptr);
  EXPECT_EQ(gm->mStartPopup.get()->StageNumber_int, 2);
  EXPECT_EQ(gm->mResultPopupUI.get(), nullptr);
  EXPECT_EQ(LabelText(gm->mStartPopup.get()->GetObject(), "Popup/Top/StageNumber"), "Stage 2");
  Tap(StartButton());
  ASSERT_TRUE(UntilInputWait());
  EXPECT_EQ(gm->miStageNo, 2);
  EXPECT_EQ(gm->GetInt_admission(), 4);

  // Its three moves are played with sixty red blocks still to find: out of moves, the continue
  // is offered and given up, the stage fails and the result says so.
  EXPECT_EQ(PlayUntilResult(3), 3);
  result = gm->mResultPopupUI.get();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(gm->miMoveCount, 0);
  EXPECT_FALSE(result->mbClear);
  EXPECT_EQ(gm->GetContinueStage(), 0);
  EXPECT_EQ(gm->GetRecentStageNum(), 2);
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("miStarNum_1", -1), 3);
  EXPECT_FALSE(EncryptedPlayerPrefs::HasKey("miStarNum_2"));

  // "Retry": a life spent and the same stage again, with every move back.
  Frames(60 * 2);
  Tap(result->GetObject()->Find("Popup/Button/BtnRetry"));
  ASSERT_TRUE(UntilInputWait());
  EXPECT_EQ(gm->miStageNo, 2);
  EXPECT_EQ(gm->GetInt_admission(), 3);
  EXPECT_EQ(gm->miMoveCount, 3);
  EXPECT_EQ(gm->mResultPopupUI.get(), nullptr);
  EXPECT_EQ(Top(), field->GetObject());
}

// Out of moves with the goal open, the player buys five more moves with coins, plays on and
// clears the stage: the continue goes through the real turn loop and mission test.
TEST_F(PlayThroughTest, AFailureContinuedForCoinsThenClears) {
  UseFixtureStages({kShortStage});
  gm->SetiCoin(500);
  gm->ShowStartPopup(1);
  Frames(30);
  Tap(StartButton());
  ASSERT_TRUE(UntilInputWait());
  ASSERT_EQ(gm->miMoveCount, 1);

  // The one move is played and the score is short of the goal: the continue is offered.
  RunFinder finder(*gm, [this](int idx) { return gm->GetBlockData(idx); });
  eng::Random picker(7);
  int idx = 0;
  Direction dir = Direction::None;
  ASSERT_TRUE(finder.FindSwap(picker, idx, dir));
  Drag(gm->GetBlockData(idx), dir);
  for (int f = 0; f < 60 * 20 && TopName() != "NoMovesPopup"; ++f) Frames(1);
  ASSERT_EQ(TopName(), "NoMovesPopup") << "state " << static_cast<int>(gm->mgamestate);
  EXPECT_EQ(gm->mgamestate, GameState::ResultFail);
  EXPECT_EQ(gm->miMoveCount, 0);
  EXPECT_LT(gm->miTargetScore, 300);
  EXPECT_EQ(gm->mResultPopupUI.get(), nullptr) << "no failure while the continue is offered";
  Frames(30);

  // Five moves for 200 coins; play goes on where it stopped.
  Tap(Top()->Find("Popup/Button/BtnPlayOn"));
  EXPECT_EQ(gm->GetiCoin(), 300);
  EXPECT_EQ(gm->miMoveCount, 5);
  ASSERT_TRUE(UntilInputWait());
  const int played = PlayUntilResult(5);
  ResultPopupUI* result = gm->mResultPopupUI.get();
  ASSERT_NE(result, nullptr) << "not cleared in " << played << " more moves";
  EXPECT_TRUE(result->mbClear);
  EXPECT_GE(result->miStars, 1);
  EXPECT_EQ(gm->GetiClearLevel(), 1);
  EXPECT_EQ(gm->GetiCoin(), 300) << "the continue was paid once";
}

// Pictures of the start popup over the stage screen, a finale and the results, in English and
// Korean (GH_SHOTS_DIR=docs/stagepopups writes them where the docs show them).
TEST_F(PlayThroughTest, PicturesOfTheStartPopupAFinaleAndTheResults) {
  gm->SetBoostNum(0, 2);
  gm->SetBoostNum(1, 0);
  gm->SetBoostNum(2, 1);
  for (const char* lang : {"En", "Kr"}) {
    gm->mCountryStr = lang;
    const std::string suffix = std::string(lang) == "Kr" ? "ko" : "en";
    gm->meCurLanguageType = suffix == "ko" ? LanguageType::Korean : LanguageType::English;
    if (TableReader::instance) TableReader::instance->ChangeLanguageFunc();  // the talk lines too
    gm->SetInt_admission(5);
    if (engine.ActiveSceneName() != "Lobby") {
      gm->LoadLobby();
      ASSERT_TRUE(UntilScene("Lobby"));
    }
    gm->miStageNo = 3;
    gm->LoadGame();
    ASSERT_TRUE(UntilInputWait());
    gm->ShowStartPopup(3);
    Frames(40);
    Tap(gm->mStartPopup.get()->GetObject()->Find("Popup/Center/Boost/Icon1"));
    EXPECT_TRUE(std::filesystem::exists(Shot("start-popup-" + suffix + ".png")));
    gm->HideAllPopup();
    Frames(30);

    gm->miMoveCount = 9;
    effects.clear();
    gm->miFinaleRollOverride = suffix == "en" ? 38 : 37;
    gm->UpdateMission_Score(gm->GetScoreCount(true));
    gm->mbStageComplete = true;
    gm->mbShowStageClear = true;
    field->IllustChangeTop();  // the partner's line, as the clear sequence leaves it for the finale
    bool shotTaken = false;
    for (int f = 0; f < 60 * 60 && !gm->mResultPopupUI.get(); ++f) {
      if (gm->mgamestate == GameState::InputWait) gm->ResultFinale();
      gm->UpdateScore();
      if (!shotTaken && Count("Effect_MatchingLine") == 6) {
        EXPECT_TRUE(std::filesystem::exists(Shot("finale-" + suffix + ".png")));
        shotTaken = true;
      }
      engine.RunFrame();
    }
    ASSERT_NE(gm->mResultPopupUI.get(), nullptr);
    Frames(60 * 6);  // stars popped, score rolled
    EXPECT_TRUE(std::filesystem::exists(Shot("result-clear-" + suffix + ".png")));
    gm->HideAllPopup();
    Frames(30);

    gm->mgamestate = GameState::ResultFail;
    gm->ShowResultPopup({}, {}, {});
    Frames(60 * 3);
    EXPECT_TRUE(std::filesystem::exists(Shot("result-fail-" + suffix + ".png")));
    gm->HideAllPopup();
    Frames(30);
    gm->miFinaleRollOverride = 0;
  }
}

}  // namespace
