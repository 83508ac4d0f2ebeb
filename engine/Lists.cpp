#include "engine/Lists.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Layouts.h"
#include "engine/Log.h"

namespace eng {

// --- Grid -----------------------------------------------------------------------------------

void Grid::LateUpdate() {
  if (!repositionNow) return;
  repositionNow = false;
  Reposition();
}

void Grid::Reposition() {
  Object* o = GetObject();
  std::vector<Object*> kids;
  for (size_t i = 0; i < o->ChildCount(); ++i) {
    Object* c = o->Child(i);
    if (c->DestroyPending()) continue;
    if (hideInactive && !c->ActiveSelf()) continue;
    kids.push_back(c);
  }
  const int n = static_cast<int>(kids.size());
  if (n == 0) return;
  const int perLine = maxPerLine > 0 ? std::min(maxPerLine, n) : n;
  const int lines = (n + perLine - 1) / perLine;
  // Horizontal: x along a line, lines go down; Vertical: y down a line, lines go right.
  for (int i = 0; i < n; ++i) {
    const int along = i % perLine, line = i / perLine;
    float x, y;
    if (arrangement == Arrangement::Horizontal) {
      x = along * cellWidth;
      y = -line * cellHeight;
      if (center) {
        x -= (perLine - 1) * cellWidth * 0.5f;
        y += (lines - 1) * cellHeight * 0.5f;
      }
    } else {
      x = line * cellWidth;
      y = -along * cellHeight;
      if (center) {
        x -= (lines - 1) * cellWidth * 0.5f;
        y += (perLine - 1) * cellHeight * 0.5f;
      }
    }
    kids[static_cast<size_t>(i)]->localPosition = {x, y, kids[static_cast<size_t>(i)]->localPosition.z};
  }
}

// --- ScrollView -----------------------------------------------------------------------------

namespace {
Rect ViewRect(const ScrollView& s, Vec2 viewSize) {
  if (viewSize.x > 0 && viewSize.y > 0) return Rect::FromCenter({0, 0}, viewSize);
  if (auto* p = s.GetObject()->GetComponent<Panel>(); p && p->clipping) return p->clipRect;
  return Rect{-Canvas::kWidth / 2, -Canvas::kHeight / 2, Canvas::kWidth / 2, Canvas::kHeight / 2};
}
}  // namespace

float ScrollView::ViewLength() const {
  const Rect r = ViewRect(*this, viewSize);
  return axis == Axis::Vertical ? r.Height() : r.Width();
}

float ScrollView::MaxOffset() const { return std::max(0.f, count_ * itemSize - ViewLength()); }

Object* ScrollView::Content() {
  if (Object* c = content_.get()) return c;
  Object* c = GetObject()->Find("Content");
  if (!c) c = GetObject()->CreateChild("Content");
  content_ = Weak<Object>(c);
  return c;
}

int ScrollView::IndexOfCell(const Object* cell) const {
  for (auto& c : cells_)
    if (c.object.get() == cell && cell->ActiveSelf()) return c.index;
  return -1;
}

Object* ScrollView::CellForIndex(int index) const {
  for (auto& c : cells_)
    if (c.index == index && index >= 0) {
      Object* o = c.object.get();
      if (o && o->ActiveSelf()) return o;
    }
  return nullptr;
}

void ScrollView::SetItemCount(int n) {
  count_ = std::max(0, n);
  offset_ = std::clamp(offset_, 0.f, MaxOffset());
  Layout(true);
}

void ScrollView::Refresh() { Layout(true); }

void ScrollView::SetOffset(float offset) {
  offset_ = std::clamp(offset, 0.f, MaxOffset());
  velocity_ = 0;
  Layout(false);
}

void ScrollView::ScrollToIndex(int index) { SetOffset(index * itemSize); }

void ScrollView::Start() { Layout(false); }

void ScrollView::Layout(bool rebindAll) {
  if (itemSize <= 0) return;
  Object* content = Content();
  const Rect view = ViewRect(*this, viewSize);
  const float len = axis == Axis::Vertical ? view.Height() : view.Width();
  const int pool = std::min(count_, static_cast<int>(std::ceil(len / itemSize)) + 1);

  // Only as many cells as can be seen; a change of that number rebinds them all.
  if (pool != lastPool_) rebindAll = true;
  lastPool_ = pool;
  while (static_cast<int>(cells_.size()) < pool) {
    Object* cell = nullptr;
    if (createCell) cell = createCell(content);
    else if (!cellTemplate.empty()) cell = Layouts::Instantiate(cellTemplate, content);
    if (!cell) {
      LogOnce(LogLevel::Error, "ScrollView \"" + GetObject()->Path() + "\" has no way to make its cells");
      break;
    }
    if (cell->Parent() != content) cell->SetParent(content);
    cells_.push_back({Weak<Object>(cell), -1});
  }
  // Dead cells (destroyed by someone else) are forgotten and made again next time.
  cells_.erase(std::remove_if(cells_.begin(), cells_.end(), [](const Cell& c) { return !c.object; }), cells_.end());
  const int made = static_cast<int>(cells_.size());

  if (axis == Axis::Vertical) content->localPosition = {0, offset_, content->localPosition.z};
  else content->localPosition = {-offset_, 0, content->localPosition.z};

  const int first = made > 0 ? std::clamp(static_cast<int>(std::floor(offset_ / itemSize)), 0, std::max(0, count_ - made)) : 0;
  std::vector<bool> used(static_cast<size_t>(made), false);
  for (int k = 0; k < made && first + k < count_; ++k) {
    const int index = first + k;
    const size_t slot = static_cast<size_t>(index % made);
    used[slot] = true;
    Cell& c = cells_[slot];
    Object* o = c.object.get();
    if (axis == Axis::Vertical)
      o->localPosition = {(view.xMin + view.xMax) * 0.5f, view.yMax - (index + 0.5f) * itemSize, o->localPosition.z};
    else
      o->localPosition = {view.xMin + (index + 0.5f) * itemSize, (view.yMin + view.yMax) * 0.5f, o->localPosition.z};
    if (!o->ActiveSelf()) o->SetActive(true);
    if (rebindAll || c.index != index) {
      c.index = index;
      if (bindCell) bindCell(o, index);
    }
  }
  for (size_t s = 0; s < used.size(); ++s)
    if (!used[s]) {
      cells_[s].index = -1;
      if (Object* o = cells_[s].object.get()) o->SetActive(false);
    }
}

void ScrollView::Update() {
  const float dt = static_cast<float>(Engine::Current().UnscaledDeltaTime());
  if (dragging_ || dt <= 0) return;
  const float before = offset_;
  const float maxOff = MaxOffset();
  if (velocity_ != 0) {
    offset_ += velocity_ * dt;
    velocity_ *= std::exp(-momentumDecay * dt);
    if (std::fabs(velocity_) < 5.f) velocity_ = 0;
  }
  const float target = std::clamp(offset_, 0.f, maxOff);
  if (offset_ != target) {
    // Past an end: the spring pulls back and eats the momentum.
    velocity_ *= std::exp(-spring * 2 * dt);
    offset_ += (target - offset_) * (1.f - std::exp(-spring * dt));
    if (std::fabs(target - offset_) < 0.5f) {
      offset_ = target;
      velocity_ = 0;
    }
  }
  if (offset_ != before) Layout(false);
}

void ScrollView::OnDragStart(Object*) {
  dragging_ = true;
  velocity_ = 0;
}

void ScrollView::OnDrag(Object*, Vec2 delta) {
  const Vec3 s = GetObject()->WorldScale();
  float d = axis == Axis::Vertical ? (s.y != 0 ? delta.y / s.y : 0) : (s.x != 0 ? -delta.x / s.x : 0);
  if (offset_ < 0 || offset_ > MaxOffset()) d *= 0.5f;  // heavier past an end
  offset_ += d;
  const float dt = static_cast<float>(Engine::Current().UnscaledDeltaTime());
  if (dt > 0) velocity_ = velocity_ * 0.5f + (d / dt) * 0.5f;
  Layout(false);
}

void ScrollView::OnDragEnd(Object*) { dragging_ = false; }

UIEventHandler* ScrollView::NextHandler() const {
  for (Object* o = GetObject()->Parent(); o; o = o->Parent())
    for (size_t i = 0; i < o->ComponentCount(); ++i) {
      Component* c = o->ComponentAt(i);
      if (c->DestroyPending()) continue;
      if (auto* h = dynamic_cast<UIEventHandler*>(c)) return h;
    }
  return nullptr;
}

void ScrollView::OnClick(Object* pressed) {
  if (UIEventHandler* h = NextHandler()) h->OnClick(pressed);
}

void ScrollView::OnPress(Object* pressed, bool down) {
  if (UIEventHandler* h = NextHandler()) h->OnPress(pressed, down);
}

// --- ProgressBar ----------------------------------------------------------------------------

void ProgressBar::Awake() {
  if (!foreground) foreground = GetObject()->GetComponent<Sprite>();
  if (foreground && fullWidth_ < 0) fullWidth_ = foreground->size.x;
  Apply();
}

void ProgressBar::SetFullWidth(float w) {
  fullWidth_ = std::max(0.f, w);
  Apply();
}

void ProgressBar::SetValue(float v) {
  v = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
  const bool changed = v != value_;
  value_ = v;
  Apply();
  if (changed && onChange) onChange(value_);
}

void ProgressBar::Apply() {
  if (!foreground) return;
  if (fullWidth_ < 0) fullWidth_ = foreground->size.x;
  if (mode == Mode::Fill) {
    foreground->type = SpriteType::Filled;
    foreground->fillAmount = value_;
  } else {
    foreground->size.x = fullWidth_ * value_;
  }
  if (thumb) {
    Object* fo = foreground->GetObject();
    const float left = -foreground->pivot.x * (mode == Mode::Fill ? foreground->size.x : fullWidth_);
    const float along = (mode == Mode::Fill ? foreground->size.x : fullWidth_) * value_;
    const Vec3 ws = fo->WorldScale();
    const Vec3 fw = fo->WorldPosition();
    const Vec3 tw = thumb->WorldPosition();
    thumb->SetWorldPosition({fw.x + (left + along) * ws.x, tw.y, tw.z});
  }
}

}  // namespace eng
