/*
 * Builds and inverts 2D transforms, and fits the canvas into a target so that points convert both
 * ways through one scale and offset.
 */
#include "engine/Canvas.h"

#include <cmath>

namespace eng {

Affine2 Affine2::TRS(Vec2 t, float rotDeg, Vec2 s) {
  const float r = rotDeg * 3.14159265358979f / 180.f;
  const float cs = std::cos(r), sn = std::sin(r);
  return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

// Gives false and leaves `out` untouched when the determinant is near zero, as with a zero scale.
// `out` must be another object, since it is written while this one is read.
bool Affine2::Invert(Affine2& out) const {
  const float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return false;
  const float id = 1.f / det;
  out.a = d * id;
  out.b = -b * id;
  out.c = -c * id;
  out.d = a * id;
  out.tx = -(out.a * tx + out.c * ty);
  out.ty = -(out.b * tx + out.d * ty);
  return true;
}

Letterbox Letterbox::For(int w, int h) {
  Letterbox l;
  l.targetW = w > 0 ? w : 1;
  l.targetH = h > 0 ? h : 1;
  // The tighter side decides: 1000 x 1280 gives scale 1 and bars 140 pixels wide left and right.
  l.scale = std::min(l.targetW / Canvas::kWidth, l.targetH / Canvas::kHeight);
  l.offsetX = (l.targetW - Canvas::kWidth * l.scale) * 0.5f;
  l.offsetY = (l.targetH - Canvas::kHeight * l.scale) * 0.5f;
  return l;
}

Vec2 Letterbox::ScreenToUI(Vec2 px) const {
  return {(px.x - offsetX) / scale - Canvas::kWidth * 0.5f, Canvas::kHeight * 0.5f - (px.y - offsetY) / scale};
}

Vec2 Letterbox::UIToScreen(Vec2 ui) const {
  return {offsetX + (ui.x + Canvas::kWidth * 0.5f) * scale, offsetY + (Canvas::kHeight * 0.5f - ui.y) * scale};
}

Rect Letterbox::CanvasPixels() const {
  return {offsetX, offsetY, offsetX + Canvas::kWidth * scale, offsetY + Canvas::kHeight * scale};
}

}  // namespace eng
