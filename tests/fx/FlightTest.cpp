// Mission piece flights to the HUD's goals, the fly effects, the swap-skill outline and the
// flinch pulses.
#include <algorithm>
#include <cmath>

#include "blocks/ItemEffect.h"
#include "core/EffectManager.h"
#include "engine/Layouts.h"
#include "engine/MotionLayouts.h"
#include "engine/Resources.h"
#include "engine/Widgets.h"
#include "tests/match/MatchFixture.h"

namespace {

const char* kCells = "# # # # # # # # #";
const std::string _ = ". . . . . . . . .";

class FlightTest : public MatchFixture {
 protected:
  EffectManager* em = nullptr;
  int missionChecks = 0;
  FlightPart::Hooks savedHooks;

  void SetUp() override {
    MatchFixture::SetUp();
    eng::Resources::SetRoot(GH_TEST_CONTENT_DIR);
    eng::Layouts::ClearCache();
    eng::RegisterMotionLayouts();
    RegisterFlightLayoutTypes();
    em = EffectManager::Instance();
    savedHooks = FlightPart::FlightHooks();
    FlightPart::FlightHooks().checkMissionCount = [this] { ++missionChecks; };
  }
  void TearDown() override {
    FlightPart::FlightHooks() = savedHooks;
    if (EffectManager::Exists()) EffectManager::Instance()->OnApplicationQuit();
    MatchFixture::TearDown();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame();
  }
  // A pooled object with a sprite, as the effect pools make them.
  eng::Object* PoolObject(EffectManager::Pool& pool, const char* name) {
    eng::Object* o = eng::Object::Create(name);
    o->AddComponent<eng::Sprite>();
    o->SetActive(false);
    pool.Add(eng::Weak<eng::Object>(o));
    return o;
  }
  // A goal entry of slot 0 on the HUD showing `count`, its icon at world (200, 520).
  eng::Label* MakeGoal(int count) {
    eng::Object* goal = field->GetObject()->CreateChild("TestGoal");
    goal->SetWorldPosition({200, 520, 0});
    eng::Object* icon = goal->CreateChild("GoalIcon");
    eng::Object* label = goal->CreateChild("Label");
    FieldUI::SmallGoal g;
    g.mObj = goal;
    g.MissionIcon = icon->AddComponent<eng::Sprite>();
    g.MissionCount = label->AddComponent<eng::Label>();
    g.iMissionCount = count;
    g.type = MissionType::Block;
    g.MissionCount->SetText(std::to_string(count));
    field->m_List_Goal = {g};
    return g.MissionCount.get();
  }
};

TEST_F(FlightTest, MissionPieceFliesToItsGoalAndTheCountDropsOnArrival) {
  Build(Map(Blocks() + Grid("back", kCells), "mission Block Red 5\n"));
  eng::Label* count = MakeGoal(5);
  // A new pool hands out its second object first.
  PoolObject(em->MissionBlockEffectList, "Spare");
  eng::Object* piece = PoolObject(em->MissionBlockEffectList, "Piece");
  const eng::Vec3 from = CellAt(4, 8)->GetObject()->WorldPosition();
  gm->CheckMissionBlockEffect(MissionType::Block, BlockType::RedBlock, 0, from);
  ASSERT_TRUE(piece->ActiveSelf());
  EXPECT_EQ(piece->GetComponent<eng::Sprite>()->spriteName(), "Red");

  // It swells to twice its size in 0.2 s, then follows its curve to the goal in about 0.37 s.
  Frames(13);
  EXPECT_NEAR(piece->localScale.x, 2.f, 0.1f);
  Frames(27);
  const eng::Vec3 at = piece->WorldPosition();
  EXPECT_NEAR(at.x, 200.f, 0.5f);
  EXPECT_NEAR(at.y, 520.f, 0.5f);
  // It shrinks for about 0.87 s from the start of its curve; the goal keeps its count meanwhile.
  Frames(10);
  EXPECT_EQ(count->text(), "5");
  EXPECT_TRUE(piece->ActiveSelf());
  EXPECT_EQ(missionChecks, 0);
  // Then it pops, shrinks again and is gone: one less to collect, and the mission test runs.
  Frames(25);
  EXPECT_EQ(count->text(), "4");
  EXPECT_FALSE(piece->ActiveSelf());
  EXPECT_EQ(missionChecks, 1);
  EXPECT_TRUE(piece->GetComponent<CBezierCurve>()->MemEndMove);
}

TEST_F(FlightTest, PieceWithoutAGoalOrAPoolCountsAtOnceAndAMissionTheMapLacksFliesNot) {
  Build(Map(Blocks() + Grid("back", kCells), "mission Block Red 5\n"));
  eng::Object* piece = PoolObject(em->MissionBlockEffectList, "Piece");
  PoolObject(em->MissionBlockEffectList, "Spare");
  int drops = 0;
  FlightPart::FlightHooks().updateMissionText = [&](int slot, int delta) {
    EXPECT_EQ(slot, 0);
    drops += delta;
  };
  gm->CheckMissionBlockEffect(MissionType::Block, BlockType::RedBlock, 0, {});
  EXPECT_EQ(drops, -1);
  EXPECT_EQ(missionChecks, 1);
  EXPECT_FALSE(piece->ActiveSelf());
  gm->CheckMissionBlockEffect(MissionType::Ice, BlockType::None, 0, {});
  EXPECT_EQ(drops, -1);

  // With a goal on screen but no piece to fly (the pools were never built), it counts at once.
  MakeGoal(5);
  FlightPart::FlightHooks().updateMissionText = savedHooks.updateMissionText;
  em->MissionBlockEffectList.Clear();
  gm->CheckMissionBlockEffect(MissionType::Block, BlockType::RedBlock, 0, {});
  EXPECT_EQ(field->m_List_Goal[0].MissionCount->text(), "4");
  EXPECT_EQ(missionChecks, 2);
}

TEST_F(FlightTest, BezierPointIsClampedToItsEnds) {
  const eng::Vec3 a{0, 0, 0}, c{-64, 64, 0}, b{100, 0, 0};
  const eng::Vec3 mid = CBezierCurve::BezierCurve(a, c, b, 0.5f);
  EXPECT_FLOAT_EQ(mid.x, (0 + 2 * -64 + 100) / 4.f);
  EXPECT_FLOAT_EQ(mid.y, 32.f);
  EXPECT_FLOAT_EQ(CBezierCurve::BezierCurve(a, c, b, 1.1f).x, 100.f);
  EXPECT_FLOAT_EQ(CBezierCurve::BezierCurve(a, c, b, -1.f).x, 0.f);
}

TEST_F(FlightTest, FlyEffectsFlyTheirLegsAndCallBackOnceOnArrival) {
  eng::Object* item = PoolObject(em->ItemEffectLest, "Item");
  int arrived = 0;
  em->PlayItemEffect({0, 0, 0}, {120, 0, 0}, "Fx_Star", Enum_PCurveType::Item, Enum_SCurveType::Item, {},
                     [&] { ++arrived; });
  ASSERT_TRUE(item->ActiveSelf());
  EXPECT_EQ(item->GetComponent<eng::Sprite>()->spriteName(), "Fx_Star");
  Frames(18);
  EXPECT_GT(item->localPosition.x, 10.f);
  EXPECT_LT(item->localPosition.x, 115.f);
  EXPECT_EQ(arrived, 0);
  Frames(30);
  EXPECT_EQ(arrived, 1);
  EXPECT_FALSE(item->ActiveSelf());
  EXPECT_EQ(item->localPosition.x, 0.f);
  EXPECT_EQ(item->localScale.x, 1.f);

  // The same object flown again without a callback does not run the old one.
  em->PlayItemEffect({0, 0, 0}, {50, 0, 0}, "", Enum_PCurveType::Item, Enum_SCurveType::Item, {}, {});
  Frames(60);
  EXPECT_EQ(arrived, 1);

  // A shell throw has no scale curve: it keeps its scale in flight and ends at scale 1. With a
  // rise it goes up first and then on to its target; the callback runs once, at the end.
  eng::Object* shell = PoolObject(em->ShellThrowEffectList, "Shell");
  shell->localScale = {0.7f, 0.7f, 0.7f};
  em->PlayThrowShellMoveEffect({0, 0, 0}, {200, 0, 0}, "Fx_Shell", Enum_PCurveType::ThrowShell,
                               Enum_SCurveType::Item, {0, 128, 0}, [&] { ++arrived; });
  float top = 0.f;
  for (int f = 0; f < 36; ++f) {
    Frames(1);
    EXPECT_EQ(shell->localPosition.x, 0.f) << "straight up first";
    top = std::max(top, shell->localPosition.y);
  }
  EXPECT_GT(top, 100.f);
  EXPECT_NEAR(shell->localScale.x, 0.7f, 1e-4f);
  EXPECT_EQ(arrived, 1);
  Frames(20);
  EXPECT_GT(shell->localPosition.x, 20.f);
  Frames(30);
  EXPECT_EQ(arrived, 2);
  EXPECT_FALSE(shell->ActiveSelf());
  EXPECT_EQ(shell->localScale.x, 1.f);
}

TEST_F(FlightTest, SwapOutlineLightsOnlySidesASwapCanTake) {
  Build(Map(Blocks({_, _, _, _, ". . . . R Castella_Lv1 . . ."}) + Grid("back", kCells) +
            Grid("front", _.c_str(), {"-", "-", "-", ". . . . P1 . . . ."})));
  eng::Object* frame = eng::Object::Create("SwapFrame");
  for (const char* side : {"ReDrawLine_Up", "ReDrawLine_Down", "ReDrawLine_Left", "ReDrawLine_Right"})
    frame->CreateChild(side);
  auto* line = frame->AddComponent<SwapReDrawLine>();
  line->ReDrawLine(GameManager::GetIdx(4, 4));
  // Above: a prison holds its block; right: a castella; left and below: free blocks.
  EXPECT_FALSE(line->Up);
  EXPECT_FALSE(line->Right);
  EXPECT_TRUE(line->Left);
  EXPECT_TRUE(line->Down);
  EXPECT_FALSE(frame->Find("ReDrawLine_Up")->ActiveSelf());
  EXPECT_TRUE(frame->Find("ReDrawLine_Left")->ActiveSelf());
  // At the board's corner the outer sides stay dark.
  line->ReDrawLine(GameManager::GetIdx(0, 8));
  EXPECT_FALSE(line->Left);
  EXPECT_FALSE(line->Down);
  EXPECT_TRUE(line->Up);
  EXPECT_TRUE(line->Right);
}

TEST_F(FlightTest, FlinchPulsesEndAtTheirLastScale) {
  eng::Object* a = eng::Object::Create("A");
  eng::Object* b = eng::Object::Create("B");
  eng::Object* c = eng::Object::Create("C");
  c->CreateChild("BaseImg")->AddComponent<eng::Sprite>()->depth = 2;
  gm->FlinchBlockScaleDouble(a);
  gm->FlinchBlockBombpang(b);
  gm->FlinchBlockScaleBombBombPang(c);
  Frames(6);
  EXPECT_GT(a->localScale.x, 1.3f) << "the first swell";
  Frames(60);
  EXPECT_FLOAT_EQ(a->localScale.x, 1.f);
  EXPECT_FLOAT_EQ(b->localScale.x, 2.f) << "the bomb ends enlarged";
  EXPECT_FLOAT_EQ(c->localScale.x, 2.8f);
  EXPECT_EQ(c->Find("BaseImg")->GetComponent<eng::Sprite>()->depth, 13);
}

}  // namespace
