// The start boosts after the goal announcement: placed in order on plain blocks, never on a
// covered or special block, and given back to the stock when the board has no room; a daily
// event's panel and its gift; extra play's carried moves.
#include "board/CellData.h"
#include "core/ExtraStageData.h"
#include "tests/hud/HudFixture.h"

namespace {

class BoostPlacement : public HudFixture {
 protected:
  // The specials on the board: kind by board index.
  std::map<int, SBlockType> Specials() const {
    std::map<int, SBlockType> out;
    for (const auto& w : gm->mBlockDataList)
      if (BlockData* b = w.get(); b && b->mState != BlockState::None && b->miCellIdx >= 0 && b->mSType != SBlockType::None)
        out[b->miCellIdx] = b->mSType;
    return out;
  }
  std::string IcedRows(int rows) {
    std::string g = "front\n";
    for (int y = 0; y < 9; ++y) g += y < rows ? "I1 I1 I1 I1 I1 I1 I1 I1 I1\n" : ". . . . . . . . .\n";
    return g;
  }
};

TEST_F(BoostPlacement, ChosenBoostsLandInOrderOnPlainUncoveredBlocks) {
  gm->SetBoostNum(0, 0);
  gm->BoostOne = gm->BoostTwo = gm->BoostThree = true;
  gm->BoostAD = true;
  // Rows 0 to 5 lie under ice: only the three bottom rows may take a boost.
  StartStage({Map("Boosts", "moves 20\nmission Score 500\n" + IcedRows(6))});
  std::vector<SBlockType> order;
  for (int f = 0; f < 600 && order.size() < 3; ++f) {
    RunFrames(1);
    const auto now = Specials();
    if (now.size() > order.size()) {
      for (const auto& [idx, kind] : now) {
        EXPECT_GE(idx / 9, 6) << "a boost under ice at " << idx;
        EXPECT_EQ(gm->GetCellData(idx)->mFType, TileType::None);
      }
      // The newest one: the kind not seen yet.
      for (const auto& [idx, kind] : now)
        if (std::find(order.begin(), order.end(), kind == SBlockType::HLine ? SBlockType::VLine : kind) == order.end())
          order.push_back(kind == SBlockType::HLine ? SBlockType::VLine : kind);
    }
  }
  EXPECT_EQ(order, (std::vector<SBlockType>{SBlockType::VLine, SBlockType::Bomb, SBlockType::ColorBomb}));
  ASSERT_TRUE(RunUntilInput());
  EXPECT_EQ(Specials().size(), 3u);
  EXPECT_EQ(gm->miMoveCount, 23);  // the advert bonus, after the boosts
  EXPECT_EQ(gm->GetBoostNum(0), 0);  // placed boosts stay spent
}

TEST_F(BoostPlacement, ABoostWithNoRoomGoesBackToTheStock) {
  gm->SetBoostNum(1, 0);
  gm->BoostOne = gm->BoostThree = gm->BoostAD = false;
  gm->BoostTwo = true;
  StartStage({Map("Iced", "moves 20\nmission Score 500\n" + IcedRows(9))});
  // The announcement, then the chain's end hands the board to the turn loop.
  for (int f = 0; f < 600 && (gm->mgamestate == GameState::MapLookAround || gm->mgamestate == GameState::UseBoost); ++f)
    RunFrames(1);
  EXPECT_EQ(gm->mgamestate == GameState::MapLookAround || gm->mgamestate == GameState::UseBoost, false);
  EXPECT_TRUE(Specials().empty());
  EXPECT_EQ(gm->GetBoostNum(1), 1);
  EXPECT_EQ(gm->miMoveCount, 20);
}

TEST_F(BoostPlacement, ADailyEventShowsItsPanelRingsItsBellAndGivesItsGift) {
  struct Case {
    const char* name;
    bool typeA;
    bool bombBoost;   // a bomb chosen on the start popup as well
    int icedRows;
    size_t bombs;     // bombs on the board when play begins
    int colourBoosts; // colour-bomb boosts in the stock then
    int moves;
  };
  const Case cases[] = {
      {"event A: a free bomb", true, false, 0, 1, 0, 20},
      {"event A, no room on the board: a colour-bomb boost instead", true, false, 9, 0, 1, 20},
      {"event B after a chosen bomb: three more moves", false, true, 0, 1, 0, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gm->SetBoostNum(2, 0);
    gm->BoostOne = gm->BoostThree = gm->BoostAD = false;
    gm->BoostTwo = c.bombBoost;
    gm->dailyTimeEventTypeA = c.typeA;
    gm->dailyTimeEventTypeB = !c.typeA;
    StartStage({Map("Event", "moves 20\nmission Score 500\n" + IcedRows(c.icedRows))});
    bool panelIn = false, iconRight = false, dimmed = false, rang = false;
    int frames = 0;
    for (; frames < 900 && (gm->mgamestate == GameState::MapLookAround || gm->mgamestate == GameState::UseBoost ||
                            gm->mgamestate == GameState::None); ++frames) {
      RunFrames(1);
      eng::Object* panel = field->eventPopup.get();
      if (panel && panel->ActiveSelf() && std::abs(panel->localPosition.x) < 1.f) {
        panelIn = true;
        ASSERT_TRUE(field->eventBombIcon && field->eventMoveIcon && field->eventPopupFade);
        iconRight = field->eventBombIcon->ActiveSelf() == c.typeA && field->eventMoveIcon->ActiveSelf() == !c.typeA;
        dimmed = field->eventPopupFade->ActiveSelf() == c.bombBoost;
      }
      if (eng::Object* bell = field->eventIconBell.get()) rang = rang || std::abs(bell->localRotation) > 5.f;
    }
    EXPECT_TRUE(panelIn);
    EXPECT_TRUE(iconRight);
    EXPECT_TRUE(dimmed) << "the panel's own dimmer shows only after boosts";
    EXPECT_TRUE(rang);
    EXPECT_FALSE(field->eventPopup->ActiveSelf());
    EXPECT_FALSE(field->eventPopupStart);
    EXPECT_EQ(gm->mgamestate == GameState::MapLookAround || gm->mgamestate == GameState::UseBoost ||
                  gm->mgamestate == GameState::None,
              false) << "the gift hands the board to the turn loop";
    size_t bombs = 0;
    for (const auto& [idx, kind] : Specials()) bombs += kind == SBlockType::Bomb;
    EXPECT_EQ(bombs, c.bombs);
    EXPECT_EQ(gm->GetBoostNum(2), c.colourBoosts);
    EXPECT_EQ(gm->miMoveCount, c.moves);
    gm->mMapTable = MapTable{};
    gm->mStageTable = StageTable{};
    field->GetObject()->Parent()->Destroy();
    RunFrames(1);
  }
  gm->dailyTimeEventTypeA = gm->dailyTimeEventTypeB = false;
}

TEST_F(BoostPlacement, ExtraPlayAddsTheMovesCarriedFromTheLevelBefore) {
  gm->BoostOne = gm->BoostTwo = gm->BoostThree = gm->BoostAD = false;
  StartStage({Map("Carried", "moves 20\nmission Score 500\n")});
  // Level 2 of an extra level set, 4 moves left over from level 1 (the stage itself is a
  // hand-made map played as that level).
  gm->nowGameType = StageValues::GameType::Type1;
  ExtraStageDataClass level;
  level.type = 1;
  level.nowLevel = 1;
  level.levelDataArray.resize(3);
  level.levelDataArray[1].remainMoveCount = 4;
  gm->extraStageDic[1] = level;
  eng::Object* label = HudObj("Top/TopBar/MoveCount/Label");
  ASSERT_TRUE(label);
  float biggest = 1.f;
  for (int f = 0; f < 600 && gm->mgamestate != GameState::InputWait; ++f) {
    RunFrames(1);
    biggest = std::max(biggest, label->localScale.x);
  }
  ASSERT_EQ(gm->mgamestate, GameState::InputWait);
  for (int f = 0; f < 60; ++f) {  // the moves come in beside the turn loop
    RunFrames(1);
    biggest = std::max(biggest, label->localScale.x);
  }
  EXPECT_EQ(gm->miMoveCount, 24);
  EXPECT_GT(biggest, 1.6f) << "the moves label pulses as the moves come in";
  EXPECT_FLOAT_EQ(label->localScale.x, 1.f);
  gm->extraStageDic.clear();
  gm->nowGameType = StageValues::GameType::Normal;
}

}  // namespace
