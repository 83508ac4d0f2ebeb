// Each gimmick's goal counting down on the real stage screen's top bar, and pictures of each
// gimmick in play for docs/gimmicks (run by hand: GH_GIMMICK_SHOTS=<folder>
// gh_tests_contraptions_shots --gtest_also_run_disabled_tests). Each shipped stage is played with
// run-making swaps until its gimmick acts; the picture is taken a few frames into the act.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "board/CellData.h"
#include "engine/Art.h"
#include "engine/Random.h"
#include "engine/UI.h"
#include "engine/Widgets.h"
#include "stage/FieldUILocal.h"
#include "stage/HudEntry.h"
#include "tests/board/ShippedStages.h"
#include "tests/hud/HudFixture.h"

namespace {

class ShotsTest : public HudFixture {
 public:
  std::unique_ptr<eng::UISystem> ui;
  stagemap::StageContent content;
  void SetUp() override {
    HudFixture::SetUp();
    ui = std::make_unique<eng::UISystem>(engine);
    content = stagemap::CompileStageFolder(GH_STAGE_SOURCES);
    ASSERT_TRUE(content.errors.empty());
    ASSERT_TRUE(LoadMapsIntoTable(*gm, content.maps));
    std::vector<tabletext::Row> rows;
    for (const auto& s : content.stages) rows.push_back(stagemap::StageRowCells(s));
    ASSERT_TRUE(gm->mStageTable.SetRows(rows));
    gm->PreloadBlockPool(81 * 3);
  }
  void Open(int stage, LanguageType language) {
    gm->mCountryStr = language == LanguageType::Korean ? "Kr" : "En";
    gm->meCurLanguageType = language;
    eng::Random::SeedAll(3);
    gm->miStageNo = stage;
    MakeStageScreen();
    field = gm->mFieldUI.get();
    ASSERT_TRUE(field);
    engine.RunFrame();
    ASSERT_TRUE(RunUntilInput(900));
  }
  // Swaps that make a run until `acting` holds (checked every frame); false after `turns`.
  bool PlayUntil(const std::function<bool()>& acting, int turns = 40) {
    eng::Random picker(5);
    for (int t = 0; t < turns; ++t) {
      // A frame at rest lets the turn loop look at the board first (a loaded cannon fires then).
      for (int f = 0; f < 1200; ++f) {
        engine.RunFrame();
        if (acting()) return true;
        if (gm->mgamestate == GameState::InputWait) break;
      }
      int idx = 0;
      Direction dir = Direction::None;
      if (!RunFinder(*gm, [&](int i) { return gm->GetBlockData(i); }).FindSwap(picker, idx, dir)) return false;
      if (!gm->StartSwapTurn(gm->GetBlockData(idx), dir)) return false;
      for (int f = 0; f < 1200; ++f) {
        engine.RunFrame();
        if (acting()) return true;
        if (gm->mgamestate == GameState::InputWait) break;
      }
      if (gm->mbStageComplete) return false;
    }
    return false;
  }
  GameManager* Gm() const { return gm; }
  bool AnyCell(const std::function<bool(const CellData*)>& pred) const {
    for (int i = 0; i < 81; ++i)
      if (const CellData* c = gm->GetCellData(i); c && pred(c)) return true;
    return false;
  }
};

// The goal entry of the first slot of `type` on the current map, and the number it shows.
struct GoalView {
  int slot = -1;
  const FieldUI::SmallGoal* entry = nullptr;
  int Shown() const {
    const eng::Label* l = entry ? entry->MissionCount.get() : nullptr;
    if (!l) return -1;
    return l->text().empty() ? 0 : std::stoi(l->text());
  }
};

struct Countdown {
  const char* gimmick;
  int stage;
  MissionType type;
};

std::ostream& operator<<(std::ostream& o, const Countdown& c) { return o << c.gimmick; }

class GoalCountdown : public ShotsTest, public ::testing::WithParamInterface<Countdown> {
 protected:
  GoalView Goal(MissionType type) const {
    GoalView g;
    const MapData* m = gm->mCurMapData;
    for (int i = 0; m && i < static_cast<int>(m->m_ListMissionType.size()); ++i)
      if (m->m_ListMissionType[static_cast<size_t>(i)] == type) {
        g.slot = i;
        g.entry = field->GoalOfSlot(i);
        break;
      }
    return g;
  }
};

// Played as a player plays it, the gimmick's goal shows less once its pieces have flown to the
// top bar, and at rest it shows what the board still holds (no piece lost or counted twice).
TEST_P(GoalCountdown, CountsDownAsThePiecesLand) {
  const Countdown& c = GetParam();
  Open(c.stage, LanguageType::English);
  const GoalView g = Goal(c.type);
  ASSERT_TRUE(g.entry) << "stage " << c.stage << " has no " << MissionTypeName(c.type) << " goal on its top bar";
  const int start = g.Shown();
  ASSERT_GT(start, 0);
  gm->miMoveCount = 60;  // the swaps below make any run, not the one the goal wants
  EXPECT_EQ(std::to_string(start), field->GetMissionText(c.type, g.slot)) << "the goal starts at what the board holds";
  ASSERT_TRUE(PlayUntil([&] { return g.Shown() < start; }, 60)) << c.gimmick << ": the goal never counted down";
  ASSERT_TRUE(RunUntilInput(1800));
  const std::string left = field->GetMissionText(c.type, g.slot);
  if (g.entry->CheckIcon && g.entry->CheckIcon->ActiveSelf()) EXPECT_EQ(left, "0");
  else EXPECT_EQ(std::to_string(g.Shown()), left);
}

INSTANTIATE_TEST_SUITE_P(Gimmicks, GoalCountdown,
                         ::testing::Values(Countdown{"random_boxes", 150, MissionType::DisBlock},
                                           Countdown{"geysers", 166, MissionType::Bubble},
                                           Countdown{"iron_slates", 176, MissionType::Iron_Slate},
                                           Countdown{"gold_bars", 180, MissionType::GoldBar},
                                           Countdown{"scrolls", 183, MissionType::HangingScroll},
                                           Countdown{"crayons", 187, MissionType::Crayon},
                                           Countdown{"paintings", 191, MissionType::Painting}),
                         [](const ::testing::TestParamInfo<Countdown>& info) { return std::string(info.param.gimmick); });

// Geysers and cannons move in every state on the stage screen: each state's animation has its
// frames, and every frame is a drawn picture.
TEST_F(ShotsTest, GeysersAndCannonsAnimateInEveryState) {
  Open(171, LanguageType::English);
  const CannonAnimList& c = gm->mCannonAnimList;
  const std::array<const std::array<GeysersAnimList, 4>*, 8> tables = {
      &gm->mGeysersAnimList, &c.mDefaultCannon, &c.mRedCannon,  &c.mOrangeCannon,
      &c.mYellowCannon,      &c.mGreenCannon,   &c.mBlueCannon, &c.mPurpleCannon};
  for (size_t t = 0; t < tables.size(); ++t)
    for (size_t state = 0; state < 4; ++state) {
      SCOPED_TRACE(testing::Message() << "table " << t << " state " << state);
      const GeysersAnimList& e = (*tables[t])[state];
      EXPECT_GE(e.FramesImg.size(), 2u);
      EXPECT_GT(e.frameRate, 0);
      for (const std::string& f : e.FramesImg) EXPECT_TRUE(eng::Atlas::Has(f)) << f;
    }
  // A louder state moves faster.
  EXPECT_GT(gm->mGeysersAnimList[3].frameRate, gm->mGeysersAnimList[0].frameRate);
  EXPECT_FALSE(Logged("is missing; the first pictures stand"));
}

struct Shot {
  const char* file;
  int stage;
  LanguageType language;
  std::function<bool(ShotsTest&)> acting;
  int after;  // frames from the first acting frame to the picture
};

std::ostream& operator<<(std::ostream& o, const Shot& s) { return o << s.file; }

class GimmickShots : public ShotsTest, public ::testing::WithParamInterface<Shot> {};

TEST_P(GimmickShots, DISABLED_Screenshot) {
  const Shot& s = GetParam();
  const char* out = std::getenv("GH_GIMMICK_SHOTS");
  const std::filesystem::path dir = out ? out : "/tmp";
  Open(s.stage, s.language);
  ASSERT_TRUE(PlayUntil([&] { return s.acting(*this); })) << s.file << " never acted";
  RunFrames(s.after);
  EXPECT_TRUE(ui->SaveScreenshotNow(dir / (std::string(s.file) + ".png")));
}

bool Cells(ShotsTest& t, const std::function<bool(const CellData*)>& pred) { return t.AnyCell(pred); }
int Tiles(ShotsTest& t, TileType type) {
  int n = 0;
  for (int i = 0; i < 81; ++i)
    if (const CellData* c = t.Gm()->GetCellData(i); c && c->mFType == type) ++n;
  return n;
}

const LanguageType En = LanguageType::English, Ko = LanguageType::Korean;

INSTANTIATE_TEST_SUITE_P(
    Gimmicks, GimmickShots,
    ::testing::Values(
        Shot{"thorns", 146, En, [](ShotsTest& t) { return Cells(t, [](const CellData* c) { return c->ThornStart; }); }, 2},
        Shot{"random-boxes", 150, En, [](ShotsTest& t) { return Tiles(t, TileType::RandomDisBlockBox) < 9; }, 12},
        Shot{"ghosts", 154, En, [](ShotsTest& t) { return t.Gm()->GhostMoveStart; }, 9},
        Shot{"conveyors", 161, En, [](ShotsTest& t) { return t.Gm()->bProgressConveyer; }, 10},
        Shot{"geysers", 166, En, [](ShotsTest& t) { return Cells(t, [](const CellData* c) { return c->bThrowBubble; }); }, 48},
        Shot{"cannons", 173, En, [](ShotsTest& t) { return t.Gm()->cannonShootCount > 0; }, 16},
        Shot{"rockets", 175, En, [](ShotsTest& t) { return Cells(t, [](const CellData* c) { return c->mbRocketFlying; }); }, 30},
        Shot{"scrolls", 183, En, [](ShotsTest& t) { return Cells(t, [](const CellData* c) { return c->mScrollRollAmount > 0.3f; }); }, 0},
        Shot{"crayons", 187, En, [](ShotsTest& t) { return t.Gm()->GetRemainCrayonCount() < 8; }, 4},
        Shot{"paintings", 191, En, [](ShotsTest& t) { return Cells(t, [](const CellData* c) { return c->mPaintingPiece >= 0 && c->mBType == TileType::Normal; }); }, 2},
        Shot{"crayons-ko", 187, Ko, [](ShotsTest& t) { return t.Gm()->GetRemainCrayonCount() < 9; }, 90},
        Shot{"ghosts-ko", 156, Ko, [](ShotsTest& t) { return t.Gm()->GhostMoveStart; }, 9}),
    [](const ::testing::TestParamInfo<Shot>& info) {
      std::string n = info.param.file;
      for (char& ch : n)
        if (ch == '-') ch = '_';
      return n;
    });

}  // namespace
