/*
 * Holds the state of one board cell and turns it into what is drawn. SetData takes in the stage
 * data, links pieces of large objects to their parent cell and ends, through InitData, in
 * UpdateData. UpdateData works out picture names from the tile types, and RefreshSprites copies
 * names and flags to the scene objects, so a changed tile shows after the next UpdateData.
 * DepthController sets the draw order by row. The fall arrow has its own sequence: ArrowReset,
 * BlockFallDownDirectionArrow, then StartArrowTween, each relying on the fields left by the one
 * before.
 */
#include "board/CellData.h"

#include <sstream>

#include "board/GimmickLooks.h"
#include "board/BigTiles.h"
#include "board/CaveLooks.h"
#include "board/ExtendLooks.h"
#include "board/StageMap.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"

namespace {

// Cell index from column and row on the 9 by 9 board: (3, 2) gives 3 + 18 = 21. A position off the
// board gives 9999, which is no cell's index.
int ParentOf(int x, int y) { return (x >= 0 && x <= 8 && y >= 0 && y <= 8) ? x + 9 * y : 9999; }

// Relies on the four bamboo tiles standing together in the enum, with U first and L last.
bool IsBamboo(TileType t) { return t >= TileType::Bamboo_U && t <= TileType::Bamboo_L; }

}  // namespace

// SaveY is negative; the arrow code uses it as it is for down and left and negated for up and
// right.
void CellData::Awake() {
  // The fall arrow's travel for a downward fall (the cell template's arrow tween end).
  SaveY = -37.5f;
}

// Runs the cell's death wait. The clock stands still while icolorbombpang is not 0, so the wait
// stretches by that time.
void CellData::Update() {
  // Cleared before the early returns, so the flag does not outlast the next Update, whether or not
  // a wait is running.
  PaintingClear = false;
  if (!bDeathWait) return;
  if (GameManager::Exists() && GameManager::Instance()->icolorbombpang != 0) return;
  // The test comes before the time is added, so the wait ends on the frame after the sum is
  // reached. With a wait of 0.5 and frames of 0.25, two frames add up and the third ends it.
  if (mfDeathElapseTime_Count >= mfDeathElapseTime) {
    bDeathWait = false;
    mfDeathElapseTime_Count = 0.f;
    return;
  }
  mfDeathElapseTime_Count += static_cast<float>(eng::Engine::Current().DeltaTime());
}

// The order of steps matters: the fall link and position come first, then the group parents, which
// are worked out from miX and miY, then bamboo is moved to its own layer, and last InitData draws
// the result.
void CellData::SetData(int iNo, int iIndex, const std::string& NextIndex, int iX, int iY, TileType backTile,
                       TileType frontTile, WayType WayPoint) {
  mbMapLink = false;
  mbNoCreate = false;
  PaintingClear = false;
  EnemyGoal = false;
  PaintingClearPosition = {};
  PaintingClearType = TileType::None;
  ScrollChildIndex.clear();

  const stagemap::FallLink link = stagemap::ParseFallLink(NextIndex);
  mbFallLinkValid = link.valid;
  // -1 means the cell has no next cell. A link that cannot be read gives the same value as one
  // that ends here, and is logged below.
  miNextIdx = link.valid ? link.next : -1;
  if (link.valid && (miNextIdx < -1 || miNextIdx > 80)) {
    // A link off the board falls nowhere (the stage-map check reports it).
    eng::LogError("Cell ", iIndex, " of map ", iNo, ": fall link '", NextIndex, "' leaves the board");
    miNextIdx = -1;
  } else if (!link.valid) {
    eng::LogError("Cell ", iIndex, " of map ", iNo, ": fall link '", NextIndex, "' is not valid");
  }
  // A sealed top wins over a map link, and its -2 in miPrevIdx tells it apart from the -1 of a
  // linked cell. With neither, miPrevIdx is not touched here.
  if (link.sealedTop) {
    mbNoCreate = true;
    miPrevIdx = -2;
  } else if (link.mapLink) {
    mbMapLink = true;
    miLinkIdx = link.linkIdx;
    miPrevIdx = -1;
  }

  miNo = iNo;
  miIdx = iIndex;
  miX = iX;
  miY = iY;
  mBType = backTile;
  mFType = frontTile;
  mWPoint = WayPoint;
  mfDeathElapseTime_Count = 0.f;

  SettingFirst();

  // Front-tile set-up.
  switch (mFType) {
    case TileType::PrisonLv1: mbPrisonShown = true; mPrisonSpriteName = "Prison_Lv1"; break;
    case TileType::PrisonLv2: mbPrisonShown = true; mPrisonSpriteName = "Prison_Lv2"; break;
    // In each group the upper left piece is its own parent and the others step back by their place
    // in the group. A GoldBar_UR at (4, 2) looks to (3, 2), which is index 21.
    case TileType::GoldBar_UL:
    case TileType::GoldBar_UL_9: mIBigCellParentIndex = miIdx; break;
    case TileType::GoldBar_UR: mIBigCellParentIndex = ParentOf(miX - 1, miY); break;
    case TileType::GoldBar_DL: mIBigCellParentIndex = ParentOf(miX, miY - 1); break;
    case TileType::GoldBar_DR: mIBigCellParentIndex = ParentOf(miX - 1, miY - 1); break;
    // Crayons keep their parent in a field of their own, and the colour is set on the upper left
    // piece alone; None there means no single colour is named.
    case TileType::Crayon_UL_5: mIBigCRayonParentIndex = miIdx; OneColor = BlockType::None; break;
    case TileType::Crayon_UL_R: mIBigCRayonParentIndex = miIdx; OneColor = BlockType::RedBlock; break;
    case TileType::Crayon_UL_Y: mIBigCRayonParentIndex = miIdx; OneColor = BlockType::YellowBlock; break;
    case TileType::Crayon_UL_G: mIBigCRayonParentIndex = miIdx; OneColor = BlockType::GreenBlock; break;
    case TileType::Crayon_UL_B: mIBigCRayonParentIndex = miIdx; OneColor = BlockType::BlueBlock; break;
    case TileType::Crayon_UL_P: mIBigCRayonParentIndex = miIdx; OneColor = BlockType::PurpleBlock; break;
    case TileType::Crayon_UR: mIBigCRayonParentIndex = ParentOf(miX - 1, miY); break;
    case TileType::Crayon_DL: mIBigCRayonParentIndex = ParentOf(miX, miY - 1); break;
    case TileType::Crayon_DR: mIBigCRayonParentIndex = ParentOf(miX - 1, miY - 1); break;
    // The small bomb starts with 12 hits and a step of 30, the large one with 24 and 15. Both
    // products are 360, so change a count and its step together.
    case TileType::TimeBoom_UL:
      mIBigCellParentIndex_Time = miIdx;
      TimeBombWorking = false;
      mIBigCellHitCnt_Time = 12;
      mIRotateCount = 30.f;
      miRatateTotal = 0.f;
      break;
    case TileType::TimeBoom_UL9:
      mIBigCellParentIndex_Time = miIdx;
      TimeBombWorking = false;
      mIBigCellHitCnt_Time = 24;
      mIRotateCount = 15.f;
      miRatateTotal = 0.f;
      break;
    // The upper middle piece of a large bomb lies one column from the parent, just like the right
    // piece of a small one, so they share a case; the next two cases pair up the same way.
    case TileType::TimeBoom_UR:
    case TileType::TimeBoom_UC9: mIBigCellParentIndex_Time = ParentOf(miX - 1, miY); break;
    case TileType::TimeBoom_DL:
    case TileType::TimeBoom_CL9: mIBigCellParentIndex_Time = ParentOf(miX, miY - 1); break;
    case TileType::TimeBoom_DR:
    case TileType::TimeBoom_CC9: mIBigCellParentIndex_Time = ParentOf(miX - 1, miY - 1); break;
    // The outer pieces of the large bomb step back up to two cells: TimeBoom_DR9 at (5, 6) finds
    // its parent at (3, 4), index 39.
    case TileType::TimeBoom_UR9: mIBigCellParentIndex_Time = ParentOf(miX - 2, miY); break;
    case TileType::TimeBoom_DL9: mIBigCellParentIndex_Time = ParentOf(miX, miY - 2); break;
    case TileType::TimeBoom_DC9: mIBigCellParentIndex_Time = ParentOf(miX - 1, miY - 2); break;
    case TileType::TimeBoom_DR9: mIBigCellParentIndex_Time = ParentOf(miX - 2, miY - 2); break;
    case TileType::TimeBoom_CR9: mIBigCellParentIndex_Time = ParentOf(miX - 2, miY - 1); break;
    case TileType::Bubble: mbBubbleShown = true; break;
    case TileType::Geysers_UL: mIBigCellParentIndex_Geysers = miIdx; break;
    case TileType::Geysers_UR: mIBigCellParentIndex_Geysers = ParentOf(miX - 1, miY); break;
    case TileType::Geysers_DL: mIBigCellParentIndex_Geysers = ParentOf(miX, miY - 1); break;
    case TileType::Geysers_DR: mIBigCellParentIndex_Geysers = ParentOf(miX - 1, miY - 1); break;
    // The volcano has its own parent field, apart from those of gold bars, time bombs and geysers.
    case TileType::FreezingVolcano_UL: mFreezingVolcanoCellParentIndex = miIdx; break;
    case TileType::FreezingVolcano_UR: mFreezingVolcanoCellParentIndex = ParentOf(miX - 1, miY); break;
    case TileType::FreezingVolcano_DL: mFreezingVolcanoCellParentIndex = ParentOf(miX, miY - 1); break;
    case TileType::FreezingVolcano_DR: mFreezingVolcanoCellParentIndex = ParentOf(miX - 1, miY - 1); break;
    default: break;
  }

  std::ostringstream name;
  name << "Cell_" << miX << "x" << miY;
  if (GetObject()) GetObject()->SetName(name.str());

  // A cell without a back tile, or with Torch_Empty in front, gets no floor picture and takes no
  // touches.
  if (mBType != TileType::None && mFType != TileType::Torch_Empty) {
    // Gives the checkerboard: (2, 2) sums to 4 and is dark, (3, 2) sums to 5 and is light.
    mBaseSpriteName = ((miX + miY) % 2 == 0) ? "TileDark" : "TileLight";
    mbTouchCollider = true;
  } else {
    mBaseSpriteName.clear();
    mbTouchCollider = false;
  }

  // Has to run before InitData, or UpdateData would draw the bamboo as an ordinary front or back
  // tile. If both slots hold bamboo, the front one is handled last and sets the line tile.
  BambooSetting(mBType, false);
  BambooSetting(mFType, true);
  LoadContraptionTile();
  InitData();

  // Gold bars and time bombs: their pictures stand on the parent over the whole group (drawn
  // once the cell's depths are set), and the stage counts them.
  if (mFType == TileType::GoldBar_UL || mFType == TileType::GoldBar_UL_9) {
    // A gold bar adds the number of pieces returned here, a time bomb counts as one whatever its
    // size. The totals are added to, not set, so every SetData on a parent cell raises them.
    const int pieces = bigtile::SetUpGoldBar(this, mFType == TileType::GoldBar_UL_9);
    if (GameManager::Exists()) GameManager::Instance()->miRemainGoldBarCnt += pieces;
  } else if (mFType == TileType::TimeBoom_UL || mFType == TileType::TimeBoom_UL9) {
    bigtile::SetUpTimeBomb(this, mFType == TileType::TimeBoom_UL9);
    if (GameManager::Exists()) GameManager::Instance()->miRemainTimeCnt += 1;
  }
}

// Puts the rocket and scroll fields back to their starting values, so nothing carries over when
// the cell is given new data. -999 and -1 lie outside the range of cell indices and stand for no
// value yet.
void CellData::SettingFirst() {
  RocketDeath.clear();
  ScrollChildIndex.clear();
  RocketPlaying = false;
  ImRocket = false;
  OneDistroy = false;
  UDLR = Direction::None;
  RocketFinshFalse = true;
  ScrollMCellindex = -999;
  ChildCount_int = -1;
  RocketFuel = 12;
  nowRocketFuel = 0;
  RocketBlockColor = BlockType::None;
}

// Moves bamboo out of the front or back slot into the line tile. Any other tile returns at once,
// so SetData can pass both slots without looking.
void CellData::BambooSetting(TileType Bamboo, bool FrontTrue) {
  if (!IsBamboo(Bamboo)) return;
  // The front slot is emptied, but the back slot becomes Normal rather than None: SettingOutLine
  // takes a cell with no back tile for a hole.
  if (FrontTrue) mFType = TileType::None;
  else mBType = TileType::Normal;
  mLtype = Bamboo;
  mbLineTileShown = true;
  mLineTileSpriteName = GetTileSpriteNameByType(Bamboo);
  mbLineTileFlipH = false;
  // One picture serves all four directions and is turned to fit; the right one is mirrored as
  // well.
  switch (Bamboo) {
    case TileType::Bamboo_U: mLineTileRotation = 180.f; break;
    case TileType::Bamboo_D: mLineTileRotation = 0.f; break;
    case TileType::Bamboo_R: mLineTileRotation = 90.f; mbLineTileFlipH = true; break;
    default: mLineTileRotation = 270.f; break;
  }
}

// Sets what follows from the tile types at set-up: flips, turns and depths. UpdateData does not
// work these out again when a tile changes later.
void CellData::InitData() {
  // Tile flips and turns.
  mbFrontFlipH = mbFrontFlipV = false;
  // A corner picture is mirrored into place: both ways for upper left, vertically for upper right,
  // horizontally for lower left. Lower right has no case and stays as drawn.
  switch (mFType) {
    case TileType::GoldBar_UL:
    case TileType::GoldBar_UL_9:
    case TileType::Crayon_UL_5:
    case TileType::Crayon_UL_R:
    case TileType::Crayon_UL_Y:
    case TileType::Crayon_UL_G:
    case TileType::Crayon_UL_B:
    case TileType::Crayon_UL_P: mbFrontFlipH = mbFrontFlipV = true; break;
    case TileType::GoldBar_UR:
    case TileType::Crayon_UR: mbFrontFlipV = true; break;
    case TileType::GoldBar_DL:
    case TileType::Crayon_DL: mbFrontFlipH = true; break;
    default: break;
  }
  // Belts have one straight and one corner picture, so the direction shows only through this turn.
  switch (mBType) {
    case TileType::Conveyor_Left:
    case TileType::Conveyor_Right:
    case TileType::Conveyor_LeftUp:
    case TileType::Conveyor_DownRight: mBackTileRotation = 90.f; break;
    case TileType::Conveyor_RightDown:
    case TileType::Conveyor_UpLeft: mBackTileRotation = 270.f; break;
    case TileType::Conveyor_RightUp:
    case TileType::Conveyor_DownLeft: mBackTileRotation = 180.f; break;
    default: mBackTileRotation = 0.f; break;
  }
  // Depths go first because cavelook::Refresh, called from UpdateData, places the airplane and
  // door relative to mFrontDepth.
  DepthController(0);
  UpdateData();
}

// Rebuilds the picture names from the current tiles and redraws the cell. It can be called again
// at any time, since names are set afresh and not built on the old ones, apart from the open bag.
void CellData::UpdateData() {
  if (mFType == TileType::Torch_Empty) {
    mFrontTileSpriteName.clear();
    mBackTileSpriteName.clear();
  } else {
    // The open picture is put there from outside this method; it is kept instead of being
    // overwritten, and another update while it shows starts the 0.3 s again.
    if (mFType == TileType::Bag && mFrontTileSpriteName == "Bag_Open") {
      // A hit bag shows itself open for a moment, then closes again.
      if (mBagCloseId) CancelInvoke(mBagCloseId);
      // The tile is tested again when the time is up, since the bag may have been replaced
      // meanwhile; then only the redraw happens.
      mBagCloseId = Invoke(0.3f, [this] {
        mBagCloseId = 0;
        if (mFType == TileType::Bag) mFrontTileSpriteName = GetTileSpriteNameByType(TileType::Bag);
        RefreshSprites();
      });
    } else {
      mFrontTileSpriteName = mFType == TileType::Torch_On ? std::string("Torch_On") : GetTileSpriteNameByType(mFType);
    }
    // Map extension cells show neither floor nor back tile; ShowSprite switches a sprite off when
    // its name is empty.
    if (mFType >= TileType::MapExtend_Up && mFType <= TileType::MapExtend_Right) {
      mBackTileSpriteName.clear();
      mBaseSpriteName.clear();
    } else {
      mBackTileSpriteName = GetTileSpriteNameByType(mBType);
    }
  }
  // Must follow the rebuilding of the front name, because it appends to it; run twice on the same
  // name it would give "chain_red_red".
  ChainImgChaing();
  gimmicklook::Refresh(this);
  cavelook::Refresh(this);
  mbBubbleShown = mFType == TileType::Bubble;
  if (mFType == TileType::Ghost_Candle_Off) {
    mbCandleOffShown = true;
    mbCandleOnShown = false;
  } else if (mFType == TileType::Ghost_Candle_On) {
    mbCandleOffShown = false;
    mbCandleOnShown = true;
  }
  RefreshSprites();
}

// --- Chains ---------------------------------------------------------------------------------

void CellData::ChainImgChaing() {
  // The first chain group takes the colour of its lock; the second keeps the plain pictures.
  const int f = ToInt(mFType);
  if (f != ToInt(TileType::Chain_1) && f != ToInt(TileType::ChainC_1) && f != ToInt(TileType::ChainE_1)) return;
  if (!GameManager::Exists()) return;
  // The colour comes from the map this cell belongs to. A block type outside the five listed
  // leaves the plain picture.
  const MapData* map = GameManager::Instance()->GetStageMapData(miNo);
  if (!map) return;
  const char* colour = nullptr;
  switch (static_cast<BlockType>(map->miChainBlockType)) {
    case BlockType::RedBlock: colour = "_red"; break;
    case BlockType::BlueBlock: colour = "_blue"; break;
    case BlockType::PurpleBlock: colour = "_purple"; break;
    case BlockType::YellowBlock: colour = "_yellow"; break;
    case BlockType::GreenBlock: colour = "_green"; break;
    default: return;
  }
  mFrontTileSpriteName += colour;
}

// --- Draw order -----------------------------------------------------------------------------

int CellData::TemplateDepth(const std::string& path, int fallback) {
  // Returns the depth the sprite had when first asked for, and remembers it. That lets
  // DepthController run again without piling up: a template depth of 10 on row 3 gives 10 + 15 =
  // 25 each time, not 40 on the second run. Where there is no sprite, the fallback is remembered
  // instead.
  auto it = mTemplateDepth.find(path);
  if (it != mTemplateDepth.end()) return it->second;
  eng::Object* o = GetObject();
  eng::Object* t = !o ? nullptr : path.empty() ? o : o->Find(path);
  auto* w = t ? t->GetComponent<eng::Sprite>() : nullptr;
  const int d = w ? w->depth : fallback;
  mTemplateDepth[path] = d;
  return d;
}

// An empty path means the cell's own object, and a path that is not found is skipped, so callers
// can list pieces the cell may not have.
void CellData::SetDepth(const std::string& path, int depth) {
  eng::Object* o = GetObject();
  eng::Object* t = !o ? nullptr : path.empty() ? o : o->Find(path);
  if (!t) return;
  // Called for its side effect: it stores the sprite's original depth before the next line
  // overwrites it.
  TemplateDepth(path, depth);
  if (auto* w = t->GetComponent<eng::Sprite>()) w->depth = depth;
}

// Sets all depths from the row, so lower rows draw over upper ones. The argument is not used, and
// a negative row counts as 0.
void CellData::DepthController(int /*_Depth*/) {
  const int y = miY > 0 ? miY : 0;
  // Each sprite's own template depth plus the row term.
  auto raise = [&](const std::string& path, int fallback, int add) {
    const int d = TemplateDepth(path, fallback) + add;
    SetDepth(path, d);
    return d;
  };
  raise("", 0, y);
  mBackDepth = raise("BackTile", 1, y);
  raise("WayTile", 2, y);
  // Front pieces rise by 5 a row because the gimmicks below use the five depths from F - 2 to F +
  // 2. With equal template depths, the next row starts at F + 3 and the two do not mix.
  mFrontDepth = raise("FrontTile", kFrontTemplateDepth, 5 * y);
  raise("LineTile", kFrontTemplateDepth + 1, 5 * y);
  mArrowDepth = raise("ArrowTile", kArrowTemplateDepth, 5 * y);
  const int F = mFrontDepth;
  SetDepth("WayFlag", F);
  SetDepth("WayChar", F + 1);

  // The painting picture of the front's kind sits just under the back tile.
  const char* painting = mFType == TileType::Painting_3x3   ? "3x3"
                         : mFType == TileType::Painting_2x2 ? "2x2"
                         : mFType == TileType::Painting_1x2 ? "1x2"
                                                            : "2x1";
  // Any front tile other than the three named falls to "2x1"; on a cell without that object
  // SetDepth does nothing.
  SetDepth(std::string("MissionObj/Painting/") + painting, mBackDepth - 1);

  // Gimmick objects at the front's depth, their labels just above it.
  for (const char* path :
       {"MissionObj/Extend/Extend_Up", "MissionObj/Extend/Extend_Down", "MissionObj/Extend/Extend_Left",
        "MissionObj/Extend/Extend_Right",
        "MissionObj/Prison/FrontTile", "CellTestObj/Geysers/Geysers_SpriteAnim", "CellTestObj/FreezingVolcano/Ice",
        "CellTestObj/Cannon/Cannon_SpriteAnim", "CellTestObj/Ink/Ink_Drum", "CellTestObj/Ghost",
        "CellTestObj/Candle/CandleON", "CellTestObj/Candle/CandleOff", "CellTestObj/ChainTile/ChainStart",
        "CellTestObj/ChainTile/ChainCenter", "CellTestObj/ChainTile/Chain"})
    SetDepth(path, F);
  // The boss bodies are touched only on boss tiles; on other cells they keep the depth they have.
  if (mFType == TileType::BossP1Tile || mFType == TileType::BossP2Tile || mFType == TileType::BossP3Tile)
    for (const char* path :
         {"TanTacleBroken/TantacleBody", "TanTaclePush/TantacleBody", "TanTacleThrowShell/TantacleBody"})
      SetDepth(path, F);
  // Goal-exit arrows mark the edge an artifact leaves by, over the block that stands there.
  for (const char* path : {"GoalTile/GoalTile_U", "GoalTile/GoalTile_D", "GoalTile/GoalTile_L", "GoalTile/GoalTile_R"})
    SetDepth(path, F);
  SetDepth("CellTestObj/ChainTile/ChainCenter/LockCountLabel", F + 1);
  // The cave's arch is the front tile: the airplane waits in its opening, the door over it.
  SetDepth("MissionObj/Cave/Airplane", F + 1);
  // These two offsets are the same as in cavelook::Refresh, which sets them again on each update,
  // so change both places together.
  SetDepth("MissionObj/Cave/Door", F + 2);
  SetDepth("MissionObj/Bubble/FrontTile", F - 1);
  SetDepth("CellTestObj/Ink", F - 2);
  for (const char* side : {"Ink_Top", "Ink_Bottom"})
    for (const char* piece : {"Center", "Left", "Right"})
      SetDepth(std::string("CellTestObj/Ink/Ink_Line/") + side + "/" + piece, F - 2);
  for (const char* side : {"Ink_Side_Left", "Ink_Side_Right"})
    for (const char* piece : {"Center", "Top", "Bottom"})
      SetDepth(std::string("CellTestObj/Ink/Ink_Line/") + side + "/" + piece, F - 2);
  // The arrow's row term is at most 5 * 8 = 40, so with 45 more even a ball fired from row 0
  // passes 5 above the arrows of row 8.
  SetDepth("CellTestObj/Cannon/CannonBall/Ball", mArrowDepth + 45);
  SetDepth("CellTestObj/Thorn/ThornUp", mBackDepth);
  SetDepth("CellTestObj/Thorn/ThornDown", mBackDepth);
}

// --- Goal exits and caves -------------------------------------------------------------------

void CellData::Cell_GoalstartCorution() {
  // Lights the goal arrows for 0.5 s. A second call cancels the pending switch back, so the light
  // lasts 0.5 s from the latest call.
  if (mGoalBlinkId) CancelInvoke(mGoalBlinkId);
  mGoalSpriteName = "Goalspot_on";
  RefreshSprites();
  mGoalBlinkId = Invoke(0.5f, [this] {
    mGoalBlinkId = 0;
    mGoalSpriteName = "Goalspot";
    RefreshSprites();
  });
}

// Turns an open cave into a closed one or the reverse. Calls during a swing are dropped, not
// queued, and cells without a cave return before anything changes.
void CellData::SettingCaveDoor() {
  if (SettingCaveDooring) return;
  float time = 0.f;
  // The tile changes at once, before the door has moved, so other code sees the new state from the
  // start of the swing.
  if (mFType == TileType::Cave_Open) {
    mFType = TileType::Cave_Close;
    mCaveAirplaneSpriteName = "Cave_Airplane_off";
    mCaveDoorSpriteName = "Cave_Door";
    time = 0.2f;
  } else if (mFType == TileType::Cave_Close) {
    mFType = TileType::Cave_Open;
    mCaveAirplaneSpriteName = "Cave_Airplane";
    mCaveDoorSpriteName = "Cave_Door_open";
    time = 0.15f;
  } else {
    return;
  }
  // Set before UpdateData, because cavelook::Refresh would otherwise treat the door as at rest and
  // fill it completely before the swing begins.
  SettingCaveDooring = true;
  UpdateData();
  // mFType already holds the new state, so Cave_Close here means the door is closing.
  cavelook::SwingDoor(this, mFType == TileType::Cave_Close, time);
  Invoke(time, [this] { SettingCaveDooring = false; });
}

// Gives the picture name for a tile, first by single types, then by number ranges. An empty result
// means the tile has no picture of its own, and the sprite is switched off.
std::string GetTileSpriteNameByType(TileType type) {
  const int v = ToInt(type);
  switch (type) {
    case TileType::JewelTile: return "JewelTile";
    case TileType::BSlateLv1: return "BSlateLv1";
    case TileType::BSlateLv2: return "BSlateLv2";
    case TileType::BSlateLv3: return "BSlateLv3";
    case TileType::FSlateLv1: return "FSlateLv1";
    // Levels 2 to 4 look the same, so a hit from 4 to 3 changes nothing in the picture.
    case TileType::FSlateLv2:
    case TileType::FSlateLv3:
    case TileType::FSlateLv4: return "FSlateLv2";
    case TileType::PrisonLv1: return "PrisonLv1";
    case TileType::PrisonLv2: return "PrisonLv2";
    case TileType::BlindLv1: return "IceLv1";
    case TileType::BlindLv2:
    case TileType::BlindLv4: return "IceLv2";
    case TileType::BlindLv3: return "IceLv3";
    case TileType::Multi01: return "Multi01";
    case TileType::Web: return "Multi02";
    case TileType::Bag: return "Bag_Close";
    case TileType::Torch_Off: return "Torch_Off";
    case TileType::Torch_On:
    case TileType::Torch_Empty: return "Torch_On";
    case TileType::Cave_Close: return "Cave_Close";
    case TileType::Cave_Open: return "Cave_Open";
    case TileType::JewelDust_Lv1: return "JewelDust_B";
    case TileType::JewelDust_Lv2: return "JewelDust_A";
    case TileType::IronBox_Lv1: return "Box_Iron_A";
    case TileType::IronBox_Lv2: return "Box_Iron_B";
    case TileType::Iron_Slate: return "Iron_Slate";
    case TileType::Infinity_Freezing_Lv1: return "FreezingLv1";
    case TileType::Infinity_Freezing_Lv2: return "FreezingLv2";
    case TileType::Infinity_Freezing_Lv3: return "FreezingLv3";
    case TileType::Ghost_Candle_On: return "GhostCandle_On";
    case TileType::Ghost_Candle_Off: return "GhostCandle_Off";
    case TileType::Bubble: return "Bubble_01";
    case TileType::RandomDisBlockBox_Ghost: return "RandomBox_Ghost";
    case TileType::RandomDisBlockBox: return "RandomBox";
    case TileType::Rocket: return "Rocket_Pad";
    case TileType::Painting_1x2: return "Painting_1x2";
    case TileType::Painting_2x1: return "Painting_2x1";
    case TileType::Painting_2x2: return "Painting_2x2";
    case TileType::Painting_3x3: return "Painting_3x3";
    case TileType::Chain_1:
    case TileType::Chain_2: return "chain";
    case TileType::ChainS_1:
    case TileType::ChainS_2: return "chain_start";
    case TileType::ChainC_1:
    case TileType::ChainC_2: return "chain_count";
    case TileType::ChainE_1:
    case TileType::ChainE_2: return "chain_last";
    default: break;
  }
  // The order must match the tile numbers: 29 less 27 is 2, which gives "FSlate_Yellow", and 52
  // less 50 gives "FSlate_Yellow_Lv2".
  static const char* kColour[] = {"Red", "Orange", "Yellow", "Green", "Blue", "Purple"};
  if (v >= 27 && v <= 32) return std::string("FSlate_") + kColour[v - 27];
  if (v >= 50 && v <= 55) return std::string("FSlate_") + kColour[v - 50] + "_Lv2";
  if (v >= 58 && v <= 66) return {};  // the box is one picture over its four cells
  if (v >= 71 && v <= 74) return "Belt_Straight";
  if (v >= 75 && v <= 82) return "Belt_Corner";
  if (v >= 106 && v <= 109) return "Bamboo";
  // Three runs of bronze, silver and gold: 157 is Open with metal 1, "TreasureBox_Silver_Open",
  // and 162 is "TreasureBox_Gold_Empty". 159 belongs to none of them, which is why the last run
  // counts from 160.
  if ((v >= 153 && v <= 158) || (v >= 160 && v <= 162)) {
    static const char* kMetal[] = {"Bronze", "Silver", "Gold"};
    const char* state = v <= 155 ? "Close" : v <= 158 ? "Open" : "Empty";
    const int metal = v <= 155 ? v - 153 : v <= 158 ? v - 156 : v - 160;
    return std::string("TreasureBox_") + kMetal[metal] + "_" + state;
  }
  return {};
}

// --- Outline and arrows ---------------------------------------------------------------------

void CellData::InActiveAllOutLine() {
  mOutLine = OutLine{};
  mExtend_Up = mExtend_Down = mExtend_Left = mExtend_Right = false;
}

// Draws a border where the floor ends, from the eight neighbours on the same map. It reads their
// tiles, so those cells must have their data before this runs.
void CellData::SettingOutLine() {
  InActiveAllOutLine();
  GameManager* gm = GameManager::Instance();
  auto at = [&](int dx, int dy) -> CellData* {
    // A place off the board gives null and so counts as not solid, which puts a line along the
    // board's edge.
    const int idx = GameManager::GetIdx(miX + dx, miY + dy);
    return idx == kNoCell ? nullptr : gm->GetCellData(miNo, idx);
  };
  auto solid = [&](int dx, int dy) {
    CellData* c = at(dx, dy);
    return c && c->mBType != TileType::None && !GameManager::IsExtendCell(c) && c->mFType != TileType::Torch_Empty;
  };
  // An extension cell gets no border itself, and solid() treats it as open, so its neighbours draw
  // a line towards it.
  const bool extend = GameManager::IsExtendCell(this);
  if (!extend) {
    auto is = [&](int dx, int dy, TileType t) {
      CellData* c = at(dx, dy);
      return c && c->mFType == t;
    };
    // An extension counts only if it points away from this cell, such as MapExtend_Up in the cell
    // above.
    mExtend_Up = is(0, -1, TileType::MapExtend_Up);
    mExtend_Down = is(0, 1, TileType::MapExtend_Down);
    mExtend_Left = is(-1, 0, TileType::MapExtend_Left);
    mExtend_Right = is(1, 0, TileType::MapExtend_Right);
    extendlook::Refresh(this);
  } else {
    RefreshSprites();
    return;
  }
  const bool U = solid(0, -1), D = solid(0, 1), L = solid(-1, 0), R = solid(1, 0);
  const bool UL = solid(-1, -1), UR = solid(1, -1), DL = solid(-1, 1), DR = solid(1, 1);
  // With the upper side open, each end has three cases. Side and diagonal both open make an outer
  // corner, the big edge. A solid diagonal makes an inner corner, the small edge. A solid side
  // with an open diagonal gets neither, as the line runs on into the next cell.
  if (!U) {
    mOutLine.Line_Up = true;
    mOutLine.BigEdge_Up_Right = !R && !UR;
    mOutLine.BigEdge_Up_Left = !L && !UL;
    mOutLine.SmallEdge_Up_Right = UR;
    mOutLine.SmallEdge_Up_Left = UL;
  }
  if (!D) {
    mOutLine.Line_Down = true;
    mOutLine.BigEdge_Down_Right = !R && !DR;
    mOutLine.BigEdge_Down_Left = !L && !DL;
    mOutLine.SmallEdge_Down_Right = DR;
    mOutLine.SmallEdge_Down_Left = DL;
  }
  // The side lines set no corners. If the cell above and the upper right one are solid and the
  // right one is open, the upper right cell draws that inner corner as its own lower left small
  // edge.
  mOutLine.Line_Left = !L;
  mOutLine.Line_Right = !R;
  RefreshSprites();
}

// Stops a running arrow and restores the downward defaults. BlockFallDownDirectionArrow writes
// only what differs from these, so without this call an old turn or flip would remain.
void CellData::ArrowReset() {
  DirectionArrowStart = false;
  Set_ActiveAllow();
  mArrowDirection = Direction::None;
  mArrowRotation = 0.f;
  mbArrowFlip = false;
  mArrowTravel = {0, SaveY, 0};
}

void CellData::BlockFallDownDirectionArrow() {
  // A cell with no fall path (a hole among them) has no arrow to play.
  int d = 0;
  // The direction is the index step to the next cell; the last cell of a path uses the step from
  // the one before. From 40 to 49 is 9, one row down, and from 40 to 39 is -1, left.
  if (miNextIdx >= 0) d = miNextIdx - miIdx;
  else if (miPrevIdx >= 0) d = miIdx - miPrevIdx;
  else return;
  DirectionArrowStart = true;
  GameManager* gm = GameManager::Instance();
  if (d == 9) {
    mArrowDirection = Direction::Down;
  } else if (d == -9) {
    mArrowDirection = Direction::Up;
    mbArrowFlip = true;
    mArrowTravel = {0, -SaveY, 0};
    // Raised for anything but a straight downward fall; nothing here lowers it again.
    gm->IsDirectionTranform = true;
  } else if (d == -1) {
    mArrowDirection = Direction::Left;
    mArrowRotation = -90.f;
    mArrowTravel = {SaveY, 0, 0};
    gm->IsDirectionTranform = true;
  } else if (d == 1) {
    mArrowDirection = Direction::Right;
    mArrowRotation = 90.f;
    mArrowTravel = {-SaveY, 0, 0};
    gm->IsDirectionTranform = true;
  } else {
    // Diagonal or distant links keep the downward travel.
    mArrowDirection = Direction::Down;
    gm->IsDirectionTranform = true;
  }
}

// --- Sprites --------------------------------------------------------------------------------

namespace {

// An empty name switches the sprite off, which is how the cell's layers are hidden.
void ShowSprite(eng::Object* o, const std::string& name) {
  if (!o) return;
  auto* sp = o->GetComponent<eng::Sprite>();
  if (!sp) return;
  sp->SetSpriteName(name);
  sp->SetEnabled(!name.empty());
}

void ShowPiece(eng::Object* root, const char* path, bool shown) {
  if (eng::Object* o = root->Find(path)) o->SetActive(shown);
}

}  // namespace

// Copies fields to the scene and decides almost nothing itself, so it may be called after any
// change. A cell without an object, or a missing piece, is passed over.
void CellData::RefreshSprites() {
  eng::Object* o = GetObject();
  if (!o) return;
  ShowSprite(o, mBaseSpriteName);
  if (eng::Object* b = o->Find("BackTile")) {
    ShowSprite(b, mBackTileSpriteName);
    b->localRotation = mBackTileRotation;
  }
  if (eng::Object* f = o->Find("FrontTile")) {
    ShowSprite(f, mFrontTileSpriteName);
    if (auto* sp = f->GetComponent<eng::Sprite>()) {
      sp->flipX = mbFrontFlipH;
      sp->flipY = mbFrontFlipV;
    }
  }
  if (eng::Object* l = o->Find("LineTile")) {
    l->SetActive(mbLineTileShown);
    ShowSprite(l, mLineTileSpriteName);
    l->localRotation = mLineTileRotation;
    if (auto* sp = l->GetComponent<eng::Sprite>()) sp->flipX = mbLineTileFlipH;
  }
  if (o->Find("GoalTile")) {
    const bool extend = mFType >= TileType::MapExtend_Up && mFType <= TileType::MapExtend_Right;
    // The whole goal group goes off on extension cells, whatever the single arrow flags say.
    ShowPiece(o, "GoalTile", !extend);
    const std::pair<const char*, bool> arrows[] = {{"GoalTile/GoalTile_U", mGoal_Up},
                                                   {"GoalTile/GoalTile_D", mGoal_Down},
                                                   {"GoalTile/GoalTile_L", mGoal_Left},
                                                   {"GoalTile/GoalTile_R", mGoal_Right}};
    for (const auto& [path, shown] : arrows) {
      ShowPiece(o, path, shown);
      // Visible arrows take the shared name, so the blink in Cell_GoalstartCorution changes them
      // all together.
      if (eng::Object* a = o->Find(path)) ShowSprite(a, shown ? mGoalSpriteName : std::string());
    }
  }
  if (o->Find("CellTestObj/Candle")) {
    ShowPiece(o, "CellTestObj/Candle", mbCandleOnShown || mbCandleOffShown);
    ShowPiece(o, "CellTestObj/Candle/CandleON", mbCandleOnShown);
    ShowPiece(o, "CellTestObj/Candle/CandleOff", mbCandleOffShown);
  }
  if (o->Find("OutLine")) {
    ShowPiece(o, "OutLine/Line/Line_Up", mOutLine.Line_Up);
    ShowPiece(o, "OutLine/Line/Line_Down", mOutLine.Line_Down);
    ShowPiece(o, "OutLine/Line/Line_Left", mOutLine.Line_Left);
    ShowPiece(o, "OutLine/Line/Line_Right", mOutLine.Line_Right);
    ShowPiece(o, "OutLine/BigEdge/Up_Left", mOutLine.BigEdge_Up_Left);
    ShowPiece(o, "OutLine/BigEdge/Up_Right", mOutLine.BigEdge_Up_Right);
    ShowPiece(o, "OutLine/BigEdge/Down_Left", mOutLine.BigEdge_Down_Left);
    ShowPiece(o, "OutLine/BigEdge/Down_Right", mOutLine.BigEdge_Down_Right);
    ShowPiece(o, "OutLine/SmallEdge/Up_Left", mOutLine.SmallEdge_Up_Left);
    ShowPiece(o, "OutLine/SmallEdge/Up_Right", mOutLine.SmallEdge_Up_Right);
    ShowPiece(o, "OutLine/SmallEdge/Down_Left", mOutLine.SmallEdge_Down_Left);
    ShowPiece(o, "OutLine/SmallEdge/Down_Right", mOutLine.SmallEdge_Down_Right);
  }
  RefreshContraptions();
}

// --- Fall arrow pulse -----------------------------------------------------------------------

void CellData::Set_ActiveAllow() {
  // Ends the pulse: stops its tweens, puts the arrow back in place at full alpha and hides it.
  // Both ArrowReset and StartArrowTween depend on this clean state.
  eng::Object* arrow = GetObject() ? GetObject()->Find("ArrowTile") : nullptr;
  if (!arrow) return;
  eng::Tweens::Cancel(arrow);
  arrow->localPosition = {0, 0, 0};
  if (auto* sp = arrow->GetComponent<eng::Sprite>()) {
    eng::Tweens::Cancel(sp->GetObject());
    sp->alpha = 1.f;
  }
  arrow->SetActive(false);
}

// Plays one pulse of 1 s in which the arrow slides along mArrowTravel while fading out.
void CellData::StartArrowTween() {
  if (mFType == TileType::Torch_Empty) return;
  eng::Object* arrow = GetObject() ? GetObject()->Find("ArrowTile") : nullptr;
  if (!arrow) return;
  // Without this a restart would slide from wherever the last pulse had got to, with the old
  // tweens still running.
  Set_ActiveAllow();
  arrow->SetActive(true);
  arrow->localRotation = mArrowRotation;
  auto* sp = arrow->GetComponent<eng::Sprite>();
  if (sp) {
    // Flipping both axes equals a half turn; it points the arrow up, where mArrowRotation stays 0.
    sp->flipX = sp->flipY = mbArrowFlip;
    sp->alpha = 1.f;
    // The cell may be gone when the fade ends, hence the weak handle.
    eng::Tweens::Alpha(sp, 0.f, 1.f).SetOwner(this).OnComplete([w = eng::Weak<CellData>(this)] {
      if (CellData* c = w.get()) c->Set_ActiveAllow();
    });
  }
  // The travel is given for the arrow's own frame: downward falls slide toward -y on screen.
  eng::Tweens::MoveLocal(arrow, {mArrowTravel.x, mArrowTravel.y, 0}, 1.f).SetOwner(this);
}
