// The frame animations of blocks: line blocks run a glint along their band (10 frames a
// second), colour bombs twinkle (20), bubble sources let bubbles rise (4). The frames are the
// block's picture name with "_0", "_1", ... (art: board_block_frames.json).
#include <string>
#include <vector>

#include "blocks/BlockData.h"
#include "engine/Animation.h"
#include "engine/Widgets.h"

namespace {

struct Frames {
  std::string base;
  int count = 0;
  float fps = 0.f;
};

Frames FramesOf(const BlockData& b, const std::string& picture) {
  if (b.miCellIdx < 0) return {};
  switch (b.mSType) {
    case SBlockType::VLine:
    case SBlockType::HLine: return picture.empty() ? Frames{} : Frames{picture, 4, 10.f};
    case SBlockType::ColorBomb: return picture.empty() ? Frames{} : Frames{picture, 6, 20.f};
    default: break;
  }
  if (b.mType == BlockType::Bubble_CancerLv1) return {"BarrelLv1", 4, 4.f};
  if (b.mType == BlockType::Bubble_CancerLv2) return {"BarrelLv2", 4, 4.f};
  return {};
}

}  // namespace

bool BlockData::RefreshFrameSprite() {
  eng::Object* o = GetObject();
  eng::Object* frame = o ? o->Find("SpriteImg") : nullptr;
  auto* sp = frame ? frame->GetComponent<eng::Sprite>() : nullptr;
  auto* ani = frame ? frame->GetComponent<eng::SpriteAnimation>() : nullptr;
  if (!sp || !ani) return false;
  const Frames f = FramesOf(*this, mBaseSpriteName);
  if (f.count == 0) {
    frame->SetActive(false);
    return false;
  }
  std::vector<std::string> names;
  for (int i = 0; i < f.count; ++i) names.push_back(f.base + "_" + std::to_string(i));
  if (ani->frames != names) {
    ani->SetFrames(std::move(names));
    ani->ResetToBeginning();
  }
  ani->framesPerSecond = f.fps;
  ani->loop = true;
  sp->alpha = mBaseAlpha;
  frame->SetActive(true);
  // Under ice a line block or colour bomb holds its first frame.
  const bool frozen = (isBlindLine && (mSType == SBlockType::VLine || mSType == SBlockType::HLine)) ||
                      (isBlindColorBomb && mSType == SBlockType::ColorBomb);
  if (frozen) {
    ani->SetFrame(0);
    ani->Pause();
  } else if (!ani->IsPlaying()) {
    ani->Play();
  }
  return true;
}
