// The board build's share of the ways, chains, the boss, ink and ice: the registries emptied
// before the first map, each cell's gimmick tiles registered as it is loaded, and the set-up
// that needs the whole board (the way's road, the boss figure, chain colours, ink edges).
#include <algorithm>

#include "board/BoardGimmicksPart.h"
#include "board/CellData.h"
#include "board/GimmickLooks.h"
#include "core/GameManager.h"

namespace {

GameManager& GM(BoardGimmicksPart* p) { return static_cast<GameManager&>(*p); }

bool In(TileType t, TileType a, TileType b) { return ToInt(t) >= ToInt(a) && ToInt(t) <= ToInt(b); }

}  // namespace

void BoardGimmicksPart::ResetBoardGimmicks() {
  GameManager& gm = GM(this);
  ResetListChain();
  mChainMaps.clear();
  miChainMap = 0;
  miBuildMap = 0;
  gm.BossReset();
  YourSblockisDied_P1.clear();
  YourSblockisDied_P2.clear();
  YourSblockisDied_P3.clear();
  gm.P1Start = gm.P2Start = gm.P3Start = false;
  gm.P1StartInt = gm.P2StartInt = gm.P3StartInt = 0;
  gm.P1Start_Playing = gm.P2Start_Playing = gm.P3Start_Playing = false;
  gm.P1BlockMoveFalse = gm.P2BlockMoveFalse = gm.P3BlockMoveFalse = false;
  mBossFigure = {};
  gm.resetWayChar();
  gm.InkCell.clear();
  gm.BubbleTotal.clear();
  gm.Ink_DrumNearPang = false;
  gm.PestInkTotal = 0;
  mInkSplash = {};
  IceBregM.clear();
  FireFreezingIce.clear();
  gm.IceCreah = false;
  gm.FireStart = false;
  MaxIceAge = 0;
}

void BoardGimmicksPart::BeginMapGimmicks(int iNo) {
  GameManager& gm = GM(this);
  // The map before keeps its chains; this map starts its own from its own record.
  if (iNo > 0) StoreChainMap(miBuildMap);
  miBuildMap = iNo;
  ResetListChain();
  if (const MapData* map = gm.GetStageMapData(iNo))
    SettingLockChain(1, static_cast<BlockType>(map->miChainBlockType), map->miChainBLockCount);
}

void BoardGimmicksPart::RegisterCellGimmicks(CellData* cell) {
  if (!cell) return;
  GameManager& gm = GM(this);
  const TileType f = cell->mFType;
  if (In(f, TileType::Chain_1, TileType::ChainE_2)) SettingLockChain(cell);
  if (In(f, TileType::BossKraken, TileType::BossSirene)) BossSetting(cell);
  if (In(f, TileType::BossP1Tile, TileType::BossP3Tile)) SettingPattonList(cell, f);
  if (f == TileType::Ink || f == TileType::InkDrum) gm.InkCell.push_back(cell);
  if (f == TileType::Ice_Breg_UL) IceBregM.push_back(cell);
  // The way lies on the first map.
  if (cell->miNo == 0 && IsOnWay(cell->mWPoint)) gm.WayTotal.push_back(cell);
  if (f == TileType::FreezingVolcano_UL) {
    cell->FreezingHp = 0;
    cell->FreezingVolcanoFire = false;
  }
  if (f == TileType::BossP1Tile) {
    cell->SafeInt = 30;
    cell->BrokenJewel = static_cast<BlockType>(-1);
  }
}

void BoardGimmicksPart::FinishBoardGimmicks() {
  GameManager& gm = GM(this);
  StoreChainMap(miBuildMap);
  LoadChainMap(0);
  if (!LockChain_1.empty() || !LockChain_2.empty()) ChangeChainImg();
  RefreshChainLabels();
  if (!gm.WayTotal.empty()) WaySort();
  if (!BossCellList.empty()) ImgSetting();
  gm.PestInkTotal = static_cast<int>(gm.InkCell.size());
  for (CellData* c : gm.InkCell) InkImageCange(c);
  for (int iNo = 0; iNo < static_cast<int>(gm.mCellDataDicList.size()); ++iNo)
    for (int i = 0; i < 81; ++i)
      if (CellData* c = gm.GetCellData(iNo, i); c && c->mFType == TileType::FreezingVolcano_UL)
        FreezingVolcanoStateSetting(c, 0);
}
