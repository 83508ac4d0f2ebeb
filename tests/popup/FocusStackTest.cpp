// The UI focus stack, the hide family and the dimmer, driven through real engine frames.
#include "tests/popup/PopupTestSupport.h"

namespace {

using FocusStackTest = PopupFixture;

TEST_F(FocusStackTest, ClickReachesOnlyTheTopWhilePressAndDragReachAny) {
  // No dimmer here: it would cover the lower popup (as it should) and take its taps.
  ProbeUI* lower = MakeProbe("Lower", -200, -400, 0);
  ProbeUI* upper = MakeProbe("Upper", 200, 400, 0);
  Frames(2);
  eng::Object* lowerBtn = lower->GetObject()->Find("Btn");
  eng::Object* upperBtn = upper->GetObject()->Find("Btn");
  ASSERT_EQ(eng::Input::HitTest(At(lowerBtn)), lowerBtn);

  Tap(lowerBtn);
  EXPECT_EQ(lower->clicks, 0) << "a click below the top is dropped";
  EXPECT_EQ(lower->presses, 1) << "press is not focus-guarded";
  Drag(lowerBtn, {0, 60});
  EXPECT_EQ(lower->dragStarts, 1) << "drag is not focus-guarded";

  Tap(upperBtn);
  EXPECT_EQ(upper->clicks, 1);
  EXPECT_EQ(upper->presses, 1);
}

TEST_F(FocusStackTest, BackKeyReachesOnlyTheTopAndSkipsItsFrameWork) {
  ProbeUI* lower = MakeProbe("Lower", 0, 0);
  ProbeUI* upper = MakeProbe("Upper", 0, 0);
  Frames(1);
  const int loopsBefore = upper->loops, lowerLoops = lower->loops;
  BackKey();
  EXPECT_EQ(upper->backs, 1);
  EXPECT_EQ(lower->backs, 0);
  EXPECT_EQ(upper->loops, loopsBefore) << "the back key frame runs no Loop on the top";
  EXPECT_EQ(lower->loops, lowerLoops + 1);

  UIContainer::mbEnableBackKey = false;
  BackKey();
  EXPECT_EQ(upper->backs, 1) << "switched off for every container";
  UIContainer::mbEnableBackKey = true;
}

// A back key that closes the top must not also reach the container that becomes the top.
class ClosingOnBack : public ProbeUI {
 public:
  int* closes = nullptr;  // kept outside: the popup is gone once it has closed
  void OnBackKey() override {
    ++backs;
    ++*closes;
    Close([this] { GameManager::Instance()->HidePopup(GetObject()); });
  }
};

TEST_F(FocusStackTest, OneBackKeyClosesOnePopup) {
  // The closer runs its frame hook before the popup beneath it (it was made first), so the
  // popup beneath becomes the top while the same back key is still down.
  eng::Object* o = eng::Object::Create("Closer");
  o->AddComponent<eng::Panel>();
  auto* closer = o->AddComponent<ClosingOnBack>();
  int closes = 0;
  closer->closes = &closes;
  ProbeUI* lower = MakeProbe("Lower", 0, 0);
  closer->ShowInit(150, true);
  gm->PushUIFocus(o);
  Frames(1);
  BackKey();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(gm->PeekUIFocus(), lower->GetObject());
  EXPECT_EQ(lower->backs, 0);
  BackKey();
  EXPECT_EQ(lower->backs, 1);
}

// A popup that goes without being hidden (its object destroyed directly, or with its parent)
// leaves a dead entry on the stack: the popup beneath is the top again and takes clicks and the
// back key, and the count is of the popups that are there.
TEST_F(FocusStackTest, PopupDestroyedWithoutHideGivesTheFocusBack) {
  ProbeUI* lower = MakeProbe("Lower", 0, -300, 0);
  ProbeUI* upper = MakeProbe("Upper", 0, 300, 0);
  Frames(1);
  upper->GetObject()->Destroy();
  Frames(1);
  EXPECT_EQ(gm->PeekUIFocus(), lower->GetObject());
  EXPECT_EQ(gm->GetCountUIFocusStack(), 2) << "the main screen and the lower popup";
  Tap(lower->GetObject()->Find("Btn"));
  EXPECT_EQ(lower->clicks, 1);
  BackKey();
  EXPECT_EQ(lower->backs, 1);
}

TEST_F(FocusStackTest, ShowInitOrdersPopupsAboveWhatIsOpen) {
  const int root = gm->PopupRootObject()->GetComponent<eng::Panel>()->sortingOrder;
  ProbeUI* first = MakeProbe("First", 0, 0);  // shown, then pushed
  EXPECT_EQ(first->GetObject()->GetComponent<eng::Panel>()->sortingOrder, root + 3);
  EXPECT_EQ(first->GetObject()->Parent(), gm->PopupRootObject());

  eng::Object* talk = eng::Object::Create("Talk");  // pushed, then shown
  auto* tp = talk->AddComponent<eng::Panel>();
  auto* t = talk->AddComponent<UIContainer>();
  gm->PushUIFocus(talk);
  t->ShowInit(0, true);
  EXPECT_EQ(tp->sortingOrder, root + 9);
  EXPECT_EQ(tp->depth, root + 9);

  gm->ClearUIFocusStack();
  eng::Object* alone = eng::Object::Create("Alone");
  auto* ap = alone->AddComponent<eng::Panel>();
  ap->sortingOrder = 42;
  alone->AddComponent<UIContainer>()->ShowInit(150, true);
  EXPECT_EQ(ap->sortingOrder, 42) << "with an empty stack the template order stays";
}

TEST_F(FocusStackTest, HidePopupByIdentityLeavesTheOthers) {
  ProbeUI* a = MakeProbe("A", 0, 0);
  ProbeUI* b = MakeProbe("B", 0, 0);
  gm->HidePopup(a->GetObject());  // not the top
  Frames(1);
  EXPECT_EQ(gm->GetCountUIFocusStack(), 2);
  EXPECT_EQ(gm->PeekUIFocus(), b->GetObject());
  EXPECT_FALSE(eng::Object::FindGlobal("Popup Root/A"));
  EXPECT_TRUE(eng::Object::FindGlobal("Popup Root/B"));
}

TEST_F(FocusStackTest, HideAllPopupStopsAtTheFlaggedMainScreen) {
  // Whatever the names: a popup called like a main screen goes, a main screen with any name
  // stays.
  gm->ClearUIFocusStack();
  eng::Object* hud = MakeMainScreen("HUD");
  MakeProbe("TitleUI", 0, 0);
  MakeProbe("P2", 0, 0);
  MakeProbe("P3", 0, 0);
  gm->HideAllPopup();
  Frames(1);
  ASSERT_EQ(gm->GetCountUIFocusStack(), 1);
  EXPECT_EQ(gm->PeekUIFocus(), hud);
  EXPECT_TRUE(eng::Object::FindGlobal("UI Root/HUD"));
  EXPECT_FALSE(eng::Object::FindGlobal("Popup Root/TitleUI"));

  gm->HidePopup();  // the plain hide never takes a main screen either
  gm->HideAllPopup();
  Frames(1);
  EXPECT_EQ(gm->PeekUIFocus(), hud);

  gm->ClearUIFocusStack();
  MakeProbe("Q1", 0, 0);
  MakeProbe("Q2", 0, 0);
  gm->HideAllPopup();
  EXPECT_EQ(gm->GetCountUIFocusStack(), 0) << "popups only: the stack empties";
  gm->HidePopup();
  gm->HideAllPopup();
  EXPECT_EQ(gm->PeekUIFocus(), nullptr);
}

TEST_F(FocusStackTest, DimmerGoesOffWithTheLastPopupThatHeldIt) {
  eng::Object* fade = gm->LoadingRootObject()->Find("Fade/PopupFade");
  ASSERT_NE(fade, nullptr);
  EXPECT_FALSE(fade->ActiveSelf());
  ProbeUI* a = MakeProbe("A", 0, 0);
  EXPECT_TRUE(fade->ActiveSelf());
  // A popup that asks for no dimmer does not hold it.
  eng::Object* plain = eng::Object::Create("Plain");
  plain->AddComponent<eng::Panel>();
  plain->AddComponent<UIContainer>()->ShowInit(0, true);
  gm->PushUIFocus(plain);
  ProbeUI* b = MakeProbe("B", 0, 0);
  const int bOrder = b->GetObject()->GetComponent<eng::Panel>()->sortingOrder;
  EXPECT_EQ(fade->GetComponent<eng::Panel>()->sortingOrder, bOrder - 1) << "just below the top holder";

  gm->HidePopup(a->GetObject());  // the first holder goes first
  EXPECT_TRUE(fade->ActiveSelf());
  gm->HidePopup(b->GetObject());
  EXPECT_FALSE(fade->ActiveSelf());
  gm->HidePopup(plain);
  EXPECT_FALSE(fade->ActiveSelf());

  // A holder destroyed some other way gives the dimmer back too.
  ProbeUI* c = MakeProbe("C", 0, 0);
  EXPECT_TRUE(fade->ActiveSelf());
  gm->RemoveUIFocus(c->GetObject());
  c->GetObject()->Destroy();
  Frames(1);
  EXPECT_FALSE(fade->ActiveSelf());
}

TEST_F(FocusStackTest, ScreenFadeRunsInRealTimeAndGuardsTheBackKey) {
  eng::Object* fade = gm->LoadingRootObject()->Find("Fade/Fade");
  ASSERT_NE(fade, nullptr);
  engine.SetTimeScale(0);
  gm->ActivateFadeIn(0.5f, 128);
  EXPECT_FALSE(UIContainer::mbEnableBackKey);
  EXPECT_FALSE(gm->fadeInEnd);
  EXPECT_TRUE(fade->ActiveSelf());
  RunSeconds(0.6);
  EXPECT_TRUE(gm->fadeInEnd);
  EXPECT_TRUE(UIContainer::mbEnableBackKey);
  EXPECT_NEAR(fade->GetComponent<eng::Texture>()->alpha, 0.5f, 1e-4);
  gm->ActivateFadeOut(0.3f);
  EXPECT_FALSE(UIContainer::mbEnableBackKey);
  RunSeconds(0.4);
  EXPECT_TRUE(UIContainer::mbEnableBackKey);
  EXPECT_FALSE(fade->ActiveSelf());
  engine.SetTimeScale(1);
}

}  // namespace

#include "tutorial/TutorialPopupUI.h"

namespace {

TEST_F(FocusStackTest, TutorialOpensInPlaceOnTopWithTheDimmer) {
  eng::Object* root = eng::Object::FindGlobal("UI Root");
  ASSERT_NE(root, nullptr);
  eng::Object* t = root->CreateChild("TutorialPopup");
  t->AddComponent<eng::Panel>();
  t->AddComponent<TutorialPopupUI>();
  gm->Init_Tutorial();
  EXPECT_FALSE(t->ActiveSelf());
  gm->StartTutorial();
  EXPECT_TRUE(gm->isTutorialProgress);
  EXPECT_TRUE(t->ActiveSelf());
  EXPECT_EQ(t->Parent(), root) << "not moved under the popup root";
  EXPECT_EQ(gm->PeekUIFocus(), t);
  EXPECT_TRUE(gm->IsPopupFadeOn());
  EXPECT_FALSE(gm->CheckTutorial());
  EXPECT_FALSE(gm->CheckTutorialLook(1));
}

}  // namespace

#include "engine/Animation.h"

namespace {

// A popup whose layout has an animator: it closes with the "Close" state and goes 0.2 s of real
// time later.
ProbeUI* AddAnimator(ProbeUI* p) {
  auto* a = p->GetObject()->AddComponent<eng::Animator>();
  eng::AnimState open{"Open", 0.2f, false, "", {}};
  eng::AnimState close{"Close", 0.2f, false, "", {}};
  a->AddState(open);
  a->AddState(close);
  return p;
}

TEST_F(FocusStackTest, AnimatorPopupsCloseAtOnceAndGoAfterAFifthOfASecond) {
  ProbeUI* p = AddAnimator(MakeProbe("Animated", 0, 0));
  eng::Weak<eng::Object> o(p->GetObject());
  Frames(2);
  int closed = 0;
  p->Close([&] {
    ++closed;
    gm->HidePopup(p->GetObject());
  });
  EXPECT_EQ(closed, 1) << "the callback runs inside Close";
  EXPECT_EQ(p->GetObject()->GetComponent<eng::Animator>()->CurrentState(), "Close");
  EXPECT_FALSE(UIContainer::mbEnableBackKey);
  EXPECT_EQ(gm->PeekUIFocus(), mainScreen) << "off the stack at once";
  p->Close([&] { ++closed; });
  EXPECT_EQ(closed, 1);
  engine.SetTimeScale(0);  // real time
  Frames(11);
  EXPECT_TRUE(o);
  Frames(2);
  EXPECT_FALSE(o);
  EXPECT_TRUE(UIContainer::mbEnableBackKey);
  engine.SetTimeScale(1);

  eng::Weak<eng::Object> a(AddAnimator(MakeProbe("A", 0, 0))->GetObject());
  eng::Weak<eng::Object> b(AddAnimator(MakeProbe("B", 0, 0))->GetObject());
  gm->HideAllPopup();
  EXPECT_EQ(gm->PeekUIFocus(), mainScreen);
  EXPECT_TRUE(a && b);
  RunSeconds(0.25);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

}  // namespace
