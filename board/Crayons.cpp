// Crayon boxes: a 2 by 2 box holds five crayons, one of each of five colours or five of one
// colour. A hit by a burst of a crayon's colour uses that crayon up and flies it to the Crayon
// goal; a box whose five crayons are used is finished and leaves the board, and its four cells
// take blocks. The Crayon goal counts the crayons still in boxes.
#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "board/TileHitPart.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"

namespace {

bool IsCrayonTile(TileType t) { return t >= TileType::Crayon_UL_5 && t <= TileType::Crayon_UL_P; }

// The crayon picture of colour `colour` on the box (its world position, for the flight).
eng::Vec3 CrayonPosition(const CellData* box) {
  return box && box->GetObject() ? box->GetObject()->WorldPosition() : eng::Vec3{};
}

}  // namespace

void CellData::CrayonSetting(BlockType _Color) {
  CrayonColorCheckDic.clear();
  CrayonOneColorCheck.clear();
  mbCrayonBoxGone = false;
  if (_Color == BlockType::None) {
    OneColor = BlockType::None;
    FiveCount = 0;
    for (BlockType c : {BlockType::RedBlock, BlockType::BlueBlock, BlockType::GreenBlock, BlockType::YellowBlock,
                        BlockType::PurpleBlock})
      CrayonColorCheckDic[c] = false;
  } else if (_Color == BlockType::RedBlock || _Color == BlockType::YellowBlock || _Color == BlockType::GreenBlock ||
             _Color == BlockType::BlueBlock || _Color == BlockType::PurpleBlock) {
    OneColor = _Color;
    for (int k = 0; k < 5; ++k) CrayonOneColorCheck[k] = _Color;
  }
  RefreshContraptions();
}

bool CellData::CrayonBoxDone() const {
  if (mFType == TileType::Crayon_UL_5) {
    for (const auto& [c, used] : CrayonColorCheckDic)
      if (!used) return false;
    return !CrayonColorCheckDic.empty();
  }
  for (const auto& [k, c] : CrayonOneColorCheck)
    if (c != BlockType::None) return false;
  return !CrayonOneColorCheck.empty();
}

void CellData::CheckCrayon(int _miIndex, BlockType CheckColor) {
  GameManager& gm = *GameManager::Instance();
  CellData* box = gm.GetCellData(_miIndex);
  if (!box || !IsCrayonTile(box->mFType) || box->mbCrayonBoxGone) return;
  const BlockType colour = GameManager::GetNormalBlockType(CheckColor);
  bool used = false;
  if (box->mFType == TileType::Crayon_UL_5) {
    auto it = box->CrayonColorCheckDic.find(colour);
    if (it != box->CrayonColorCheckDic.end() && !it->second) {
      it->second = true;
      box->FiveCount += 1;
      used = true;
    }
  } else if (colour == box->OneColor) {
    for (int k = 0; k < 5 && !used; ++k)
      if (box->CrayonOneColorCheck[k] != BlockType::None) {
        box->CrayonOneColorCheck[k] = BlockType::None;
        used = true;
      }
  }
  if (!used) return;
  PlayBoardSound("Effect_Pang_Crayon");
  gm.CheckMissionBlockEffect(MissionType::Crayon, BlockType::None, 0, CrayonPosition(box));
  box->RefreshContraptions();
  if (!box->CrayonBoxDone()) return;

  // Finished: the box leaves the board and its cells take blocks.
  box->mbCrayonBoxGone = true;
  PlayBoardSound("Effect_Pang_CrayonBox");
  if (EffectManager::Exists())
    EffectManager::Instance()->AddPangEffect(EffectType::BoostChange, CrayonPosition(box), 0.1f);
  const int parent = box->miIdx;
  for (int i = 0; i < 81; ++i) {
    CellData* c = gm.GetCellData(i);
    if (!c || (i != parent && c->mIBigCRayonParentIndex != parent) || !IsCrayonTile(c->mFType)) continue;
    c->mFType = TileType::None;
    c->mIBigCRayonParentIndex = -1;
    gm.RequestRefill(c);
    c->UpdateData();
  }
  box->RefreshContraptions();
}

int ContraptionsPart::GetRemainCrayonCount() const {
  const GameManager& gm = static_cast<const GameManager&>(*this);
  int left = 0;
  for (int i = 0; i < 81; ++i) {
    const CellData* c = gm.GetCellData(i);
    if (!c || c->mIBigCRayonParentIndex != i || !IsCrayonTile(c->mFType)) continue;
    for (const auto& [k, used] : c->CrayonColorCheckDic) left += used ? 0 : 1;
    for (const auto& [k, colour] : c->CrayonOneColorCheck) left += colour != BlockType::None ? 1 : 0;
  }
  return left;
}
