// Hanging scrolls: a scroll hangs from its start cell down a column over the blocks standing
// there, which stay put under it. A hit on any of its cells rolls it up by one cell (at most
// once between two settles), freeing the lowest covered cell; the last roll takes the scroll
// off the board and counts for the HangingScroll goal.
#include <algorithm>

#include "board/CellData.h"
#include "board/TileHitPart.h"
#include "core/GameManager.h"
#include "engine/Tween.h"

namespace {

constexpr float kRollTime = 0.3f;

eng::Vec3 WorldOf(const CellData* c) { return c && c->GetObject() ? c->GetObject()->WorldPosition() : eng::Vec3{}; }

// A cell the scroll no longer covers shows what a belt may have carried in under it.
void Uncover(CellData* c) {
  c->mFType = c->mUnderScrollFType;
  c->mUnderScrollFType = TileType::None;
  c->ScrollMCellindex = -999;
  if (c->mFType != TileType::None) GameManager::Instance()->ListUncoveredTile(c);
  c->UpdateData();
}

}  // namespace

void CellData::SetScroll(int StartCellIndex) {
  GameManager& gm = *GameManager::Instance();
  ScrollMCellindex = StartCellIndex;
  ChildCount_int = 0;
  mFType = TileType::HangingScroll;
  OneDistroy = false;
  mScrollRollAmount = 0.f;
  ScrollChildIndex.clear();
  ScrollChildIndex.push_back(StartCellIndex);
  if (miNo == gm.miCurFieldMapsIndex) gm.ScrollStartCellindex.push_back(StartCellIndex);
  // Down the column to the end piece (the stage-map check makes sure there is one).
  for (int y = miY + 1; y <= 8; ++y) {
    CellData* c = gm.GetCellData(miNo, GameManager::GetIdx(miX, y));
    if (!c || (c->mFType != TileType::HangingScroll && c->mFType != TileType::HangingScroll_End)) break;
    const bool end = c->mFType == TileType::HangingScroll_End;
    c->ScrollMCellindex = StartCellIndex;
    c->mFType = TileType::HangingScroll;
    ChildCount_int += 1;
    ScrollChildIndex.push_back(c->miIdx);
    c->UpdateData();
    if (end) break;
  }
  SetChildImg();
  HangingScrollDepthController();
  UpdateData();
}

void CellData::SetChildImg() { RefreshContraptions(); }

void CellData::HangingScrollDepthController() { RefreshContraptions(); }

void CellData::ChildCount() { ChildCount_int += 1; }

void CellData::SetBoolReset() { OneDistroy = false; }

void GimmickPassPart::ScrollSetBoolReset(int idx) {
  if (CellData* c = static_cast<GameManager&>(*this).GetCellData(idx)) c->SetBoolReset();
}

void CellData::Funtion_RollScroll() {
  if (OneDistroy || ChildCount_int < 0) return;
  OneDistroy = true;
  eng::Weak<CellData> self(this);
  // The lowest piece rolls up while the weighted end rises to the piece above it.
  eng::Tweens::Value(0.f, 1.f, kRollTime, [self](float v) {
    if (CellData* s = self.get()) {
      s->mScrollRollAmount = v;
      s->RefreshContraptions();
    }
  }).SetOwner(this);
  Invoke(kRollTime, [this] {
    GameManager& gm = *GameManager::Instance();
    const int n = ChildCount_int;
    mScrollRollAmount = 0.f;
    if (n <= 0) {
      gm.CheckMissionBlockEffect(MissionType::HangingScroll, BlockType::None, 0, WorldOf(this));
      const int s = ScrollMCellindex;
      ChildCount_int = -1;
      ScrollChildIndex.clear();
      auto& list = gm.ScrollStartCellindex;
      list.erase(std::remove(list.begin(), list.end(), s), list.end());
      Uncover(this);
      gm.SettingEmptyCell_OneLine(miX);
    } else {
      if (CellData* low = gm.GetCellData(miNo, ScrollMCellindex + 9 * n)) Uncover(low);
      if (!ScrollChildIndex.empty()) ScrollChildIndex.pop_back();
      ChildCount_int -= 1;
    }
    RefreshContraptions();
  });
}
