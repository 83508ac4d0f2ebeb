#include "engine/UI.h"

#include <SDL_image.h>

#include <algorithm>
#include <deque>
#include <map>
#include <tuple>
#include <unordered_map>

#include "engine/Art.h"
#include "engine/Log.h"
#include "engine/UIEvents.h"
#include "engine/Widgets.h"

namespace eng {

namespace {

UISystem* gCurrentUI = nullptr;

struct PointerEvent {
  enum Kind { Down, Move, Up } kind;
  Vec2 pos;
};

struct InputState {
  std::deque<PointerEvent> queue;
  int queuedBack = 0;
  bool backDown = false;
  std::vector<std::pair<int, std::function<void()>>> backHandlers;
  int nextHandler = 1;
  Vec2 pos{0, 0};
  bool held = false;
  Weak<Object> pressed;
  Vec2 pressPos{0, 0};
  float travelled = 0;
  bool dragging = false;
};
InputState& In() {
  static InputState s;
  return s;
}

Panel* PanelOn(const Object* o) {
  Panel* p = o->GetComponent<Panel>();
  return (p && p->Enabled()) ? p : nullptr;
}

Affine2 LocalAffine(const Object* o) {
  return Affine2::TRS({o->localPosition.x, o->localPosition.y}, o->localRotation, {o->localScale.x, o->localScale.y});
}

// One frame's view of the UI: panels in tree order with their widgets and colliders.
struct PanelEntry {
  int order = 0, depth = 0;
  size_t seq = 0;
  float alpha = 1;
  bool clip = false;
  Rect clipRect;
  struct W {
    Widget* w;
    Affine2 m;
    int depth;
    size_t seq;
  };
  std::vector<W> widgets;
};
struct ColliderEntry {
  BoxCollider* c;
  Affine2 m;
  size_t panel;
  int depth;
  size_t seq;
};

struct Frame {
  std::vector<PanelEntry> panels;
  std::vector<ColliderEntry> colliders;
  bool wantWidgets = true, wantColliders = true;
  size_t seq = 0;

  void Walk(Object* o, const Affine2& parent, size_t panelIdx) {
    if (!o->ActiveSelf() || o->DestroyPending()) return;
    const Affine2 m = parent * LocalAffine(o);
    if (Panel* p = PanelOn(o)) {
      const PanelEntry& up = panels[panelIdx];
      PanelEntry e;
      e.order = p->useSortingOrder ? p->sortingOrder : up.order;
      e.depth = p->depth;
      e.seq = panels.size();
      e.alpha = up.alpha * p->alpha;
      e.clip = up.clip;
      e.clipRect = up.clipRect;
      if (p->clipping) {
        const Rect w = p->ClipRectUnder(m);
        e.clipRect = e.clip ? e.clipRect.Intersect(w) : w;
        e.clip = true;
      }
      panels.push_back(std::move(e));
      panelIdx = panels.size() - 1;
    }
    for (size_t i = 0; i < o->ComponentCount(); ++i) {
      Component* c = o->ComponentAt(i);
      if (!c->Enabled() || c->DestroyPending()) continue;
      if (wantWidgets)
        if (auto* w = dynamic_cast<Widget*>(c)) panels[panelIdx].widgets.push_back({w, m, w->depth, seq++});
      if (wantColliders)
        if (auto* bc = dynamic_cast<BoxCollider*>(c)) colliders.push_back({bc, m, panelIdx, bc->EffectiveDepth(), seq++});
    }
    for (size_t i = 0; i < o->ChildCount(); ++i) Walk(o->Child(i), m, panelIdx);
  }

  void Build(Engine& e) {
    panels.clear();
    colliders.clear();
    seq = 0;
    panels.emplace_back();  // the root panel
    for (Scene* s : {e.ActiveScene(), e.PersistentScene()}) {
      if (!s) continue;
      for (size_t i = 0; i < s->RootCount(); ++i) Walk(s->Root(i), Affine2{}, 0);
    }
  }
};

bool PanelLess(const PanelEntry& a, const PanelEntry& b) {
  return std::tie(a.order, a.depth, a.seq) < std::tie(b.order, b.depth, b.seq);
}

Object* TopmostAt(Engine& e, Vec2 ui) {
  Frame f;
  f.wantWidgets = false;
  f.Build(e);
  const ColliderEntry* best = nullptr;
  auto key = [&](const ColliderEntry& c) {
    const PanelEntry& p = f.panels[c.panel];
    return std::make_tuple(p.order, p.depth, p.seq, c.depth, c.seq);
  };
  for (const ColliderEntry& c : f.colliders) {
    const PanelEntry& p = f.panels[c.panel];
    if (p.clip && !p.clipRect.Contains(ui)) continue;
    Affine2 inv;
    if (!c.m.Invert(inv)) continue;
    if (!c.c->LocalRect().Contains(inv.Apply(ui))) continue;
    if (!best || key(*best) < key(c)) best = &c;
  }
  return best ? best->c->GetObject() : nullptr;
}

enum class Ev { Click, Press, DragStart, Drag, DragEnd };

void Send(Object* o, Ev ev, bool down = false, Vec2 delta = {}) {
  if (!o) return;
  Weak<Object> wo(o);
  if (auto* l = o->GetComponent<UIEventListener>(); l && l->Enabled()) {
    // Called through a copy: a handler may bind the object anew while it runs.
    auto call = [](auto fn, auto&&... args) {
      if (fn) fn(args...);
    };
    switch (ev) {
      case Ev::Click: call(l->onClick, o); break;
      case Ev::Press: call(l->onPress, o, down); break;
      case Ev::DragStart: call(l->onDragStart, o); break;
      case Ev::Drag: call(l->onDrag, o, delta); break;
      case Ev::DragEnd: call(l->onDragEnd, o); break;
    }
  }
  if (!wo) return;
  for (Object* x = o; x; x = x->Parent()) {
    for (size_t i = 0; i < x->ComponentCount(); ++i) {
      Component* c = x->ComponentAt(i);
      auto* h = dynamic_cast<UIEventHandler*>(c);
      if (!h || !c->Enabled() || c->DestroyPending()) continue;
      switch (ev) {
        case Ev::Click: h->OnClick(o); break;
        case Ev::Press: h->OnPress(o, down); break;
        case Ev::DragStart: h->OnDragStart(o); break;
        case Ev::Drag: h->OnDrag(o, delta); break;
        case Ev::DragEnd: h->OnDragEnd(o); break;
      }
      return;
    }
  }
}

}  // namespace

// ----- UIEventListener, Input ---------------------------------------------------------------

UIEventListener* UIEventListener::Get(Object* o) {
  if (!o) return nullptr;
  if (auto* l = o->GetComponent<UIEventListener>()) return l;
  return o->AddComponent<UIEventListener>();
}

bool Input::BackKeyDown() { return In().backDown; }
int Input::OnBackKey(std::function<void()> fn) {
  int id = In().nextHandler++;
  In().backHandlers.emplace_back(id, std::move(fn));
  return id;
}
void Input::RemoveBackKeyHandler(int id) {
  auto& v = In().backHandlers;
  v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.first == id; }), v.end());
}
void Input::PressBackKey() { ++In().queuedBack; }
void Input::PointerDown(Vec2 ui) { In().queue.push_back({PointerEvent::Down, ui}); }
void Input::PointerMove(Vec2 ui) { In().queue.push_back({PointerEvent::Move, ui}); }
void Input::PointerUp(Vec2 ui) { In().queue.push_back({PointerEvent::Up, ui}); }
Vec2 Input::PointerPosition() { return In().pos; }
bool Input::PointerHeld() { return In().held; }
Object* Input::PressedObject() { return In().pressed.get(); }
Object* Input::HitTest(Vec2 ui) {
  if (!Engine::HasCurrent()) return nullptr;
  return TopmostAt(Engine::Current(), ui);
}

// ----- UISystem -----------------------------------------------------------------------------

UISystem::UISystem(Engine& engine, Renderer* renderer)
    : engine_(engine), renderer_(renderer), alive_(std::make_shared<bool>(true)) {
  previous_ = gCurrentUI;
  gCurrentUI = this;
  In() = InputState{};
  std::weak_ptr<bool> alive = alive_;
  engine_.AddPhaseHook(Phase::Input, [this, alive] {
    if (alive.lock()) InputPhase();
  });
  engine_.AddPhaseHook(Phase::Draw, [this, alive] {
    if (alive.lock()) DrawPhase();
  });
  // The atlas lets go of the pictures a new screen does not draw.
  engine_.OnSceneChanged([alive](const std::string&) {
    if (alive.lock()) Atlas::ScreenChanged();
  });
}

UISystem::~UISystem() {
  *alive_ = false;
  if (gCurrentUI == this) gCurrentUI = previous_;
  In() = InputState{};
}

UISystem* UISystem::Current() { return gCurrentUI; }

Renderer& UISystem::GetRenderer() {
  if (renderer_) return *renderer_;
  if (!owned_) {
    owned_ = std::make_unique<Renderer>();
    owned_->OpenHeadless();
  }
  return *owned_;
}

Vec2 UISystem::ScreenToUI(Vec2 px) const {
  Letterbox b = renderer_ ? renderer_->Box() : owned_ ? owned_->Box() : Letterbox::For(Screen::width(), Screen::height());
  return b.ScreenToUI(px);
}
Vec2 UISystem::UIToScreen(Vec2 ui) const {
  Letterbox b = renderer_ ? renderer_->Box() : owned_ ? owned_->Box() : Letterbox::For(Screen::width(), Screen::height());
  return b.UIToScreen(ui);
}

void UISystem::RequestScreenshot(std::filesystem::path file) {
  pendingShot_ = std::move(file);
  engine_.RequestDraw();
}

bool UISystem::SaveScreenshotNow(const std::filesystem::path& file) {
  // Drawn afresh: after a present the back buffer holds nothing reliable.
  Renderer& r = GetRenderer();
  if (!r.IsOpen()) return false;
  pendingShot_ = file;
  DrawPhase();
  return lastShotOk_;
}

void UISystem::DrawNow() { DrawPhase(); }

void UISystem::InputPhase() {
  InputState& s = In();
  s.backDown = false;
  if (s.queuedBack > 0) {
    s.queuedBack = 0;
    s.backDown = true;
    auto handlers = s.backHandlers;  // a handler may add or remove handlers
    for (auto& [id, fn] : handlers)
      if (fn) fn();
  }
  while (!s.queue.empty()) {
    PointerEvent ev = s.queue.front();
    s.queue.pop_front();
    const Vec2 last = s.pos;
    s.pos = ev.pos;
    switch (ev.kind) {
      case PointerEvent::Down: {
        s.held = true;
        s.pressPos = ev.pos;
        s.travelled = 0;
        s.dragging = false;
        Object* hit = TopmostAt(engine_, ev.pos);
        s.pressed = hit;
        if (hit) Send(hit, Ev::Press, true);
        break;
      }
      case PointerEvent::Move: {
        if (!s.held) break;
        s.travelled += (ev.pos - last).Length();
        Object* o = s.pressed.get();
        if (!o) break;
        if (!s.dragging) {
          if ((ev.pos - s.pressPos).Length() > kDragThreshold) {
            s.dragging = true;
            Send(o, Ev::DragStart);
            if (s.pressed) Send(o, Ev::Drag, false, ev.pos - s.pressPos);
          }
        } else {
          Send(o, Ev::Drag, false, ev.pos - last);
        }
        break;
      }
      case PointerEvent::Up: {
        s.held = false;
        s.travelled += (ev.pos - last).Length();
        Object* o = s.pressed.get();
        s.pressed.reset();
        if (!o) break;
        Weak<Object> wo(o);
        if (s.dragging) Send(o, Ev::DragEnd);
        s.dragging = false;
        if (wo) Send(o, Ev::Press, false);
        if (wo && s.travelled < kClickTolerance && TopmostAt(engine_, ev.pos) == o) Send(o, Ev::Click);
        break;
      }
    }
  }
}

namespace {

uint64_t EntrySignature(const PanelEntry& p, const PanelEntry::W& w) {
  uint64_t h = w.w->DrawSignature();
  h = HashBytes(&w.w, sizeof w.w, h);
  const float f[11] = {w.m.a, w.m.b, w.m.c, w.m.d, w.m.tx, w.m.ty, p.alpha, p.clip ? p.clipRect.xMin : 0.f,
                       p.clip ? p.clipRect.yMin : 0.f, p.clip ? p.clipRect.xMax : 0.f, p.clip ? p.clipRect.yMax : 1e9f};
  return HashBytes(f, sizeof f, h);
}

// Where a widget may draw, in output pixels (one pixel wider on each side for filtering), or
// everything when the widget cannot say.
Rect ScreenBounds(const PanelEntry& p, const PanelEntry::W& w, const Letterbox& box) {
  Rect local;
  if (!w.w->DrawBounds(local)) return {-1e9f, -1e9f, 1e9f, 1e9f};
  const Vec2 c[4] = {{local.xMin, local.yMin}, {local.xMax, local.yMin}, {local.xMax, local.yMax}, {local.xMin, local.yMax}};
  Rect r{1e9f, 1e9f, -1e9f, -1e9f};
  for (const Vec2& v : c) {
    const Vec2 s = box.UIToScreen(w.m.Apply(v));
    r = {std::min(r.xMin, s.x), std::min(r.yMin, s.y), std::max(r.xMax, s.x), std::max(r.yMax, s.y)};
  }
  if (p.clip) {
    const Vec2 a = box.UIToScreen({p.clipRect.xMin, p.clipRect.yMax}), b = box.UIToScreen({p.clipRect.xMax, p.clipRect.yMin});
    r = r.Intersect(Rect{a.x, a.y, b.x, b.y});
  }
  return {r.xMin - 1, r.yMin - 1, r.xMax + 1, r.yMax + 1};
}

// Output pixels a box covers.
float Area(const Rect& box, const Renderer& r) {
  const Rect c = box.Intersect(Rect{0, 0, static_cast<float>(r.OutputWidth()), static_cast<float>(r.OutputHeight())});
  return c.Empty() ? 0.f : c.Width() * c.Height();
}

bool Overlaps(const Rect& a, const Rect& b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

}  // namespace

// The static layer: widgets that drew the same for a few frames (backgrounds, board tiles, HUD
// panels and their captions) and that no changing widget drawn before them overlaps are drawn
// once, in their order, into a kept texture; later frames copy it and draw only the others, in
// their order, over it. That is the same picture: nothing drawn over a kept widget in the full
// order is left out of the layer's copy, and nothing under one is drawn after it. Any change to
// a kept widget, or a changing widget moving under one, drops the layer.
struct UISystem::Layer {
  struct Aged {
    uint64_t sig = 0;
    int frames = 0;  // frames drawn with this signature
    bool seen = false;
  };
  std::unordered_map<const Widget*, Aged> age;
  std::vector<std::pair<const Widget*, uint64_t>> kept;      // the layer's widgets, in order
  std::vector<std::pair<const Widget*, uint64_t>> candidate;  // what would be kept now
  int steady = 0;  // frames the candidate held
  float keptArea = 0;  // output pixels the kept widgets cover (overlaps counted again)
  unsigned rebuilds = 0;
};

void UISystem::DrawPhase() {
  Renderer& r = GetRenderer();
  if (!r.IsOpen()) return;
  if (!layer_) layer_ = std::make_unique<Layer>();
  Layer& L = *layer_;
  Atlas::BeginFrame();
  r.BeginFrame(false);
  Frame f;
  f.wantColliders = false;
  f.Build(engine_);
  std::vector<PanelEntry*> order;
  order.reserve(f.panels.size());
  for (auto& p : f.panels) order.push_back(&p);
  std::stable_sort(order.begin(), order.end(), [](const PanelEntry* a, const PanelEntry* b) { return PanelLess(*a, *b); });
  struct Item {
    PanelEntry* panel;
    PanelEntry::W* w;
    uint64_t sig;
    Rect box;
    bool steady;
  };
  std::vector<Item> items;
  for (auto& [w, a] : L.age) a.seen = false;
  constexpr int kSteadyFrames = 60;
  for (PanelEntry* p : order) {
    if (p->widgets.empty() || p->alpha <= 0.f) continue;
    std::stable_sort(p->widgets.begin(), p->widgets.end(),
                     [](const PanelEntry::W& a, const PanelEntry::W& b) { return a.depth < b.depth; });
    for (auto& w : p->widgets) {
      if (w.w->alpha <= 0.f || w.w->color.a <= 0.f) continue;
      w.w->RefreshSize();  // a label's size follows its text: its bounds are those it will draw
      const uint64_t sig = EntrySignature(*p, w);
      Layer::Aged& a = L.age[w.w];
      a.frames = a.sig == sig ? a.frames + 1 : 1;
      a.sig = sig;
      a.seen = true;
      items.push_back({p, &w, sig, ScreenBounds(*p, w, r.Box()), a.frames >= kSteadyFrames});
    }
  }
  for (auto it = L.age.begin(); it != L.age.end();) it = it->second.seen ? std::next(it) : L.age.erase(it);

  // Is the kept layer still the picture of its widgets (else it is stale), and does nothing
  // drawn before one of them in the full order overlap it (else it is covered this frame)?
  std::vector<bool> inLayer(items.size(), false);
  bool stale = !layerEnabled_ || L.kept.empty() || !r.HasLayer(), covered = false;
  if (!stale) {
    std::vector<Rect> others;
    size_t next = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      if (next < L.kept.size() && L.kept[next].first == it.w->w && L.kept[next].second == it.sig) {
        for (size_t k = 0; !covered && k < others.size(); ++k) covered = Overlaps(others[k], it.box);
        inLayer[i] = true;
        ++next;
      } else {
        others.push_back(it.box);
      }
    }
    stale = next != L.kept.size();
  }
  if (stale) L.kept.clear();
  if (stale || covered) std::fill(inLayer.begin(), inLayer.end(), false);
  // What could be kept now: steady widgets with nothing unsteady under them.
  std::vector<std::pair<const Widget*, uint64_t>> cand;
  std::vector<bool> inCand(items.size(), false);
  float candArea = 0;
  {
    std::vector<Rect> others;
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      bool ok = it.steady;
      for (size_t k = 0; ok && k < others.size(); ++k) ok = !Overlaps(others[k], it.box);
      // A widget that something changing passes under counts as changing for a while: it would
      // only drop the layer again.
      if (it.steady && !ok) L.age[it.w->w].frames = 0;
      if (ok) {
        cand.emplace_back(it.w->w, it.sig);
        inCand[i] = true;
        candArea += Area(it.box, r);
      } else {
        others.push_back(it.box);
      }
    }
  }
  L.steady = cand == L.candidate ? L.steady + 1 : 0;
  L.candidate = cand;
  // A layer pays when what it spares drawing covers most of the output (its copy costs one
  // output's worth). A new one when there is none, or when a clearly larger one held a while.
  const float outArea = static_cast<float>(r.OutputWidth()) * static_cast<float>(r.OutputHeight());
  constexpr int kGrowFrames = 10;
  const bool rebuild = layerEnabled_ && candArea >= 0.75f * outArea && cand != L.kept &&
                       (L.kept.empty() || covered || (L.steady >= kGrowFrames && candArea >= L.keptArea + 0.1f * outArea));

  DrawContext ctx(r);
  const PanelEntry* clipFor = nullptr;
  auto draw = [&](const Item& it) {
    if (it.panel != clipFor) {
      ctx.SetClip(it.panel->clip ? &it.panel->clipRect : nullptr);
      clipFor = it.panel;
    }
    ctx.transform = it.w->m;
    ctx.alpha = it.panel->alpha;
    it.w->w->Draw(ctx);
  };
  if (rebuild && r.BeginLayer()) {
    ++L.rebuilds;
    clipFor = nullptr;
    for (size_t i = 0; i < items.size(); ++i)
      if (inCand[i]) draw(items[i]);
    r.EndLayer();
    clipFor = nullptr;
    L.kept = std::move(cand);
    L.keptArea = candArea;
    inLayer = std::move(inCand);
  } else if (rebuild) {
    layerEnabled_ = false;  // the renderer cannot keep one
  }
  const bool useLayer = !L.kept.empty() && (rebuild || !covered);
  if (useLayer) r.DrawLayer();
  else r.Clear();
  int count = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (inLayer[i]) {
      items[i].w->w->KeepShown();
      continue;
    }
    draw(items[i]);
    ++count;
  }
  ctx.SetClip(nullptr);
  lastWidgets_ = static_cast<int>(items.size());
  layerWidgets_ = static_cast<int>(L.kept.size());
  drewOnce_ = true;
  if (!pendingShot_.empty()) {
    lastShotOk_ = r.SavePNG(pendingShot_);  // before presenting: the back buffer is undefined afterwards
    pendingShot_.clear();
  }
  r.EndFrame();
}

}  // namespace eng
