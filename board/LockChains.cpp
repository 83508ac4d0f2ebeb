// Lock chains: two groups of chain tiles that close off part of a map. Destroying blocks of the
// group's colour counts its counter down; at 0 the group opens on a settled pass, its tiles
// break and the cells refill. The second group opens only after the first.
#include "blocks/BlockData.h"
#include "board/BoardGimmicksPart.h"
#include "board/CellData.h"
#include "board/GimmickLooks.h"
#include "core/GameManager.h"
#include "engine/Widgets.h"

namespace {

GameManager& GM(BoardGimmicksPart* p) { return static_cast<GameManager&>(*p); }

bool In(TileType t, TileType a, TileType b) { return ToInt(t) >= ToInt(a) && ToInt(t) <= ToInt(b); }

constexpr const char* kCounter = "ChainCounter";

}  // namespace

void BoardGimmicksPart::ResetListChain() {
  GameManager& gm = GM(this);
  gm.CheakNoInput_Chain = false;
  gm.UnLockChain_1 = gm.UnLockChain_2 = 0;
  gm.LockUnLock_1 = gm.LockUnLock_2 = false;
  ColorLock_1 = ColorLock_2 = static_cast<BlockType>(-1);
  LockChain_1.clear();
  Center_1.clear();
  LockChain_2.clear();
  Center_2 = nullptr;
}

void BoardGimmicksPart::SettingLockChain(int ChainIndex, BlockType _Type, int ChainCount) {
  GameManager& gm = GM(this);
  if (ChainIndex == 1) {
    ColorLock_1 = _Type;
    gm.UnLockChain_1 = ChainCount;
    gm.LockUnLock_1 = false;
  } else if (ChainIndex == 2) {
    ColorLock_2 = _Type;
    gm.UnLockChain_2 = ChainCount;
    gm.LockUnLock_2 = false;
  }
}

void BoardGimmicksPart::SettingLockChain(CellData* _Chain) {
  if (!_Chain) return;
  const TileType f = _Chain->mFType;
  if (In(f, TileType::Chain_1, TileType::ChainE_1)) {
    LockChain_1.push_back(_Chain);
    if (f == TileType::ChainC_1) Center_1.push_back(_Chain);
  } else if (In(f, TileType::Chain_2, TileType::ChainE_2)) {
    LockChain_2.push_back(_Chain);
    if (f == TileType::ChainC_2) Center_2 = _Chain;
  }
  RefreshChainLabels();
}

void BoardGimmicksPart::ChangeChainImg() {
  for (CellData* c : LockChain_1) c->UpdateData();
  for (CellData* c : LockChain_2) c->UpdateData();
}

void BoardGimmicksPart::RefreshChainLabels() {
  GameManager& gm = GM(this);
  auto show = [&](CellData* c, int n) {
    if (!c) return;
    eng::Label* l = gimmicklook::Counter(c, kCounter, c->mFrontDepth + 2);
    if (!l) return;
    // The counter stands on the lock while it is closed.
    const bool closed = c->mFType == TileType::ChainC_1 || c->mFType == TileType::ChainC_2;
    l->GetObject()->SetActive(closed);
    l->SetText(std::to_string(std::max(0, n)));
  };
  for (CellData* c : Center_1) show(c, gm.UnLockChain_1);
  show(Center_2, gm.UnLockChain_2);
}

void BoardGimmicksPart::UnLockChainInt(BlockType ComeBlock) {
  SyncChainMap();
  GameManager& gm = GM(this);
  if (LockChain_1.empty()) return;
  if (!gm.LockUnLock_1) {
    if (ColorLock_1 == BlockType::None || ColorLock_1 == ComeBlock) gm.UnLockChain_1 -= 1;
  } else if (!gm.LockUnLock_2) {
    if (ColorLock_2 == BlockType::None || ColorLock_2 == ComeBlock) gm.UnLockChain_2 -= 1;
  }
  gm.UnLockChain_1 = std::max(0, gm.UnLockChain_1);
  gm.UnLockChain_2 = std::max(0, gm.UnLockChain_2);
  RefreshChainLabels();
}

void GimmickPassPart::CheckChainUnLock() {
  GameManager& gm = static_cast<GameManager&>(*this);
  gm.SyncChainMap();
  if (gm.LockChain_1.empty()) return;
  // A group that opened on the last pass holds input for that pass only.
  if (CheakNoInput_Chain) {
    CheakNoInput_Chain = false;
    return;
  }
  auto open = [&](const std::vector<CellData*>& cells) {
    for (CellData* c : cells) gm.FrontDeath(c, false, static_cast<BlockType>(-1), false);
  };
  if (gm.LockUnLock_1) {
    if (gm.UnLockChain_2 > 0) return;
    const bool first = !gm.LockUnLock_2;
    gm.LockUnLock_2 = true;
    // Every later pass hits again: a tile that was in its hit hold breaks then.
    open(gm.LockChain_2);
    // The second group holds input exactly as the first does.
    if (first && !gm.LockChain_2.empty()) CheakNoInput_Chain = true;
    return;
  }
  if (gm.UnLockChain_1 > 0) return;
  gm.LockUnLock_1 = true;
  open(gm.LockChain_1);
  CheakNoInput_Chain = true;
  gm.RefreshChainLabels();
}

// --- One chain state per map ----------------------------------------------------------------

void BoardGimmicksPart::StoreChainMap(int iNo) {
  if (iNo < 0) return;
  GameManager& gm = GM(this);
  if (static_cast<int>(mChainMaps.size()) <= iNo) mChainMaps.resize(static_cast<size_t>(iNo) + 1);
  MapChains& m = mChainMaps[static_cast<size_t>(iNo)];
  m.lock1 = LockChain_1;
  m.lock2 = LockChain_2;
  m.centre1 = Center_1;
  m.centre2 = Center_2;
  m.colour1 = ColorLock_1;
  m.colour2 = ColorLock_2;
  m.count1 = gm.UnLockChain_1;
  m.count2 = gm.UnLockChain_2;
  m.open1 = gm.LockUnLock_1;
  m.open2 = gm.LockUnLock_2;
}

void BoardGimmicksPart::LoadChainMap(int iNo) {
  GameManager& gm = GM(this);
  miChainMap = iNo;
  if (iNo < 0 || iNo >= static_cast<int>(mChainMaps.size())) return;
  const MapChains& m = mChainMaps[static_cast<size_t>(iNo)];
  LockChain_1 = m.lock1;
  LockChain_2 = m.lock2;
  Center_1 = m.centre1;
  Center_2 = m.centre2;
  ColorLock_1 = m.colour1;
  ColorLock_2 = m.colour2;
  gm.UnLockChain_1 = m.count1;
  gm.UnLockChain_2 = m.count2;
  gm.LockUnLock_1 = m.open1;
  gm.LockUnLock_2 = m.open2;
}

void BoardGimmicksPart::SyncChainMap() {
  const int cur = GM(this).miCurFieldMapsIndex;
  if (cur == miChainMap || mChainMaps.empty()) return;
  StoreChainMap(miChainMap);
  LoadChainMap(cur);
}
