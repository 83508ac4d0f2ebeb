// Rockets: a rocket of one of the six colours stands on a cell, pointing up, down, left or
// right. Every destroyed block of its colour gives it one unit of fuel; the twelfth launches
// it: it flies cell by cell to the edge of the board, hitting every cell it passes, and leaves.
// A rocket's colour and direction come from its map tile by the table below.
#include <algorithm>
#include <optional>

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "board/ContraptionLooks.h"
#include "board/TileHitPart.h"
#include "core/GameManager.h"
#include "engine/Tween.h"

namespace {

struct RocketKind {
  BlockType colour;
  Direction dir;
};

// The coloured rocket tiles of a map, Rocket_Red_Up (125) to Rocket_Yellow_Right (148): four
// directions of six colours each.
std::optional<RocketKind> RocketKindOf(TileType t) {
  // The tile's offset from the first rocket tile holds both parts: the remainder by six picks the
  // colour, the quotient the direction. Tile 133 gives v = 8, so 8 % 6 = 2 is blue and 8 / 6 = 1
  // is down. The order of both tables is bound to the tile numbers.
  const int v = ToInt(t) - ToInt(TileType::Rocket_Red_Up);
  if (v < 0 || v >= 24) return std::nullopt;
  static const BlockType kColour[] = {BlockType::RedBlock,    BlockType::GreenBlock, BlockType::BlueBlock,
                                      BlockType::PurpleBlock, BlockType::OrangeBlock, BlockType::YellowBlock};
  static const Direction kDir[] = {Direction::Up, Direction::Down, Direction::Left, Direction::Right};
  return RocketKind{kColour[v % 6], kDir[v / 6]};
}

// Seconds the flight spends on each cell; the 0.04 second slide in StartDeathBlock has to fit
// inside it, or the next slide would start while one still runs.
constexpr float kStepTime = 0.05f;

}  // namespace

bool IsColouredRocketTile(TileType t) { return RocketKindOf(t).has_value(); }

// Gives a list only while it holds a cell, so null means either no rocket of that colour or no
// rocket colour at all. Callers test for null, and the first rocket of a colour cannot be added
// through it.
std::vector<CellData*>* ContraptionsPart::ColorMachList(BlockType blockColor) {
  std::vector<CellData*>* l = nullptr;
  switch (blockColor) {
    case BlockType::RedBlock: l = &RocketRCellList; break;
    case BlockType::OrangeBlock: l = &RocketOCellList; break;
    case BlockType::YellowBlock: l = &RocketYCellList; break;
    case BlockType::GreenBlock: l = &RocketGCellList; break;
    case BlockType::BlueBlock: l = &RocketBCellList; break;
    case BlockType::PurpleBlock: l = &RocketPCellList; break;
    default: return nullptr;
  }
  return l->empty() ? nullptr : l;
}

// Feeds one rocket per call: the first in list order, the order SetRocketCell added them, that is
// on the current field map and has not launched. Two red rockets therefore fill one after the
// other.
void ContraptionsPart::FuelRocket(BlockType colour) {
  const GameManager& gm = static_cast<const GameManager&>(*this);
  std::vector<CellData*>* list = ColorMachList(GameManager::GetNormalBlockType(colour));
  if (!list) return;
  for (CellData* c : *list)
    if (c && c->miNo == gm.miCurFieldMapsIndex && !c->RocketPlaying) {
      c->RocketFuelfilling();
      return;
    }
}

void CellData::SetRocketCell(TileType RocketColor) {
  const auto kind = RocketKindOf(RocketColor);
  if (!kind) return;
  GameManager& gm = *GameManager::Instance();
  if (BlockData* b = gm.GetBlockData(miNo, miIdx)) b->Delete(true);
  mFType = TileType::Rocket;
  mbRocketShown = true;
  mbRocketFlying = false;
  RocketPlaying = false;
  UDLR = kind->dir;
  RocketBlockColor = kind->colour;
  nowRocketFuel = 0;
  mRocketGauge = 0.f;
  // While a colour's list is empty this is null, so its first rocket goes in through the chain
  // below. The last branch is purple, since RocketKindOf yields only six colours.
  if (auto* list = gm.ColorMachList(kind->colour)) list->push_back(this);
  else if (kind->colour == BlockType::RedBlock) gm.RocketRCellList.push_back(this);
  else if (kind->colour == BlockType::OrangeBlock) gm.RocketOCellList.push_back(this);
  else if (kind->colour == BlockType::YellowBlock) gm.RocketYCellList.push_back(this);
  else if (kind->colour == BlockType::GreenBlock) gm.RocketGCellList.push_back(this);
  else if (kind->colour == BlockType::BlueBlock) gm.RocketBCellList.push_back(this);
  else gm.RocketPCellList.push_back(this);
  isEmptyCell = false;
  ChargingRocketDepthController();
  UpdateData();
}

void CellData::ChargingRocketDepthController() { RefreshContraptions(); }

std::string CellData::CheckRocketColor() const { return looks::ColourWord(ToInt(RocketBlockColor)); }

void CellData::RocketFuelfilling() {
  nowRocketFuel += 1;
  // The launch goes by the whole-number count, not by the gauge: twelve steps of 0.083 make 0.996,
  // just short of full.
  mRocketGauge = std::min(1.f, mRocketGauge + 0.083f);
  if (nowRocketFuel >= RocketFuel) RocketFire();
  else RefreshContraptions();
}

void CellData::RocketFire() {
  // A second call would start another flight over the same path. FuelRocket tests the same flag,
  // so a launched rocket takes no more fuel.
  if (RocketPlaying) return;
  RocketPlaying = ImRocket = RocketFinshFalse = true;
  mbRocketFlying = true;
  RocketDeath.clear();
  int dx = 0, dy = 0;
  switch (UDLR) {
    case Direction::Left: dx = -1; break;
    case Direction::Right: dx = 1; break;
    case Direction::Up: dy = -1; break;
    case Direction::Down: dy = 1; break;
    default: break;
  }
  // With both steps zero the walk would never leave its cell and RocketDeath would grow without
  // end.
  if (dx || dy) RocketDirectionBlockDeath(dx, dy, this, miX, miY);
  PlayBoardSound("Effect_RocketLaunch");
  RefreshContraptions();
  StartRoutine(StartDeathBlock(), "StartDeathBlock");
}

void CellData::RocketDirectionBlockDeath(int DiriX, int DiriY, CellData* Rocket, int mX, int mY) {
  if (!Rocket) return;
  GameManager& gm = *GameManager::Instance();
  // Starts one step beyond the rocket, whose own cell is hit at the end of StartDeathBlock. A
  // rocket at (2,3) pointing up collects (2,2), (2,1) and (2,0), nearest first.
  for (int x = mX + DiriX, y = mY + DiriY; GameManager::IsValidCellIndex(x, y); x += DiriX, y += DiriY) {
    CellData* c = gm.GetCellData(Rocket->miNo, GameManager::GetIdx(x, y));
    if (!c) break;
    Rocket->RocketDeath.push_back(c);
  }
}

eng::Routine CellData::StartDeathBlock() {
  GameManager& gm = *GameManager::Instance();
  gm.iSpecialPang += 1;
  eng::Object* rocket = looks::Existing(this, "CellBombOBj/Rocket");
  if (rocket) gm.FlinchBlockScaleDouble(rocket);
  co_await eng::WaitForSeconds(0.35);
  PlayBoardSound("Effect_UseLine");
  // The routine pauses between cells, so it walks a copy that a change to RocketDeath cannot
  // disturb.
  const std::vector<CellData*> path = RocketDeath;
  for (CellData* c : path) {
    if (!c) continue;
    BlockData* b = gm.GetBlockData(c->miNo, c->miIdx);
    if (b && b->mState != BlockState::Death) {
      // A front tile or bubble takes the hit in place of the block, which is not destroyed by this
      // pass.
      if (GameManager::IsExistFrontTile(c) || c->mFType == TileType::Bubble) {
        gm.FrontDeath(c, true, BlockType::None, false);
      } else {
        if (b->mType == BlockType::ColorLessBlock)
          GameManager::ChangeColorLessBlock_DefaultColor(nullptr, b, CheckRocketColor().c_str());
        const bool keeps = b->mType == BlockType::Compass || b->mType == BlockType::Artifact ||
                           b->mType == BlockType::Artifact_B || b->mSType == SBlockType::ColorBomb;
        if (!keeps) b->Death(true, false, false, true);
      }
    } else if (GameManager::IsExistFrontTile(c)) {
      gm.FrontDeath(c, true, BlockType::None, false);
    } else {
      // Reached with no front tile and no living block; a block already in its Death state counts
      // as none.
      gm.BackDeath(c, true);
    }
    if (rocket && c->GetObject() && GetObject())
      eng::Tweens::MoveLocal(rocket, c->GetObject()->localPosition - GetObject()->localPosition, 0.04f);
    co_await eng::WaitForSeconds(kStepTime);
  }
  RocketFinshFalse = false;
  RefreshContraptions();
  gm.FrontDeath(this, true, BlockType::None, true);
}

// The rocket's own last hit ends it (the rocket row of the tile hit rules).
void ContraptionsPart::RocketLanded(CellData* cell) {
  if (!cell) return;
  cell->mbRocketShown = cell->mbRocketFlying = false;
  if (eng::Object* r = looks::Existing(cell, "CellBombOBj/Rocket")) {
    // Cancelled before the reset below, or a slide still running would move the rocket off its
    // cell again.
    eng::Tweens::Cancel(r);
    r->localPosition = {0, 0, 0};
    r->localScale = {1, 1, 1};
  }
  if (auto* list = ColorMachList(cell->RocketBlockColor))
    list->erase(std::remove(list->begin(), list->end(), cell), list->end());
  cell->RefreshContraptions();
}
