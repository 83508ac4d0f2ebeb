// The stage start on the HUD: the goal announcement's timing and what it holds back, the way into
// play, the idle shine, and a stage started again on the same HUD.
#include "board/CellData.h"
#include "core/EffectManager.h"
#include "core/UIContainer.h"
#include "engine/Animation.h"
#include "engine/Widgets.h"
#include "tests/hud/HudFixture.h"

namespace {

bool AnyShine(GameManager& gm) {
  for (const auto& w : gm.mBlockDataList)
    if (BlockData* b = w.get())
      if (eng::Object* s = b->GetObject()->Find("Shine"); s && s->ActiveSelf()) return true;
  return false;
}

}  // namespace

class HudStart : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    StartStage({Map("Start", "moves 20\nmission Block Blue 10\n")});
  }
};

TEST_F(HudStart, AnnouncementTimingAndHold) {
  // Frame 1 ran the start: 0.5 s wait, then 2.6 s of motion (in, settle, hold, rise, out).
  EXPECT_TRUE(field->bShowMission);
  EXPECT_EQ(gm->mgamestate, GameState::MapLookAround);
  eng::Object* panel = HudObj("ShowMission/GoalPush");
  const float rest = panel->localPosition.y;
  RunFrames(60);  // frame 61: the 0.5 s wait (to frame 31) and the 0.5 s fall
  EXPECT_NEAR(panel->localPosition.y, -50.f, 1.f);
  EXPECT_FALSE(UIContainer::mbEnableBackKey);
  EXPECT_TRUE(HudObj("ShowMission/GoalPushFade")->ActiveSelf());
  RunFrames(60);  // frame 121: holding in the middle
  EXPECT_NEAR(panel->localPosition.y, 0.f, 0.01f);
  // Touches do nothing while it shows.
  eng::Object* block = BlockObj(4, 4);
  field->OnDragStart(block);
  field->OnDrag(block, {80, 0});
  EXPECT_FALSE(field->mbDrag);
  field->OnBackKey();
  EXPECT_EQ(gm->PeekUIFocus(), field->GetObject());
  RunFrames(187 - 121);  // frame 187: 3.1 s after the start frame
  EXPECT_FALSE(field->bShowMission);
  EXPECT_TRUE(UIContainer::mbEnableBackKey);
  EXPECT_FALSE(HudObj("ShowMission/GoalPushFade")->ActiveSelf());
  EXPECT_FLOAT_EQ(panel->localPosition.y, rest);
  EXPECT_EQ(HudObj("ShowMission/GoalPush/Grid")->ChildCount(), 0u);
  EXPECT_NE(gm->mgamestate, GameState::MapLookAround);
  EXPECT_TRUE(RunUntilInput(60));
}

TEST_F(HudStart, AnnouncementIsNotOverEarly) {
  RunFrames(184);  // frame 185, 3.07 s after the start frame
  EXPECT_TRUE(field->bShowMission);
  EXPECT_EQ(gm->mgamestate, GameState::MapLookAround);
}

TEST_F(HudStart, IdleShineOnceUnlessTouched) {
  // The fixture board has no possible move: the hint wait is held, or the turn loop would
  // shuffle the board 0.3 s after it came to rest.
  ASSERT_TRUE(RunUntilInput());
  gm->mbHintPause = true;
  bool shone = false;
  for (int i = 0; i < 90; ++i) {
    engine.RunFrame();
    shone = shone || AnyShine(*gm);
  }
  EXPECT_TRUE(shone);

  // Again on the same HUD: a touch in the first second cancels the shine for this start.
  field->StartStage();
  ASSERT_TRUE(RunUntilInput());
  gm->mbHintPause = true;
  field->OnPress(BlockObj(0, 0), true);
  shone = false;
  for (int i = 0; i < 120; ++i) {
    engine.RunFrame();
    shone = shone || AnyShine(*gm);
  }
  EXPECT_FALSE(shone);
}

TEST_F(HudStart, StartAgainRebuildsGoalsAndBoard) {
  ASSERT_TRUE(RunUntilInput());
  field->UpdateMissionText(0, -3);
  // A colour bomb's beam still showing when the stage ends goes with the restart.
  EffectManager* em = EffectManager::Instance();
  eng::Object* beam = eng::Object::Create("Beam");
  em->ColorBombBeamList.Add(eng::Weak<eng::Object>(beam));
  beam->SetActive(true);
  field->StartStage();
  EXPECT_FALSE(beam->ActiveSelf());
  RunFrames(1);
  ASSERT_TRUE(field->GoalOfSlot(0));
  EXPECT_EQ(field->GoalOfSlot(0)->MissionCount->text(), "10");
  EXPECT_EQ(HudObj("Top/TopBar/Mission/Grid")->ChildCount(), 1u);
  EXPECT_TRUE(field->bShowMission);
  EXPECT_EQ(gm->GetCellData(0, 0) != nullptr, true);
}

TEST_F(HudStart, ABlockComingInFromItsQueueShowsOnlyThePartInsideTheBoard) {
  ASSERT_TRUE(RunUntilInput());
  CellData* top = gm->GetCellData(0, GameManager::GetIdx(4, 0));
  gm->GetBlockData(top->miIdx)->Death(true, false, false, false);
  BlockData* in = gm->GetBlockData2(-1, top->miIdx);
  ASSERT_NE(in, nullptr);
  auto* sp = in->GetObject()->Find("BaseImg")->GetComponent<eng::Sprite>();
  const float edge = top->GetObject()->localPosition.y + 37.5f;  // the board's top edge there
  bool cut = false;
  for (int f = 0; f < 90; ++f) {
    RunFrames(1);
    if (!sp->Enabled() || in->miCellIdx < 0) continue;
    const float bottom = in->GetObject()->localPosition.y - sp->size.y / 2.f;
    const float shown = sp->type == eng::SpriteType::Filled ? sp->fillAmount : 1.f;
    EXPECT_LE(bottom + shown * sp->size.y, edge + 0.01f) << "frame " << f;
    if (shown > 0.f && shown < 1.f) cut = true;
  }
  EXPECT_TRUE(cut);
  EXPECT_EQ(in->miCellIdx, top->miIdx);
  EXPECT_EQ(sp->type, eng::SpriteType::Simple);
}


TEST_F(HudStart, LineBlocksColourBombsAndBubbleSourcesPlayTheirFrames) {
  ASSERT_TRUE(RunUntilInput());
  struct Case {
    const char* name;
    BlockType type;
    SBlockType kind;
    std::string first;  // the first frame's picture
    int frames;
    float fps;
  };
  BlockData* b = gm->GetBlockData(GameManager::GetIdx(4, 4));
  ASSERT_NE(b, nullptr);
  const std::string colour = GameManager::GetBlockNameByType(b->mType);
  const Case cases[] = {
      {"vertical line", b->mType, SBlockType::VLine, colour + "Vertical_0", 4, 10.f},
      {"horizontal line", b->mType, SBlockType::HLine, colour + "Horizontal_0", 4, 10.f},
      {"colour bomb", BlockType::Bomb01, SBlockType::ColorBomb, "ColorBomb_0", 6, 20.f},
      {"bubble source", BlockType::Bubble_CancerLv1, SBlockType::None, "BarrelLv1_0", 4, 4.f},
      {"bubble source, second level", BlockType::Bubble_CancerLv2, SBlockType::None, "BarrelLv2_0", 4, 4.f},
  };
  eng::Object* frame = b->GetObject()->Find("SpriteImg");
  ASSERT_NE(frame, nullptr);
  auto* ani = frame->GetComponent<eng::SpriteAnimation>();
  ASSERT_NE(ani, nullptr);
  auto* base = b->GetObject()->Find("BaseImg")->GetComponent<eng::Sprite>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b->mType = c.type;
    b->mSType = c.kind;
    b->UpdateData();
    EXPECT_TRUE(frame->ActiveSelf());
    EXPECT_FALSE(base->Enabled());
    ASSERT_EQ(static_cast<int>(ani->frames.size()), c.frames);
    EXPECT_EQ(ani->frames[0], c.first);
    EXPECT_FLOAT_EQ(ani->framesPerSecond, c.fps);
    const int before = ani->FrameIndex();
    RunFrames(static_cast<int>(60 / c.fps) + 1);
    EXPECT_NE(ani->FrameIndex(), before);
  }
  // Under ice a line block holds its first frame; a plain block shows no frames.
  b->mType = BlockType::RedBlock;
  b->mSType = SBlockType::VLine;
  b->SetBlockDisableTween();
  b->UpdateData();
  RunFrames(20);
  EXPECT_EQ(ani->FrameIndex(), 0);
  b->SetBlockEnableTween();
  b->mSType = SBlockType::None;
  b->UpdateData();
  EXPECT_FALSE(frame->ActiveSelf());
  EXPECT_TRUE(base->Enabled());
}
