// Cannons: hits load a cannon (Wait, Start, Fire); once one is ready, the next return to input
// fires every ready cannon at a cell of its own, drawn at random from the cells a ball may hit.
// A ball lands 0.5 s later and hits its cell like a burst; the cannon goes back to Wait. With
// fewer such cells than ready cannons, the cannons left over stand down unfired.
#include <algorithm>

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "board/ContraptionLooks.h"
#include "board/TileHitPart.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

constexpr float kFlightTime = 0.5f;

// A null cell, or one without a scene object, gives a default Vec3, so callers need no test of
// their own.
eng::Vec3 WorldOf(const CellData* c) { return c && c->GetObject() ? c->GetObject()->WorldPosition() : eng::Vec3{}; }

bool In(int v, int a, int b) { return v >= a && v <= b; }

// Cannon tiles run in threes, Wait, Start, Fire, one triple for each colour, so offsets 2, 5, 8
// and so on from Cannon_Wait are Fire tiles. The range test is needed because the remainder alone
// would match unrelated tiles too.
bool IsFireTile(TileType t) {
  const int v = ToInt(t);
  return In(v, ToInt(TileType::Cannon_Wait), ToInt(TileType::Cannon_Purple_Fire)) &&
         (v - ToInt(TileType::Cannon_Wait)) % 3 == 2;
}

// Whether a ball may be aimed at the cell.
bool MayBeShot(const GameManager& gm, const CellData* c) {
  // The tests go from the front inwards: a front tile decides by itself, then the block, and the
  // back tile counts only when there is neither.
  if (!c || c->isEmptyCell) return false;
  const int f = ToInt(c->mFType);
  if (In(f, 160, 162) || In(f, 171, 191) || f == 87 || f == 116 || In(f, 117, 120) || f == 124 || f == 35 || f == 36)
    return false;
  // Values 153 to 155 are the closed treasure boxes; one is a target only while a key of its own
  // metal is held.
  if (f == 153) return gm.BronzeKeyCount > 0;
  if (f == 154) return gm.SilverKeyCount > 0;
  if (f == 155) return gm.GoldKeyCount > 0;
  if (f != 0) return true;
  if (const BlockData* b = gm.GetBlockData(c->miIdx))
    return b->mType != BlockType::Artifact && b->mType != BlockType::Artifact_B && b->mType != BlockType::ColorLessBlock;
  return c->mBType != TileType::None;
}

}  // namespace

// Wait, Start and Fire of a colour share a table, so the offset is divided by 3: offset 7 gives 2,
// the orange table. Any other tile gives null. The pointer leads into mCannonAnimList and is good
// only as long as this object lives.
const std::array<GeysersAnimList, 4>* ContraptionsPart::CannonTableOf(TileType cannon) const {
  const int v = ToInt(cannon);
  if (!In(v, ToInt(TileType::Cannon_Wait), ToInt(TileType::Cannon_Purple_Fire))) return nullptr;
  // The order must match both the colour order of the tile enum and the list in SettingCannonBase,
  // or cannons show another colour's animation.
  const std::array<GeysersAnimList, 4>* tables[] = {&mCannonAnimList.mDefaultCannon, &mCannonAnimList.mRedCannon,
                                                    &mCannonAnimList.mOrangeCannon,  &mCannonAnimList.mYellowCannon,
                                                    &mCannonAnimList.mGreenCannon,   &mCannonAnimList.mBlueCannon,
                                                    &mCannonAnimList.mPurpleCannon};
  return tables[(v - ToInt(TileType::Cannon_Wait)) / 3];
}

void ContraptionsPart::SettingCannonBase() {
  const char* colours[] = {"", "Red", "Orange", "Yellow", "Green", "Blue", "Purple"};
  std::array<GeysersAnimList, 4>* tables[] = {&mCannonAnimList.mDefaultCannon, &mCannonAnimList.mRedCannon,
                                              &mCannonAnimList.mOrangeCannon,  &mCannonAnimList.mYellowCannon,
                                              &mCannonAnimList.mGreenCannon,   &mCannonAnimList.mBlueCannon,
                                              &mCannonAnimList.mPurpleCannon};
  const std::string base = "SpriteAnimation/Bomb/Prefab/CannonSpriteAniPrefab/";
  for (int c = 0; c < 7; ++c)
    for (int l = 1; l <= 4; ++l) {
      // Colour 0 has neither folder nor colour in its name. With c = 2 and l = 3 the path ends in
      // "Orange/Cannon_Anim_Orange_Lv3" and fills entry 2 of the orange table.
      const std::string path = c == 0 ? base + "Cannon_Anim_Lv" + std::to_string(l)
                                      : base + colours[c] + "/Cannon_Anim_" + colours[c] + "_Lv" + std::to_string(l);
      if (!looks::ReadAnimation(path, (*tables[c])[static_cast<size_t>(l - 1)]))
        eng::LogOnce(eng::LogLevel::Warning, "Cannons: animation " + path + " is missing; the first pictures stand");
    }
}

// Needs a cannon tile on the cell already, so callers change mFType first; on other cells the call
// does nothing.
void CellData::SettingCannonSpriteAni(int stateNum) {
  if (!GameManager::IsCannonCell(mFType)) return;
  mCannonState = std::clamp(stateNum, 0, 3);
  RefreshContraptions();
}

void ContraptionsPart::ResetCannonState() {
  GameManager& gm = static_cast<GameManager&>(*this);
  gm.checkFiringCannon = false;
  gm.checkReadyFireCannon = false;
}

// Draws one target without reserving it, so two calls may return the same cell; kNoCell means
// nothing can be hit.
int ContraptionsPart::CheckShootCannonBall() {
  const GameManager& gm = static_cast<const GameManager&>(*this);
  std::vector<int> open;
  for (int i = 0; i < 81; ++i)
    if (MayBeShot(gm, gm.GetCellData(i))) open.push_back(i);
  if (open.empty()) return kNoCell;
  return open[static_cast<size_t>(eng::Random::Gameplay().Range(0, static_cast<int>(open.size())))];
}

// Works in two passes: first every Fire cannon gets a target or stands down, then the shots go
// off. checkFiringCannon stays set until the last ball lands.
void GimmickPassPart::CheckShootCannonBallIdx() {
  GameManager& gm = static_cast<GameManager&>(*this);
  checkFiringCannon = true;
  std::vector<int> open;
  for (int i = 0; i < 81; ++i)
    if (MayBeShot(gm, gm.GetCellData(i))) open.push_back(i);
  std::vector<std::pair<CellData*, int>> shots;
  auto& rnd = eng::Random::Gameplay();
  for (int i = 0; i < 81; ++i) {
    CellData* c = gm.GetCellData(i);
    if (!c || !IsFireTile(c->mFType)) continue;
    if (open.empty()) {
      // Nothing left to aim at: this cannon stands down unfired.
      c->mFType = static_cast<TileType>(ToInt(c->mFType) - 2);
      // The tile is back at Wait by now, two below Fire, which is still a cannon tile, so the
      // state change is accepted.
      c->SettingCannonSpriteAni(0);
      c->UpdateData();
      continue;
    }
    const size_t k = static_cast<size_t>(rnd.Range(0, static_cast<int>(open.size())));
    shots.emplace_back(c, open[k]);
    // Taking the drawn cell out keeps two balls from sharing a target. With three ready cannons
    // and two open cells, two fire and the third finds the list empty.
    open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
    gm.cannonShootCount += 1;
  }
  // Without a shot no landing would ever clear the flags, so they are cleared here.
  if (shots.empty()) {
    gm.ResetCannonState();
    return;
  }
  for (auto& [cannon, target] : shots) cannon->ShootCannon(target);
}

void CellData::ShootCannon(int destIdx) {
  GameManager& gm = *GameManager::Instance();
  CellData* dest = gm.GetCellData(destIdx);
  SettingCannonSpriteAni(3);
  PlayBoardSound("Effect_CannonFire");
  // Dividing by 0.0015625 is multiplying by 640: a world x of 0.1 becomes 64.
  if (EffectManager::Exists() && dest)
    EffectManager::Instance()->PlayCannonBallMoveEffect(WorldOf(this) / 0.0015625f, WorldOf(dest) / 0.0015625f,
                                                         "Fx_CannonBall", Enum_PCurveType::CannonBall,
                                                         Enum_SCurveType::CannonBall, {}, {});
  // Either cell may be gone when the ball lands, so the delayed call holds weak handles and tests
  // each one separately.
  eng::Weak<CellData> self(this), wd(dest);
  gm.Invoke(kFlightTime, [self, wd] {
    GameManager& g = *GameManager::Instance();
    if (CellData* t = wd.get()) {
      // The ball hits what stands on the cell when it lands (the board is held meanwhile).
      BlockData* b = g.GetBlockData(t->miIdx);
      // A block already dying counts as no block, so the hit goes on to the front or back tile.
      if (b && b->mState == BlockState::Death) b = nullptr;
      if (b) {
        const bool splash = t->mFType == TileType::None && b->mSType == SBlockType::None;
        if (t->mFType != TileType::None) g.FrontDeath(t, true, BlockType::None, false);
        else b->Death(true, splash, false, true);
      } else if (t->mFType != TileType::None) {
        g.FrontDeath(t, true, BlockType::None, false);
      } else {
        g.BackDeath(t, true);
      }
      if (EffectManager::Exists())
        EffectManager::Instance()->AddPangEffect(GameManager::GetEffectTypeByBlockType(TileType::Bubble), WorldOf(t),
                                                 0.1f);
    }
    PlayBoardSound("Effect_Pang_Geysers_FlyingBubble");
    if (CellData* c = self.get()) {
      // Fire less 2 is Wait of the same colour. The tile is tested again because it may have
      // changed during the flight.
      if (IsFireTile(c->mFType)) c->mFType = static_cast<TileType>(ToInt(c->mFType) - 2);
      c->SettingCannonSpriteAni(0);
      c->UpdateData();
    }
    // Runs even if both cells are gone, so every shot is counted off and the last landing clears
    // the flags.
    g.cannonShootCount = std::max(0, g.cannonShootCount - 1);
    if (g.cannonShootCount == 0) g.ResetCannonState();
  });
}
