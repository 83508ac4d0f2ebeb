/*
 * Matches a cell's four edge arrows to its mExtend flags, using child pieces that are kept and
 * reused from one call to the next.
 */
#include "board/ExtendLooks.h"

#include "board/CellData.h"
#include "board/GimmickLooks.h"
#include "engine/Widgets.h"

namespace extendlook {

void Refresh(CellData* cell) {
  if (!cell || !cell->GetObject()) return;
  // The picture points up; each arrow lies just inside the edge it points through.
  const struct {
    const char* name;
    bool shown;
    eng::Vec3 at;
    // One upward picture serves all four edges, so a positive turn is counter-clockwise: 90 points
    // it left, -90 right.
    float turn;
  } arrows[] = {{"Extend_Up", cell->mExtend_Up, {0, 28, 0}, 0.f},
                {"Extend_Down", cell->mExtend_Down, {0, -28, 0}, 180.f},
                {"Extend_Left", cell->mExtend_Left, {-28, 0, 0}, 90.f},
                {"Extend_Right", cell->mExtend_Right, {28, 0, 0}, -90.f}};
  for (const auto& a : arrows) {
    // Hide only looks the child up, so a cell that never shows an arrow never gets an object for
    // it.
    if (!a.shown) {
      gimmicklook::Hide(cell, a.name);
      continue;
    }
    eng::Sprite* sp = gimmicklook::Piece(cell, a.name, cell->mFrontDepth + 3, {52, 30});
    if (!sp) continue;
    sp->SetSpriteName("MapExtend_Arrow");
    eng::Object* p = sp->GetObject();
    p->localPosition = a.at;
    p->localRotation = a.turn;
    p->SetActive(true);
  }
}

}  // namespace extendlook
