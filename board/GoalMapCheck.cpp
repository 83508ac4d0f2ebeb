/*
 * Reads a stage map cell by cell, tallying jewel tiles, goal tiles and placed blocks per plain
 * colour, then holds the map's goals against those tallies. The cells must come first because the
 * goal tests need complete totals. Faults are gathered as text and do not stop the check, so one
 * call can report several, and an empty list means none was found.
 */
#include "board/GoalMapCheck.h"

#include <array>
#include <sstream>

#include "blocks/BlockType.h"
#include "board/StageMap.h"
#include "board/TileType.h"

namespace stagemap {
namespace {

std::string Cell(int idx) {
  std::ostringstream s;
  // Index 42 reads as "cell (6,4) [42]": column first, then row, both counted from 0.
  s << "cell (" << idx % 9 << "," << idx / 9 << ") [" << idx << "]";
  return s.str();
}

// The place of a plain colour in the map's list of kinds that may appear (red 0 .. purple 5).
int ColourSlot(int kind) {
  const int colours[] = {1, 7, 13, 19, 25, 31};
  for (int i = 0; i < 6; ++i)
    if (kind == colours[i]) return i;
  return -1;
}

}  // namespace

std::vector<std::string> CheckGoalMap(const MapData& map) {
  std::vector<std::string> out;
  const std::string where = "map " + map.mName + ": ";
  int jewels = 0, goals = 0;
  std::array<int, 6> placed{};
  for (int i = 0; i < 81; ++i) {
    const int back = map.LayerInt(1, i);
    const int block = map.LayerInt(0, i);
    if (back == ToInt(TileType::JewelTile)) ++jewels;
    if (back == ToInt(TileType::Goal)) ++goals;
    if (block == 0 || block == ToInt(BlockType::Empty)) continue;
    if (back == ToInt(TileType::None)) {
      out.push_back(where + Cell(i) + ": " + std::string(BlockTypeName(static_cast<BlockType>(block))) +
                    " is placed where the map has no cell");
      // A block without a cell is reported but not tallied, so it cannot satisfy a Block goal
      // below.
      continue;
    }
    const int plain = ToInt(NormalColourOf(static_cast<BlockType>(block)));
    if (const int c = ColourSlot(plain); c >= 0) ++placed[static_cast<size_t>(c)];
  }
  // Looks at three goals at most, fewer when the list is shorter.
  for (size_t k = 0; k < 3 && k < map.m_ListMissionType.size(); ++k) {
    const MissionType t = map.m_ListMissionType[k];
    const int count = map.miM_Count[k];
    if (t == MissionType::Block && count > 0) {
      // Kind 19 gives slot 3, the index shared by miPossibleBlock and placed; -1 has to be ruled
      // out before either is indexed.
      const int c = ColourSlot(map.miM_Value[k]);
      if (c < 0)
        out.push_back(where + "a Block goal needs a plain colour, not " + std::to_string(map.miM_Value[k]));
      else if (!map.miPossibleBlock[static_cast<size_t>(c)] && placed[static_cast<size_t>(c)] == 0)
        out.push_back(where + "a Block goal of " +
                      std::string(BlockTypeName(static_cast<BlockType>(map.miM_Value[k]))) +
                      ", a colour the map neither brings nor holds");
    }
    if (t == MissionType::JewelTile && jewels == 0)
      out.push_back(where + "a JewelTile goal, but no jewel tile to spread from");
    if ((t == MissionType::Artifact || t == MissionType::Artifact_B) && count > 0 && goals == 0)
      out.push_back(where + "an artifact goal, but no goal tile for the artifacts to leave by");
  }
  return out;
}

}  // namespace stagemap
