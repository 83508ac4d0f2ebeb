#pragma once
// Block kinds, special kinds, pair bursts and swap directions.
#include <optional>
#include <string_view>

// The kind of a block; also the value of block mission slots and of a stage map's block layer.
// Each colour c (1, 7, 13, 19, 25, 31) is followed by its variants c+1 _V, c+2 _H, c+3 _B,
// c+4 _C and c+5 _E.
#define GH_BLOCK_TYPES(X)                                                                        \
  X(None, -1) X(Random, 0)                                                                       \
  X(RedBlock, 1) X(RedBlock_V, 2) X(RedBlock_H, 3) X(RedBlock_B, 4) X(RedBlock_C, 5)             \
  X(RedBlock_E, 6)                                                                               \
  X(OrangeBlock, 7) X(OrangeBlock_V, 8) X(OrangeBlock_H, 9) X(OrangeBlock_B, 10)                 \
  X(OrangeBlock_C, 11) X(OrangeBlock_E, 12)                                                      \
  X(YellowBlock, 13) X(YellowBlock_V, 14) X(YellowBlock_H, 15) X(YellowBlock_B, 16)              \
  X(YellowBlock_C, 17) X(YellowBlock_E, 18)                                                      \
  X(GreenBlock, 19) X(GreenBlock_V, 20) X(GreenBlock_H, 21) X(GreenBlock_B, 22)                  \
  X(GreenBlock_C, 23) X(GreenBlock_E, 24)                                                        \
  X(BlueBlock, 25) X(BlueBlock_V, 26) X(BlueBlock_H, 27) X(BlueBlock_B, 28) X(BlueBlock_C, 29)   \
  X(BlueBlock_E, 30)                                                                             \
  X(PurpleBlock, 31) X(PurpleBlock_V, 32) X(PurpleBlock_H, 33) X(PurpleBlock_B, 34)              \
  X(PurpleBlock_C, 35) X(PurpleBlock_E, 36)                                                      \
  X(Bomb01, 37) X(Compass, 38) X(Artifact, 39) X(Artifact_B, 40) X(DisBLv01, 41) X(DisBLv02, 42) \
  X(DisBLv03, 43) X(DisBLv04, 44) X(AllBomb, 45) X(AllVLine, 46) X(AllHLine, 47)                 \
  X(ColorBomb, 48) X(Max, 49) X(Empty, 50) X(DisColor_Red, 51) X(DisColor_Orange, 52)            \
  X(DisColor_Yellow, 53) X(DisColor_Green, 54) X(DisColor_Blue, 55) X(DisColor_Purple, 56)       \
  X(MarbleLv1_On, 57) X(MarbleLv2_On, 58) X(MarbleLv1_Off, 59) X(MarbleLv2_Off, 60)              \
  X(Letter_Lock, 61) X(Letter_Unlock, 62) X(Bubble_CancerLv1, 63) X(Bubble_CancerLv2, 64)        \
  X(Bubble_CancerLv3, 65) X(Castella_Lv1, 66) X(Castella_Lv2, 67) X(Castella_Lv3, 68)            \
  X(Castella_Lv4, 69) X(Castella_Lv5, 70) X(MoveBox, 71) X(Sugar, 72) X(Ink_Can, 73)             \
  X(ColorLessBlock, 74) X(ColorLessB_Red, 75) X(ColorLessB_Orange, 76) X(ColorLessB_Yellow, 77)  \
  X(ColorLessB_Green, 78) X(ColorLessB_Blue, 79) X(ColorLessB_Purple, 80)                        \
  X(TreasureKey_Bronze, 81) X(TreasureKey_Silver, 82) X(TreasureKey_Gold, 83) X(Shell, 84)       \
  X(BlockBlock, 85)

enum class BlockType : int {
#define GH_X(name, value) name = value,
  GH_BLOCK_TYPES(GH_X)
#undef GH_X
};

// The special kind of a block.
enum class SBlockType : int { None = 0, VLine = 1, HLine = 2, Bomb = 3, Count = 4, ColorBomb = 5, Empty = 6 };

// The burst set off by two special blocks swapped together.
enum class SPangType : int {
  None = 0,
  LineX2 = 1,
  LineBomb = 2,
  BombX2 = 3,
  LineColorBomb = 4,
  BombColorBomb = 5,
  ColorBomb = 6,
  ColorBombX2 = 7,
};

// Swap and fall directions on the board; rows grow downward, so Up is row - 1.
enum class Direction : int { None = 0, Left = 1, Right = 2, Up = 3, Down = 4 };

inline constexpr int ToInt(BlockType t) { return static_cast<int>(t); }

// The name of a block kind ("RedBlock"), empty for a value that names no kind.
std::string_view BlockTypeName(BlockType t);
// The kind of a name ("BlueBlock_B"); nothing for an unknown name.
std::optional<BlockType> BlockTypeByName(std::string_view name);
// True for a value that names a kind.
bool IsKnownBlockType(int value);

// The plain colour of a colour block or one of its variants; 0 (Random) for kinds without a
// colour; None stays None.
BlockType NormalColourOf(BlockType t);
// True for the six plain colours.
inline constexpr bool IsPlainColour(BlockType t) {
  const int v = ToInt(t);
  return v == 1 || v == 7 || v == 13 || v == 19 || v == 25 || v == 31;
}
