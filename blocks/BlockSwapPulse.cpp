// The block's scale pulses: the bomb's and the swap skill's on the block chosen first.
#include "blocks/BlockData.h"
#include "engine/Tween.h"

void BlockData::StartScalePulse(eng::Vec3 from, eng::Vec3 to, float duration) {
  eng::Object* o = GetObject();
  if (!o) return;
  mScaleTween.Cancel();
  o->localScale = from;
  mScaleTween = eng::Tweens::Scale(o, to, duration)
                    .SetLoops(-1, eng::LoopType::PingPong)
                    .SetEase(eng::Ease::InOutSine)
                    .SetOwner(this);
  isTweenOn = true;
}

void BlockData::StartSwapPulse() {
  StartScalePulse(mBlockTween.swapBaseFrom, mBlockTween.swapBaseTo, mBlockTween.swapDuration);
}

void BlockData::EndSwapPulse() {
  eng::Object* o = GetObject();
  if (o) eng::Tweens::Cancel(o);
  mScaleTween.Cancel();
  mScaleTween = {};
  isTweenOn = false;
  if (o) o->localScale = {1, 1, 1};
  // A bomb goes back to its own pulse, the others to their pictures.
  if (mSType == SBlockType::Bomb) SetBombTween();
  UpdateData();
}
