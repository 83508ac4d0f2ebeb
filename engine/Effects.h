#pragma once
// Burst and beam effects drawn through the widget system.
//
// Layout components (registered by RegisterMotionLayouts()):
//   { "type": "ParticleSystem", "sprite": "Spark", "depth": 5, "maxParticles": 64,
//     "burst": 12, "rate": 0, "duration": 1, "loop": false, "playOnEnable": true,
//     "lifetime": [0.4, 0.8], "speed": [200, 400], "angle": 90, "spread": 360,
//     "gravity": [0, -600], "size": [20, 30], "endScale": 0.2, "spin": [-180, 180],
//     "color": "#ffffff", "endAlpha": 0, "ignoreTimeScale": false }
//     (a [min, max] pair may also be one number)
//   { "type": "LineRenderer", "width": 12, "color": "#ffee88", "endColor": "#ffffff",
//     "worldSpace": true, "points": [[0, 0], [100, 200]], "sprite": "" }
#include <string>
#include <vector>

#include "engine/Widgets.h"

namespace eng {

struct FloatRange {
  float min = 0, max = 0;
  FloatRange() = default;
  FloatRange(float v) : min(v), max(v) {}
  FloatRange(float a, float b) : min(a), max(b) {}
  float Pick() const;  // uniform in [min, max] from the presentation stream
};

// Sprites thrown out of the object's origin: a burst when played and/or a steady rate while
// it runs. Particles live in the emitter's local space, fly with their velocity and gravity,
// spin, and scale and fade over their life. Random draws come from Random::Presentation().
class ParticleSystem : public Widget {
 public:
  std::string spriteName;     // empty: small solid squares of the colour
  int maxParticles = 64;
  int burst = 0;              // particles at the start of each play (and of each loop)
  float rate = 0;             // particles per second while emitting
  float duration = 1.f;       // emitting time of one play
  bool loop = false;          // emit again after each duration until Stop()
  bool playOnEnable = true;
  bool ignoreTimeScale = false;
  FloatRange lifetime{0.5f, 1.f};
  FloatRange speed{100, 200};
  float angle = 90.f;         // direction of throw, degrees (90 = up)
  float spread = 360.f;       // full cone width, degrees
  Vec2 gravity{0, 0};         // units per second squared
  FloatRange startSize{20, 20};
  float endScale = 1.f;       // size at the end of life, relative to the start
  FloatRange spin{0, 0};      // degrees per second
  float endAlpha = 0.f;       // alpha at the end of life, relative to the start

  struct Particle {
    Vec2 pos, vel;
    float age = 0, life = 1, size = 1, rot = 0, spin = 0;
  };

  void Play();                // starts a play: the burst now, the rate for `duration`
  void Stop(bool clear = false);  // stops emitting; with clear the live particles go too
  void Emit(int count);
  void Clear() { particles_.clear(); }
  bool IsEmitting() const { return emitting_; }
  // Emitting, or particles still in flight.
  bool IsAlive() const { return emitting_ || !particles_.empty(); }
  const std::vector<Particle>& Particles() const { return particles_; }

  void OnEnable() override;
  void Update() override;
  void Draw(DrawContext& ctx) override;

 private:
  std::vector<Particle> particles_;
  bool emitting_ = false;
  double playTime_ = 0, emitAccum_ = 0;
};

// A polyline of a given width and colour (beams). Points are world positions when
// worldSpace is set, else the object's local units.
class LineRenderer : public Widget {
 public:
  std::vector<Vec3> points;
  float width = 10.f;
  Color endColor{1, 1, 1, 1};  // blended along the line from `color`
  bool useEndColor = false;
  bool worldSpace = true;
  std::string spriteName;      // stretched along each segment; empty: solid colour

  void SetPositionCount(size_t n) { points.resize(n); }
  void SetPosition(size_t i, Vec3 p) {
    if (i < points.size()) points[i] = p;
  }
  void Draw(DrawContext& ctx) override;
};

}  // namespace eng
