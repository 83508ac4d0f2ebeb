// The shipped stages put every gimmick and every goal kind of the game in play: each one in at
// least three stages, so none is met once and then forgotten.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/StageMap.h"
#include "board/TileType.h"

namespace {

enum Layer { kBlocks = 0, kBack = 1, kFront = 2 };

struct Gimmick {
  const char* name;
  std::vector<Layer> layers;
  std::set<int> values;
};

std::set<int> Range(int from, int to, int step = 1) {
  std::set<int> s;
  for (int v = from; v <= to; v += step) s.insert(v);
  return s;
}
std::set<int> Join(std::set<int> a, const std::set<int>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// Every gimmick a map can place, by the tile or block kinds that stand for it. Left out: the
// kinds with no rule of their own (Rock01, Empty, the direction tiles and warps), the states a
// gimmick passes through in play (lit torches, open and empty treasure boxes, firing cannons,
// coloured colourless blocks, the bubble source's growth, thrown shells), and the pieces the
// board build makes itself (painting pieces, the way's flag, small ice bergs).
const std::vector<Gimmick>& Gimmicks() {
  static const std::vector<Gimmick> all = {
      {"jewel tile", {kBack}, {9}},
      {"back slate", {kBack}, Range(11, 13)},
      {"goal exit", {kBack}, {8}},
      {"moss", {kBack}, {24}},
      {"jewel dust", {kBack}, {47, 48}},
      {"iron slate", {kBack}, {150}},
      {"belt", {kBack}, Range(71, 82)},
      {"thorn", {kBack}, {196}},
      {"bamboo wall", {kBack, kFront}, Range(106, 109)},
      {"front slate", {kFront}, Range(14, 17)},
      {"colour slate", {kFront}, Join(Range(27, 32), Range(50, 55))},
      {"cage", {kFront}, {18, 19}},
      {"ice", {kFront}, Range(20, 23)},
      {"net", {kFront}, {25}},
      {"bubble", {kFront}, {101}},
      {"iron box", {kFront}, {56, 57}},
      {"bag", {kFront}, {33}},
      {"torch", {kFront}, {34}},
      {"cave", {kFront}, {36, 37}},
      {"map extension", {kFront}, Range(67, 70)},
      {"gold bar", {kFront}, {38, 39, 40, 41, 49}},
      {"painting", {kFront}, Range(42, 45)},
      {"crayon box", {kFront}, Range(58, 66)},
      {"time bomb", {kFront}, Range(88, 100)},
      {"geyser", {kFront}, Range(102, 105)},
      {"ice berg", {kFront}, Range(117, 120)},
      {"volcano", {kFront}, Range(200, 203)},
      {"castella", {kFront}, Range(110, 114)},
      {"ink", {kFront}, {115}},
      {"ink drum", {kFront}, {116}},
      {"hanging scroll", {kFront}, Range(121, 123)},
      {"rocket", {kFront}, Range(125, 148)},
      {"treasure box", {kFront}, Range(153, 155)},
      {"lock chain", {kFront}, Range(163, 170)},
      {"cannon", {kFront}, {171}},
      {"colour cannon", {kFront}, Range(174, 189, 3)},
      {"boss", {kFront}, Range(192, 194)},
      {"freezing", {kFront}, Range(197, 199)},
      {"ghost", {kFront}, {204}},
      {"candle", {kFront}, {205, 206}},
      {"ghost box", {kFront}, {207}},
      {"random box", {kFront}, {208}},
      {"way walker", {kFront}, {152}},
      {"way enemy", {kFront}, {159}},
      {"way coin", {kFront}, {151}},
      {"placed line block", {kBlocks}, Join(Range(2, 32, 6), Range(3, 33, 6))},
      {"placed bomb", {kBlocks}, Range(4, 34, 6)},
      {"placed colour bomb", {kBlocks}, {48}},
      {"compass", {kBlocks}, {38}},
      {"artifact", {kBlocks}, {39}},
      {"second artifact", {kBlocks}, {40}},
      {"blocker", {kBlocks}, Range(41, 44)},
      {"colour blocker", {kBlocks}, Range(51, 56)},
      {"marble", {kBlocks}, Range(57, 60)},
      {"letter", {kBlocks}, {61, 62}},
      {"bubble source", {kBlocks}, {63}},
      {"move box", {kBlocks}, {71}},
      {"ink can", {kBlocks}, {73}},
      {"colourless block", {kBlocks}, {74}},
      {"treasure key", {kBlocks}, Range(81, 83)},
      {"black block", {kBlocks}, {85}},
  };
  return all;
}

bool Has(const MapData& m, const Gimmick& g) {
  for (Layer l : g.layers)
    for (int i = 0; i < 81; ++i)
      if (g.values.count(m.LayerInt(l, i))) return true;
  return false;
}

// Goal kinds the game can meet: all but None and the coloured-slate kinds, which only the
// common rule ends (the coloured slates count for the front-slate goal).
std::vector<MissionType> GoalKinds() {
  std::vector<MissionType> out;
  for (int v = 1; v <= 43; ++v)
    if (v < 13 || v > 18) out.push_back(static_cast<MissionType>(v));
  return out;
}

TEST(ShippedStages, EveryGimmickAndGoalKindIsInAtLeastThreeStages) {
  const auto content = stagemap::CompileStageFolder(GH_STAGE_SOURCES);
  ASSERT_TRUE(content.errors.empty());
  std::map<std::string, std::set<int>> stagesOf;
  for (const StageData& s : content.stages)
    for (int k = 0; k < s.miMapCount && k < 6; ++k) {
      auto it = content.maps.find(s.mMapName[static_cast<size_t>(k)]);
      if (it == content.maps.end()) continue;
      const MapData& m = it->second;
      for (const Gimmick& g : Gimmicks())
        if (Has(m, g)) stagesOf[g.name].insert(s.miIndex);
      for (MissionType t : m.m_ListMissionType)
        if (t != MissionType::None) stagesOf["goal " + std::string(MissionTypeName(t))].insert(s.miIndex);
    }
  std::vector<std::string> names;
  for (const Gimmick& g : Gimmicks()) names.emplace_back(g.name);
  for (MissionType t : GoalKinds()) names.push_back("goal " + std::string(MissionTypeName(t)));
  std::ostringstream few;
  for (const std::string& n : names) {
    const auto& in = stagesOf[n];
    if (in.size() >= 3) continue;
    few << "\n  " << n << ": " << in.size() << " stage(s)";
    for (int s : in) few << " " << s;
  }
  EXPECT_EQ(few.str(), "") << "in fewer than three stages:";
}

}  // namespace
