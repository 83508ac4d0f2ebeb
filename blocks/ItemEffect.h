#pragma once
// Small presentation pieces of the board:
//   CBezierCurve   carries a destroyed mission piece along a curve to its goal on the HUD and
//                  then lowers that goal's count;
//   ItemEffect     a pooled sprite that flies in one or two legs with tween settings copied
//                  from curve templates (items, bubbles, cannon balls, thrown shells);
//   SwapReDrawLine lights the sides of the block picked for the swap skill toward which a swap
//                  is possible.
// Layout types: "CBezierCurve", "ItemEffect", "SwapReDrawLine" (RegisterFlightLayoutTypes).
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/Tweener.h"

namespace eng {
class Sprite;
}

class CBezierCurve : public eng::Component {
 public:
  bool MemEndMove = true;  // the flight has ended
  float MemTime = 0.f;     // curve parameter
  float MemSpeed = 3.f;    // curve parameter per second
  eng::Vec3 P1, P2, P3;    // start, control point, end (world)
  int MemMissionIndex = 0; // mission slot whose HUD goal the piece flies to

  // Starts the flight (the caller has placed the piece and set P1, P2, P3 and the slot).
  void MoveStart();
  // The quadratic Bezier point at t (clamped to 0..1).
  static eng::Vec3 BezierCurve(eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3, float t);
  // Ends the flight.
  void EndMove();

  eng::Routine Co_Path();
  eng::Routine Co_Pulse();
};

class ItemEffect : public eng::Component {
 public:
  eng::Weak<eng::Sprite> mySprite;
  eng::Weak<eng::TweenPosition> myTween;
  eng::Weak<eng::TweenScale> myScale;
  bool IsUseScale = true;
  eng::Vec3 tweenPositionFrom, tweenPositionTo, tweenPositionNextTo;

  void Awake() override;

  // One leg from _fromPos to _nextPos (local positions). The curve templates give the tweens'
  // curve, duration and delay (and, for the scale, its from and to); a null scale curve keeps
  // the scale. funtion runs when the leg ends.
  void MoveUp(eng::Vec3 _fromPos, eng::Vec3 _nextPos, const std::string& SpriteName,
              const eng::TweenPosition* ComeTweenPosition, const eng::TweenScale* ComeTweenScale,
              std::function<void()> funtion);
  // Two legs: up to _fromPos + _toUpPos, then on to _nextPos.
  void MoveStart(eng::Vec3 _fromPos, eng::Vec3 _toUpPos, eng::Vec3 _nextPos, const std::string& SpriteName,
                 const eng::TweenPosition* ComeTweenPosition, const eng::TweenScale* ComeTweenScale,
                 std::function<void()> funtion);

 private:
  void TakeTweeners();
  void CopyTiming(const eng::TweenPosition* pos, const eng::TweenScale* scale);
  // The start of every flight: tweeners taken, the last flight's routines and callback dropped,
  // the picture and the timing of the given tweeners copied.
  void PrepareFlight(const std::string& SpriteName, const eng::TweenPosition* ComeTweenPosition,
                     const eng::TweenScale* ComeTweenScale);
  // Places the effect at `from` and sends it to `to` (with its scale tween when it has one).
  void PlayFirstLeg(eng::Vec3 from, eng::Vec3 to);
  eng::Routine Co_End();
  eng::Routine Co_SecondLeg();
  std::function<void()> finish_;
};

class SwapReDrawLine : public eng::Component {
 public:
  eng::Weak<eng::Object> ReDrawLine_Up, ReDrawLine_Down, ReDrawLine_Left, ReDrawLine_Right, ReDrawLine_Center;
  bool Up = false, Down = false, Left = false, Right = false;
  int miX = 0, miY = 0;

  void Awake() override;
  // Lights the sides of the block on that cell toward which a swap is possible.
  void ReDrawLine(int miCellIdx);
};

// Registers the layout types above (once; later calls do nothing).
void RegisterFlightLayoutTypes();
