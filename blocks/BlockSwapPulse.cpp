// The swap skill's pulse on the block chosen first, and its end.
#include "blocks/BlockData.h"
#include "engine/Tween.h"

void BlockData::StartSwapPulse() {
  eng::Object* o = GetObject();
  if (!o) return;
  mScaleTween.Cancel();
  o->localScale = mBlockTween.swapBaseFrom;
  mScaleTween = eng::Tweens::Scale(o, mBlockTween.swapBaseTo, mBlockTween.swapDuration)
                    .SetLoops(-1, eng::LoopType::PingPong)
                    .SetEase(eng::Ease::InOutSine)
                    .SetOwner(this);
  isTweenOn = true;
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
