// The lobby talk panel, the stage story talk and the narration with their real layouts: the
// fade-in, typing and taps, skipping (which ends only the panel's own tweens), the back key.
#include "tests/lobby/LobbyTestSupport.h"

namespace {

// Only the left side varies between tests. The right side is a fixed, dimmed Silver, so both
// speakers have data in each row. An illustLeft of "none" hides the left side even though NameLeft
// is still filled in.
RowPtr<LobbyMentRow> LobbyRow(const char* line, const char* illustLeft = "Corwin_01", const char* color = "255,255,255",
                              float alpha = 1.f) {
  auto r = std::make_shared<LobbyMentRow>();
  r->TitleName = "Title";
  r->BgName = "lobby_bg_harbour";
  r->NameLeft = "Corwin";
  r->IllustLeft = illustLeft;
  r->LeftColor = color;
  r->LeftAlpha = alpha;
  r->NameRight = "Silver";
  r->IllustRight = "Silver_01";
  r->RightColor = "150,150,150";
  r->RightAlpha = 0.7f;
  r->Line = line;
  return r;
}

class StoryPanelTest : public LobbyFixture {
 protected:
  // Both queues start empty for each test, and a test fills them before it shows the panel. They
  // are handed out through the hooks set in SetUp, so the test and the panel work on the same
  // rows.
  std::shared_ptr<panel_DialogLobby::Queue> lobbyQueue = std::make_shared<panel_DialogLobby::Queue>();
  std::shared_ptr<Panel_CharacterTalk::Queue> stageQueue = std::make_shared<Panel_CharacterTalk::Queue>();
  int closed = 0;

  void SetUp() override {
    LobbyFixture::SetUp();
    // A plain main screen under the panels.
    eng::Object* o = eng::Object::Create("UI Root")->CreateChild("Main");
    o->AddComponent<eng::Panel>();
    o->AddComponent<UIContainer>()->mbMainScreen = true;
    // With the stack cleared first, Main is the only entry under a panel. That is why the tests
    // can expect TopName() to be "Main" once a panel has closed.
    gm->ClearUIFocusStack();
    gm->PushUIFocus(o);
    // These hooks are static and outlive the fixture, while the lambdas capture this. TearDown
    // therefore has to clear them.
    panel_DialogLobby::QueueSource() = [this] { return lobbyQueue; };
    // Only story part 1 has a queue. Any other number gets null, which is how a test asks for a
    // part that doesn't exist.
    Panel_CharacterTalk::QueueSource() = [this](int c) { return c == 1 ? stageQueue.get() : nullptr; };
    engine.RunFrame();
  }
  void TearDown() override {
    panel_DialogLobby::QueueSource() = nullptr;
    Panel_CharacterTalk::QueueSource() = nullptr;
    LobbyFixture::TearDown();
  }
  // Both talk panels keep their text at the same path below their root, so the panel's object name
  // is enough to find it.
  std::string Line(const std::string& panel) { return Text("Popup Root/" + panel + "/talk_space/Line"); }
};

TEST_F(StoryPanelTest, LobbyTalkOfOneRowFadesInTypesAndClosesOnTheSecondTap) {
  lobbyQueue->push_back(LobbyRow("Welcome to Gullhaven."));
  panel_DialogLobby* p = gm->ShowPanel_Dialog([this] { ++closed; });
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(TopName(), "Panel_Dialogue");
  // The fade takes 1.2 s in all, so at 1.0 s the tap must be ignored without a sound. The next 0.3
  // s brings the clock to 1.3 s, just past the start of typing.
  RunSeconds(1.0);
  TapPath("Popup Root/Panel_Dialogue/Bg");  // still fading in
  EXPECT_EQ(Count("Effect_ButtonNormal"), 0);
  EXPECT_FALSE(p->FadeComplete);
  EXPECT_FALSE(p->BtnSkip->ActiveSelf());
  RunSeconds(0.3);  // 0.5 + 0.2 + 0.5 s: the line starts typing
  EXPECT_TRUE(p->FadeComplete);
  EXPECT_TRUE(p->isTypeWriterEffecting);
  EXPECT_TRUE(p->BtnSkip->ActiveSelf());
  // Typing has run for about 0.1 s, too short for the whole sentence, so the label must still
  // differ from it.
  EXPECT_NE(Line("Panel_Dialogue"), "Welcome to Gullhaven.");
  TapPath("Popup Root/Panel_Dialogue/Bg");
  EXPECT_EQ(Line("Panel_Dialogue"), "Welcome to Gullhaven.") << "the first tap finishes the line";
  EXPECT_FALSE(p->isTypeWriterEffecting);
  EXPECT_EQ(closed, 0);
  TapPath("Popup Root/Panel_Dialogue/Bg");
  RunSeconds(0.1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(TopName(), "Main");
  // Three taps were made, but the one during the fade-in is not counted: only the tap that
  // finished the line and the one that closed the panel sound.
  EXPECT_EQ(Count("Effect_ButtonNormal"), 2);
}

TEST_F(StoryPanelTest, SpeakersFollowTheRow) {
  lobbyQueue->push_back(LobbyRow("one", "none"));
  lobbyQueue->push_back(LobbyRow("two", "Corwin_01", "255,128,0", 0.5f));
  panel_DialogLobby* p = gm->ShowPanel_Dialog({});
  // No frame has run yet: the first row's speakers are set up while the panel is being shown,
  // before the fade-in.
  EXPECT_FALSE(p->left.speaker->ActiveSelf()) << "no picture: the side is hidden";
  EXPECT_TRUE(p->right.speaker->ActiveSelf());
  EXPECT_EQ(p->right.illust->spriteName(), "Illust_Silver_01");
  RunSeconds(1.3);
  // The first tap completes "one" and the second moves on to row two, whose speakers are checked
  // next.
  TapPath("Popup Root/Panel_Dialogue/Bg");
  TapPath("Popup Root/Panel_Dialogue/Bg");
  ASSERT_TRUE(p->left.speaker->ActiveSelf());
  ASSERT_TRUE(p->left.figure) << "the partner figure stands in for the picture";
  EXPECT_EQ(p->left.figureName, "Spine/Character/Corwin");
  auto* part = p->left.figure->GetComponentInChildren<eng::Sprite>(true);
  ASSERT_NE(part, nullptr);
  // The row's opacity of 0.5 darkens the speaker, who stays opaque: nothing shows through.
  EXPECT_FLOAT_EQ(part->color.g, 0.75f * 128 / 255.f);
  EXPECT_FLOAT_EQ(part->alpha, 1.f);
  // The tint is scaled by halfway between the opacity and 1: (1 + 0.5) / 2 = 0.75. Red 255 gives
  // 0.75, green 128 gives about 0.376 and blue stays 0, while alpha is left at 1.
  EXPECT_FLOAT_EQ(p->left.illust->color.r, 0.75f);
  EXPECT_FLOAT_EQ(p->left.illust->color.g, 0.75f * 128 / 255.f);
  EXPECT_FLOAT_EQ(p->left.illust->color.b, 0.f);
  EXPECT_FLOAT_EQ(p->left.illust->alpha, 1.f);
  EXPECT_EQ(p->left.name->text(), "Corwin");
}

TEST_F(StoryPanelTest, SkipEndsOnlyThePanelsOwnTweensAndDelayedCalls) {
  lobbyQueue->push_back(LobbyRow("one"));
  lobbyQueue->push_back(LobbyRow("two"));
  // Neither the tween nor the delayed call belongs to the panel. Their lengths of 5 s and 3 s
  // reach well past the skip at 1.3 s, so a skip that ended everything would be noticed.
  eng::Object* other = eng::Object::Create("Other");
  eng::Tween otherMove = eng::Tweens::MoveLocal(other, {100, 0, 0}, 5.f);
  int otherCalls = 0;
  eng::Tweens::DelayedCall(3.f, [&] { ++otherCalls; });
  gm->ShowPanel_Dialog([this] { ++closed; });
  RunSeconds(1.3);
  // Row two has not been shown yet: skipping drops the rest of the talk and closes the panel,
  // rather than moving to the next row.
  TapPath("Popup Root/Panel_Dialogue/BtnSkip");
  RunSeconds(0.1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Count("Effect_ButtonCancel"), 1);
  EXPECT_TRUE(otherMove.IsActive()) << "another tween keeps running";
  // This brings the clock to about 3.4 s, past the 3 s at which the outside call is due.
  RunSeconds(2.0);
  EXPECT_EQ(otherCalls, 1) << "another delayed call still fires";
}

TEST_F(StoryPanelTest, SkippedPanelStopsItsOwnFadeIn) {
  lobbyQueue->push_back(LobbyRow("one"));
  panel_DialogLobby* p = gm->ShowPanel_Dialog([this] { ++closed; });
  eng::Weak<panel_DialogLobby> weak(p);
  // The back key follows the skip button: it does nothing until that button shows, after 1.2 s of
  // fade-in. The second press comes at about 1.3 s.
  BackKey();  // during the fade-in: nothing
  RunSeconds(0.1);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(TopName(), "Panel_Dialogue");
  RunSeconds(1.2);
  BackKey();  // the skip button shows: the back key closes, silently
  RunSeconds(0.1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Count("Effect_ButtonCancel"), 0);
}

TEST_F(StoryPanelTest, EmptyOrMissingQueueClosesAtOnceAndTheChainGoesOn) {
  // Three ways of having nothing to say are tried in turn: an empty queue, no queue source at all,
  // and a source that returns null. Each must still run the close callback within a frame, or
  // whatever waits for it would stall.
  gm->ShowPanel_Dialog([this] { ++closed; });
  Frames(1);
  EXPECT_EQ(closed, 1);
  panel_DialogLobby::QueueSource() = nullptr;
  gm->ShowPanel_Dialog([this] { ++closed; });
  Frames(1);
  EXPECT_EQ(closed, 2);
  gm->ShowPanel_CharacterTalk(3, [this] { ++closed; });  // no such story part
  Frames(1);
  EXPECT_EQ(closed, 3);
  EXPECT_EQ(TopName(), "Main");
}

TEST_F(StoryPanelTest, StageTalkTapsAndTheSpentQueue) {
  auto row = [](const char* line) {
    auto r = std::make_shared<InGameMentRow>();
    r->TitleName = "Stage 1";
    r->NameLeft = "Corwin";
    r->IllustLeft = "Corwin_01";
    r->LeftColor = "255,255,255";
    r->LeftAlpha = 1;
    // The right side is odd on purpose: it has a picture but no name, and its colour can't be
    // parsed. The panel must hide just the name plate and fall back to white.
    r->NameRight = "none";
    r->IllustRight = "Silver_01";
    r->RightColor = "bad";
    r->RightAlpha = 0.7f;
    r->Line = line;
    return RowPtr<InGameMentRow>(r);
  };
  // The marker [n] stands for a line break in the row's text and shows as a newline in the label.
  stageQueue->push_back(row("First[n]line"));
  stageQueue->push_back(row("Second"));
  Panel_CharacterTalk* p = gm->ShowPanel_CharacterTalk(1, [this] { ++closed; });
  ASSERT_NE(p, nullptr);
  TapPath("Popup Root/Panel_CharacterTalk/BG_Game");  // before the first line: nothing at all
  EXPECT_EQ(Count("Effect_ButtonNormal"), 0);
  EXPECT_TRUE(p->right.speaker->ActiveSelf());
  EXPECT_FALSE(p->right.namePlate->ActiveSelf()) << "a picture without a name plate";
  // An unreadable tint is white, darkened for the row's opacity of 0.7; the figure of the partner
  // not speaking is opaque in every part, so the board under the panel never shows through it.
  EXPECT_FLOAT_EQ(p->right.illust->color.g, 0.85f) << "an unreadable tint is white";
  ASSERT_TRUE(p->right.figure);
  std::vector<eng::Sprite*> parts;
  p->right.figure->GetComponentsInChildren(parts, true);
  ASSERT_FALSE(parts.empty());
  for (eng::Sprite* s : parts) {
    EXPECT_FLOAT_EQ(s->alpha, 1.f) << s->GetObject()->Name();
    EXPECT_FLOAT_EQ(s->color.g, 0.85f) << s->GetObject()->Name();
  }
  RunSeconds(0.3);
  EXPECT_TRUE(p->isTypeWriterEffecting);
  TapPath("Popup Root/Panel_CharacterTalk/BG_Game");
  EXPECT_EQ(Line("Panel_CharacterTalk"), "First\nline");
  TapPath("Popup Root/Panel_CharacterTalk/BG_Game");
  // TalkIndex is already past the row on show: it reads 2 while the second row is typing.
  EXPECT_EQ(p->TalkIndex, 2);
  // Nobody taps here. Two seconds let "Second" type itself out, so the next tap closes the panel
  // instead of finishing the line.
  RunSeconds(2.0);
  EXPECT_EQ(Line("Panel_CharacterTalk"), "Second");
  TapPath("Popup Root/Panel_CharacterTalk/BG_Game");
  RunSeconds(0.1);
  EXPECT_EQ(closed, 1);
  // The source passes a raw pointer to the fixture's own queue, so the rows used up by the panel
  // are gone here too. Showing part 1 again then takes the empty-queue path.
  EXPECT_TRUE(stageQueue->empty()) << "the talk manager's queue is spent";
  gm->ShowPanel_CharacterTalk(1, [this] { ++closed; });
  Frames(1);
  EXPECT_EQ(closed, 2) << "the same story part again closes at once";
}

TEST_F(StoryPanelTest, NarrationTypesClosesAfterItAndTheBackKeyOnlySounds) {
  gm->SetInt_ChapterNumber(1);
  Panel_Narration* p = gm->ShowPanel_Narr(0, [this] { ++closed; });
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->narrTextObj->ActiveSelf());
  // The text object is hidden at first; 0.3 s is enough for typing to begin and the skip button to
  // appear.
  RunSeconds(0.3);
  EXPECT_TRUE(p->isNarrating);
  EXPECT_TRUE(p->BtnSkip->ActiveSelf());
  BackKey();
  EXPECT_EQ(Count("Effect_ButtonCancel"), 0) << "silent while typing";
  // A tap during typing fills in the whole text and starts the wait before closing. The back key
  // pressed after it only makes a sound and neither closes the panel nor stops that wait.
  TapPath("Popup Root/Panel_Narr/BG");
  EXPECT_FALSE(p->isNarrating);
  EXPECT_EQ(p->narrLabel->text(), p->narrStr);
  EXPECT_NE(p->narrStr.find("Gullhaven"), std::string::npos);
  BackKey();
  EXPECT_EQ(Count("Effect_ButtonCancel"), 1);
  EXPECT_EQ(TopName(), "Panel_Narr") << "the back key leaves it open";
  // The two waits bracket the 0.7 s delay: still open after 0.5 s, closed by 0.9 s.
  RunSeconds(0.5);
  EXPECT_EQ(closed, 0);
  RunSeconds(0.4);
  EXPECT_EQ(closed, 1) << "closed 0.7 s after the text was complete";
  gm->ShowPanel_Narr(99, [this] { ++closed; });  // a play mode without narration
  Frames(1);
  EXPECT_EQ(closed, 2);
}

}  // namespace
