// The top bar: goal entries by mission slot (also with empty and boss slots before a goal), the
// goal announcement's icons, the score text, progress bar, stars and item counts.
#include "board/CellData.h"
#include "engine/Art.h"
#include "engine/Widgets.h"
#include "tests/hud/HudFixture.h"

namespace {

std::string LabelText(const eng::Weak<eng::Label>& l) { return l ? l->text() : std::string("<none>"); }

}  // namespace

class HudGoals : public HudFixture {};

TEST_F(HudGoals, EntriesFollowMissionSlotsWithGaps) {
  struct Case {
    const char* name;
    const char* missions;
    std::vector<std::string> shown;  // per slot: the number, "" for no entry
  };
  const std::vector<Case> cases = {
      {"two goals", "mission Block Blue 12\nmission Score 500\n", {"12", "500", ""}},
      {"empty slot first", "mission None 0\nmission Block Blue 12\nmission Score 500\n", {"", "12", "500"}},
      {"boss slot first", "mission Boss_Stage 0\nmission Block Green 7\n", {"", "7", ""}},
      {"gap in the middle", "mission Block Yellow 3\nmission None 0\nmission Block Purple 4\n", {"3", "", "4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gm->mMapTable = MapTable{};
    gm->mStageTable = StageTable{};
    if (field) {
      field->GetObject()->Parent()->Destroy();
      RunFrames(1);
    }
    StartStage({Map("Goals", std::string("moves 20\n") + c.missions)});
    RunFrames(200);
    for (int slot = 0; slot < 3; ++slot) {
      SCOPED_TRACE(slot);
      const FieldUI::SmallGoal* g = field->GoalOfSlot(slot);
      if (c.shown[static_cast<size_t>(slot)].empty()) {
        EXPECT_EQ(g, nullptr);
        logs.clear();
        EXPECT_EQ(field->GetGoalPositionByMissionIndex(slot).x, 0.f);
        field->UpdateMissionText(slot, -1);  // no entry: nothing happens
        field->SettingMissionClear(slot);
        continue;
      }
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(LabelText(g->MissionCount), c.shown[static_cast<size_t>(slot)]);
      EXPECT_TRUE(g->mObj->ActiveSelf());
      // Flights aim at the entry's icon on screen.
      const eng::Vec3 p = field->GetGoalPositionByMissionIndex(slot);
      EXPECT_GT(p.y, 350.f);
    }
  }
}

// The goal kinds the shipped stages use draw their pictures, not the missing-picture box.
TEST_F(HudGoals, GoalIconsOfShippedGoalKindsAreDrawn) {
  StartStage({Map("Icons", "moves 20\nmission Score 500\nmission Block Red 9\n")});
  RunFrames(5);
  for (int slot = 0; slot < 2; ++slot) {
    SCOPED_TRACE(slot);
    const FieldUI::SmallGoal* g = field->GoalOfSlot(slot);
    ASSERT_TRUE(g && g->MissionIcon);
    EXPECT_TRUE(eng::Atlas::Has(g->MissionIcon->spriteName())) << g->MissionIcon->spriteName();
  }
  EXPECT_EQ(field->GoalOfSlot(0)->MissionIcon->spriteName(), "StarYellow");
}

// Every goal kind the game counts draws a picture; a colour-blocker goal shows the blocker of
// its colour and how many of them stand on the board.
TEST_F(HudGoals, EveryGoalKindDrawsItsPicture) {
  StartStage({Map("Kinds", "moves 20\nmission DisColor DisColor_Blue 2\n")});
  RunFrames(5);
  for (int x : {2, 6}) gm->GetBlockData(GameManager::GetIdx(x, 4))->mType = BlockType::DisColor_Blue;
  EXPECT_EQ(field->GetMissionIconName(MissionType::DisColor, 0), "DisBlock_Blue");
  EXPECT_EQ(field->GetMissionText(MissionType::DisColor, 0), "2");
  for (int v = 2; v <= 43; ++v) {
    const auto type = static_cast<MissionType>(v);
    // The coloured-slate kinds are never met and the boss goal has the boss gauge instead.
    if ((v >= 13 && v <= 18) || type == MissionType::Boss_Stage) continue;
    SCOPED_TRACE(std::string(MissionTypeName(type)));
    const std::string icon = field->GetMissionIconName(type, 0);
    EXPECT_TRUE(eng::Atlas::Has(icon)) << icon;
  }
}

TEST_F(HudGoals, CountsDownAndTickStays) {
  StartStage({Map("Tick", "moves 20\nmission None 0\nmission Block Blue 12\n")});
  RunFrames(5);
  FieldUI::SmallGoal* g = field->GoalOfSlot(1);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->MissionIcon->spriteName(), GameManager::GetBlockNameByType(BlockType::BlueBlock));
  field->UpdateMissionText(1, -1);
  EXPECT_EQ(LabelText(g->MissionCount), "11");
  field->SettingMissionClear(1);
  EXPECT_TRUE(g->CheckIcon->ActiveSelf());
  EXPECT_EQ(LabelText(g->MissionCount), "");
  field->UpdateMissionText(1, -1);  // a late piece arrives
  EXPECT_EQ(LabelText(g->MissionCount), "");
  // The share of the goals still open: 11 of the 12 shown at the start (plus one).
  EXPECT_FLOAT_EQ(field->CheckNowMissionState(), 11.f / 13.f);
}

TEST_F(HudGoals, CounterGoalsShowWhatIsLeftOfTheirTarget) {
  struct Case {
    const char* mission;
    MissionType type;
    int GameManager::*counter;
  };
  using M = MissionType;
  const Case cases[] = {
      {"Artifact", M::Artifact, &GameManager::miMissionFindTreasureCount},
      {"Artifact_B", M::Artifact_B, &GameManager::miMissionFindTreasureCount_2},
      {"Bag", M::Bag, &GameManager::miMissionBagCount},
      {"Bubble", M::Bubble, &GameManager::miMissionBubbleCount},
      {"DisBlockCount", M::DisBlockCount, &GameManager::miMissionDisBlockCount},
      {"DisColorBlockCount", M::DisColorBlockCount, &GameManager::miMissionDisColorBlockCount},
      {"lavaCount", M::lavaCount, &GameManager::miMissionlavaCount},
      {"BlackBlock", M::BlackBlock, &GameManager::miMissionBlackBlockCount},
  };
  StartStage({Map("Counters", "moves 20\nmission Score 100\n")});
  RunFrames(5);
  MapData& map = *const_cast<MapData*>(gm->mCurMapData);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mission);
    map.m_ListMissionType[1] = c.type;
    map.miM_Count[1] = 10;
    gm->*c.counter = 4;
    EXPECT_EQ(field->GetMissionText(c.type, 1), "6");
    gm->*c.counter = 0;
  }
  // Goals counted on the board show what is still there, whatever the target.
  gm->GetCellData(0, 40)->mBType = TileType::BSlateLv2;
  EXPECT_EQ(field->GetMissionText(MissionType::bSlate, 1), "1");
}

TEST_F(HudGoals, TargetIsSummedOverMaps) {
  StartStage({Map("First", "moves 20\nmission Block Blue 12\n"), Map("Second", "moves 15\nmission Block Blue 8\n")});
  RunFrames(5);
  ASSERT_TRUE(field->GoalOfSlot(0));
  EXPECT_EQ(LabelText(field->GoalOfSlot(0)->MissionCount), "20");
  EXPECT_EQ(LabelText(field->mLab_MoveCount), "35");
}

TEST_F(HudGoals, AnnouncementShowsEverySlotButEmptyOnes) {
  StartStage({Map("Announce", "moves 20\nmission Block Red 5\nmission None 0\nmission Score 900\n")});
  RunFrames(60);  // the panel is in
  eng::Object* grid = HudObj("ShowMission/GoalPush/Grid");
  ASSERT_TRUE(grid);
  ASSERT_EQ(grid->ChildCount(), 2u);
  auto text = [&](size_t i) { return grid->Child(i)->Find("Label")->GetComponent<eng::Label>()->text(); };
  EXPECT_EQ(text(0), "5");
  EXPECT_EQ(text(1), "900");
}

TEST_F(HudGoals, TheBossSlotOfTheAnnouncementShowsNoMissingPicture) {
  StartStage({Map("BossAnnounce", "moves 20\nmission Boss_Stage 0\nmission Block Green 7\n")});
  RunFrames(60);
  eng::Object* grid = HudObj("ShowMission/GoalPush/Grid");
  ASSERT_TRUE(grid);
  ASSERT_EQ(grid->ChildCount(), 2u);
  for (size_t i = 0; i < grid->ChildCount(); ++i) {
    eng::Object* icon = grid->Child(i)->Find("GoalIcon");
    ASSERT_TRUE(icon);
    const std::string name = icon->GetComponent<eng::Sprite>()->spriteName();
    EXPECT_EQ(icon->ActiveSelf(), !name.empty()) << "entry " << i << " '" << name << "'";
  }
  EXPECT_TRUE(grid->Child(1)->Find("GoalIcon")->ActiveSelf());
}

TEST_F(HudGoals, ScoreTextBarAndStars) {
  StartStage({Map("Score", "moves 20\nmission Score 100\n")});
  RunFrames(5);
  gm->miStageScore = gm->miTargetScore = 1234567;
  field->UpdateText();
  EXPECT_EQ(LabelText(field->mLab_Score), "1,234,567");
  EXPECT_EQ(LabelText(field->mLab_Score_Shadow), "1,234,567");
  EXPECT_FLOAT_EQ(field->mImg_Progress->fillAmount, 1.f);
  for (auto& s : field->mImg_Star) EXPECT_EQ(s->spriteName(), "Clear_StarYellow");

  gm->miStageScore = gm->miTargetScore = 65;  // past 60 % of the star score 100
  field->bStarGet = {};
  field->UpdateText();
  EXPECT_FLOAT_EQ(field->mImg_Progress->fillAmount, 0.65f);
  EXPECT_EQ(field->mImg_Star[1]->spriteName(), "Clear_StarYellow");
  EXPECT_EQ(field->mImg_Star[2]->spriteName(), "Clear_StarGrey");
  EXPECT_TRUE(field->bStarGet[1]);
  EXPECT_FALSE(field->bStarGet[2]);
}

TEST_F(HudGoals, ProgressBarWithoutStarScore) {
  gm->mMapTable = MapTable{};
  std::string src = Map("NoScore", "moves 20\nmission Block Blue 3\n");
  src.replace(src.find("score 100"), 9, "score 0");
  StartStage({src});
  RunFrames(5);
  gm->miStageScore = 500;
  field->UpdateText();
  EXPECT_FLOAT_EQ(field->mImg_Progress->fillAmount, 0.f);
}

TEST_F(HudGoals, ItemCounts) {
  gm->SetItemNum(0, 0);
  gm->SetItemNum(1, 4);
  StartStage({Map("Items", "moves 20\nmission Block Blue 3\n")});
  RunFrames(2);
  EXPECT_EQ(field->mLab_ItemNumBack[0]->spriteName(), "boost_none");
  EXPECT_EQ(LabelText(field->mLab_ItemNum[0]), "");
  EXPECT_EQ(field->mLab_ItemNumBack[1]->spriteName(), "boost_count");
  EXPECT_EQ(LabelText(field->mLab_ItemNum[1]), "4");
}

TEST_F(HudGoals, MapMoveRebuildsEntriesForTheNextMap) {
  StartStage({Map("First", "moves 20\nmission Block Blue 12\n"),
              Map("Second", "moves 15\nmission None 0\nmission Block Red 8\n")});
  ASSERT_TRUE(RunUntilInput());
  gm->mgamestate = GameState::MapMove;
  field->MapMove();
  EXPECT_EQ(field->GoalOfSlot(0), nullptr);
  ASSERT_TRUE(field->GoalOfSlot(1));
  EXPECT_EQ(field->GoalOfSlot(1)->MissionIcon->spriteName(), GameManager::GetBlockNameByType(BlockType::RedBlock));
  EXPECT_TRUE(field->GoalOfSlot(1)->mObj->ActiveSelf());
}

TEST_F(HudGoals, MeetingTheFirstMapsGoalsMovesOnWithTheNextMapsGoalsOpen) {
  StartStage({Map("First", "moves 20\nmission Block Blue 3\n"),
              Map("Second", "moves 15\nmission None 0\nmission Block Red 8\n")});
  ASSERT_TRUE(RunUntilInput());
  for (int i = 0; i < 3; ++i) gm->PlusMissionBlockCount(0);  // three blue blocks collected
  EXPECT_TRUE(gm->CheckMissionCount());  // as the last mission piece's arrival runs it
  EXPECT_TRUE(gm->mbAllBlockCreateCheck);
  // The turn loop's check at input sees the first map done and slides to the second.
  for (int i = 0; i < 400 && gm->miCurFieldMapsIndex == 0; ++i) RunFrames(1);
  ASSERT_EQ(gm->miCurFieldMapsIndex, 1);
  ASSERT_TRUE(RunUntilInput());
  // The second map's goals are open: its refills draw every colour and its pieces fly.
  EXPECT_FALSE(gm->mbAllBlockCreateCheck);
  EXPECT_EQ(gm->mCurMapData, gm->GetStageMapData(1));
}

// Only the map in play draws inside the board's clip: the next map's cells, rim and blocks lie
// wholly outside it until the map move brings that map in, and the map left behind goes out.
TEST_F(HudGoals, OnlyTheMapInPlayDrawsInsideTheBoardsClip) {
  StartStage({Map("First", "moves 20\nmission Block Blue 12\n"), Map("Second", "moves 15\nmission Block Red 8\n")});
  ASSERT_TRUE(RunUntilInput());
  auto* clipPanel = HudObj("Center/Block")->GetComponent<eng::Panel>();
  ASSERT_TRUE(clipPanel && clipPanel->clipping);
  // Every picture of map m on screen: its cells with their rim pieces, and its blocks.
  auto pictures = [&](int m) {
    std::vector<eng::Rect> out;
    for (int i = 0; i < 81; ++i) {
      std::vector<eng::Sprite*> sprites;
      if (CellData* c = gm->GetCellData(m, i)) c->GetObject()->GetComponentsInChildren<eng::Sprite>(sprites);
      if (BlockData* b = gm->GetBlockData(m, i)) b->GetObject()->GetComponentsInChildren<eng::Sprite>(sprites);
      for (const eng::Sprite* s : sprites) {
        eng::Rect r;
        if (s->spriteName().empty() || !s->DrawBounds(r)) continue;
        const eng::Vec3 at = s->GetObject()->WorldPosition(), scale = s->GetObject()->WorldScale();
        out.push_back({at.x + r.xMin * scale.x, at.y + r.yMin * scale.y, at.x + r.xMax * scale.x, at.y + r.yMax * scale.y});
      }
    }
    return out;
  };
  auto expectOnlyInPlay = [&](int inPlay) {
    eng::Rect clip;
    ASSERT_TRUE(clipPanel->WorldClip(clip));
    for (int m = 0; m < 2; ++m) {
      SCOPED_TRACE(m == inPlay ? "map in play" : "map out of play");
      const std::vector<eng::Rect> shown = pictures(m);
      ASSERT_FALSE(shown.empty());
      for (const eng::Rect& r : shown) {
        if (m == inPlay)  // its rim too
          EXPECT_FALSE(r.xMin < clip.xMin || r.yMin < clip.yMin || r.xMax > clip.xMax || r.yMax > clip.yMax)
              << r.xMin << "," << r.yMin << " - " << r.xMax << "," << r.yMax;
        else
          EXPECT_TRUE(clip.Intersect(r).Empty()) << r.xMin << "," << r.yMin << " - " << r.xMax << "," << r.yMax;
      }
    }
  };
  {
    SCOPED_TRACE("first map");
    expectOnlyInPlay(0);
  }
  gm->mgamestate = GameState::MapMove;
  field->MapMove();
  ASSERT_TRUE(RunUntilInput());
  SCOPED_TRACE("second map");
  expectOnlyInPlay(1);
}

// The right column of the top bar (score, progress bar, stars, and the boss gauge with its reward
// stars that stands in their place on a boss stage) lies inside the bar's panel, clear of its rim.
TEST_F(HudGoals, RightColumnStaysInsideThePanel) {
  StartStage({Map("Column", "moves 20\nmission Score 500\n")});
  RunFrames(2);
  eng::Object* bar = field->GetObject()->Find("Top/TopBar");
  ASSERT_NE(bar, nullptr);
  const auto* back = bar->Find("Back")->GetComponent<eng::Sprite>();
  ASSERT_NE(back, nullptr);
  const float right = back->GetObject()->WorldPosition().x + back->size.x / 2 - 8;
  for (const char* part : {"Score", "ProgressBar", "Star", "BossGauge"}) {
    std::vector<eng::Sprite*> sprites;
    bar->Find(part)->GetComponentsInChildren<eng::Sprite>(sprites, true);
    ASSERT_FALSE(sprites.empty() && std::string(part) != "Score") << part;
    for (const eng::Sprite* s : sprites) {
      if (s->spriteName() == "Hud_StarGlow") continue;  // the glow may spill over
      const float edge = s->GetObject()->WorldPosition().x + s->size.x * (1 - s->pivot.x);
      EXPECT_LE(edge, right) << part << "/" << s->GetObject()->Parent()->Name() << "/" << s->GetObject()->Name();
    }
  }
}
