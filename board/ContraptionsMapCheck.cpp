// The stage-map check's share for belts, rockets, scrolls, crayon boxes, geysers and paintings:
// the layouts these gimmicks cannot play.
#include <array>
#include <map>
#include <optional>
#include <sstream>

#include "board/ContraptionsPart.h"
#include "board/StageMap.h"

namespace stagemap {
namespace {

std::string At(int idx) {
  std::ostringstream s;
  s << "cell (" << idx % 9 << "," << idx / 9 << ") [" << idx << "]: ";
  return s.str();
}

bool In(int v, TileType a, TileType b) { return v >= ToInt(a) && v <= ToInt(b); }

bool IsBelt(int back) { return In(back, TileType::Conveyor_Up, TileType::Conveyor_DownLeft); }

// Front tiles that cannot ride a belt: the pieces of 2 by 2 and 3 by 3 groups, rockets, chains,
// scroll ends and way pieces, whose state belongs to their cell.
bool RidesNoBelt(int f) {
  return In(f, TileType::GoldBar_UL, TileType::GoldBar_DR) || f == ToInt(TileType::GoldBar_UL_9) ||
         In(f, TileType::Painting_1x2, TileType::Painting_3x3) || In(f, TileType::Crayon_UL_5, TileType::Crayon_UL_P) ||
         In(f, TileType::TimeBoom_UL, TileType::TimeBoom_CR9) || In(f, TileType::Geysers_UL, TileType::Geysers_DR) ||
         In(f, TileType::Ice_Breg_UL, TileType::Ice_Breg_DR) ||
         In(f, TileType::FreezingVolcano_UL, TileType::FreezingVolcano_DR) ||
         In(f, TileType::Rocket, TileType::Rocket_Yellow_Right) || In(f, TileType::Chain_1, TileType::ChainE_2) ||
         f == ToInt(TileType::HangingScroll_Start) || f == ToInt(TileType::HangingScroll_End) ||
         f == ToInt(TileType::WayChar) || f == ToInt(TileType::WayEnemyChar) || f == ToInt(TileType::WayPlateFlag) ||
         f == ToInt(TileType::Torch_Empty) || In(f, TileType::BossKraken, TileType::BossSirene) ||
         In(f, TileType::BossP1Tile, TileType::BossP3Tile);
}

}  // namespace

std::optional<int> ContraptionToken(const std::string& t, bool front) {
  using T = TileType;
  static const std::map<std::string, T> back = {
      {"Th", T::Thorn},          {"Jd1", T::JewelDust_Lv1},  {"Jd2", T::JewelDust_Lv2},
      {"c^", T::Conveyor_Up},    {"cv", T::Conveyor_Down},   {"c<", T::Conveyor_Left},
      {"c>", T::Conveyor_Right}, {"c^>", T::Conveyor_UpRight}, {"c^<", T::Conveyor_UpLeft},
      {"cv>", T::Conveyor_DownRight}, {"cv<", T::Conveyor_DownLeft}, {"c>^", T::Conveyor_RightUp},
      {"c>v", T::Conveyor_RightDown}, {"c<^", T::Conveyor_LeftUp},  {"c<v", T::Conveyor_LeftDown},
  };
  static const std::map<std::string, T> frontTiles = {
      {"Gh", T::Ghost},          {"Cd", T::Ghost_Candle_Off}, {"G?", T::RandomDisBlockBox_Ghost},
      {"?", T::RandomDisBlockBox}, {"Gy1", T::Geysers_UL},  {"Gy2", T::Geysers_UR},
      {"Gy3", T::Geysers_DL},    {"Gy4", T::Geysers_DR},     {"Cn", T::Cannon_Wait},
      {"CnR", T::Cannon_Red_Wait}, {"CnO", T::Cannon_Orange_Wait}, {"CnY", T::Cannon_Yellow_Wait},
      {"CnG", T::Cannon_Green_Wait}, {"CnB", T::Cannon_Blue_Wait}, {"CnP", T::Cannon_Purple_Wait},
      {"Sc", T::HangingScroll_Start}, {"Sb", T::HangingScroll}, {"Se", T::HangingScroll_End},
      {"Cr5", T::Crayon_UL_5},   {"CrR", T::Crayon_UL_R},    {"CrY", T::Crayon_UL_Y},
      {"CrG", T::Crayon_UL_G},   {"CrB", T::Crayon_UL_B},    {"CrP", T::Crayon_UL_P},
      {"Cr2", T::Crayon_UR},     {"Cr3", T::Crayon_DL},      {"Cr4", T::Crayon_DR},
      {"Pt12", T::Painting_1x2}, {"Pt21", T::Painting_2x1},  {"Pt22", T::Painting_2x2},
      {"Pt33", T::Painting_3x3},
  };
  const auto& legend = front ? frontTiles : back;
  if (auto it = legend.find(t); it != legend.end()) return ToInt(it->second);
  // Rockets: r, the colour's letter and the arrow of its direction ("rR^" a red rocket going up).
  if (front && t.size() == 3 && t[0] == 'r') {
    static const std::string colours = "RGBPOY";  // the order of the rocket tiles
    static const std::string arrows = "^v<>";
    const size_t c = colours.find(t[1]), d = arrows.find(t[2]);
    if (c != std::string::npos && d != std::string::npos)
      return ToInt(T::Rocket_Red_Up) + static_cast<int>(6 * d + c);
  }
  return std::nullopt;
}

std::vector<std::string> CheckContraptions(const MapData& map) {
  std::vector<std::string> out;
  auto back = [&](int i) { return ParseInt(map.LayerCell(1, i)).value_or(0); };
  auto front = [&](int i) { return ParseInt(map.LayerCell(2, i)).value_or(0); };
  bool paintings = false, paintingGoal = false;
  for (MissionType t : map.m_ListMissionType) paintingGoal = paintingGoal || t == MissionType::Painting;

  // Belts: every belt cell carries into a belt cell, and no cell is fed by two, so the belts
  // are closed loops.
  std::array<int, 81> fedBy{};
  fedBy.fill(-1);
  for (int i = 0; i < 81; ++i) {
    if (!IsBelt(back(i))) continue;
    const int outIdx = ContraptionsPart::ConveyorOutIndex(static_cast<TileType>(back(i)), i % 9, i / 9);
    if (outIdx < 0 || outIdx > 80 || !IsBelt(back(outIdx))) {
      out.push_back(At(i) + "the belt runs off its loop (it carries into no belt cell)");
      continue;
    }
    if (fedBy[static_cast<size_t>(outIdx)] >= 0)
      out.push_back(At(outIdx) + "two belt cells carry into this cell; a belt must close into a loop");
    fedBy[static_cast<size_t>(outIdx)] = i;
    if (RidesNoBelt(front(i))) out.push_back(At(i) + "this front tile cannot ride a belt");
  }
  for (int i = 0; i < 81; ++i)
    if (IsBelt(back(i)) && fedBy[static_cast<size_t>(i)] < 0)
      out.push_back(At(i) + "no belt cell carries into this belt cell; a belt must close into a loop");

  for (int i = 0; i < 81; ++i) {
    const int f = front(i), x = i % 9, y = i / 9;
    // A rocket needs its colour and direction: the plain Rocket tile is only what a set-up
    // rocket turns into.
    if (f == ToInt(TileType::Rocket)) out.push_back(At(i) + "a plain Rocket tile has no colour; use a coloured rocket");
    // A scroll hangs from its start down to its end piece.
    if (f == ToInt(TileType::HangingScroll_Start)) {
      int yy = y + 1;
      for (; yy <= 8 && front(x + 9 * yy) == ToInt(TileType::HangingScroll); ++yy) {}
      if (yy > 8 || front(x + 9 * yy) != ToInt(TileType::HangingScroll_End))
        out.push_back(At(i) + "the hanging scroll has no end below it");
    }
    if (f == ToInt(TileType::HangingScroll) || f == ToInt(TileType::HangingScroll_End)) {
      int yy = y - 1;
      for (; yy >= 0 && front(x + 9 * yy) == ToInt(TileType::HangingScroll); --yy) {}
      if (yy < 0 || front(x + 9 * yy) != ToInt(TileType::HangingScroll_Start))
        out.push_back(At(i) + "the hanging scroll piece hangs from no start above it");
    }
    // 2 by 2 groups: the upper-left piece with its three others.
    const bool crayon = f == ToInt(TileType::Crayon_UL_5) || In(f, TileType::Crayon_UL_R, TileType::Crayon_UL_P);
    const bool geyser = f == ToInt(TileType::Geysers_UL);
    if (crayon || geyser) {
      const TileType ur = crayon ? TileType::Crayon_UR : TileType::Geysers_UR;
      const TileType dl = crayon ? TileType::Crayon_DL : TileType::Geysers_DL;
      const TileType dr = crayon ? TileType::Crayon_DR : TileType::Geysers_DR;
      if (x > 7 || y > 7 || front(i + 1) != ToInt(ur) || front(i + 9) != ToInt(dl) || front(i + 10) != ToInt(dr))
        out.push_back(At(i) + (crayon ? "the crayon box" : "the geyser") + " needs its other three pieces beside and below it");
    }
    if (In(f, TileType::Painting_1x2, TileType::Painting_3x3)) paintings = true;
  }
  if (paintings && !paintingGoal)
    out.push_back("the map has paintings but no Painting goal; they would stay buried");
  return out;
}

}  // namespace stagemap
