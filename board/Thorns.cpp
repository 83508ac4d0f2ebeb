// Thorns: a thorn under a special block (line, bomb or colour bomb) that comes to rest on it
// springs up on the next settled pass and takes the block away without letting it burst or
// count; 0.3 s later it drops again. Plain blocks rest on thorns safely.
#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "board/TileHitPart.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "stage/FieldUI.h"

namespace {

void BurstEffect(EffectType type, eng::Vec3 at) {
  if (EffectManager::Exists()) EffectManager::Instance()->AddPangEffect(type, at, 0.1f);
}

}  // namespace

void ContraptionsPart::ThornAllSetting(CellData* mCellThorn) {
  if (!mCellThorn) return;
  mCellThorn->ThornSetting();
  ThornList.push_back(mCellThorn);
}

void CellData::ThornSetting() {
  mbThornShown = true;
  ThornStart = false;
  RefreshContraptions();
}

void CellData::ThornUp() {
  if (mBType != TileType::Thorn || mFType != TileType::None || ThornStart) return;
  GameManager& gm = *GameManager::Instance();
  BlockData* b = gm.GetBlockData(miNo, miIdx);
  if (!b || b->mSType == SBlockType::None) return;
  const SBlockType s = b->mSType;
  if (s == SBlockType::VLine || s == SBlockType::HLine || s == SBlockType::Bomb || s == SBlockType::ColorBomb) {
    ThornStart = true;
    const eng::Vec3 at = b->GetObject() ? b->GetObject()->WorldPosition() : eng::Vec3{};
    if (s == SBlockType::ColorBomb) {
      for (EffectType e : {EffectType::RedBlock, EffectType::OrangeBlock, EffectType::YellowBlock,
                           EffectType::GreenBlock, EffectType::BlueBlock, EffectType::PurpleBlock})
        BurstEffect(e, at);
    } else {
      BurstEffect(GameManager::GetEffectTypeByBlockType(GameManager::GetNormalBlockType(b->mType)), at);
    }
    PlayBoardSound("Effect_Pang_Thorn");
    // Taken without a burst and without counting for any goal.
    b->Delete(true);
    bDeathWait = true;
    if (miPrevIdx < 0) {
      if (FieldUI* f = gm.Field()) f->CreateNewBlockData(miIdx);
    } else {
      isEmptyCell = true;
    }
    UpdateData();
  }
  if (mThornDownId) CancelInvoke(mThornDownId);
  mThornDownId = Invoke(0.3f, [this] {
    mThornDownId = 0;
    ThornDown();
  });
}

void CellData::ThornDown() {
  ThornStart = false;
  RefreshContraptions();
}

void GimmickPassPart::ThornGrowUp() {
  GameManager& gm = static_cast<GameManager&>(*this);
  if (gm.ThornList.empty()) return;
  for (CellData* c : gm.ThornList)
    if (c && c->miNo == gm.miCurFieldMapsIndex) c->ThornUp();
  gm.mgamestate = GameState::Matching;
}

bool GimmickPassPart::ThornTrueFalse() const {
  const GameManager& gm = static_cast<const GameManager&>(*this);
  for (const CellData* c : gm.ThornList)
    if (c && c->ThornStart) return true;
  return false;
}
