// Which stages the stage list shows and how, where it opens, and the carousel's labels: the
// list logic on its own, without objects.
#include <gtest/gtest.h>

#include <map>

#include "lobby/LobbyScrollView.h"
#include "lobby/StoryPanels.h"

namespace {

// Joins the rows into one list in reading order, so that the tests can check stages without caring
// where a row breaks.
std::vector<StageItemData> Cells(const StageListModel& m) {
  std::vector<StageItemData> out;
  for (const auto& r : m.rows)
    for (const auto& c : r.stageItemDatas) out.push_back(c);
  return out;
}

TEST(StageListLogic, ClearedOpenAndLockedStagesWithTheirStars) {
  // Chapter 1 with stage 7 the highest cleared; stages 1-7 earned 1, 2, 3, 1, 2, 3, 1 stars.
  auto stars = [](int n) { return n <= 7 ? (n - 1) % 3 + 1 : 0; };
  // The numbers are chapter, first and last stage, stages in the table, highest cleared stage and
  // recent stage.
  const StageListModel m = BuildStageList(1, 1, 20, 20, 7, 8, stars);
  const auto cells = Cells(m);
  ASSERT_EQ(cells.size(), 20u);
  for (const auto& c : cells) {
    SCOPED_TRACE(c.miNo);
    // Stage numbers count from 1 and the index from 0.
    EXPECT_EQ(c._mIndex, c.miNo - 1);
    EXPECT_EQ(c.mbClear, c.miNo <= 7);
    EXPECT_EQ(c.mbLock, c.miNo >= 9) << "stage 8 is the open one";
    EXPECT_EQ(c.miStarNum, stars(c.miNo));
  }
}

TEST(StageListLogic, OnlyStagesOfTheTableAndWholeRowsOfFive) {
  // firstNo is looked at only when cells exist, so the case without cells leaves it 0.
  struct Case {
    int chapter, first, last, tableStages;
    size_t cells;
    int firstNo;
  };
  const Case cases[] = {
      {1, 1, 20, 20, 20, 1},    // chapter 1 exactly
      {1, 1, 23, 23, 20, 1},    // 23 stages: the last three get no row
      {2, 21, 45, 20, 0, 0},    // the table ends before the chapter starts
      {2, 21, 45, 32, 10, 21},  // 12 of its stages exist: two whole rows
      {3, 46, 70, 95, 25, 46},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chapter * 1000 + c.tableStages);
    // The table's end cuts the chapter first, then whole rows are kept: 21 to 32 are 12 stages,
    // which makes two rows and 10 cells. The star function is empty here, so building must work
    // without one.
    const auto cells = Cells(BuildStageList(c.chapter, c.first, c.last, c.tableStages, 0, 0, {}));
    EXPECT_EQ(cells.size(), c.cells);
    if (!cells.empty()) {
      EXPECT_EQ(cells.front().miNo, c.firstNo);
    }
  }
}

TEST(StageListLogic, OpeningFocusFollowsTheRecentStage) {
  struct Case {
    int chapter, first, last, recent, position, rows;
  };
  // Within the chapter the position is the stage's place in it minus 2: stage 38 is 18th in
  // chapter 2, giving 16. Stage 1 gives -1 by the same sum. Zero, negative and foreign stages have
  // rules of their own.
  const Case cases[] = {
      {1, 1, 20, 15, 13, 0},   // focus 3: no scroll
      {1, 1, 20, 19, 17, 1},   // focus 7: one row (180 units)
      {1, 1, 20, 0, 20, 2},    // nothing played: the whole chapter, focus 10
      {1, 1, 20, 1, -1, 0},
      {1, 1, 20, -4, 0, 0},
      {1, 1, 20, 25, 20, 2},   // beyond the chapter
      {2, 21, 45, 38, 16, 1},  // 18th stage of chapter 2: focus 6
      {2, 21, 45, 7, 0, 0},    // a stage of another chapter: the first row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recent);
    const StageListModel m = BuildStageList(c.chapter, c.first, c.last, 300, 40, c.recent, {});
    EXPECT_EQ(m.StagePosition, c.position);
    EXPECT_EQ(m.focusRows, c.rows);
  }
}

TEST(StageListLogic, ChapterOfAStage) {
  // Maps each chapter to its last stage. The answer is the first chapter whose last stage is not
  // below the one asked for: 58 is above 45 but not above 70, so chapter 3.
  const std::map<int, int> last{{1, 20}, {2, 45}, {3, 70}, {4, 95}};
  EXPECT_EQ(ChapterOfStage(last, 1), 1);
  EXPECT_EQ(ChapterOfStage(last, 20), 1);
  EXPECT_EQ(ChapterOfStage(last, 21), 2);
  EXPECT_EQ(ChapterOfStage(last, 58), 3);
  // Stage 0 means nothing played and still falls into the first chapter.
  EXPECT_EQ(ChapterOfStage(last, 0), 1);
  EXPECT_EQ(ChapterOfStage(last, 96), 0) << "beyond the last chapter";
}

TEST(CarouselLogic, LabelChapterForTheContentPosition) {
  struct Case {
    float x;
    int previous, expected;
  };
  // Chapters lie 450 units apart, so -900 is chapter 3 and -3150 chapter 8. Between two chapters
  // the previous label stays: at -549 chapter 2 is near enough, at -550 no longer. The sign is
  // ignored, so 900 also reads as chapter 3.
  const Case cases[] = {
      {0, 5, 1},        {-199, 5, 1},     {-200, 5, 5},     {-450, 1, 2},     {-549, 1, 2},
      {-550, 2, 2},     {-550, 7, 7},     {-900, 1, 3},     {-1050, 3, 3},    {-1350, 1, 4},
      {-3150, 1, 8},    {-3550, 1, 9},    {-4050, 1, 10},   {-4950, 1, 12},   {900, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(CarouselChapterForX(c.x, c.previous, 12), c.expected);
  }
}

TEST(CarouselLogic, ItemsShrinkWithDistanceUpToOneCell) {
  EXPECT_FLOAT_EQ(CoverFlowScale(0, 450, 0.28f), 1.f);
  // The size in units is rounded before it is divided: 450 - 225 * 0.28 = 387. At a full cell's
  // distance it is 450 - 126 = 324, and it stays there further out.
  EXPECT_FLOAT_EQ(CoverFlowScale(-225, 450, 0.28f), 387.f / 450.f);
  EXPECT_FLOAT_EQ(CoverFlowScale(450, 450, 0.28f), 324.f / 450.f);
  EXPECT_FLOAT_EQ(CoverFlowScale(2000, 450, 0.28f), 324.f / 450.f) << "clamped to one cell";
  EXPECT_FLOAT_EQ(CoverFlowScale(12.5f, 100, 0.2f), 98.f / 100.f) << "97.5 rounds to even";
}

TEST(StoryTint, ThreeBytesOrWhite) {
  struct Case {
    const char* text;
    float r, g, b;
  };
  // One part outside 0 to 255, or fewer than three parts, turns the whole colour white. Spaces are
  // allowed, and a fourth part is ignored.
  const Case cases[] = {
      {"255,128,0", 1.f, 128 / 255.f, 0.f}, {"150, 150, 150", 150 / 255.f, 150 / 255.f, 150 / 255.f},
      {"none", 1, 1, 1},                    {"255,128", 1, 1, 1},
      {"255,300,0", 1, 1, 1},               {"255,-1,0", 1, 1, 1},
      {"", 1, 1, 1},                        {"1,2,3,4", 1 / 255.f, 2 / 255.f, 3 / 255.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const eng::Color col = StoryTintFromString(c.text);
    EXPECT_FLOAT_EQ(col.r, c.r);
    EXPECT_FLOAT_EQ(col.g, c.g);
    EXPECT_FLOAT_EQ(col.b, c.b);
  }
  EXPECT_EQ(StoryReplaceNewLine("a[n]b[n]"), "a\nb\n");
}

}  // namespace
