// Ice bergs, freezing and the freezing volcano. A berg freezes one block around it per spent
// move (unless the player broke ice that turn); infinity freezing grows a level per spent move
// unless it was hit; a volcano charges with every hit and after seven rains fire on three blocks
// as play returns to input, freezing their cells.
#include <algorithm>

#include "blocks/BlockData.h"
#include "board/BoardGimmicksPart.h"
#include "board/CellData.h"
#include "board/GimmickLooks.h"
#include "board/TileHitPart.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "engine/Animation.h"
#include "engine/Random.h"
#include "engine/Widgets.h"

namespace {

GameManager& GM() { return *GameManager::Instance(); }

constexpr const char* kVolcano = "Volcano";
constexpr int kFireTargets = 3;
constexpr int kFullCharge = 7;

void TileEffect(TileType t, const CellData* c, float scale) {
  if (!EffectManager::Exists() || !c || !c->GetObject()) return;
  const EffectType e = GameManager::GetEffectTypeByBlockType(t);
  if (e != EffectType::Max) EffectManager::Instance()->AddPangEffect(e, c->GetObject()->WorldPosition(), scale);
}

}  // namespace

// --- Ice bergs ------------------------------------------------------------------------------

void GimmickPassPart::IceMaker() {
  GameManager& gm = static_cast<GameManager&>(*this);
  if (gm.IceCreah) {
    gm.IceCreah = false;
    return;
  }
  // Only the bergs of the map in play grow ice; a later map's berg waits for its map.
  std::vector<CellData*> bergs;
  for (CellData* b : gm.IceBregM)
    if (b && b->miNo == gm.miCurFieldMapsIndex) bergs.push_back(b);
  if (bergs.empty()) return;
  gm.MaxIceAge = 12;
  const int pick = eng::Random::Gameplay().Range(0, static_cast<int>(bergs.size()));
  gm.IceAge(bergs[static_cast<size_t>(pick)]);
}

void BoardGimmicksPart::IceAge(CellData* berg) {
  if (!berg) return;
  auto& rnd = eng::Random::Gameplay();
  const int x = berg->miX, y = berg->miY;
  while (MaxIceAge > 0) {
    const int ring[12][2] = {{x - 1, y - 1}, {x, y - 1},     {x + 1, y - 1}, {x + 2, y - 1}, {x - 1, y}, {x + 2, y},
                             {x - 1, y + 1}, {x + 2, y + 1}, {x - 1, y + 2}, {x, y + 2},     {x + 1, y + 2}, {x + 2, y + 2}};
    std::array<int, 12> cells{};
    for (int i = 0; i < 12; ++i) cells[static_cast<size_t>(i)] = GameManager::GetIdx(ring[i][0], ring[i][1]);
    for (int k = 11; k >= 1; --k) std::swap(cells[static_cast<size_t>(k)], cells[static_cast<size_t>(rnd.Range(0, k + 1))]);
    if (ChangeIce(cells[0])) return;
    MaxIceAge -= 1;
  }
}

bool BoardGimmicksPart::ChangeIce(int IceYou) {
  GameManager& gm = GM();
  if (IceYou == kNoCell || !gm.GetBlockData(IceYou)) return false;
  CellData* c = gm.GetCellData(IceYou);
  if (!c) return false;
  switch (c->mFType) {
    case TileType::None: c->mFType = TileType::BlindLv1; break;
    case TileType::BlindLv1: c->mFType = TileType::BlindLv2; break;
    case TileType::BlindLv2: c->mFType = TileType::BlindLv3; break;
    default: return false;  // ice grows no thicker than the third level
  }
  TileEffect(TileType::BlindLv1, c, 0.15f);
  PlayBoardSound("Effect_Ice_Grow");
  c->UpdateData();
  return true;
}

// --- Infinity freezing ----------------------------------------------------------------------

void GimmickPassPart::FreezingCheck() {
  GameManager& gm = static_cast<GameManager&>(*this);
  for (int i = 0; i < 81; ++i) {
    CellData* c = gm.GetCellData(i);
    if (c && (c->mFType == TileType::Infinity_Freezing_Lv1 || c->mFType == TileType::Infinity_Freezing_Lv2 ||
              c->mFType == TileType::Infinity_Freezing_Lv3))
      gm.IsFreezingTime(c);
  }
}

void BoardGimmicksPart::IsFreezingTime(CellData* cell) {
  if (cell->IsFreezeCrush) {
    cell->IsFreezeCrush = false;
    return;
  }
  const TileType before = cell->mFType;
  if (before == TileType::Infinity_Freezing_Lv1) cell->mFType = TileType::Infinity_Freezing_Lv2;
  else if (before == TileType::Infinity_Freezing_Lv2) cell->mFType = TileType::Infinity_Freezing_Lv3;
  else return;
  PlayBoardSound("Effect_Pang_Ice");
  TileEffect(before, cell, 0.1f);
  cell->UpdateData();
}

// --- The volcano ----------------------------------------------------------------------------

void BoardGimmicksPart::SettingFreezingVolcanoBase() {
  // One named picture set per charge level: a calm cone, rising glow, and a shaking full charge.
  for (int n = 0; n < 8; ++n) {
    GeysersAnimList& e = mFreezingVolcanoAnimSaveList[static_cast<size_t>(n)];
    e.frameIdx = 0;
    e.frameRate = n == kFullCharge ? 12 : 4;
    const std::string base = "FreezingVolcano_Lv" + std::to_string(n);
    e.FramesImg = {base + "_a", base + "_b"};
  }
}

void BoardGimmicksPart::FreezingVolcanoStateSetting(CellData* volcano, int stateNum) {
  if (!volcano || stateNum < 0 || stateNum > 7) return;
  if (mFreezingVolcanoAnimSaveList[0].FramesImg.empty()) SettingFreezingVolcanoBase();
  const GeysersAnimList& e = mFreezingVolcanoAnimSaveList[static_cast<size_t>(stateNum)];
  eng::Sprite* sp = gimmicklook::Piece(volcano, kVolcano, volcano->mFrontDepth + 1, {150, 150});
  if (!sp) return;
  eng::Object* o = sp->GetObject();
  o->localPosition = {37.5f, -37.5f, 0};
  o->SetActive(true);
  auto* anim = o->GetComponent<eng::SpriteAnimation>();
  if (!anim) anim = o->AddComponent<eng::SpriteAnimation>();
  anim->framesPerSecond = static_cast<float>(e.frameRate);
  anim->loop = true;
  anim->SetFrames(e.FramesImg);
  anim->SetFrame(e.frameIdx);
  anim->Play();
}

void BoardGimmicksPart::FreezingVolcanoHpCheak(int _index) {
  if (_index < 0) return;
  GameManager& gm = GM();
  CellData* v = gm.GetCellData(_index);
  if (!v || v->FreezingVolcanoFire || v->FreezingHp >= kFullCharge) return;
  v->FreezingHp += 1;
  PlayBoardSound("Effect_Volcano_Charge");
  FreezingVolcanoStateSetting(v, v->FreezingHp);
  if (v->FreezingHp < kFullCharge) return;
  eng::Weak<CellData> w(v);
  gm.Invoke(0.7f, [this, w] {
    if (CellData* c = w.get(); c && !c->FreezingVolcanoFire) FreezingVolcanoStateSetting(c, c->FreezingHp);
  });
  SettingFire(v);
  v->FreezingVolcanoFire = true;
}

void BoardGimmicksPart::SettingFire(CellData* _miCell) {
  FireFreezingIce.push_back(_miCell);
  // The fire rises out of the cone and off the top of the board.
  const eng::Vec3 from = gimmicklook::BoardPos(_miCell) + eng::Vec3{37.5f, -37.5f, 0};
  gimmicklook::Fly(_miCell, "Volcano_Fire", from, from + eng::Vec3{0, 1000, 0}, 0.6f, {70, 90});
  PlayBoardSound("Effect_Volcano_Fire");
}

void GimmickPassPart::AllFireFreezing() {
  GameManager& gm = static_cast<GameManager&>(*this);
  if (FireStart) return;
  const std::vector<CellData*> due = gm.FireFreezingIce;
  gm.FireFreezingIce.clear();
  for (CellData* v : due) gm.FreezingVolcanoFirefuntion(v);
  if (!due.empty()) gm.Invoke(0.8f, [] { GM().FireStart = false; });
}

void BoardGimmicksPart::FreezingVolcanoFirefuntion(CellData* _miCell) {
  GameManager& gm = GM();
  gm.FireStart = true;
  auto eligible = [&](int idx, const std::vector<int>& chosen) {
    CellData* c = gm.GetCellData(idx);
    if (!c || c->mBType == TileType::None || c->mFType != TileType::None || c->IsFreezingFire) return false;
    if (!GameManager::IsPossibleBlockInCell(c)) return false;
    BlockData* b = gm.GetBlockData(idx);
    if (!b || GameManager::IsCastella(b)) return false;
    return std::find(chosen.begin(), chosen.end(), idx) == chosen.end();
  };
  // The draw is bounded: with fewer than three cells that can take fire, it falls on those.
  std::vector<int> pool;
  for (int i = 0; i < 81; ++i)
    if (eligible(i, {})) pool.push_back(i);
  std::vector<int> chosen;
  auto& rnd = eng::Random::Gameplay();
  while (static_cast<int>(chosen.size()) < kFireTargets && !pool.empty()) {
    const int k = rnd.Range(0, static_cast<int>(pool.size()));
    chosen.push_back(pool[static_cast<size_t>(k)]);
    pool.erase(pool.begin() + k);
  }
  for (int idx : chosen) {
    CellData* c = gm.GetCellData(idx);
    c->IsFreezingFire = true;
    const eng::Vec3 at = gimmicklook::BoardPos(c);
    gimmicklook::Fly(c, "Volcano_Fire", at + eng::Vec3{0, 1000, 0}, at + eng::Vec3{0, 20, 0}, 0.7f, {70, 90});
    eng::Weak<CellData> w(c);
    gm.Invoke(0.7f, [w] {
      CellData* cell = w.get();
      if (!cell) return;
      cell->IsFreezingFire = false;
      // The cell is looked at again as the fire lands: only a still-free cell with its block freezes
      // (frost over an empty cell would keep its refill out for ever).
      GameManager& g = GM();
      BlockData* b = g.GetBlockData(cell->miIdx);
      const bool resting = b && b->miCellIdx == cell->miIdx &&
                           (b->mState == BlockState::Wait || b->mState == BlockState::CheckMove);
      if (cell->mFType != TileType::None || !GameManager::IsPossibleBlockInCell(cell) || !resting || GameManager::IsCastella(b))
        return;
      cell->mFType = TileType::Infinity_Freezing_Lv1;
      PlayBoardSound("Effect_Pang_Ice");
      cell->UpdateData();
    });
  }
  _miCell->FreezingHp = 0;
  _miCell->FreezingVolcanoFire = false;
  FreezingVolcanoStateSetting(_miCell, 0);
}
