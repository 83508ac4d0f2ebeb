// The HUD's map move, its notices (shuffle, combos, stage clear, finale illustration) and the
// small UI effects.
#include "core/SmallUiEffects.h"
#include "engine/Tweener.h"
#include "engine/Widgets.h"
#include "tests/match/MatchFixture.h"

namespace {

const char* kCells = "# # # # # # # # #";

class HudNoticesTest : public MatchFixture {
 protected:
  // The hooks are one shared set reached by reference, so a callback set in one test would still
  // be there in the next. Some capture locals of a test body by reference and must not be called
  // once it has returned.
  HudNoticesPart::Hooks savedHooks;
  void SetUp() override {
    MatchFixture::SetUp();
    savedHooks = HudNoticesPart::NoticeHooks();
  }
  void TearDown() override {
    HudNoticesPart::NoticeHooks() = savedHooks;
    MatchFixture::TearDown();
  }
  // The expected times count 60 frames to the second, so 75 frames stand for 1.25 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame();
  }
  eng::Object* Hud() { return field->GetObject(); }
  // Children start hidden unless asked otherwise, because a notice has to be seen switching its
  // object on.
  eng::Object* Child(eng::Object* parent, const char* name, bool active = false) {
    eng::Object* o = parent->CreateChild(name);
    o->SetActive(active);
    return o;
  }
  // The notice objects the HUD's layout carries, by their names.
  void MakeNotices() {
    eng::Object* shuffle = Child(Hud(), "Shuffle", true);
    auto* t = shuffle->AddComponent<eng::TweenScale>();
    t->from = {0, 0, 0};
    t->to = {1, 1, 1};
    // 0.3 s is 18 frames: the shuffle test finds no shuffle sound after 10 frames and one after
    // 22.
    t->duration = 0.3f;
    t->ignoreTimeScale = false;
    // The tween stays off here, so that it does not play before a notice is shown.
    t->SetEnabled(false);
    // The parent is active and only the dimmer is hidden, so the dimmer's own flag tells whether
    // the notice is up.
    Child(shuffle, "ShuffleFade");
    eng::Object* ment = Child(Hud(), "MentObj", true);
    for (const char* n : {"Good", "Great", "Excellent"}) Child(ment, n);
    Child(Hud(), "ClearLogo");
    // Only the portrait and the bottom bar start visible, since the stage clear is expected to
    // hide them while the other five appear.
    for (const char* n : {"Moveillust", "MoveillustLabel", "MoveillustBackG", "EffLight", "EffParticle",
                          "playerLeft", "Bottom_Hide_Obj"})
      Child(Hud(), n, std::string(n) == "playerLeft" || std::string(n) == "Bottom_Hide_Obj");
    Hud()->Find("MoveillustLabel")->AddComponent<eng::Label>();
    // The HUD's own look-up takes the portrait and the bottom bar from its layout.
    field->playerLeft = Hud()->Find("playerLeft");
    field->Bottom_Hide_Obj = Hud()->Find("Bottom_Hide_Obj");
    // Binding comes last, after every object and its components exist.
    field->BindNotices();
  }
  // Reads the object's own flag, not its parents'. A path that finds nothing counts as hidden, so
  // a misspelt name would let an EXPECT_FALSE pass.
  bool Shown(const char* path) {
    eng::Object* o = Hud()->Find(path);
    return o && o->ActiveSelf();
  }
};

TEST_F(HudNoticesTest, BoardCentreOfEachStartPoint) {
  // Points run row by row, three to a row: x is -700 times the column and y is 700 times the row.
  // Point 6 is column 2, row 1, counted from 0, which gives (-1400, 700).
  const struct {
    int point;
    float x, y;
  } cases[] = {{1, 0, 0},      {2, -700, 0},   {3, -1400, 0},   {4, 0, 700},       {5, -700, 700},
               {6, -1400, 700}, {7, 0, 1400}, {8, -700, 1400}, {9, -1400, 1400}};
  for (const auto& c : cases) {
    const eng::Vec3 p = MapMovePart::CenterPositionForSlot(c.point);
    EXPECT_EQ(p.x, c.x) << "point " << c.point;
    EXPECT_EQ(p.y, c.y) << "point " << c.point;
    EXPECT_EQ(p.z, 0.f);
  }
}

TEST_F(HudNoticesTest, MapMoveSlidesTenUnitsAFrameToTheNextMapAndHandsBackInput) {
  Build(Map(Blocks() + Grid("back", kCells), "mission Score 100\n"));
  stage.miMapCount = 2;
  // The second map reuses the first one's name, as this test needs a further map but no different
  // board.
  stage.mMapName[1] = stage.mMapName[0];
  // Start point 2 has its centre at (-700, 0), the target of the slide below.
  stage.miWayPoint[1] = 2;
  eng::Object* center = field->mCenterObj.get();
  ASSERT_TRUE(center);
  center->localPosition = {0, 0, 0};
  gm->mgamestate = GameState::MapMove;
  field->MapMove();
  EXPECT_EQ(gm->miCurFieldMapsIndex, 1);
  EXPECT_EQ(gm->mCurMapData, gm->GetStageMapData(1));
  EXPECT_FLOAT_EQ(center->localPosition.x, -10.f) << "the first step is taken at once";
  Frames(30);
  EXPECT_FLOAT_EQ(center->localPosition.x, -310.f);
  EXPECT_EQ(gm->mgamestate, GameState::MapMove) << "no input while the board slides";
  // With the first step, 70 frames would add up to -710 if nothing stopped the slide, so the exact
  // -700 also shows that it does not overshoot.
  Frames(40);
  EXPECT_FLOAT_EQ(center->localPosition.x, -700.f);
  EXPECT_FLOAT_EQ(center->localPosition.y, 0.f);
  EXPECT_EQ(gm->mgamestate, GameState::InputWait);

  // A slide that starts at its target ends at once; a stage with no further map stays put.
  gm->mgamestate = GameState::MapMove;
  // The board stands at -700, only 0.05 from this target and less than one step of ten, so it
  // takes the exact target and ends within the call, with no frame run.
  field->StartRoutine(field->Co_MapMove({-700.05f, 0, 0}));
  EXPECT_EQ(gm->mgamestate, GameState::InputWait);
  EXPECT_FLOAT_EQ(center->localPosition.x, -700.05f);
  gm->mgamestate = GameState::MapMove;
  // Index 1 is already the last of two maps. The index must stay, yet input must still come back,
  // or the stage would hang in MapMove.
  field->MapMove();
  EXPECT_EQ(gm->miCurFieldMapsIndex, 1);
  EXPECT_EQ(gm->mgamestate, GameState::InputWait);
}

TEST_F(HudNoticesTest, ShuffleNoticePlaysThenShufflesAndHandsTheBoardToMatching) {
  Build(Map(Blocks() + Grid("back", kCells)));
  MakeNotices();
  gm->mgamestate = GameState::ShuffleWait;
  gm->bShuffleCheck = false;
  field->ShowShuffle();
  EXPECT_TRUE(Shown("Shuffle/ShuffleFade"));
  Frames(10);
  EXPECT_EQ(Count("Effect_BlockShuffle"), 0) << "the notice plays first";
  Frames(12);
  EXPECT_EQ(Count("Effect_BlockShuffle"), 1);
  EXPECT_EQ(gm->mgamestate, GameState::ShuffleWait);
  int frames = 0;
  // The limit of 100 frames keeps the test from hanging if the flag is never set.
  while (!gm->bShuffleCheck && frames < 100) {
    Frames(1);
    ++frames;
  }
  // 18 frames of notice and 60 of waiting make 78, and the tolerance of 2 takes up frame rounding.
  // The 22 frames were run before the count began.
  EXPECT_NEAR(22 + frames, 79, 2) << "a second after the notice has played (0.3 s)";
  EXPECT_EQ(gm->mgamestate, GameState::Matching);
  EXPECT_TRUE(Shown("Shuffle/ShuffleFade"));
  Frames(31);
  EXPECT_FALSE(Shown("Shuffle/ShuffleFade")) << "half a second later the dimmer goes";
}

TEST_F(HudNoticesTest, ComboTextByChainLengthOneAtATimeAndClampedToTheBoard) {
  Build(Map(Blocks() + Grid("back", kCells)));
  MakeNotices();
  const struct {
    int chain;
    const char* shown;  // "" none
    const char* sound;
  } cases[] = {{0, "", ""},
               {1, "", ""},
               {2, "MentObj/Good", "Effect_Combo_Good"},
               {3, "MentObj/Good", "Effect_Combo_Good"},
               {4, "MentObj/Great", "Effect_Combo_Great"},
               {5, "MentObj/Great", "Effect_Combo_Great"},
               {6, "MentObj/Excellent", "Effect_Combo_Excellent"},
               {11, "MentObj/Excellent", "Effect_Combo_Excellent"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chain);
    // Sounds are counted for each row alone, so those of the row before have to go first.
    sounds.clear();
    gm->chainGimCount = c.chain;
    field->CheckCombo();
    int shown = 0;
    for (const char* n : {"MentObj/Good", "MentObj/Great", "MentObj/Excellent"}) shown += Shown(n);
    EXPECT_EQ(shown, *c.shown ? 1 : 0);
    if (*c.shown) {
      EXPECT_TRUE(Shown(c.shown));
    }
    EXPECT_EQ(field->playingCombo, *c.shown != 0);
    EXPECT_EQ(sounds.size(), *c.sound ? 1u : 0u);
    if (*c.sound) {
      EXPECT_EQ(Count(c.sound), 1);
    }
    // While it is up nothing new shows and the text stays where it is.
    field->SettingComboPos({100, 50, 0});
    // A chain of 7 would bring up Excellent if nothing were showing. The rows for chains 0 and 1
    // have no text up, so this second call may show one there, and the checks below skip them.
    gm->chainGimCount = 7;
    field->CheckCombo();
    if (*c.shown) {
      EXPECT_EQ(Shown("MentObj/Excellent"), std::string(c.shown) == "MentObj/Excellent");
      EXPECT_TRUE(sounds.size() <= 1u);
    }
    // Ends the text at once, so the next row, and the position checks after the loop, do not meet
    // one that is still playing.
    field->HideComboText();
    EXPECT_FALSE(field->playingCombo);
  }
  // A position from -225 up to but not including 225 is kept. Outside that, x goes to 200 on the
  // same side and not to the limit itself, so 225 becomes 200 while 224 stays.
  const struct {
    float x, expected;
  } pos[] = {{-300, -200}, {-225, -225}, {-226, -200}, {224, 224}, {225, 200}, {0, 0}};
  for (const auto& p : pos) {
    field->SettingComboPos({p.x, 40, 0});
    EXPECT_EQ(field->MentObj->localPosition.x, p.expected) << p.x;
    EXPECT_EQ(field->MentObj->localPosition.y, 40.f);
  }
}

TEST_F(HudNoticesTest, StageClearShowsTheLogoThenTheIllustrationAndEndsAfterOnePointSixSeconds) {
  Build(Map(Blocks() + Grid("back", kCells)));
  MakeNotices();
  // The light comes from 6 moves left and the particles from 11; the rows stand on both sides of
  // each limit.
  const struct {
    int moves;
    bool light, particle;
  } cases[] = {{5, false, false}, {6, true, false}, {10, true, false}, {11, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moves);
    gm->mbShowStageClear = false;
    gm->miMoveCount = c.moves;
    HudNoticesPart::NoticeHooks().nextResultTalkLine = [] { return std::string("What a haul!"); };
    // The row before has hidden these two, so they are shown again to prove that this call hides
    // them.
    field->Bottom_Hide_Obj->SetActive(true);
    field->playerLeft->SetActive(true);
    field->ShowStageClear();
    EXPECT_TRUE(Shown("ClearLogo"));
    Frames(75);  // 1.25 s
    EXPECT_TRUE(Shown("ClearLogo"));
    EXPECT_FALSE(Shown("Moveillust"));
    Frames(5);  // 1.33 s: the logo has gone and the finale illustration is up
    EXPECT_FALSE(Shown("ClearLogo"));
    EXPECT_TRUE(Shown("Moveillust") && Shown("MoveillustLabel") && Shown("MoveillustBackG"));
    EXPECT_FALSE(Shown("playerLeft") || Shown("Bottom_Hide_Obj"));
    EXPECT_EQ(Hud()->Find("MoveillustLabel")->GetComponent<eng::Label>()->text(), "What a haul!");
    EXPECT_EQ(Shown("EffLight"), c.light);
    EXPECT_EQ(Shown("EffParticle"), c.particle);
    EXPECT_FALSE(gm->mbShowStageClear);
    Frames(16);  // 1.6 s
    EXPECT_TRUE(gm->mbShowStageClear);
    // Without this the next row would find the illustration already up while its logo is still
    // showing, and old effects would count as new ones.
    for (const char* n : {"Moveillust", "MoveillustLabel", "MoveillustBackG", "EffLight", "EffParticle"})
      Hud()->Find(n)->SetActive(false);
  }
}

TEST_F(HudNoticesTest, BeforeFinaleTalkComesFirstOnlyOnAFirstClear) {
  Build(Map(Blocks() + Grid("back", kCells)));
  MakeNotices();
  // Keeps the callback handed to the talk panel, so the test decides when the talk closes.
  std::function<void()> closeTalk;
  int talks = 0;
  auto& hooks = HudNoticesPart::NoticeHooks();
  hooks.hasBeforeFinaleTalk = [] { return true; };
  hooks.showPanelCharacterTalk = [&](int talkCase, std::function<void()> onClose) {
    EXPECT_EQ(talkCase, 2);
    ++talks;
    closeTalk = std::move(onClose);
  };
  gm->miStageNo = 4;
  // Level 3 at stage 4 means the stage has not been cleared yet; level 4, further down, means it
  // has.
  gm->SetiClearLevel(3);
  field->ShowStageClear();
  EXPECT_EQ(talks, 1);
  EXPECT_FALSE(Shown("ClearLogo")) << "the talk comes before the logo";
  // 120 frames are more than the 96 of the whole sequence, so the flag staying false shows that
  // the timing waits for the talk to close.
  Frames(120);
  EXPECT_FALSE(gm->mbShowStageClear);
  closeTalk();
  EXPECT_TRUE(Shown("ClearLogo"));
  Frames(97);
  EXPECT_TRUE(gm->mbShowStageClear);

  gm->mbShowStageClear = false;
  gm->SetiClearLevel(4);
  field->ShowStageClear();
  EXPECT_EQ(talks, 1) << "a stage cleared before shows the logo at once";
  EXPECT_TRUE(Shown("ClearLogo"));
}

TEST_F(HudNoticesTest, SmallUiEffects) {
  eng::Object* icon = eng::Object::Create("Icon");
  auto* pulse = icon->AddComponent<GoalIconScaleTwinning>();
  pulse->StartTwinning();
  // A second call while the pulse runs must not upset it: it still ends within the seven frames
  // below.
  pulse->StartTwinning();
  EXPECT_TRUE(pulse->isTwinning);
  Frames(3);
  EXPECT_NEAR(icon->localScale.x, 0.6f, 1e-4f);
  Frames(4);
  EXPECT_FALSE(pulse->isTwinning);
  EXPECT_FALSE(icon->ActiveSelf()) << "hidden after its pulse";
  EXPECT_NEAR(icon->localScale.x, 0.5f, 1e-4f);
  // The pulse has hidden its own object, so it is shown again before the next one.
  icon->SetActive(true);
  pulse->StartTwinning();
  EXPECT_TRUE(pulse->isTwinning) << "a new call pulses again";

  eng::Object* btn = eng::Object::Create("BtnItem1");
  btn->AddComponent<eng::Sprite>()->depth = 10;
  auto* lift = btn->AddComponent<UseSkillforcus>();
  lift->skillBtn = btn;
  lift->Back = btn->CreateChild("back")->AddComponent<eng::Sprite>();
  lift->Icon = btn->CreateChild("Icon")->AddComponent<eng::Sprite>();
  lift->NumBack = btn->CreateChild("NumBack")->AddComponent<eng::Sprite>();
  lift->Count = btn->Find("NumBack")->CreateChild("Label")->AddComponent<eng::Label>();
  lift->SelectEffect = btn->CreateChild("Select");
  // The lift is not the same for all parts: the button goes from 10 to 16, but the back from 11 to
  // 14 and the count from 0 to 3. DepthDown must bring back exactly these starting depths.
  lift->Back->depth = 11;
  Frames(1);
  EXPECT_FALSE(lift->SelectEffect->ActiveSelf());
  lift->DepthUP();
  EXPECT_EQ(btn->GetComponent<eng::Sprite>()->depth, 16);
  EXPECT_EQ(lift->Back->depth, 14);
  EXPECT_EQ(lift->Count->depth, 3);
  EXPECT_TRUE(lift->SelectEffect->ActiveSelf());
  lift->DepthDown();
  EXPECT_EQ(btn->GetComponent<eng::Sprite>()->depth, 10);
  EXPECT_EQ(lift->Back->depth, 11);
  EXPECT_EQ(lift->Count->depth, 0);
  EXPECT_FALSE(lift->SelectEffect->ActiveSelf());

  auto* spinner = eng::Object::Create("Spinner")->AddComponent<LoadingCircle>();
  Frames(60);
  // 400 degrees a second is about 6.7 a frame.
  EXPECT_NEAR(spinner->GetObject()->localRotation, 400.f, 1.f);
  engine.SetTimeScale(0.f);
  Frames(30);
  EXPECT_NEAR(spinner->GetObject()->localRotation, 400.f, 1.f) << "game time stands still";
  engine.SetTimeScale(1.f);
  spinner->SetActive(false);
  EXPECT_FALSE(spinner->IsActive());
}

}  // namespace
