/*
 * Moves and shows three small board effects on top of engine components. A curve flight runs two
 * routines side by side: one carries the object along the curve, the other pulses its scale and,
 * when done, reports to the HUD hooks, hides the object and stops the first. A sprite flight
 * borrows timing from template tweens, plays one or two legs and then resets and deactivates its
 * object for reuse. The swap outline switches four side marks by testing the neighbours of a cell.
 * The last function registers the three types for layouts.
 */
#include "blocks/ItemEffect.h"

#include <cmath>

#include "blocks/BlockData.h"
#include "blocks/FlightPart.h"
#include "board/CellData.h"
#include "core/GameManager.h"
#include "engine/Layouts.h"
#include "engine/Widgets.h"

// --- Mission piece flight -----------------------------------------------------------------------

eng::Vec3 CBezierCurve::BezierCurve(eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3, float t) {
  // Clamping lets a caller run past the end: at t = 1.05 the point is still p3. At t = 0.5 the
  // weights of p1, p2 and p3 are 0.25, 0.5 and 0.25.
  t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
  const eng::Vec3 a = p1 + (p2 - p1) * t;
  const eng::Vec3 b = p2 + (p3 - p2) * t;
  return a + (b - a) * t;
}

void CBezierCurve::MoveStart() {
  // Both routines are stopped by name before they start, so a second call restarts the flight and
  // leaves no two paths moving one object.
  MemEndMove = false;
  MemTime = 0.f;
  StopRoutine("Co_Path");
  StopRoutine("Co_Pulse");
  StartRoutine(Co_Path(), "Co_Path");
  StartRoutine(Co_Pulse(), "Co_Pulse");
}

void CBezierCurve::EndMove() {
  // Co_Pulse is not stopped here, since it makes this call itself at its end. When the flight is
  // ended from elsewhere, the pulse still runs on and reports.
  MemEndMove = true;
  StopRoutine("Co_Path");
}

eng::Routine CBezierCurve::Co_Path() {
  // The parameter runs on to 1.1 while the point stays clamped at P3: at the default speed of 3
  // the path lasts about 0.37 s, the last 0.03 s at rest.
  while (!MemEndMove && MemTime >= 0.f && MemTime <= 1.1f) {
    co_await eng::WaitEndOfFrame();
    if (MemEndMove) co_return;
    GetObject()->SetWorldPosition(BezierCurve(P1, P2, P3, MemTime));
    MemTime += MemSpeed * static_cast<float>(eng::Time::deltaTime());
  }
  GetObject()->SetWorldPosition(P3);
}

eng::Routine CBezierCurve::Co_Pulse() {
  eng::Object* o = GetObject();
  // The thresholds scale with the piece: for a uniform scale k is 1/sqrt(3).
  auto k = [o] {
    const eng::Vec3 s = o->localScale;
    const float len = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    // A zero scale gives 0 instead of a division by zero; the three loops below then end at once.
    return len > 0.f ? s.x / len : 0.f;
  };
  auto step = [o](float perSecond) {
    const float d = perSecond * static_cast<float>(eng::Time::deltaTime());
    o->localScale = {o->localScale.x + d, o->localScale.y + d, o->localScale.z + d};
  };
  // For a uniform scale the limits are about 0.69 and 0.81: the piece shrinks slowly, swells fast
  // and drops back. Each step adds the same amount to the three axes, so a uniform scale stays
  // uniform and the limits hold still.
  while (o->localScale.x > 1.2f * k()) {
    co_await eng::WaitEndOfFrame();
    step(-1.5f);
  }
  while (o->localScale.x < 1.4f * k()) {
    co_await eng::WaitEndOfFrame();
    step(10.f);
  }
  while (o->localScale.x > 1.2f * k()) {
    co_await eng::WaitEndOfFrame();
    step(-10.f);
  }
  // The pulse, not the path, closes the flight. The goal is lowered by 1 before the mission check
  // runs, and a hook that is not set is passed over.
  const auto& hooks = FlightPart::FlightHooks();
  if (hooks.updateMissionText) hooks.updateMissionText(MemMissionIndex, -1);
  if (hooks.checkMissionCount) hooks.checkMissionCount();
  o->SetActive(false);
  EndMove();
}

// --- Fly effect ---------------------------------------------------------------------------------

void ItemEffect::Awake() { TakeTweeners(); }

void ItemEffect::TakeTweeners() {
  eng::Object* o = GetObject();
  // An existing component is taken before a new one is added, so repeated calls never pile up
  // tweeners.
  eng::TweenPosition* tp = o->GetComponent<eng::TweenPosition>();
  if (!tp) tp = o->AddComponent<eng::TweenPosition>();
  eng::TweenScale* ts = o->GetComponent<eng::TweenScale>();
  if (!ts) ts = o->AddComponent<eng::TweenScale>();
  // Flights run on game time.
  tp->ignoreTimeScale = false;
  ts->ignoreTimeScale = false;
  // Switched off only when first taken, so that it does not play before a flight; a tweener
  // already held is left as it is.
  if (!myTween) tp->SetEnabled(false);
  if (!myScale) ts->SetEnabled(false);
  myTween = tp;
  myScale = ts;
  if (!mySprite) mySprite = o->GetComponent<eng::Sprite>();
}

void ItemEffect::CopyTiming(const eng::TweenPosition* pos, const eng::TweenScale* scale) {
  // Set anew each time, because an earlier flight without a scale curve left it false.
  IsUseScale = true;
  if (pos) {
    myTween->curve = pos->curve;
    myTween->ease = pos->ease;
    myTween->duration = pos->duration;
    myTween->delay = pos->delay;
  }
  if (scale) {
    myScale->curve = scale->curve;
    myScale->ease = scale->ease;
    myScale->duration = scale->duration;
    myScale->delay = scale->delay;
  } else {
    IsUseScale = false;
  }
}

void ItemEffect::PrepareFlight(const std::string& SpriteName, const eng::TweenPosition* ComeTweenPosition,
                               const eng::TweenScale* ComeTweenScale) {
  // The tweeners must be in hand before CopyTiming writes to them. The old routines are stopped
  // because a Co_End left from the last flight would hide the object in the middle of this one.
  TakeTweeners();
  StopRoutine("Co_End");
  StopRoutine("Co_SecondLeg");
  if (!SpriteName.empty() && mySprite) mySprite->SetSpriteName(SpriteName);
  CopyTiming(ComeTweenPosition, ComeTweenScale);
  // A pooled flight must not run the callback of the flight it was before.
  myTween->ClearOnFinished();
}

void ItemEffect::PlayFirstLeg(eng::Vec3 from, eng::Vec3 to) {
  // Placed directly, so that during a tween delay the object does not stand where it was before.
  GetObject()->localPosition = from;
  tweenPositionFrom = from;
  tweenPositionTo = to;
  myTween->from = from;
  myTween->to = to;
  myTween->PlayForward();
  myTween->ResetToBeginning();
  if (IsUseScale) {
    myScale->PlayForward();
    myScale->ResetToBeginning();
  }
}

void ItemEffect::MoveUp(eng::Vec3 _fromPos, eng::Vec3 _nextPos, const std::string& SpriteName,
                        const eng::TweenPosition* ComeTweenPosition, const eng::TweenScale* ComeTweenScale,
                        std::function<void()> funtion) {
  PrepareFlight(SpriteName, ComeTweenPosition, ComeTweenScale);
  if (funtion) myTween->SetOnFinished(std::move(funtion));
  // IsUseScale is true here only when a scale template was given, so ComeTweenScale needs no null
  // test.
  if (IsUseScale) {
    myScale->from = ComeTweenScale->from;
    myScale->to = ComeTweenScale->to;
  }
  PlayFirstLeg(_fromPos, _nextPos);
  StartRoutine(Co_End(), "Co_End");
}

void ItemEffect::MoveStart(eng::Vec3 _fromPos, eng::Vec3 _toUpPos, eng::Vec3 _nextPos, const std::string& SpriteName,
                           const eng::TweenPosition* ComeTweenPosition, const eng::TweenScale* ComeTweenScale,
                           std::function<void()> funtion) {
  PrepareFlight(SpriteName, ComeTweenPosition, ComeTweenScale);
  // The callback belongs to the end of the whole flight, not to the top of its rise.
  finish_ = std::move(funtion);
  tweenPositionNextTo = _nextPos;
  // _toUpPos is an offset: from (10, 20) with (0, 50) the rise ends at (10, 70).
  PlayFirstLeg(_fromPos, _fromPos + _toUpPos);
  StartRoutine(Co_SecondLeg(), "Co_SecondLeg");
}

eng::Routine ItemEffect::Co_SecondLeg() {
  while (myTween && myTween->Enabled()) co_await eng::NextFrame();
  if (!myTween) co_return;
  // The second leg starts where the object stands now and keeps the timing of the first; the scale
  // tween is not started again.
  myTween->from = GetObject()->localPosition;
  myTween->to = tweenPositionNextTo;
  if (finish_) myTween->SetOnFinished(std::move(finish_));
  // A moved-from std::function holds an unspecified value, so it is emptied by hand.
  finish_ = {};
  myTween->PlayForward();
  myTween->ResetToBeginning();
  // Awaited in place, so this ending runs under the name Co_SecondLeg; that is why PrepareFlight
  // stops both names.
  co_await Co_End();
}

eng::Routine ItemEffect::Co_End() {
  while (myTween && myTween->Enabled()) co_await eng::NextFrame();
  // Only the position tween was waited for, so a longer scale tween is cut off here.
  for (eng::Tweener* t : {static_cast<eng::Tweener*>(myTween.get()), static_cast<eng::Tweener*>(myScale.get())}) {
    if (!t) continue;
    t->ResetToBeginning();
    t->SetEnabled(false);
  }
  if (myTween) myTween->from = myTween->to = {};
  eng::Object* o = GetObject();
  o->localScale = {1, 1, 1};
  o->localPosition = {};
  o->SetActive(false);
}

// --- Swap-skill outline -------------------------------------------------------------------------

void SwapReDrawLine::Awake() {
  eng::Object* o = GetObject();
  auto bind = [o](eng::Weak<eng::Object>& w, const char* name) {
    // A reference that is already set is kept.
    if (!w) w = o->Find(name);
  };
  bind(ReDrawLine_Up, "ReDrawLine_Up");
  bind(ReDrawLine_Down, "ReDrawLine_Down");
  bind(ReDrawLine_Left, "ReDrawLine_Left");
  bind(ReDrawLine_Right, "ReDrawLine_Right");
  bind(ReDrawLine_Center, "ReDrawLine_Center");
}

void SwapReDrawLine::ReDrawLine(int miCellIdx) {
  GameManager& gm = *GameManager::Instance();
  // The board is 9 cells wide: index 40 is x = 4, y = 4, and its upper neighbour is index 31.
  miX = miCellIdx % 9;
  miY = miCellIdx / 9;
  auto open = [&](int x, int y) {
    if (!GameManager::IsValidCellIndex(x, y)) return false;
    const int idx = GameManager::GetIdx(x, y);
    const BlockData* b = gm.GetBlockData(idx);
    const CellData* c = gm.GetCellData(idx);
    // The picked cell itself is not tested, only the neighbour; a side off the board stays dark.
    return b && c && !GameManager::IsBubbleCell(c) && !GameManager::IsCastella(b) && !GameManager::IsExistFrontTile(c);
  };
  Up = open(miX, miY - 1);
  Down = open(miX, miY + 1);
  Left = open(miX - 1, miY);
  Right = open(miX + 1, miY);
  if (ReDrawLine_Up) ReDrawLine_Up->SetActive(Up);
  if (ReDrawLine_Down) ReDrawLine_Down->SetActive(Down);
  if (ReDrawLine_Left) ReDrawLine_Left->SetActive(Left);
  if (ReDrawLine_Right) ReDrawLine_Right->SetActive(Right);
}

// --- Layout types -------------------------------------------------------------------------------

void RegisterFlightLayoutTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::Layouts::RegisterComponent("CBezierCurve", [](eng::Object& o, const nlohmann::json& props, eng::LayoutContext&) {
    auto* c = o.AddComponent<CBezierCurve>();
    eng::Layouts::Read(props, "MemSpeed", c->MemSpeed);
    return static_cast<eng::Component*>(c);
  });
  eng::Layouts::RegisterComponent("ItemEffect", [](eng::Object& o, const nlohmann::json&, eng::LayoutContext&) {
    return static_cast<eng::Component*>(o.AddComponent<ItemEffect>());
  });
  eng::Layouts::RegisterComponent("SwapReDrawLine", [](eng::Object& o, const nlohmann::json&, eng::LayoutContext&) {
    return static_cast<eng::Component*>(o.AddComponent<SwapReDrawLine>());
  });
}
