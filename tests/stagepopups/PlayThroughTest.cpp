// A stage played through the real stage screen: the start popup, the stage, a clear with three
// stars, "next" to the following stage's start popup; then a failure and a retry in place.
#include "tests/stagepopups/StagePopupsFixture.h"

namespace {

class PlayThroughTest : public StagePopupsFixture {
 protected:
  void SetUp() override {
    mbRealHud = true;
    StagePopupsFixture::SetUp();
    engine.LoadSceneNow("Lobby");
    gm->mSceneType = SceneType::Lobby;
    gm->SetInt_admission(5);
    Frames(2);
  }
  // Frames until play waits for the player's move on the stage screen.
  bool UntilInputWait(int maxFrames = 60 * 20) {
    for (int f = 0; f < maxFrames; ++f) {
      if (engine.ActiveSceneName() == "Game" && gm->mgamestate == GameState::InputWait && field &&
          !field->bShowMission)
        return true;
      engine.RunFrame();
    }
    return false;
  }
  // The clear as the turn loop reaches it: the score earned, the missions met, the clear notice
  // over, then the result step on every InputWait frame until the result opens.
  bool ScriptedClear(int score) {
    gm->UpdateMission_Score(score);
    gm->mbStageComplete = true;
    gm->mbShowStageClear = true;
    for (int f = 0; f < 60 * 60; ++f) {
      if (gm->mgamestate == GameState::InputWait) gm->ResultFinale();
      gm->UpdateScore();
      if (gm->mResultPopupUI.get()) return true;
      engine.RunFrame();
    }
    return false;
  }
  eng::Object* StartButton() {
    StartPopupUI* p = gm->mStartPopup.get();
    return p ? p->GetObject()->Find("Popup/Bottom/StartBtn") : nullptr;
  }
};

TEST_F(PlayThroughTest, ClearWithThreeStarsThenNextThenAFailureAndARetryInPlace) {
  // From the lobby: the start popup of stage 1, a life spent, the stage loads.
  gm->ShowStartPopup(1);
  Frames(30);
  ASSERT_NE(gm->mStartPopup.get(), nullptr);
  Tap(StartButton());
  ASSERT_TRUE(UntilInputWait());
  EXPECT_EQ(gm->miStageNo, 1);
  EXPECT_EQ(gm->GetInt_admission(), 4);
  EXPECT_EQ(Top(), field->GetObject());

  // A clear worth every star: the finale turns the moves left into specials, the result opens.
  const int moves = gm->miMoveCount;
  ASSERT_GT(moves, 0);
  ASSERT_TRUE(ScriptedClear(gm->GetScoreCount(true)));
  ResultPopupUI* result = gm->mResultPopupUI.get();
  EXPECT_TRUE(result->mbClear);
  EXPECT_EQ(result->miStars, 3);
  EXPECT_EQ(Count("Effect_MatchingLine"), moves);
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

  // A failure: the moves run out and the player gives up.
  gm->miMoveCount = 0;
  gm->mgamestate = GameState::ResultFail;
  gm->ShowResultPopup([this] { gm->CB_ResultUI_Retry(); }, [this] { gm->CB_ResultUI_Next(); },
                      [this] { gm->CB_ResultUI_GoLobby(); });
  Frames(40);
  result = gm->mResultPopupUI.get();
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(result->mbClear);
  EXPECT_EQ(gm->GetContinueStage(), 0);
  EXPECT_EQ(gm->GetRecentStageNum(), 2);
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("miStarNum_1", -1), 3);
  EXPECT_FALSE(EncryptedPlayerPrefs::HasKey("miStarNum_2"));

  // "Retry": a life spent and the same stage again, with every move back.
  Tap(result->GetObject()->Find("Popup/Button/BtnRetry"));
  ASSERT_TRUE(UntilInputWait());
  EXPECT_EQ(gm->miStageNo, 2);
  EXPECT_EQ(gm->GetInt_admission(), 3);
  EXPECT_EQ(gm->miMoveCount, gm->mStageTable.Get(2) ? gm->GetStageMapData(0)->miMoveCount : -1);
  EXPECT_EQ(gm->mResultPopupUI.get(), nullptr);
  EXPECT_EQ(Top(), field->GetObject());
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
