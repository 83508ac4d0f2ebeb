/*
 * Animates the pieces of a burst and the beams of a colour bomb; no board cell is hit from here. A
 * piece is started by one of three run calls, which store their arguments, fly it by a delayed
 * tween or hold it as a blast, and end in ReturnToPool, which resets it for the next use. The
 * caller must place the piece first, because a flight's target is computed from its position at
 * the time of the call. A beam is given its two ends, then its colour, and its line follows the
 * moving impact frame by frame.
 */
#include "blocks/PangBlock.h"

#include <cmath>

#include "board/TileHitPart.h"
#include "core/GameManager.h"
#include "engine/Effects.h"
#include "engine/Widgets.h"

namespace {

// A line piece travels 1.79 board-world units; our world is in UI units.
constexpr float kLineTravel = 1.79f / 0.0015625f;
// Added to a local position, while kLineTravel (about 1145.6) is added to a world position. Over a
// 1 s flight, 1150 units at 75 units a cell is one cell about every 0.065 s.
constexpr float kLineBombTravel = 1150.f;

// Screen directions: rows grow downward, so Up is the positive y on screen.
eng::Vec3 Along(Direction d, float dist) {
  switch (d) {
    case Direction::Left: return {-dist, 0, 0};
    case Direction::Right: return {dist, 0, 0};
    case Direction::Up: return {0, dist, 0};
    case Direction::Down: return {0, -dist, 0};
    default: return {};
  }
}

std::string PieceName(const char* prefix, int x, int y) {
  return std::string(prefix) + std::to_string(x) + "x" + std::to_string(y);
}

}  // namespace

// --- PangBlock -------------------------------------------------------------------------------

void PangBlock::Awake() {
  eng::Object* o = GetObject();
  // The named child wins; failing that, whatever sprite the child search yields. mImgBase can
  // still be null, so its users test it.
  if (eng::Object* img = o->Find("Img")) mImgBase = img->GetComponent<eng::Sprite>();
  if (!mImgBase) mImgBase = o->GetComponentInChildren<eng::Sprite>(true);
  mCollider = o->GetComponentInChildren<eng::BoxCollider>(true);
}

void PangBlock::Store(BlockType type, SBlockType sType, Direction dir, bool bJewelTile, float fDelay,
                      bool bCheckSPang) {
  mType = type;
  mSType = sType;
  mDir = dir;
  mbJewelTile = bJewelTile;
  mfDelayTime = fDelay;
  mbCheckSPang = bCheckSPang;
  mfElapseTime = 0.f;
}

void PangBlock::Run(BlockType type, SBlockType sType, int iX, int iY, Direction dir, bool bJewelTile, float fDelay,
                    bool bCheckSPang) {
  Store(type, sType, dir, bJewelTile, fDelay, bCheckSPang);
  // Pang marks the wait before the flight; the delayed call below changes it to Move.
  mState = PBlockState::Pang;
  eng::Object* o = GetObject();
  o->SetName(PieceName("PangBlock_", iX, iY));
  if (mImgBase) {
    mImgBase->SetSpriteName(GameManager::GetBlockSpriteNameByType(type, sType));
    mImgBase->SetEnabled(true);
  }
  // Fixed now, in world space, before the delay: moving the piece during the wait changes where it
  // starts but not where it ends.
  mTarget = o->WorldPosition() + Along(dir, kLineTravel);
  if (eng::Object* trail = o->Find("Trail")) {
    // Left keeps 90 and Up keeps 0; the two lines below overrule this for Down (180) and Right
    // (-90).
    trail->localRotation = (dir == Direction::Left || dir == Direction::Right) ? 90.f : 0.f;
    if (dir == Direction::Down) trail->localRotation = 180.f;
    if (dir == Direction::Right) trail->localRotation = -90.f;
  }
  mDelayId = Invoke(fDelay, [this] {
    // The call has fired, so its id is dropped; otherwise ReturnToPool would try to cancel a spent
    // id.
    mDelayId = 0;
    eng::Object* self = GetObject();
    self->SetActive(true);
    if (eng::Object* trail = self->Find("Trail")) trail->SetActive(true);
    mState = PBlockState::Move;
    PlayBoardSound("Effect_UseLine");
    // At the speed of the line's hits (one cell every 0.065 s).
    eng::Tweens::Move(self, mTarget, 1.f).SetEase(eng::Ease::Linear).SetOwner(this).OnComplete([this] {
      LineBombFinish();
    });
  });
}

void PangBlock::LingBombPangRun(BlockType type, SBlockType sType, int iX, int iY, Direction dir, bool bJewelTile,
                                float fDelay, bool bCheckSPang) {
  Store(type, sType, dir, bJewelTile, fDelay, bCheckSPang);
  mState = PBlockState::Pang;
  eng::Object* o = GetObject();
  o->SetName(PieceName("PangBlock_", iX, iY));
  // A piece typed VLine or HLine keeps the sprite it already has.
  if (mImgBase && sType != SBlockType::VLine && sType != SBlockType::HLine)
    mImgBase->SetSpriteName(GameManager::GetBlockSpriteNameByType(type, sType));
  // Local space, matched by MoveLocal below, whereas Run uses world space for both. The target and
  // the tween must stay in the same space.
  mTarget = o->localPosition + Along(dir, kLineBombTravel);
  mDelayId = Invoke(fDelay, [this] {
    mDelayId = 0;
    eng::Object* self = GetObject();
    self->SetActive(true);
    mState = PBlockState::Move;
    // The flight starts only when the growth completes: with fDelay 0.35 it begins at about 0.85 s
    // and ends at about 1.85 s.
    eng::Tweens::Scale(self, 1.5f, 0.5f).SetEase(eng::Ease::OutQuad).SetOwner(this).OnComplete([this] {
      eng::Tweens::MoveLocal(GetObject(), mTarget, 1.f).SetEase(eng::Ease::Linear).SetOwner(this).OnComplete([this] {
        LineBombFinish();
      });
    });
  });
}

// The blast starts at once; fDelay is merely stored. Tweens draw it while Co_BombWait times the
// return to the pool.
void PangBlock::RunBomb(BlockType type, SBlockType sType, int iX, int iY, bool bJewelTile, float fDelay,
                        bool bCheckSPang) {
  eng::Object* o = GetObject();
  o->SetActive(true);
  Store(type, sType, Direction::None, bJewelTile, fDelay, bCheckSPang);
  mState = PBlockState::PangBomb;
  o->SetName(PieceName("PangBomb_", iX, iY));
  if (mImgBase) {
    mImgBase->SetSpriteName(GameManager::GetBlockSpriteNameByType(type, sType));
    mImgBase->SetEnabled(true);
  }
  // The blast: a flash that swells and fades, and a shock ring running out over the area.
  for (const char* part : {"Flash", "Shock"}) {
    eng::Object* c = o->Find(part);
    auto* sp = c ? c->GetComponent<eng::Sprite>() : nullptr;
    if (!sp) continue;
    // The parts are told apart by their first letter. The shock grows from 0.2 in 0.3 s, the flash
    // from 0.4 in 0.2 s, and both fade out in 0.35 s.
    const bool shock = part[0] == 'S';
    c->localScale = {shock ? 0.2f : 0.4f, shock ? 0.2f : 0.4f, 1};
    sp->alpha = 1.f;
    eng::Tweens::Scale(c, 1.f, shock ? 0.3f : 0.2f).SetEase(eng::Ease::OutQuad).SetOwner(this);
    eng::Tweens::Alpha(sp, 0.f, 0.35f).SetEase(eng::Ease::InQuad).SetOwner(this);
  }
  if (mImgBase) {
    mImgBase->alpha = 1.f;
    // The block's picture is gone after 0.2 s, before the blast parts; ReturnToPool sets its alpha
    // back to 1 for the next use.
    eng::Tweens::Alpha(mImgBase, 0.f, 0.2f).SetOwner(this);
  }
  Bomb();
}

void PangBlock::Bomb() { StartRoutine(Co_BombWait(), "Co_BombWait"); }

eng::Routine PangBlock::Co_BombWait() {
  mState = PBlockState::Bomb;
  // The piece shows the blast a little longer than the board is held.
  const float wait = std::max(GameManager::Instance()->mfSpeed_BombPang, 0.35f);
  // The floor of 0.35 s equals the fade time in RunBomb. With mfSpeed_BombPang at 0.2 the wait is
  // 0.35 s, at 0.5 it is 0.5 s, so the fade is not cut short.
  co_await eng::WaitForSeconds(wait);
  BombFinish();
}

void PangBlock::BombFinish() {
  // The bomb burst releases its own hold on the board (on its own timer): a burst whose piece
  // could not be taken from a spent pool must not hold the board for ever.
  ReturnToPool();
}

void PangBlock::LineBombFinish() { ReturnToPool(); }

eng::Routine PangBlock::Co_LineBombFinish() {
  co_await eng::WaitUntil([] { return GameManager::Instance()->icolorbombpang == 0; });
  LineBombFinish();
}

void PangBlock::ReturnToPool() {
  // A delayed start still pending would show the piece and set it flying after it had gone back.
  if (mDelayId) CancelInvoke(mDelayId);
  mDelayId = 0;
  eng::Object* o = GetObject();
  // Must come before the resets below, or a running tween could overwrite the restored scale and
  // position.
  eng::Tweens::Cancel(o);
  mState = PBlockState::None;
  mSType = SBlockType::None;
  if (mImgBase) mImgBase->alpha = 1.f;
  o->localScale = {1, 1, 1};
  o->localRotation = 0.f;
  if (eng::Object* trail = o->Find("Trail")) trail->SetActive(false);
  GameManager* gm = GameManager::Instance();
  if (eng::Object* pool = gm->mPoolPangBlockList.get()) o->SetParent(pool);
  // Set after the change of parent, so that the zero is relative to the pool object.
  o->localPosition = {0, 0, 0};
  o->SetActive(false);
}

// --- ColorBombBeam ---------------------------------------------------------------------------

void ColorBombBeam::Awake() {
  eng::Object* o = GetObject();
  if (eng::Object* l = o->Find("Lightning Beam")) mLineRenderer = l->GetComponent<eng::LineRenderer>();
  if (!mLineRenderer) mLineRenderer = o->GetComponent<eng::LineRenderer>();
  mStart = o->Find("LightningBeamStart");
  mEnd = o->Find("LightningBeamImpact");
  if (mEnd)
    if (eng::Object* rings = mEnd->Find("Rings")) mEnd_Rings = rings->GetComponent<eng::ParticleSystem>();
}

void ColorBombBeam::SettingLineRenderer(eng::Vec3 _startPos, eng::Vec3 _endPos) {
  mIsMoving = true;
  mEndPos = _endPos;
  if (mStart) mStart->SetWorldPosition(_startPos);
  // Both ends begin at the start point, so the beam has no length until the impact moves.
  if (mEnd) mEnd->SetWorldPosition(_startPos);
  if (mLineRenderer) {
    mLineRenderer->worldSpace = true;
    mLineRenderer->SetPositionCount(2);
    mLineRenderer->SetPosition(0, _startPos);
    mLineRenderer->SetPosition(1, _startPos);
    // Over the board, and over the tutorial's dimmer while the tutorial runs.
    mLineRenderer->depth = GameManager::Instance()->isTutorialProgress ? 55 : 30;
  }
  if (mEnd) {
    // The impact's glow and rings are round, so it is not turned toward the start: unturned, the
    // software renderer copies them instead of rasterising turned triangles.
    mEnd->localRotation = 0.f;
    // Beam objects are reused; a move left from an earlier use would go on pulling the impact
    // toward the old end.
    mMove.Cancel();
    mMove = eng::Tweens::Move(mEnd, _endPos, 0.2f).SetEase(eng::Ease::OutExpo).SetOwner(this).OnComplete([this] {
      // Sets the exact end point, since Update stops following once mIsMoving is false.
      if (mLineRenderer) mLineRenderer->SetPosition(1, mEndPos);
      mIsMoving = false;
    });
    if (mEnd_Rings) mEnd_Rings->Play();
  } else if (mLineRenderer) {
    // Without an impact object there is nothing to follow, so the line takes its full length at
    // once.
    mLineRenderer->SetPosition(1, _endPos);
    mIsMoving = false;
  }
}

void ColorBombBeam::SettingColor(BlockType _blockType) {
  switch (_blockType) {
    case BlockType::RedBlock: color = {1, 0, 0, 1}; break;
    case BlockType::OrangeBlock: color = {1, 0.74f, 0, 1}; break;
    case BlockType::YellowBlock: color = {1, 1, 0, 1}; break;
    case BlockType::GreenBlock: color = {0, 1, 0, 1}; break;
    case BlockType::BlueBlock: color = {0.11f, 0.7f, 1, 1}; break;
    case BlockType::PurpleBlock: color = {0.84f, 0.1f, 0.84f, 1}; break;
    default: break;
  }
  if (mLineRenderer) {
    mLineRenderer->color = color;
    mLineRenderer->endColor = color;
    mLineRenderer->useEndColor = true;
  }
  if (mEnd)
    if (auto* ps = mEnd->GetComponent<eng::ParticleSystem>()) ps->color = color;
  if (mEnd_Rings) mEnd_Rings->color = color;
}

void ColorBombBeam::Update() {
  mScroll -= static_cast<float>(eng::Engine::Current().DeltaTime());
  // The tween moves the impact and point 1 is copied from it; point 0 stays at the start.
  if (mIsMoving && mLineRenderer && mEnd) mLineRenderer->SetPosition(1, mEnd->WorldPosition());
}
