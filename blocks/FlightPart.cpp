/*
 * Shows a piece that counts for a mission flying to its goal, and plays the short scale sequences
 * of bursts. LaunchMissionFlight finds the goal and the picture; AddMissionBlockEffect takes a
 * pooled piece, swells it and then starts its CBezierCurve. The HUD and the mission test are
 * reached through one shared set of hooks, each tested before use because a caller may have
 * emptied it. Without a goal or a piece the count still goes down at once, so mission progress
 * does not depend on the effect.
 */
#include "blocks/FlightPart.h"

#include <string>

#include "blocks/BlockData.h"
#include "blocks/ItemEffect.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "stage/FieldUI.h"

namespace {

// On false, `world` is left untouched. The goal is looked up first so that no position is asked
// for a slot without one.
bool DefaultGoalWorldPosition(int slot, eng::Vec3& world) {
  FieldUI* f = GameManager::Instance()->Field();
  if (!f || !f->GoalOfSlot(slot)) return false;
  world = f->GetGoalPositionByMissionIndex(slot);
  return true;
}

void DefaultUpdateMissionText(int slot, int delta) {
  if (FieldUI* f = GameManager::Instance()->Field()) f->UpdateMissionText(slot, delta);
}

std::string DefaultMissionIcon(MissionType type, int slot) {
  FieldUI* f = GameManager::Instance()->Field();
  return f ? f->GetMissionIconName(type, slot) : std::string();
}

// The mission test after a piece arrived: the game manager's, once stage play provides it.
template <class G>
void RunMissionTest(G& gm) {
  // The test depends on G, which is why this is a template: if the game manager has no
  // CheckMissionCount, the call is dropped at compile time and does not fail to build.
  if constexpr (requires { gm.CheckMissionCount(); }) gm.CheckMissionCount();
}

}  // namespace

// Built with the defaults on the first call and then shared. The reference is not const, so
// whoever sets a hook changes it for later flights too.
FlightPart::Hooks& FlightPart::FlightHooks() {
  static Hooks hooks = [] {
    Hooks h;
    h.goalWorldPosition = DefaultGoalWorldPosition;
    h.updateMissionText = DefaultUpdateMissionText;
    h.checkMissionCount = [] { RunMissionTest(*GameManager::Instance()); };
    h.missionIconName = DefaultMissionIcon;
    return h;
  }();
  return hooks;
}

void FlightPart::LaunchMissionFlight(int slot, MissionType missionType, BlockType blockType, int paintType,
                                     eng::Vec3 position) {
  MissionBlockEffectRecord r;
  r.slot = slot;
  r.from = position;
  const Hooks& hooks = FlightHooks();
  // The hook also writes the end point of the flight into r.to.
  if (!hooks.goalWorldPosition || !hooks.goalWorldPosition(slot, r.to)) {
    // No goal on screen (a board without its HUD): the piece still counts, at once.
    if (hooks.updateMissionText) hooks.updateMissionText(slot, -1);
    if (hooks.checkMissionCount) hooks.checkMissionCount();
    return;
  }
  switch (missionType) {
    case MissionType::Block:
    case MissionType::DisColor:
    case MissionType::ColorLessBlock:
      r.sprite = GameManager::GetBlockSpriteNameByType(blockType, SBlockType::None);
      break;
    case MissionType::Painting:
      r.sprite = GameManager::GetTileSpriteNameByType(static_cast<TileType>(paintType));
      break;
    default: break;
  }
  // Covers the mission types the switch leaves out as well as a block or tile lookup that gave no
  // name.
  if (r.sprite.empty() && hooks.missionIconName) r.sprite = hooks.missionIconName(missionType, slot);
  AddMissionBlockEffect(r);
}

void FlightPart::AddMissionBlockEffect(const MissionBlockEffectRecord& record) {
  eng::Object* piece =
      EffectManager::Exists() ? EffectManager::Instance()->MissionBlockEffectList.Get().get() : nullptr;
  if (!piece) {
    // No piece to show (the effect pools are not built): the goal still counts it, at once.
    eng::LogOnce(eng::LogLevel::Warning, "Mission piece pool is empty; goals count without the flight");
    const Hooks& hooks = FlightHooks();
    if (hooks.updateMissionText) hooks.updateMissionText(record.slot, -1);
    if (hooks.checkMissionCount) hooks.checkMissionCount();
    return;
  }
  CBezierCurve* curve = piece->GetComponent<CBezierCurve>();
  if (!curve) curve = piece->AddComponent<CBezierCurve>();
  // A piece taken over in flight starts again.
  curve->EndMove();
  curve->StopRoutine("Co_Pulse");
  // Also drops an unfinished swell, whose completion would otherwise start the curve too early for
  // the new flight.
  eng::Tweens::Cancel(piece);
  if (auto* s = piece->GetComponent<eng::Sprite>(); s && !record.sprite.empty()) s->SetSpriteName(record.sprite);
  // The swell below doubles the current scale, so a reused piece must start from 1: left at 2 by
  // its last flight, it would grow to 4.
  piece->localScale = {1, 1, 1};
  piece->SetWorldPosition(record.from);
  piece->SetActive(true);
  curve->MemMissionIndex = record.slot;
  curve->P1 = record.from;
  curve->P2 = kMissionCurveControl;
  curve->P3 = record.to;
  // The piece may be destroyed during the 0.2 s swell; the weak handle then turns the completion
  // into nothing.
  eng::Weak<CBezierCurve> w(curve);
  eng::Tweens::Scale(piece, piece->localScale * 2.f, 0.2f).OnComplete([w] {
    if (CBezierCurve* c = w.get()) c->MoveStart();
  });
}

// --- Flinch pulses --------------------------------------------------------------------------------

namespace {

struct Step {
  float scale;
  float time;
  bool outQuad;
};

// Plays the steps one after another on the object; `after` runs when the last one ends.
void PlaySteps(eng::Object* obj, std::vector<Step> steps, size_t i, std::function<void()> after) {
  if (!obj) return;
  // Past the last step the chain ends: with four steps, i runs from 0 to 3 and the call with i = 4
  // runs `after`, if there is one.
  if (i >= steps.size()) {
    if (after) after();
    return;
  }
  const Step s = steps[i];
  eng::Weak<eng::Object> w(obj);
  eng::Tween t = eng::Tweens::Scale(obj, s.scale, s.time);
  t.SetEase(s.outQuad ? eng::Ease::OutQuad : eng::kDefaultEase);
  // The lambda is mutable because it moves the steps and `after` on to the next call, so it can
  // run once only. If the object is gone by then, the chain stops and `after` is not run.
  t.OnComplete([w, steps = std::move(steps), i, after = std::move(after)]() mutable {
    if (eng::Object* o = w.get()) PlaySteps(o, std::move(steps), i + 1, std::move(after));
  });
}

}  // namespace

// Two swells to 1.5, back at scale 1 after 0.1 + 0.1 + 0.1 + 0.05 = 0.35 s.
void FlightPart::FlinchBlockScaleDouble(eng::Object* obj) {
  PlaySteps(obj, {{1.5f, 0.1f, true}, {1.f, 0.1f, true}, {1.5f, 0.1f, true}, {1.f, 0.05f, true}}, 0, {});
}

void FlightPart::FlinchBlockBombpang(eng::Object* obj) {
  // It ends enlarged: the bomb is pooled soon after.
  PlaySteps(obj, {{2.f, 0.1f, true}, {1.f, 0.1f, true}, {2.f, 0.05f, true}}, 0, {});
}

void FlightPart::FlinchBlockScaleBombBombPang(eng::Object* obj) {
  eng::Weak<eng::Object> w(obj);
  PlaySteps(obj,
            {{3.2f, 0.1f, false}, {2.8f, 0.1f, false}, {3.2f, 0.1f, false}, {2.8f, 0.1f, false}, {3.2f, 0.1f, false},
             {2.8f, 0.1f, false}},
            0, [w] {
              // Runs after the six steps of 0.1 s, so at about 0.6 s, with the object left at
              // scale 2.8. Without a BaseImg child nothing changes.
              eng::Object* o = w.get();
              eng::Object* base = o ? o->Find("BaseImg") : nullptr;
              if (auto* s = base ? base->GetComponent<eng::Sprite>() : nullptr) s->depth = 13;
            });
}
