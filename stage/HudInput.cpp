// The HUD's input: drags on blocks become swaps, the bottom bar's buttons, the finale's skip
// control and the back key.
#include <cmath>

#include "blocks/BlockData.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "stage/FieldUI.h"
#include "stage/HudHooks.h"

namespace {

constexpr float kDragToSwap = 40.f;  // strictly more than this on an axis picks a direction

bool IsBlockObject(const eng::Object* o) { return o && o->GetComponent<BlockData>(); }

// The same test changes what input means in two places: drags are refused, and presses go to
// AimSkill instead of the base container.
bool AnySkillArmed(const FieldUI& f) {
  for (bool b : f.mabSK_Enable)
    if (b) return true;
  return false;
}

}  // namespace

// Asked when a drag starts. OnDrag repeats part of these tests, because a walk, a gimmick attack
// or the mission panel can begin while the finger is still down.
bool FieldUI::DragRefused(eng::Object* o) const {
  const GameManager* gm = GameManager::Instance();
  if (hud::LoadingCurtainBusy() || gm->mbStageComplete || gm->mgamestate != GameState::InputWait ||
      hud::WayCharacterWalking(*gm) || hud::MovePassesPending(*gm) || hud::GimmickAttackPlaying(*gm) || !IsBlockObject(o))
    return true;
  return AnySkillArmed(*this) || bShowMission;
}

void FieldUI::OnDragStart(eng::Object* o) {
  StopPopupOn();
  if (DragRefused(o)) return;
  GameManager* gm = GameManager::Instance();
  hud::PlaySound("Effect_BlockMove", 1.f);
  hud::HintClear(*gm, true);
  // From here the drag is live: OnDrag ignores movement without this flag, so a start refused
  // above does not raise it.
  mbDrag = true;
  mDragStartObj = o;
  mDragDelta = {0, 0};
  mDragDir = Direction::None;
  UIContainer::OnDragStart(o);
}

void FieldUI::OnDrag(eng::Object* o, eng::Vec2 delta) {
  if (hud::LoadingCurtainBusy()) return;
  StopPopupOn();
  GameManager* gm = GameManager::Instance();
  if (!mbDrag || !IsBlockObject(o) || bShowMission || hud::GimmickAttackPlaying(*gm) || hud::WayCharacterWalking(*gm)) return;
  // Deltas add up over the whole drag, so slow movement counts too: steps of 25 and 20 to the
  // right make 45 and pick Right, while exactly 40 picks nothing yet.
  mDragDelta = mDragDelta + delta;
  // Horizontal first; a direction once chosen stays.
  if (std::fabs(mDragDelta.x) > kDragToSwap) mDragDir = mDragDelta.x > 0 ? Direction::Right : Direction::Left;
  else if (std::fabs(mDragDelta.y) > kDragToSwap) mDragDir = mDragDelta.y > 0 ? Direction::Up : Direction::Down;
  if (mDragDir == Direction::None) {
    UIContainer::OnDrag(o, delta);
    return;
  }
  if (gm->mgamestate == GameState::InputWait) {
    // Spent before the swap is asked for, so one drag gives at most one swap. Outside InputWait
    // the flag stays up, and a later movement of the same drag can still make the swap.
    mbDrag = false;
    // The block first touched is swapped, not the one now under the finger. It may be gone by now,
    // in which case no swap is made.
    eng::Object* start = mDragStartObj.get();
    if (BlockData* block = start ? start->GetComponent<BlockData>() : nullptr) hud::SwapForDrag(*gm, block, mDragDir);
  }
  UIContainer::OnDrag(o, delta);
}

void FieldUI::OnDragEnd(eng::Object* o) {
  StopPopupOn();
  GameManager* gm = GameManager::Instance();
  if (hud::LoadingCurtainBusy() || !IsBlockObject(o) || hud::WayCharacterWalking(*gm) || AnySkillArmed(*this) || bShowMission)
    return;
  hud::HintClear(*gm, false);
  mbDrag = false;
  UIContainer::OnDragEnd(o);
}

// With a skill armed, pressed is not looked at, so a release reaches AimSkill as well;
// isSkillActive turns it away there if the press has already found a target.
void FieldUI::OnPress(eng::Object* o, bool pressed) {
  StopPopupOn();
  if (AnySkillArmed(*this)) {
    AimSkill(o);
    return;
  }
  UIContainer::OnPress(o, pressed);
}

void FieldUI::OnClick(eng::Object* o) {
  StopPopupOn();
  GameManager* gm = GameManager::Instance();
  if (!o || hud::LoadingCurtainBusy() || hud::WayCharacterWalking(*gm) || bShowMission || hud::GimmickAttackPlaying(*gm)) return;
  const std::string& name = o->Name();
  // During the finale every click ends here. At time scale 1 a click on the skip control raises it
  // to 2 and hides the label; at 2 further clicks change nothing.
  if (FinalStart) {
    eng::Engine& e = eng::Engine::Current();
    if (name == "CollSKip" && e.TimeScale() < 2.f) {
      e.SetTimeScale(e.TimeScale() + 1.f);
      if (eng::Object* l = SkipLabel.get()) l->SetActive(false);
    }
    return;
  }
  if (gm->mgamestate == GameState::ShuffleWait) return;
  if (name == "BtnItem1" || name == "BtnItem2" || name == "BtnItem3" || name == "BtnItem4") {
    // The last character gives the index: "BtnItem3" becomes 2.
    SkillButtonClick(name.back() - '1');
  } else if (name == "BtnOption") {
    if (gm->mgamestate == GameState::InputWait) {
      isSkillActive = false;
      DisableButton();
      hud::ShowPausePopup(*gm);
    }
  } else if (name == "Fade" || name == "SkillPopupCloseBtn" || o == SkillPopupBtn.get()) {
    DisableButton();
  }
  UIContainer::OnClick(o);
}

// One press does one thing, in this order: leave the debug pause, disarm a skill, or offer to
// quit.
void FieldUI::OnBackKey() {
  GameManager* gm = GameManager::Instance();
  if (FinalStart || hud::WayCharacterWalking(*gm) || bShowMission) return;
  isSkillActive = false;
  if (gm->mgamestate != GameState::InputWait) return;
  if (gm->mbDebug && gm->mbPause) {
    gm->mbPause = false;
    return;
  }
  if (AnySkillArmed(*this)) {
    DisableButton();
    return;
  }
  hud::ShowQuitPopup(*gm);
  UIContainer::OnBackKey();
}
