// The board build's share for thorns, ghosts, random boxes, belts, geysers, cannons, rockets,
// scrolls, crayon boxes and paintings: their registries emptied, their tiles read while a
// map's cells load, and their set-up once a map stands.
#include "board/CellData.h"
#include "core/GameManager.h"

// Rebuilds the gimmick state in three steps whose order matters. The clear must come first,
// because loading appends to GhostList without looking for duplicates. Loading then handles each
// cell from its own tiles, and set-up walks the 81 cells of one map last.
void ContraptionsPart::ClearContraptions() {
  GameManager& gm = static_cast<GameManager&>(*this);
  ThornList.clear();
  gm.GhostList.clear();
  GhostIndexInit = 0;
  // A count left over from the previous board would keep input waiting.
  miGhostMovesInFlight = 0;
  gm.GhostMoveStart = false;
  gm.ScrollStartCellindex.clear();
  gm.PaintingCellList.clear();
  // The loop runs over pointers, since a braced list of the vectors themselves would hold copies.
  for (auto* l : {&RocketRCellList, &RocketOCellList, &RocketYCellList, &RocketGCellList, &RocketBCellList,
                  &RocketPCellList})
    l->clear();
  gm.bProgressConveyer = false;
  gm.checkFiringCannon = false;
  gm.checkReadyFireCannon = false;
}

void CellData::LoadContraptionTile() {
  GameManager& gm = *GameManager::Instance();
  switch (mFType) {
    case TileType::Ghost:
      mbGhostShown = true;
      gm.GhostList.push_back(this);
      break;
    case TileType::Crayon_UL_5: CrayonSetting(BlockType::None); break;
    case TileType::Crayon_UL_R: CrayonSetting(BlockType::RedBlock); break;
    case TileType::Crayon_UL_Y: CrayonSetting(BlockType::YellowBlock); break;
    case TileType::Crayon_UL_G: CrayonSetting(BlockType::GreenBlock); break;
    case TileType::Crayon_UL_B: CrayonSetting(BlockType::BlueBlock); break;
    case TileType::Crayon_UL_P: CrayonSetting(BlockType::PurpleBlock); break;
    case TileType::Geysers_UL: GeysersStateSetting(0); break;
    default:
      // The remainder drops the colour and keeps the state: a tile 4 places after Cannon_Wait
      // gives 4 % 3 = 1, started.
      if (GameManager::IsCannonCell(mFType)) SettingCannonSpriteAni((ToInt(mFType) - ToInt(TileType::Cannon_Wait)) % 3);
      break;
  }
  // Thorns sit in the back tile, so this check applies whatever the front tile was.
  if (mBType == TileType::Thorn) gm.ThornAllSetting(this);
}

void ContraptionsPart::SetUpContraptions(int iNo) {
  GameManager& gm = static_cast<GameManager&>(*this);
  const MapData* map = gm.GetStageMapData(iNo);
  bool paintings = false;
  if (map)
    for (MissionType t : map->m_ListMissionType) paintings = paintings || t == MissionType::Painting;
  for (int i = 0; i < 81; ++i) {
    CellData* c = gm.GetCellData(iNo, i);
    if (!c) continue;
    if (paintings) c->SettingPaintingChild();
    if (c->mFType == TileType::RandomDisBlockBox) c->ChangeRandomColorDisBlock();
  }
  // A second pass, so every random box is handled before any scroll or rocket.
  for (int i = 0; i < 81; ++i) {
    CellData* c = gm.GetCellData(iNo, i);
    if (!c) continue;
    if (c->mFType == TileType::HangingScroll_Start) c->SetScroll(i);
    c->SetRocketCell(c->mFType);
  }
}
