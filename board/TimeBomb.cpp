// The time bomb's explosion: a fired bomb shakes for 1.5 s, its group leaves the board, and its
// blast sweeps outward from the parent cell in square rings, one ring every 0.12 s, up to eight
// cells away. The colour-bomb counter holds the board for the whole explosion.
#include "board/TimeBomb.h"

#include "blocks/BlockData.h"
#include "blocks/BurstHits.h"
#include "board/CellData.h"
#include "board/TileHitPart.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"

namespace {

GameManager& GM() { return *GameManager::Instance(); }

eng::Vec3 WorldOf(const CellData* c) { return c && c->GetObject() ? c->GetObject()->WorldPosition() : eng::Vec3{}; }

}  // namespace

void CellData::TimeBombPang(int index) {
  if (mbTimeBombShaking || mTimeBombShake.IsActive()) return;
  GameManager& gm = GM();
  gm.iColorBombPang(gm.iColorBombPang() + 1);
  const bool jewel = mBType == TileType::JewelTile;
  TimeIndex = index;
  mbTimeBombShaking = true;
  if (eng::Object* bomb = mTimebombObj.get()) {
    bomb->localRotation = -6.f;
    mTimeBombShake = eng::Tweens::Rotate(bomb, 6.f, 0.05f).SetLoops(-1, eng::LoopType::PingPong).SetOwner(this);
  }
  // The explosion is timed by the game manager: it must give the counter back even when the
  // cell is gone by then.
  eng::Weak<CellData> self(this);
  gm.Invoke(1.5f, [self, jewel] {
    GameManager& g = GM();
    CellData* p = self.get();
    if (!p) {
      g.iColorBombPang(g.iColorBombPang() - 1);
      return;
    }
    if (EffectManager::Exists()) EffectManager::Instance()->AddColorColorBombEffect(WorldOf(p));
    g.SetDestroyTimeBombGroup(p->TimeIndex);
    g.StartRoutine(p->Co_TimeBombPang(jewel));
    p->mTimeBombShake.Cancel();
    p->mTimeBombShake = {};
    p->mbTimeBombShaking = false;
    if (eng::Object* bomb = p->mTimebombObj.get()) {
      bomb->localRotation = 0.f;
      bomb->SetActive(false);
    }
  });
}

eng::Routine CellData::Co_TimeBombPang(bool bJewelTile) {
  GameManager& gm = GM();
  // The routine runs on the game manager: read the parent's place once, while it is there.
  const CellData* p = gm.GetCellData(TimeIndex);
  if (!p) {
    gm.iColorBombPang(gm.iColorBombPang() - 1);
    co_return;
  }
  const int x = p->miX, y = p->miY, no = p->miNo;
  for (int r = 1; r <= 8; ++r) {
    for (int idx : burst::RingOrder(x, y, r)) {
      if (idx == kNoCell) continue;
      if (CellData* c = gm.GetCellData(no, idx)) c->ColorBombX2DeathCheck(idx, bJewelTile);
    }
    if (r < 8) co_await eng::WaitForSeconds(0.12);
  }
  gm.iColorBombPang(gm.iColorBombPang() - 1);
  co_await eng::NextFrame();
}

void CellData::ColorBombX2DeathCheck(int _index, bool _isJewelTile) {
  if (_index == kNoCell) return;
  GameManager& gm = GM();
  CellData* cell = gm.GetCellData(_index);
  if (!cell) return;
  BurstPart::ReportHit(_index, BurstHit::Ring);
  const bool anyFront = cell->mFType != TileType::None;
  if (BlockData* b = gm.GetBlockData(_index); b && b->miCellIdx >= 0) {
    const int t = ToInt(b->mType);
    const bool survives = (t >= 38 && t <= 40) || b->mSType == SBlockType::ColorBomb;
    if (survives) {
      if (anyFront) gm.FrontDeath(cell, true, BlockType::None, false);
      return;
    }
    if (anyFront) gm.FrontDeath(cell, false, BlockType::None, false);
    else b->Death(true, false, false, true);
    if (_isJewelTile && !GameManager::IsExistFrontTile(cell) && GameManager::CheckPossibleBreeding(cell)) {
      PlayBoardSound("Effect_Pang_JewelDust");
      gm.CheckMissionBlockEffect(MissionType::JewelTile, BlockType::None, 0, WorldOf(cell));
      cell->mBType = TileType::JewelTile;
      cell->UpdateData();
    }
    return;
  }
  if (anyFront) gm.FrontDeath(cell, true, BlockType::None, false);
  else if (cell->mBType != TileType::None && cell->mBType != TileType::JewelTile) gm.BackDeath(cell, true);
}

// --- The component's blast -------------------------------------------------------------------

void TimeBomb::ColorBombColorBombPang() {
  GameManager& gm = GM();
  gm.iColorBombPang(gm.iColorBombPang() + 1);
  PlayBoardSound("Effect_Pang_TimeBomb_Blast");
  // Timed by the game manager, so the counter comes back even if this object goes first.
  gm.StartRoutine(Co_Blast());
}

eng::Routine TimeBomb::Co_Blast() {
  GameManager& gm = GM();
  const eng::Vec3 at = GetObject() ? GetObject()->WorldPosition() : eng::Vec3{};
  eng::Object* ani = EffectManager::Exists() ? EffectManager::Instance()->AddColorBomb_ColorBombSpriteAni(at) : nullptr;
  eng::Weak<eng::Object> aniW(ani);
  co_await eng::WaitForSeconds(1.35);
  if (eng::Object* a = aniW.get()) a->SetActive(false);
  if (EffectManager::Exists()) EffectManager::Instance()->AddColorBombEffect(at);
  int cells = 0;
  if (!gm.mCellDataDicList.empty())
    for (const auto& c : gm.mCellDataDicList[0]) cells += c ? 1 : 0;
  for (int idx = 0; idx < cells; ++idx) {
    CellData* cell = gm.GetCellData(idx);
    if (!cell) continue;
    if (GameManager::IsExistFrontTile(cell)) {
      gm.FrontDeath(cell, false, BlockType::None, false);
      continue;
    }
    BlockData* b = gm.GetBlockData(idx);
    if (b && b->miCellIdx >= 0 && b->mType != BlockType::Artifact && b->mType != BlockType::Artifact_B &&
        b->mSType != SBlockType::ColorBomb)
      b->Death(true, false, false, false);
  }
  gm.iColorBombPang(gm.iColorBombPang() - 1);
}
