// Ghosts and random boxes. A ghost wanders one cell per spent move and eats the block of the
// cell it floats into (the eaten block counts for nothing: the ghost took it, not the player);
// bamboo walls and front tiles stop it. A ghost box opens into a ghost when hit, and a candle
// lit by a special burst ends one ghost. A random box hides a colour crate of a colour drawn
// when the board is built; a hit opens the box.
#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "board/TileHitPart.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "stage/FieldUI.h"

namespace {

GameManager& GM() { return *GameManager::Instance(); }

constexpr float kGhostMoveTime = 0.3f;

// A cell a gimmick has emptied refills the usual way: a spawn cell at once, any other cell
// from above.
void RefillEmptied(CellData* c) {
  c->bDeathWait = true;
  if (c->miPrevIdx < 0) {
    if (FieldUI* f = GM().Field()) f->CreateNewBlockData(c->miIdx);
  } else {
    c->isEmptyCell = true;
  }
}

// The ghost's picture shrinks the block it eats.
void Eat(BlockData* b) {
  b->mState = BlockState::Death;
  b->mfDeathElapseTime = 0.f;
  if (eng::Object* o = b->GetObject()) eng::Tweens::Scale(o, 0.f, 0.25f).SetEase(eng::Ease::InBack);
}

}  // namespace

bool ContraptionsPart::IsBambooBetween(const CellData* NowCell, const CellData* NextCell) {
  if (!NowCell || !NextCell || NowCell->miY != NextCell->miY) return false;
  if (NextCell->miX < NowCell->miX)
    return NowCell->mLtype == TileType::Bamboo_L || NextCell->mLtype == TileType::Bamboo_R;
  if (NextCell->miX > NowCell->miX)
    return NowCell->mLtype == TileType::Bamboo_R || NextCell->mLtype == TileType::Bamboo_L;
  return false;
}

void GimmickPassPart::GhostMove(int GhostIndex) {
  GameManager& gm = static_cast<GameManager&>(*this);
  std::vector<CellData*>& list = gm.GhostList;
  for (int p = std::max(GhostIndex, 0); p < static_cast<int>(list.size()); ++p) {
    gm.GhostIndexInit = p + 1;
    CellData* from = list[static_cast<size_t>(p)];
    if (!from || from->miNo != gm.miCurFieldMapsIndex || from->mFType != TileType::Ghost) continue;
    GhostMoveStart = true;
    CellData* target = nullptr;
    CellData* fallback = nullptr;
    for (int tries = 24; tries > 0 && !target; --tries) {
      const eng::Vec2 d = RandomDir();
      const int nx = from->miX + static_cast<int>(d.x), ny = from->miY + static_cast<int>(d.y);
      CellData* c = GameManager::IsValidCellIndex(nx, ny) ? gm.GetCellData(GameManager::GetIdx(nx, ny)) : nullptr;
      if (!c || GameManager::IsBambooBetween(from, c) || c->mFType != TileType::None) continue;
      BlockData* b = gm.GetBlockData(c->miIdx);
      if (b && b->mState != BlockState::Death && IsPossibleSwapBlock(b)) target = c;
      else if (!b && c->mBType != TileType::None) fallback = c;
    }
    // With no block to eat the ghost drifts to an empty cell it found; that move holds input
    // until it ends, as any other.
    if (!target) target = fallback;
    if (!target) continue;

    target->mFType = TileType::Ghost;
    from->mFType = TileType::None;
    from->bDeathWait = true;
    if (BlockData* eaten = gm.GetBlockData(target->miIdx)) {
      Eat(eaten);
      eaten->UpdateData();
    }
    PlayBoardSound("Effect_Pang_Ghost");
    gm.miGhostMovesInFlight += 1;
    list[static_cast<size_t>(p)] = target;
    eng::Weak<CellData> wFrom(from), wTo(target);
    eng::Object* ghost = from->GetObject() ? from->GetObject()->Find("CellTestObj/Ghost") : nullptr;
    from->mGhostFlight = ghost;
    from->RefreshContraptions();
    if (ghost && target->GetObject() && from->GetObject())
      eng::Tweens::MoveLocal(ghost, target->GetObject()->localPosition - from->GetObject()->localPosition, kGhostMoveTime)
          .SetEase(eng::Ease::InOutQuad);
    // The game manager times the arrival: it must land even when a tween is cut short.
    gm.Invoke(kGhostMoveTime, [wFrom, wTo] {
      GameManager& g = GM();
      g.miGhostMovesInFlight = std::max(0, g.miGhostMovesInFlight - 1);
      if (CellData* to = wTo.get()) {
        to->mbGhostShown = to->mFType == TileType::Ghost;
        to->UpdateData();
      }
      if (CellData* was = wFrom.get()) {
        if (eng::Object* gh = was->mGhostFlight.get()) gh->localPosition = {0, 0, 0};
        was->mGhostFlight = nullptr;
        was->mbGhostShown = was->mFType == TileType::Ghost;
        RefillEmptied(was);
        was->UpdateData();
      }
      if (g.miGhostMovesInFlight == 0) {
        g.GhostMoveStart = false;
        if (g.GhostIndexInit >= static_cast<int>(g.GhostList.size())) g.mgamestate = GameState::Matching;
      }
    });
  }
  if (gm.miGhostMovesInFlight == 0) GhostMoveStart = false;
}

void ContraptionsPart::GhostDeath() {
  GameManager& gm = static_cast<GameManager&>(*this);
  std::vector<size_t> here;
  for (size_t i = 0; i < gm.GhostList.size(); ++i)
    if (CellData* c = gm.GhostList[i]; c && c->miNo == gm.miCurFieldMapsIndex && c->mFType == TileType::Ghost)
      here.push_back(i);
  if (here.empty()) return;
  const size_t pick = here[static_cast<size_t>(eng::Random::Gameplay().Range(0, static_cast<int>(here.size())))];
  CellData* c = gm.GhostList[pick];
  gm.GhostList.erase(gm.GhostList.begin() + static_cast<std::ptrdiff_t>(pick));
  PlayBoardSound("Effect_Pang_GhostOut");
  if (EffectManager::Exists() && c->GetObject())
    EffectManager::Instance()->AddPangEffect(EffectType::RandomBox_Effect, c->GetObject()->WorldPosition(), 0.1f);
  c->mFType = TileType::None;
  c->mbGhostShown = false;
  RefillEmptied(c);
  c->UpdateData();
}

void CellData::ChangeRandomColorDisBlock() {
  BlockData* b = GM().GetBlockData(miNo, miIdx);
  if (!b || !GameManager::IsPossibleSwapBlock(b)) return;
  static const BlockType kColours[] = {BlockType::DisColor_Red, BlockType::DisColor_Yellow, BlockType::DisColor_Blue,
                                       BlockType::DisColor_Green, BlockType::DisColor_Purple};
  b->mSType = SBlockType::None;
  b->mType = kColours[eng::Random::Gameplay().Range(0, 5)];
  b->UpdateData();
}
