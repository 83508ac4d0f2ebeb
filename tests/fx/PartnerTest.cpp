// The partner beside the board on the real stage screen: the figure of the stage's partner, its
// reactions with their voices and timings, the gate that lets no reaction cut into another; and
// the HUD's captions in the player's language.
#include "blocks/BurstPart.h"
#include "data/DialogManager.h"
#include "data/LM.h"
#include "data/SoundManager.h"
#include "engine/Widgets.h"
#include "stage/CharacterSpineController.h"
#include "stage/FieldUILocal.h"
#include "stage/StageFlowHooks.h"
#include "tests/hud/HudFixture.h"

namespace {

using Kind = CharacterSpineController::UseSblockVoice;

class PartnerTest : public HudFixture {
 protected:
  std::vector<std::pair<std::string, int>> voices;  // key, frame
  int frame = 0;
  void SetUp() override {
    HudFixture::SetUp();
    stageflow::VoiceListener() = [this](const std::string& k) { voices.emplace_back(k, frame); };
    StartStage({Map("Partner", "moves 20\nmission Score 500\n")});
    ASSERT_TRUE(RunUntilInput());
  }
  void TearDown() override {
    stageflow::VoiceListener() = nullptr;
    HudFixture::TearDown();
  }
  CharacterSpineController* Partner(int who) {
    DialogManager::Instance()->nowCharacterNum = who;
    CharacterSpineController* c = field->characterSpineController.get();
    c->InitGameCharacter();
    voices.clear();
    frame = 0;
    return c;
  }
  void Step(int n) {
    for (int i = 0; i < n; ++i) {
      RunFrames(1);
      ++frame;
    }
  }
};

TEST_F(PartnerTest, TheStagesPartnerStandsBesideTheBoardAsTheirFigure) {
  for (int who : {0, 1}) {
    SCOPED_TRACE(who);
    CharacterSpineController* c = Partner(who);
    eng::Object* figure = c->SpineCharacter.get();
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->Name(), who == 1 ? "Silver" : "Corwin");
    EXPECT_EQ(figure->Parent()->Name(), "Figure");
    EXPECT_EQ(c->CurrentMotion(), "idle");
    EXPECT_TRUE(figure->ActiveInHierarchy());
  }
}

TEST_F(PartnerTest, ReactionsPlayTheirMotionVoicesAndComeBackToIdle) {
  const struct {
    const char* name;
    int partner;
    bool fun;  // SettingMotionFun, else SettingMotionHappy
    Kind kind;
    const char* motion;
    std::vector<std::pair<std::string, int>> voices;  // key, frame (1/60 s)
    int idleAfter;                                    // frames
  } cases[] = {
      {"CorwinBurst", 0, true, Kind::UseBomb, "fun", {{"Voice_Corwin_Fun", 48}}, 110},
      {"SilverBomb", 1, true, Kind::UseBomb, "fun", {{"Voice_Silver_UseBomb", 18}, {"Voice_Silver_Happy", 150}}, 198},
      {"SilverLine", 1, true, Kind::UseLine, "fun", {{"Voice_Silver_UseLine", 18}, {"Voice_Silver_Happy", 150}}, 198},
      {"SilverNone", 1, true, Kind::None, "fun", {}, 198},
      {"CorwinHappy", 0, false, Kind::None, "happy", {}, 100},
      {"CorwinExclamation", 0, false, Kind::Exclamation, "fun", {{"Voice_Corwin_Exclamation", 48}}, 110},
      {"SilverHappy", 1, false, Kind::None, "happy2", {}, 100},
      {"SilverExclamation", 1, false, Kind::Exclamation, "happy1", {{"Voice_Silver_Exclamation", 0}}, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CharacterSpineController* p = Partner(c.partner);
    if (c.fun) p->SettingMotionFun(c.kind);
    else p->SettingMotionHappy(c.kind);
    EXPECT_EQ(p->CurrentMotion(), c.motion);
    // A second event while it reacts is ignored: no second set of voices.
    Step(5);
    if (c.fun) p->SettingMotionFun(c.kind);
    else p->SettingMotionHappy(c.kind);
    Step(c.idleAfter - 7);
    EXPECT_EQ(p->CurrentMotion(), c.motion) << "still reacting";
    Step(4);
    EXPECT_EQ(p->CurrentMotion(), "idle");
    Step(60);
    ASSERT_EQ(voices.size(), c.voices.size());
    for (size_t i = 0; i < voices.size(); ++i) {
      EXPECT_EQ(voices[i].first, c.voices[i].first);
      EXPECT_NEAR(voices[i].second, c.voices[i].second, 1);
    }
  }
}

// The real stage has no listener: a reaction's voice is a sound effect of the voice table, heard
// through the sound player (the lobby's voice player holds none of these lines).
TEST_F(PartnerTest, AReactionsVoiceReachesTheSoundPlayer) {
  stageflow::VoiceListener() = nullptr;
  SoundManager* sm = SoundManager::Instance();
  sm->LoadClips({{"Voice_Corwin_Fun", "Sound/Voice_Corwin_Fun"}});
  Partner(0)->SettingMotionFun(Kind::UseBomb);
  Step(50);
  EXPECT_EQ(sm->testSoundCount["Voice_Corwin_Fun"], 1);
}

TEST_F(PartnerTest, BurstsReachThePartnerWhileTheStageIsOnAndTalkLinesSetTheirMotion) {
  CharacterSpineController* p = Partner(1);
  BurstHooks::SettingMotionHappy(MotionKind::Exclamation);
  EXPECT_EQ(p->CurrentMotion(), "happy1");
  Step(90);
  EXPECT_EQ(p->CurrentMotion(), "idle");
  // The pair bursts of kinds 1 to 4 bring no "happy" reaction.
  BurstHooks::SettingMotionHappy(MotionKind::UseBomb);
  EXPECT_EQ(p->CurrentMotion(), "idle");
  p->SettingMotion("happy");
  EXPECT_EQ(p->CurrentMotion(), "happy2");
  p->SettingMotion("idle");
  EXPECT_EQ(p->CurrentMotion(), "idle") << "a talk line's idle needs no gate";
  p->SettingMotion("wave");
  EXPECT_EQ(p->CurrentMotion(), "idle");
}

// --- HUD captions --------------------------------------------------------------------------------

class HudCaptionsTest : public HudFixture {};

TEST_F(HudCaptionsTest, EveryCaptionFollowsTheLanguage) {
  StartStage({Map("Captions", "moves 20\nmission Score 500\n")});
  RunFrames(5);
  FieldUILocal* local = field->Local.get();
  ASSERT_NE(local, nullptr);
  auto text = [&](const char* path) { return field->GetObject()->Find(path)->GetComponent<eng::Label>()->text(); };
  for (const char* country : {"Kr", "En", "Jp", "Es", "Fre"}) {
    SCOPED_TRACE(country);
    gm->mCountryStr = country;
    local->ChangeLanguage();
    EXPECT_EQ(text("Top/TopBar/MoveCount/Caption"), LM::GetMsg("Game_MoveCount"));
    EXPECT_EQ(text("Top/TopBar/Score/Caption"), LM::GetMsg("Game_Score"));
    EXPECT_EQ(text("Top/TopBar/Stage/Caption"), LM::GetMsg("Lobby_Start_Button"));
    EXPECT_EQ(text("Top/TopBar/Mission/Caption"), LM::GetMsg("Game_GoalPush_Top"));
    EXPECT_EQ(text("ShowMission/GoalPush/Ribbon/Title"), LM::GetMsg("Game_GoalPush_Top"));
    EXPECT_EQ(text("SkipButten/SkipLabel"), LM::GetMsg("Game_Finale_Skip"));
  }
  gm->mCountryStr = "Kr";
  local->ChangeLanguage();
  EXPECT_EQ(text("Top/TopBar/MoveCount/Caption"), "이동");
  // Extra play: the stage caption is the language's "Level. ".
  gm->nowGameType = StageValues::GameType::Type1;
  local->ChangeLanguage();
  EXPECT_EQ(text("Top/TopBar/Stage/Caption"), "레벨. ");
  gm->nowGameType = StageValues::GameType::Normal;
  // The armed colour bomb's texts are the keys of skill 3.
  local->ChangeSkill(3);
  EXPECT_EQ(local->sSkillName->text(), LM::GetMsg("Game_SkillItem_03_Name"));
  EXPECT_EQ(local->sSKillComment->text(), LM::GetMsg("Game_SkillItem_03_Info"));
  EXPECT_EQ(local->sSKillComment->fontSize, 16);
}

}  // namespace
