#include "engine/MotionLayouts.h"

#include <nlohmann/json.hpp>

#include "engine/Animation.h"
#include "engine/Effects.h"
#include "engine/Layouts.h"
#include "engine/Lists.h"
#include "engine/Log.h"
#include "engine/Tweener.h"

namespace eng {
namespace {

using nlohmann::json;

bool IsNumbers(const json& j, size_t minSize) {
  if (!j.is_array() || j.size() < minSize) return false;
  for (auto& x : j)
    if (!x.is_number()) return false;
  return true;
}

// A number (every axis; z of a position stays 0) or [x, y(, z)].
void ReadVec3(const json& j, const char* key, Vec3& v, bool uniformZ, const LayoutContext& ctx) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_number()) {
    const float f = it->get<float>();
    v = {f, f, uniformZ ? f : 0.f};
  } else if (IsNumbers(*it, 2)) {
    v = {(*it)[0].get<float>(), (*it)[1].get<float>(), it->size() > 2 ? (*it)[2].get<float>() : (uniformZ ? 1.f : 0.f)};
  } else {
    LogWarning("Layout ", ctx.templatePath, ": \"", key, "\" is not a number or [x, y(, z)]; ignored");
  }
}

// Degrees about z: a number, or [x, y, z] of which z is used.
void ReadAngle(const json& j, const char* key, float& v) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_number()) v = it->get<float>();
  else if (IsNumbers(*it, 3)) v = (*it)[2].get<float>();
}

void ReadRange(const json& j, const char* key, FloatRange& r) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_number()) r = FloatRange(it->get<float>());
  else if (IsNumbers(*it, 2)) r = FloatRange((*it)[0].get<float>(), (*it)[1].get<float>());
  else LogWarning("Layout: \"", key, "\" is not a number or [min, max]; ignored");
}

bool ReadCurve(const json& j, AnimationCurve& out, const LayoutContext& ctx) {
  if (!j.is_array()) return false;
  std::vector<CurveKey> keys;
  for (auto& k : j) {
    if (!IsNumbers(k, 2)) {
      LogWarning("Layout ", ctx.templatePath, ": a curve key is not [t, v] or [t, v, in, out]; curve ignored");
      return false;
    }
    CurveKey key;
    key.time = k[0].get<float>();
    key.value = k[1].get<float>();
    if (k.size() >= 4) {
      key.inTangent = k[2].get<float>();
      key.outTangent = k[3].get<float>();
      key.hasTangents = true;
    }
    keys.push_back(key);
  }
  out = AnimationCurve(std::move(keys));
  return !out.Empty();
}

void ReadEase(const json& j, Ease& e, const LayoutContext& ctx) {
  std::string name;
  Layouts::Read(j, "ease", name);
  if (name.empty()) return;
  if (!ParseEase(name, e)) LogWarning("Layout ", ctx.templatePath, ": unknown ease \"", name, "\"; linear used");
}

void ReadTweener(Tweener& t, const json& j, LayoutContext& ctx) {
  Layouts::Read(j, "duration", t.duration);
  Layouts::Read(j, "delay", t.delay);
  ReadEase(j, t.ease, ctx);
  if (auto it = j.find("curve"); it != j.end()) ReadCurve(*it, t.curve, ctx);
  std::string style;
  Layouts::Read(j, "style", style);
  if (style == "Loop") t.style = TweenStyle::Loop;
  else if (style == "PingPong") t.style = TweenStyle::PingPong;
  else if (!style.empty() && style != "Once") LogWarning("Layout ", ctx.templatePath, ": unknown tween style \"", style, "\"");
  Layouts::Read(j, "ignoreTimeScale", t.ignoreTimeScale);

  // Finish events: messages to objects by path from the template root.
  if (auto it = j.find("onFinished"); it != j.end() && it->is_array()) {
    for (auto& ev : *it) {
      if (!ev.is_object()) continue;
      const std::string path = ev.value("target", std::string());
      const std::string method = ev.value("method", std::string());
      if (method.empty()) continue;
      Weak<Tweener> self(&t);
      Object* root = ctx.root;
      const std::string where = ctx.templatePath;
      ctx.Later([self, root, path, method, where] {
        Tweener* tw = self.get();
        if (!tw) return;
        Object* target = root ? root->Find(path) : nullptr;
        if (!target) target = tw->GetObject()->Find(path);
        if (!target) {
          LogWarning("Layout ", where, ": finish event target \"", path, "\" not found");
          return;
        }
        Weak<Object> wt(target);
        tw->AddOnFinished([wt, method, where] {
          if (Object* o = wt.get(); o && !SendMessage(o, method))
            LogOnce(LogLevel::Warning, "Layout " + where + ": nobody on \"" + o->Path() + "\" takes \"" + method + "\"");
        });
      });
    }
  }
  // A tweener shows its first value as soon as it is enabled (before the first frame is drawn).
  t.sampleOnEnable = true;
}

template <class T>
T* Add(Object& o) {
  return o.AddComponent<T>();
}

void ReadAnimator(Animator& a, const json& j, const LayoutContext& ctx) {
  Layouts::Read(j, "entry", a.entryState);
  Layouts::Read(j, "speed", a.speed);
  Layouts::Read(j, "ignoreTimeScale", a.ignoreTimeScale);
  if (auto it = j.find("states"); it != j.end() && it->is_array()) {
    for (auto& s : *it) {
      if (!s.is_object()) continue;
      AnimState st;
      st.name = s.value("name", std::string());
      if (st.name.empty()) {
        LogWarning("Layout ", ctx.templatePath, ": an animator state has no name; skipped");
        continue;
      }
      Layouts::Read(s, "length", st.length);
      Layouts::Read(s, "loop", st.loop);
      Layouts::Read(s, "next", st.next);
      if (auto tr = s.find("tracks"); tr != s.end() && tr->is_array()) {
        for (auto& t : *tr) {
          if (!t.is_object()) continue;
          AnimTrack track;
          track.path = t.value("path", std::string());
          const std::string prop = t.value("property", std::string());
          if (!ParseAnimProperty(prop, track.property)) {
            LogWarning("Layout ", ctx.templatePath, ": animator property \"", prop, "\" unknown; track skipped");
            continue;
          }
          if (auto k = t.find("keys"); k == t.end() || !ReadCurve(*k, track.curve, ctx)) continue;
          st.tracks.push_back(std::move(track));
        }
      }
      a.states.push_back(std::move(st));
    }
  }
  if (auto it = j.find("triggers"); it != j.end() && it->is_object())
    for (auto& [k, v] : it->items())
      if (v.is_string()) a.triggers[k] = v.get<std::string>();
}

void RegisterAll() {
  Layouts::RegisterComponent("TweenPosition", [](Object& o, const json& j, LayoutContext& ctx) -> Component* {
    auto* t = Add<TweenPosition>(o);
    t->from = t->to = o.localPosition;
    ReadVec3(j, "from", t->from, false, ctx);
    ReadVec3(j, "to", t->to, false, ctx);
    Layouts::Read(j, "worldSpace", t->worldSpace);
    ReadTweener(*t, j, ctx);
    return t;
  });
  Layouts::RegisterComponent("TweenScale", [](Object& o, const json& j, LayoutContext& ctx) -> Component* {
    auto* t = Add<TweenScale>(o);
    t->from = t->to = o.localScale;
    ReadVec3(j, "from", t->from, true, ctx);
    ReadVec3(j, "to", t->to, true, ctx);
    ReadTweener(*t, j, ctx);
    return t;
  });
  Layouts::RegisterComponent("TweenRotation", [](Object& o, const json& j, LayoutContext& ctx) -> Component* {
    auto* t = Add<TweenRotation>(o);
    t->from = t->to = o.localRotation;
    ReadAngle(j, "from", t->from);
    ReadAngle(j, "to", t->to);
    ReadTweener(*t, j, ctx);
    return t;
  });
  Layouts::RegisterComponent("TweenAlpha", [](Object& o, const json& j, LayoutContext& ctx) -> Component* {
    auto* t = Add<TweenAlpha>(o);
    Layouts::Read(j, "from", t->from);
    Layouts::Read(j, "to", t->to);
    ReadTweener(*t, j, ctx);
    return t;
  });

  Layouts::RegisterComponent("SpriteAnimation", [](Object& o, const json& j, LayoutContext&) -> Component* {
    auto* a = Add<SpriteAnimation>(o);
    if (auto it = j.find("frames"); it != j.end() && it->is_array())
      for (auto& f : *it)
        if (f.is_string()) a->frames.push_back(f.get<std::string>());
    Layouts::Read(j, "fps", a->framesPerSecond);
    Layouts::Read(j, "loop", a->loop);
    Layouts::Read(j, "ignoreTimeScale", a->ignoreTimeScale);
    bool playing = true;
    Layouts::Read(j, "playing", playing);
    if (!playing) a->Pause();
    return a;
  });
  Layouts::RegisterComponent("Animator", [](Object& o, const json& j, LayoutContext& ctx) -> Component* {
    auto* a = Add<Animator>(o);
    ReadAnimator(*a, j, ctx);
    return a;
  });
  Layouts::RegisterComponent("SkeletonFigure", [](Object& o, const json& j, LayoutContext&) -> Component* {
    auto* f = Add<SkeletonFigure>(o);
    Layouts::Read(j, "amplitude", f->amplitude);
    Layouts::Read(j, "timeScale", f->timeScale);
    Layouts::Read(j, "ignoreTimeScale", f->ignoreTimeScale);
    if (auto it = j.find("animations"); it != j.end() && it->is_object())
      for (auto& [name, len] : it->items())
        if (len.is_number()) f->animations.push_back({name, len.get<float>()});
    std::string start;
    Layouts::Read(j, "start", start);
    if (!start.empty()) f->SetAnimation(0, start, true);
    return f;
  });

  Layouts::RegisterComponent("ParticleSystem", [](Object& o, const json& j, LayoutContext&) -> Component* {
    auto* p = Add<ParticleSystem>(o);
    Layouts::ReadWidget(j, *p);
    Layouts::Read(j, "sprite", p->spriteName);
    Layouts::Read(j, "maxParticles", p->maxParticles);
    Layouts::Read(j, "burst", p->burst);
    Layouts::Read(j, "rate", p->rate);
    Layouts::Read(j, "duration", p->duration);
    Layouts::Read(j, "loop", p->loop);
    Layouts::Read(j, "playOnEnable", p->playOnEnable);
    Layouts::Read(j, "ignoreTimeScale", p->ignoreTimeScale);
    ReadRange(j, "lifetime", p->lifetime);
    ReadRange(j, "speed", p->speed);
    Layouts::Read(j, "angle", p->angle);
    Layouts::Read(j, "spread", p->spread);
    Layouts::Read(j, "gravity", p->gravity);
    ReadRange(j, "size", p->startSize);
    Layouts::Read(j, "endScale", p->endScale);
    ReadRange(j, "spin", p->spin);
    Layouts::Read(j, "endAlpha", p->endAlpha);
    return p;
  });
  Layouts::RegisterComponent("LineRenderer", [](Object& o, const json& j, LayoutContext&) -> Component* {
    auto* l = Add<LineRenderer>(o);
    Layouts::ReadWidget(j, *l);
    Layouts::Read(j, "width", l->width);
    if (j.contains("endColor")) {
      Layouts::Read(j, "endColor", l->endColor);
      l->useEndColor = true;
    }
    Layouts::Read(j, "worldSpace", l->worldSpace);
    Layouts::Read(j, "sprite", l->spriteName);
    if (auto it = j.find("points"); it != j.end() && it->is_array())
      for (auto& p : *it)
        if (IsNumbers(p, 2)) l->points.push_back({p[0].get<float>(), p[1].get<float>(), p.size() > 2 ? p[2].get<float>() : 0.f});
    return l;
  });

  Layouts::RegisterComponent("Grid", [](Object& o, const json& j, LayoutContext& ctx) -> Component* {
    auto* g = Add<Grid>(o);
    std::string arr;
    Layouts::Read(j, "arrangement", arr);
    if (arr == "Vertical") g->arrangement = Grid::Arrangement::Vertical;
    else if (!arr.empty() && arr != "Horizontal") LogWarning("Layout ", ctx.templatePath, ": unknown grid arrangement \"", arr, "\"");
    Layouts::Read(j, "cellWidth", g->cellWidth);
    Layouts::Read(j, "cellHeight", g->cellHeight);
    Layouts::Read(j, "maxPerLine", g->maxPerLine);
    Layouts::Read(j, "hideInactive", g->hideInactive);
    Layouts::Read(j, "center", g->center);
    return g;
  });
  Layouts::RegisterComponent("ScrollView", [](Object& o, const json& j, LayoutContext& ctx) -> Component* {
    auto* s = Add<ScrollView>(o);
    std::string axis;
    Layouts::Read(j, "axis", axis);
    if (axis == "Horizontal") s->axis = ScrollView::Axis::Horizontal;
    else if (!axis.empty() && axis != "Vertical") LogWarning("Layout ", ctx.templatePath, ": unknown scroll axis \"", axis, "\"");
    Layouts::Read(j, "itemSize", s->itemSize);
    Layouts::Read(j, "viewSize", s->viewSize);
    Layouts::Read(j, "cellTemplate", s->cellTemplate);
    int count = 0;
    Layouts::Read(j, "itemCount", count);
    if (count > 0) {
      Weak<ScrollView> w(s);
      ctx.Later([w, count] {
        if (ScrollView* v = w.get()) v->SetItemCount(count);
      });
    }
    return s;
  });
  Layouts::RegisterComponent("ProgressBar", [](Object& o, const json& j, LayoutContext& ctx) -> Component* {
    auto* b = Add<ProgressBar>(o);
    std::string mode, fg, thumb;
    Layouts::Read(j, "mode", mode);
    if (mode == "Width") b->mode = ProgressBar::Mode::Width;
    else if (!mode.empty() && mode != "Fill") LogWarning("Layout ", ctx.templatePath, ": unknown progress bar mode \"", mode, "\"");
    Layouts::Read(j, "foreground", fg);
    Layouts::Read(j, "thumb", thumb);
    float value = 1.f;
    Layouts::Read(j, "value", value);
    Weak<ProgressBar> w(b);
    Weak<Object> self(&o);
    const std::string where = ctx.templatePath;
    ctx.Later([w, self, fg, thumb, value, where] {
      ProgressBar* bar = w.get();
      Object* obj = self.get();
      if (!bar || !obj) return;
      if (!fg.empty()) {
        Object* f = obj->Find(fg);
        bar->foreground = f ? f->GetComponent<Sprite>() : nullptr;
        if (!bar->foreground) LogWarning("Layout ", where, ": progress bar foreground \"", fg, "\" has no sprite");
      }
      if (!thumb.empty()) bar->thumb = obj->Find(thumb);
      bar->SetValue(value);
    });
    return b;
  });
}

}  // namespace

void RegisterMotionLayouts() {
  static bool done = false;
  if (done && Layouts::HasComponent("TweenAlpha")) return;
  done = true;
  RegisterAll();
}

}  // namespace eng
