#pragma once
// The scripted player of the play-throughs and the start-to-result benchmark: of the swaps that
// line up three or more of a colour, the one with the longest runs, and among those the lowest
// on the board (more falls, more cascades).
#include <array>
#include <optional>
#include <utility>

#include "blocks/BlockData.h"
#include "core/GameManager.h"
#include "engine/Math.h"

struct Move {
  BlockData* block = nullptr;
  eng::Vec2 drag;
};
inline std::optional<Move> FindMove(GameManager& gm) {
  std::array<int, 81> colour{};
  std::array<BlockData*, 81> at{};
  colour.fill(-1);
  for (const auto& w : gm.mBlockDataList) {
    BlockData* b = w.get();
    if (!b || b->mState != BlockState::Wait || b->miCellIdx < 0 || b->miCellIdx >= 81 || b->miNo != gm.miCurFieldMapsIndex)
      continue;
    const int t = static_cast<int>(b->mType);
    if (t < 1 || t > 36 || (t - 1) % 6 >= 4) continue;  // plain colours and their line and bomb kinds
    colour[static_cast<size_t>(b->miCellIdx)] = (t - 1) / 6;
    at[static_cast<size_t>(b->miCellIdx)] = b;
  }
  auto c = [&](int x, int y) { return x < 0 || x > 8 || y < 0 || y > 8 ? -1 : colour[static_cast<size_t>(x + 9 * y)]; };
  auto runAt = [&](int x, int y) {
    const int k = c(x, y);
    if (k < 0) return 0;
    int h = 1, v = 1;
    for (int i = x - 1; c(i, y) == k; --i) ++h;
    for (int i = x + 1; c(i, y) == k; ++i) ++h;
    for (int j = y - 1; c(x, j) == k; --j) ++v;
    for (int j = y + 1; c(x, j) == k; ++j) ++v;
    return (h >= 3 ? h : 0) + (v >= 3 ? v : 0);
  };
  std::optional<Move> best;
  int bestValue = 0;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      if (c(x, y) < 0) continue;
      for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
        const int nx = x + dx, ny = y + dy;
        if (c(nx, ny) < 0 || c(nx, ny) == c(x, y)) continue;
        std::swap(colour[static_cast<size_t>(x + 9 * y)], colour[static_cast<size_t>(nx + 9 * ny)]);
        const int runs = runAt(x, y) + runAt(nx, ny);
        std::swap(colour[static_cast<size_t>(x + 9 * y)], colour[static_cast<size_t>(nx + 9 * ny)]);
        const int value = runs * 10 + ny;
        if (runs > 0 && value > bestValue) {
          bestValue = value;
          best = Move{at[static_cast<size_t>(x + 9 * y)], dx ? eng::Vec2{70, 0} : eng::Vec2{0, -70}};
        }
      }
    }
  return best;
}

