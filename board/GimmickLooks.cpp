/*
 * Keeps a cell's extra pictures and counters as children of its object, found again by name on
 * each call. Piece, Show and Counter make a missing child, while Hide, Shown and Picture only look
 * for one. Refresh uses them to bring the pictures into line with the cell's front tile. Fly and
 * CarryBlock move things across the board with tweens and hold weak handles, since their objects
 * may be gone at the end.
 */
#include "board/GimmickLooks.h"

#include "board/CellData.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"

namespace gimmicklook {

namespace {

eng::Object* Child(const CellData* cell, const std::string& name) {
  eng::Object* o = cell ? cell->GetObject() : nullptr;
  return o ? o->Find(name) : nullptr;
}

}  // namespace

// Walks one name per pass: for "A/B" the first pass takes "A" and moves from to 2, the second
// finds no slash, takes "B" and stops. A null root gives null.
eng::Object* MadePath(eng::Object* root, const std::string& path) {
  eng::Object* at = root;
  size_t from = 0;
  while (at) {
    const size_t slash = path.find('/', from);
    const std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    eng::Object* next = at->Find(name);
    if (!next) next = at->CreateChild(name);
    at = next;
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  return at;
}

eng::Sprite* Piece(CellData* cell, const std::string& name, int depth, eng::Vec2 size) {
  eng::Object* o = cell ? cell->GetObject() : nullptr;
  if (!o) return nullptr;
  eng::Object* p = o->Find(name);
  if (!p) {
    p = o->CreateChild(name);
    // A new piece stays hidden until its caller has set a picture and activated it; an existing
    // one keeps its state.
    p->SetActive(false);
  }
  auto* sp = p->GetComponent<eng::Sprite>();
  if (!sp) sp = p->AddComponent<eng::Sprite>();
  // Written on each call, so a reused piece follows a changed depth or size.
  sp->depth = depth;
  sp->size = size;
  return sp;
}

void Show(CellData* cell, const std::string& name, const std::string& sprite, int depth, eng::Vec2 size) {
  if (sprite.empty()) {
    Hide(cell, name);
    return;
  }
  eng::Sprite* sp = Piece(cell, name, depth, size);
  if (!sp) return;
  sp->SetSpriteName(sprite);
  sp->GetObject()->SetActive(true);
}

void Hide(CellData* cell, const std::string& name) {
  if (eng::Object* p = Child(cell, name)) p->SetActive(false);
}

bool Shown(const CellData* cell, const std::string& name) {
  eng::Object* p = Child(cell, name);
  return p && p->ActiveSelf();
}

std::string Picture(const CellData* cell, const std::string& name) {
  eng::Object* p = Child(cell, name);
  if (!p || !p->ActiveSelf()) return {};
  auto* sp = p->GetComponent<eng::Sprite>();
  return sp ? sp->spriteName() : std::string();
}

eng::Label* Counter(CellData* cell, const std::string& name, int depth) {
  eng::Object* o = cell ? cell->GetObject() : nullptr;
  if (!o) return nullptr;
  eng::Object* p = o->Find(name);
  if (!p) p = o->CreateChild(name);
  auto* l = p->GetComponent<eng::Label>();
  // The style is set only when the label is added, so later calls change nothing but the depth.
  // Unlike a piece, a new counter is not hidden here.
  if (!l) {
    l = p->AddComponent<eng::Label>();
    l->fontSize = 30;
    l->bold = true;
    l->effect = eng::TextEffect::Outline;
    l->effectColor = {0.1f, 0.1f, 0.15f, 1.f};
  }
  l->depth = depth;
  return l;
}

eng::Vec3 BoardPos(const CellData* cell) {
  const eng::Object* o = cell ? cell->GetObject() : nullptr;
  // Without an object the result is the zero position, which a caller cannot tell from a real
  // place.
  return o ? o->localPosition : eng::Vec3{};
}

void Fly(CellData* anchor, const std::string& sprite, eng::Vec3 from, eng::Vec3 to, float seconds, eng::Vec2 size) {
  eng::Object* o = anchor ? anchor->GetObject() : nullptr;
  eng::Object* board = o ? o->Parent() : nullptr;
  if (!board) return;
  // The picture hangs on the anchor's parent, so from and to use the same units as BoardPos and
  // the anchor's own position plays no part.
  eng::Object* f = board->CreateChild("GimmickFlight");
  f->localPosition = from;
  auto* sp = f->AddComponent<eng::Sprite>();
  sp->SetSpriteName(sprite);
  sp->size = size;
  sp->depth = 90;
  eng::Weak<eng::Object> w(f);
  eng::Tweens::MoveLocal(f, to, seconds).OnComplete([w] {
    if (eng::Object* g = w.get()) g->Destroy();
  });
}

}  // namespace gimmicklook

namespace gimmicklook {

// The cell must not be null. Pieces outlive the tile that needed them, so after the switch each
// one that does not belong to the present tile is hidden.
void Refresh(CellData* cell) {
  using T = TileType;
  const T f = cell->mFType;
  const int F = cell->mFrontDepth;
  switch (f) {
    case T::Ink: cell->mFrontTileSpriteName = "Ink_Tile"; break;
    case T::InkDrum: cell->mFrontTileSpriteName = "Ink_Drum"; break;
    // Two by two pictures stand on their upper-left cell; the other three cells show nothing.
    case T::Ice_Breg_UL:
      cell->mFrontTileSpriteName.clear();
      Show(cell, "IceBerg", "Ice_Berg", F + 1, {150, 150});
      // The 150 wide picture is centred on the corner its four 75 wide cells share: half a cell
      // right and half a cell down.
      if (eng::Object* o = cell->GetObject()->Find("IceBerg")) o->localPosition = {37.5f, -37.5f, 0};
      break;
    case T::Ice_Breg_UR:
    case T::Ice_Breg_DL:
    case T::Ice_Breg_DR:
    case T::FreezingVolcano_UL:
    case T::FreezingVolcano_UR:
    case T::FreezingVolcano_DL:
    case T::FreezingVolcano_DR:
    case T::BossKraken:
    case T::BossBlackPearl:
    case T::BossSirene: cell->mFrontTileSpriteName.clear(); break;
    case T::BossP1Tile:
    case T::BossP2Tile:
    case T::BossP3Tile: cell->mFrontTileSpriteName = "Tentacle_Hole"; break;
    case T::WayCoin: cell->mFrontTileSpriteName.clear(); break;
    // Other tiles keep the sprite name they already have.
    default: break;
  }
  if (f != T::Ice_Breg_UL) Hide(cell, "IceBerg");
  if (f != T::WayCoin) Hide(cell, "WayCoinObj");
  else Show(cell, "WayCoinObj", "Way_Coin", F + 1, {48, 48});
  // The range test relies on the three hole tiles being consecutive in TileType.
  if (f < T::BossP1Tile || f > T::BossP3Tile) Hide(cell, "TentacleBody");
  if (f != T::FreezingVolcano_UL) Hide(cell, "Volcano");
  // Ink edges go with the ink.
  if (f != T::Ink && f != T::InkDrum && !cell->Ink_Create)
    for (const char* e : {"Ink_Top_Center", "Ink_Top_Left", "Ink_Top_Right", "Ink_Left_Center", "Ink_Left_Top",
                          "Ink_Left_Bottom", "Ink_Right_Center", "Ink_Right_Top", "Ink_Right_Bottom", "Ink_Bottom_Center",
                          "Ink_Bottom_Left", "Ink_Bottom_Right"})
      Hide(cell, e);
}

}  // namespace gimmicklook

#include "blocks/BlockData.h"

namespace gimmicklook {

void CarryBlock(BlockData* block, CellData* to, float seconds, std::function<void()> arrived) {
  if (!block || !to || !block->GetObject()) {
    // The callback still runs, at once, so a caller waiting for the arrival is not left hanging.
    if (arrived) arrived();
    return;
  }
  // Earlier movement must end first, or it would go on setting the block's position against the
  // new tween.
  block->StopRoutine("Co_Move");
  block->StopRoutine("Co_AccelMove");
  block->mState = BlockState::Wait;
  eng::Tweens::Cancel(block->GetObject());
  eng::Weak<BlockData> wb(block);
  eng::Weak<CellData> wc(to);
  // The destination is read once, here; the flight does not follow a cell that moves later.
  eng::Tweens::MoveLocal(block->GetObject(), BoardPos(to), seconds).OnComplete([wb, wc, arrived] {
    BlockData* b = wb.get();
    CellData* c = wc.get();
    if (b && c) {
      // The block keeps its old cell index during the flight and takes the new one only now,
      // before CheckMove lets it be tested for falling from there.
      b->miCellIdx = c->miIdx;
      b->miMoveIdx = -999;
      b->mState = BlockState::CheckMove;
      b->CastellaCheckAndImgChange();
      b->UpdateData();
    }
    // Runs even when the block or the cell has gone meanwhile.
    if (arrived) arrived();
  });
}

}  // namespace gimmicklook
