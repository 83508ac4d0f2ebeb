#include "engine/UI.h"

#include <SDL_image.h>

#include <algorithm>
#include <deque>
#include <map>
#include <tuple>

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

void UISystem::DrawPhase() {
  Renderer& r = GetRenderer();
  if (!r.IsOpen()) return;
  r.BeginFrame();
  Screen::SetSize(r.OutputWidth(), r.OutputHeight());
  Frame f;
  f.wantColliders = false;
  f.Build(engine_);
  std::vector<PanelEntry*> order;
  order.reserve(f.panels.size());
  for (auto& p : f.panels) order.push_back(&p);
  std::stable_sort(order.begin(), order.end(), [](const PanelEntry* a, const PanelEntry* b) { return PanelLess(*a, *b); });
  DrawContext ctx(r);
  int count = 0;
  for (PanelEntry* p : order) {
    if (p->widgets.empty() || p->alpha <= 0.f) continue;
    std::stable_sort(p->widgets.begin(), p->widgets.end(),
                     [](const PanelEntry::W& a, const PanelEntry::W& b) { return a.depth < b.depth; });
    ctx.SetClip(p->clip ? &p->clipRect : nullptr);
    for (auto& w : p->widgets) {
      if (w.w->alpha <= 0.f || w.w->color.a <= 0.f) continue;
      ctx.transform = w.m;
      ctx.alpha = p->alpha;
      w.w->Draw(ctx);
      ++count;
    }
  }
  ctx.SetClip(nullptr);
  lastWidgets_ = count;
  drewOnce_ = true;
  if (!pendingShot_.empty()) {
    lastShotOk_ = r.SavePNG(pendingShot_);  // before presenting: the back buffer is undefined afterwards
    pendingShot_.clear();
  }
  r.EndFrame();
}

}  // namespace eng
