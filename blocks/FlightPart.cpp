#include "blocks/FlightPart.h"

#include <string>

#include "blocks/BlockData.h"
#include "blocks/ItemEffect.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"

namespace {

// Goal entries of the HUD's top bar, one per mission slot that shows a goal (empty and boss
// slots have none).
eng::Object* GoalEntryOfSlot(int slot) {
  GameManager& gm = *GameManager::Instance();
  const MapData* map = gm.mCurMapData;
  eng::Object* grid = eng::Object::FindGlobal("UI Root/FieldUI/Top/TopBar/Mission/Grid");
  if (!map || !grid || slot < 0 || slot > 2) return nullptr;
  size_t entry = 0;
  for (int i = 0; i < slot && i < static_cast<int>(map->m_ListMissionType.size()); ++i) {
    const MissionType t = map->m_ListMissionType[static_cast<size_t>(i)];
    if (t != MissionType::None && t != MissionType::Boss_Stage) ++entry;
  }
  return entry < grid->ChildCount() ? grid->Child(entry) : nullptr;
}

bool DefaultGoalWorldPosition(int slot, eng::Vec3& world) {
  eng::Object* entry = GoalEntryOfSlot(slot);
  if (!entry) return false;
  eng::Object* icon = entry->Find("GoalIcon");
  world = (icon ? icon : entry)->WorldPosition();
  return true;
}

std::string DefaultMissionIcon(MissionType type, int) {
  // The HUD's goal icon of the kind ("Mission_" + the mission's number) until the goal panel
  // gives its own.
  return "Mission_" + std::to_string(static_cast<int>(type));
}

}  // namespace

FlightPart::Hooks& FlightPart::FlightHooks() {
  static Hooks hooks = [] {
    Hooks h;
    h.goalWorldPosition = DefaultGoalWorldPosition;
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
  if (r.sprite.empty() && hooks.missionIconName) r.sprite = hooks.missionIconName(missionType, slot);
  AddMissionBlockEffect(r);
}

void FlightPart::AddMissionBlockEffect(const MissionBlockEffectRecord& record) {
  if (!EffectManager::Exists()) return;
  eng::Object* piece = EffectManager::Instance()->MissionBlockEffectList.Get().get();
  if (!piece) return;
  CBezierCurve* curve = piece->GetComponent<CBezierCurve>();
  if (!curve) curve = piece->AddComponent<CBezierCurve>();
  // A piece taken over in flight starts again.
  curve->EndMove();
  curve->StopRoutine("Co_Pulse");
  eng::Tweens::Cancel(piece);
  if (auto* s = piece->GetComponent<eng::Sprite>(); s && !record.sprite.empty()) s->SetSpriteName(record.sprite);
  piece->localScale = {1, 1, 1};
  piece->SetWorldPosition(record.from);
  piece->SetActive(true);
  curve->MemMissionIndex = record.slot;
  curve->P1 = record.from;
  curve->P2 = kMissionCurveControl;
  curve->P3 = record.to;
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
  if (i >= steps.size()) {
    if (after) after();
    return;
  }
  const Step s = steps[i];
  eng::Weak<eng::Object> w(obj);
  eng::Tween t = eng::Tweens::Scale(obj, s.scale, s.time);
  t.SetEase(s.outQuad ? eng::Ease::OutQuad : eng::kDefaultEase);
  t.OnComplete([w, steps = std::move(steps), i, after = std::move(after)]() mutable {
    if (eng::Object* o = w.get()) PlaySteps(o, std::move(steps), i + 1, std::move(after));
  });
}

}  // namespace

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
              eng::Object* o = w.get();
              eng::Object* base = o ? o->Find("BaseImg") : nullptr;
              if (auto* s = base ? base->GetComponent<eng::Sprite>() : nullptr) s->depth = 13;
            });
}
