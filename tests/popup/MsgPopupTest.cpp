// The message box, the exit and quit confirmations, with their real layout templates.
#include "core/MsgPopupUI.h"
#include "tests/popup/PopupTestSupport.h"

namespace {

// These tests show a popup through the game manager, run frames until its opening play ends, and
// then press its buttons or the back key through the input phase. Each choice is judged by three
// things: how often its callback ran, which effects were recorded, and what is left on top of the
// focus stack. The popup object is destroyed only after its closing play, so tests that outlive it
// hold a weak handle.
class MsgPopupTest : public PopupFixture {
 protected:
  // The tests also ask for buttons the popup type hides, so this lookup has to find inactive
  // objects as well.
  eng::Object* Btn(UIContainer* p, const char* name) {
    return p->GetObject()->Find(std::string("Popup/Bottom/") + name);
  }
  // The handle is tested before it is dereferenced, because it turns false once the object is
  // gone. An object already marked for destruction counts as dead too.
  bool Alive(const eng::Weak<eng::Object>& o) { return o && !o->DestroyPending(); }
};

TEST_F(MsgPopupTest, ButtonsFollowTheType) {
  MsgPopupUI* one = gm->ShowMsgPopup(MsgPopupType::OK, "one");
  ASSERT_NE(one, nullptr);
  EXPECT_TRUE(Btn(one, "BtnOK")->ActiveSelf());
  EXPECT_FALSE(Btn(one, "BtnYes")->ActiveSelf());
  EXPECT_FALSE(Btn(one, "BtnNo")->ActiveSelf());
  EXPECT_EQ(one->GetObject()->Find("Popup/Center/Msg/Label")->GetComponent<eng::Label>()->text(), "one");
  MsgPopupUI* two = gm->ShowMsgPopup(MsgPopupType::OKCancel, "two");
  EXPECT_FALSE(Btn(two, "BtnOK")->ActiveSelf());
  EXPECT_TRUE(Btn(two, "BtnYes")->ActiveSelf());
  EXPECT_TRUE(Btn(two, "BtnNo")->ActiveSelf());
  EXPECT_EQ(gm->PeekUIFocus(), two->GetObject());
  // Both boxes are open at once, and each played its own opening effect.
  EXPECT_EQ(Count("Effect_OpenPopup"), 2);
}

TEST_F(MsgPopupTest, ClickedChoiceRunsItsCallbackOnceAndClosesAfterThePlay) {
  int ok = 0, cancel = 0;
  MsgPopupUI* p = gm->ShowMsgPopup(MsgPopupType::OKCancel, "Sure?", [&] { ++ok; }, [&] { ++cancel; });
  // The raw pointer must not be used once the popup has closed; the weak handle can still be
  // asked.
  eng::Weak<eng::Object> o(p->GetObject());
  RunSeconds(0.5);  // the opening play ends
  Tap(Btn(p, "BtnYes"));
  EXPECT_EQ(ok, 1);
  EXPECT_TRUE(Alive(o)) << "closes after its reverse play";
  // The choice was made by the first click. Until the object goes, neither button nor the back key
  // may run a callback or start another close.
  Tap(Btn(p, "BtnYes"));  // a second click while closing
  Tap(Btn(p, "BtnNo"));
  BackKey();
  RunSeconds(0.6);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(cancel, 0);
  EXPECT_FALSE(o);
  EXPECT_EQ(Count("Effect_ButtonCancel"), 1) << "one close";
  EXPECT_EQ(gm->PeekUIFocus(), mainScreen);
}

TEST_F(MsgPopupTest, ClosingPopupTakesItselfOffTheStackNotTheTop) {
  // The OK callback opens a second message while the first still plays its close.
  MsgPopupUI* second = nullptr;
  // The callback runs inside the tap, so the second box is pushed above the first while the first
  // is still closing. If the first then simply popped the top entry, it would remove the second
  // box and leave itself on the stack.
  MsgPopupUI* first = gm->ShowMsgPopup(MsgPopupType::OK, "first", [&] {
    second = gm->ShowMsgPopup(MsgPopupType::OK, "second");
  });
  eng::Weak<eng::Object> firstObj(first->GetObject());
  RunSeconds(0.5);
  Tap(Btn(first, "BtnOK"));
  ASSERT_NE(second, nullptr);
  RunSeconds(0.6);
  EXPECT_FALSE(firstObj);
  // What remains is the main screen and the second message.
  EXPECT_EQ(gm->GetCountUIFocusStack(), 2);
  EXPECT_EQ(gm->PeekUIFocus(), second->GetObject());
  EXPECT_TRUE(gm->IsPopupFadeOn()) << "the second message still holds the dimmer";
  Tap(Btn(second, "BtnOK"));
  RunSeconds(0.6);
  EXPECT_EQ(gm->PeekUIFocus(), mainScreen);
  EXPECT_FALSE(gm->IsPopupFadeOn());
}

TEST_F(MsgPopupTest, CloseDuringTheOpeningPlayStillFinishes) {
  int ok = 0;
  MsgPopupUI* p = gm->ShowMsgPopup(MsgPopupType::OK, "quick", [&] { ++ok; });
  eng::Weak<eng::Object> o(p->GetObject());
  // This frame and the two of the tap make about 0.05 s, so the closing starts while the opening
  // play is still running.
  Frames(1);
  Tap(Btn(p, "BtnOK"));  // well inside the 0.34 s opening
  EXPECT_EQ(ok, 1);
  // A full second leaves room for the closing play wherever the opening was cut off.
  RunSeconds(1.0);
  EXPECT_FALSE(o) << "the close callback ran";
  EXPECT_EQ(gm->PeekUIFocus(), mainScreen);
  EXPECT_EQ(Count("Effect_ButtonCancel"), 1);
}

// The back key on a two-button box does nothing but play its sound, unless isADtrue is set; then
// it counts as cancel. On an OK box it counts as OK.
TEST_F(MsgPopupTest, BackKeyByType) {
  int ok = 0, cancel = 0;
  MsgPopupUI* two = gm->ShowMsgPopup(MsgPopupType::OKCancel, "two", [&] { ++ok; }, [&] { ++cancel; });
  RunSeconds(0.5);
  BackKey();
  RunSeconds(0.5);
  EXPECT_EQ(cancel, 0) << "without the advert flag only the sound plays";
  EXPECT_EQ(gm->PeekUIFocus(), two->GetObject());
  EXPECT_EQ(Count("Effect_ButtonCancel"), 1);
  two->isADtrue = true;
  BackKey();
  RunSeconds(0.6);
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(gm->PeekUIFocus(), mainScreen);

  // The sounds of the two-button box are dropped, so the count below covers the OK box alone.
  effects.clear();
  gm->ShowMsgPopup(MsgPopupType::OK, "one", [&] { ++ok; });
  RunSeconds(0.5);
  BackKey();
  RunSeconds(0.6);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(Count("Effect_ButtonCancel"), 2) << "at the key and when it closes";
  EXPECT_EQ(gm->PeekUIFocus(), mainScreen);
}

TEST_F(MsgPopupTest, ChoiceUnpausesButTheBackKeyDoesNot) {
  MsgPopupUI* p = gm->ShowMsgPopup(MsgPopupType::OK, "paused");
  RunSeconds(0.5);
  // The pause comes after the opening. The back key closes the first box without touching the time
  // scale, so the second box opens in a game that is still paused.
  engine.SetTimeScale(0);
  BackKey();
  EXPECT_EQ(engine.TimeScale(), 0);
  RunSeconds(0.6);

  p = gm->ShowMsgPopup(MsgPopupType::OK, "paused");
  RunSeconds(0.5);  // the popup plays in real time
  Tap(Btn(p, "BtnOK"));
  // Tapping the button sets the time scale back to 1, which the back key above did not do.
  EXPECT_EQ(engine.TimeScale(), 1);
}

TEST_F(MsgPopupTest, ExitPopupRunsItsChoiceBeforeClosing) {
  // It starts as true, so the check after the tap passes only if the callback really ran and saw
  // mbClose still unset.
  bool closingWhenOk = true;
  // The callback captures this variable by reference and reads it at the tap, long after the call
  // below has assigned it.
  ExitPopupUI* p = nullptr;
  p = gm->ShowExitPopup([&] { closingWhenOk = p->mbClose; });
  ASSERT_NE(p, nullptr);
  eng::Weak<eng::Object> o(p->GetObject());
  RunSeconds(0.5);
  Tap(Btn(p, "BtnYes"));
  EXPECT_FALSE(closingWhenOk);
  RunSeconds(0.6);
  EXPECT_FALSE(o);

  int cancel = 0;
  gm->ShowExitPopup({}, [&] { ++cancel; });
  RunSeconds(0.5);
  // The second press lands while the popup is closing and must not cancel again.
  BackKey();
  BackKey();
  RunSeconds(0.6);
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(gm->PeekUIFocus(), mainScreen);
}

// The back key only dismisses this popup; the callback runs for BtnQuit alone.
TEST_F(MsgPopupTest, QuitPopupLeavesOnlyOnConfirm) {
  int quit = 0;
  QuitPopupUI* p = gm->ShowQuitPopup([&] { ++quit; });
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(gm->mQuitPopupUI.get(), p);
  RunSeconds(0.5);
  BackKey();
  RunSeconds(0.6);
  EXPECT_EQ(quit, 0);
  EXPECT_EQ(gm->PeekUIFocus(), mainScreen);

  p = gm->ShowQuitPopup([&] { ++quit; });
  RunSeconds(0.5);
  Tap(Btn(p, "BtnQuit"));
  RunSeconds(0.6);
  EXPECT_EQ(quit, 1);
  EXPECT_EQ(gm->PeekUIFocus(), mainScreen);
}

TEST_F(MsgPopupTest, MissingTemplateGivesNoPopup) {
  // No layout template can hold this local type, so the second call below loads a real template
  // and still finds no matching component.
  struct Dummy : UIContainer {};
  EXPECT_EQ(gm->ShowFromTemplate<Dummy>("Prefabs/UI/NoSuchPopup", ShowOrder::ShowThenPush, [](Dummy&) {}),
            nullptr);
  EXPECT_EQ(gm->ShowFromTemplate<Dummy>("Prefabs/UI/MsgPopup", ShowOrder::ShowThenPush, [](Dummy&) {}), nullptr)
      << "a template without the asked-for component";
  // After a frame for any clean-up, the failed attempts must have left nothing on the focus stack.
  Frames(1);
  EXPECT_EQ(gm->PeekUIFocus(), mainScreen);
}

}  // namespace

namespace {

using SharedLabelTest = PopupFixture;

TEST_F(SharedLabelTest, CoinCountUpEndsOnTheExactCount) {
  eng::Object* o = eng::Object::Create("CoinPanel");
  auto* label = o->CreateChild("Coin")->AddComponent<eng::Label>();
  auto* c = o->AddComponent<UIContainer>();
  c->UICoinLabelText = label;
  // Count and shown value start equal, so the first update writes 500 without a sound. Raising the
  // count to 800 then gives a run from 500 to 800.
  gm->SetiCoin(500);
  gm->SetiCoinDiff(500);
  c->UpdateCoin();
  EXPECT_EQ(label->text(), "500");
  EXPECT_EQ(Count("Effect_GoldIncrease"), 0) << "nothing to count";

  gm->SetiCoin(800);
  c->UpdateCoin();
  EXPECT_EQ(gm->GetiCoinDiff(), 800) << "the shown value is stored at once";
  const int first = std::stoi(label->text());
  EXPECT_GE(first, 500);
  EXPECT_LT(first, 800);
  // Thirty frames at time scale 0 add no step, so the sound count stays at 1. The 120 frames after
  // the pause bring the other 60 sounds and the final 800.
  engine.SetTimeScale(0);
  Frames(30);
  EXPECT_EQ(Count("Effect_GoldIncrease"), 1) << "game time: stands still while paused";
  engine.SetTimeScale(1);
  Frames(120);
  EXPECT_EQ(Count("Effect_GoldIncrease"), 61);
  EXPECT_EQ(label->text(), "800");
}

}  // namespace
