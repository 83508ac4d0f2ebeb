#pragma once
// The UI canvas: a 720 x 1280 portrait area in UI units, origin at the centre, y up, scaled
// to the window (or off-screen target) with letterboxing.
#include <algorithm>

#include "engine/Math.h"

namespace eng {

struct Rect {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  float Width() const { return xMax - xMin; }
  float Height() const { return yMax - yMin; }
  bool Contains(Vec2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
  bool Empty() const { return xMax <= xMin || yMax <= yMin; }
  static Rect FromCenter(Vec2 c, Vec2 size) {
    return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, c.x + size.x * 0.5f, c.y + size.y * 0.5f};
  }
  Rect Intersect(const Rect& o) const {
    return {std::max(xMin, o.xMin), std::max(yMin, o.yMin), std::min(xMax, o.xMax), std::min(yMax, o.yMax)};
  }
};

// A 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2 operator*(const Affine2& o) const {  // this after o
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  // Translation, then rotation (degrees, counter-clockwise), then scale, as objects compose.
  static Affine2 TRS(Vec2 t, float rotDeg, Vec2 s);
  bool Invert(Affine2& out) const;
};

namespace Canvas {
constexpr float kWidth = 720.f;
constexpr float kHeight = 1280.f;
}  // namespace Canvas

// How the canvas sits in a target of w x h pixels: uniformly scaled, centred, bars outside.
struct Letterbox {
  float scale = 1, offsetX = 0, offsetY = 0;  // canvas pixel origin (top-left) and pixels per unit
  int targetW = 720, targetH = 1280;
  static Letterbox For(int w, int h);
  // Window pixels (top-left origin, y down) to UI units (centre origin, y up); pixels outside
  // the canvas map outside the +-360 / +-640 range.
  Vec2 ScreenToUI(Vec2 px) const;
  Vec2 UIToScreen(Vec2 ui) const;
  // The canvas area in target pixels.
  Rect CanvasPixels() const;
};

}  // namespace eng
