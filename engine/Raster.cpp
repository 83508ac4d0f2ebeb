// The art rasteriser: shapes as signed distance fields, evaluated per pixel with a one-pixel
// anti-aliased edge, filled with colours or gradients, outlined, glossed and shadowed, and
// composited layer over layer into an RGBA surface. See content/art/README.md for the recipe
// format.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/Art.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/detail/Text.h"

namespace eng {

using nlohmann::json;

namespace {

constexpr float kPi = 3.14159265358979f;

struct P {
  float x = 0, y = 0;
};
inline P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
inline P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
inline P operator*(P a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
inline float Len(P a) { return std::sqrt(Dot(a, a)); }

struct RGBA {
  // Not premultiplied, so blending has to weight each colour by its alpha.
  float r = 0, g = 0, b = 0, a = 0;  // straight alpha, 0..1
};

// Does not clamp t; callers pass a value within 0..1.
RGBA Lerp(const RGBA& a, const RGBA& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// ----- Paint (solid or gradient) ------------------------------------------------------------

struct Paint {
  enum Kind { Solid, Linear, Radial } kind = Solid;
  // Starts as opaque white, which is what a layer without a fill gets. The list must never be
  // empty, as At and Sample read its first entry unchecked.
  std::vector<std::pair<float, RGBA>> stops{{0.f, RGBA{1, 1, 1, 1}}};
  float angle = 90;        // linear: 0 left to right, 90 top to bottom
  P center{0.5f, 0.5f};    // radial, fraction of the rect
  float radius = 0.5f;     // radial, fraction of the larger side

  // Finds the pair of stops around t and blends them; outside the stops the nearest end colour
  // holds. Expects positions in rising order. With stops at 0, 0.5 and 1, t = 0.75 falls halfway
  // between the last two.
  RGBA At(float t) const {
    if (stops.size() == 1) return stops[0].second;
    t = std::clamp(t, 0.f, 1.f);
    if (t <= stops.front().first) return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i) {
      if (t <= stops[i].first) {
        float span = stops[i].first - stops[i - 1].first;
        // Two stops at the same position make a hard edge, and the span test keeps that pair from
        // dividing by zero.
        return Lerp(stops[i - 1].second, stops[i].second, span > 0 ? (t - stops[i - 1].first) / span : 1.f);
      }
    }
    return stops.back().second;
  }
  // q: pixel position relative to the rect's top-left; w/h: the rect's size.
  RGBA Sample(P q, float w, float h) const {
    if (kind == Solid) return stops[0].second;
    if (kind == Linear) {
      const float a = angle * kPi / 180.f;
      const P d{std::cos(a), std::sin(a)};
      // Project the rect's corners to normalise t over the rect.
      float lo = std::min({0.f, d.x * w, d.y * h, d.x * w + d.y * h});
      // Taking the extremes over all four corners makes the gradient fill the rect at any angle.
      // At 45 degrees on 100 x 100 the range is 0 to 141.4, and the centre projects to 70.7, so t
      // = 0.5.
      float hi = std::max({0.f, d.x * w, d.y * h, d.x * w + d.y * h});
      return At(hi > lo ? (Dot(q, d) - lo) / (hi - lo) : 0.f);
    }
    const P c{center.x * w, center.y * h};
    // Measured against the larger side and not stretched to the rect: with radius 0.5 on 200 x
    // 100, r is 100, so t reaches 1 at the left and right edges but only 0.5 at the top.
    const float r = radius * std::max(w, h);
    return At(r > 0 ? Len(q - c) / r : 0.f);
  }
};

// Leaves out untouched on failure, which lets ReadEffects keep its default colours.
bool ColorOf(const json& j, RGBA& out) {
  Color c;
  if (!Layouts::ParseColor(j, c)) return false;
  out = {c.r, c.g, c.b, c.a};
  return true;
}

// A fill that cannot be read fails the whole recipe (RasteriseRecipe logs it once and the sprite
// is drawn as the missing picture): a paint is never left without its colours.
[[noreturn]] void BadPaint(const std::string& what, const json& j) {
  // The replace handler keeps dump from throwing its own error on invalid UTF-8 in the recipe.
  throw std::runtime_error(what + " " + j.dump(-1, ' ', false, json::error_handler_t::replace));
}

// Accepts [position, colour] pairs or bare colours, which are spread evenly: three of them land at
// 0, 0.5 and 1. The paint changes only after every stop has been read.
void ReadStops(const json& arr, Paint& p) {
  if (!arr.is_array() || arr.empty()) BadPaint("bad gradient", arr);
  std::vector<std::pair<float, RGBA>> stops;
  for (size_t i = 0; i < arr.size(); ++i) {
    const json& s = arr[i];
    RGBA c;
    float pos = arr.size() > 1 ? static_cast<float>(i) / (arr.size() - 1) : 0.f;
    if (s.is_array() && s.size() == 2 && s[0].is_number()) {
      pos = s[0].get<float>();
      if (!ColorOf(s[1], c)) BadPaint("bad gradient colour", s[1]);
    } else if (!ColorOf(s, c)) {
      BadPaint("bad gradient colour", s);
    }
    stops.emplace_back(pos, c);
  }
  p.stops = std::move(stops);
}

// A string or an array starting with a number is a solid colour; an object is a gradient, with
// "linear" taken first if both keys are present. Anything else throws through BadPaint.
void ReadPaint(const json& j, Paint& p) {
  if (j.is_string() || (j.is_array() && !j.empty() && j[0].is_number())) {
    RGBA c;
    if (!ColorOf(j, c)) BadPaint("bad colour", j);
    p.kind = Paint::Solid;
    p.stops = {{0.f, c}};
    return;
  }
  if (j.is_object()) {
    if (j.contains("linear")) {
      p.kind = Paint::Linear;
      if (j.contains("angle")) p.angle = j["angle"].get<float>();
      return ReadStops(j["linear"], p);
    }
    if (j.contains("radial")) {
      p.kind = Paint::Radial;
      if (auto c = j.find("center"); c != j.end() && c->is_array() && c->size() == 2)
        p.center = {(*c)[0].get<float>(), (*c)[1].get<float>()};
      if (j.contains("radius")) p.radius = j["radius"].get<float>();
      return ReadStops(j["radial"], p);
    }
  }
  BadPaint("bad fill", j);
}

// ----- Shapes -------------------------------------------------------------------------------

float SdPolygon(P p, const std::vector<P>& v) {
  if (v.size() < 3) return 1e9f;
  float d = Dot(p - v[0], p - v[0]);
  float s = 1.f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    P e = v[j] - v[i];
    P w = p - v[i];
    float ee = Dot(e, e);
    // The clamp holds the nearest point within the edge. Repeated points give an edge of zero
    // length, which is treated as a single point.
    P b = w - e * (ee > 0 ? std::clamp(Dot(w, e) / ee, 0.f, 1.f) : 0.f);
    d = std::min(d, Dot(b, b));
    // One end of the edge is included and the other is not, so a vertex shared by two edges is not
    // counted twice.
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// Unsigned distance to an open line; the last point is not joined to the first. With fewer than
// two points the result stays huge and nothing shows.
float SdSegments(P p, const std::vector<P>& v) {
  float d = 1e9f;
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    P e = v[i + 1] - v[i], w = p - v[i];
    float ee = Dot(e, e);
    P b = w - e * (ee > 0 ? std::clamp(Dot(w, e) / ee, 0.f, 1.f) : 0.f);
    d = std::min(d, Len(b));
  }
  return d;
}

// Exact for a circle, an estimate otherwise that is zero on the outline and negative inside. With
// radii 20 and 10, the point (30, 0) has k0 = 1.5 and k1 = 0.075, giving 10.
float SdEllipse(P p, float rx, float ry) {
  rx = std::max(rx, 0.01f);
  ry = std::max(ry, 0.01f);
  if (std::fabs(rx - ry) < 1e-3f) return Len(p) - rx;
  float k0 = Len(P{p.x / rx, p.y / ry});
  float k1 = Len(P{p.x / (rx * rx), p.y / (ry * ry)});
  // k1 is zero only at the centre, where the distance to the nearer side is used instead.
  return k1 > 0 ? k0 * (k0 - 1.f) / k1 : -std::min(rx, ry);
}

// Measures from an inner rect shrunk by r, then subtracts r. With half sizes 50 and 30 and r = 10,
// the point (50, 0) gives q = (10, -20) and 10 + 0 - 10 = 0, right on the edge. The radius is
// capped at the smaller half size, which makes a capsule.
float SdRoundRect(P p, float hw, float hh, float r) {
  r = std::clamp(r, 0.f, std::min(hw, hh));
  P q{std::fabs(p.x) - (hw - r), std::fabs(p.y) - (hh - r)};
  P m{std::max(q.x, 0.f), std::max(q.y, 0.f)};
  return Len(m) + std::min(std::max(q.x, q.y), 0.f) - r;
}

struct Shape {
  enum Kind { RoundRect, Ellipse, Polygon, Polyline, Ring, None } kind = RoundRect;
  float hw = 0, hh = 0, radius = 0, width = 0, round = 0;
  std::vector<P> pts;  // centred pixel coordinates (y down)
  // Negative inside, positive outside, in pixels. Shadow, fill, gloss and outline all derive from
  // this one value.
  float Distance(P p) const {
    switch (kind) {
      case RoundRect: return SdRoundRect(p, hw, hh, radius);
      case Ellipse: return SdEllipse(p, hw, hh);
      case Polygon: return SdPolygon(p, pts) - round;
      case Polyline: return SdSegments(p, pts) - width * 0.5f;
      // The middle line is inset by half the width, so the outer rim touches the rect: half size
      // 50 and width 10 cover 40 to 50 from the centre.
      case Ring: return std::fabs(SdEllipse(p, hw - width * 0.5f, hh - width * 0.5f)) - width * 0.5f;
      case None: return 1e9f;
    }
    return 1e9f;
  }
};

// Normalised (0..1, y down) points to centred pixels.
std::vector<P> ToPixels(const std::vector<P>& n, float w, float h) {
  std::vector<P> out;
  out.reserve(n.size());
  for (P q : n) out.push_back({(q.x - 0.5f) * w, (q.y - 0.5f) * h});
  return out;
}

// Stretches the sampled curve so that its extremes touch the sides of the rect, whatever scale f
// uses. The curve must have some extent on both axes, or the division fails. The start point is
// not repeated, since SdPolygon closes the outline.
std::vector<P> Parametric(int n, float w, float h, P (*f)(float)) {
  // Samples a closed curve given in roughly -1..1 and fits it to the rect.
  std::vector<P> raw;
  for (int i = 0; i < n; ++i) raw.push_back(f(2 * kPi * i / n));
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (P q : raw) {
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  std::vector<P> out;
  for (P q : raw) out.push_back({((q.x - x0) / (x1 - x0) - 0.5f) * w, ((q.y - y0) / (y1 - y0) - 0.5f) * h});
  return out;
}

P HeartCurve(float t) {
  float s = std::sin(t);
  // The y value is negated because the curve's formula points up and pixels count down.
  return {16 * s * s * s, -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t))};
}
P DropCurve(float t) {
  // A tear drop pointing up: round at the bottom.
  float s = std::sin(t / 2);
  // At t = 0 this is the tip (0, -1). The squared sine keeps the sides narrow near it and lets
  // them widen further down.
  return {std::sin(t) * s * s * 1.1f, -std::cos(t)};
}
P ShellCurve(float t) {
  // A scallop: a fan with a wavy rim and a small hinge at the bottom.
  float a = t;  // 0..2pi
  // The rim takes the first 57.5 percent of the parameter and the hinge the rest. The rim ends on
  // the right and the hinge runs back to the left, so the outline closes without crossing itself.
  if (a < kPi * 1.15f) {
    float u = a / (kPi * 1.15f);             // across the rim, left to right
    float ang = kPi * (1.08f - 1.16f * u);   // from left-ish to right-ish over the top
    // The absolute sine gives seven bumps across the rim.
    float r = 1.f + 0.045f * std::fabs(std::sin(u * kPi * 7));
    return {std::cos(ang) * r, -std::sin(ang) * r * 0.92f + 0.1f};
  }
  float u = (a - kPi * 1.15f) / (kPi * 0.85f);  // the hinge, right to left
  float x = 0.34f - 0.68f * u;
  return {x, 0.72f + 0.08f * std::sin(u * kPi)};
}

// Fills s with a shape centred on the origin and sized to w x h. An unknown name is logged and
// returns false, which skips this layer but not the recipe.
bool BuildShape(const json& L, float w, float h, Shape& s, const std::string& where) {
  const std::string kind = L.value("shape", std::string("rect"));
  s.hw = w * 0.5f;
  s.hh = h * 0.5f;
  s.round = L.value("round", 0.f);
  s.width = L.value("width", 4.f);
  // Entries that are not pairs are passed over, so the shape is built from the remaining points.
  auto readPts = [&](const char* key) {
    std::vector<P> n;
    if (auto it = L.find(key); it != L.end() && it->is_array())
      for (auto& q : *it)
        if (q.is_array() && q.size() == 2) n.push_back({q[0].get<float>(), q[1].get<float>()});
    return n;
  };
  if (kind == "rect") {
    s.kind = Shape::RoundRect;
    s.radius = 0;
  } else if (kind == "roundrect") {
    s.kind = Shape::RoundRect;
    s.radius = L.value("radius", std::min(w, h) * 0.2f);
  } else if (kind == "capsule") {
    s.kind = Shape::RoundRect;
    s.radius = std::min(w, h) * 0.5f;
  } else if (kind == "circle" || kind == "ellipse") {
    s.kind = Shape::Ellipse;
  } else if (kind == "ring") {
    s.kind = Shape::Ring;
  } else if (kind == "polygon") {
    s.kind = Shape::Polygon;
    s.pts = ToPixels(readPts("points"), w, h);
  } else if (kind == "polyline") {
    s.kind = Shape::Polyline;
    s.pts = ToPixels(readPts("points"), w, h);
  } else if (kind == "diamond") {
    s.kind = Shape::Polygon;
    s.pts = ToPixels({{0.5f, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}}, w, h);
  } else if (kind == "gem") {
    s.kind = Shape::Polygon;
    s.pts = ToPixels({{0.26f, 0.04f}, {0.74f, 0.04f}, {1, 0.36f}, {0.5f, 0.98f}, {0, 0.36f}}, w, h);
  } else if (kind == "hexagon") {
    s.kind = Shape::Polygon;
    s.pts = ToPixels({{0.25f, 0}, {0.75f, 0}, {1, 0.5f}, {0.75f, 1}, {0.25f, 1}, {0, 0.5f}}, w, h);
  } else if (kind == "triangle") {
    s.kind = Shape::Polygon;
    s.pts = ToPixels({{0.5f, 0}, {1, 1}, {0, 1}}, w, h);
  } else if (kind == "star") {
    s.kind = Shape::Polygon;
    // Here "points" is a count, while polygon and polyline read the same key as a list of
    // coordinates.
    const int n = std::clamp(L.value("points", 5), 3, 24);
    const float inner = L.value("inner", 0.45f);
    std::vector<P> v;
    for (int i = 0; i < 2 * n; ++i) {
      // Starts at -90 degrees so that the first tip points straight up; even steps are tips and
      // odd ones are notches.
      float a = -kPi / 2 + kPi * i / n;
      float r = (i % 2 == 0) ? 1.f : inner;
      v.push_back({std::cos(a) * r * s.hw, std::sin(a) * r * s.hh + s.hh * 0.06f});
    }
    s.pts = v;
  } else if (kind == "heart") {
    s.kind = Shape::Polygon;
    s.pts = Parametric(96, w, h, HeartCurve);
  } else if (kind == "drop") {
    s.kind = Shape::Polygon;
    s.pts = Parametric(96, w, h, DropCurve);
  } else if (kind == "shell") {
    s.kind = Shape::Polygon;
    s.pts = Parametric(160, w, h, ShellCurve);
  } else {
    LogWarning("Art ", where, ": unknown shape \"", kind, "\"");
    return false;
  }
  if (s.kind == Shape::Polygon && s.round > 0) {
    // Rounded corners: shrink toward the centre, then grow back by the rounding.
    const float k = std::max(0.f, 1.f - 2.f * s.round / std::max(1.f, std::min(w, h)));
    // On a 100 x 100 rect with round 10, k is 0.8: a corner at 50 moves to 40, and Distance grows
    // the outline back by 10.
    for (P& q : s.pts) q = q * k;
  }
  return true;
}

// ----- PixelCanvas -------------------------------------------------------------------------------

struct PixelCanvas {
  int w, h;
  std::vector<RGBA> px;
  PixelCanvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_) {}
  // Blends c over the stored pixel; positions outside the canvas are ignored. On an empty pixel k
  // is 0 and the colour goes in unchanged. Half-transparent c on an opaque pixel gives k = 0.5 and
  // an even mix.
  void Over(int x, int y, RGBA c) {
    if (x < 0 || y < 0 || x >= w || y >= h || c.a <= 0) return;
    RGBA& d = px[static_cast<size_t>(y) * w + x];
    float oa = c.a + d.a * (1 - c.a);
    if (oa <= 0) return;
    float k = d.a * (1 - c.a);
    // Dividing by the new alpha turns the weighted sum back into straight alpha.
    d.r = (c.r * c.a + d.r * k) / oa;
    d.g = (c.g * c.a + d.g * k) / oa;
    d.b = (c.b * c.a + d.b * k) / oa;
    d.a = oa;
  }
};

// Turns a distance into pixel coverage: 0.5 on the edge, full from half a pixel inside, none from
// half a pixel outside.
inline float Cover(float d) { return std::clamp(0.5f - d, 0.f, 1.f); }
// Eases from 0 at e0 to 1 at e1. The two must differ, which the lower limit on shadowBlur ensures.
inline float Smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

struct Rc {
  float x, y, w, h;
};

// A pixel bound from a computed coordinate: NaN reads as `lo`, anything else is clamped first, so
// no cast ever leaves the range of an int.
int PixelBound(float v, int lo, int hi) {
  // Written as a negation because every comparison with NaN is false.
  if (!(v >= static_cast<float>(lo))) return lo;
  if (v >= static_cast<float>(hi)) return hi;
  return static_cast<int>(v);
}

// Every number of a recipe is finite and within a million: sizes, positions and widths then stay
// far inside what the drawing's arithmetic and its casts can hold.
bool NumbersInRange(const json& j) {
  if (j.is_number_float()) {
    const double v = j.get<double>();
    return std::isfinite(v) && std::fabs(v) <= 1e6;
  }
  // The JSON parser stores non-negative integers as unsigned, so the signed case needs only a
  // lower bound.
  if (j.is_number_integer()) return j.is_number_unsigned() ? j.get<uint64_t>() <= 1000000u : j.get<int64_t>() >= -1000000;
  if (j.is_array() || j.is_object()) {
    for (const json& v : j)
      if (!NumbersInRange(v)) return false;
  }
  return true;
}

// Without "rect" the layer covers the whole canvas, and "inset" is then taken off every side: 4 on
// a 64 x 64 canvas gives (4, 4, 56, 56). A large inset can make the size negative.
Rc LayerRect(const json& L, int W, int H) {
  Rc r{0, 0, static_cast<float>(W), static_cast<float>(H)};
  if (auto it = L.find("rect"); it != L.end() && it->is_array() && it->size() == 4)
    r = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
  if (auto it = L.find("inset"); it != L.end() && it->is_number()) {
    float i = it->get<float>();
    r = {r.x + i, r.y + i, r.w - 2 * i, r.h - 2 * i};
  }
  return r;
}

struct Effects {
  bool outline = false;
  RGBA outlineColor{0, 0, 0, 1};
  float outlineWidth = 0;
  bool gloss = false;
  // The height is a fraction of the layer, measured from its top.
  float glossAlpha = 0.45f, glossHeight = 0.48f;
  bool shadow = false;
  RGBA shadowColor{0, 0, 0, 0.35f};
  P shadowOffset{0, 4};
  float shadowBlur = 3;
  float opacity = 1;
  float rotate = 0;
};

// An outline or shadow is switched on by being an object; values of another kind leave it off.
// Gloss may also be a plain true or false.
Effects ReadEffects(const json& L, const std::string& where) {
  Effects e;
  if (auto o = L.find("outline"); o != L.end() && o->is_object()) {
    e.outline = true;
    if (o->contains("color")) ColorOf((*o)["color"], e.outlineColor);
    e.outlineWidth = o->value("width", 3.f);
  }
  if (auto g = L.find("gloss"); g != L.end()) {
    if (g->is_boolean()) e.gloss = g->get<bool>();
    else if (g->is_object()) {
      e.gloss = true;
      e.glossAlpha = g->value("alpha", e.glossAlpha);
      e.glossHeight = g->value("height", e.glossHeight);
    }
  }
  if (auto s = L.find("shadow"); s != L.end() && s->is_object()) {
    e.shadow = true;
    if (s->contains("color")) ColorOf((*s)["color"], e.shadowColor);
    if (auto off = s->find("offset"); off != s->end() && off->is_array() && off->size() == 2)
      e.shadowOffset = {(*off)[0].get<float>(), (*off)[1].get<float>()};
    // The lower limit keeps the range -blur..blur that DrawShapeLayer passes to Smooth from being
    // empty.
    e.shadowBlur = std::max(0.5f, s->value("blur", e.shadowBlur));
  }
  e.opacity = L.value("opacity", 1.f);
  e.rotate = L.value("rotate", 0.f);
  (void)where;
  return e;
}

// Works out the pixels that can be touched, then draws the shadow and the body over them in that
// order, so the body covers its own shadow.
void DrawShapeLayer(PixelCanvas& cv, const json& L, const std::string& where) {
  Rc r = LayerRect(L, cv.w, cv.h);
  if (r.w <= 0 || r.h <= 0) return;
  Shape s;
  if (!BuildShape(L, r.w, r.h, s, where)) return;
  Paint fill;
  bool hasFill = true;
  if (auto f = L.find("fill"); f != L.end()) {
    // A null fill leaves the inside open, for outline or shadow alone; a missing one is white.
    if (f->is_null()) hasFill = false;
    else ReadPaint(*f, fill);
  }
  const Effects e = ReadEffects(L, where);
  const P c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  // Negated because each pixel is turned back into the shape's unrotated space. With y pointing
  // down, a positive "rotate" appears clockwise.
  const float ra = -e.rotate * kPi / 180.f, cs = std::cos(ra), sn = std::sin(ra);
  // Pixels that can be touched: the rect (rotated bound), the shadow and its blur.
  float ext = std::max(r.w, r.h) * (e.rotate != 0 ? 0.75f : 0.5f) + 2;
  // Once rotated, a corner can reach half the diagonal, at most 0.71 of the larger side, so 0.75
  // covers any angle. The extra 2 leaves room for the soft edge.
  float ex = (e.rotate != 0 ? ext : r.w * 0.5f + 2), ey = (e.rotate != 0 ? ext : r.h * 0.5f + 2);
  if (s.kind == Shape::Polyline) ex += s.width, ey += s.width;
  if (s.round > 0) ex += s.round, ey += s.round;
  float sx0 = c.x - ex, sx1 = c.x + ex, sy0 = c.y - ey, sy1 = c.y + ey;
  if (e.shadow) {
    sx0 = std::min(sx0, sx0 + e.shadowOffset.x - 2 * e.shadowBlur);
    sx1 = std::max(sx1, sx1 + e.shadowOffset.x + 2 * e.shadowBlur);
    sy0 = std::min(sy0, sy0 + e.shadowOffset.y - 2 * e.shadowBlur);
    sy1 = std::max(sy1, sy1 + e.shadowOffset.y + 2 * e.shadowBlur);
  }
  // The upper bounds are exclusive. A layer wholly outside the canvas gets an empty range, and the
  // loops do not run.
  const int x0 = PixelBound(std::floor(sx0), 0, cv.w), x1 = PixelBound(std::ceil(sx1), 0, cv.w);
  const int y0 = PixelBound(std::floor(sy0), 0, cv.h), y1 = PixelBound(std::ceil(sy1), 0, cv.h);
  auto local = [&](float px, float py) {
    P q{px - c.x, py - c.y};
    return P{q.x * cs - q.y * sn, q.x * sn + q.y * cs};
  };
  if (e.shadow) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        // Samples at the pixel centre. The offset is taken off before the rotation, so the shadow
        // falls in the same direction however the shape is turned.
        float d = s.Distance(local(x + 0.5f - e.shadowOffset.x, y + 0.5f - e.shadowOffset.y));
        // Fades from full strength one blur width inside the edge, through half on the edge, to
        // nothing one blur width outside.
        float k = 1.f - Smooth(-e.shadowBlur, e.shadowBlur, d);
        if (k <= 0) continue;
        RGBA sc = e.shadowColor;
        sc.a *= k * e.opacity;
        cv.Over(x, y, sc);
      }
  }
  if (!hasFill && !e.outline) return;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      P q = local(x + 0.5f, y + 0.5f);
      float d = s.Distance(q);
      float shapeCov = Cover(d);
      if (shapeCov <= 0) continue;
      // Uses the unrotated position, so gradients and gloss turn with the shape.
      P rel{q.x + r.w * 0.5f, q.y + r.h * 0.5f};  // from the rect's top-left
      RGBA col;
      if (hasFill) col = fill.Sample(rel, r.w, r.h);
      if (e.gloss && hasFill) {
        // A soft highlight over the upper part, fading downward.
        const float gy = rel.y / std::max(1.f, r.h);
        if (gy < e.glossHeight) {
          // Adding to the distance shrinks the shape, which holds the highlight off the rim by 8
          // percent of the smaller side, or at least 2 pixels.
          float inner = Cover(s.Distance(q) + std::max(2.f, std::min(r.w, r.h) * 0.08f));
          float k = e.glossAlpha * (1.f - gy / e.glossHeight) * inner;
          col = RGBA{col.r + (1 - col.r) * k, col.g + (1 - col.g) * k, col.b + (1 - col.b) * k, col.a};
        }
      }
      if (e.outline) {
        // The outline lies inside the shape and does not enlarge it. With width 3, a pixel at d =
        // -1 has no inner coverage and takes the outline colour, while one at d = -4 is all fill.
        float innerCov = Cover(d + e.outlineWidth);
        float t = shapeCov > 0 ? innerCov / shapeCov : 0;
        RGBA oc = e.outlineColor;
        if (hasFill) col = Lerp(oc, col, t);
        else {
          col = oc;
          // With no fill, alpha drops to zero towards the inside, leaving just the band.
          col.a *= (1 - t);
        }
      }
      col.a *= shapeCov * e.opacity;
      cv.Over(x, y, col);
    }
}

// Alpha mask of a text in the bold or regular face (outlinePx > 0: the outline face).
SDL_Surface* TextMask(const std::string& text, int px, bool bold, int outlinePx) {
  // Returns nullptr when the font or the rendering fails; otherwise the caller owns the surface.
  TTF_Font* f = detail::GetFont(bold, px, outlinePx);
  if (!f) return nullptr;
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return nullptr;
  // MaskAt reads four-byte pixels with alpha in the top byte, so the layout is fixed here.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}

// Reads as zero outside the mask or without one, which lets callers use shifted coordinates
// unchecked.
float MaskAt(SDL_Surface* m, int x, int y) {
  if (!m || x < 0 || y < 0 || x >= m->w || y >= m->h) return 0;
  // The pitch is in bytes, so the row is found before the pointer becomes a pixel pointer.
  const Uint32 v = *(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(m->pixels) + y * m->pitch) + x);
  return ((v >> 24) & 255) / 255.f;
}

void DrawTextLayer(PixelCanvas& cv, const json& L, const std::string& where) {
  const std::string text = L.value("text", std::string());
  if (text.empty()) return;
  Rc r = LayerRect(L, cv.w, cv.h);
  const int px = std::clamp(L.value("size", 48), 1, 1024);
  const bool bold = L.value("bold", true);
  const Effects e = ReadEffects(L, where);
  // The outline face takes whole pixels, so a width that rounds to 0 gives no outline.
  const int ow = static_cast<int>(std::lround(e.outlineWidth));
  Paint fill;  // read before the masks are made: a bad fill throws
  if (auto f = L.find("fill"); f != L.end()) ReadPaint(*f, fill);
  SDL_Surface* body = TextMask(text, px, bold, 0);
  if (!body) return;
  // If this mask cannot be made, the text is still drawn without an outline.
  SDL_Surface* outline = (e.outline && ow > 0) ? TextMask(text, px, bold, ow) : nullptr;
  // Centred in the rect; the outline face is larger by ow on each side.
  const float bx = r.x + (r.w - body->w) * 0.5f, by = r.y + (r.h - body->h) * 0.5f + L.value("dy", 0.f);
  const int ibx = static_cast<int>(std::lround(bx)), iby = static_cast<int>(std::lround(by));
  SDL_LockSurface(body);
  if (outline) SDL_LockSurface(outline);
  // Room around the body for the outline, the blur and the shadow's offset, plus a small margin.
  const int pad = ow + static_cast<int>(e.shadow ? e.shadowBlur * 2 + std::fabs(e.shadowOffset.x) + std::fabs(e.shadowOffset.y) : 0) + 2;
  auto shapeAt = [&](int x, int y) {  // coverage of body+outline at canvas pixel
    float a = MaskAt(body, x - ibx, y - iby);
    // Adding ow lines the two masks up, since the outline surface begins that much further up and
    // left.
    if (outline) a = std::max(a, MaskAt(outline, x - ibx + ow, y - iby + ow));
    return a;
  };
  const int x0 = std::max(0, ibx - pad), x1 = std::min(cv.w, ibx + body->w + pad);
  const int y0 = std::max(0, iby - pad), y1 = std::min(cv.h, iby + body->h + pad);
  if (e.shadow && x1 > x0 && y1 > y0) {
    // A box-blurred copy of the silhouette (none when it falls outside the canvas).
    const int bl = std::max(1, static_cast<int>(e.shadowBlur));
    const int W = x1 - x0, H = y1 - y0;
    // The blur runs along rows from a into t, then down columns from t. Two passes of 2 * bl + 1
    // samples replace a full square of them per pixel.
    std::vector<float> a(static_cast<size_t>(W) * H), t(a.size());
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        a[y * W + x] = shapeAt(x0 + x - static_cast<int>(e.shadowOffset.x), y0 + y - static_cast<int>(e.shadowOffset.y));
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        float s = 0;
        int n = 0;
        for (int k = -bl; k <= bl; ++k)
          if (x + k >= 0 && x + k < W) s += a[y * W + x + k], ++n;
        // Divides by the samples actually inside the area: with bl = 3 the first column averages
        // 4, so the borders do not darken or thin out.
        t[y * W + x] = s / n;
      }
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        float s = 0;
        int n = 0;
        for (int k = -bl; k <= bl; ++k)
          if (y + k >= 0 && y + k < H) s += t[(y + k) * W + x], ++n;
        RGBA sc = e.shadowColor;
        sc.a *= (s / n) * e.opacity;
        cv.Over(x0 + x, y0 + y, sc);
      }
  }
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      float b = MaskAt(body, x - ibx, y - iby);
      float o = outline ? MaskAt(outline, x - ibx + ow, y - iby + ow) : 0.f;
      float cov = std::max(b, o);
      if (cov <= 0) continue;
      // The gradient spans the rendered text, not the layer's rect.
      RGBA col = fill.Sample(P{x - bx, y - by}, static_cast<float>(body->w), static_cast<float>(body->h));
      if (e.gloss) {
        float gy = (y - by) / std::max(1, body->h);
        // The highlight begins below the top 15 percent of the text surface and fades out at
        // glossHeight.
        if (gy < e.glossHeight && gy > 0.15f) {
          float k = e.glossAlpha * (1.f - gy / e.glossHeight);
          col = RGBA{col.r + (1 - col.r) * k, col.g + (1 - col.g) * k, col.b + (1 - col.b) * k, col.a};
        }
      }
      // The body's share of the coverage picks the colour: body 0.5 under outline 1 gives an even
      // mix, and a pixel covered by the outline alone takes the outline colour.
      if (outline) col = Lerp(e.outlineColor, col, cov > 0 ? std::min(1.f, b / cov) : 0.f);
      col.a *= cov * e.opacity;
      cv.Over(x, y, col);
    }
  SDL_UnlockSurface(body);
  SDL_FreeSurface(body);
  if (outline) {
    SDL_UnlockSurface(outline);
    SDL_FreeSurface(outline);
  }
}

}  // namespace

// Validates the recipe and gives its size; W and H are meaningful only when it returns true. Both
// the check and the drawing go through here, so they accept the same recipes.
bool RecipeSize(const json& recipe, std::string_view name, int& W, int& H) {
  if (!recipe.is_object()) {
    LogError("Art ", name, ": the recipe is not an object");
    return false;
  }
  // Done before the size is read, because converting a float beyond the range of int is undefined.
  if (!NumbersInRange(recipe)) {
    LogError("Art ", name, ": a number is not finite or beyond a million; drawn as the missing picture");
    return false;
  }
  W = H = 64;
  if (auto s = recipe.find("size"); s != recipe.end()) {
    if (s->is_array() && s->size() == 2 && (*s)[0].is_number() && (*s)[1].is_number()) {
      W = (*s)[0].get<int>();
      H = (*s)[1].get<int>();
    } else if (s->is_number()) {
      // A single number makes a square.
      W = H = s->get<int>();
    }
  }
  if (W <= 0 || H <= 0 || W > 4096 || H > 4096) {
    LogError("Art ", name, ": bad size ", W, " x ", H);
    return false;
  }
  auto layers = recipe.find("layers");
  if (layers == recipe.end() || !layers->is_array()) {
    LogError("Art ", name, ": no layers");
    return false;
  }
  return true;
}

namespace {
// Every layer of the recipe over the canvas; false (logged) when one cannot be read.
bool DrawLayers(PixelCanvas& cv, const json& recipe, const std::string& where) {
  // Unreadable fills and values of the wrong JSON type throw out of the layer functions and end
  // here. Layers drawn earlier stay on the canvas, so callers discard it on false.
  try {
    for (const json& L : recipe["layers"]) {
      if (!L.is_object()) continue;
      // The presence of "text" decides the kind of layer; "shape" is then not read.
      if (L.contains("text")) DrawTextLayer(cv, L, where);
      else DrawShapeLayer(cv, L, where);
    }
  } catch (const std::exception& ex) {
    LogError("Art ", where, ": ", ex.what(), "; drawn as the missing picture");
    return false;
  }
  return true;
}
}  // namespace

bool CheckRecipe(const json& recipe, std::string_view name) {
  int W = 0, H = 0;
  if (!RecipeSize(recipe, name, W, H)) return false;
  // Every layer read as for drawing, over a single pixel: a recipe that cannot be read fails
  // here, when it is added, and not when its screen first shows it.
  PixelCanvas cv(1, 1);
  return DrawLayers(cv, recipe, std::string(name));
}

// The surface must already have exactly the recipe's size and hold 32-bit ARGB pixels. Drawing
// goes to a separate canvas first, so a failed recipe leaves out untouched.
bool RasteriseRecipeInto(const json& recipe, std::string_view name, SDL_Surface* out) {
  const std::string where(name);
  int W = 0, H = 0;
  if (!out || !RecipeSize(recipe, name, W, H) || out->w != W || out->h != H) return false;
  PixelCanvas cv(W, H);
  if (!DrawLayers(cv, recipe, where)) return false;
  SDL_LockSurface(out);
  for (int y = 0; y < H; ++y) {
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
    for (int x = 0; x < W; ++x) {
      const RGBA& c = cv.px[static_cast<size_t>(y) * W + x];
      // Adding 0.5 rounds to the nearest step: 0.5 becomes 128. The clamp then holds the result
      // within a byte.
      auto c8 = [](float v) { return static_cast<Uint32>(std::clamp(v * 255.f + 0.5f, 0.f, 255.f)); };
      row[x] = (c8(c.a) << 24) | (c8(c.r) << 16) | (c8(c.g) << 8) | c8(c.b);
    }
  }
  SDL_UnlockSurface(out);
  detail::BleedEdges(out);
  return true;
}

// The caller owns the returned surface and frees it; nullptr means that the recipe or the
// allocation failed.
SDL_Surface* RasteriseRecipe(const json& recipe, std::string_view name) {
  int W = 0, H = 0;
  if (!RecipeSize(recipe, name, W, H)) return nullptr;
  // The pixel format matches the order in which RasteriseRecipeInto packs its bytes.
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  if (!RasteriseRecipeInto(recipe, name, out)) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  return out;
}

}  // namespace eng
