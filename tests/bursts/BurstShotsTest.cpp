// Pictures of bursts in flight, drawn off screen from hand-made boards with the game's own
// templates, effects and art. Set GH_BURST_SHOTS to a folder to have them written there
// (docs/bursts/ holds the ones in the repository); without it the test only checks that the
// bursts draw.
#include <cstdlib>
#include <filesystem>

#include "core/EffectManager.h"
#include "core/PopupLayoutTypes.h"
#include "engine/MotionLayouts.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "tests/bursts/BurstFixture.h"

namespace {

const char* kCells = "# # # # # # # # #";
const std::string _ = ". . . . . . . . .";

class BurstShotsTest : public BurstFixture {
 protected:
  // Built on the fixture's engine, so it is made after the base SetUp and dropped before the base
  // TearDown.
  std::unique_ptr<eng::UISystem> ui;
  // Stays empty when GH_BURST_SHOTS is unset; Shot then draws and counts widgets but writes
  // nothing.
  std::filesystem::path out;

  void SetUp() override {
    BurstFixture::SetUp();
    eng::Resources::SetRoot(GH_TEST_ASSETS_DIR);
    EnsurePopupLayoutTypes();
    eng::RegisterMotionLayouts();
    ui = std::make_unique<eng::UISystem>(engine);
    if (const char* dir = std::getenv("GH_BURST_SHOTS")) out = dir;
    EffectManager* fx = eng::Object::Create("EffectManager")->AddComponent<EffectManager>();
    EffectManager::Instance();  // adopts it
    fx->Init();
    for (int i = 0; i < 20 && !fx->EffectLoadingComplete; ++i) engine.RunFrame();
  }
  void TearDown() override {
    ui.reset();
    BurstFixture::TearDown();
  }
  void Shot(const char* name) {
    ui->DrawNow();
    // The 9 by 9 board has 81 cells, so the drawing must hold more than one widget per cell.
    EXPECT_GT(ui->LastWidgetCount(), 81);
    if (!out.empty()) {
      EXPECT_TRUE(ui->SaveScreenshotNow(out / name)) << name;
    }
  }
  // Pass `first` as true for a test's first board alone, so the piece pool is preloaded once per
  // test.
  void Board(std::vector<std::string> rows, bool first) {
    Build(Map(Blocks(rows) + Grid("back", kCells)), first ? 200 : 0);
    if (first) gm->PreloadPangBlockPool();
    engine.RunFrame();
  }
};

TEST_F(BurstShotsTest, LineBombAndColourBombPairMidBurst) {
  Board({_, _, _, _, ". . . . RedBlock_H"}, true);
  At(4, 4)->Death(true, false, false, false);
  Mark();
  // Line hits start at 0.35 s and move a cell every 0.065 s: at 0.55 s cells three away (0.545)
  // are hit, those four away (0.61) are not.
  RunFor(0.55);
  Shot("line-burst.png");
  RunUntilReleased();

  Reset();
  Board({_, _, _, _, ". . . . BlueBlock_B"}, false);
  At(4, 4)->Death(true, false, false, false);
  Mark();
  RunFor(0.28);
  Shot("bomb-burst.png");
  RunUntilReleased();

  Reset();
  Board({"R . . R", _, ". . . . . . . R", _, ". . . . Bomb01 RedBlock_V", _, ". R", _, ". . . . . R . . R"}, false);
  // Stands in for a swap: the pair kind and both cells must be set before SetSBlockPangData, which
  // fires from them.
  gm->mSPang = SPangType::LineColorBomb;
  gm->miMovedIdx1 = I(4, 4);
  gm->miMovedIdx2 = I(5, 4);
  gm->SetSBlockPangData();
  Mark();
  RunFor(1.1);
  Shot("colour-bomb-line-pair.png");
  // With six reds the beams end near 1.75 s and the first converted block fires 0.2 s later, so
  // 2.05 s in total catches the firing.
  RunFor(0.95);
  Shot("colour-bomb-line-pair-firing.png");
  RunUntilReleased(1200);

  Reset();
  Board({_, _, _, _, ". . . . RedBlock_H OrangeBlock_B"}, false);
  gm->mSPang = SPangType::LineBomb;
  gm->miMovedIdx1 = I(4, 4);
  gm->miMovedIdx2 = I(5, 4);
  gm->SetSBlockPangData();
  Mark();
  // The three rows start at 0.5 s and the columns at 1.25 s, so only the rows are under way here.
  RunFor(0.75);
  Shot("line-bomb-pair.png");
  RunUntilReleased();

  Reset();
  Board({_, _, _, _, ". . . . Bomb01 Bomb01"}, false);
  gm->mSPang = SPangType::ColorBombX2;
  gm->miMovedIdx1 = I(4, 4);
  gm->miMovedIdx2 = I(5, 4);
  gm->SetSBlockPangData();
  Mark();
  // Ring 3 is due at 1.59 s and ring 4, the outermost on the board from (4, 4), at 1.71 s.
  RunFor(1.65);
  Shot("colour-bomb-x2.png");
  RunUntilReleased();
}

}  // namespace
