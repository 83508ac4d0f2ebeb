/*
 * Places the chosen start boosts on random plain blocks and plays the timed event's gift before
 * the player may move. StartSequenceAfterGoals starts a chain of named routines, one per boost and
 * then the advert moves, and beside it either the carried-moves pulse or the event panel. The two
 * run side by side and share mgamestate, which blocks play until it becomes BlockWait. The event
 * path ends with a bomb on the board or with extra moves, depending on the event type.
 */
#include "stage/BoostPlacement.h"

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/Tweener.h"
#include "engine/Widgets.h"
#include "stage/FieldUI.h"
#include "stage/HudHooks.h"

namespace {

// Valid only because the part is a base of FieldUI; the routines and tweens here are started on
// and owned by that object.
FieldUI& Field(BoostPlacementPart* p) { return static_cast<FieldUI&>(*p); }

// Accepts cells 0 to 80 of the current map, on a tile of type None, holding a plain colour with no
// special type. Since a placed boost sets mSType, a later draw cannot put a second boost on the
// same block.
bool FitsBoost(const BlockData* b) {
  // A pooled block may still carry the cell it stood on: only blocks on the board count.
  if (!b || b->mState == BlockState::None || b->miCellIdx < 0 || b->miCellIdx > 80) return false;
  const GameManager& gm = *GameManager::Instance();
  if (b->miNo != gm.miCurFieldMapsIndex) return false;
  const CellData* cell = gm.GetCellData(b->miCellIdx);
  return cell && cell->mFType == TileType::None && b->mSType == SBlockType::None && IsPlainColour(b->mType);
}

void Show(const eng::Weak<eng::Object>& o, bool on) {
  if (eng::Object* x = o.get()) x->SetActive(on);
}

// Where the event panel waits, off the left of the screen, and its way in and out.
constexpr float kEventPanelAway = -1000.f;

}  // namespace

// Draws at random with repeats instead of listing the candidates, so null means that no draw hit a
// fitting block, not that the board has none. Callers must handle null by giving the boost back.
BlockData* BoostPlacementPart::ChooseBoostBlock() {
  GameManager& gm = *GameManager::Instance();
  const int n = static_cast<int>(gm.mBlockDataList.size());
  if (n == 0) return nullptr;
  for (int t = 0; t < kPlacementTries; ++t) {
    BlockData* b = gm.mBlockDataList[static_cast<size_t>(eng::Random::Gameplay().Range(0, n))].get();
    if (FitsBoost(b)) return b;
  }
  return nullptr;
}

// Call it after the block's type has been changed, since UpdateData is what carries the new type
// over. The pause spaces consecutive boosts apart.
eng::Routine BoostPlacementPart::ShowPlacedBoost(BlockData* b) {
  b->UpdateData();
  if (EffectManager::Exists() && b->GetObject())
    EffectManager::Instance()->AddChangeBoostSpriteAni(b->GetObject()->WorldPosition());
  hud::PlaySound("Effect_Set_Boost", 1.f);
  co_await eng::WaitForSeconds(kPlacedPause);
}

void BoostPlacementPart::StartBoostChain() {
  FieldUI& f = Field(this);
  // Every link is stopped by name, as a chain that is already running may be at any of them;
  // otherwise two chains would place boosts at once.
  for (const char* r : {"Co_BoostOne", "Co_BoostTwo", "Co_BoostThree", "Co_BoostAD"}) f.StopRoutine(r);
  f.StartRoutine(Co_BoostOne(), "Co_BoostOne");
}

// Handles one link: boost 0 becomes a line, 1 a bomb, 2 a colour bomb. The next link starts
// whether or not this boost was chosen or found a block, so the chain always gets to its last
// step, which releases the game state. The name is kept as a pointer across the waits, so pass a
// string literal.
eng::Routine BoostPlacementPart::PlaceBoost(bool chosen, int boost, const char* next) {
  if (chosen) {
    GameManager& gm = *GameManager::Instance();
    if (BlockData* b = ChooseBoostBlock()) {
      if (boost == 0) {
        // Range leaves out its upper bound, so the draw is 0 or 1 and both line directions are
        // equally likely.
        b->mSType = eng::Random::Gameplay().Range(0, 2) == 0 ? SBlockType::VLine : SBlockType::HLine;
      } else if (boost == 1) {
        b->mSType = SBlockType::Bomb;
      } else {
        // The colour bomb replaces the block's colour as well as its special type; the other
        // boosts keep the colour.
        b->mType = BlockType::Bomb01;
        b->mSType = SBlockType::ColorBomb;
      }
      co_await ShowPlacedBoost(b);
    } else {
      // No room on this board: the boost goes back to the stock.
      eng::LogInfo("Start boost ", boost + 1, " found no plain block in ", kPlacementTries, " draws; given back");
      gm.PlusBoostNum(boost, 1);
    }
  }
  FieldUI& f = Field(this);
  // Each link runs under its own name so that StartBoostChain can stop it. A name that matches
  // neither of the first two starts the advert step.
  if (std::string(next) == "Co_BoostTwo") f.StartRoutine(Co_BoostTwo(), next);
  else if (std::string(next) == "Co_BoostThree") f.StartRoutine(Co_BoostThree(), next);
  else f.StartRoutine(Co_BoostAD(), next);
}

eng::Routine BoostPlacementPart::Co_BoostOne() {
  co_await PlaceBoost(GameManager::Instance()->BoostOne, 0, "Co_BoostTwo");
}

eng::Routine BoostPlacementPart::Co_BoostTwo() {
  co_await PlaceBoost(GameManager::Instance()->BoostTwo, 1, "Co_BoostThree");
}

eng::Routine BoostPlacementPart::Co_BoostThree() {
  co_await PlaceBoost(GameManager::Instance()->BoostThree, 2, "Co_BoostAD");
}

eng::Routine BoostPlacementPart::Co_BoostAD() {
  GameManager& gm = *GameManager::Instance();
  if (gm.BoostAD) {
    gm.miMoveCount += kAdvertMoves;
    Field(this).UpdateText();
  }
  // In a normal game with a timed event the state goes to None, not BlockWait, because the event
  // routine still has its gift to deliver and opens play itself.
  const bool event = gm.nowGameType == StageValues::GameType::Normal &&
                     (gm.dailyTimeEventTypeA || gm.dailyTimeEventTypeB);
  gm.mgamestate = event ? GameState::None : GameState::BlockWait;
  co_return;
}

// Scales the label over 0.15 s and then runs the continuation. Without a label the continuation
// runs at once, since the steps that open play hang on it and would otherwise never come.
void BoostPlacementPart::PulseMovesLabel(float scale, std::function<void(FieldUI&)> then) {
  FieldUI& f = Field(this);
  eng::Label* moves = f.mLab_MoveCount.get();
  if (!moves) {
    if (then) then(f);
    return;
  }
  eng::Weak<FieldUI> self(&f);
  // Owned by the field and reached through a weak handle, so a field destroyed during the tween
  // gets no continuation.
  eng::Tweens::Scale(moves->GetObject(), scale, 0.15f).SetOwner(&f).OnComplete([self, then] {
    if (FieldUI* g = self.get(); g && then) then(*g);
  });
}

void BoostPlacementPart::AddExtraStageMoveCount() {
  PulseMovesLabel(1.7f, [](FieldUI& f) { f.StartRoutine(f.Co_AddExtraRemainMove(), "Co_AddExtraRemainMove"); });
}

// Runs at the peak of the pulse, so the number changes while the label is large. Play opens as the
// label starts to shrink, without waiting for it to finish.
eng::Routine BoostPlacementPart::Co_AddExtraRemainMove() {
  FieldUI& f = Field(this);
  GameManager& gm = *GameManager::Instance();
  if (eng::Object* fade = f.GoalPushFade.get()) fade->SetActive(false);
  hud::PlaySound("Effect_EventMovesPlus", 1.f);
  const int carried = hud::ExtraCarriedMoves(gm);
  if (carried != 0) gm.miMoveCount += carried;
  f.UpdateText();
  co_await eng::NextFrame();
  PulseMovesLabel(1.f, {});
  gm.mgamestate = GameState::BlockWait;
  f.GoalPushHideGameStart();
}

void BoostPlacementPart::MakeEventPopup() {
  FieldUI& f = Field(this);
  // Built once and reused; Co_EventPopup puts the panel back at its starting position after each
  // showing.
  if (eventPopup) return;
  eng::Object* root = f.GetObject();
  // Falls back to the field's root so that the panel is still built when the mission object is
  // absent.
  eng::Object* parent = root->Find("ShowMission");
  if (!parent) parent = root;
  eng::Object* fade = parent->CreateChild("EventPopupFade");
  auto* dim = fade->AddComponent<eng::Texture>();
  dim->SetSize(720, 1280);
  dim->color = eng::Color::FromRGB(0x0b1a2e);
  dim->alpha = 0.5f;
  dim->depth = 0;
  fade->SetActive(false);
  eventPopupFade = fade;

  eng::Object* panel = parent->CreateChild("EventPopup");
  panel->localPosition = {kEventPanelAway, 60, 0};
  auto sprite = [](eng::Object* o, const char* name, eng::Vec2 size, int depth) {
    auto* sp = o->AddComponent<eng::Sprite>();
    sp->SetSpriteName(name);
    sp->size = size;
    sp->depth = depth;
    return sp;
  };
  sprite(panel->CreateChild("Frame"), "Popup_Frame", {360, 200}, 2)->type = eng::SpriteType::Sliced;
  eng::Object* bell = panel->CreateChild("Bell");
  bell->localPosition = {-150, 80, 0};
  sprite(bell, "Event_Bell", {84, 84}, 5);
  // One ring: a swing that dies away.
  auto* ring = bell->AddComponent<eng::TweenRotation>();
  ring->from = 0;
  ring->to = 24;
  ring->duration = 0.9f;
  // Keys are fractions of the 0.9 s duration and of the 24 swing: the first peak comes at 0.15 x
  // 0.9 = 0.135 s, and the next key, -0.8, swings to the other side at about -19. The last key is
  // 0, so the bell ends upright.
  ring->curve = eng::AnimationCurve({{0, 0}, {0.15f, 1}, {0.35f, -0.8f}, {0.55f, 0.55f}, {0.75f, -0.3f}, {1, 0}});
  // Off until PlayEventBellTween, or the bell would ring before the panel has slid in.
  ring->SetEnabled(false);
  eventIconBell = bell;
  eng::Object* bomb = panel->CreateChild("BombIcon");
  sprite(bomb, "RedFrame", {120, 120}, 4);
  eventBombIcon = bomb;
  eng::Object* moves = panel->CreateChild("MoveIcon");
  auto* plus = moves->AddComponent<eng::Label>();
  // Uses the constant that Co_SetTypeB adds, so the panel cannot promise a different number of
  // moves than is given.
  plus->SetText("+" + std::to_string(kAdvertMoves));
  plus->fontSize = 84;
  plus->bold = true;
  plus->color = eng::Color::FromRGB(0x1f6fb2);
  plus->effect = eng::TextEffect::Outline;
  plus->effectColor = eng::Color::FromRGB(0xffffff);
  plus->effectDistance = 3;
  plus->depth = 4;
  eventMoveIcon = moves;
  panel->SetActive(false);
  eventPopup = panel;
}

void BoostPlacementPart::PlayEventBellTween() {
  if (eng::Object* bell = eventIconBell.get())
    if (auto* ring = bell->GetComponent<eng::TweenRotation>()) {
      // Rewound first, because a tween that has already played to its end would have nothing left
      // to play at the next showing.
      ring->ResetToBeginning();
      ring->PlayForward();
    }
}

void BoostPlacementPart::CheckEventShowPopup(eng::Object* fadeObj) {
  Field(this).StartRoutine(Co_EventPopup(eng::Weak<eng::Object>(fadeObj)), "Co_EventPopup");
}

eng::Routine BoostPlacementPart::Co_EventPopup(eng::Weak<eng::Object> fadeObj) {
  FieldUI& f = Field(this);
  GameManager& gm = *GameManager::Instance();
  MakeEventPopup();
  eventPopupStart = true;
  eng::Weak<eng::Object> panel = eventPopup;
  // Read before any slide, while the panel still waits off screen; it is restored at the end.
  const eng::Vec3 home = panel ? panel->localPosition : eng::Vec3{};
  const int chosen = (gm.BoostOne ? 1 : 0) + (gm.BoostTwo ? 1 : 0) + (gm.BoostThree ? 1 : 0);
  // Past the boosts, which take 0.2 s each.
  co_await eng::WaitForSeconds(chosen >= 3 ? 1.0f : chosen == 2 ? 0.6f : chosen == 1 ? 0.3f : 0.f);
  // Type A wins when both events are on. The value is kept in a local so that the icon shown and
  // the gift given agree even if the flag changes during the slide.
  const bool typeA = gm.dailyTimeEventTypeA;
  Show(eventBombIcon, typeA);
  Show(eventMoveIcon, !typeA);
  hud::PlaySound("Effect_EventPopup", 1.f);
  Show(eventPopup, true);
  // Exactly one of the two fades is asked for: the panel's own when boosts were chosen, otherwise
  // the goal fade passed in. Both are hidden at the end.
  Show(eventPopupFade, chosen > 0);
  Show(fadeObj, chosen == 0);
  // Each leg of the slide ends before the next starts (or the panel is gone).
  auto slide = [&f, panel](float x, float seconds) {
    // Shared between the tween's callback and the wait, as either may outlive this call. If the
    // panel is destroyed the callback may never come, so the wait also ends on that.
    auto done = std::make_shared<bool>(false);
    if (eng::Object* o = panel.get()) eng::Tweens::MoveLocalX(o, x, seconds).SetOwner(&f).OnComplete([done] { *done = true; });
    return eng::WaitUntil([done, panel] { return *done || !panel; });
  };
  // The panel runs past the centre to 100 and settles at 0, rings for a second, then draws back to
  // -100 before leaving on the right. The legs and the pause add up to about 1.7 s.
  co_await slide(100, 0.3f);
  co_await slide(0, 0.05f);
  PlayEventBellTween();
  hud::PlaySound("Effect_EventIconBell", 1.f);
  co_await eng::WaitForSeconds(1.0f);
  co_await slide(-100, 0.05f);
  co_await slide(1000, 0.3f);
  Show(eventPopup, false);
  Show(eventPopupFade, false);
  Show(fadeObj, false);
  if (eng::Object* o = panel.get()) o->localPosition = home;
  if (typeA) f.StartRoutine(Co_SetTypeA(), "Co_SetTypeA");
  else SettingPlusMoveCount();
}

// Gives the type A gift, then opens play. eventPopupStart is cleared last, so it stays true until
// the gift has been given and the goal display dismissed.
eng::Routine BoostPlacementPart::Co_SetTypeA() {
  FieldUI& f = Field(this);
  GameManager& gm = *GameManager::Instance();
  if (BlockData* b = ChooseBoostBlock()) {
    b->mSType = SBlockType::Bomb;
    co_await ShowPlacedBoost(b);
  } else {
    gm.PlusBoostNum(2, 1);
  }
  co_await eng::NextFrame();
  gm.mgamestate = GameState::BlockWait;
  f.GoalPushHideGameStart();
  eventPopupStart = false;
}

void BoostPlacementPart::SettingPlusMoveCount() {
  PulseMovesLabel(1.7f, [](FieldUI& f) { f.StartRoutine(f.Co_SetTypeB(), "Co_SetTypeB"); });
}

// Gives the type B moves at the peak of the pulse. Here play opens only after the label has shrunk
// back, through ReverseMoveCountScale.
eng::Routine BoostPlacementPart::Co_SetTypeB() {
  FieldUI& f = Field(this);
  GameManager& gm = *GameManager::Instance();
  hud::PlaySound("Effect_EventMovesPlus", 1.f);
  gm.miMoveCount += kAdvertMoves;
  f.UpdateText();
  co_await eng::NextFrame();
  PulseMovesLabel(1.f, [](FieldUI& g) { g.ReverseMoveCountScale(); });
}

// Does no scaling itself: it is the last step of the type B event, run when the shrinking tween
// completes.
void BoostPlacementPart::ReverseMoveCountScale() {
  FieldUI& f = Field(this);
  GameManager::Instance()->mgamestate = GameState::BlockWait;
  f.GoalPushHideGameStart();
  eventPopupStart = false;
}

void BoostPlacementPart::StartSequenceAfterGoals() {
  FieldUI& f = Field(this);
  GameManager& gm = *GameManager::Instance();
  // Set before the chain starts, because the chain's last step writes the same state; set
  // afterwards, it could overwrite that release and leave play blocked.
  gm.mgamestate = GameState::UseBoost;
  StartBoostChain();
  if (gm.nowGameType == StageValues::GameType::Type1) {
    if (hud::ExtraCarriedMoves(gm) != 0) {
      AddExtraStageMoveCount();
      // Returns early because Co_AddExtraRemainMove hides the fade and dismisses the goal display
      // itself; falling through would do it before the moves are added.
      return;
    }
    gm.mgamestate = GameState::BlockWait;
  } else if (gm.dailyTimeEventTypeA || gm.dailyTimeEventTypeB) {
    CheckEventShowPopup(f.GoalPushFade.get());
    // The event routine takes over the fade and the dismissal in the same way, so the lines below
    // serve only a start with neither carried moves nor an event panel.
    return;
  }
  if (eng::Object* fade = f.GoalPushFade.get()) fade->SetActive(false);
  f.GoalPushHideGameStart();
}
