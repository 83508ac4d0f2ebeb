// The boss and its kraken tentacles. Hits on the boss tiles raise the boss damage the HUD's gauge
// counts up to. Every move spent by a match counts toward three patterns: every 4th counted move
// the shell throwers turn plain blocks into shells, every 3rd the strikers knock a neighbouring
// block off the board, every 2nd the pushers shove the rows beside them outward. While a pattern
// runs the board is held.
#include <algorithm>

#include "blocks/BlockData.h"
#include "board/BoardGimmicksPart.h"
#include "board/CellData.h"
#include "board/GimmickLooks.h"
#include "board/TileHitPart.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "stage/FieldUI.h"

namespace {

GameManager& GM() { return *GameManager::Instance(); }

constexpr const char* kBody = "TentacleBody";
constexpr const char* kFigure = "BossFigure";

// Seconds each pattern holds the board.
constexpr float kHold1 = 0.6f, kHold2 = 0.4f, kHold3 = 0.5f;

void Effect(EffectType e, eng::Vec3 at) {
  if (e == EffectType::Max || !EffectManager::Exists()) return;
  EffectManager::Instance()->AddPangEffect(e, at, 0.1f);
}

eng::Vec3 World(const CellData* c) { return c && c->GetObject() ? c->GetObject()->WorldPosition() : eng::Vec3{}; }

// The burst effect of a block kind; a colour bomb's body bursts in five colours.
void BlockBurst(BlockType type, SBlockType stype, eng::Vec3 at) {
  if (stype == SBlockType::ColorBomb) {
    for (EffectType e : {EffectType::RedBlock, EffectType::YellowBlock, EffectType::GreenBlock, EffectType::BlueBlock,
                         EffectType::PurpleBlock})
      Effect(e, at);
    return;
  }
  Effect(GameManager::GetEffectTypeByBlockType(type), at);
}

void Body(CellData* c, const std::string& sprite, bool mirror = false) {
  gimmicklook::Show(c, kBody, sprite, c->mFrontDepth + 3, {90, 90});
  if (eng::Sprite* sp = gimmicklook::Piece(c, kBody, c->mFrontDepth + 3, {90, 90})) sp->flipX = mirror;
}

bool NormalBlock(const BlockData* b) { return b && b->mSType == SBlockType::None && IsPlainColour(b->mType); }

bool StrikeKind(const BlockData* b) {
  return b && (IsPlainColour(b->mType) || b->mSType == SBlockType::VLine || b->mSType == SBlockType::HLine ||
               b->mSType == SBlockType::Bomb || b->mSType == SBlockType::ColorBomb);
}

// A cell that lost its block asks for one: a spawn cell gets it at once, others are fed from above.
void Refill(CellData* c) {
  if (c->miPrevIdx < 0) {
    if (FieldUI* f = GM().Field()) f->CreateNewBlockData(c->miIdx);
  } else {
    c->isEmptyCell = true;
  }
}

}  // namespace

// --- Set-up ---------------------------------------------------------------------------------

void GimmickPassPart::BossReset() {
  GameManager& gm = static_cast<GameManager&>(*this);
  gm.BossCellList.clear();
  gm.Boss_Stage = false;
  gm.BossHP = 0;
  gm.Boss_TargetHp = 0;
}

void BoardGimmicksPart::BossSetting(CellData* _BossTile) {
  if (!_BossTile) return;
  BossCellList.push_back(_BossTile);
  GM().Boss_Stage = true;
}

void BoardGimmicksPart::SettingPattonList(CellData* thisCell, TileType thisTileType) {
  if (!thisCell) return;
  switch (thisTileType) {
    case TileType::BossP1Tile:
      Body(thisCell, "dentacle_01_idle");
      YourSblockisDied_P1.push_back(thisCell);
      break;
    case TileType::BossP2Tile:
      Body(thisCell, "dentacle_02_idle");
      YourSblockisDied_P2.push_back(thisCell);
      break;
    case TileType::BossP3Tile:
      Body(thisCell, "dentacle_03_idle");
      YourSblockisDied_P3.push_back(thisCell);
      break;
    default: break;
  }
}

void BoardGimmicksPart::ImgSetting() {
  std::sort(BossCellList.begin(), BossCellList.end(),
            [](const CellData* a, const CellData* b) { return a->miIdx < b->miIdx; });
  // The figure stands on the centre of its 3 by 3 cells (the map check refuses smaller bosses).
  if (BossCellList.size() < 5) return;
  CellData* centre = BossCellList[4];
  eng::Object* o = centre->GetObject();
  if (!o) return;
  eng::Object* fig = o->Find(kFigure);
  if (!fig) fig = o->CreateChild(kFigure);
  fig->SetActive(true);
  auto* sp = fig->GetComponent<eng::Sprite>();
  if (!sp) sp = fig->AddComponent<eng::Sprite>();
  sp->size = {240, 240};
  sp->depth = centre->mFrontDepth + 20;
  sp->SetSpriteName("Boss_Kraken_idle");
  auto* skel = fig->GetComponent<eng::SkeletonFigure>();
  if (!skel) {
    skel = fig->AddComponent<eng::SkeletonFigure>();
    skel->animations = {{"idle", 1.6f}, {"damage", 0.667f}, {"cry1", 1.f}, {"cry2", 1.667f}};
    skel->amplitude = 3.f;
  }
  skel->SetAnimation(0, "idle", true);
  mBossFigure = fig;
}

void BoardGimmicksPart::BossAnimation(const std::string& name, float idleAfter) {
  eng::Object* fig = mBossFigure.get();
  if (!fig) return;
  if (auto* skel = fig->GetComponent<eng::SkeletonFigure>()) {
    skel->SetAnimation(0, name, false);
    skel->AddAnimation(0, "idle", true, idleAfter);
  }
  auto* sp = fig->GetComponent<eng::Sprite>();
  if (sp) sp->SetSpriteName(name == "damage" ? "Boss_Kraken_attack" : "Boss_Kraken_hit");
  eng::Weak<eng::Object> w(fig);
  GM().Invoke(idleAfter, [w] {
    if (eng::Object* f = w.get())
      if (auto* s = f->GetComponent<eng::Sprite>()) s->SetSpriteName("Boss_Kraken_idle");
  });
}

void BoardGimmicksPart::YourAtteck() {
  PlayBoardSound("Effect_Pang_HittingBoss");
  GM().Boss_TargetHp += 1;
  // The boss cries out, one of two ways.
  if (eng::Random::Gameplay().Range(0, 2) == 0) BossAnimation("cry1", 1.f);
  else BossAnimation("cry2", 1.667f);
}

bool BoardGimmicksPart::TanTacleAtteck2TrueFalse() const {
  const GameManager& gm = static_cast<const GameManager&>(*this);
  for (int i = 0; i < 81; ++i)
    if (const CellData* c = gm.GetCellData(i); c && c->TanTacleAtteck2_IsPlaying) return true;
  return false;
}

// --- The patterns ---------------------------------------------------------------------------

// The common start of pattern n: false when it does not act now.
bool BoardGimmicksPart::PatternHold(int n) {
  GameManager& gm = GM();
  const std::vector<CellData*>& list = n == 1 ? YourSblockisDied_P1 : n == 2 ? YourSblockisDied_P2 : YourSblockisDied_P3;
  bool& start = n == 1 ? gm.P1Start : n == 2 ? gm.P2Start : gm.P3Start;
  bool& hold = n == 1 ? gm.P1BlockMoveFalse : n == 2 ? gm.P2BlockMoveFalse : gm.P3BlockMoveFalse;
  int& counter = n == 1 ? gm.P1StartInt : n == 2 ? gm.P2StartInt : gm.P3StartInt;
  bool& fired = n == 1 ? gm.P1Start_Playing : n == 2 ? gm.P2Start_Playing : gm.P3Start_Playing;
  if (list.empty()) {
    start = hold = false;
    counter = 0;
    return false;
  }
  if (fired) {
    eng::LogDebug("Kraken: pattern ", n, " is due again before play came back to input");
    start = false;
    return false;
  }
  BossAnimation("damage", 0.667f);
  fired = hold = true;
  return true;
}

// A pattern's end: its hold lifts and its count starts again. The count stays at its firing
// value while the pattern runs, so a lower pattern due in the same turn waits for this one.
static void EndPattern(int n) {
  GameManager& gm = GM();
  if (n == 1) {
    gm.P1Start = gm.P1BlockMoveFalse = false;
    gm.P1StartInt = 0;
  } else if (n == 2) {
    gm.P2Start = gm.P2BlockMoveFalse = false;
    gm.P2StartInt = 0;
    gm.mgamestate = GameState::Matching;
  } else {
    gm.P3Start = gm.P3BlockMoveFalse = false;
    gm.P3StartInt = 0;
    gm.mgamestate = GameState::BlockWait;
  }
}

void GimmickPassPart::KraKenOne() {
  GameManager& gm = static_cast<GameManager&>(*this);
  if (!gm.PatternHold(1)) return;
  for (CellData* c : gm.YourSblockisDied_P1) gm.TantacleAtteck1(c);
  gm.Invoke(kHold1, [] { EndPattern(1); });
}

void GimmickPassPart::KraKenTwo() {
  GameManager& gm = static_cast<GameManager&>(*this);
  if (!gm.PatternHold(2)) return;
  int budget = 40;
  auto& rnd = eng::Random::Gameplay();
  for (CellData* t : gm.YourSblockisDied_P2) {
    if (budget <= 0) break;
    while (budget > 0) {
      const int x = t->miX, y = t->miY;
      // A special neighbour first (up, down, right, left), else a side drawn at random.
      struct Side { int dx, dy; Direction d; };
      const Side sides[] = {{0, -1, Direction::Up}, {0, 1, Direction::Down}, {1, 0, Direction::Right}, {-1, 0, Direction::Left}};
      std::vector<Side> specials;
      for (const Side& s : sides) {
        const BlockData* b = gm.GetBlockData(GameManager::GetIdx(x + s.dx, y + s.dy));
        if (b && GimmickPassPart::IsLineBombBlock(b)) specials.push_back(s);
        else if (b && GimmickPassPart::IsColorBombBlock(b)) specials.push_back(s);
      }
      Side pick{};
      if (!specials.empty()) {
        pick = specials[static_cast<size_t>(rnd.Range(0, static_cast<int>(specials.size())))];
      } else {
        switch (rnd.Range(1, 5)) {
          case 1: pick = {-1, 0, Direction::Left}; break;
          case 2: pick = {1, 0, Direction::Right}; break;
          case 3: pick = {0, -1, Direction::Up}; break;
          default: pick = {0, 1, Direction::Down}; break;
        }
      }
      const int idx = GameManager::GetIdx(x + pick.dx, y + pick.dy);
      CellData* target = idx == kNoCell ? nullptr : gm.GetCellData(idx);
      BlockData* b = idx == kNoCell ? nullptr : gm.GetBlockData(idx);
      if (b && target && target->mFType == TileType::None && target->mBType != TileType::None && StrikeKind(b)) {
        gm.TantacleAtteck2(target, static_cast<int>(pick.d), t);
        break;
      }
      budget -= 1;
    }
  }
  gm.Invoke(kHold2, [] { EndPattern(2); });
}

void GimmickPassPart::KraKenThree() {
  GameManager& gm = static_cast<GameManager&>(*this);
  if (!gm.PatternHold(3)) return;
  for (CellData* c : gm.YourSblockisDied_P3) gm.PushBlockAndDistroy(c);
  gm.Invoke(kHold3, [] {
    GameManager& g = GM();
    for (CellData* c : g.YourSblockisDied_P3) Body(c, "dentacle_03_idle");
    EndPattern(3);
  });
}

// --- Pattern 1: the shell throw -------------------------------------------------------------

void BoardGimmicksPart::TantacleAtteck1(CellData* tentacle) {
  GameManager& gm = GM();
  tentacle->BrokenJewel = static_cast<BlockType>(-1);
  auto& rnd = eng::Random::Gameplay();
  BlockData* hit = nullptr;
  do {
    const int x = rnd.Range(0, 9), y = rnd.Range(0, 9);
    const int idx = GameManager::GetIdx(x, y);
    BlockData* b = gm.GetBlockData(idx);
    CellData* c = gm.GetCellData(idx);
    if (b && c && !GameManager::IsExistFrontTile(c) && NormalBlock(b)) {
      hit = b;
      break;
    }
    tentacle->SafeInt -= 1;
  } while (tentacle->SafeInt > 0);
  if (!hit) return;
  tentacle->BrokenJewel = hit->mType;
  hit->mType = BlockType::Shell;
  CellData* at = hit->GetCell();
  const eng::Vec3 from = gimmicklook::BoardPos(tentacle);
  const eng::Vec3 to = at ? gimmicklook::BoardPos(at) : from;
  gimmicklook::Fly(tentacle, "Boss_Shell", from, to, 0.45f, {60, 60});
  Body(tentacle, "dentacle_01_attack");
  tentacle->SafeInt = 30;
  eng::Weak<CellData> wt(tentacle);
  eng::Weak<BlockData> wb(hit);
  const BlockType colour = tentacle->BrokenJewel;
  gm.Invoke(0.45f, [wt, wb, colour] {
    PlayBoardSound("Effect_Pang_ThrowRockBoss");
    if (CellData* t = wt.get()) Body(t, "dentacle_01_idle");
    if (BlockData* b = wb.get()) {
      if (b->GetObject()) Effect(GameManager::GetEffectTypeByBlockType(colour), b->GetObject()->WorldPosition());
      b->UpdateData();
    }
  });
}

// --- Pattern 2: the strike ------------------------------------------------------------------

void BoardGimmicksPart::TantacleAtteck2(CellData* target, int Where, CellData* TantacleData_) {
  GameManager& gm = GM();
  BlockData* b = gm.GetBlockData(target->miIdx);
  const BlockType type = b ? b->mType : BlockType::None;
  const SBlockType stype = b ? b->mSType : SBlockType::None;
  if (b) b->Delete(true);
  target->bDeathWait = true;
  target->TanTacleAtteck2_IsPlaying = true;
  switch (static_cast<Direction>(Where)) {
    case Direction::Right: Body(TantacleData_, "dentacle_02_attack_side", true); break;
    case Direction::Left: Body(TantacleData_, "dentacle_02_attack_side", false); break;
    case Direction::Up: Body(TantacleData_, "dentacle_02_attack_top"); break;
    default: Body(TantacleData_, "dentacle_02_attack_bottom"); break;
  }
  Refill(target);
  target->UpdateData();
  eng::Weak<CellData> wc(target), wt(TantacleData_);
  gm.Invoke(0.2f, [wc, type, stype] {
    if (CellData* c = wc.get()) BlockBurst(type, stype, World(c));
  });
  gm.Invoke(0.5f, [this, wc, wt] { TanTacleAtteck2End(wc.get(), wt.get()); });
}

void BoardGimmicksPart::TanTacleAtteck2End(CellData* target, CellData* tentacle) {
  if (target) target->TanTacleAtteck2_IsPlaying = false;
  if (tentacle) Body(tentacle, "dentacle_02_idle");
}

// --- Pattern 3: the push --------------------------------------------------------------------

void BoardGimmicksPart::PushBlockAndDistroy(CellData* tentacle) {
  GameManager& gm = GM();
  auto row = [&](int step, std::vector<CellData*>& cells, std::vector<BlockData*>& blocks) {
    cells.clear();
    blocks.clear();
    for (int x = tentacle->miX + step; x >= 0 && x <= 8; x += step) {
      CellData* c = gm.GetCellData(GameManager::GetIdx(x, tentacle->miY));
      if (!c || c->mBType == TileType::None || (c->mFType != TileType::None && c->mFType != TileType::Bubble)) {
        // Two pushing tentacles facing each other share the row between them: the left one
        // pushes it. Pushed from both ends at once, its end blocks both left the board, the
        // middle cell was left empty and one refill too many queued above a full cell.
        if (step < 0 && c && c->mFType == TileType::BossP3Tile) cells.clear(), blocks.clear();
        break;
      }
      cells.push_back(c);
      blocks.push_back(gm.GetBlockData(c->miIdx));
    }
  };
  // Fresh rows for every push: no push repeats a row of an earlier one.
  std::vector<CellData*> left, right;
  std::vector<BlockData*> leftBlocks, rightBlocks;
  row(-1, left, leftBlocks);
  row(1, right, rightBlocks);
  Body(tentacle, "dentacle_03_push");
  PushRow(tentacle, left, leftBlocks, true);
  PushRow(tentacle, right, rightBlocks, false);
}

void BoardGimmicksPart::PushRow(CellData*, const std::vector<CellData*>& cells, const std::vector<BlockData*>& blocks,
                                bool left) {
  GameManager& gm = GM();
  const size_t n = cells.size();
  if (n == 0) return;
  for (size_t k = 0; k + 1 < n; ++k) {
    BlockData* b = blocks[k];
    if (!b || !b->GetObject()) continue;
    gimmicklook::CarryBlock(b, cells[k + 1], 0.3f);
  }
  // The block at the row's end leaves the board, and the cell beside the tentacle, empty once
  // its block has moved on, refills.
  eng::Weak<BlockData> last(blocks[n - 1]);
  eng::Weak<CellData> end(cells[n - 1]), first(cells[0]);
  gm.Invoke(0.32f, [last, end, first, left] {
    if (BlockData* b = last.get()) {
      if (CellData* c = end.get()) {
        eng::Vec3 at = World(c);
        at.x += left ? -0.05f : 0.05f;
        BlockBurst(b->mType, b->mSType, at);
      }
      b->Delete(true);
    }
    if (CellData* c = first.get()) {
      c->bDeathWait = true;
      // Only a cell whose block has moved on is owed one.
      if (!GM().GetBlockData(c->miIdx)) Refill(c);
      c->UpdateData();
    }
  });
}
