/*
 * Finds, fills and resets the objects of the tutorial's demonstration board. Bind looks up the
 * lists under the popup, makes missing cells and blocks from templates and records weak pointers
 * to their parts. The reset methods then work on those records alone, so Bind has to run first; on
 * an unbound board they find empty lists and do nothing. A part that the layout lacks is recorded
 * as null and skipped later. Blocks return to the position they had when bound, which for
 * generated ones comes from the grid arithmetic in CellPosition and RefillWaitPosition.
 */
#include "tutorial/MockBoard.h"

#include <string>

#include "blocks/PangBlock.h"
#include "engine/Animation.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/Widgets.h"

namespace tutorial {

namespace {

// Gives null when the root, the path or the component is missing, which lets Bind record optional
// parts without checking each one.
template <class T>
T* ComponentAt(eng::Object* root, std::string_view path) {
  eng::Object* o = root ? root->Find(path) : nullptr;
  return o ? o->GetComponent<T>() : nullptr;
}

// Does nothing when the weak pointer is empty, so optional parts need no test at the call.
void SetActive(const eng::Weak<eng::Object>& o, bool on) {
  if (eng::Object* p = o.get()) p->SetActive(on);
}

// The cells, blocks or refill blocks of a list, made from their template when the list is empty.
void Populate(eng::Object* list, const char* templatePath, int count, eng::Vec3 (*place)(int)) {
  // A list that already has children is left alone, even if it holds fewer than `count`. This also
  // keeps a second Bind from adding duplicates.
  if (!list || list->ChildCount() > 0) return;
  for (int i = 0; i < count; ++i) {
    eng::Object* o = eng::Layouts::Instantiate(templatePath, list);
    if (!o) {
      eng::LogError("Tutorial: the layout ", templatePath, " is missing; the mock board stays empty");
      return;
    }
    // The name is the index, and the child order matches it, so entry i of the bound list is cell
    // or block i.
    o->SetName(std::to_string(i));
    o->localPosition = place(i);
  }
}

// Expects a non-null object that already stands in its resting place, as its position is stored
// here for later resets.
strBlock BindBlock(eng::Object* o) {
  strBlock b;
  b.obj = o;
  b.imgBlock = ComponentAt<eng::Sprite>(o, "BaseImg");
  if (eng::Object* s = o->Find("SpriteImg")) {
    b.img2DSprite = s->GetComponent<eng::Sprite>();
    b.img2DSpriteAnim = s->GetComponent<eng::SpriteAnimation>();
    // The animated picture starts hidden; BaseImg is the one shown at rest.
    s->SetActive(false);
  }
  b.boomSpark = o->Find("BaseImg/boomSpark");
  b.finger = o->Find("finger");
  SetActive(b.boomSpark, false);
  SetActive(b.finger, false);
  b.originPos = o->localPosition;
  // Applying the sprite's own name again changes no picture but switches the sprite off when the
  // template gives it no name.
  if (eng::Sprite* s = b.imgBlock.get()) SetPicture(s, s->spriteName());
  return b;
}

// A missing list gives an empty vector. A child without a sprite still gets an entry, so indices
// keep matching the child order.
std::vector<strPiece> BindPieces(eng::Object* list) {
  std::vector<strPiece> out;
  if (!list) return out;
  for (size_t i = 0; i < list->ChildCount(); ++i) {
    eng::Object* c = list->Child(i);
    out.push_back({c, c->GetComponent<eng::Sprite>()});
  }
  return out;
}

std::vector<eng::Weak<eng::Object>> Children(eng::Object* list) {
  std::vector<eng::Weak<eng::Object>> out;
  if (list)
    for (size_t i = 0; i < list->ChildCount(); ++i) out.emplace_back(list->Child(i));
  return out;
}

}  // namespace

// The sprite is disabled for an empty name and enabled again by the next real one, so callers need
// not handle the enabled flag themselves.
void SetPicture(eng::Sprite* s, const std::string& name) {
  if (!s) return;
  s->SetSpriteName(name);
  s->SetEnabled(!name.empty());
}

// Cells count from the top left, row by row, with the middle cell 12 at the origin. Cell 0 lies at
// (-168, 168), cell 7 at (0, 84) and cell 24 at (168, -168).
eng::Vec3 MockBoard::CellPosition(int cell) {
  return {(cell % 5 - 2) * kCellPitch, (2 - cell / 5) * kCellPitch, 0};
}

// Block 22 has rowAbove 1 and waits at (0, 252), one pitch above row 0; block 3 has rowAbove 5 and
// waits at (84, 588). Block 25 has no column of its own and waits at (210, 252).
eng::Vec3 MockBoard::RefillWaitPosition(int k) {
  if (k >= 25) return {2.5f * kCellPitch, 3.f * kCellPitch, 0};
  const int rowAbove = 5 - k / 5;  // 20..24: one row above row 0, 15..19: two rows, ...
  return {(k % 5 - 2) * kCellPitch, (2 + rowAbove) * kCellPitch, 0};
}

// Without the panel, the records stay as they were. With it, each missing list just leaves its own
// records empty, which Bound() reports for blocks and cells.
void MockBoard::Bind(eng::Object* popup) {
  eng::Object* panel = popup ? popup->Find("Popup/CellBlockPanel") : nullptr;
  if (!panel) {
    eng::LogError("Tutorial: the popup has no \"Popup/CellBlockPanel\"; the mock board stays empty");
    return;
  }
  eng::Object* board = panel->Find("DefaultPanel");
  eng::Object* cells = board ? board->Find("List_Cell") : nullptr;
  eng::Object* blocks = board ? board->Find("List_Block") : nullptr;
  eng::Object* refills = board ? board->Find("List_NewBlock") : nullptr;
  // Filling comes before binding, because the loops below walk the children and BindBlock stores
  // the positions given here.
  Populate(cells, "Prefabs/UI/Tutorial/MockCell", kCells, &CellPosition);
  Populate(blocks, "Prefabs/UI/Tutorial/MockBlock", kCells, &CellPosition);
  Populate(refills, "Prefabs/UI/Tutorial/MockBlock", kRefills, &RefillWaitPosition);

  // Cleared so that binding again replaces the records instead of appending to them.
  mListBlock.clear();
  mListNewBlock.clear();
  mListCell.clear();
  if (blocks)
    for (size_t i = 0; i < blocks->ChildCount(); ++i) mListBlock.push_back(BindBlock(blocks->Child(i)));
  if (refills)
    for (size_t i = 0; i < refills->ChildCount(); ++i) mListNewBlock.push_back(BindBlock(refills->Child(i)));
  if (cells)
    for (size_t i = 0; i < cells->ChildCount(); ++i) {
      eng::Object* o = cells->Child(i);
      strCell c;
      c.obj = o;
      c.backTile = ComponentAt<eng::Sprite>(o, "BackTile");
      c.frontTile = ComponentAt<eng::Sprite>(o, "FrontTile");
      c.paintinig = o->Find("Painting/2x2");
      c.torch = o->Find("SpriteAni");
      c.goldBar = o->Find("GoldBar");
      c.cave = o->Find("Cave");
      // Both tiles start without a picture; a blank name also disables the sprite.
      SetPicture(c.frontTile.get(), "");
      SetPicture(c.backTile.get(), "");
      // A checkered board: every other cell a shade darker.
      if (auto* s = o->GetComponent<eng::Sprite>(); s && ((i / 5 + i % 5) % 2 == 1)) s->color = {0.86f, 0.92f, 0.98f, 1};
      mListCell.push_back(c);
    }

  // The blast pieces are only recorded here; HideEffects is what hides them.
  mListPangBlock = BindPieces(board ? board->Find("List_PangBlock") : nullptr);
  mListPangBlock2 = BindPieces(board ? board->Find("List_PangBlock2") : nullptr);
  mBombBlast = board ? board->Find("BombBlast") : nullptr;
  mBombBlast2 = board ? board->Find("BombBlast2") : nullptr;
  SetActive(mBombBlast, false);
  SetActive(mBombBlast2, false);
  mListColorBombBeam.clear();
  for (auto& w : Children(panel->Find("List_Beam")))
    if (eng::Object* o = w.get()) {
      // The beam component is added when the layout's object has none, so each recorded beam can
      // be driven the same way.
      ColorBombBeam* beam = o->GetComponent<ColorBombBeam>();
      if (!beam) beam = o->AddComponent<ColorBombBeam>();
      o->SetActive(false);
      mListColorBombBeam.emplace_back(beam);
    }
  mColorBombSpriteAni = panel->Find("ColorBombSpriteAni");
  mPainting = panel->Find("Painting");
  SetActive(mColorBombSpriteAni, false);
  SetActive(mPainting, false);
  mListGold = Children(panel->Find("List_Gold"));
  mListCoin = Children(panel->Find("List_Coin"));
  mDiscLabel = ComponentAt<eng::Label>(popup, "Popup/Disc/DiscLabel");
}

// Undoes what a demonstration may have done to a block: hidden, faded, moved, scaled or raised in
// depth. The picture name is not touched.
void MockBoard::SettingBlocksOriginPos() {
  for (strBlock& b : mListBlock) {
    eng::Object* o = b.obj.get();
    if (!o) continue;
    o->SetActive(true);
    if (eng::Sprite* s = b.imgBlock.get()) {
      s->depth = 7;
      s->alpha = 1;
    }
    o->localScale = {1, 1, 1};
    o->localPosition = b.originPos;
    if (eng::Sprite* s = b.img2DSprite.get()) {
      // The animation sits on its own child object, so its visibility and scale need resetting
      // apart from the block's.
      s->GetObject()->SetActive(false);
      s->GetObject()->localScale = {1, 1, 1};
    }
    SetActive(b.finger, false);
    SetActive(b.boomSpark, false);
  }
}

// Sends the refill blocks back to their waiting places, ready to drop again.
void MockBoard::SettingAddBlockOriginPos() {
  for (strBlock& b : mListNewBlock) {
    eng::Object* o = b.obj.get();
    if (!o) continue;
    o->SetActive(true);
    o->localPosition = b.originPos;
    if (eng::Sprite* s = b.img2DSprite.get()) s->GetObject()->SetActive(false);
  }
}

// Tiles are blanked rather than deactivated, so a later SetPicture is enough to show them.
void MockBoard::SettingCellInitialState() {
  if (eng::Object* p = mPainting.get()) {
    p->localScale = {1, 1, 1};
    p->SetActive(false);
  }
  for (strCell& c : mListCell) {
    SetPicture(c.backTile.get(), "");
    SetPicture(c.frontTile.get(), "");
    SetActive(c.paintinig, false);
    SetActive(c.torch, false);
  }
}

// Covers the effects a cycle may leave on screen when it is cut short or starts over.
void MockBoard::HideEffects() {
  for (auto& w : mListColorBombBeam)
    if (ColorBombBeam* beam = w.get()) beam->GetObject()->SetActive(false);
  for (auto& p : mListPangBlock2) SetActive(p.obj, false);
  for (auto& p : mListPangBlock) SetActive(p.obj, false);
  for (auto& g : mListGold) SetActive(g, false);
  for (auto& c : mListCoin) SetActive(c, false);
  SetActive(mBombBlast, false);
  SetActive(mBombBlast2, false);
  SetActive(mColorBombSpriteAni, false);
  SetActive(mPainting, false);
}

}  // namespace tutorial
