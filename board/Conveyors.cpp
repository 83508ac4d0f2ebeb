// Conveyor belts: once per turn every belt cell of the board hands its block and its front tile
// one cell along the belt (0.3 s); 0.45 s after the pass every belt cell takes what arrived on
// it. Belts close into loops (the stage-map check refuses any other), so each cell gives one
// and takes one. A tile that carries a registry entry (ink, a bubble, a ghost) takes its entry
// along; a tile carried under a hanging scroll waits under it and moves on with the belt.
#include <algorithm>

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "board/TileHitPart.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "stage/FieldUI.h"

namespace {

constexpr float kCarryTime = 0.3f;
constexpr float kAdoptDelay = 0.45f;

// The cell's objects that carry a front tile's picture (those the template or a gimmick made).
constexpr const char* kCarriedPictures[] = {"FrontTile", "MissionObj/Prison", "MissionObj/Cave", "MissionObj/Bubble",
                                            "CellTestObj/Ink", "CellTestObj/Cannon", "CellTestObj/Ghost"};

template <class T>
bool Listed(const std::vector<T*>& list, const T* c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

template <class T>
void Unlist(std::vector<T*>& list, const T* c) {
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
}

// A registry entry of the tile that leaves `from` follows it to `to`; under a scroll ink and
// bubbles are not listed (nothing spreads or resets from there) until they come out again.
void CarryRegistry(GameManager& gm, TileType tile, CellData* from, CellData* to) {
  if (to && to->mFType == TileType::HangingScroll && tile != TileType::Ghost) to = nullptr;
  if (tile == TileType::Ink || tile == TileType::InkDrum) {
    Unlist(gm.InkCell, from);
    if (to && !Listed(gm.InkCell, to)) gm.InkCell.push_back(to);
  } else if (tile == TileType::Bubble) {
    Unlist(gm.BubbleTotal, from);
    if (to && !Listed(gm.BubbleTotal, to)) gm.BubbleTotal.push_back(to);
  } else if (tile == TileType::Ghost) {
    for (CellData*& g : gm.GhostList)
      if (g == from) g = to;
  }
}

}  // namespace

void ContraptionsPart::ListUncoveredTile(CellData* cell) {
  if (cell) CarryRegistry(static_cast<GameManager&>(*this), cell->mFType, nullptr, cell);
}

int ContraptionsPart::ConveyorOutIndex(TileType belt, int x, int y) {
  switch (belt) {
    case TileType::Conveyor_Down:
    case TileType::Conveyor_RightDown:
    case TileType::Conveyor_LeftDown: return GameManager::GetIdx(x, y + 1);
    case TileType::Conveyor_Left:
    case TileType::Conveyor_UpLeft:
    case TileType::Conveyor_DownLeft: return GameManager::GetIdx(x - 1, y);
    case TileType::Conveyor_Right:
    case TileType::Conveyor_UpRight:
    case TileType::Conveyor_DownRight: return GameManager::GetIdx(x + 1, y);
    case TileType::Conveyor_Up:
    case TileType::Conveyor_RightUp:
    case TileType::Conveyor_LeftUp: return GameManager::GetIdx(x, y - 1);
    default: return kNoCell;
  }
}

void GimmickPassPart::ConvayerCheck() {
  GameManager& gm = static_cast<GameManager&>(*this);
  bool any = false;
  for (int i = 0; i < 81; ++i) {
    CellData* c = gm.GetCellData(i);
    if (!c || !GameManager::IsConveyerCell(c->mBType)) continue;
    any = true;
    gm.ConvayerMoveProgress(c, GameManager::ConveyorOutIndex(c->mBType, c->miX, c->miY));
  }
  if (!any) {
    bProgressConveyer = false;
    return;
  }
  PlayBoardSound("Effect_Conveyor");
  gm.Invoke(kAdoptDelay, [] { GameManager::Instance()->ConvayerAdopt(); });
}

void ContraptionsPart::ConvayerMoveProgress(CellData* _cell, int _index) {
  GameManager& gm = static_cast<GameManager&>(*this);
  CellData* out = _index == kNoCell ? nullptr : gm.GetCellData(_index);
  if (!_cell || !out) return;  // nothing leaves a belt cell whose out cell does not exist
  eng::Object* from = _cell->GetObject();
  eng::Object* to = out->GetObject();
  const eng::Vec3 offset = (from && to) ? to->localPosition - from->localPosition : eng::Vec3{};

  // The front tile: a scroll stays where it hangs and hands on the tile waiting under it.
  const bool scroll = _cell->mFType == TileType::HangingScroll;
  const TileType carried = scroll ? _cell->mUnderScrollFType : _cell->mFType;
  out->mConveyerFType = carried;
  if (scroll) {
    _cell->mUnderScrollFType = TileType::None;
  } else if (carried != TileType::None && from) {
    for (const char* path : kCarriedPictures)
      if (eng::Object* p = from->Find(path)) eng::Tweens::MoveLocal(p, offset, kCarryTime);
  }
  if (carried != TileType::None) {
    CarryRegistry(gm, carried, _cell, out);
    if (carried == TileType::Ghost) {
      out->mbGhostShown = false;  // shown again once it has arrived
      _cell->mGhostFlight = from ? from->Find("CellTestObj/Ghost") : nullptr;
    }
  }

  // The block standing on the cell.
  BlockData* b = gm.GetBlockData(_cell->miIdx);
  if (!b || !b->GetObject() || !to) return;
  eng::Weak<BlockData> wb(b);
  const int dest = out->miIdx;
  eng::Tweens::MoveLocal(b->GetObject(), to->localPosition, kCarryTime).OnComplete([wb, dest] {
    if (BlockData* blk = wb.get()) {
      blk->miCellIdx = dest;
      blk->miMoveIdx = -999;
      blk->CastellaCheckAndImgChange();
    }
  });
}

void ContraptionsPart::ConvayerAdopt() {
  GameManager& gm = static_cast<GameManager&>(*this);
  for (int i = 0; i < 81; ++i) {
    CellData* c = gm.GetCellData(i);
    if (!c || !GameManager::IsConveyerCell(c->mBType)) continue;
    eng::Object* o = c->GetObject();
    // The pictures that moved away come back to their own cell, to show what arrived.
    if (o)
      for (const char* path : kCarriedPictures)
        if (eng::Object* p = o->Find(path)) p->localPosition = {0, 0, 0};
    const TileType arrived = c->mConveyerFType;
    if (arrived != TileType::None || gm.GetBlockData(c->miIdx)) {
      c->isEmptyCell = false;
    } else if (c->miPrevIdx < 0) {
      if (FieldUI* f = gm.Field()) f->CreateNewBlockData(c->miIdx);
    } else {
      c->isEmptyCell = true;
    }
    if (c->mFType == TileType::HangingScroll) {
      c->mUnderScrollFType = arrived;
    } else {
      c->mFType = arrived;
      c->mbPrisonShown = arrived == TileType::PrisonLv1 || arrived == TileType::PrisonLv2;
      if (c->mbPrisonShown) c->mPrisonSpriteName = arrived == TileType::PrisonLv1 ? "Prison_Lv1" : "Prison_Lv2";
      if (arrived == TileType::Cave_Close) {
        c->mCaveDoorSpriteName = "Cave_Door";
        c->mCaveAirplaneSpriteName = "Cave_Airplane_off";
      } else if (arrived == TileType::Cave_Open) {
        c->mCaveDoorSpriteName = "Cave_Door_open";
        c->mCaveAirplaneSpriteName = "Cave_Airplane";
      }
      c->mbBubbleShown = arrived == TileType::Bubble;
      c->mbGhostShown = arrived == TileType::Ghost;
      c->mGhostFlight = nullptr;
      if (GameManager::IsCannonCell(arrived))
        c->SettingCannonSpriteAni((ToInt(arrived) - ToInt(TileType::Cannon_Wait)) % 3);
    }
    c->mConveyerFType = TileType::None;
    c->DepthController(0);
    c->UpdateData();
    if (BlockData* b = gm.GetBlockData(c->miIdx)) b->DepthControll();
  }
  gm.bProgressConveyer = false;
}
