// Castella covers (one to five levels over a block, with a joined outline between neighbouring
// covers), and the two blockers that spread when they break: the ink can inks its free
// neighbours, the bubble source puts bubbles on them.
#include <algorithm>

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "board/TileHitPart.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "engine/Widgets.h"

namespace {

GameManager& GM() { return *GameManager::Instance(); }

// The number drawn on the cover is one below its level: Castella_Lv3 gives castella_level_02.
// Castella_Lv1 gets an empty name, which RefreshCastella takes as no number at all.
const char* LevelSprite(BlockType t) {
  switch (t) {
    case BlockType::Castella_Lv2: return "castella_level_01";
    case BlockType::Castella_Lv3: return "castella_level_02";
    case BlockType::Castella_Lv4: return "castella_level_03";
    case BlockType::Castella_Lv5: return "castella_level_04";
    default: return "";
  }
}

// The eight neighbours in the order up-left, up, up-right, left, right, down-left, down, down-right.
constexpr int kAround[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

void ShowSpread(const BlockData* b, BlockType kind) {
  if (!EffectManager::Exists() || !b->GetObject()) return;
  EffectManager::Instance()->AddPangEffect(GameManager::GetEffectTypeByBlockType(kind), b->GetObject()->WorldPosition(),
                                           0.5f);
}

}  // namespace

// --- Castella --------------------------------------------------------------------------------

void BlockData::CastellaSettingUpdate(TileType cellType) {
  // The arithmetic relies on the five Castella values being consecutive in both enums: the
  // Castella_Lv3 tile gives 2, and 2 above BlockType::Castella_Lv1 is the level-three cover.
  const int level = ToInt(cellType) - ToInt(TileType::Castella_Lv1);  // 0..4
  if (level < 0 || level > 4) return;
  mbCastellaShown = true;
  mBlockerType = static_cast<BlockType>(ToInt(BlockType::Castella_Lv1) + level);
  if (level == 0) {
    mbSugarShown = mType == BlockType::Sugar;
    mCastellaLevelSprite.clear();
  } else {
    mbSugarShown = false;
    mCastellaLevelSprite = LevelSprite(mBlockerType);
  }
  // Keeps the covered kind so that CastellaHit can tell what lies beneath. On entry mType must
  // still be that kind and not a cover; the sugar test above reads it too.
  Save_mType = mType;
  mType = mBlockerType;
  mBaseSpriteName.clear();
  GameManager& gm = GM();
  if (std::none_of(gm.CastellaBlock.begin(), gm.CastellaBlock.end(), [this](const auto& w) { return w.get() == this; }))
    gm.CastellaBlock.emplace_back(this);
  RefreshCastella();
}

// Peels one layer. The result is true when the last layer goes from a block without a special
// kind. It is false while layers remain, and also when a special block lies beneath, which then
// gets its saved kind back.
bool BlockData::CastellaHit() {
  GameManager& gm = GM();
  if (mType != BlockType::Castella_Lv1) {
    // Castella_Lv3 becomes Castella_Lv2 and shows castella_level_01; the next hit gives
    // Castella_Lv1, which clears the number and uncovers the sugar if there is any.
    mType = static_cast<BlockType>(ToInt(mType) - 1);
    mBlockerType = mType;
    mCastellaLevelSprite = LevelSprite(mType);
    if (mType == BlockType::Castella_Lv1) mbSugarShown = Save_mType == BlockType::Sugar;
    RefreshCastella();
    return false;
  }
  mBlockerType = BlockType::None;
  mbCastellaShown = false;
  mCastellaLevelSprite.clear();
  mCastellaPieces.fill(false);
  auto& list = gm.CastellaBlock;
  list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& w) { return !w || w.get() == this; }),
             list.end());
  bool breaks = true;
  if (mSType != SBlockType::None) {
    mType = Save_mType;
    breaks = false;
  } else if (Save_mType == BlockType::Sugar) {
    mbSugarShown = false;
    gm.CheckMissionBlockEffect(MissionType::Castella, BlockType::None, 0,
                               GetObject() ? GetObject()->WorldPosition() : eng::Vec3{});
  }
  RefreshCastella();
  CastellaCheckAndImgChange();
  return breaks;
}

// Nine cells make a row: index 22 is column 4, row 2. A neighbour off the board counts as
// uncovered, so the outline closes along the board's edge. The index must not be negative, which
// CastellaImgChange checks before calling.
void BlockData::CastellaSideCheck() {
  GameManager& gm = GM();
  BlockX = miCellIdx % 9;
  BlockY = miCellIdx / 9;
  auto castella = [&](int dx, int dy) {
    const int idx = GameManager::GetIdx(BlockX + dx, BlockY + dy);
    return idx != kNoCell && GameManager::IsCastella(gm.GetBlockData(miNo, idx));
  };
  Up = castella(0, -1);
  Down = castella(0, 1);
  Left = castella(-1, 0);
  Right = castella(1, 0);
  Up_Left = castella(-1, -1);
  Up_Right = castella(1, -1);
  Down_Left = castella(-1, 1);
  Down_Right = castella(1, 1);
}

void BlockData::CastellaImgChange() {
  if (!GameManager::IsCastella(this) || miCellIdx < 0) return;
  CastellaSideCheck();
  mCastellaPieces.fill(false);
  auto show = [this](std::string_view name) {
    for (size_t i = 0; i < kCastellaPieceNames.size(); ++i)
      if (name == kCastellaPieceNames[i]) mCastellaPieces[i] = true;
  };
  if (!Up) {
    show("Castella_Top_Center");
    // A corner is left out when the covers go on past it and end on the other side: with a cover
    // to the left and none to the right, the top shows its centre and right corner. With
    // neighbours on both sides or on neither, both corners show.
    if (!(Left && !Right)) show("Castella_Top_Left");
    if (!(Right && !Left)) show("Castella_Top_Right");
  }
  if (!Down) {
    show("Castella_Bottom_Center");
    if (!(Left && !Right)) show("Castella_Bottom_Left");
    if (!(Right && !Left)) show("Castella_Bottom_Right");
  }
  if (!Right) show("Castella_Right_Center");
  // An inner corner: the covers to the right and above are there but the diagonal one between them
  // is missing, so the outline bends around that gap.
  if (Right && Up && !Up_Right) show("Castella_Right_Top");
  if (Right && Down && !Down_Right) show("Castella_Right_Bottom");
  if (!Left) show("Castella_Left_Center");
  if (Left && Up && !Up_Left) show("Castella_Left_Top");
  if (Left && Down && !Down_Left) show("Castella_Left_Bottom");
  RefreshCastella();
}

// A block's outline depends on its eight neighbours, so a change here has to be redrawn on them as
// well as on the block itself. CastellaImgChange ignores blocks that carry no cover.
void BlockData::CastellaCheckAndImgChange() {
  GameManager& gm = GM();
  const int x = miCellIdx % 9, y = miCellIdx / 9;
  // Up, down, left, right, then the diagonals.
  const int order[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  if (miCellIdx >= 0)
    for (const auto& d : order) {
      const int idx = GameManager::GetIdx(x + d[0], y + d[1]);
      if (idx == kNoCell) continue;
      if (BlockData* b = gm.GetBlockData(miNo, idx)) b->CastellaImgChange();
    }
  CastellaImgChange();
}

bool BlockData::CastellaPiece(std::string_view name) const {
  for (size_t i = 0; i < kCastellaPieceNames.size(); ++i)
    if (name == kCastellaPieceNames[i]) return mCastellaPieces[i];
  return false;
}

void BlockData::RefreshCastella() {
  eng::Object* o = GetObject();
  eng::Object* cover = o ? o->Find("Castella") : nullptr;
  if (!cover) return;
  // Both the flag and the blocker kind must be set. Otherwise the whole cover object is switched
  // off and its children stay as they were until it is shown again.
  const bool shown = mbCastellaShown && mBlockerType != BlockType::None;
  cover->SetActive(shown);
  if (!shown) return;
  if (eng::Object* sugar = cover->Find("Sugar")) sugar->SetActive(mbSugarShown);
  if (eng::Object* level = cover->Find("CastellaLevel")) {
    level->SetActive(!mCastellaLevelSprite.empty());
    if (auto* sp = level->GetComponent<eng::Sprite>()) sp->SetSpriteName(mCastellaLevelSprite);
  }
  for (size_t i = 0; i < kCastellaPieceNames.size(); ++i)
    if (eng::Object* piece = cover->Find(kCastellaPieceNames[i])) piece->SetActive(mCastellaPieces[i]);
}

// --- Ink can ---------------------------------------------------------------------------------

bool BlockData::InkCanCheak(CellData* cell) {
  // Ink needs a cell with mFType empty and mBType set. A cell without a block qualifies too,
  // because the block's kind is tested only when there is one.
  if (!cell || cell->mFType != TileType::None || cell->mBType == TileType::None) return false;
  if (BlockData* b = GM().GetBlockData(cell->miIdx)) {
    const int t = ToInt(b->mType);
    if (GameManager::IsDisBlock(b) || t == 39 || t == 40 || (t >= 74 && t <= 80)) return false;
  }
  GM().InkSetting(cell, true);
  return true;
}

void BlockData::Ink_CanPang() {
  GameManager& gm = GM();
  ShowSpread(this, BlockType::Ink_Can);
  const int x = miCellIdx % 9, y = miCellIdx / 9;
  if (miCellIdx >= 0)
    for (const auto& d : kAround) {
      const int idx = GameManager::GetIdx(x + d[0], y + d[1]);
      if (idx != kNoCell) InkCanCheak(gm.GetCellData(miNo, idx));
    }
  // The ink edges are drawn by the ink gimmick; the cells redraw here.
  for (CellData* c : gm.InkCell)
    if (c) c->UpdateData();
  PlayBoardSound("Effect_Pang_Bubble_Cancer_SpreadBubble");
}

// --- Bubble source ---------------------------------------------------------------------------

bool BlockData::mFypeCheak(CellData* cell) {
  // Setting mFType below makes a second call on the same cell fail this test, so one spread cannot
  // list a cell twice in BubbleTotal.
  if (!cell || cell->mFType != TileType::None || cell->mBType == TileType::None) return false;
  cell->mFType = TileType::Bubble;
  cell->Bubble_Create = true;
  cell->mbBubbleShown = true;
  GM().BubbleTotal.push_back(cell);
  cell->UpdateData();
  return true;
}

void BlockData::Bubble_CancerPang() {
  GameManager& gm = GM();
  ShowSpread(this, BlockType::Bubble_CancerLv1);
  const int x = miCellIdx % 9, y = miCellIdx / 9;
  if (miCellIdx >= 0)
    for (const auto& d : kAround) {
      const int idx = GameManager::GetIdx(x + d[0], y + d[1]);
      // Unlike the ink, a bubble does not depend on the kind of block in the cell.
      if (idx != kNoCell) mFypeCheak(gm.GetCellData(miNo, idx));
    }
  PlayBoardSound("Effect_Pang_Bubble_Cancer_SpreadBubble");
}
