#include "board/GimmickMapCheck.h"

#include <map>
#include <sstream>

#include "board/StageMap.h"
#include "board/TileType.h"

namespace stagemap {
namespace {

std::string Cell(int idx) {
  std::ostringstream s;
  s << "cell (" << idx % 9 << "," << idx / 9 << ") [" << idx << "]";
  return s.str();
}

bool HasMission(const MapData& map, MissionType m) {
  for (MissionType t : map.m_ListMissionType)
    if (t == m) return true;
  return false;
}

}  // namespace

std::vector<std::string> CheckGimmickMap(const MapData& map) {
  std::vector<std::string> out;
  const std::string where = "map " + map.mName + ": ";
  auto front = [&](int x, int y) {
    if (x < 0 || x > 8 || y < 0 || y > 8) return -1;
    return map.LayerInt(2, x + 9 * y);
  };

  // The way: points in order, each step to a side neighbour, at least two cells, no point twice.
  std::map<int, int> way;  // way point -> board index
  int walkers = 0, enemies = 0;
  for (int i = 0; i < 81; ++i) {
    const int w = map.LayerInt(4, i);
    const int f = map.LayerInt(2, i);
    if (w > 3000 && w <= 3081) {
      if (auto it = way.find(w); it != way.end()) {
        out.push_back(where + Cell(i) + ": way point w" + std::to_string(w - 3000) + " is also on " + Cell(it->second));
      } else {
        way.emplace(w, i);
      }
    }
    if (f == ToInt(TileType::WayChar)) ++walkers;
    if (f == ToInt(TileType::WayEnemyChar)) ++enemies;
  }
  if (way.size() == 1)
    out.push_back(where + Cell(way.begin()->second) + ": a way needs at least two cells, this one has one");
  int prev = -1;
  for (const auto& [point, idx] : way) {
    if (prev >= 0) {
      const int dx = idx % 9 - prev % 9, dy = idx / 9 - prev / 9;
      if (dx * dx + dy * dy != 1)
        out.push_back(where + Cell(idx) + ": way point w" + std::to_string(point - 3000) + " is not beside the point before it");
    }
    prev = idx;
  }
  // A coin is picked up by the walker, so it must lie on the way.
  for (int i = 0; i < 81; ++i) {
    const int w = map.LayerInt(4, i);
    if (map.LayerInt(2, i) == ToInt(TileType::WayCoin) && !(w > 3000 && w <= 3081))
      out.push_back(where + Cell(i) + ": a way coin off the way, where the walker never comes");
  }
  const bool wayMission = HasMission(map, MissionType::Goal_Way) || HasMission(map, MissionType::CoinGet_Way) ||
                          HasMission(map, MissionType::GatChaEnemeyWay);
  if (wayMission && way.size() >= 2 && walkers != 1)
    out.push_back(where + "a way map needs one walking character (WayChar) on its way, it has " + std::to_string(walkers));
  if (HasMission(map, MissionType::GatChaEnemeyWay) && way.size() >= 2 && enemies != 1)
    out.push_back(where + "a chase map needs one enemy (WayEnemyChar) on its way, it has " + std::to_string(enemies));

  // The boss: its figure stands on the fifth of its cells.
  int bossCells = 0, firstBoss = -1;
  for (int i = 0; i < 81; ++i) {
    const int f = map.LayerInt(2, i);
    if (f >= ToInt(TileType::BossKraken) && f <= ToInt(TileType::BossSirene)) {
      if (firstBoss < 0) firstBoss = i;
      ++bossCells;
    }
  }
  if (bossCells > 0 && bossCells < 5)
    out.push_back(where + Cell(firstBoss) + ": a boss needs at least five boss cells, this one has " + std::to_string(bossCells));

  // Two by two gimmicks: the upper-left piece and its three partners.
  struct Square { TileType ul; const char* what; };
  for (const Square& sq : {Square{TileType::Ice_Breg_UL, "ice berg"}, Square{TileType::FreezingVolcano_UL, "volcano"}}) {
    const int ul = ToInt(sq.ul);
    for (int i = 0; i < 81; ++i) {
      const int x = i % 9, y = i / 9;
      const int f = map.LayerInt(2, i);
      if (f == ul) {
        if (front(x + 1, y) != ul + 1 || front(x, y + 1) != ul + 2 || front(x + 1, y + 1) != ul + 3)
          out.push_back(where + Cell(i) + ": " + sq.what + " is not a whole 2 by 2 square");
      } else if (f == ul + 1 || f == ul + 2 || f == ul + 3) {
        const int dx = (f == ul + 1 || f == ul + 3) ? 1 : 0, dy = f >= ul + 2 ? 1 : 0;
        if (front(x - dx, y - dy) != ul) out.push_back(where + Cell(i) + ": " + sq.what + " piece without its upper-left piece");
      }
    }
  }

  // A frost goal counts frost broken: no more than the map holds, unless a volcano rains more.
  // (Ice, torch and coin goals count what is left on the board, whatever their number says.)
  int frost = 0;
  bool volcano = false;
  for (int i = 0; i < 81; ++i) {
    const int f = map.LayerInt(2, i);
    if (f >= ToInt(TileType::Infinity_Freezing_Lv1) && f <= ToInt(TileType::Infinity_Freezing_Lv3)) ++frost;
    if (f == ToInt(TileType::FreezingVolcano_UL)) volcano = true;
  }
  for (size_t k = 0; k < 3 && k < map.m_ListMissionType.size(); ++k)
    if (map.m_ListMissionType[k] == MissionType::lavaCount && !volcano && map.miM_Count[k] > frost)
      out.push_back(where + "a lavaCount goal of " + std::to_string(map.miM_Count[k]) + ", but the map holds " +
                    std::to_string(frost) + " frost tiles and no volcano to rain more");
  return out;
}

}  // namespace stagemap
