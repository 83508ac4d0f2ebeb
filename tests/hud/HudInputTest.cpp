// Drags on blocks and the HUD's buttons: what each gesture does in which turn state.
#include <functional>
#include <vector>

#include "board/CellData.h"
#include "core/UIContainer.h"
#include "stage/PausePopupUI.h"
#include "tests/hud/HudFixture.h"

namespace {

struct DragCase {
  const char* name;
  std::vector<eng::Vec2> deltas;
  Direction swap;  // None: no swap is asked for
};

}  // namespace

// Each test begins on a one-map stage that has already reached InputWait with the announcement
// over, so a test that needs another state sets it itself.
class HudInput : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    StartStage({Map("Drag", "moves 20\nmission Block Blue 10\n")});
    ASSERT_TRUE(RunUntilInput());
  }
  // A drag on the block at (4, 4) with the given movement steps; true when a swap started.
  bool Drag(const std::vector<eng::Vec2>& deltas, int x = 4, int y = 4) {
    // Looked up at each call, because the block standing at a cell can change between drags.
    eng::Object* o = BlockObj(x, y);
    EXPECT_TRUE(o);
    if (!o) return false;
    field->OnDragStart(o);
    for (eng::Vec2 d : deltas) field->OnDrag(o, d);
    // Read before the release and before any frame runs, while DragWait still shows that this
    // drag's swap was taken.
    const bool swapped = gm->mgamestate == GameState::DragWait;
    field->OnDragEnd(o);
    return swapped;
  }
};

// Steps are summed per axis and the sum must exceed 40: 20 + 15 + 6 = 41 swaps, while 35 - 30 + 30
// = 35 does not. In the 30/30 case the second step brings y to 45 with x still at 30, so the swap
// goes up.
TEST_F(HudInput, DragDirectionsAndThresholds) {
  const std::vector<DragCase> cases = {
      {"exactly 40 right", {{40, 0}}, Direction::None},
      {"40.5 right", {{40.5f, 0}}, Direction::Right},
      {"41 left", {{-41, 0}}, Direction::Left},
      {"41 up (y grows upward)", {{0, 41}}, Direction::Up},
      {"41 down", {{0, -41}}, Direction::Down},
      {"both axes pass: horizontal first", {{50, 60}}, Direction::Right},
      {"30/30 then 15 more up", {{30, 30}, {0, 15}}, Direction::Up},
      {"small steps add up", {{20, 0}, {15, 0}, {6, 0}}, Direction::Right},
      {"back and forth stays under", {{35, 0}, {-30, 0}, {30, 0}}, Direction::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A swap taken by the case before has left InputWait, and the next drag would be refused until
    // the turn is over.
    ASSERT_TRUE(RunUntilInput());
    const bool swapped = Drag(c.deltas);
    EXPECT_EQ(swapped, c.swap != Direction::None);
    if (swapped) {
      EXPECT_EQ(gm->mGoBackDir, c.swap);
    }
  }
}

// OnDragEnd is not called here: starting the swap itself clears mbDrag, so the later 80 units,
// well past the threshold, have no drag to add to.
TEST_F(HudInput, OneSwapPerDrag) {
  eng::Object* o = BlockObj(4, 4);
  field->OnDragStart(o);
  field->OnDrag(o, {50, 0});
  ASSERT_EQ(gm->mgamestate, GameState::DragWait);
  EXPECT_FALSE(field->mbDrag);
  ASSERT_TRUE(RunUntilInput());
  // The same touch going on asks for nothing more.
  field->OnDrag(o, {0, 80});
  EXPECT_EQ(gm->mgamestate, GameState::InputWait);
}

TEST_F(HudInput, DragRefusals) {
  struct Case {
    const char* name;
    std::function<void()> set, undo;
    // True starts the drag from the cell's object instead of the block's.
    bool onCell;
  };
  const std::vector<Case> cases = {
      {"skill item armed", [&] { field->mabSK_Enable[2] = true; }, [&] { field->mabSK_Enable[2] = false; }, false},
      {"goal announcement running", [&] { field->bShowMission = true; }, [&] { field->bShowMission = false; }, false},
      {"blocks falling", [&] { gm->mgamestate = GameState::BlockWait; }, [&] { gm->mgamestate = GameState::InputWait; }, false},
      {"stage complete", [&] { gm->mbStageComplete = true; }, [&] { gm->mbStageComplete = false; }, false},
      {"not a block", [] {}, [] {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The wait comes before set(), since it needs bShowMission off and its frames could change a
    // forced state. No frame runs between set() and undo(), so the turn loop does not act on the
    // forced values.
    ASSERT_TRUE(RunUntilInput());
    c.set();
    // Taken after set(), because the falling case changes the state itself.
    const GameState before = gm->mgamestate;
    eng::Object* o = c.onCell ? gm->GetCellData(GameManager::GetIdx(4, 4))->GetObject() : BlockObj(4, 4);
    field->OnDragStart(o);
    field->OnDrag(o, {80, 0});
    EXPECT_FALSE(field->mbDrag);
    EXPECT_EQ(gm->mgamestate, before);
    c.undo();
  }
}

// Movement made during the shuffle is kept: the 60 to the right starts no swap then, but once
// input is back a step of just 1 upward completes it, and the direction is still Right.
TEST_F(HudInput, LiveDragWaitsForInputWait) {
  eng::Object* o = BlockObj(4, 4);
  field->OnDragStart(o);
  gm->mgamestate = GameState::ShuffleWait;
  field->OnDrag(o, {60, 0});
  EXPECT_TRUE(field->mbDrag);
  EXPECT_EQ(gm->mgamestate, GameState::ShuffleWait);
  gm->mgamestate = GameState::InputWait;
  field->OnDrag(o, {0, 1});
  EXPECT_EQ(gm->mgamestate, GameState::DragWait);
  EXPECT_EQ(gm->mGoBackDir, Direction::Right);
}

TEST_F(HudInput, PauseButtonOnlyInInputWait) {
  struct Case {
    const char* name;
    GameState state;
    bool announcing;
    bool acts;
  };
  const std::vector<Case> cases = {
      {"input", GameState::InputWait, false, true},
      {"blocks falling", GameState::BlockWait, false, false},
      {"matching", GameState::Matching, false, false},
      {"shuffle", GameState::ShuffleWait, false, false},
      {"map move", GameState::MapMove, false, false},
      {"announcement", GameState::InputWait, true, false},
  };
  eng::Object* pause = HudObj("Bottom/BtnOption");
  ASSERT_TRUE(pause);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gm->mgamestate = c.state;
    field->bShowMission = c.announcing;
    field->isSkillActive = true;
    // Armed afresh for each case, as the case that acts disarms it.
    field->mabSK_Enable = {false, true, false, false};
    field->OnClick(pause);
    // In input the pause disarms every skill and the pause popup opens on top.
    EXPECT_EQ(field->isSkillActive, !c.acts);
    EXPECT_EQ(field->mabSK_Enable[1], !c.acts);
    eng::Object* top = gm->PeekUIFocus();
    EXPECT_EQ(top && top->GetComponent<PausePopupUI>(), c.acts);
    gm->HideAllPopup();
    // Back to normal speed before the frames that follow the popup's closing; the state those
    // frames lead to does not matter, since the next case sets its own.
    eng::Engine::Current().SetTimeScale(1);
    RunFrames(20);
  }
  // The last case leaves the announcement flag on.
  field->bShowMission = false;
  gm->mgamestate = GameState::InputWait;
}

TEST_F(HudInput, FinaleSkipRaisesTimeScaleOnce) {
  field->FinalStart = true;
  eng::Object* skip = HudObj("SkipButten/CollSKip");
  eng::Object* label = HudObj("SkipButten/SkipLabel");
  ASSERT_TRUE(skip && label);
  // Shown first, so that the skip click can be seen to hide it.
  label->SetActive(true);
  // Serves as the witness: in InputWait the pause button would clear this flag, so finding it
  // still set proves the click was ignored.
  field->isSkillActive = true;
  field->OnClick(HudObj("Bottom/BtnOption"));  // every other click is ignored in the finale
  EXPECT_TRUE(field->isSkillActive);
  field->OnClick(skip);
  EXPECT_DOUBLE_EQ(engine.TimeScale(), 2.0);
  EXPECT_FALSE(label->ActiveSelf());
  // A second click must not double the speed again to 4.
  field->OnClick(skip);
  EXPECT_DOUBLE_EQ(engine.TimeScale(), 2.0);
  field->FinalStart = false;
}

// Focus on the field's own object means that no popup is open. The first press is used up by
// disarming the skill, the second is refused by BlockWait, and only the third moves the focus.
TEST_F(HudInput, BackKeyDisarmsFirstThenAsksToQuit) {
  field->mabSK_Enable[0] = true;
  field->OnBackKey();
  EXPECT_FALSE(field->mabSK_Enable[0]);
  EXPECT_EQ(gm->PeekUIFocus(), field->GetObject());  // no quit popup yet
  gm->mgamestate = GameState::BlockWait;
  field->OnBackKey();
  EXPECT_EQ(gm->PeekUIFocus(), field->GetObject());  // not while blocks move
  gm->mgamestate = GameState::InputWait;
  field->OnBackKey();
  EXPECT_NE(gm->PeekUIFocus(), field->GetObject());
}
