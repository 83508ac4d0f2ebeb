#pragma once
// The stage screen played as a player plays it: stages of hand-made maps or shipped ones, swaps
// dragged on the board until a result popup opens, the story talk and the continue offer tapped
// through.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "stage/HudHooks.h"
#include "tests/board/ShippedStages.h"
#include "tests/stagepopups/StagePopupsFixture.h"

// Two small stages of hand-made maps: the first is cleared by a few matches; the second asks
// for more red blocks than three moves can collect.
inline constexpr const char* kEasyStage = "map PT_Easy\nmoves 8\nmission Score 300\nscore 300\ncolours Red Yellow Green Blue\n";
// One move, and more score than one move makes.
inline constexpr const char* kShortStage = "map PT_Short\nmoves 1\nmission Score 300\nscore 300\ncolours Red Yellow Green Blue\n";
inline constexpr const char* kHardStage = "map PT_Hard\nmoves 3\nmission Block Red 60\nscore 2000\ncolours Red Yellow Green Blue\n";

class PlayThroughFixture : public StagePopupsFixture {
 protected:
  void SetUp() override {
    mbRealHud = true;
    StagePopupsFixture::SetUp();
    engine.LoadSceneNow("Lobby");
    gm->mSceneType = SceneType::Lobby;
    gm->SetInt_admission(5);
    Frames(2);
  }
  // Stages 1, 2, ... become the stages of these headers (default: the easy and the hard one).
  void UseFixtureStages(std::vector<const char*> headers = {kEasyStage, kHardStage}) {
    std::map<std::string, MapData> maps;
    std::vector<tabletext::Row> stages;
    int no = 0;
    for (const char* header : headers) {
      std::string src = std::string(header) + "back\n";
      for (int y = 0; y < 9; ++y) src += "# # # # # # # # #\n";
      std::vector<stagemap::SourceError> errors;
      auto m = stagemap::CompileMapSource(src, "fixture", errors);
      ASSERT_TRUE(m && errors.empty());
      StageData stage;
      stage.miIndex = ++no;
      stage.miMapCount = 1;
      stage.mMapName[0] = m->mName;
      stage.miWayPoint[0] = 1;
      stages.push_back(stagemap::StageRowCells(stage));
      maps.emplace(m->mName, *m);
    }
    ASSERT_TRUE(LoadMapsIntoTable(*gm, maps));
    ASSERT_TRUE(gm->mStageTable.SetRows(stages));
  }
  // Frames until play waits for the player's move on the stage screen.
  bool UntilInputWait(int maxFrames = 60 * 20) {
    for (int f = 0; f < maxFrames; ++f) {
      if (engine.ActiveSceneName() == "Game" && gm->mgamestate == GameState::InputWait && field &&
          !field->bShowMission && Top() == field->GetObject())
        return true;
      engine.RunFrame();
      if (TopName() == "Panel_CharacterTalk") TapThroughTalk();
    }
    return false;
  }
  std::string TopName() const { return Top() ? Top()->Name() : std::string(); }
  // Taps the story talk line by line until it closes.
  void TapThroughTalk() {
    for (int k = 0; k < 40 && TopName() == "Panel_CharacterTalk"; ++k) {
      Frames(30);
      Tap(eng::Object::FindGlobal("Popup Root/Panel_CharacterTalk/BG_Game"));
    }
    Frames(30);
  }
  // A drag on a block toward dir, as the player makes it.
  void Drag(BlockData* b, Direction dir) {
    const eng::Vec3 w = b->GetObject()->WorldPosition();
    const eng::Vec2 by = dir == Direction::Right ? eng::Vec2{70, 0} : eng::Vec2{0, -70};
    eng::Input::PointerDown({w.x, w.y});
    engine.RunFrame();
    for (int i = 1; i <= 6; ++i) {
      eng::Input::PointerMove({w.x + by.x * i / 6, w.y + by.y * i / 6});
      engine.RunFrame();
    }
    eng::Input::PointerUp({w.x + by.x, w.y + by.y});
    engine.RunFrame();
  }
  // The next swap to drag (the block's cell and direction); false when none is seen.
  using Chooser = std::function<bool(int& idx, Direction& dir)>;
  // A player who drags any swap that makes a run, drawn with a stream of `seed`.
  Chooser AnyRun(uint64_t seed = 7) {
    auto finder = std::make_shared<RunFinder>(*gm, [this](int idx) { return gm->GetBlockData(idx); });
    auto picker = std::make_shared<eng::Random>(seed);
    return [finder, picker](int& idx, Direction& dir) { return finder->FindSwap(*picker, idx, dir); };
  }
  // The board takes a drag: play waits for input, no walk, pass or gimmick attack plays, and no
  // popup is over the board.
  bool TakesDrag() const {
    return gm->mgamestate == GameState::InputWait && !gm->mbStageComplete && Top() == field->GetObject() &&
           !hud::WayCharacterWalking(*gm) && !hud::MovePassesPending(*gm) && !hud::GimmickAttackPlaying(*gm);
  }
  // Swaps chosen by `choose` (default: any run), dragged one after another until the result
  // popup opens; the number of moves played. A swap is chosen after a frame at rest, once the
  // turn loop has checked the goals. The story talk before the finale is tapped through as it
  // comes.
  int PlayUntilResult(int maxMoves, Chooser choose = {}) {
    if (!choose) choose = AnyRun();
    int played = 0;
    bool rested = false;
    for (int f = 0; f < 60 * 300 && !gm->mResultPopupUI.get() && !gm->mResultExtraPopupUI.get(); ++f) {
      if (TopName() == "Panel_CharacterTalk") TapThroughTalk();
      if (TopName() == "NoMovesPopup") GiveUpContinue();
      const bool takes = played < maxMoves && TakesDrag();
      if (takes && rested) {
        rested = false;
        int idx = 0;
        Direction dir = Direction::None;
        if (choose(idx, dir)) {
          Drag(gm->GetBlockData(idx), dir);
          ++played;
          continue;
        }
      }
      rested = takes;
      engine.RunFrame();
    }
    return played;
  }
  // Out of moves, the continue is offered: the player gives up.
  void GiveUpContinue() {
    Frames(30);
    Tap(eng::Object::FindGlobal("Popup Root/NoMovesPopup/Popup/Button/BtnQuit"));
    Frames(20);
  }
  eng::Object* StartButton() {
    StartPopupUI* p = gm->mStartPopup.get();
    return p ? p->GetObject()->Find("Popup/Bottom/StartBtn") : nullptr;
  }
};
