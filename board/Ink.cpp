// Ink, webs and the infection: three gimmicks that grow between moves. Ink eats one neighbouring
// block per spent move and covers its cell; the back-tile infection and the web each take one
// neighbouring cell per spent move in which none of them was cleared. The ink cells draw soft
// edges where they meet cells without ink.
#include <algorithm>

#include "blocks/BlockData.h"
#include "board/BoardGimmicksPart.h"
#include "board/CellData.h"
#include "board/GimmickLooks.h"
#include "board/TileHitPart.h"
#include "core/GameManager.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "stage/FieldUI.h"

namespace {

GameManager& GM() { return *GameManager::Instance(); }

template <class T>
void Shuffle(std::vector<T>& v) {
  auto& rnd = eng::Random::Gameplay();
  for (int k = static_cast<int>(v.size()) - 1; k >= 1; --k) std::swap(v[static_cast<size_t>(k)], v[static_cast<size_t>(rnd.Range(0, k + 1))]);
}

// The twelve edge pieces: the object name and its picture.
struct EdgePiece {
  const char* name;
  const char* sprite;
};
constexpr EdgePiece kEdges[12] = {
    {"Ink_Top_Center", "InkEdge_Top_Center"},       {"Ink_Top_Left", "InkEdge_Top_Left"},
    {"Ink_Top_Right", "InkEdge_Top_Right"},         {"Ink_Left_Center", "InkEdge_Left_Center"},
    {"Ink_Left_Top", "InkEdge_Left_Top"},           {"Ink_Left_Bottom", "InkEdge_Left_Bottom"},
    {"Ink_Right_Center", "InkEdge_Right_Center"},   {"Ink_Right_Top", "InkEdge_Right_Top"},
    {"Ink_Right_Bottom", "InkEdge_Right_Bottom"},   {"Ink_Bottom_Center", "InkEdge_Bottom_Center"},
    {"Ink_Bottom_Left", "InkEdge_Bottom_Left"},     {"Ink_Bottom_Right", "InkEdge_Bottom_Right"},
};

CellData* Near(const CellData* c, int dx, int dy) {
  const int idx = GameManager::GetIdx(c->miX + dx, c->miY + dy);
  return idx == kNoCell ? nullptr : GM().GetCellData(c->miNo, idx);
}

}  // namespace

// --- Ink spread -----------------------------------------------------------------------------

void GimmickPassPart::InkSort() {
  GameManager& gm = static_cast<GameManager&>(*this);
  while (true) {
    const int count = static_cast<int>(gm.InkCell.size());
    if (count == 0) return;
    // A turn that cleared ink or hit a drum lets the ink rest.
    if (count < PestInkTotal || gm.Ink_DrumNearPang) {
      gm.Ink_DrumNearPang = false;
      PestInkTotal = count;
      return;
    }
    if (MaxSortInt < 0) {
      MaxSortInt = 30;
      return;
    }
    if (count >= 2) Shuffle(gm.InkCell);
    // Ink spreads on the map in play only; a later map's ink waits for its map.
    CellData* from = nullptr;
    for (CellData* c : gm.InkCell)
      if (c && c->miNo == gm.miCurFieldMapsIndex) {
        from = c;
        break;
      }
    if (!from) return;
    CellData* to = gm.SpreadCell(from);
    if (!to || to->miPrevIdx == -1) {
      MaxSortInt -= 1;
      continue;
    }
    // The splash runs from the spreading cell to the new ink.
    const eng::Vec3 a = gimmicklook::BoardPos(from), b = gimmicklook::BoardPos(to);
    gimmicklook::Fly(from, "Ink_Splash", a, b, 0.3f, {80, 80});
    gm.InkSetting(to, false);
    PlayBoardSound("Effect_Ink_Spread");
    to->UpdateData();
    gm.InkCheckAndImgChange(to);
    PestInkTotal = static_cast<int>(gm.InkCell.size());
    return;
  }
}

CellData* BoardGimmicksPart::SpreadCell(CellData* cell) {
  if (!cell) return nullptr;
  GameManager& gm = GM();
  std::vector<CellData*> n = {Near(cell, 0, -1), Near(cell, 0, 1), Near(cell, -1, 0), Near(cell, 1, 0)};
  Shuffle(n);
  for (CellData* c : n) {
    if (!c || c->mFType != TileType::None) continue;
    BlockData* b = gm.GetBlockData(c->miNo, c->miIdx);
    if (b && GimmickPassPart::IsPossibleSwapBlock(b)) return c;
  }
  return nullptr;
}

void GimmickPassPart::Ink_SpreadSetting() {
  GameManager& gm = static_cast<GameManager&>(*this);
  for (CellData* c : gm.InkCell) {
    if (!c || !c->Ink_Create) continue;
    c->Ink_Create = false;
    if (BlockData* b = gm.GetBlockData(c->miIdx)) b->Delete(true);
    c->mFType = TileType::Ink;
    c->UpdateData();
    gm.InkCheckAndImgChange(c);
  }
}

// --- Ink edges ------------------------------------------------------------------------------

void BoardGimmicksPart::InkImageCange(CellData* cell) {
  if (!cell) return;
  for (const EdgePiece& e : kEdges) gimmicklook::Hide(cell, e.name);
  if (!GameManager::IsInk(cell)) return;
  auto ink = [&](int dx, int dy) { return GameManager::IsInk(Near(cell, dx, dy)); };
  cell->Up = ink(0, -1);
  cell->Down = ink(0, 1);
  cell->Left = ink(-1, 0);
  cell->Right = ink(1, 0);
  cell->Up_Left = ink(-1, -1);
  cell->Up_Right = ink(1, -1);
  cell->Down_Left = ink(-1, 1);
  cell->Down_Right = ink(1, 1);
  const bool shown[12] = {
      !cell->Up,
      !cell->Up && !cell->Left,
      !cell->Up && !cell->Right,
      !cell->Left,
      cell->Left && cell->Up && !cell->Up_Left,
      cell->Left && cell->Down && !cell->Down_Left,
      !cell->Right,
      cell->Right && cell->Up && !cell->Up_Right,
      cell->Right && cell->Down && !cell->Down_Right,
      !cell->Down,
      !cell->Down && !cell->Left,
      !cell->Down && !cell->Right,
  };
  const int depth = cell->mFrontDepth - 2;
  for (int i = 0; i < 12; ++i)
    if (shown[i]) gimmicklook::Show(cell, kEdges[i].name, kEdges[i].sprite, depth);
}

void BoardGimmicksPart::InkCheckAndImgChange(CellData* cell) {
  if (!cell) return;
  const int steps[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (const auto& s : steps)
    if (CellData* n = Near(cell, s[0], s[1]); GameManager::IsInk(n)) InkImageCange(n);
  InkImageCange(cell);
}

// --- Bubbles --------------------------------------------------------------------------------

void GimmickPassPart::BubbleReset() {
  for (CellData* c : static_cast<GameManager&>(*this).BubbleTotal)
    if (c) c->Bubble_Create = false;
}

// --- Infection ------------------------------------------------------------------------------

namespace {

// A cell taken by the infection or a web is one more to clear: its goal's number goes up.
void GoalGrew(MissionType goal) {
  GameManager& gm = GM();
  FieldUI* f = gm.Field();
  if (!f) return;
  f->UpdateText();
  const int slot = gm.GetMissionIndexByMissionType(goal);
  if (slot >= 0) f->UpdateMissionText(slot, 1);
}

}  // namespace

void GimmickPassPart::InfectionMulti01() {
  GameManager& gm = static_cast<GameManager&>(*this);
  std::vector<CellData*> cells;
  for (int i = 0; i < 81; ++i)
    if (CellData* c = gm.GetCellData(i); c && c->mBType == TileType::Multi01) cells.push_back(c);
  for (int k : GetRandList(static_cast<int>(cells.size()))) {
    BlockData* b = SearchNearBlock(cells[static_cast<size_t>(k)], SearchBlockType::Anything);
    CellData* n = b ? b->GetCell() : nullptr;
    if (!n) continue;
    n->mBType = TileType::Multi01;
    n->UpdateData();
    PlayBoardSound("Effect_Pang_Infection");
    GoalGrew(MissionType::Multi01);
    return;
  }
}

void GimmickPassPart::InfectionMulti02() {
  GameManager& gm = static_cast<GameManager&>(*this);
  std::vector<CellData*> cells;
  for (int i = 0; i < 81; ++i)
    if (CellData* c = gm.GetCellData(i); c && c->mFType == TileType::Web) cells.push_back(c);
  const std::vector<int> order = GetRandList(static_cast<int>(cells.size()));
  // A web takes a plain block first, a line or bomb block only when no web has a plain
  // neighbour, and a colour bomb only when there is neither.
  for (SearchBlockType kind : {SearchBlockType::Normal, SearchBlockType::LineBomb, SearchBlockType::ColorBomb}) {
    for (int k : order) {
      BlockData* b = SearchNearBlock(cells[static_cast<size_t>(k)], kind);
      CellData* n = b ? b->GetCell() : nullptr;
      if (!n) continue;
      n->mFType = TileType::Web;
      n->UpdateData();
      b->Delete(true);
      PlayBoardSound("Effect_Pang_Infection");
      GoalGrew(MissionType::Web);
      return;
    }
  }
}
