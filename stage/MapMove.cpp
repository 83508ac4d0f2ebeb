/*
 * Moves play between a stage's maps by sliding one "Center" object, so that the wanted map's slot
 * comes into view. Both the move to the next map and the look round at the start turn a way point
 * into a position and run the same sliding routine. That routine goes by frames and gives input
 * back when it arrives, provided the state was MapMove.
 */
#include "stage/MapMove.h"

#include <cmath>

#include "core/GameManager.h"
#include "engine/Log.h"
#include "stage/FieldUI.h"
#include "stage/HudNotices.h"

namespace {

FieldUI& Field(MapMovePart* p) { return static_cast<FieldUI&>(*p); }

// Looked up on first use and kept in the HUD's field; null when the screen has no such object.
eng::Object* CenterOf(FieldUI& f) {
  if (!f.mCenterObj) f.mCenterObj = f.GetObject()->Find("Center");
  return f.mCenterObj.get();
}

float Distance(eng::Vec3 a, eng::Vec3 b) {
  const eng::Vec3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

// Slots 1 to 9 fill a grid of three columns, row by row. The centre moves against the slot: slot 6
// is column 2, row 1, giving x of minus two pitches and y of plus one. Anything out of range
// counts as slot 1, the origin.
eng::Vec3 MapMovePart::CenterPositionForSlot(int w) {
  if (w < 1 || w > 9) w = 1;
  return {-kSlotPitch * static_cast<float>((w - 1) % 3), kSlotPitch * static_cast<float>((w - 1) / 3), 0.f};
}

void MapMovePart::MapMove() {
  GameManager& gm = *GameManager::Instance();
  const StageData* stage = gm.mCurStageData;
  const int next = gm.miCurFieldMapsIndex + 1;
  // next counts from 0, so a stage of three maps accepts 1 and 2. On refusal the state goes back
  // to InputWait, or play would stay stuck in MapMove.
  if (!stage || next >= stage->miMapCount || next >= 6) {
    eng::LogError("Map move: stage has no map ", next + 1, "; play goes on where it is");
    if (gm.mgamestate == GameState::MapMove) gm.mgamestate = GameState::InputWait;
    return;
  }
  gm.miCurFieldMapsIndex = next;
  // The goals met were the map before's: the next map's are all open.
  gm.mbAllBlockCreateCheck = false;
  // The next map's record: its goals, its kinds of blocks.
  if (const MapData* m = gm.GetStageMapData(next)) gm.mCurMapData = m;
  // The goal entries of the new map, as at a stage start.
  FieldUI& hud = Field(this);
  hud.SettingMissionText();
  hud.UpdateText();
  for (int i = 0; i < 3; ++i) hud.UpdateMissionText(i, 0);
  const int w = stage->miWayPoint[static_cast<size_t>(next)];
  hud.StopRoutine("Co_MapMove");
  hud.StartRoutine(Co_MapMove(CenterPositionForSlot(w)), "Co_MapMove");
}

eng::Routine MapMovePart::Co_MapMove(eng::Vec3 vTarget) {
  FieldUI& f = Field(this);
  while (true) {
    eng::Object* center = CenterOf(f);
    if (!center) co_return;
    const eng::Vec3 at = center->localPosition;
    const float d = Distance(at, vTarget);
    if (d < 0.1f) {
      center->localPosition = vTarget;
      GameManager& gm = *GameManager::Instance();
      if (gm.mgamestate == GameState::MapMove) gm.mgamestate = GameState::InputWait;
      co_return;
    }
    // The last step is cut to the remaining distance, so the slide does not overshoot and swing
    // around the target.
    const float step = d < kSlideStep ? d : kSlideStep;
    center->localPosition = at + (vTarget - at) * (step / d);
    co_await eng::NextFrame();
  }
}

eng::Routine MapMovePart::Co_MapLookAround() {
  FieldUI& f = Field(this);
  GameManager& gm = *GameManager::Instance();
  mbMapLookAroundDone = false;
  const StageData* stage = gm.mCurStageData;
  const int n = stage ? std::min(stage->miMapCount, 6) : 0;
  // Starts at the last map and walks back to the first: with three maps the centre is put on the
  // third, then slides to the second and the first. A single map gives no slide.
  if (n > 0)
    if (eng::Object* center = CenterOf(f))
      center->localPosition = CenterPositionForSlot(stage->miWayPoint[static_cast<size_t>(n - 1)]);
  co_await eng::NextFrame();
  co_await eng::WaitForSeconds(1.f);
  for (int k = n; k >= 2; --k) co_await Co_MapMove(CenterPositionForSlot(stage->miWayPoint[static_cast<size_t>(k - 2)]));
  mbMapLookAroundDone = false;
  // Set here because the slides change the state solely when it is MapMove.
  gm.mgamestate = GameState::InputWait;
}
