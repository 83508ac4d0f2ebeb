#pragma once
// Widgets that arrange other objects: grids, scroll views with reused cells, progress bars.
//
// Layout components (registered by RegisterMotionLayouts()):
//   { "type": "Grid", "arrangement": "Horizontal" | "Vertical", "cellWidth": 100,
//     "cellHeight": 100, "maxPerLine": 0, "hideInactive": true, "center": false }
//   { "type": "ScrollView", "axis": "Vertical" | "Horizontal", "itemSize": 120,
//     "viewSize": [600, 800], "cellTemplate": "Prefabs/UI/Row", "itemCount": 0 }
//     (viewSize 0: the clip rectangle of the Panel on the same object)
//   { "type": "ProgressBar", "value": 0.5, "foreground": "Fill", "thumb": "Thumb",
//     "mode": "Fill" | "Width" }
#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/UIEvents.h"
#include "engine/Widgets.h"

namespace eng {

// Places the active children in rows (Horizontal: left to right, then down) or columns
// (Vertical: top to bottom, then right), cellWidth x cellHeight apart. maxPerLine 0: one
// line. With center the block of cells is centred on the grid's origin; otherwise the first
// cell sits at the origin.
class Grid : public Component {
 public:
  enum class Arrangement { Horizontal, Vertical };
  Arrangement arrangement = Arrangement::Horizontal;
  float cellWidth = 100, cellHeight = 100;
  int maxPerLine = 0;
  bool hideInactive = true;  // inactive children take no cell
  bool center = false;
  bool repositionNow = false;  // repositions at the next late update

  void Reposition();
  void Start() override { Reposition(); }
  void LateUpdate() override;
};

// A clipped list of many items that uses only as many cell objects as can be seen at once.
// Cells are made by createCell under Content() (or from cellTemplate) and bound to items by
// bindCell as they scroll into view; a cell keeps its object while its item changes. Drag
// events from cells and from a collider on the view itself scroll the list, with momentum
// after release and a spring back at either end. Clicks and presses pass on to the next
// event handler above the view, so a popup's click routing sees its list's buttons.
class ScrollView : public Component, public UIEventHandler {
 public:
  enum class Axis { Vertical, Horizontal };
  Axis axis = Axis::Vertical;
  float itemSize = 100;       // step between items along the axis
  Vec2 viewSize{0, 0};        // 0: the clip of the Panel on this object
  std::string cellTemplate;   // layout template of a cell when createCell is not set
  float momentumDecay = 4.f;  // per second
  float spring = 12.f;        // per second
  std::function<Object*(Object* content)> createCell;
  std::function<void(Object* cell, int index)> bindCell;

  // Sets the number of items and rebinds the visible cells (the offset stays, clamped).
  void SetItemCount(int n);
  int ItemCount() const { return count_; }
  // Rebinds every visible cell.
  void Refresh();
  // Scroll offset along the axis: 0 shows the first item at the top (left).
  float Offset() const { return offset_; }
  float MaxOffset() const;
  void SetOffset(float offset);        // jumps there (clamped), stops any motion
  void ScrollToIndex(int index);       // the item at the top (left), clamped
  float Velocity() const { return velocity_; }
  bool IsDragging() const { return dragging_; }

  Object* Content();
  size_t CellCount() const { return cells_.size(); }
  Object* CellAt(size_t slot) const { return cells_[slot].object.get(); }
  int IndexOfCell(const Object* cell) const;  // -1: not a bound cell
  Object* CellForIndex(int index) const;      // null when the item is not shown
  float ViewLength() const;

  void Start() override;
  void Update() override;

  void OnDragStart(Object* pressed) override;
  void OnDrag(Object* pressed, Vec2 delta) override;
  void OnDragEnd(Object* pressed) override;
  void OnClick(Object* pressed) override;
  void OnPress(Object* pressed, bool down) override;

 private:
  struct Cell {
    Weak<Object> object;
    int index = -1;
  };
  void Layout(bool rebindAll);
  UIEventHandler* NextHandler() const;
  Weak<Object> content_;
  std::vector<Cell> cells_;
  int count_ = 0, lastPool_ = -1;
  float offset_ = 0, velocity_ = 0;
  bool dragging_ = false;
};

// A value from 0 to 1 shown by a foreground sprite: its fill amount (Fill) or its width
// (Width, the sprite's pivot at its left edge); an optional thumb object rides the end.
class ProgressBar : public Component {
 public:
  enum class Mode { Fill, Width };
  Mode mode = Mode::Fill;
  Sprite* foreground = nullptr;  // null: the Sprite on this object
  Object* thumb = nullptr;
  std::function<void(float)> onChange;

  float Value() const { return value_; }
  void SetValue(float v);       // clamped to 0..1
  float FullWidth() const { return fullWidth_; }
  void SetFullWidth(float w);

  void Awake() override;

 private:
  void Apply();
  float value_ = 1.f;
  float fullWidth_ = -1.f;
};

}  // namespace eng
