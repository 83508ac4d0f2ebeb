// The partner's in-game talk: entrance, five moves, combo tiers and the idle talk, on a small
// hand-made talk table and a stand-in talk box, with real frames (2.5 s = 150 frames).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/DialogManager.h"
#include "data/TableReader.h"
#include "engine/Widgets.h"
#include "tests/lives/LivesFixture.h"

namespace {

// The situations a default line can belong to; Line() turns the value into the matching flag of
// the row.
enum Sit { kStart, kCombo, kFive, kCheer, kHelp };

// Exactly one of the five flags is set, since each is compared with the same sit. Rows with equal
// caseNum form one case and are spoken one after another.
GameDefaultMentRow Line(int index, int player, Sit sit, int caseNum, std::string line, std::string name = "Silver") {
  GameDefaultMentRow r;
  r.Index = index;
  r.PlayerNum = player;
  r.StartMent = sit == kStart;
  r.ComboMent = sit == kCombo;
  r.FiveMoveMent = sit == kFive;
  r.WaitCheerMent = sit == kCheer;
  r.WaitHelpMent = sit == kHelp;
  r.CaseNum = caseNum;
  r.NameLeft = name;
  r.MotionLeft = "happy";
  r.Line = line;
  return r;
}

// A row with stage 0 is a general line and one with stage 7 belongs to the stage the fixture
// plays. By default only the left speaker is named.
InGameMentRow Story(int index, int stage, std::string line, int move = 0, int result = 0,
                    std::string left = "Corwin", std::string right = "none") {
  InGameMentRow r;
  r.Index = index;
  r.StageNum = stage;
  r.MoveMent = move;
  r.Result = result;
  r.NameLeft = left;
  r.NameRight = right;
  r.MotionLeft = "fun";
  r.Line = line;
  return r;
}

// Plays the game side for DialogManager: the hooks hand it a talk box, the mission state and the
// move total, and record the motions it asks for. Tests add rows, call StartStage, then read the
// box through Shown.
class Talk : public livestest::LivesFixture {
 protected:
  TableReader* tr = nullptr;
  DialogManager* dm = nullptr;
  eng::Label* label = nullptr;
  eng::Object* box = nullptr;
  std::vector<std::string> motions;
  // The hooks read this and totalMoves at the time of the call, so a test can change them between
  // two talks.
  float missionState = 0.f;
  int totalMoves = 20;
  int nextIndex = 1;

  void SetUp() override {
    LivesFixture::SetUp();
    engine.RegisterScene("Game", [](eng::Scene&) {});
    engine.LoadSceneNow("Game");
    // Fetched again after the scene change, so that the tests use the manager of the scene now
    // loaded.
    gm = GameManager::Instance();
    tr = eng::Object::Create("TableReader")->AddComponent<TableReader>();
    engine.RunFrame();  // its start reads (missing) tables; the rows below replace them
    tr->db_GameDefaultMent.Clear();
    tr->db_InGameMent.Clear();
    box = eng::Object::Create("LeftTalkBox");
    label = box->CreateChild("Label")->AddComponent<eng::Label>();
    // Shown() reads a hidden box as no text, so the box has to start hidden.
    box->SetActive(false);
    DialogManager::sGameHooks.talkBox = [this] { return box; };
    DialogManager::sGameHooks.playMotion = [this](const std::string& m) { motions.push_back(m); };
    DialogManager::sGameHooks.missionState = [this] { return missionState; };
    DialogManager::sGameHooks.totalMoves = [this] { return totalMoves; };
    DialogManager::sGameHooks.hideComboText = [] {};
    dm = DialogManager::Instance();
    gm->miStageNo = 7;
  }
  void TearDown() override {
    // The hooks are static and capture this fixture; left in place they would be called on a
    // destroyed object in a later test.
    DialogManager::sGameHooks = {};
    LivesFixture::TearDown();
  }
  // The same line for both partners, so the drawn partner does not matter.
  void Add(Sit sit, int caseNum, const std::string& line, const std::string& name = "Silver") {
    // Each call uses two consecutive row indexes, one for partner 0 and one for partner 1. Two
    // calls with the same case make a two-line talk for either partner.
    for (int p = 0; p < 2; ++p) {
      const int id = nextIndex++;
      tr->AddGameDefaultMent(id, std::make_shared<GameDefaultMentRow>(Line(id, p, sit, caseNum, line + "", name)));
    }
  }
  void AddStory(const InGameMentRow& r) { tr->AddInGameMent(r.Index, std::make_shared<InGameMentRow>(r)); }
  // Call it after the test's rows are added, because SettingInGameMent builds the stage's queues
  // from the table. Story index 1 is taken here, so a test that calls this numbers its own story
  // rows from 2 up.
  void StartStage() {
    AddStory(Story(1, 0, "well played"));
    dm->SettingInGameMent();
    dm->GameResetDialogData();
  }
  // The label keeps its last text when the box hides, so the box's own state decides whether
  // anything counts as shown.
  std::string Shown() const { return box->ActiveSelf() ? label->text() : std::string(); }
  void Wait(double s) { Seconds(s); }
};

TEST_F(Talk, EntranceShowsItsCaseLineByLineAndEnds) {
  Add(kStart, 0, "Ahoy!");
  Add(kStart, 0, "Let's sail.");
  StartStage();
  dm->Game_StartTalk();
  EXPECT_EQ(Shown(), "Ahoy!");
  EXPECT_TRUE(dm->playingDialog);
  Wait(2.5);
  EXPECT_EQ(Shown(), "Let's sail.");
  EXPECT_FALSE(dm->playingDialog);  // the second line was the last
  EXPECT_FALSE(dm->intro_Talk);
  Wait(2.6);
  EXPECT_EQ(Shown(), "");  // the box hides 2.5 s after its line
  // One motion for each line, taken from MotionLeft of its row.
  EXPECT_EQ(motions, (std::vector<std::string>{"happy", "happy"}));
}

TEST_F(Talk, ATalkWithNothingToShowEndsAtOnce) {
  // The speaker "none" makes the row silent: its text must not reach the box, and the talk must
  // not wait for it either.
  Add(kStart, 0, "...", "none");
  Add(kFive, 0, "...", "none");
  StartStage();
  dm->Game_StartTalk();
  EXPECT_FALSE(dm->playingDialog);
  EXPECT_FALSE(dm->intro_Talk);
  dm->StartFiveMove();
  EXPECT_FALSE(dm->fiveMoveDialog);
  EXPECT_FALSE(dm->playingDialog);  // a silent five-moves case leaves the other talks free
  EXPECT_EQ(Shown(), "");
}

TEST_F(Talk, AfterTheFiveMovesTalkTheStageStaysQuiet) {
  Add(kStart, 0, "Ahoy!");
  Add(kFive, 0, "Five left!");
  Add(kCheer, 0, "Keep going");
  StartStage();
  dm->StartFiveMove();
  EXPECT_EQ(Shown(), "Five left!");
  Wait(2.6);
  EXPECT_FALSE(dm->fiveMoveDialog);
  // Unlike the silent case above, a spoken five-moves talk leaves this flag set. That is what
  // keeps the entrance, idle and combo talks below from starting.
  EXPECT_TRUE(dm->playingDialog);
  dm->Game_StartTalk();
  gm->miMoveCount = totalMoves;
  dm->StartFieldTalk();
  EXPECT_EQ(Shown(), "");
  gm->chainGimCount = 4;
  dm->CheckChainGimmic();
  EXPECT_EQ(Shown(), "");
}

TEST_F(Talk, ComboTiersFromTheChainCount) {
  struct Case { int count, tier; };
  // Tiers start at 3, 6 and 9; below 3 there is none, and the last tier has no upper end.
  for (Case c : {Case{0, -1}, Case{2, -1}, Case{3, 0}, Case{5, 0}, Case{6, 1}, Case{8, 1}, Case{9, 2}, Case{40, 2}})
    EXPECT_EQ(DialogManager::ComboTier(c.count), c.tier) << c.count;

  for (int k = 0; k < 6; ++k) Add(kCombo, k, "combo " + std::to_string(k));  // two cases per tier
  StartStage();
  // A chain too short for a line still sets the counter back to 0, so short chains do not add up
  // to a combo.
  gm->chainGimCount = 2;
  dm->CheckChainGimmic();
  EXPECT_EQ(gm->chainGimCount, 0);
  EXPECT_EQ(Shown(), "");
  // The case is drawn within the tier, so either is right. A chain of 7 is tier 1, which with six
  // cases covers cases 2 and 3; eight rounds give both a chance to appear.
  for (int round = 0; round < 8; ++round) {
    gm->chainGimCount = 7;
    dm->CheckChainGimmic();
    EXPECT_EQ(gm->chainGimCount, 0);
    const std::string shown = Shown();
    EXPECT_TRUE(shown == "combo 2" || shown == "combo 3") << shown;
    Wait(2.6);
    EXPECT_FALSE(dm->chainGimDialog);
  }
  // A chain of 12 is tier 2, which covers the last two cases.
  gm->chainGimCount = 12;
  dm->CheckChainGimmic();
  EXPECT_TRUE(Shown() == "combo 4" || Shown() == "combo 5") << Shown();
}

TEST_F(Talk, WithFewerThanThreeComboCasesEveryTierDrawsTheFirst) {
  Add(kCombo, 0, "first");
  Add(kCombo, 1, "second");
  StartStage();
  // A chain of 20 would be tier 2, but two cases cannot be split over three tiers, so the first
  // case is used.
  gm->chainGimCount = 20;
  dm->CheckChainGimmic();
  EXPECT_EQ(Shown(), "first");
}

TEST_F(Talk, IdleTalkEveryFewMovesByTheStagesLength) {
  struct Case { int total, interval; };
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{6, 1}, Case{7, 1}, Case{20, 3}, Case{30, 4}})
    EXPECT_EQ(DialogManager::IdleInterval(c.total), c.interval) << c.total;

  Add(kCheer, 0, "Nice!");
  Add(kHelp, 0, "Hmm...");
  StartStage();
  totalMoves = 20;
  for (int used = 1; used <= 9; ++used) {
    // The manager counts moves left, not moves used. With 20 moves the interval is 3, so the talk
    // comes after moves 3, 6 and 9.
    gm->miMoveCount = totalMoves - used;
    dm->StartFieldTalk();
    const bool spoke = Shown() == "Nice!";
    EXPECT_EQ(spoke, used % 3 == 0) << used;
    Wait(2.6);
    EXPECT_FALSE(dm->waitDialog);
  }
}

TEST_F(Talk, StoryMoveRowsComeFirstAndSilentOnesAreDropped) {
  Add(kCheer, 0, "default cheer");
  Add(kHelp, 0, "default help");
  // Four rows for stage 7: a silent move row, one with two speakers, one with a single speaker,
  // and a result row that must go to the other queue.
  AddStory(Story(4, 7, "", 1, 0, "none"));
  AddStory(Story(5, 7, "Two of us here", 1, 0, "Corwin", "Silver"));
  AddStory(Story(6, 7, "Look, a gull!", 1));
  AddStory(Story(7, 7, "Stage 7 done", 0, 1));
  StartStage();
  ASSERT_EQ(dm->resultTalk.size(), 1u);
  EXPECT_EQ(dm->resultTalk.front()->Line, "Stage 7 done");
  // The silent row is still counted here; it is dropped only when a talk comes to it.
  EXPECT_EQ(dm->playMoveTalkCount, 3);
  // Six moves give an interval of 1, so the two calls at successive move counts below both get
  // their turn.
  totalMoves = 6;
  // The help talk (the goals behind the moves) leaves a two-speaker row to the cheer talk and
  // ends at once; the silent row is gone from the queue.
  missionState = -1.f;
  gm->miMoveCount = 6;
  dm->StartFieldTalk();
  EXPECT_EQ(Shown(), "");
  EXPECT_FALSE(dm->waitDialog);
  // Left are the two-speaker row, which the help talk skipped, and the single-speaker row behind
  // it.
  ASSERT_EQ(dm->playMoveTalk.size(), 2u);
  // The cheer talk plays every remaining move row, 2.5 s apart.
  missionState = 0.f;
  gm->miMoveCount = 5;
  dm->StartFieldTalk();
  EXPECT_EQ(Shown(), "Two of us here");
  Wait(2.5);
  EXPECT_EQ(Shown(), "Look, a gull!");
  Wait(2.6);
  EXPECT_TRUE(dm->playMoveTalk.empty());
  EXPECT_FALSE(dm->waitDialog);
  // With the move rows used up a default idle talk says only its first line.
  gm->miMoveCount = 4;
  dm->StartFieldTalk();
  // The mission state is still 0, which selects the cheer line and not the help line.
  EXPECT_EQ(Shown(), "default cheer");
}

TEST_F(Talk, AStageWithoutResultRowsGetsOneGeneralLine) {
  AddStory(Story(2, 0, "fair winds"));
  AddStory(Story(3, 0, "steady now"));
  // StartStage is left out on purpose: its extra general line would be a third candidate for the
  // draw.
  dm->SettingInGameMent();
  ASSERT_EQ(dm->resultTalk.size(), 1u);
  const std::string line = dm->resultTalk.front()->Line;
  EXPECT_TRUE(line == "fair winds" || line == "steady now") << line;
  ASSERT_NE(dm->GetGameTalkData(3), nullptr);
  // An index without a row gives a null pointer, so callers must test the result.
  EXPECT_EQ(dm->GetGameTalkData(4), nullptr);
}

TEST_F(Talk, StoppingEverythingHidesTheBoxAndResetsTheCombo) {
  // All three cases have the same text, so the check does not depend on which one is drawn.
  for (int k = 0; k < 3; ++k) Add(kCombo, k, "combo");
  StartStage();
  gm->chainGimCount = 4;
  dm->CheckChainGimmic();
  EXPECT_EQ(Shown(), "combo");
  dm->GameAllStopDialog();
  EXPECT_EQ(Shown(), "");
  EXPECT_FALSE(dm->chainGimDialog);
  EXPECT_FALSE(dm->chain_Talk);
}

}  // namespace
