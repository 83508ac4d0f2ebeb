/*
 * Finds block kinds by number or by name in one table built from GH_BLOCK_TYPES, and folds a
 * colour variant back to its plain colour.
 */
#include "blocks/BlockType.h"

#include <array>
#include <utility>

namespace {
struct NameEntry {
  std::string_view name;
  int value;
};
constexpr NameEntry kNames[] = {
#define GH_X(name, value) {#name, value},
    GH_BLOCK_TYPES(GH_X)
#undef GH_X
};
}  // namespace

std::string_view BlockTypeName(BlockType t) {
  for (const auto& e : kNames)
    if (e.value == ToInt(t)) return e.name;
  return {};
}

std::optional<BlockType> BlockTypeByName(std::string_view name) {
  for (const auto& e : kNames)
    if (e.name == name) return static_cast<BlockType>(e.value);
  return std::nullopt;
}

bool IsKnownBlockType(int value) { return value >= -1 && value <= 85; }

BlockType NormalColourOf(BlockType t) {
  const int v = ToInt(t);
  if (v < 0) return BlockType::None;
  if (v == 0 || v > 36) return BlockType::Random;
  // Each colour spans six values: 10 gives (9 / 6) * 6 + 1 = 7, OrangeBlock.
  return static_cast<BlockType>(((v - 1) / 6) * 6 + 1);
}
