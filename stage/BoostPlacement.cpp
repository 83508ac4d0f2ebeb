#include "stage/BoostPlacement.h"

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "stage/FieldUI.h"
#include "stage/HudHooks.h"

namespace {

FieldUI& Field(BoostPlacementPart* p) { return static_cast<FieldUI&>(*p); }

bool FitsBoost(const BlockData* b) {
  // A pooled block may still carry the cell it stood on: only blocks on the board count.
  if (!b || b->mState == BlockState::None || b->miCellIdx < 0 || b->miCellIdx > 80) return false;
  const GameManager& gm = *GameManager::Instance();
  if (b->miNo != gm.miCurFieldMapsIndex) return false;
  const CellData* cell = gm.GetCellData(b->miCellIdx);
  return cell && cell->mFType == TileType::None && b->mSType == SBlockType::None && IsPlainColour(b->mType);
}

}  // namespace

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

eng::Routine BoostPlacementPart::ShowPlacedBoost(BlockData* b) {
  b->UpdateData();
  if (EffectManager::Exists() && b->GetObject())
    EffectManager::Instance()->AddChangeBoostSpriteAni(b->GetObject()->WorldPosition());
  hud::PlaySound("Effect_Set_Boost", 1.f);
  co_await eng::WaitForSeconds(kPlacedPause);
}

void BoostPlacementPart::StartBoostChain() {
  FieldUI& f = Field(this);
  for (const char* r : {"Co_BoostOne", "Co_BoostTwo", "Co_BoostThree", "Co_BoostAD"}) f.StopRoutine(r);
  f.StartRoutine(Co_BoostOne(), "Co_BoostOne");
}

eng::Routine BoostPlacementPart::PlaceBoost(bool chosen, int boost, const char* next) {
  if (chosen) {
    GameManager& gm = *GameManager::Instance();
    if (BlockData* b = ChooseBoostBlock()) {
      if (boost == 0) {
        b->mSType = eng::Random::Gameplay().Range(0, 2) == 0 ? SBlockType::VLine : SBlockType::HLine;
      } else if (boost == 1) {
        b->mSType = SBlockType::Bomb;
      } else {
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
  const bool event = gm.nowGameType == StageValues::GameType::Normal &&
                     (gm.dailyTimeEventTypeA || gm.dailyTimeEventTypeB);
  gm.mgamestate = event ? GameState::None : GameState::BlockWait;
  co_return;
}

void BoostPlacementPart::AddExtraStageMoveCount() {
  FieldUI& f = Field(this);
  eng::Weak<FieldUI> self(&f);
  eng::Label* moves = f.mLab_MoveCount.get();
  if (!moves) {
    f.StartRoutine(Co_AddExtraRemainMove(), "Co_AddExtraRemainMove");
    return;
  }
  eng::Tweens::Scale(moves->GetObject(), 1.7f, 0.15f).SetOwner(&f).OnComplete([self] {
    if (FieldUI* g = self.get()) g->StartRoutine(g->Co_AddExtraRemainMove(), "Co_AddExtraRemainMove");
  });
}

eng::Routine BoostPlacementPart::Co_AddExtraRemainMove() {
  FieldUI& f = Field(this);
  GameManager& gm = *GameManager::Instance();
  if (eng::Object* fade = f.GoalPushFade.get()) fade->SetActive(false);
  hud::PlaySound("Effect_EventMovesPlus", 1.f);
  const int carried = hud::ExtraCarriedMoves(gm);
  if (carried != 0) gm.miMoveCount += carried;
  f.UpdateText();
  co_await eng::NextFrame();
  if (eng::Label* moves = f.mLab_MoveCount.get()) eng::Tweens::Scale(moves->GetObject(), 1.f, 0.15f).SetOwner(&f);
  gm.mgamestate = GameState::BlockWait;
  f.GoalPushHideGameStart();
}

eng::Routine BoostPlacementPart::Co_EventGift() {
  FieldUI& f = Field(this);
  GameManager& gm = *GameManager::Instance();
  const int chosen = (gm.BoostOne ? 1 : 0) + (gm.BoostTwo ? 1 : 0) + (gm.BoostThree ? 1 : 0);
  // Past the boosts, which take 0.2 s each.
  co_await eng::WaitForSeconds(chosen >= 3 ? 1.0f : chosen == 2 ? 0.6f : chosen == 1 ? 0.3f : 0.f);
  if (eng::Object* fade = f.GoalPushFade.get()) fade->SetActive(false);
  hud::PlaySound("Effect_EventPopup", 1.f);
  if (gm.dailyTimeEventTypeA) {
    if (BlockData* b = ChooseBoostBlock()) {
      b->mSType = SBlockType::Bomb;
      co_await ShowPlacedBoost(b);
    } else {
      gm.PlusBoostNum(2, 1);
    }
  } else {
    hud::PlaySound("Effect_EventMovesPlus", 1.f);
    gm.miMoveCount += kAdvertMoves;
    f.UpdateText();
  }
  co_await eng::NextFrame();
  gm.mgamestate = GameState::BlockWait;
  f.GoalPushHideGameStart();
}

void BoostPlacementPart::StartSequenceAfterGoals() {
  FieldUI& f = Field(this);
  GameManager& gm = *GameManager::Instance();
  gm.mgamestate = GameState::UseBoost;
  StartBoostChain();
  if (gm.nowGameType == StageValues::GameType::Type1) {
    if (hud::ExtraCarriedMoves(gm) != 0) {
      AddExtraStageMoveCount();
      return;
    }
    gm.mgamestate = GameState::BlockWait;
  } else if (gm.dailyTimeEventTypeA || gm.dailyTimeEventTypeB) {
    const bool anyBoost = gm.BoostOne || gm.BoostTwo || gm.BoostThree;
    if (eng::Object* fade = f.GoalPushFade.get()) fade->SetActive(!anyBoost);
    f.StartRoutine(Co_EventGift(), "Co_EventGift");
    return;
  }
  if (eng::Object* fade = f.GoalPushFade.get()) fade->SetActive(false);
  f.GoalPushHideGameStart();
}
