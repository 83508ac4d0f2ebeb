#pragma once
// The stage-map check's share for goals and placed blocks: a block placed where the map has no
// cell, and goals the map can never meet (a colour it never brings, a jewel-tile goal with no
// jewel tile to spread, artifacts with no goal tile to leave by). One line each, naming the map
// and the cell.
#include <string>
#include <vector>

struct MapData;

namespace stagemap {
std::vector<std::string> CheckGoalMap(const MapData& map);
}  // namespace stagemap
