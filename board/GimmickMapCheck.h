#pragma once
// The stage-map check's share for ways, bosses, ice bergs, volcanoes and frost goals: faults
// that would leave one of them unplayable, one line each, naming the map (and the cell).
#include <string>
#include <vector>

struct MapData;

namespace stagemap {
std::vector<std::string> CheckGimmickMap(const MapData& map);
}  // namespace stagemap
