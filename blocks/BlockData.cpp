/*
 * Runs a block from set-up through its frame-by-frame states to its return to the pool. SetData
 * and SetData_Link fix the kind, InitData resets the state, and UpdateData turns kind and special
 * kind into flags and a sprite name that RefreshSprites copies to the scene objects. Update then
 * acts on mState and hands falls and deaths to the motion and destruction methods. A special
 * change is first recorded by ChangeBlockSType and then applied by Update, which also ends the
 * gathering of other blocks into this one.
 */
#include "blocks/BlockData.h"

#include <sstream>

#include "board/CellData.h"
#include "core/GameManager.h"
#include "engine/Random.h"
#include "engine/Widgets.h"
#include "stage/FieldUI.h"


namespace {

float FrameTime() { return static_cast<float>(eng::Engine::Current().DeltaTime()); }

}  // namespace

CellData* BlockData::GetCell() const {
  if (miCellIdx < 0 || !GameManager::Exists()) return nullptr;
  return GameManager::Instance()->GetCellData(miNo, miCellIdx);
}

// A missing cell falls back to the block's present position, and a spawn cell without a next cell
// stands for its whole queue.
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
  // idx is negative here, which turns the step from spawn cell to next cell around: with the spawn
  // cell at y 100, the next at y 20 and idx -2, the place is 100 + (-2 x -80) = 260.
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

// Takes the kind and special kind as they are: no random pick and no splitting of variants, so
// type must already be plain.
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
    // Values 1 to 36 run in groups of six, with the variant as the remainder: 9 gives (9 - 1) % 6
    // = 2, a row-clearing HLine. Remainders 0 and 5 carry no special kind.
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
  // A colour bomb is held as the pair Bomb01 and SBlockType::ColorBomb, whichever of the two
  // values it came in as. UpdateData sends a Bomb01 without a special kind to Death.
  if (mType == BlockType::Bomb01 || mType == BlockType::ColorBomb) {
    mType = BlockType::Bomb01;
    mSType = SBlockType::ColorBomb;
  }
}

void BlockData::InitData() {
  mbDeath = false;
  miMoveIdx = -999;
  // An Empty block starts out dying, so Update takes it off the board once its death time has run.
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
    // A count of 5 is stored as 6. Calling InitData again on a live time bomb would add another
    // one.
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
      // A plain block must not keep a bomb's pulse. The bomb case above leaves a running pulse
      // alone, so a redraw does not cut it.
      if (mType != BlockType::ColorLessBlock) StopBombTween();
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
  RefreshCastella();
  DepthControll();
}

void BlockData::DepthControll() {
  GameManager* gm = GameManager::Instance();
  if (gm->iSpecialPang > 0) return;
  CellData* cell = GetCell();
  if (!cell) return;
  // With a front depth of 20 the block's pictures go to 16, the shine to 17, the cover to 19, its
  // sugar to 20 and its number to 21, so the cover lies over the block and the number over the
  // cover.
  const int d = cell->mFrontDepth;
  eng::Object* o = GetObject();
  if (!o) return;
  auto set = [&](const char* path, int depth) {
    if (eng::Object* c = o->Find(path))
      if (auto* sp = c->GetComponent<eng::Sprite>()) sp->depth = depth;
  };
  set("BaseImg", d - 4);
  set("SpriteImg", d - 4);
  set("BaseImg/boomSpark", d - 4);
  set("Shine", d - 3);
  set("Castella", d - 1);
  set("Castella/Sugar", d);
  set("Castella/CastellaLevel", d + 1);
}

// --- Presentation ---------------------------------------------------------------------------

void BlockData::StartShakeBlockObj() {
  if (!GetObject()) return;
  // A second start while shaking keeps the first resting place, as the present position is already
  // a trembling one.
  if (!mbShake) mOriginalPos = GetObject()->localPosition;
  mbShake = true;
}

void BlockData::StopShakeBlock() {
  if (!mbShake) return;
  mbShake = false;
  if (GetObject()) GetObject()->localPosition = mOriginalPos;
}

void BlockData::SetBlockColor(eng::Color color) {
  eng::Object* o = GetObject();
  for (const char* path : {"BaseImg", "SpriteImg"})
    if (eng::Object* c = o ? o->Find(path) : nullptr)
      if (auto* sp = c->GetComponent<eng::Sprite>()) sp->color = color;
}

void BlockData::StopBombTween() {
  if (!isTweenOn && !mScaleTween) return;
  mScaleTween.Cancel();
  mScaleTween = {};
  isTweenOn = false;
  if (GetObject()) GetObject()->localScale = {1, 1, 1};
}

void BlockData::SetBombTween() {
  isBlindBomb = false;
  FieldUI* field = GameManager::Instance()->Field();
  // This runs each frame, so the branches must not repeat their work: isHintMove remembers that
  // the pulse was already stopped for this hint, and the last branch starts a pulse when none is
  // running. Once the hint is gone, that branch brings the pulse back.
  if (isHintTweening) {
    if (!isHintMove) {
      StopBombTween();
      isHintMove = true;
    }
  } else if (field && field->isShowSkill) {
    StopBombTween();
  } else if (!isTweenOn || !mScaleTween) {
    if (!GetObject()) return;
    StartScalePulse(mBlockTween.bombBaseFrom, mBlockTween.bombBaseTo, mBlockTween.bombDuration);
    isHintMove = false;
  }
}

void BlockData::EnableHint(Direction dir) {
  eng::Object* o = GetObject();
  if (!o) return;
  if (dir == Direction::None) {
    // Toward the cell that the hinted move swaps with.
    const GameManager& gm = *GameManager::Instance();
    const int target = gm.iHintMoveIndex;
    dir = GameManager::CheckHintBlockMoveDir(miCellIdx % 9, miCellIdx / 9, target % 9, target / 9);
    if (dir == Direction::None) return;
  }
  // Puts the block back on its resting place first. Otherwise a hint started during a hint would
  // take a point of the wobble as its origin, and the block would drift.
  if (isHintTweening) DisableHint();
  mHintOriginPos = o->localPosition;
  isHintTweening = true;
  eng::Vec3 to = mHintOriginPos;
  switch (dir) {
    case Direction::Left: to.x -= 5.f; break;
    case Direction::Right: to.x += 5.f; break;
    case Direction::Up: to.y += 5.f; break;
    default: to.y -= 5.f; break;
  }
  // Out 0.7 s, back 0.7 s, again until cleared.
  mHintTween = eng::Tweens::MoveLocal(o, to, 0.7f)
                   .SetEase(eng::Ease::OutBack)
                   .SetLoops(-1, eng::LoopType::PingPong)
                   .SetOwner(this);
}

void BlockData::ShowShine() {
  if (mShineCheckId) CancelInvoke(mShineCheckId);
  // Starting from -1, the step below shows frame 0 at once; frames 1, 2 and 3 follow at 0.1, 0.2
  // and 0.3 s, and the shine hides at 0.4 s.
  mShineFrame = -1;
  ShineStep();
}

void BlockData::ShineStep() {
  // Every 0.1 s the next frame; after frame 3 the shine stops and hides.
  mShineCheckId = 0;
  if (mShineFrame >= 3) {
    StopShine();
    return;
  }
  ++mShineFrame;
  if (eng::Object* s = GetObject() ? GetObject()->Find("Shine") : nullptr) {
    s->SetActive(true);
    if (auto* sp = s->GetComponent<eng::Sprite>()) sp->SetSpriteName("Shine_" + std::to_string(mShineFrame));
  }
  mShineCheckId = Invoke(0.1f, [this] { ShineStep(); });
}

void BlockData::StopShine() {
  if (mShineCheckId) CancelInvoke(mShineCheckId);
  mShineCheckId = 0;
  mShineFrame = -1;
  if (eng::Object* s = GetObject() ? GetObject()->Find("Shine") : nullptr) s->SetActive(false);
}

void BlockData::RefreshSprites() {
  eng::Object* o = GetObject();
  eng::Object* base = o ? o->Find("BaseImg") : nullptr;
  auto* sp = base ? base->GetComponent<eng::Sprite>() : nullptr;
  if (!sp) return;
  // Line blocks, colour bombs and bubble sources play their frames on the frame sprite; a
  // template without one keeps their still picture on the base sprite.
  const bool animated = RefreshFrameSprite();
  const bool shown = (mbBaseShown || mbFrameSpriteShown) && !mBaseSpriteName.empty() && !animated;
  sp->SetSpriteName(mBaseSpriteName);
  sp->SetEnabled(shown);
  sp->alpha = mBaseAlpha;
  if (eng::Object* spark = base->Find("boomSpark")) spark->SetActive(shown && mbBombSparkShown);
  // A special block shows no idle shine.
  if (mSType != SBlockType::None && mShineFrame >= 0) StopShine();
}

// --- Pending special change -----------------------------------------------------------------

void BlockData::ChangeBlockSType(SBlockType iSType) {
  if (mType == BlockType::BlockBlock) return;
  // Records the change and leaves mSType as it is until Update applies it. While mbWaitChange is
  // set, the CheckMove state looks for no fall and the Death state does not delete the block.
  mbWaitChange = true;
  mWaitSBlockType = iSType;
  if (iSType == SBlockType::ColorBomb) PlayBoardSound("Effect_Voice_CreateColorBomb");
  else if (iSType == SBlockType::Bomb) PlayBoardSound("Effect_Voice_CreateBomb");
}

void BlockData::WaitChangeBlockSType() {
  // Update calls this every frame until the wait ends and sets ChangeOneBlockChange after the
  // first call, so the change, its tween and the 0.4 s timer start once. Later calls come down to
  // FinishGathering.
  if (!ChangeOneBlockChange) {
    mSType = mWaitSBlockType;
    if (mSType == SBlockType::ColorBomb) mType = BlockType::Bomb01;
    if (mSType != SBlockType::Count) mbTimeBomb = false;
    OnSpecialKindApplied();
    UpdateData();
    // The new special swells once, then redraws at its own scale.
    if (eng::Object* o = GetObject()) {
      // The block's one scale tween: a bomb's pulse takes it over once the block rests.
      StopBombTween();
      mScaleTween = eng::Tweens::Scale(o, mBlockTween.bombBaseTo, mBlockTween.bombDuration)
          .From(mBlockTween.bombBaseFrom)
          .SetOwner(this)
          .OnComplete([w = eng::Weak<BlockData>(this)] {
            // The block may be gone or back in the pool when the tween ends, hence the weak handle
            // and the mbDeath test.
            if (BlockData* b = w.get(); b && !b->mbDeath) b->UpdateData();
          });
    }
    if (CellData* cell = GetCell()) cell->UpdateData();
    Invoke(0.4f, [this] {
      GameManager::Instance()->mgamestate = GameState::BlockWait;
      mbWaitChange = false;
      ChangeOneBlockChange = false;
    });
  }
  FinishGathering();
}

void BlockData::FinishGathering() {
  for (auto& w : mTombChildList) {
    BlockData* b = w.get();
    // One gathered block that is still alive puts everything off to a later frame. States Death
    // and None count as gone, expired handles are ignored, and a block with the Bomb kind is not
    // waited for.
    if (b && b->mSType != SBlockType::Bomb && b->mState != BlockState::Death && b->mState != BlockState::None) return;
  }
  UpdateData();
  // The gathered blocks' cells take the hit that their tiles were spared while the blocks flew.
  GameManager* gm = GameManager::Instance();
  for (auto& w : mTombChildList) {
    BlockData* b = w.get();
    if (!b) continue;
    if (CellData* cell = b->GetCell(); cell && cell->mFType != TileType::None)
      gm->FrontDeath(cell, false, BlockType::None, false);
    b->isTombBlock = false;
  }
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
  } else if (isTombBlock && !mTombChildList.empty()) {
    // Blocks gathered into this special that were still flying or bursting when its change
    // ended (a colour bomb's burst holds them): the gathering ends once they are gone, or every
    // falling block would wait for it for ever.
    FinishGathering();
  }
  if (mbShake) {
    // Two units times a random point inside the unit sphere.
    auto& r = eng::Random::Presentation();
    eng::Vec3 p;
    do {
      p = eng::Vec3(r.Range(-1.f, 1.f), r.Range(-1.f, 1.f), r.Range(-1.f, 1.f));
    } while (p.x * p.x + p.y * p.y + p.z * p.z > 1.f);
    // The offset is taken from the stored resting place, not from the last frame's position, so
    // the trembling stays within 2 units and cannot wander.
    GetObject()->localPosition = mOriginalPos + p * 2.f;
  }
  switch (mState) {
    case BlockState::Wait: {
      CellData* cell = GetCell();
      if (!cell) break;
      const int f = ToInt(cell->mFType);
      // The range test relies on BlindLv1 to BlindLv4 being consecutive. A bomb under a blind or
      // in endless ice takes this branch and so starts no pulse.
      if ((f >= ToInt(TileType::BlindLv1) && f <= ToInt(TileType::BlindLv4)) || GameManager::IsInfinityFreezing(cell))
        SetBlockDisableTween();
      else if (mSType == SBlockType::Bomb)
        SetBombTween();
      break;
    }
    case BlockState::Move:
      StopBombTween();
      DepthControll();
      break;
    case BlockState::CheckMove: {
      // The blocks of a stage's other maps wait where they are: the falls below are worked out
      // on the cells of the map in play.
      if (miNo != gm->miCurFieldMapsIndex) break;
      if (gm->isTombBlockCheack()) break;
      StopBombTween();
      CellData* cell = GetCell();
      if (cell && cell->bDeathWait) break;
      if (!mbWaitChange && (mType == BlockType::Artifact || mType == BlockType::Artifact_B) && cell &&
          miCellIdx >= 0 && cell->mbArtifactEnd && gm->miDragMove == 0) {
        // An artifact that reaches an exit leaves the board.
        cell->Cell_GoalstartCorution();
        Death(true, true, false, false);
        break;
      }
      if (!mbWaitChange) {
        // CheckMove and CheckSideMove report a way to go by changing miMoveIdx. The diagonal is
        // tried only when the straight fall finds nothing, and a block with neither plays its
        // landing bounce once, as bounceCheck is cleared first.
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
      DepthControll();
      break;
    }
    case BlockState::Death:
      // The death clock stands still while icolorbombpang is non-zero or a special change is
      // pending. After that it needs 0.3 s of frame time before the block goes back to the pool.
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
  // On a completed stage a resting block goes back to looking for a fall as soon as the next cell
  // on its path passes isActiveCell.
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
  // Whatever could call back into the block is stopped first; a late timer or tween would
  // otherwise change a pooled block, or one already in use again.
  StopAllRoutines();
  CancelInvokes();
  if (GetObject()) eng::Tweens::Cancel(GetObject());
  mScaleTween = {};
  mHintTween = {};
  isTweenOn = isHintMove = isHintTweening = mbShake = false;
  mShineCheckId = 0;
  mShineFrame = -1;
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
  // Without a running wobble mHintOriginPos is out of date, and restoring it would make the block
  // jump to an old place. InitData relies on this test, as it calls here on each set-up.
  if (isHintTweening) {
    isHintTweening = false;
    mHintTween.Cancel();
    mHintTween = {};
    if (GetObject()) GetObject()->localPosition = mHintOriginPos;
  }
}
