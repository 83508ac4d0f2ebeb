// The twenty demonstration tables: their cycles, the times and cells of telling steps, and that
// every step names pieces and cells the mock board has.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tutorial/TutorialScript.h"

namespace {

using tutorial::Script;
using tutorial::Step;
using tutorial::StepKind;

const Script& Of(int stage) {
  const Script* s = tutorial::ScriptOfStage(stage);
  if (!s) ADD_FAILURE() << "stage " << stage << " has no script";
  static const Script none;
  return s ? *s : none;
}

// The cells of every step of one kind at one time, in table order.
std::vector<int> CellsAt(const Script& s, float time, StepKind kind, BlockType fx = BlockType::None) {
  std::vector<int> out;
  for (const Step& st : s.steps)
    if (std::abs(st.time - time) < 1e-4f && st.kind == kind && (fx == BlockType::None || st.block == fx))
      out.insert(out.end(), st.cells.begin(), st.cells.end());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(TutorialScriptTest, EveryTutorialStageLoopsAtItsOwnCycleLength) {
  const std::map<int, float> cycle = {{1, 2.85f},  {2, 3.85f},  {3, 3.85f},  {4, 7.1f},    {8, 2.8f},
                                      {9, 2.45f},  {10, 4.45f}, {11, 3.85f}, {17, 2.7f},   {38, 4.65f},
                                      {47, 4.25f}, {54, 2.35f}, {68, 5.65f}, {75, 4.8f},   {81, 5.85f},
                                      {115, 3.85f}, {180, 6.65f}, {202, 3.25f}, {237, 9.25f}, {273, 4.55f}};
  ASSERT_EQ(tutorial::TutorialStages().size(), cycle.size());
  for (int stage : tutorial::TutorialStages()) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    const Script& s = Of(stage);
    ASSERT_FALSE(s.steps.empty());
    EXPECT_FLOAT_EQ(s.CycleLength(), cycle.at(stage));
    EXPECT_EQ(s.steps.back().kind, StepKind::CycleEnd);
    EXPECT_EQ(std::count_if(s.steps.begin(), s.steps.end(), [](const Step& x) { return x.kind == StepKind::CycleEnd; }), 1)
        << "one cycle end, or the next cycle would be scheduled twice";
    EXPECT_FLOAT_EQ(s.steps.front().time, 0.5f) << "every demonstration starts with its first swap at 0.5 s";
    EXPECT_EQ(s.steps.front().kind, StepKind::Swap);
    EXPECT_TRUE(std::is_sorted(s.steps.begin(), s.steps.end(), [](const Step& a, const Step& b) { return a.time < b.time; }));
  }
  EXPECT_EQ(tutorial::ScriptOfStage(5), nullptr);
  EXPECT_EQ(tutorial::ScriptOfStage(274), nullptr);
}

// A typo in a table (block 25, cell 30, a blast piece the layout lacks) would act on nothing.
TEST(TutorialScriptTest, EveryStepNamesPiecesAndCellsOfTheMockBoard) {
  for (int stage : tutorial::TutorialStages()) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    const Script& s = Of(stage);
    EXPECT_EQ(tutorial::BlockPictures(s.layout).size(), 25u) << "a layout names all 25 block pictures";
    for (const Step& st : s.steps) {
      for (const tutorial::Piece& p : st.pieces) EXPECT_LT(p.index, p.refill ? 26 : 25) << "step at " << st.time;
      const bool pieceIndexes = st.kind == StepKind::WidePlace || st.kind == StepKind::WideGrow;
      for (int c : st.cells) EXPECT_TRUE(c >= 0 && c < (pieceIndexes ? 4 : 25)) << "step at " << st.time;
      if (st.kind == StepKind::Swap) EXPECT_EQ(st.pieces.size(), 2u);
      if (st.kind == StepKind::LineBlast) EXPECT_LT(st.value, 4);
      if (st.kind == StepKind::Beam) EXPECT_LT(st.value, 7);
      if (st.kind == StepKind::GoldBarFlight) EXPECT_LT(st.value, 6);
      if (st.kind == StepKind::CoinFlight) EXPECT_LT(st.value, 3);
    }
    for (const auto& [k, picture] : s.layout.refills) EXPECT_LT(k, 25) << "refill block 25 is the float target";
  }
}

TEST(TutorialScriptTest, TheColourBombFiresItsSevenBeamsEverShorterGapsApart) {
  const Script& s = Of(4);
  std::vector<const Step*> beams;
  for (const Step& st : s.steps)
    if (st.kind == StepKind::Beam) beams.push_back(&st);
  const float times[] = {2.7f, 2.97f, 3.213f, 3.4317f, 3.62853f, 3.805677f, 3.9651093f};
  const int targets[] = {0, 5, 7, 12, 19, 21, 24};
  ASSERT_EQ(beams.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_NEAR(beams[i]->time, times[i], 1e-5f) << "beam " << i;
    EXPECT_EQ(beams[i]->cells, std::vector<int>{targets[i]}) << "beam " << i;
    EXPECT_EQ(beams[i]->value, static_cast<int>(i));
  }
  // The purple effects show where the struck blocks stand; the refill block in c0 bursts unseen.
  EXPECT_EQ(CellsAt(s, 5.6f, StepKind::Effect, BlockType::PurpleBlock), (std::vector<int>{5, 7, 12, 19, 21, 24}));
}

TEST(TutorialScriptTest, LineClearsRunOutwardsFromTheirBlockOneRingAtATime) {
  // Stage 9's cross: the near ring at 0.9 s, the far one 0.05 s later; up and right yellow,
  // left and down green.
  const Script& nine = Of(9);
  EXPECT_EQ(CellsAt(nine, 0.9f, StepKind::Effect), (std::vector<int>{7, 11, 13, 17}));
  EXPECT_EQ(CellsAt(nine, 0.95f, StepKind::Effect), (std::vector<int>{2, 10, 14, 22}));
  EXPECT_EQ(CellsAt(nine, 0.9f, StepKind::Effect, BlockType::YellowBlock), (std::vector<int>{7, 13}));
  EXPECT_EQ(CellsAt(nine, 0.95f, StepKind::Effect, BlockType::GreenBlock), (std::vector<int>{10, 22}));
  // Stage 2's line block in c17 clears c12 and c22, then c7, then c2.
  const Script& two = Of(2);
  EXPECT_EQ(CellsAt(two, 2.25f, StepKind::Effect), (std::vector<int>{12, 22}));
  EXPECT_EQ(CellsAt(two, 2.3f, StepKind::Effect), std::vector<int>{7});
  EXPECT_EQ(CellsAt(two, 2.35f, StepKind::Effect), std::vector<int>{2});
  // Stage 10's wide blast: the three middle columns of rows 1 to 3, the outer two 0.05 s later.
  EXPECT_EQ(CellsAt(Of(10), 1.6f, StepKind::Effect), (std::vector<int>{6, 7, 8, 11, 16, 17, 18}));
  EXPECT_EQ(CellsAt(Of(10), 1.65f, StepKind::Effect), (std::vector<int>{5, 9, 10, 14, 15, 19}));
}

TEST(TutorialScriptTest, EffectsShowWhereTheBlocksAndTilesBroke) {
  struct Case {
    int stage;
    float time;
    StepKind kind;
    std::vector<int> cells;
  };
  const Case cases[] = {
      {1, 0.85f, StepKind::TileEffect, {11, 12, 13}},   // the slates under the match
      {17, 0.85f, StepKind::TileEffect, {12, 13}},      // the slate with no matched neighbour stays
      {17, 0.85f, StepKind::Effect, {7, 8, 9}},         // the purple match
      {11, 1.0f, StepKind::Effect, {6, 11, 16}},
      {115, 1.0f, StepKind::Effect, {6, 11, 16}},
      {81, 0.85f, StepKind::Effect, {7, 8, 9, 12, 13}},  // the match and the letters it unlocks
      {237, 0.85f, StepKind::Effect, {7, 8, 9}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CellsAt(Of(c.stage), c.time, c.kind), c.cells) << "stage " << c.stage << " at " << c.time;
}

TEST(TutorialScriptTest, GimmickRulesTheDemonstrationsShow) {
  // The red colour blocker has no red match beside it and never breaks.
  for (const Step& st : Of(202).steps)
    for (const tutorial::Piece& p : st.pieces)
      if (st.kind == StepKind::Burst) EXPECT_NE(p, tutorial::b(17)) << "at " << st.time;
  // The second bag step opens all three bags but sends coins only from c12 and c17.
  std::vector<int> second;
  for (const Step& st : Of(273).steps)
    if (st.kind == StepKind::CoinFlight && st.time > 3) second.push_back(st.cells[0]);
  EXPECT_EQ(second, (std::vector<int>{12, 17}));
  EXPECT_EQ(CellsAt(Of(273), 1.0f, StepKind::CoinFlight), (std::vector<int>{7, 12, 17}));
}

TEST(TutorialScriptTest, LayoutWordsAreColoursEmptyOrSpriteNames) {
  EXPECT_EQ(tutorial::PictureOfWord("R"), "Red");
  EXPECT_EQ(tutorial::PictureOfWord("P"), "Purple");
  EXPECT_EQ(tutorial::PictureOfWord("-"), "");
  EXPECT_EQ(tutorial::PictureOfWord("DisBlock_Red"), "DisBlock_Red");
  const std::vector<std::string> eight = tutorial::BlockPictures(Of(8).layout);
  EXPECT_EQ(eight[1], "DisBlock");
  EXPECT_EQ(eight[20], "Green");
  const std::vector<std::string> nine = tutorial::BlockPictures(Of(9).layout);
  EXPECT_EQ(nine[11], "");
  EXPECT_EQ(nine[12], "");
}

}  // namespace
