// The HUD's skill items: a button arms its skill (the board dims, the info panel slides in), the
// next press on the board aims it, and after the item's pick animation the game manager's skill
// acts; an item the player owns none of opens its shop.
#include <array>

#include "blocks/BlockData.h"
#include "blocks/ItemEffect.h"
#include "board/CellData.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "core/SmallUiEffects.h"
#include "engine/Effects.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "stage/FieldUI.h"
#include "stage/FieldUILocal.h"
#include "stage/HudHooks.h"

namespace {

// The item's pick animation and the wait before its skill acts.
constexpr std::array<float, 4> kPickDelay{0.75f, 1.0f, 0.45f, 0.45f};

// Accepts an empty slot and then does nothing, so callers need no test of their own for parts a
// screen lacks.
void Show(const eng::Weak<eng::Object>& o, bool on) {
  if (eng::Object* p = o.get()) p->SetActive(on);
}

// A closed box needs at least one key of its own metal. An empty box counts as refused however
// many keys there are.
bool IsClosedBoxWithoutKey(const GameManager& gm, TileType f) {
  switch (f) {
    case TileType::TreasureBox_Bronze_Close: return gm.BronzeKeyCount < 1;
    case TileType::TreasureBox_Silver_Close: return gm.SilverKeyCount < 1;
    case TileType::TreasureBox_Gold_Close: return gm.GoldKeyCount < 1;
    case TileType::TreasureBox_Bronze_Empty:
    case TileType::TreasureBox_Silver_Empty:
    case TileType::TreasureBox_Gold_Empty: return true;
    default: return false;
  }
}

bool IsArtifact(const BlockData* b) {
  return b && (b->mType == BlockType::Artifact || b->mType == BlockType::Artifact_B);
}

}  // namespace

// --- Refusals, per item ----------------------------------------------------------------------

bool FieldUI::SkillRefuses(int item, const BlockData* b, const CellData* cell) const {
  // True means the target is refused. AimSkill then leaves the skill armed, so the player can
  // press somewhere else. A press without a cell is refused for every item.
  const GameManager& gm = *GameManager::Instance();
  if (!cell) return true;
  const TileType f = cell->mFType;
  switch (item) {
    case 0:  // hammer
      if (b && b->mType == BlockType::Bomb01) return true;
      // An artifact on a plain cell is refused, but with a tile type on the cell the hammer may
      // still strike there.
      if (IsArtifact(b) && f == TileType::None) return true;
      // The hammer is the one item that may be aimed at a cell without a block, so the cell itself
      // must then offer something to hit. A cell with no tile type or no board type does not.
      if (!b && (GameManager::IsExtendCell(cell) || GameManager::IsIceBugCell(cell) || f == TileType::InkDrum ||
                 GameManager::IsFureRocket(cell) || f == TileType::Cave_Close || cell->mBType == TileType::None ||
                 f == TileType::None))
        return true;
      if (b && GameManager::isColorLessBlock_Default(b) && f == TileType::None) return true;
      // Reached when no rule above has refused, so the box and key test applies with or without a
      // block.
      return IsClosedBoxWithoutKey(gm, f);
    case 1:  // cross bomb
      return !b || b->mType == BlockType::Bomb01 || IsArtifact(b) || b->mType == BlockType::Compass ||
             GameManager::IsDisBlock(b) || GameManager::isColorDisBlock(b) || GameManager::IsCastella(b) ||
             GameManager::IsScrollCell(cell) || GameManager::isColorLessBlock_Default(b) ||
             GameManager::IsColorLessBlock(b) || b->mType == BlockType::BlockBlock;
    case 2:  // colour bomb (a colour bomb's body is a fit target)
      // Stricter than the cross bomb about the cell, since a front tile or a bubble also refuses.
      return !b || IsArtifact(b) || GameManager::IsDisBlock(b) || GameManager::isColorDisBlock(b) ||
             GameManager::IsCastella(b) || GameManager::IsScrollCell(cell) || b->mType == BlockType::Compass ||
             GameManager::IsExistFrontTile(cell) || GameManager::IsBubbleCell(cell) ||
             GameManager::isColorLessBlock_Default(b) || GameManager::IsColorLessBlock(b) ||
             b->mType == BlockType::BlockBlock;
    case 3:  // swap
      return !b || GameManager::IsCastella(b) || GameManager::IsExistFrontTile(cell) || f == TileType::Bubble;
    default: return true;
  }
}

// --- Buttons ---------------------------------------------------------------------------------

void FieldUI::SkillButtonClick(int index) {
  // A button works as a toggle: pressing the armed one puts it away, pressing another moves the
  // arming over. While an aimed skill waits to act, isSkillActive blocks all four.
  GameManager* gm = GameManager::Instance();
  if (index < 0 || index > 3 || isSkillActive || gm->mgamestate != GameState::InputWait) return;
  if (mabSK_Enable[static_cast<size_t>(index)]) {
    hud::PlaySound("Effect_ButtonCancel", 1.f);
    DisableButton();
    return;
  }
  hud::PlaySound("Effect_ButtonNormal", 1.f);
  // With none owned, whatever skill was armed before is put away first, so the shop does not open
  // over a dimmed board.
  if (gm->GetItemNum(index) <= 0) {
    isSkillActive = false;
    DisableButton();
    gm->ShowSkillShopPopup(index, SkillPart::kSkillShopPrice[static_cast<size_t>(index)], SkillPart::kSkillShopPack);
    return;
  }
  // The order matters: PlayButton begins with DisableButton, which lowers the lifted button and
  // hides the dimmers. Lifting first would be undone at once.
  PlayButton(index);
  LiftButton(index);
}

void FieldUI::LiftButton(int index) {
  // FadeOn remembers the lifted button so that DisableButton can lower the same one. While it is
  // set, no second button is raised.
  if (!FadeOn) {
    eng::Object* btn = maBtnSkill[static_cast<size_t>(index)].get();
    if (UseSkillforcus* lift = btn ? btn->GetComponent<UseSkillforcus>() : nullptr) {
      lift->DepthUP();
      FadeOn = lift;
    }
  }
  Show(FadeOutTure, true);
  Show(FadeOutSkill, true);
}

// Clearing everything before setting one flag is what keeps at most one skill armed; AimSkill
// relies on that when it takes the first flag it finds.
void FieldUI::PlayButton(int index) {
  DisableButton();
  hud::HintClear(*GameManager::Instance(), true);
  ShowSkillPopup(index, 0.2f);
  mabSK_Enable[static_cast<size_t>(index)] = true;
}

// The way in for a skill just bought: it arms directly, without the count and game state tests of
// SkillButtonClick.
void FieldUI::ActiveSkillAfterBuy(int num) {
  if (num < 0 || num > 3) return;
  PlayButton(num);
  LiftButton(num);
}

void FieldUI::ShowSkillPopup(int index, float time) {
  GameManager* gm = GameManager::Instance();
  if (FieldUILocal* local = GetObject()->GetComponent<FieldUILocal>()) local->ChangeSkill(index + 1);
  isShowSkill = true;
  SettingItemOnOff(index, true);
  gm->skillIconActive = true;
  gm->skillIconOnOff = index;
  for (size_t i = 0; i < Skill_Imgs.size(); ++i) Show(Skill_Imgs[i], static_cast<int>(i) == index);
  if (eng::Object* panel = SkillPopup.get()) {
    panel->SetActive(true);
    // DisableButton has just started the slide out, whose completion switches the panel off.
    // Without the cancel that slide would compete with this one and could hide the panel again.
    eng::Tweens::Cancel(panel);
    eng::Tweens::MoveLocalY(panel, kSkillPopupIn, time).SetOwner(this).SetEase(eng::Ease::OutQuad);
  }
}

void FieldUI::HideSkillPopup() {
  isShowSkill = false;
  if (eng::Object* panel = SkillPopup.get()) {
    eng::Tweens::Cancel(panel);
    eng::Weak<eng::Object> w(panel);
    // The panel stays active until the 0.2 s slide is over, or it would vanish instead of sliding.
    // It may be destroyed in the meantime, so the callback holds it weakly.
    eng::Tweens::MoveLocalY(panel, kSkillPopupOut, 0.2f).SetOwner(this).OnComplete([w] {
      if (eng::Object* p = w.get()) p->SetActive(false);
    });
  }
  for (auto& img : Skill_Imgs) Show(img, false);
}

// The shared text is switched before the range check, so an index outside 0 to 3 still affects it
// but touches no button.
void FieldUI::SettingItemOnOff(int i, bool flag) {
  Show(skillText, flag);
  if (i < 0 || i > 3) return;
  const size_t k = static_cast<size_t>(i);
  // The owned count gives way while the button is selected and returns when flag is false.
  if (eng::Label* l = mLab_ItemNum[k].get()) l->GetObject()->SetActive(!flag);
  if (eng::Object* back = mLab_ItemBack[k].get())
    if (auto* sp = back->GetComponent<eng::Sprite>()) sp->SetSpriteName(flag ? "button11" : "button10");
  if (eng::Sprite* nb = mLab_ItemNumBack[k].get()) nb->SetSpriteName(flag ? "boost_select" : "boost_count");
}

// The common way back to no skill armed, also used before arming another. It leaves isSkillActive
// alone, so callers that need it lowered do so themselves.
void FieldUI::DisableButton() {
  GameManager* gm = GameManager::Instance();
  gm->mbHintPause = false;
  if (UseSkillforcus* lift = FadeOn.get()) lift->DepthDown();
  // Forgotten after being lowered; otherwise LiftButton would take a button as still raised and
  // skip the next one.
  FadeOn = {};
  Show(FadeOutTure, false);
  Show(FadeOutSkill, false);
  Show(forwardBlack, false);
  HideSkillPopup();
  mabSK_Enable = {};
  gm->Disable_Skill();
  SettingItemState();
}

// --- Aiming ----------------------------------------------------------------------------------

void FieldUI::AimSkill(eng::Object* o) {
  GameManager* gm = GameManager::Instance();
  if (!o || gm->mgamestate != GameState::InputWait || isSkillActive || hud::GimmickAttackPlaying(*gm) ||
      hud::WayCharacterWalking(*gm))
    return;
  BlockData* block = o->GetComponent<BlockData>();
  // A press lands either on a block, whose index leads to its cell, or on a cell directly. In the
  // second case block stays null, which the hammer alone can accept.
  CellData* cell = block ? gm->GetCellData(block->miCellIdx) : o->GetComponent<CellData>();
  if (block && block->miCellIdx < 0) return;
  int item = -1;
  for (int i = 0; i < 4 && item < 0; ++i)
    if (mabSK_Enable[static_cast<size_t>(i)]) item = i;
  if (item < 0 || SkillRefuses(item, block, cell)) return;
  // Held until the delayed call below has run, so neither a second press nor a button can start
  // another skill during the pick animation.
  isSkillActive = true;
  // The animation is optional: without an effect manager pick stays null and the skill still acts
  // after the same delay.
  EffectManager* em = EffectManager::Exists() ? EffectManager::Instance() : nullptr;
  const eng::Vec3 at = block && block->GetObject() ? block->GetObject()->WorldPosition()
                                                   : (cell && cell->GetObject() ? cell->GetObject()->WorldPosition() : eng::Vec3{});
  eng::Object* pick = nullptr;
  if (em) {
    switch (item) {
      case 0: pick = em->AddPickHammerSpriteAni(at); break;
      case 1: pick = em->AddPickCrossSpriteAni(at); break;
      case 2: pick = em->AddPickColorBombSpriteAni(at); break;
      default: pick = em->AddPickSwapSpriteAni(at); break;
    }
  }
  // The delay lasts from 0.45 to 1 s, in which the HUD, the block, the cell or the effect may be
  // destroyed. Each is held weakly and looked up again when the call runs.
  eng::Weak<FieldUI> self(this);
  eng::Weak<eng::Object> pw(pick);
  eng::Weak<BlockData> bw(block);
  eng::Weak<CellData> cw(cell);
  Invoke(kPickDelay[static_cast<size_t>(item)], [self, pw, bw, cw, item] {
    FieldUI* f = self.get();
    if (!f) return;
    GameManager* g = GameManager::Instance();
    BlockData* b = bw.get();
    CellData* c = cw.get();
    // The hammer acts on the cell, because its target may have no block; the other three act on
    // the block.
    switch (item) {
      case 0: g->Skill_Pang(c, 0); break;
      case 1: g->Skill_LineBomb(b, 1); break;
      case 2: g->Skill_RainbowBomb(b, 2); break;
      default: g->Skill_Change(b, 3); break;
    }
    if (eng::Object* p = pw.get()) p->SetActive(false);
    f->isSkillActive = false;
  });
}

void FieldUI::ShowSwapChoice(BlockData* b) {
  if (!b || !b->GetObject()) return;
  if (eng::Object* p = SwapPaticle.get()) {
    // The sparkle moves under the block's own parent, so that the block's local position means the
    // same place for both.
    p->SetParent(b->GetObject()->Parent());
    p->localPosition = b->GetObject()->localPosition;
    p->SetActive(true);
  }
  if (eng::Object* frame = forwardBlack.get()) {
    // The frame is not given a new parent: it was made under the block list, and the position fits
    // for blocks that are children of that list.
    frame->localPosition = b->GetObject()->localPosition;
    frame->SetActive(true);
    if (auto* lines = frame->GetComponent<SwapReDrawLine>()) lines->ReDrawLine(b->miCellIdx);
  }
}

void FieldUI::HideSwapChoice() {
  if (eng::Object* p = SwapPaticle.get()) {
    p->localScale = {1, 1, 1};
    p->SetActive(false);
  }
  Show(forwardBlack, false);
}

void FieldUI::MakeSwapChoiceObjects() {
  if (!mCellListObj || !mBlockListObj) MakeBoardObjects();
  eng::Object* parent = mBlockListObj.get();
  // Built once; a later call finds forwardBlack set and leaves the objects as they are.
  if (!parent || forwardBlack) return;
  RegisterFlightLayoutTypes();
  eng::Object* frame = parent->CreateChild("SwapSelect");
  // Each side is a 70 by 14 bar, 40 units from the centre. Left and right are turned by a quarter,
  // so their long edge runs vertically.
  auto side = [frame](const char* name, eng::Vec3 pos, float rot) {
    eng::Object* o = frame->CreateChild(name);
    o->localPosition = pos;
    o->localRotation = rot;
    auto* sp = o->AddComponent<eng::Sprite>();
    sp->SetSpriteName("Swap_Side");
    sp->size = {70, 14};
    sp->depth = 60;
    o->SetActive(false);
  };
  side("ReDrawLine_Up", {0, 40, 0}, 0.f);
  side("ReDrawLine_Down", {0, -40, 0}, 180.f);
  side("ReDrawLine_Left", {-40, 0, 0}, 90.f);
  side("ReDrawLine_Right", {40, 0, 0}, -90.f);
  eng::Object* centre = frame->CreateChild("ReDrawLine_Center");
  auto* sp = centre->AddComponent<eng::Sprite>();
  sp->SetSpriteName("Swap_Frame");
  sp->size = {84, 84};
  sp->depth = 59;
  frame->AddComponent<SwapReDrawLine>();
  frame->SetActive(false);
  forwardBlack = frame;
  eng::Object* sparkle = parent->CreateChild("SwapPaticle");
  auto* ps = sparkle->AddComponent<eng::ParticleSystem>();
  ps->spriteName = "Fx_Spark";
  ps->rate = 14;
  ps->speed = {20, 60};
  ps->startSize = {8, 16};
  ps->lifetime = {0.4f, 0.8f};
  ps->loop = true;
  // Together with the inactive start below, this makes the sparkle begin when ShowSwapChoice
  // activates it.
  ps->playOnEnable = true;
  ps->depth = 61;
  sparkle->SetActive(false);
  SwapPaticle = sparkle;
}
