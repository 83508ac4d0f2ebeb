// The tutorial popup on the real layout, driven through engine frames: the open, the loop of
// demo cycles, the reset each cycle starts from, and the close from the check button.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/PopupLayoutTypes.h"
#include "core/PopupServices.h"
#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/Layouts.h"
#include "engine/Resources.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "engine/UIEvents.h"
#include "engine/Widgets.h"
#include "tutorial/TutorialPopupUI.h"

namespace {

// Runs a tutorial popup on a headless engine stepped at 60 frames a second and reads its board
// back through sprite names, positions and active flags. SetUp builds the scene, the popup and a
// HUD container at the bottom of the focus stack. Open then sets the stage and starts the
// tutorial, after which the tests drive frames by seconds or up to the next cycle. Expected times
// are turned into frame counts, so a changed step time or frame rate breaks them. The popup's
// bProgressTutorial flag links test and popup: seen set, it means the next frame lays out a new
// cycle.
class TutorialPopupTest : public ::testing::Test {
 protected:
  eng::Engine engine{eng::EngineConfig{true, true}};
  std::unique_ptr<eng::UISystem> ui;
  GameManager* gm = nullptr;
  eng::Object* hud = nullptr;
  TutorialPopupUI* popup = nullptr;
  // Grows through the whole test and is not cleared on open or close, so a count taken from it
  // covers everything since SetUp.
  std::vector<std::string> sounds;

  void SetUp() override {
    eng::Resources::SetRoot(GH_TEST_CONTENT_DIR);
    // The cache is emptied once the root is set, so that a layout cached by an earlier test in the
    // same process is not handed out again.
    eng::Layouts::ClearCache();
    ui = std::make_unique<eng::UISystem>(engine);
    engine.RegisterScene("Game", [](eng::Scene&) {});
    engine.LoadSceneNow("Game");
    EnsurePopupLayoutTypes();
    UIContainer::mbEnableBackKey = true;
    gm = GameManager::Instance();
    gm->SetupUIRoots();
    PopupEffectListener() = [this](const std::string& k, float) { sounds.push_back(k); };
    eng::Object* root = eng::Object::Create("UI Root");
    // The HUD: the stage screen's main container, at the bottom of the focus stack.
    hud = root->CreateChild("GameUI");
    hud->AddComponent<eng::Panel>();
    hud->AddComponent<UIContainer>()->mbMainScreen = true;
    eng::Object* t = eng::Layouts::Instantiate("Prefabs/UI/TutorialPopup", root);
    ASSERT_NE(t, nullptr);
    popup = t->AddComponent<TutorialPopupUI>();
    gm->Init_Tutorial();
    // The stack is emptied before the HUD goes in, which leaves the HUD as the one entry under the
    // popup and so the expected focus once the popup closes.
    gm->ClearUIFocusStack();
    gm->PushUIFocus(hud);
    engine.RunFrame();
  }
  void TearDown() override {
    // The listener captures this fixture, so it is dropped before anything else is torn down.
    PopupEffectListener() = nullptr;
    engine.SetTimeScale(1);
    if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
    ui.reset();
  }

  // The stage number has to be in place before StartTutorial, which takes no stage of its own.
  void Open(int stage) {
    gm->miStageNo = stage;
    gm->StartTutorial();
  }
  // Adding 0.5 rounds to the nearest frame: 1.65 s is 99 frames even if the product comes out a
  // hair under 99, where a plain cast would give 98.
  void RunSeconds(double s) { engine.RunFrames(static_cast<int>(s * 60.0 + 0.5)); }
  // Frames until the next cycle has been laid out (its steps not yet begun).
  int RunToNextCycle(int maxFrames = 1200) {
    // The flag is looked at after each frame, and one more frame is run to let the layout happen,
    // hence f + 1 frames in all. The default limit of 1200 frames is 20 s; running out gives -1,
    // which callers catch with ASSERT_GT.
    for (int f = 1; f <= maxFrames; ++f) {
      engine.RunFrame();
      if (popup->bProgressTutorial) {
        engine.RunFrame();
        return f + 1;
      }
    }
    return -1;
  }

  tutorial::strBlock& Block(int i) { return popup->board.mListBlock[static_cast<size_t>(i)]; }
  // An empty string stands for a missing sprite as well as a disabled one. The block object's own
  // active flag is not considered, so a block that was switched off has to be checked separately.
  std::string Picture(int i) {
    eng::Sprite* s = Block(i).imgBlock.get();
    return s && s->Enabled() ? s->spriteName() : std::string();
  }
  std::string BackTile(int c) {
    eng::Sprite* s = popup->board.mListCell[static_cast<size_t>(c)].backTile.get();
    return s && s->Enabled() ? s->spriteName() : std::string();
  }
  bool Shown(const eng::Weak<eng::Object>& o) { return o && o->ActiveSelf(); }

  // Everything the reset promises for every block and cell, as one comparable line per piece.
  std::vector<std::string> Snapshot() {
    // Positions and scales are compared as text with six decimals, so smaller differences go
    // unnoticed. Block 25 is left out, and a block without imgBlock or a cell without frontTile
    // would crash here.
    std::vector<std::string> out;
    for (int i = 0; i < 25; ++i) {
      tutorial::strBlock& b = Block(i);
      eng::Object* o = b.obj.get();
      const eng::Sprite* img = b.imgBlock.get();
      out.push_back("b" + std::to_string(i) + " " + std::to_string(o->localPosition.x) + "," +
                    std::to_string(o->localPosition.y) + " scale " + std::to_string(o->localScale.x) + " shown " +
                    std::to_string(o->ActiveSelf()) + " depth " + std::to_string(img->depth) + " alpha " +
                    std::to_string(img->alpha) + " " + Picture(i) + " sprite " +
                    std::to_string(Shown(eng::Weak<eng::Object>(b.img2DSprite ? b.img2DSprite->GetObject() : nullptr))) +
                    " finger " + std::to_string(Shown(b.finger)) + " spark " + std::to_string(Shown(b.boomSpark)));
    }
    for (int c = 0; c < 25; ++c) {
      const auto& cell = popup->board.mListCell[static_cast<size_t>(c)];
      out.push_back("c" + std::to_string(c) + " " + BackTile(c) + "/" +
                    (cell.frontTile->Enabled() ? cell.frontTile->spriteName() : std::string()));
    }
    return out;
  }
};

TEST_F(TutorialPopupTest, OpensWithTheStageLayoutAndLoopsEveryCycleUntilClosed) {
  Open(38);
  // At once: the layout, still, on top of the HUD with the dimmer.
  EXPECT_TRUE(popup->GetObject()->ActiveSelf());
  EXPECT_EQ(gm->PeekUIFocus(), popup->GetObject());
  EXPECT_TRUE(gm->IsPopupFadeOn());
  EXPECT_EQ(BackTile(12), "JewelTile");
  EXPECT_EQ(BackTile(7), "");
  EXPECT_TRUE(Shown(Block(11).finger));
  const eng::Vec3 origin11 = Block(11).obj->localPosition;

  // The first cycle starts 0.3 s after the open; the jewel tile spreads 0.85 s into each cycle.
  std::vector<uint64_t> spreads, starts;
  bool spread = false;
  const uint64_t opened = engine.FrameCount();
  // The window of 660 frames is chosen to fit whole cycles: starts fall near frames 18, 297 and
  // 576 and spreads near 69, 348 and 627, while a fourth start would come near 855. A window
  // ending between a start and its spread would make the two counts differ.
  for (int f = 0; f < 60 * 11; ++f) {
    const bool due = popup->bProgressTutorial;
    engine.RunFrame();
    if (due) starts.push_back(engine.FrameCount() - opened);
    const bool now = BackTile(7) == "JewelTile";
    // Only the change from absent to present is recorded, so a second entry proves that the tile
    // was taken away in between.
    if (now && !spread) spreads.push_back(engine.FrameCount() - opened);
    spread = now;
  }
  ASSERT_GE(starts.size(), 3u) << "three cycles in 11 s";
  EXPECT_NEAR(static_cast<double>(starts[0]), 0.3 * 60, 2);
  for (size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(static_cast<double>(starts[i] - starts[i - 1]), 4.65 * 60, 2);
  ASSERT_EQ(spreads.size(), starts.size()) << "every cycle lays the board out again and spreads the tile again";
  for (size_t i = 0; i < spreads.size(); ++i) EXPECT_NEAR(static_cast<double>(spreads[i] - starts[i]), 0.85 * 60, 2);
  EXPECT_NE(Block(11).obj->localPosition.x, origin11.x) << "the swap moved it";
}

TEST_F(TutorialPopupTest, AStageWithoutADemonstrationShowsAStillBoard) {
  Open(5);
  // Three seconds is ten times the opening delay, so a cycle would have begun by now if the stage
  // had one.
  RunSeconds(3);
  EXPECT_TRUE(popup->GetObject()->ActiveSelf());
  EXPECT_EQ(popup->ScheduledStepCount(), 0) << "no cycle ever starts";
  for (int i = 0; i < 25; ++i) EXPECT_EQ(Block(i).obj->localPosition, Block(i).originPos);
  EXPECT_FALSE(gm->CheckTutorial());
}

TEST_F(TutorialPopupTest, EveryCycleStartsFromTheSameBoard) {
  Open(75);  // two compasses float away in every cycle
  const std::vector<std::string> laidOut = Snapshot();
  ASSERT_GT(RunToNextCycle(), 0);
  EXPECT_EQ(Snapshot(), laidOut) << "the first cycle starts from the layout";
  // Stops 2.7 s into the cycle with the board visibly disturbed; without this the second
  // comparison could pass on a board that had never changed.
  RunSeconds(2.7);
  EXPECT_FALSE(Block(7).obj->ActiveSelf()) << "the compass floated away";
  EXPECT_EQ(Picture(3), "") << "the match burst";
  ASSERT_GT(RunToNextCycle(), 0);
  EXPECT_EQ(Snapshot(), laidOut) << "the compass is back, everything at its place";
}

TEST_F(TutorialPopupTest, SpecialBlocksTakeTheAnimationOfTheirSpriteIndex) {
  Open(9);  // a yellow vertical and a blue horizontal line block
  auto firstFrame = [this](int i) {
    eng::SpriteAnimation* a = Block(i).img2DSpriteAnim.get();
    return a && !a->frames.empty() ? a->frames.front() : std::string();
  };
  EXPECT_TRUE(Block(11).img2DSprite->GetObject()->ActiveSelf());
  EXPECT_EQ(firstFrame(11), "YellowVertical_0");
  EXPECT_EQ(firstFrame(12), "BlueHorizontal_0");
  EXPECT_EQ(Picture(11), "") << "the still picture gives way to the animation";
  // Relies on the yellow frames still being in place from the layout: the bomb call must leave
  // them untouched, so it comes before the calls that replace them.
  popup->SettingSpriteAni(BlockType::RedBlock, SBlockType::Bomb, 11);
  EXPECT_EQ(firstFrame(11), "YellowVertical_0") << "a bomb has no animation of its own";
  popup->SettingSpriteAni(BlockType::GreenBlock, SBlockType::HLine, 11);
  EXPECT_EQ(firstFrame(11), "GreenHorizontal_0");
  popup->SettingSpriteAni(BlockType::ColorBomb, SBlockType::ColorBomb, 11);
  EXPECT_EQ(firstFrame(11), "ColorBomb_0");
}

TEST_F(TutorialPopupTest, TheCheckButtonStopsOnlyTheDemonstrationAndHandsBackToTheHud) {
  // The HUD's own animation and delayed call, started before the tutorial opened.
  auto* hudContainer = hud->GetComponent<UIContainer>();
  // Twenty seconds outlasts the test's roughly six, so the tween can only be inactive at the end
  // if something stopped it. The 3 s call below falls due after the close at about 1.7 s.
  eng::Tween hudTween = eng::Tweens::MoveLocalX(hud, 300, 20).SetOwner(hudContainer);
  bool hudCallRan = false;
  hudContainer->Invoke(3, [&hudCallRan] { hudCallRan = true; });

  Open(2);
  RunSeconds(0.3 + 1.35);  // the line block is made and the blocks above fall
  ASSERT_EQ(Picture(10), "");
  // Slowed on purpose, so that the later check for 1.0 shows the close restoring the speed.
  engine.SetTimeScale(0.5);
  eng::Object* btn = popup->GetObject()->Find("Popup/BtnCheck");
  const eng::Vec3 w = btn->WorldPosition();
  eng::Input::PointerDown({w.x, w.y});
  engine.RunFrame();
  eng::Input::PointerUp({w.x, w.y});
  engine.RunFrame();

  EXPECT_FALSE(popup->GetObject()->ActiveSelf());
  EXPECT_FALSE(gm->isTutorialProgress);
  EXPECT_EQ(gm->PeekUIFocus(), hud);
  EXPECT_FALSE(gm->IsPopupFadeOn());
  EXPECT_DOUBLE_EQ(engine.TimeScale(), 1.0);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Effect_ButtonCancel"), 1);
  EXPECT_TRUE(hudTween.IsActive()) << "the HUD's tween runs on";

  // Long enough to pass 2.25 s of the cycle, when stage 2's line block would have started clearing
  // the column of cells 2, 7, 12, 17 and 22.
  RunSeconds(4);
  EXPECT_TRUE(hudCallRan) << "the HUD's delayed call still ran";
  EXPECT_TRUE(hudTween.IsActive());
  EXPECT_EQ(popup->ScheduledStepCount(), 0);
  EXPECT_EQ(Picture(17), "Yellow") << "no step ran after the close: the column was never cleared";
  EXPECT_EQ(Picture(2), "Green");

  // A second open binds nothing again and starts from a fresh board.
  gm->StartTutorial();
  EXPECT_TRUE(popup->bInit);
  // This picture was empty when the popup closed, so seeing it again shows that the board was laid
  // out afresh.
  EXPECT_EQ(Picture(10), "Blue");
  EXPECT_EQ(Block(12).obj->localPosition, Block(12).originPos);
}

}  // namespace
