/*
 * Turns tile and mission kinds into their names and back, through two tables generated from the
 * header's lists. Tile names are found by position, the other lookups by scanning.
 */
#include "board/TileType.h"

namespace {
struct NameEntry {
  std::string_view name;
  int value;
};
constexpr NameEntry kTileNames[] = {
#define GH_X(name, value) {#name, value},
    GH_TILE_TYPES(GH_X)
#undef GH_X
};
constexpr NameEntry kMissionNames[] = {
#define GH_X(name, value) {#name, value},
    GH_MISSION_TYPES(GH_X)
#undef GH_X
};
// Only the length is checked; TileTypeName also needs every entry at the position equal to its
// value.
static_assert(sizeof(kTileNames) / sizeof(kTileNames[0]) == kTileTypeCount);
}  // namespace

std::string_view TileTypeName(TileType t) {
  const int v = ToInt(t);
  // Range test first: 212 would read past the table.
  return IsKnownTileType(v) ? kTileNames[v].name : std::string_view{};
}

std::optional<TileType> TileTypeByName(std::string_view name) {
  for (const auto& e : kTileNames)
    if (e.name == name) return static_cast<TileType>(e.value);
  return std::nullopt;
}

std::string_view MissionTypeName(MissionType t) {
  for (const auto& e : kMissionNames)
    if (e.value == static_cast<int>(t)) return e.name;
  return {};
}

std::optional<MissionType> MissionTypeByName(std::string_view name) {
  for (const auto& e : kMissionNames)
    if (e.name == name) return static_cast<MissionType>(e.value);
  return std::nullopt;
}
