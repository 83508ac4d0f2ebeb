/*
 * Gives the board its shared vocabulary: numbered tile kinds, places along a way, and mission
 * kinds. Tiles and missions are each written once as a macro list of name and number, which
 * expands here into an enum and in the source file into a name table, so the two cannot drift
 * apart. Way places have no list; they are computed from an offset of 3000. The small inline
 * helpers convert to plain integers and test raw numbers before these are treated as enum values.
 */
#pragma once
// Tile kinds of the three tile layers of a cell, way points and mission kinds.
#include <optional>
#include <string_view>

// The one place to add a tile kind. Keep the numbers running from 0 without gaps and the entries
// in ascending order, because TileTypeName uses the number as an index into the table built from
// this list. Swapping two entries while keeping their numbers would still compile, yet both kinds
// would report each other's name. A new kind therefore goes at the end as 212, with kTileTypeCount
// raised to 213.
#define GH_TILE_TYPES(X)                                                                          \
  X(None, 0) X(Normal, 1) X(Dir_L2R, 2) X(Dir_U2D, 3) X(Dir_L2U, 4) X(Dir_L2D, 5) X(Dir_R2U, 6)    \
  X(Dir_R2D, 7) X(Goal, 8) X(JewelTile, 9) X(Rock01, 10) X(BSlateLv1, 11) X(BSlateLv2, 12)         \
  X(BSlateLv3, 13) X(FSlateLv1, 14) X(FSlateLv2, 15) X(FSlateLv3, 16) X(FSlateLv4, 17)             \
  X(PrisonLv1, 18) X(PrisonLv2, 19) X(BlindLv1, 20) X(BlindLv2, 21) X(BlindLv3, 22)                \
  X(BlindLv4, 23) X(Multi01, 24) X(Web, 25) X(Empty, 26) X(FSlate_Red, 27) X(FSlate_Orange, 28)    \
  X(FSlate_Yellow, 29) X(FSlate_Green, 30) X(FSlate_Blue, 31) X(FSlate_Purple, 32) X(Bag, 33)      \
  X(Torch_Off, 34) X(Torch_On, 35) X(Cave_Close, 36) X(Cave_Open, 37) X(GoldBar_UL, 38)            \
  X(GoldBar_UR, 39) X(GoldBar_DL, 40) X(GoldBar_DR, 41) X(Painting_1x2, 42) X(Painting_2x1, 43)    \
  X(Painting_2x2, 44) X(Painting_3x3, 45) X(Painting_Child, 46) X(JewelDust_Lv1, 47)               \
  X(JewelDust_Lv2, 48) X(GoldBar_UL_9, 49) X(FSlate_Red_Lv2, 50) X(FSlate_Orange_Lv2, 51)          \
  X(FSlate_Yellow_Lv2, 52) X(FSlate_Green_Lv2, 53) X(FSlate_Blue_Lv2, 54)                          \
  X(FSlate_Purple_Lv2, 55) X(IronBox_Lv1, 56) X(IronBox_Lv2, 57) X(Crayon_UL_5, 58)                \
  X(Crayon_UR, 59) X(Crayon_DL, 60) X(Crayon_DR, 61) X(Crayon_UL_R, 62) X(Crayon_UL_Y, 63)         \
  X(Crayon_UL_G, 64) X(Crayon_UL_B, 65) X(Crayon_UL_P, 66) X(MapExtend_Up, 67)                     \
  X(MapExtend_Down, 68) X(MapExtend_Left, 69) X(MapExtend_Right, 70) X(Conveyor_Up, 71)            \
  X(Conveyor_Down, 72) X(Conveyor_Left, 73) X(Conveyor_Right, 74) X(Conveyor_RightUp, 75)          \
  X(Conveyor_RightDown, 76) X(Conveyor_LeftUp, 77) X(Conveyor_LeftDown, 78)                        \
  X(Conveyor_UpRight, 79) X(Conveyor_UpLeft, 80) X(Conveyor_DownRight, 81)                         \
  X(Conveyor_DownLeft, 82) X(Warp_Up_A, 83) X(Warp_Down_A, 84) X(Warp_Up_B, 85)                    \
  X(Warp_Down_B, 86) X(Torch_Empty, 87) X(TimeBoom_UL, 88) X(TimeBoom_UR, 89) X(TimeBoom_DL, 90)   \
  X(TimeBoom_DR, 91) X(TimeBoom_UL9, 92) X(TimeBoom_UC9, 93) X(TimeBoom_UR9, 94)                   \
  X(TimeBoom_DL9, 95) X(TimeBoom_DC9, 96) X(TimeBoom_DR9, 97) X(TimeBoom_CL9, 98)                  \
  X(TimeBoom_CC9, 99) X(TimeBoom_CR9, 100) X(Bubble, 101) X(Geysers_UL, 102) X(Geysers_UR, 103)    \
  X(Geysers_DL, 104) X(Geysers_DR, 105) X(Bamboo_U, 106) X(Bamboo_D, 107) X(Bamboo_R, 108)         \
  X(Bamboo_L, 109) X(Castella_Lv1, 110) X(Castella_Lv2, 111) X(Castella_Lv3, 112)                  \
  X(Castella_Lv4, 113) X(Castella_Lv5, 114) X(Ink, 115) X(InkDrum, 116) X(Ice_Breg_UL, 117)        \
  X(Ice_Breg_UR, 118) X(Ice_Breg_DL, 119) X(Ice_Breg_DR, 120) X(HangingScroll_Start, 121)          \
  X(HangingScroll, 122) X(HangingScroll_End, 123) X(Rocket, 124) X(Rocket_Red_Up, 125)             \
  X(Rocket_Green_Up, 126) X(Rocket_Blue_Up, 127) X(Rocket_Purple_Up, 128)                          \
  X(Rocket_Orange_Up, 129) X(Rocket_Yellow_Up, 130) X(Rocket_Red_Down, 131)                        \
  X(Rocket_Green_Down, 132) X(Rocket_Blue_Down, 133) X(Rocket_Purple_Down, 134)                    \
  X(Rocket_Orange_Down, 135) X(Rocket_Yellow_Down, 136) X(Rocket_Red_Left, 137)                    \
  X(Rocket_Green_Left, 138) X(Rocket_Blue_Left, 139) X(Rocket_Purple_Left, 140)                    \
  X(Rocket_Orange_Left, 141) X(Rocket_Yellow_Left, 142) X(Rocket_Red_Right, 143)                   \
  X(Rocket_Green_Right, 144) X(Rocket_Blue_Right, 145) X(Rocket_Purple_Right, 146)                 \
  X(Rocket_Orange_Right, 147) X(Rocket_Yellow_Right, 148) X(Small_Ice_Brag, 149)                   \
  X(Iron_Slate, 150) X(WayCoin, 151) X(WayChar, 152) X(TreasureBox_Bronze_Close, 153)              \
  X(TreasureBox_Silver_Close, 154) X(TreasureBox_Gold_Close, 155) X(TreasureBox_Bronze_Open, 156)  \
  X(TreasureBox_Silver_Open, 157) X(TreasureBox_Gold_Open, 158) X(WayEnemyChar, 159)               \
  X(TreasureBox_Bronze_Empty, 160) X(TreasureBox_Silver_Empty, 161)                                \
  X(TreasureBox_Gold_Empty, 162) X(Chain_1, 163) X(ChainS_1, 164) X(ChainC_1, 165)                 \
  X(ChainE_1, 166) X(Chain_2, 167) X(ChainS_2, 168) X(ChainC_2, 169) X(ChainE_2, 170)              \
  X(Cannon_Wait, 171) X(Cannon_Start, 172) X(Cannon_Fire, 173) X(Cannon_Red_Wait, 174)             \
  X(Cannon_Red_Start, 175) X(Cannon_Red_Fire, 176) X(Cannon_Orange_Wait, 177)                      \
  X(Cannon_Orange_Start, 178) X(Cannon_Orange_Fire, 179) X(Cannon_Yellow_Wait, 180)                \
  X(Cannon_Yellow_Start, 181) X(Cannon_Yellow_Fire, 182) X(Cannon_Green_Wait, 183)                 \
  X(Cannon_Green_Start, 184) X(Cannon_Green_Fire, 185) X(Cannon_Blue_Wait, 186)                    \
  X(Cannon_Blue_Start, 187) X(Cannon_Blue_Fire, 188) X(Cannon_Purple_Wait, 189)                    \
  X(Cannon_Purple_Start, 190) X(Cannon_Purple_Fire, 191) X(BossKraken, 192)                        \
  X(BossBlackPearl, 193) X(BossSirene, 194) X(WayPlateFlag, 195) X(Thorn, 196)                     \
  X(Infinity_Freezing_Lv1, 197) X(Infinity_Freezing_Lv2, 198) X(Infinity_Freezing_Lv3, 199)        \
  X(FreezingVolcano_UL, 200) X(FreezingVolcano_UR, 201) X(FreezingVolcano_DL, 202)                 \
  X(FreezingVolcano_DR, 203) X(Ghost, 204) X(Ghost_Candle_On, 205) X(Ghost_Candle_Off, 206)        \
  X(RandomDisBlockBox_Ghost, 207) X(RandomDisBlockBox, 208) X(BossP1Tile, 209)                     \
  X(BossP2Tile, 210) X(BossP3Tile, 211)

// None is 0, so a value-initialised TileType means that the layer holds no tile.
enum class TileType : int {
#define GH_X(name, value) name = value,
  GH_TILE_TYPES(GH_X)
#undef GH_X
};
// One more than the highest tile number, 211. It is kept by hand, and a static_assert in the
// source file stops the build when it differs from the number of list entries.
inline constexpr int kTileTypeCount = 212;

// Scoped enums don't convert to int by themselves, so range comparisons and table indexing go
// through this overload.
inline constexpr int ToInt(TileType t) { return static_cast<int>(t); }
// Use it on a raw number before casting to TileType: 0 and 211 pass, -1 and 212 don't.
inline constexpr bool IsKnownTileType(int v) { return v >= 0 && v < kTileTypeCount; }
// Gives an empty view for a number outside the list, while tile 0 gives the text "None". The view
// points at a string literal, so it stays valid for the whole run.
std::string_view TileTypeName(TileType t);
// The match is exact and case-sensitive; an unknown name gives nullopt, which differs from finding
// TileType::None.
std::optional<TileType> TileTypeByName(std::string_view name);

// The place of a cell on the way of a way mission, in walking order; None (3000) or 0 means
// the cell is not on the way.
enum class WayType : int { None = 3000 };
// Step 1 becomes 3001 and step 81 becomes 3081. The argument is not checked: 0 yields
// WayType::None, and 82 yields a value that IsKnownWayValue rejects.
inline constexpr WayType WayPoint(int n) { return static_cast<WayType>(3000 + n); }  // Way1..Way81
inline constexpr int ToInt(WayType w) { return static_cast<int>(w); }
// Accepts both off-way values, 0 and 3000, besides the 81 steps, so a true result doesn't mean
// that the cell is on the way.
inline constexpr bool IsKnownWayValue(int v) { return v == 0 || (v >= 3000 && v <= 3081); }
// Rules out just the two off-way values and checks no range; a raw number such as 5 would count as
// on the way, so test it with IsKnownWayValue first.
inline constexpr bool IsOnWay(WayType w) { return ToInt(w) != 0 && w != WayType::None; }

// Unlike the tile list, this one is searched entry by entry in both directions, so order and gaps
// don't matter to the lookups. Numbers must still be unique: with a shared one, MissionTypeName
// would return the earlier name for both.
#define GH_MISSION_TYPES(X)                                                                       \
  X(None, 0) X(Score, 1) X(bSlate, 2) X(Block, 3) X(Compass, 4) X(Artifact, 5) X(Artifact_B, 6)   \
  X(JewelTile, 7) X(Multi01, 8) X(Web, 9) X(DisBlock, 10) X(DisColor, 11) X(fSlate, 12)            \
  X(fSlate_Red, 13) X(fSlate_Orange, 14) X(fSlate_Yellow, 15) X(fSlate_Green, 16)                  \
  X(fSlate_Blue, 17) X(fSlate_Purple, 18) X(Marble, 19) X(Letter, 20) X(Bag, 21) X(Torch, 22)      \
  X(Cave, 23) X(GoldBar, 24) X(Ice, 25) X(Painting, 26) X(Crayon, 27) X(IronBox, 28)               \
  X(Prison, 29) X(DisBlockCount, 30) X(Bubble, 31) X(Castella, 32) X(HangingScroll, 33)            \
  X(Iron_Slate, 34) X(Goal_Way, 35) X(CoinGet_Way, 36) X(ColorLessBlock, 37) X(Treasure, 38)       \
  X(GatChaEnemeyWay, 39) X(DisColorBlockCount, 40) X(Boss_Stage, 41) X(lavaCount, 42)              \
  X(BlackBlock, 43)

// The kinds of mission a map slot can hold.
enum class MissionType : int {
#define GH_X(name, value) name = value,
  GH_MISSION_TYPES(GH_X)
#undef GH_X
};
// Returns an empty view when no entry has the number; None is an entry and returns its own name.
std::string_view MissionTypeName(MissionType t);
std::optional<MissionType> MissionTypeByName(std::string_view name);
