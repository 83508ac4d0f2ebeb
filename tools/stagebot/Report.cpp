/*
 * Turns the results of many bot plays into a markdown table and a plot image. Summarise folds the
 * results into one summary per stage, in rising stage order, and TableMarkdown and DrawPlot both
 * work from that list. The chapter number is stored in each summary at that point, so the same
 * chapter list from ReadChapters belongs in all three calls. The plot takes its stage range from
 * the first and last entry, so the list has to stay sorted. DrawPlot builds its picture as a tree
 * of boxes and labels in an engine of its own, runs one frame and saves the screen.
 */
#include "tools/stagebot/Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "blocks/BlockType.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/UI.h"
#include "engine/Widgets.h"

namespace stagebot {

// A file that cannot be opened or parsed gives an empty list, not an error; every stage then
// counts as having no chapter.
std::vector<Chapter> ReadChapters(const std::filesystem::path& file) {
  std::vector<Chapter> out;
  std::ifstream in(file);
  if (!in) return out;
  try {
    const auto j = nlohmann::json::parse(in);
    for (const auto& row : j.at("TableDialogArray")) {
      // Rows not marked "read" are skipped. A missing field takes its default, but one of the
      // wrong type throws and ends in the catch below.
      if (row.value("ReadOnly", "") != "read") continue;
      out.push_back({row.value("ChapterNum", 0), row.value("ChapterName", ""), row.value("StartNum", 0),
                     row.value("EndNum", 0)});
    }
  } catch (const std::exception&) {
    // Drops the rows read before the failure, so the caller gets the whole list or nothing.
    out.clear();
  }
  return out;
}

namespace {

// Both ends of a range count as inside, and the first matching chapter wins. The 0 for no match is
// the number TableMarkdown gives its "(no chapter)" row.
int ChapterOf(const std::vector<Chapter>& chapters, int stage) {
  for (const auto& c : chapters)
    if (stage >= c.first && stage <= c.last) return c.number;
  return 0;
}

std::string GoalText(const stagemap::StageContent& content, const StageData& s) {
  // The goals of the first map, with the goal counts summed over the maps that set them.
  if (s.miMapCount < 1) return "";
  auto first = content.maps.find(s.mMapName[0]);
  if (first == content.maps.end()) return "";
  std::string out;
  for (size_t k = 0; k < 3; ++k) {
    const MissionType t = first->second.m_ListMissionType[k];
    if (t == MissionType::None) continue;
    int count = 0;
    for (int m = 0; m < s.miMapCount; ++m) {
      // A map adds its count only when it has the same goal type in the same slot. Counts of 10
      // and 15 in slot 0 of two maps give 25; a second map with that type in slot 1 adds nothing
      // here.
      auto it = content.maps.find(s.mMapName[static_cast<size_t>(m)]);
      if (it != content.maps.end() && it->second.m_ListMissionType[k] == t) count += it->second.miM_Count[k];
    }
    if (!out.empty()) out += ", ";
    out += std::string(MissionTypeName(t));
    if (t == MissionType::Block) {
      std::string colour(BlockTypeName(static_cast<BlockType>(first->second.miM_Value[k])));
      // Shortens a name such as RedBlock to Red. The size test keeps a bare "Block" from becoming
      // empty.
      if (colour.size() > 5 && colour.ends_with("Block")) colour.resize(colour.size() - 5);
      out += " " + colour;
    }
    out += " " + std::to_string(count);
  }
  return out;
}

}  // namespace

std::vector<StageSummary> Summarise(const std::vector<Result>& results, const stagemap::StageContent& content,
                                    const std::vector<Chapter>& chapters) {
  // Keyed by stage number, which is what puts the returned list in rising order.
  std::map<int, StageSummary> by;
  for (const auto& s : content.stages) {
    bool wanted = false;
    for (const auto& r : results) wanted = wanted || r.stage == s.miIndex;
    // Stages without a result get no row, so a run over a few stages reports just those.
    if (!wanted) continue;
    StageSummary& t = by[s.miIndex];
    t.stage = s.miIndex;
    t.chapter = ChapterOf(chapters, s.miIndex);
    t.maps = s.miMapCount;
    for (int m = 0; m < s.miMapCount; ++m) {
      auto it = content.maps.find(s.mMapName[static_cast<size_t>(m)]);
      if (it != content.maps.end()) t.moves += it->second.miMoveCount;
    }
    t.goals = GoalText(content, s);
  }
  for (const auto& r : results) {
    // Creates the row if the stage is not in the content; it then keeps its default maps, moves
    // and goals, and its plays are still counted.
    StageSummary& t = by[r.stage];
    t.stage = r.stage;
    ++t.plays;
    t.score += r.score;
    t.seconds += r.seconds;
    t.frames += static_cast<double>(r.frames);
    // Moves left and stars are summed over cleared plays only, to match the division by clears
    // below.
    if (r.cleared) {
      ++t.clears;
      t.movesLeft += r.movesLeft;
      t.stars += r.stars;
    }
    // Any ending other than a clear or a fail is a fault of the run. One play can add two entries,
    // this one and a logged error.
    if (r.end != "clear" && r.end != "fail") t.faults.push_back("seed " + std::to_string(r.seed) + ": " + r.end);
    if (!r.firstError.empty()) t.faults.push_back("seed " + std::to_string(r.seed) + ": error logged: " + r.firstError);
  }
  std::vector<StageSummary> out;
  for (auto& [n, t] : by) {
    // The sums become means here. With 10 plays and 4 clears that left 3, 5, 2 and 6 moves, the
    // clear rate is 0.4 and the mean moves left is 16 / 4 = 4, not 1.6.
    if (t.plays > 0) {
      t.clearRate = static_cast<double>(t.clears) / t.plays;
      t.score /= t.plays;
      t.seconds /= t.plays;
      t.frames /= t.plays;
    }
    if (t.clears > 0) {
      t.movesLeft /= t.clears;
      t.stars /= t.clears;
    }
    out.push_back(t);
  }
  return out;
}

std::string TableMarkdown(const std::vector<StageSummary>& stages, const std::vector<Chapter>& chapters, int seeds) {
  std::ostringstream o;
  char buf[512];
  o << "# Stage bot figures\n\n"
    << "Every stage played by the stage bot (`scripts/stagebot`) with seeds 1 to " << seeds
    << "; how to read this table and the curve we aim for: content/stages/README.md.\n\n";
  o << "## Chapters\n\n| chapter | stages | clear rate | stages under 50 % | stages at 100 % | mean moves left | mean time per play |\n"
       "|---|---|---|---|---|---|---|\n";
  std::vector<Chapter> shown = chapters;
  // This extra row collects the stages whose chapter is 0, so they are not lost from the chapter
  // table.
  shown.push_back({0, "(no chapter)", 0, 0});
  for (const auto& c : shown) {
    int n = 0, hard = 0, easy = 0;
    double rate = 0, left = 0, secs = 0;
    int cleared = 0;
    for (const auto& s : stages) {
      if (s.chapter != c.number) continue;
      ++n;
      // Each stage weighs the same, however often it was played: stages at 0.4 and 1.0 give 70 %,
      // with one counted as hard and one as easy.
      rate += s.clearRate;
      secs += s.seconds;
      if (s.clearRate < 0.5) ++hard;
      if (s.clearRate >= 1.0) ++easy;
      // A stage never cleared has no moves-left figure, so it stays out of this mean and its
      // divisor.
      if (s.clears > 0) {
        left += s.movesLeft;
        ++cleared;
      }
    }
    // Leaves out chapters with no played stage, which also keeps n from being a zero divisor
    // below.
    if (n == 0) continue;
    std::snprintf(buf, sizeof buf, "| %d %s | %d | %.0f %% | %d | %d | %.1f | %.2f s |\n", c.number, c.name.c_str(), n,
                  100.0 * rate / n, hard, easy, cleared ? left / cleared : 0.0, secs / n);
    o << buf;
  }
  o << "\n## Stages\n\n| stage | maps | moves | goals | clear rate | moves left | stars | score | time per play |\n"
       "|---|---|---|---|---|---|---|---|---|\n";
  for (const auto& s : stages) {
    std::snprintf(buf, sizeof buf, "| %d | %d | %d | %s | %d/%d | %.1f | %.1f | %.0f | %.2f s |\n", s.stage, s.maps,
                  s.moves, s.goals.c_str(), s.clears, s.plays, s.movesLeft, s.stars, s.score, s.seconds);
    o << buf;
  }
  return o.str();
}

// --- The plot -------------------------------------------------------------------------------

namespace {

using eng::Color;
using eng::Object;

// Left and right edge of both charts. The origin is the middle of the 720 wide picture, so this
// leaves 60 units on the left for the grid labels and 30 on the right.
constexpr float kLeft = -300, kRight = 330;

// With the default pivot, x and y are the lower left corner, so a bar grows upward from its base.
void Box(Object* parent, float x, float y, float w, float h, Color c, eng::Vec2 pivot = {0, 0}) {
  Object* o = parent->CreateChild("Box");
  o->localPosition = {x, y, 0};
  auto* t = o->AddComponent<eng::Texture>();
  t->SetSize(w, h);
  t->pivot = pivot;
  t->color = c;
}

// Unlike Box, the default pivot is the centre; left or right aligned text passes a pivot on that
// edge, so x marks where it starts or ends.
eng::Label* Text(Object* parent, float x, float y, const std::string& text, int size, Color c,
                 eng::TextAlign align = eng::TextAlign::Center, eng::Vec2 pivot = {0.5f, 0.5f}) {
  Object* o = parent->CreateChild("Text");
  o->localPosition = {x, y, 0};
  auto* l = o->AddComponent<eng::Label>();
  l->fontSize = size;
  l->alignment = align;
  l->pivot = pivot;
  l->color = c;
  l->SetText(text);
  return l;
}

// Colours repeat after eight chapters, so 9 looks like 1. Chapter 0 is raised to the first entry
// and shares its colour with chapter 1.
Color ChapterColour(int chapter) {
  static const uint32_t palette[] = {0x4fc3f7, 0xffb74d, 0x81c784, 0xf06292, 0xba68c8, 0xfff176, 0x4db6ac, 0xe57373};
  return Color::FromRGB(palette[static_cast<size_t>(std::max(0, chapter - 1)) % 8]);
}

// One chart: bars of value(s) from 0 to top over the stages, with grid lines.
template <class Value>
void Chart(Object* root, const std::vector<StageSummary>& stages, float bottom, float height, double top,
           const std::string& title, const std::vector<std::pair<double, std::string>>& grid, Value value) {
  const Color axis = Color::FromRGB(0x9fb3c8);
  Box(root, kLeft, bottom, kRight - kLeft, height, Color::FromRGB(0x14233a));
  Text(root, kLeft, bottom + height + 24, title, 26, Color::FromRGB(0xffffff), eng::TextAlign::Left, {0, 0.5f});
  for (const auto& [v, label] : grid) {
    // Values scale linearly to the panel: 0.5 of 1.0 on a panel at 120 with height 360 lies at y
    // 300. top must be above zero.
    const float y = bottom + static_cast<float>(v / top) * height;
    Box(root, kLeft, y, kRight - kLeft, 1, Color::FromRGB(0x2e4664));
    Text(root, kLeft - 8, y, label, 18, axis, eng::TextAlign::Right, {1, 0.5f});
  }
  // front and back need at least one stage; with none the panel, title and grid still stand.
  if (stages.empty()) return;
  const int first = stages.front().stage, last = stages.back().stage;
  // Bars are placed by stage number, not by list position, so unplayed stages leave gaps. Stages 1
  // to 100 share 630 units, which gives a step of 6.3.
  const float step = (kRight - kLeft) / static_cast<float>(last - first + 1);
  for (const auto& s : stages) {
    // Keeps a bar inside its panel when the value exceeds top.
    const double v = std::clamp(value(s), 0.0, top);
    const float x = kLeft + step * static_cast<float>(s.stage - first);
    const float h = static_cast<float>(v / top) * height;
    // A bar fills 80 % of its step with a tenth free on each side, and is at least one unit wide
    // so that it survives a long stage range. Heights under one unit are not drawn.
    if (h >= 1.f) Box(root, x + step * 0.1f, bottom, std::max(1.f, step * 0.8f), h, ChapterColour(s.chapter));
    // A stage with nothing to show gets a red mark under the axis: never cleared.
    if (s.clears == 0) Box(root, x, bottom - 10, std::max(2.f, step), 8, Color::FromRGB(0xff5252));
  }
  Box(root, kLeft, bottom, kRight - kLeft, 2, axis);
}

}  // namespace

bool DrawPlot(const std::vector<StageSummary>& stages, const std::vector<Chapter>& chapters,
              const std::filesystem::path& file, int seeds) {
  eng::SetLogEcho(false);
  eng::Engine engine{eng::EngineConfig{true, true}};
  engine.RegisterScene("Plot", [](eng::Scene&) {});
  engine.LoadSceneNow("Plot");
  eng::UISystem ui(engine);
  Object* root = Object::Create("Plot");
  Box(root, 0, 0, 720, 1280, Color::FromRGB(0x0b1626), {0.5f, 0.5f});
  Text(root, 0, 590, "Stage bot", 40, Color::FromRGB(0xffffff));
  Text(root, 0, 548,
       std::to_string(stages.size()) + " stages, " + std::to_string(seeds) + " seeds each, the bot's simple rule", 22,
       Color::FromRGB(0x9fb3c8));

  Chart(root, stages, 120, 360, 1.0, "Clear rate (a red mark: never cleared)",
        {{0.25, "25%"}, {0.5, "50%"}, {0.75, "75%"}, {1.0, "100%"}},
        [](const StageSummary& s) { return s.clearRate; });
  // Starting at 5 keeps the scale above zero even when no stage was cleared, as Chart divides by
  // it.
  double maxLeft = 5;
  for (const auto& s : stages) maxLeft = std::max(maxLeft, s.movesLeft);
  // Rounds up to a multiple of 5: a largest mean of 12.4 gives 15.
  const double top = std::ceil(maxLeft / 5) * 5;
  std::vector<std::pair<double, std::string>> grid;
  // Lines are 5 apart up to a top of 20 and 10 apart beyond: 15 gives 5, 10, 15, and 25 gives 5,
  // 15, 25.
  for (double v = 5; v <= top + 0.01; v += top > 20 ? 10 : 5) grid.push_back({v, std::to_string(static_cast<int>(v))});
  Chart(root, stages, -380, 360, top, "Moves left when cleared (mean)", grid,
        [](const StageSummary& s) { return s.movesLeft; });

  // Stage numbers at the chapters' starts, and the chapters' names as a key.
  if (!stages.empty()) {
    // Same range and step as in Chart; they must agree or the numbers drift away from the bars.
    const int first = stages.front().stage, last = stages.back().stage;
    const float step = (kRight - kLeft) / static_cast<float>(last - first + 1);
    int keys = 0;
    // Counts the chapters that overlap the plotted range, because the column length must be known
    // before the first key is placed. The skip in the loop below has to use the same test.
    for (const auto& c : chapters)
      if (c.last >= first && c.first <= last) ++keys;
    // Up to six keys stand in one column; more are split in two with the longer one first, so 7
    // gives 4 and 3.
    const int perColumn = keys > 6 ? (keys + 1) / 2 : keys;
    int key = 0;
    for (const auto& c : chapters) {
      if (c.last < first || c.first > last) continue;
      // A chapter that starts before the first plotted stage is labelled at that stage: chapter 11
      // to 20 with plotting from 15 shows 15.
      const int at = std::max(c.first, first);
      const float x = kLeft + step * (static_cast<float>(at - first) + 0.5f);
      // One row of numbers per chart, each 20 units below its base at 120 and -380.
      for (float y : {100.f, -400.f}) Text(root, x, y, std::to_string(at), 16, Color::FromRGB(0x9fb3c8));
      const float keyX = kLeft + (key < perColumn ? 0.f : 320.f);
      // The remainder restarts the rows in the second column: with 4 per column, key 5 sits in its
      // second row, at -468.
      const float keyY = -440 - 28.f * static_cast<float>(key % std::max(1, perColumn));
      Box(root, keyX, keyY - 8, 16, 16, ChapterColour(c.number));
      Text(root, keyX + 26, keyY, std::to_string(c.number) + "  " + c.name, 20, Color::FromRGB(0xdde6f0),
           eng::TextAlign::Left, {0, 0.5f});
      ++key;
    }
  }
  // The whole tree is built before this single frame, and the result returned is that of saving
  // the screenshot.
  engine.RunFrame();
  return ui.SaveScreenshotNow(file);
}

}  // namespace stagebot
