// Paintings: a painting of one, two, four or nine cells lies under jewel dust. Once the dust
// is gone from all its cells it is collected: it flies to the Painting goal and counts once.
#include "board/CellData.h"
#include "board/TileHitPart.h"
#include "core/GameManager.h"

namespace {

bool IsDust(TileType t) { return t == TileType::JewelDust_Lv1 || t == TileType::JewelDust_Lv2; }

// The painting's cells around its parent (x, y), in piece order (rows, left to right), parent
// first; the size in columns and rows.
void PaintingShape(TileType kind, int& w, int& h) {
  w = h = 0;
  switch (kind) {
    case TileType::Painting_1x2: w = 1, h = 2; break;
    case TileType::Painting_2x1: w = 2, h = 1; break;
    case TileType::Painting_2x2: w = 2, h = 2; break;
    case TileType::Painting_3x3: w = 3, h = 3; break;
    default: break;
  }
}

}  // namespace

void ContraptionsPart::PaintingSetting(CellData* PaintingCell_L) {
  if (PaintingCell_L) static_cast<GameManager&>(*this).PaintingCellList.push_back(PaintingCell_L);
}

void CellData::SettingPaintingChild() {
  int w = 0, h = 0;
  PaintingShape(mFType, w, h);
  if (!w) return;
  GameManager& gm = *GameManager::Instance();
  gm.PaintingSetting(this);
  mPaintingKind = mFType;
  mListPainting.clear();
  std::vector<CellData*> pieces;
  bool whole = true;
  for (int dy = 0; dy < h; ++dy)
    for (int dx = 0; dx < w; ++dx) {
      if (!dx && !dy) continue;
      CellData* c = GameManager::IsValidCellIndex(miX + dx, miY + dy)
                        ? gm.GetCellData(miNo, GameManager::GetIdx(miX + dx, miY + dy))
                        : nullptr;
      if (!c || c->mBType == TileType::None) {
        whole = false;
        continue;
      }
      pieces.push_back(c);
      mListPainting.push_back(c->miIdx);
    }
  if (!whole) {
    mListPainting.clear();
    pieces.clear();
  }
  miPaintParentIndex = miIdx;
  mPaintingPiece = whole ? 0 : -1;
  mbPaintingShown = whole;
  for (size_t k = 0; k < pieces.size(); ++k) {
    CellData* c = pieces[k];
    c->miPaintParentIndex = miIdx;
    c->mPaintingKind = mFType;
    c->mPaintingPiece = static_cast<int>(k) + 1;
    c->mbPaintingShown = true;
    // A piece cell marked as such in the map is a plain cell under its dust.
    if (c->mFType == TileType::Painting_Child) c->mFType = TileType::None;
    c->UpdateData();
  }
  mFType = TileType::None;
  UpdateData();
}

TileType CellData::CheckPaintType() const { return mPaintingPiece == 0 ? mPaintingKind : TileType::None; }

void GimmickPassPart::PaintingClearCheak() {
  GameManager& gm = static_cast<GameManager&>(*this);
  for (CellData* p : PaintingCellList) {
    if (!p || p->miNo != gm.miCurFieldMapsIndex || IsDust(p->mBType) || p->mListPainting.empty()) continue;
    bool dust = false;
    for (int idx : p->mListPainting)
      if (const CellData* c = gm.GetCellData(idx); c && IsDust(c->mBType)) dust = true;
    if (dust) continue;
    PlayBoardSound("Effect_Pang_Paint");
    const TileType kind = p->CheckPaintType();
    // The picture flies from its middle.
    eng::Vec3 at = p->GetObject() ? p->GetObject()->WorldPosition() : eng::Vec3{};
    int n = 1;
    for (int idx : p->mListPainting)
      if (const CellData* c = gm.GetCellData(idx); c && c->GetObject()) {
        at = at + c->GetObject()->WorldPosition();
        ++n;
      }
    at = at * (1.f / static_cast<float>(n));
    gm.CheckMissionBlockEffect(MissionType::Painting, BlockType::None, ToInt(kind), at);
    const std::vector<int> pieces = p->mListPainting;
    p->mListPainting.clear();
    p->mbPaintingShown = false;
    p->RefreshContraptions();
    for (int idx : pieces)
      if (CellData* c = gm.GetCellData(idx)) {
        c->mbPaintingShown = false;
        c->RefreshContraptions();
      }
  }
}
