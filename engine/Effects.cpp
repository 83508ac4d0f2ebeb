/*
 * Simulates and draws particles, and turns polylines into coloured triangles. A particle is made
 * by Emit, which Play and Update both call; Update then moves and ages it until its life is over,
 * and Draw derives size and alpha from its age without changing it. Lines keep no state between
 * frames: their geometry is rebuilt from the points at each draw. Both drawers look up their
 * sprite the same way and fall back to a plain texture.
 */
#include "engine/Effects.h"

#include <algorithm>
#include <cmath>

#include "engine/Art.h"
#include "engine/Engine.h"
#include "engine/Random.h"

namespace eng {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;

// The atlas texture and uv rectangle (v0 at the top) of a sprite; false: draw solid.
bool SpriteUV(const std::string& name, const GpuTexture*& tex, Rect& uv) {
  if (name.empty()) return false;
  const SpriteFrame* f = Atlas::Find(name);
  if (!f) return false;
  const GpuTexture& t = Atlas::PageTexture(*f);
  // The floor of 1 prevents a division by zero for a page without a size. A frame at x = 64, 32
  // wide, on a 256 wide page spans u 0.25 to 0.375.
  const float pw = static_cast<float>(std::max(1, t.w)), ph = static_cast<float>(std::max(1, t.h));
  tex = &t;
  uv = {f->rect.x / pw, f->rect.y / ph, (f->rect.x + f->rect.w) / pw, (f->rect.y + f->rect.h) / ph};
  return true;
}
}  // namespace

float FloatRange::Pick() const {
  // A fixed value takes nothing from the random stream, so turning one into a real range shifts
  // the draws that follow it.
  if (max <= min) return min;
  return Random::Presentation().Range(min, max);
}

// --- ParticleSystem -------------------------------------------------------------------------

void ParticleSystem::Play() {
  // Live particles are kept, so a replay overlaps the previous one; OnEnable clears them first.
  emitting_ = true;
  playTime_ = 0;
  emitAccum_ = 0;
  Emit(burst);
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  Random& rnd = Random::Presentation();
  // Particles above the cap are dropped, not postponed: with 60 alive and a cap of 64, Emit(12)
  // adds 4.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    Particle p;
    // The cone is centred on angle: 90 with a spread of 30 throws between 75 and 105 degrees.
    const float a = (angle + (spread > 0 ? rnd.Range(-spread * 0.5f, spread * 0.5f) : 0.f)) * kDegToRad;
    const float s = speed.Pick();
    p.vel = {std::cos(a) * s, std::sin(a) * s};
    // The floor keeps the age / life division in Draw away from zero.
    p.life = std::max(0.01f, lifetime.Pick());
    p.size = startSize.Pick();
    p.spin = spin.Pick();
    p.rot = spin.min != spin.max || spin.min != 0 ? rnd.Range(0.f, 360.f) : 0.f;
    particles_.push_back(p);
  }
}

void ParticleSystem::OnEnable() {
  if (playOnEnable) {
    particles_.clear();
    Play();
  }
}

void ParticleSystem::Update() {
  Engine& e = Engine::Current();
  const float dt = static_cast<float>(ignoreTimeScale ? e.UnscaledDeltaTime() : e.DeltaTime());
  if (dt <= 0) return;
  for (auto& p : particles_) {
    p.age += dt;
    p.vel = p.vel + gravity * dt;
    p.pos = p.pos + p.vel * dt;
    p.rot += p.spin * dt;
  }
  // The expired go before new ones are emitted, which frees room under the cap in the same frame.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                   particles_.end());
  if (!emitting_) return;
  playTime_ += dt;
  if (rate > 0) {
    // The fraction carries over, so low rates still emit: at 20 per second and steps of 0.03 s,
    // the sum is 0.6 (none), then 1.2 (one, 0.2 kept).
    emitAccum_ += rate * dt;
    const int n = static_cast<int>(emitAccum_);
    emitAccum_ -= n;
    Emit(n);
  }
  if (playTime_ >= duration) {
    if (loop) {
      // The overshoot is kept so loops do not drift: 1.05 with duration 1 continues at 0.05. The
      // floor avoids fmod by zero, which gives NaN.
      playTime_ = std::fmod(playTime_, std::max(1e-3, static_cast<double>(duration)));
      Emit(burst);
    } else {
      emitting_ = false;
    }
  }
}

void ParticleSystem::Draw(DrawContext& ctx) {
  if (particles_.empty()) return;
  const GpuTexture* tex = nullptr;
  Rect uv{0, 0, 1, 1};
  static const GpuTexture kWhite{};
  if (!SpriteUV(spriteName, tex, uv)) tex = &kWhite;
  const Color tint = TintColor();
  for (const Particle& p : particles_) {
    const float k = std::clamp(p.age / p.life, 0.f, 1.f);
    const float half = p.size * (1.f + (endScale - 1.f) * k) * 0.5f;
    Color c = tint;
    c.a *= 1.f + (endAlpha - 1.f) * k;
    if (c.a <= 0.f || half <= 0.f) continue;
    // cs and sn already contain the half size, so each corner is the centre plus a rotated (±half,
    // ±half) offset.
    const float r = p.rot * kDegToRad, cs = std::cos(r) * half, sn = std::sin(r) * half;
    // corners bottom-left, bottom-right, top-right, top-left
    const Vec2 pos[4] = {{p.pos.x - cs + sn, p.pos.y - sn - cs},
                         {p.pos.x + cs + sn, p.pos.y + sn - cs},
                         {p.pos.x + cs - sn, p.pos.y + sn + cs},
                         {p.pos.x - cs - sn, p.pos.y - sn + cs}};
    const Vec2 t[4] = {{uv.xMin, uv.yMax}, {uv.xMax, uv.yMax}, {uv.xMax, uv.yMin}, {uv.xMin, uv.yMin}};
    ctx.Quad(*tex, pos, t, c);
  }
}

// --- LineRenderer ---------------------------------------------------------------------------

void LineRenderer::Draw(DrawContext& ctx) {
  if (points.size() < 2 || width <= 0) return;
  Object* o = GetObject();
  std::vector<Vec2> pts;
  pts.reserve(points.size());
  for (const Vec3& p : points) {
    const Vec3 l = worldSpace ? o->WorldToLocal(p) : p;
    pts.push_back({l.x, l.y});
  }
  float total = 0;
  for (size_t i = 1; i < pts.size(); ++i) total += (pts[i] - pts[i - 1]).Length();
  if (total <= 0) return;

  const GpuTexture* tex = nullptr;
  Rect uv{0, 0, 1, 1};
  static const GpuTexture kWhite{};
  if (!SpriteUV(spriteName, tex, uv)) tex = &kWhite;
  const Color a = TintColor();
  const Color b = useEndColor ? Color{endColor.r, endColor.g, endColor.b, endColor.a * alpha} : a;
  auto colorAt = [&](float k) {
    return Color{a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
  };
  const float half = width * 0.5f;
  float run = 0;
  std::vector<UIVertex> v;
  v.reserve((pts.size() - 1) * 6 * 4);
  for (size_t i = 1; i < pts.size(); ++i) {
    const Vec2 p0 = pts[i - 1], p1 = pts[i];
    const Vec2 d = p1 - p0;
    const float len = d.Length();
    if (len <= 0) continue;
    const Vec2 n{-d.y / len * half, d.x / len * half};
    // Colour follows the distance along the whole line: with segments of 100 and 300, the first
    // covers 0 to 0.25.
    const float k0 = run / total, k1 = (run + len) / total;
    run += len;
    // The sprite is stretched along each segment: u along, v across. A slanted segment is cut
    // into pieces about as long as the line is wide: the software rasteriser works over each
    // triangle's bounding box, which for a long diagonal beam is mostly empty.
    const float slant = std::fabs(d.x * d.y) / (len * len);  // 0 along an axis, 0.5 at 45°
    // A step of (300, 400) has slant 0.48 and length 500, so width 10 gives 50 pieces; (100, 1)
    // has about 0.01 and stays whole.
    const int pieces = slant < 0.02f ? 1 : std::clamp(static_cast<int>(std::ceil(len / width)), 1, 64);
    for (int j = 0; j < pieces; ++j) {
      const float f0 = static_cast<float>(j) / pieces, f1 = static_cast<float>(j + 1) / pieces;
      const Vec2 a0 = p0 + d * f0, a1 = p0 + d * f1;
      const float u0 = uv.xMin + (uv.xMax - uv.xMin) * f0, u1 = uv.xMin + (uv.xMax - uv.xMin) * f1;
      const Color c0 = colorAt(k0 + (k1 - k0) * f0), c1 = colorAt(k0 + (k1 - k0) * f1);
      const UIVertex q[4] = {{a0 - n, {u0, uv.yMax}, c0},
                             {a1 - n, {u1, uv.yMax}, c1},
                             {a1 + n, {u1, uv.yMin}, c1},
                             {a0 + n, {u0, uv.yMin}, c0}};
      for (int idx : {0, 1, 2, 0, 2, 3}) v.push_back(q[idx]);
    }
  }
  if (!v.empty()) ctx.Triangles(*tex, v.data(), static_cast<int>(v.size()));
}

}  // namespace eng
