// Every goal a player can be given, on a small board that holds its pieces: the top bar's entry,
// the start popup's goal row and the result popup show a drawn picture and the right number, and
// the number goes down when a move collects a piece.
#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "board/CellData.h"
#include "board/StageMap.h"
#include "core/EffectManager.h"
#include "engine/Art.h"
#include "engine/Widgets.h"
#include "stage/ResultPopupUI.h"
#include "stage/StartPopupUI.h"
#include "tests/hud/HudFixture.h"

namespace {

// One cell of a grid given its own token.
struct Put {
  const char* grid;  // "blocks", "back", "front" or "way"
  int x, y;
  const char* token;
};

struct GoalCase {
  MissionType kind;
  std::string mission;    // the map's mission line (and any other header lines)
  std::vector<Put> puts;  // the goal's pieces
  int shown;              // the number its entry starts from
  bool countsDown = true; // a move on the board lowers the number (false: the score's target)
  // The reds dragged up into their run, one move each (the first one's run is row 4's).
  std::vector<std::pair<int, int>> drags = {{2, 5}};
};

// The board: plain colours without a run, except for row 4, which reads R R G, and the red
// under its G: dragging that red up lines up three reds at (0..2, 4). The pieces stand on those
// cells, beside them (above, below, right of the run) and a second one far off, at (7, 7), so
// that one move does not meet the goal.
std::string Source(const GoalCase& c) {
  static const char* filler[] = {"O", "Y", "G", "B", "P"};
  std::map<std::string, std::array<std::array<std::string, 9>, 9>> grids;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      grids["blocks"][static_cast<size_t>(y)][static_cast<size_t>(x)] = filler[(x + 2 * y) % 5];
      grids["back"][static_cast<size_t>(y)][static_cast<size_t>(x)] = "#";
      grids["front"][static_cast<size_t>(y)][static_cast<size_t>(x)] = ".";
      grids["way"][static_cast<size_t>(y)][static_cast<size_t>(x)] = ".";
    }
  auto& blocks = grids["blocks"];
  blocks[4][0] = blocks[4][1] = "R";
  blocks[4][2] = "G";
  blocks[5][2] = "R";
  for (const Put& p : c.puts) grids[p.grid][static_cast<size_t>(p.y)][static_cast<size_t>(p.x)] = p.token;
  std::string s = "map Kinds\nmoves 20\nscore 100\ncolours Orange Yellow Green Blue Purple\n" + c.mission + "\n";
  for (const char* name : {"blocks", "back", "front", "way"}) {
    s += std::string(name) + "\n";
    for (const auto& row : grids[name]) {
      for (size_t x = 0; x < 9; ++x) s += row[x] + (x < 8 ? " " : "\n");
    }
  }
  return s;
}

using M = MissionType;

// Every kind a stage can set as a shown goal. The other kinds (None, the coloured front slates,
// which no test of theirs can meet, and the boss, shown as its gauge) have no entry of their own.
const std::vector<GoalCase>& Cases() {
  static const std::vector<GoalCase> cases = {
      {M::Score, "mission Score 900", {}, 900, false},
      {M::bSlate, "mission bSlate 2", {{"back", 0, 4, "S1"}, {"back", 7, 7, "S1"}}, 2},
      {M::Block, "mission Block Red 5", {}, 5},
      {M::Compass, "mission Compass 2",
       {{"blocks", 0, 3, "N"}, {"front", 0, 3, "I1"}, {"blocks", 7, 7, "N"}, {"front", 7, 7, "I1"}}, 2},
      {M::Artifact, "mission Artifact 2", {{"blocks", 0, 3, "A"}, {"back", 0, 4, "Gl"}, {"blocks", 7, 2, "A"}}, 2},
      {M::Artifact_B, "mission Artifact_B 2", {{"blocks", 0, 3, "A2"}, {"back", 0, 4, "Gl"}, {"blocks", 7, 2, "A2"}},
       2},
      {M::JewelTile, "mission JewelTile 80", {{"back", 0, 4, "J"}}, 80},
      {M::Multi01, "mission Multi01 2", {{"back", 0, 4, "Multi01"}, {"back", 7, 7, "Multi01"}}, 2},
      {M::Web, "mission Web 2", {{"front", 0, 3, "W"}, {"blocks", 0, 3, "_"}, {"front", 7, 7, "W"}, {"blocks", 7, 7, "_"}},
       2},
      {M::DisBlock, "mission DisBlock 2", {{"blocks", 0, 3, "D1"}, {"blocks", 7, 7, "D1"}}, 2},
      {M::DisColor, "mission DisColor DisColor_Red 2",
       {{"blocks", 0, 3, "DisColor_Red"}, {"blocks", 7, 7, "DisColor_Red"}}, 2},
      {M::fSlate, "mission fSlate 2", {{"front", 0, 3, "F1"}, {"front", 7, 7, "F1"}}, 2},
      {M::Marble, "mission Marble 2", {{"blocks", 0, 3, "MarbleLv1_On"}, {"blocks", 7, 7, "MarbleLv1_On"}}, 2},
      {M::Letter, "mission Letter 2", {{"blocks", 0, 3, "Letter_Unlock"}, {"blocks", 7, 7, "L"}}, 2},
      {M::Bag, "mission Bag 2", {{"front", 0, 3, "Bg"}, {"front", 7, 7, "Bg"}}, 2},
      {M::Torch, "mission Torch 2", {{"front", 0, 3, "T"}, {"front", 7, 7, "T"}}, 2},
      {M::Cave, "mission Cave 2", {{"front", 0, 3, "Cave_Open"}, {"front", 7, 7, "Cave_Open"}}, 2},
      {M::GoldBar, "mission GoldBar 6",
       {{"front", 0, 2, "GoldBar_UL"}, {"front", 1, 2, "GoldBar_UR"}, {"front", 0, 3, "GoldBar_DL"},
        {"front", 1, 3, "GoldBar_DR"}},
       6},
      {M::Ice, "mission Ice 2", {{"front", 0, 4, "I1"}, {"front", 7, 7, "I1"}}, 2},
      {M::Painting, "mission Painting 2",
       {{"front", 0, 4, "Painting_2x1"}, {"back", 0, 4, "JewelDust_Lv1"}, {"back", 1, 4, "JewelDust_Lv1"},
        {"front", 6, 7, "Painting_2x1"}, {"back", 6, 7, "JewelDust_Lv1"}, {"back", 7, 7, "JewelDust_Lv1"}},
       2},
      {M::Crayon, "mission Crayon 5",
       {{"front", 0, 2, "Crayon_UL_R"}, {"front", 1, 2, "Crayon_UR"}, {"front", 0, 3, "Crayon_DL"},
        {"front", 1, 3, "Crayon_DR"}},
       5},
      // Iron boxes and iron slates give way to special blocks only: the red run holds a line
      // block, which sweeps row 4.
      {M::IronBox, "mission IronBox 2", {{"blocks", 0, 4, "Rh"}, {"front", 6, 4, "IronBox_Lv1"}, {"front", 7, 7, "IronBox_Lv1"}},
       2},
      {M::Prison, "mission Prison 2", {{"front", 0, 4, "P1"}, {"front", 7, 7, "P1"}}, 2},
      {M::DisBlockCount, "mission DisBlockCount 3", {{"blocks", 0, 3, "D1"}, {"blocks", 7, 7, "D1"}}, 3},
      {M::Bubble, "mission Bubble 2", {{"front", 0, 3, "Bb"}, {"front", 7, 7, "Bb"}}, 2},
      {M::Castella, "mission Castella 2",
       {{"blocks", 0, 3, "Su"}, {"front", 0, 3, "C1"}, {"blocks", 7, 7, "Su"}, {"front", 7, 7, "C1"}}, 2},
      // A scroll rolls up one cell a settle: its end with the first move, its start with a
      // second move, whose run on the other side of it (4..6, 4) lines up when the red under
      // its gap goes up.
      {M::HangingScroll, "mission HangingScroll 2",
       {{"front", 3, 4, "Sc"}, {"front", 3, 5, "Se"}, {"front", 7, 6, "Sc"}, {"front", 7, 7, "Se"}, {"blocks", 4, 4, "G"},
        {"blocks", 5, 4, "R"}, {"blocks", 6, 4, "R"}, {"blocks", 4, 5, "R"}},
       2, true, {{2, 5}, {4, 5}}},
      {M::Iron_Slate, "mission Iron_Slate 2", {{"blocks", 0, 4, "Rh"}, {"back", 5, 4, "Iron_Slate"}, {"back", 7, 7, "Iron_Slate"}},
       2},
      // Ways run along row 5 from the walker at (0, 5); the blocker beside it (below the run)
      // holds it until the move breaks it.
      {M::Goal_Way, "mission Goal_Way 1",
       {{"front", 0, 5, "WayChar"}, {"blocks", 1, 5, "D1"}, {"way", 0, 5, "w1"}, {"way", 1, 5, "w2"},
        {"way", 2, 5, "w3"}, {"way", 3, 5, "w4"}},
       1},
      {M::CoinGet_Way, "mission CoinGet_Way 2",
       {{"front", 0, 5, "WayChar"}, {"blocks", 1, 5, "D1"}, {"front", 3, 5, "WayCoin"}, {"blocks", 5, 5, "D1"},
        {"front", 6, 5, "WayCoin"}, {"way", 0, 5, "w1"}, {"way", 1, 5, "w2"}, {"way", 2, 5, "w3"},
        {"way", 3, 5, "w4"}, {"way", 4, 5, "w5"}, {"way", 5, 5, "w6"}, {"way", 6, 5, "w7"}, {"way", 7, 5, "w8"}},
       2},
      // A colourless block takes the colour of the run's splash, and the line block's sweep breaks
      // it in the same move.
      {M::ColorLessBlock, "mission ColorLessBlock 2",
       {{"blocks", 0, 4, "Rh"}, {"blocks", 3, 4, "ColorLessBlock"}, {"blocks", 7, 7, "ColorLessBlock"}}, 2},
      {M::Treasure, "mission Treasure 2",
       {{"front", 0, 3, "TreasureBox_Bronze_Open"}, {"front", 7, 7, "TreasureBox_Bronze_Close"}}, 2},
      {M::GatChaEnemeyWay, "mission GatChaEnemeyWay 1",
       {{"front", 0, 5, "WayChar"}, {"blocks", 1, 5, "D1"}, {"front", 3, 5, "WayEnemyChar"}, {"way", 0, 5, "w1"},
        {"way", 1, 5, "w2"}, {"way", 2, 5, "w3"}, {"way", 3, 5, "w4"}, {"way", 4, 5, "w5"}, {"way", 5, 5, "w6"}},
       1},
      {M::DisColorBlockCount, "mission DisColorBlockCount 3", {{"blocks", 0, 3, "DisColor_Red"}, {"blocks", 7, 7, "DisColor_Red"}},
       3},
      {M::lavaCount, "mission lavaCount 3",
       {{"front", 0, 3, "Infinity_Freezing_Lv1"}, {"front", 7, 7, "Infinity_Freezing_Lv1"}}, 3},
      {M::BlackBlock, "mission BlackBlock 3", {{"blocks", 0, 4, "Rh"}, {"blocks", 5, 4, "K"}, {"blocks", 7, 7, "K"}}, 3},
  };
  return cases;
}

void PrintTo(const GoalCase& c, std::ostream* os) { *os << MissionTypeName(c.kind); }

std::string Text(const eng::Weak<eng::Label>& l) { return l ? l->text() : std::string("<no label>"); }

std::string SpriteOf(eng::Object* o) {
  auto* s = o ? o->GetComponent<eng::Sprite>() : nullptr;
  return s ? s->spriteName() : std::string("<no sprite>");
}

std::string LabelUnder(eng::Object* o, const char* path) {
  eng::Object* c = o ? o->Find(path) : nullptr;
  auto* l = c ? c->GetComponent<eng::Label>() : nullptr;
  return l ? l->text() : std::string("<no label>");
}

}  // namespace

class GoalKinds : public HudFixture, public ::testing::WithParamInterface<GoalCase> {
 protected:
  // The mission pieces fly from the board to their goal, as in the game.
  void SetUp() override {
    HudFixture::SetUp();
    EffectManager* fx = EffectManager::Instance();
    fx->Init();
    for (int i = 0; i < 20 && !fx->EffectLoadingComplete; ++i) engine.RunFrame();
    ASSERT_TRUE(fx->EffectLoadingComplete);
  }
  void TearDown() override {
    if (EffectManager::Exists()) EffectManager::Instance()->OnApplicationQuit();
    HudFixture::TearDown();
  }
  void Start(const GoalCase& c) { StartStage({Source(c)}); }
  // The entry of the case's goal, slot 0.
  const FieldUI::SmallGoal* Entry() const { return field->GoalOfSlot(0); }
  std::string Shown() const { return Entry() ? Text(Entry()->MissionCount) : std::string("<no entry>"); }
  // Drags the red at (x, y) up into the gap of its run, as a player does.
  bool DragUp(int x, int y) {
    eng::Object* o = BlockObj(x, y);
    if (!o) return false;
    field->OnDragStart(o);
    field->OnDrag(o, {0, 80});
    const bool swapped = gm->mgamestate == GameState::DragWait;
    field->OnDragEnd(o);
    return swapped;
  }
  // Frames until the board has waited for input a while with every mission piece landed and
  // the walker (if any) at rest, or the goals are met and the finale has begun.
  bool Settle(std::set<std::string>& flown) {
    int quiet = 0;
    for (int i = 0; i < 3000; ++i) {
      engine.RunFrame();
      bool flying = false;
      for (const auto& p : EffectManager::Instance()->MissionBlockEffectList.Items())
        if (eng::Object* o = p.get(); o && o->ActiveSelf()) {
          flying = true;
          flown.insert(SpriteOf(o));
        }
      const GameState s = gm->mgamestate;
      if (s == GameState::Finale || s == GameState::FinaleStart || s == GameState::ResultClear) return true;
      const bool walked = gm->WayTotal.empty() || gm->WayFin;
      quiet = s == GameState::InputWait && !flying && walked ? quiet + 1 : 0;
      if (quiet > 150) return true;
    }
    return false;
  }
  void ShowsPictureAndNumber(const GoalCase& c) {
    Start(c);
    RunFrames(5);
    const FieldUI::SmallGoal* g = Entry();
    ASSERT_TRUE(g && g->MissionIcon);
    const std::string icon = g->MissionIcon->spriteName();
    EXPECT_TRUE(eng::Atlas::Has(icon)) << "top bar: " << icon;
    EXPECT_EQ(Shown(), std::to_string(c.shown));
    EXPECT_FALSE(Logged("has no number"));

    StartPopupUI* p = gm->ShowStartPopup(1);
    ASSERT_TRUE(p);
    RunFrames(30);
    eng::Object* row = OnlyDrawnGoal(p->GetObject(), "Popup/Center/Goal/GoalGrid", "start popup");
    ASSERT_TRUE(row);
    EXPECT_EQ(LabelUnder(row, "Count"), std::to_string(c.shown));
    gm->HideAllPopup();
    RunFrames(30);

    // The result of a clear lists the goals met, each with its picture.
    gm->mgamestate = GameState::ResultClear;
    ResultPopupUI* r = gm->ShowResultPopup([] {}, [] {}, [] {});
    ASSERT_TRUE(r);
    RunFrames(30);
    EXPECT_TRUE(OnlyDrawnGoal(r->GetObject(), "Popup/Top/Deco_Win/GoalClear/Grid", "result popup"));
  }
  // The one goal of a popup's goal grid, when there is exactly one and its picture has a recipe.
  static eng::Object* OnlyDrawnGoal(eng::Object* popup, const char* gridPath, const char* where) {
    eng::Object* grid = popup->Find(gridPath);
    if (!grid || grid->ChildCount() != 1u) {
      ADD_FAILURE() << where << ": " << (grid ? grid->ChildCount() : 0u) << " goals in the grid";
      return nullptr;
    }
    const std::string icon = SpriteOf(grid->Child(0));
    EXPECT_TRUE(eng::Atlas::Has(icon)) << where << ": " << icon;
    return grid->Child(0);
  }
  void CountsDown(const GoalCase& c) {
    Start(c);
    ASSERT_TRUE(RunUntilInput());
    const std::string before = Shown();
    std::set<std::string> flown;
    for (auto [x, y] : c.drags) {
      ASSERT_TRUE(RunUntilInput());
      ASSERT_TRUE(DragUp(x, y)) << x << "," << y;
      ASSERT_TRUE(Settle(flown));
    }
    const std::string after = Shown();
    const bool ticked = Entry() && Entry()->CheckIcon && Entry()->CheckIcon->ActiveSelf();
    if (!c.countsDown) {
      // The score's entry names the score to reach; the move's points go to the score bar.
      EXPECT_EQ(after, before);
      EXPECT_GT(gm->miTargetScore, 0);
    } else if (ticked) {
      EXPECT_EQ(after, "");
    } else {
      EXPECT_LT(std::stoi(after), std::stoi(before)) << "from " << before;
      EXPECT_EQ(after, field->GetMissionText(c.kind, 0)) << "the entry and the board disagree";
    }
    for (const std::string& s : flown) EXPECT_TRUE(eng::Atlas::Has(s)) << "mission piece: " << s;
  }
};

// The kinds of the table are every kind a stage may give as a shown goal.
TEST(GoalKindsTable, CoversEveryKind) {
  std::set<int> covered;
  for (const GoalCase& c : Cases()) EXPECT_TRUE(covered.insert(static_cast<int>(c.kind)).second) << MissionTypeName(c.kind);
  for (int v = 1; v <= 43; ++v) {
    const bool noEntry = (v >= 13 && v <= 18) || v == static_cast<int>(M::Boss_Stage);
    EXPECT_EQ(covered.count(v) == 1, !noEntry) << MissionTypeName(static_cast<MissionType>(v));
  }
}

// The top bar's entry, the start popup's goal row and the result popup's goal icon draw a
// picture that has a recipe, and the entry and the start popup give the same number.
TEST_P(GoalKinds, ShowsItsPictureAndNumberOnTheTopBarAndThePopups) { ShowsPictureAndNumber(GetParam()); }

// A move that collects a piece lowers the entry's number; what it shows then is what is left of
// the goal, and every piece that flew to it had a picture. The score's entry keeps its target.
TEST_P(GoalKinds, AMoveThatCollectsAPieceLowersTheNumber) { CountsDown(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Every, GoalKinds, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<GoalCase>& i) { return std::string(MissionTypeName(i.param.kind)); });

// The infection and the webs spread by one cell after a move that clears none of them; the new
// cell is one more to clear, so the entry's number goes up with it.
class SpreadingGoals : public GoalKinds {};

TEST_P(SpreadingGoals, AMoveThatClearsNoneOfThemRaisesTheNumber) {
  const GoalCase& c = GetParam();
  Start(c);
  ASSERT_TRUE(RunUntilInput());
  EXPECT_EQ(Shown(), "1");
  std::set<std::string> flown;
  ASSERT_TRUE(DragUp(2, 5));
  ASSERT_TRUE(Settle(flown));
  EXPECT_EQ(Shown(), "2");
  EXPECT_EQ(field->GetMissionText(c.kind, 0), "2") << "the entry and the board disagree";
}

INSTANTIATE_TEST_SUITE_P(
    Infection, SpreadingGoals,
    ::testing::Values(GoalCase{M::Multi01, "mission Multi01 1", {{"back", 7, 7, "Multi01"}}, 1},
                      GoalCase{M::Web, "mission Web 1", {{"front", 7, 7, "W"}, {"blocks", 7, 7, "_"}}, 1}),
    [](const ::testing::TestParamInfo<GoalCase>& i) { return std::string(MissionTypeName(i.param.kind)); });
