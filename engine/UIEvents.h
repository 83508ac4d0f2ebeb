#pragma once
// UI events. Pointer input (mouse, touch, scripted taps) is hit-tested against the colliders on
// the canvas at the start of each frame (Phase::Input). The topmost collider under the pointer
// (by panel sorting order, panel depth, collider depth, tree order) gets the events:
//   press(true) on pointer down; drag start once the pointer has moved more than
//   kDragThreshold units; drag (delta in UI units) on every later move; drag end and press(false)
//   on pointer up; click on pointer up when the pointer is still over the pressed collider and
//   has moved less than kClickTolerance units in all.
// Each event goes first to the UIEventListener on the collider's object (if it has a callback
// for it), then bubbles to the nearest component on that object or above it that implements
// UIEventHandler. Both deliveries happen; a handler that also set listener callbacks on the
// same objects sees the event twice, so use one route per object.
#include <functional>

#include "engine/Math.h"
#include "engine/Object.h"

namespace eng {

constexpr float kDragThreshold = 5.f;
constexpr float kClickTolerance = 30.f;

class UIEventHandler {
 public:
  virtual ~UIEventHandler() = default;
  virtual void OnClick(Object* pressed) { (void)pressed; }
  virtual void OnPress(Object* pressed, bool down) { (void)pressed; (void)down; }
  virtual void OnDragStart(Object* pressed) { (void)pressed; }
  virtual void OnDrag(Object* pressed, Vec2 delta) { (void)pressed; (void)delta; }
  virtual void OnDragEnd(Object* pressed) { (void)pressed; }
};

// Per-object callbacks. Assigning a callback replaces the previous one of that kind.
class UIEventListener : public Component {
 public:
  std::function<void(Object*)> onClick;
  std::function<void(Object*, bool)> onPress;
  std::function<void(Object*)> onDragStart;
  std::function<void(Object*, Vec2)> onDrag;
  std::function<void(Object*)> onDragEnd;

  // The listener of an object, added when it has none.
  static UIEventListener* Get(Object* o);
};

// Input as the game reads it. The back key is Escape on a keyboard and the Android back key;
// it is seen two ways, both in Phase::Input of the frame it went down:
//   - Input::BackKeyDown() is true for that whole frame (Update, routines, LateUpdate);
//   - callbacks registered with Input::OnBackKey run once, in registration order.
class Input {
 public:
  static bool BackKeyDown();
  static int OnBackKey(std::function<void()> fn);  // returns an id for RemoveBackKeyHandler
  static void RemoveBackKeyHandler(int id);

  // Feeding input (the window, touch, scripts). Positions are in UI units; the events are
  // queued and become UI events at the next frame's input phase.
  static void PressBackKey();
  static void PointerDown(Vec2 ui);
  static void PointerMove(Vec2 ui);
  static void PointerUp(Vec2 ui);

  static Vec2 PointerPosition();   // last known pointer position, UI units
  static bool PointerHeld();
  static Object* PressedObject();  // the collider object held down now, or null
  // The object of the topmost enabled collider under a point, or null.
  static Object* HitTest(Vec2 ui);
};

}  // namespace eng
