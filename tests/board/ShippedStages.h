#pragma once
// Helpers of the board suites: compiled maps put into the game manager's map table, and a finder
// of the swaps that make a run on the board as it stands.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "blocks/BlockData.h"
#include "blocks/BlockType.h"
#include "board/StageMap.h"
#include "core/GameManager.h"
#include "engine/Random.h"

// Fills the map table with the given maps; their stage map assets are served from memory.
inline bool LoadMapsIntoTable(GameManager& gm, const std::map<std::string, MapData>& maps) {
  std::vector<tabletext::Row> rows;
  for (const auto& [name, m] : maps) rows.push_back(stagemap::MapRowCells(m));
  return gm.mMapTable.SetRows(rows, [&](const std::string& path) -> std::optional<std::vector<tabletext::Row>> {
    for (const auto& [name, m] : maps)
      if (stagemap::StageMapAssetPath(name) == path) return stagemap::StageMapAssetRows(m);
    return std::nullopt;
  });
}

// Swaps of the current map that make a run of three plain colours or more. Blocks are looked up
// through `lookup` (the game's lookup, or a reference walk of the block list).
class RunFinder {
 public:
  using Lookup = std::function<BlockData*(int idx)>;
  RunFinder(GameManager& gm, Lookup lookup) : gm_(gm), lookup_(std::move(lookup)) {}

  // One such swap, drawn among all of them with `picker`; false when there is none.
  bool FindSwap(eng::Random& picker, int& idx, Direction& dir) const {
    std::vector<std::pair<int, Direction>> found;
    for (int c = 0; c < 81; ++c)
      for (Direction d : {Direction::Right, Direction::Down}) {
        int next = 0;
        if (!lookup_(c) || !gm_.IsPossibleSwap(c, d, next) || !lookup_(next)) continue;
        if (MakesRun(c % 9, c / 9, next % 9, next / 9)) found.emplace_back(c, d);
      }
    if (found.empty()) return false;
    std::tie(idx, dir) = found[static_cast<size_t>(picker.Range(0, static_cast<int>(found.size())))];
    return true;
  }

 private:
  // The board as it would stand after swapping (sx, sy) with (tx, ty).
  BlockType TypeAt(int x, int y, int sx, int sy, int tx, int ty) const {
    if (x == sx && y == sy) {
      x = tx;
      y = ty;
    } else if (x == tx && y == ty) {
      x = sx;
      y = sy;
    }
    if (!GameManager::IsValidCellIndex(x, y)) return BlockType::None;
    BlockData* b = lookup_(GameManager::GetIdx(x, y));
    return b && IsPlainColour(b->mType) ? b->mType : BlockType::None;
  }
  bool MakesRun(int sx, int sy, int tx, int ty) const {
    for (auto [cx, cy] : {std::pair{sx, sy}, std::pair{tx, ty}}) {
      const BlockType t = TypeAt(cx, cy, sx, sy, tx, ty);
      if (t == BlockType::None) continue;
      for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
        int n = 1;
        for (int k = 1; TypeAt(cx + dx * k, cy + dy * k, sx, sy, tx, ty) == t; ++k) ++n;
        for (int k = 1; TypeAt(cx - dx * k, cy - dy * k, sx, sy, tx, ty) == t; ++k) ++n;
        if (n >= 3) return true;
      }
    }
    return false;
  }

  GameManager& gm_;
  Lookup lookup_;
};
