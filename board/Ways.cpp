// Ways: a road of cells on the first map. A character walks it whenever the cell ahead is free,
// trading places with the block there and picking up the coins on its road; on a chase map an
// enemy walks the same road, one step every second spent move, and the character must catch it
// before it reaches the flag at the road's end.
#include <algorithm>

#include "blocks/BlockData.h"
#include "board/BoardGimmicksPart.h"
#include "board/CellData.h"
#include "board/GimmickLooks.h"
#include "board/TileHitPart.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "stage/FieldUI.h"

namespace {

GameManager& GM() { return *GameManager::Instance(); }

constexpr const char* kRoad = "WayTile";
constexpr const char* kFigure = "WayChar";
constexpr const char* kFlag = "WayFlag";
constexpr const char* kCoin = "WayCoinObj";

int WayNumber(const CellData* c) { return ToInt(c->mWPoint) - ToInt(WayType::None); }

bool FreeRoad(const CellData* c) { return c->mFType == TileType::None || c->mFType == TileType::WayCoin; }

bool CountsAsWay(MissionType m) {
  return GM().ChMissionType(m);
}

// A block the walker or the enemy may trade places with: one at rest on its cell. A block that
// falls, bursts or flies into a new special is left alone (carrying it would cancel its flight).
bool AtRest(const BlockData* b) {
  return !b->isTombBlock && !b->isMachingtrue && (b->mState == BlockState::Wait || b->mState == BlockState::CheckMove);
}

std::string FigureSprite(TileType piece) { return piece == TileType::WayEnemyChar ? "Artifact_B" : "Artifact_A"; }

}  // namespace

void GimmickPassPart::resetWayChar() {
  GameManager& gm = static_cast<GameManager&>(*this);
  WayTotal.clear();
  gm.CharIndex = 0;
  gm.EnemyGoal = false;
  EnemyGatChaBool = false;
  WayFin = true;
  gm.EnemyIndex = -1;
  WayMove_ = false;
  MoveStart = false;
}

int BoardGimmicksPart::WayDirection(int CellX, int CellY, int CompareCellX, int CompareCellY) {
  if (CellX > CompareCellX) return 1;
  if (CellX < CompareCellX) return 2;
  if (CellY > CompareCellY) return 3;
  if (CellY == CompareCellY) return 0;
  return 4;
}

void BoardGimmicksPart::SetRoadTile(CellData* cell, int p, int n) {
  // p and n: where the previous and the next way cell lie (0 none). Every piece is a picture of
  // its own or a mirror of one, never a turn.
  std::string sprite = "road_tile";
  bool flipH = false, flipV = false;
  const int one = p == 0 ? n : n == 0 ? p : -1;
  if (one >= 0) {
    switch (one) {
      case 3: flipV = true; break;  // above
      case 1:                       // to the left
        sprite = "road_tile_side";
        flipH = true;
        break;
      case 2: sprite = "road_tile_side"; break;  // to the right
      default: break;                            // below: as drawn
    }
  } else {
    auto has = [&](int d) { return p == d || n == d; };
    if (has(3) && has(4)) {
      sprite = "road_tile_st";
    } else if (has(1) && has(2)) {
      sprite = "road_tile_st_h";
    } else {
      sprite = "road_tile_c";
      flipH = has(1);
      flipV = has(4);
    }
  }
  eng::Sprite* sp = gimmicklook::Piece(cell, kRoad, cell->mBackDepth + 1);
  if (!sp) return;
  sp->SetSpriteName(sprite);
  sp->flipX = flipH;
  sp->flipY = flipV;
  sp->GetObject()->localRotation = 0.f;
  sp->GetObject()->SetActive(true);
}

void BoardGimmicksPart::ShowWayFigure(CellData* cell) {
  const bool figure = cell->WayCharType == TileType::WayChar || cell->WayCharType == TileType::WayEnemyChar;
  if (figure) {
    gimmicklook::Show(cell, kFigure, FigureSprite(cell->WayCharType), cell->mFrontDepth + 6, {70, 70});
    if (eng::Object* f = cell->GetObject() ? cell->GetObject()->Find(kFigure) : nullptr) f->localPosition = {0, 6, 0};
  } else {
    gimmicklook::Hide(cell, kFigure);
  }
  if (cell->WayCharType == TileType::WayPlateFlag) gimmicklook::Show(cell, kFlag, "Way_Flag", cell->mFrontDepth + 1);
  if (cell->mFType == TileType::WayCoin) gimmicklook::Show(cell, kCoin, "Way_Coin", cell->mFrontDepth + 1, {48, 48});
  else gimmicklook::Hide(cell, kCoin);
}

void BoardGimmicksPart::WaySort() {
  GameManager& gm = GM();
  std::vector<CellData*>& way = gm.WayTotal;
  std::stable_sort(way.begin(), way.end(), [](const CellData* a, const CellData* b) { return WayNumber(a) < WayNumber(b); });
  auto clearBlock = [&](CellData* c) {
    if (BlockData* b = gm.GetBlockData(c->miNo, c->miIdx)) b->Delete(true);
  };
  for (CellData* c : way) {
    if (c->mFType == TileType::WayChar || c->mFType == TileType::WayEnemyChar) {
      c->WayCharType = c->mFType;
      c->mFType = TileType::None;
      c->WayGoalFin = false;
      clearBlock(c);
    }
  }
  const int n = static_cast<int>(way.size());
  for (int i = 0; i < n; ++i) {
    CellData* c = way[static_cast<size_t>(i)];
    const int p = i > 0 ? WayDirection(c->miX, c->miY, way[i - 1]->miX, way[i - 1]->miY) : 0;
    const int nx = i + 1 < n ? WayDirection(c->miX, c->miY, way[i + 1]->miX, way[i + 1]->miY) : 0;
    SetRoadTile(c, p, nx);
  }
  if (n > 0) {
    CellData* last = way.back();
    last->WayCharType = TileType::WayPlateFlag;
    last->mFType = TileType::None;
    clearBlock(last);
  }
  for (CellData* c : way) {
    ShowWayFigure(c);
    c->UpdateData();
  }
  gm.MoveCountCopy = gm.miMoveCount;
  gm.CharIndex = 0;
  for (int i = 0; i < n; ++i)
    if (way[static_cast<size_t>(i)]->WayCharType == TileType::WayChar) gm.CharIndex = i;
}

int BoardGimmicksPart::EnemyCh() const {
  const GameManager& gm = static_cast<const GameManager&>(*this);
  for (size_t i = 0; i < gm.WayTotal.size(); ++i)
    if (gm.WayTotal[i]->WayCharType == TileType::WayEnemyChar) return static_cast<int>(i);
  return -1;
}

// --- The character's walk -------------------------------------------------------------------

void GimmickPassPart::WayMove() {
  GameManager& gm = static_cast<GameManager&>(*this);
  if (WayTotal.empty() || gm.EnemyGoal) return;
  const int last = static_cast<int>(WayTotal.size()) - 1;
  if (gm.CharIndex < 0 || gm.CharIndex > last) return;
  CellData* cur = WayTotal[static_cast<size_t>(gm.CharIndex)];
  if (cur->WayGoalFin) {
    WayFin = true;
    gm.WayStart = false;
    return;
  }
  if (WayFin) return;
  MoveStart = true;
  gm.HintClear(false);
  auto stop = [&](GameState s) {
    gm.mgamestate = s;
    gm.mbHintPause = false;
    WayFin = true;
    MoveStart = false;
  };
  const bool chase = gm.ChMissionType(MissionType::GatChaEnemeyWay);
  if (!chase && (CountsAsWay(MissionType::CoinGet_Way) || CountsAsWay(MissionType::Goal_Way)) && gm.CharIndex == last) {
    cur->WayGoalFin = true;
    stop(GameState::Matching);
    return;
  }
  if (gm.CharIndex == last) {
    stop(GameState::Matching);
    return;
  }
  CellData* next = WayTotal[static_cast<size_t>(gm.CharIndex + 1)];
  if (chase && next->WayCharType == TileType::WayEnemyChar) {
    EnemyGatChaBool = true;
    cur->WayGoalFin = true;
    PlayBoardSound("Effect_Way_Catch");
    stop(GameState::Matching);
    return;
  }
  if (!FreeRoad(next) || next->mBType != TileType::Normal) {
    stop(GameState::Matching);
    return;
  }
  BlockData* b = gm.GetBlockData(next->miIdx);
  if (b && (GameManager::IsCastella(b) || GameManager::IsDisBlock(b) || b->mType == BlockType::BlockBlock)) {
    stop(GameState::BlockWait);
    return;
  }
  // The block ahead is still on the move: the character stops here for this turn.
  if (b && !AtRest(b)) {
    stop(GameState::Matching);
    return;
  }
  gm.WayStep(cur, next, b);
}

void BoardGimmicksPart::WayStep(CellData* from, CellData* to, BlockData* block) {
  GameManager& gm = GM();
  eng::Object* fig = from->GetObject() ? from->GetObject()->Find(kFigure) : nullptr;
  const eng::Vec3 delta = gimmicklook::BoardPos(to) - gimmicklook::BoardPos(from);
  if (fig) eng::Tweens::MoveLocal(fig, fig->localPosition + delta, 0.3f);
  PlayBoardSound("Effect_Way_Step");
  eng::Weak<CellData> wf(from), wt(to);
  eng::Weak<BlockData> wb(block);
  auto end = [wf, wt, wb] {
    GameManager& g = GM();
    CellData* f = wf.get();
    CellData* t = wt.get();
    if (!f || !t) return;
    t->WayCharType = TileType::WayChar;
    f->WayCharType = TileType::None;
    // A coin on the road is picked up as the character reaches it.
    if (t->mFType == TileType::WayCoin) g.FrontWayCoinDeath(t);
    g.ShowWayFigure(f);
    g.ShowWayFigure(t);
    if (!wb.get()) g.SwapWay(f);
    g.SwapWay(t);
    g.CharIndex += 1;
    g.WayMove();
  };
  if (block && block->GetObject()) {
    gimmicklook::CarryBlock(block, from, 0.25f, end);
  } else {
    gm.Invoke(0.25f, end);
  }
}

void BoardGimmicksPart::SwapWay(CellData* cell) {
  if (!cell) return;
  GameManager& gm = GM();
  // A cell the character has left is free road again: it asks for a block.
  if (cell->WayCharType == TileType::None && !gm.GetBlockData(cell->miIdx)) {
    cell->mbCreateBlock = true;
    gm.RequestRefill(cell);
  } else {
    cell->bDeathWait = true;
  }
  cell->UpdateData();
}

void BoardGimmicksPart::FrontWayCoinDeath(CellData* cell) {
  cell->mFType = TileType::None;
  gimmicklook::Hide(cell, kCoin);
  PlayBoardSound("Effect_Way_Coin");
  GameManager& gm = GM();
  if (cell->GetObject()) gm.CheckMissionBlockEffect(MissionType::CoinGet_Way, BlockType::None, 0, cell->GetObject()->WorldPosition());
  cell->UpdateData();
}

// --- The enemy's step -----------------------------------------------------------------------

void GimmickPassPart::WayMoveEnemy() {
  GameManager& gm = static_cast<GameManager&>(*this);
  // A caught enemy runs no further.
  if (WayTotal.empty() || EnemyGatChaBool) return;
  gm.EnemyIndex = gm.EnemyCh();
  WayMove_ = false;
  const int last = static_cast<int>(WayTotal.size()) - 1;
  if (gm.EnemyIndex < 0 || gm.EnemyIndex >= last) {
    WayMove_ = true;
    return;
  }
  CellData* from = WayTotal[static_cast<size_t>(gm.EnemyIndex)];
  CellData* to = WayTotal[static_cast<size_t>(gm.EnemyIndex + 1)];
  if (!FreeRoad(to) || to->mBType != TileType::Normal || to->WayCharType == TileType::WayChar) {
    WayMove_ = true;
    return;
  }
  // An empty cell is looked at before the blocker test (which counts no block as a blocker).
  BlockData* b = gm.GetBlockData(to->miIdx);
  if (b && (GameManager::IsCastella(b) || GameManager::IsDisBlock(b))) {
    WayMove_ = true;
    return;
  }
  // A block still on the move is not carried: the enemy runs on at its next step.
  if (b && !AtRest(b)) {
    WayMove_ = true;
    return;
  }
  eng::Object* fig = from->GetObject() ? from->GetObject()->Find(kFigure) : nullptr;
  const eng::Vec3 delta = gimmicklook::BoardPos(to) - gimmicklook::BoardPos(from);
  if (fig) eng::Tweens::MoveLocal(fig, fig->localPosition + delta, 0.3f);
  PlayBoardSound("Effect_Way_Step");
  MoveStart = true;
  const int fromIdx = gm.EnemyIndex, toIdx = gm.EnemyIndex + 1;
  eng::Weak<BlockData> wb(b);
  if (b && b->GetObject()) {
    gimmicklook::CarryBlock(b, from, 0.3f, [fromIdx, toIdx, wb] { GM().EnemyStepEnd(fromIdx, toIdx, wb.get()); });
  } else {
    gm.Invoke(0.3f, [fromIdx, toIdx] { GM().EnemyStepEnd(fromIdx, toIdx, nullptr); });
  }
}

void BoardGimmicksPart::EnemyStepEnd(int fromIdx, int toIdx, BlockData* block) {
  GameManager& gm = GM();
  if (toIdx >= static_cast<int>(gm.WayTotal.size())) return;
  CellData* from = gm.WayTotal[static_cast<size_t>(fromIdx)];
  CellData* to = gm.WayTotal[static_cast<size_t>(toIdx)];
  to->WayCharType = TileType::WayEnemyChar;
  from->WayCharType = TileType::None;
  // The enemy carries the coin of its cell along (the road keeps its coins in order).
  const TileType carried = to->mFType;
  to->mFType = from->mFType == TileType::WayCoin ? TileType::WayCoin : TileType::None;
  from->mFType = carried == TileType::WayCoin ? TileType::WayCoin : TileType::None;
  ShowWayFigure(from);
  ShowWayFigure(to);
  SwapWay(from);
  SwapWay(to);
  gm.MoveStart = false;
  if (toIdx == static_cast<int>(gm.WayTotal.size()) - 1) {
    EnemyReachedGoal();
    return;
  }
  gm.WayMove();
}

void BoardGimmicksPart::EnemyReachedGoal() {
  GameManager& gm = GM();
  gm.EnemyGoal = true;
  gm.WayFin = true;
  gm.mgamestate = GameState::ResultFail;
  eng::LogInfo("Stage ", gm.miStageNo, " failed: the enemy reached the end of the way");
  gm.CB_MsgResult();
}
