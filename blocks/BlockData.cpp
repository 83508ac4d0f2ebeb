#include "blocks/BlockData.h"

#include <sstream>

#include "board/CellData.h"
#include "core/GameManager.h"
#include "engine/Random.h"
#include "engine/Widgets.h"

namespace {

float FrameTime() { return static_cast<float>(eng::Engine::Current().DeltaTime()); }

}  // namespace

CellData* BlockData::GetCell() const {
  if (miCellIdx < 0 || !GameManager::Exists()) return nullptr;
  return GameManager::Instance()->GetCellData(miNo, miCellIdx);
}

eng::Vec3 BlockData::CellLocalPosition(int idx) const {
  GameManager* gm = GameManager::Instance();
  if (idx >= 0) {
    if (CellData* c = gm->GetCellData(miNo, idx)) return c->GetObject()->localPosition;
    return GetObject()->localPosition;
  }
  // A spawn-queue place: |idx| pitches behind the spawn cell, against its fall direction.
  CellData* s = gm->GetCellData(miNo, miNextIdxInNew);
  if (!s) return GetObject()->localPosition;
  const eng::Vec3 sp = s->GetObject()->localPosition;
  CellData* n = gm->GetCellData(miNo, s->miNextIdx);
  if (!n) return sp;
  const eng::Vec3 np = n->GetObject()->localPosition;
  return {sp.x + static_cast<float>(idx) * (np.x - sp.x), sp.y + static_cast<float>(idx) * (np.y - sp.y), sp.z};
}

// --- Set-up ---------------------------------------------------------------------------------

void BlockData::SetData(int iNo, int iCellIdx, BlockType type, int iTimeBomb) {
  miNo = iNo;
  miCellIdx = iCellIdx;
  mBlockerType = BlockType::None;
  if (type == BlockType::Random) type = GameManager::Instance()->GetRandomType_First(iNo, iCellIdx);
  mType = type;
  miTimeBombCount = iTimeBomb;
  NomalPang = false;
  SetSkillType(mType);
  InitData();
}

void BlockData::SetData_Link(int iNo, int iCellIdx, BlockType type, SBlockType stype, int iTimeBomb) {
  miNo = iNo;
  miCellIdx = iCellIdx;
  mType = type;
  mSType = stype;
  miTimeBombCount = iTimeBomb;
  mBaseAlpha = 1.f;
  InitData();
}

void BlockData::SetSkillType(BlockType type) {
  const int v = ToInt(type);
  mSType = SBlockType::None;
  if (v >= 1 && v <= 36) {
    switch ((v - 1) % 6) {
      case 1: mSType = SBlockType::VLine; break;
      case 2: mSType = SBlockType::HLine; break;
      case 3: mSType = SBlockType::Bomb; break;
      case 4: mSType = SBlockType::Count; break;
      default: break;
    }
    type = GameManager::GetNormalBlockType(type);
  }
  mType = type;
  if (mType == BlockType::Bomb01 || mType == BlockType::ColorBomb) {
    mType = BlockType::Bomb01;
    mSType = SBlockType::ColorBomb;
  }
}

void BlockData::InitData() {
  mbDeath = false;
  miMoveIdx = -999;
  mState = mType == BlockType::Empty ? BlockState::Death : BlockState::Wait;
  miMatchNo = 0;
  miProtectCount = -1;
  ColorLessBlockColor_Num = -1;
  mbCastellaShown = false;
  mbWaitChange = false;
  ChangeOneBlockChange = false;
  mWaitSBlockType = SBlockType::None;
  mTombChildList.clear();
  if (miTimeBombCount > 0) {
    miTimeBombCount += 1;
    mbTimeBomb = true;
    mbTimeBombShown = true;
  } else {
    mbTimeBomb = false;
    mbTimeBombShown = false;
  }
  mfDeathElapseTime = 0.f;
  mfDelayMakeSpElapseTime = 0.f;
  mbCheckMissionDone = false;
  DisableHint();
  UpdateData();
}

void BlockData::UpdateData() {
  mbBaseShown = mbFrameSpriteShown = mbBombSparkShown = false;
  if (mType == BlockType::BlockBlock) mSType = SBlockType::None;
  mBaseSpriteName = miCellIdx < 0 ? std::string() : GameManager::GetBlockSpriteNameByType(mType, mSType);
  switch (mSType) {
    case SBlockType::VLine:
    case SBlockType::HLine:
    case SBlockType::ColorBomb:
      mbFrameSpriteShown = miCellIdx >= 0;
      if (GetObject()) GetObject()->localScale = {1, 1, 1};
      break;
    case SBlockType::Bomb:
      mbBombSparkShown = true;
      mbBaseShown = true;
      if (GetObject()) GetObject()->localScale = {1, 1, 1};
      break;
    default:
      if (GetObject()) GetObject()->localScale = {1, 1, 1};
      mbBaseShown = true;
      break;
  }
  if (!mbTimeBomb) {
    miTimeBombCount = 0;
    mbTimeBombShown = false;
  }
  if (mType == BlockType::Bomb01 && mSType == SBlockType::None) mState = BlockState::Death;
  RefreshSprites();
}

void BlockData::RefreshSprites() {
  eng::Object* o = GetObject();
  eng::Object* base = o ? o->Find("BaseImg") : nullptr;
  auto* sp = base ? base->GetComponent<eng::Sprite>() : nullptr;
  if (!sp) return;
  // Line and colour-bomb blocks show their own pictures by name until frame animations come.
  const bool shown = (mbBaseShown || mbFrameSpriteShown) && !mBaseSpriteName.empty();
  sp->SetSpriteName(mBaseSpriteName);
  sp->SetEnabled(shown);
  sp->alpha = mBaseAlpha;
}

// --- Pending special change -----------------------------------------------------------------

void BlockData::ChangeBlockSType(SBlockType iSType) {
  if (mType == BlockType::BlockBlock) return;
  mbWaitChange = true;
  mWaitSBlockType = iSType;
}

void BlockData::WaitChangeBlockSType() {
  if (!ChangeOneBlockChange) {
    mSType = mWaitSBlockType;
    if (mSType == SBlockType::ColorBomb) mType = BlockType::Bomb01;
    if (mSType != SBlockType::Count) mbTimeBomb = false;
    OnSpecialKindApplied();
    UpdateData();
    Invoke(0.4f, [this] {
      GameManager::Instance()->mgamestate = GameState::BlockWait;
      mbWaitChange = false;
      ChangeOneBlockChange = false;
    });
  }
  for (auto& w : mTombChildList) {
    BlockData* b = w.get();
    if (b && b->mSType != SBlockType::Bomb && b->mState != BlockState::Death && b->mState != BlockState::None) return;
  }
  UpdateData();
  for (auto& w : mTombChildList)
    if (BlockData* b = w.get()) b->isTombBlock = false;
  isTombBlock = false;
  mTombChildList.clear();
}

// --- Per frame ------------------------------------------------------------------------------

void BlockData::Update() {
  if (mbDeath) return;
  GameManager* gm = GameManager::Instance();
  if (mbWaitChange) {
    WaitChangeBlockSType();
    ChangeOneBlockChange = true;
  }
  if (mbShake) {
    auto& r = eng::Random::Presentation();
    GetObject()->localPosition = mOriginalPos + eng::Vec3(r.Range(-1.f, 1.f), r.Range(-1.f, 1.f), 0) * 2.f;
  }
  switch (mState) {
    case BlockState::Wait: break;
    case BlockState::CheckMove: {
      if (gm->isTombBlockCheack()) break;
      CellData* cell = GetCell();
      if (cell && cell->bDeathWait) break;
      if (!mbWaitChange) {
        const int before = miMoveIdx;
        CheckMove(miCellIdx);
        if (miMoveIdx == before) CheckSideMove();
        if (miMoveIdx != before) Move(false);
        else if (bounceCheck) {
          bounceCheck = false;
          MoveFinishBounce();
        }
      }
      NomalPang = false;
      break;
    }
    case BlockState::Death:
      if (gm->icolorbombpang != 0 || mbWaitChange) break;
      if (mfDeathElapseTime < 0.3f) {
        mfDeathElapseTime += FrameTime();
      } else {
        Delete(true);
        return;
      }
      break;
    case BlockState::DelayDeath_2:
      miProtectCount = -1;
      if (mfDelayMakeSpElapseTime < 0.2f) {
        mfDelayMakeSpElapseTime += FrameTime();
      } else {
        mState = BlockState::Wait;
        mfDelayMakeSpElapseTime = 0.f;
      }
      break;
    default: break;
  }
  if (gm->mbStageComplete && (mState == BlockState::Wait || mState == BlockState::DelayDeath_2)) {
    CellData* cell = GetCell();
    if (cell) {
      CellData* next = gm->GetCellData(miNo, cell->miNextIdx);
      if (next && GameManager::isActiveCell(next, gm->GetBlockData(miNo, next->miIdx))) mState = BlockState::CheckMove;
    }
  }
}

// --- Pool -----------------------------------------------------------------------------------

void BlockData::Delete(bool bRemove) {
  StopAllRoutines();
  CancelInvokes();
  bColorBombTarget = isMachingtrue = isTombBlock = NomalPang = false;
  mState = BlockState::None;
  mbDeath = true;
  miMatchNo = 0;
  Save_mType = BlockType::None;
  mbCastellaShown = false;
  mBaseSpriteName.clear();
  RefreshSprites();
  GameManager* gm = GameManager::Instance();
  if (eng::Object* o = GetObject()) {
    o->localRotation = 0.f;
    if (eng::Object* pool = gm->mPoolBlockList.get()) o->SetParent(pool);
    o->SetWorldPosition({0, 0, 0});
    o->SetActive(false);
  }
  if (bRemove) gm->RemoveBlockData(this);
}

// Motion lives in BlockMotion.cpp, destruction in BlockDeath.cpp.

void BlockData::DisableHint() {
  if (isHintTweening) {
    isHintTweening = false;
    if (GetObject()) GetObject()->localPosition = mHintOriginPos;
  }
}
