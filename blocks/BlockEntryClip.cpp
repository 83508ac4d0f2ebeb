// A refill block comes in from its spawn queue, outside the board, toward the chain's top cell:
// its pictures are cut at that cell's far edge, so only the part already inside the board shows.
#include <algorithm>
#include <functional>

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "core/GameManager.h"
#include "engine/Widgets.h"

namespace {

constexpr float kHalfCell = 37.5f;

// The block's pictures that a cut applies to.
void ForPictures(BlockData* b, const std::function<void(eng::Sprite&)>& fn) {
  eng::Object* o = b->GetObject();
  if (!o) return;
  for (const char* path : {"BaseImg", "SpriteImg"})
    if (eng::Object* c = o->Find(path))
      if (auto* sp = c->GetComponent<eng::Sprite>()) fn(*sp);
}

}  // namespace

void BlockData::LateUpdate() { ClipAtEntry(); }

void BlockData::ClipAtEntry() {
  if (miEntryIdx < 0) return;
  GameManager& gm = *GameManager::Instance();
  const CellData* top = gm.GetCellData(miNo, miEntryIdx);
  eng::Object* o = GetObject();
  if (!top || !top->GetObject() || !o || miCellIdx < 0 || mState == BlockState::None) {
    miEntryIdx = -1;
    ForPictures(this, [](eng::Sprite& s) { s.type = eng::SpriteType::Simple; });
    return;
  }
  // The way the chain falls from its top cell; blocks come in from the opposite side.
  const int d = top->miNextIdx >= 0 ? top->miNextIdx - top->miIdx : 9;
  const eng::Vec3 p = o->localPosition, c = top->GetObject()->localPosition;
  bool allIn = true;
  ForPictures(this, [&](eng::Sprite& s) {
    const bool vertical = d % 9 == 0;
    const float half = (vertical ? s.size.y : s.size.x) / 2.f;
    if (half <= 0.f) return;
    float inside = 0.f;  // length of the picture inside the board
    // The part inside is the picture's top (entering upward) or right end (entering rightward):
    // the fill starts from that side.
    bool invert = false;
    if (d == -9) {          // falls up: comes in from below
      inside = (p.y + half) - (c.y - kHalfCell);
      invert = true;
    } else if (vertical) {  // falls down: comes in from above
      inside = (c.y + kHalfCell) - (p.y - half);
    } else if (d > 0) {     // falls right: comes in from the left
      inside = (p.x + half) - (c.x - kHalfCell);
      invert = true;
    } else {                // falls left: comes in from the right
      inside = (c.x + kHalfCell) - (p.x - half);
    }
    const float share = std::clamp(inside / (2.f * half), 0.f, 1.f);
    if (share < 1.f) allIn = false;
    s.type = eng::SpriteType::Filled;
    s.fillDirection = vertical ? eng::FillDirection::Vertical : eng::FillDirection::Horizontal;
    s.fillInvert = invert;
    s.fillAmount = share;
  });
  if (allIn) {
    miEntryIdx = -1;
    ForPictures(this, [](eng::Sprite& s) {
      s.type = eng::SpriteType::Simple;
      s.fillAmount = 1.f;
      s.fillInvert = false;
    });
  }
}
