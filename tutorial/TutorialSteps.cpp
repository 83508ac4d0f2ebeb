// The step kit of the tutorial's demonstrations: how each kind of step moves, hides and re-skins
// the mock board. Every tween and delayed call here is owned by the popup.
#include <algorithm>

#include "blocks/PangBlock.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "engine/Animation.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "tutorial/TutorialPopupUI.h"

using tutorial::Dir;
using tutorial::Piece;
using tutorial::Step;
using tutorial::StepKind;
using tutorial::strBlock;

namespace {

// Distance in local units, shared by the line blasts and the wide blasts. LineBlast covers it in
// 0.8 s, 1000 units a second, and WideFly in 0.6 s, so changing it alters both speeds.
constexpr float kBlastTravel = 800.f;
// The burst effects at the size they have on the board; their pictures are drawn at unit scale.
constexpr float kEffectScale = 1.f;
// Local height of an open door above its closed position at zero; DoorMove uses it both as the end
// of opening and the start of closing.
constexpr float kDoorTravel = 75.f;

// Turns a direction into an offset to add to a local position, with y growing upwards: Left with
// 800 gives {-800, 0, 0}.
eng::Vec3 Towards(Dir d, float distance) {
  switch (d) {
    case Dir::Up: return {0, distance, 0};
    case Dir::Down: return {0, -distance, 0};
    case Dir::Right: return {distance, 0, 0};
    case Dir::Left: return {-distance, 0, 0};
  }
  // Reached only when the value is none of the four directions; the zero offset then leaves a
  // blast where it started.
  return {};
}

// Takes the weak reference itself, so callers and delayed calls can pass an object that may
// already be gone; nothing happens then.
void SetActive(const eng::Weak<eng::Object>& o, bool on) {
  if (eng::Object* p = o.get()) p->SetActive(on);
}

// Bounds-checked lookup that gives null for a bad index, so steps with missing data fall through
// quietly. The negative test must come before the cast, since -1 as size_t would be huge. The
// pointer is valid only while the vector isn't resized.
template <class T>
T* At(std::vector<T>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? &v[static_cast<size_t>(i)] : nullptr;
}

// Accepts null so that a failed lookup can be passed straight in, leaving callers a single check
// on the sprite.
eng::Sprite* SpriteOf(eng::Object* o) { return o ? o->GetComponent<eng::Sprite>() : nullptr; }

void SetImage(strBlock* b, const std::string& name) {
  if (b) tutorial::SetPicture(b->imgBlock.get(), name);
}

// Sets alpha as well as activating, because the Swap step fades the finger to 0 and leaves it
// active; without the reset a second showing would be invisible.
void ShowFinger(strBlock* b) {
  if (!b) return;
  if (eng::Object* f = b->finger.get()) {
    f->SetActive(true);
    if (eng::Sprite* s = SpriteOf(f)) s->alpha = 1;
  }
}

}  // namespace

// The refill flag selects the list, so index 3 names two different blocks depending on it. An
// index outside the chosen list gives null, which callers must check.
strBlock* TutorialPopupUI::PieceRecord(const Piece& p) {
  return p.refill ? At(board.mListNewBlock, p.index) : At(board.mListBlock, p.index);
}

// A bad cell index, or a cell whose object is gone, falls back to the popup's own position.
// RunStep relies on this: a step without cells passes -1 and still gets a usable point.
eng::Vec3 TutorialPopupUI::CellWorld(int cell) const {
  if (cell >= 0 && cell < static_cast<int>(board.mListCell.size()))
    if (eng::Object* o = board.mListCell[static_cast<size_t>(cell)].obj.get()) return o->WorldPosition();
  return GetObject()->WorldPosition();
}

// Blocks move by local position, refill blocks by world position; both ignore the time scale.
void TutorialPopupUI::MovePiece(const Piece& p, int cell, float duration, std::function<void()> done) {
  strBlock* b = PieceRecord(p);
  eng::Object* o = b ? b->obj.get() : nullptr;
  // Returning here drops the callback too, so follow-up work passed as done doesn't run for a
  // missing piece.
  if (!o) return;
  const eng::Vec3 world = CellWorld(cell);
  // The local tween needs its target in the parent's space; without a parent, local and world are
  // the same. The target is worked out once at the start, so a cell that moves during the tween
  // isn't followed.
  eng::Tween t = p.refill ? eng::Tweens::Move(o, world, duration)
                          : eng::Tweens::MoveLocal(o, o->Parent() ? o->Parent()->WorldToLocal(world) : world, duration);
  t.SetIgnoreTimeScale().SetOwner(this);
  if (done) t.OnComplete(std::move(done));
}

// Dresses the board from a layout. Apart from the flying gold and coins it switches nothing off,
// so sparks, special sprites or markers left on by earlier steps stay on unless cleared elsewhere.
void TutorialPopupUI::ApplyLayout(const tutorial::Layout& layout) {
  const std::vector<std::string> pictures = tutorial::BlockPictures(layout);
  // Stops at the shorter of the two lists, so blocks beyond the supplied pictures keep what they
  // had.
  for (size_t i = 0; i < board.mListBlock.size() && i < pictures.size(); ++i)
    SetImage(&board.mListBlock[i], pictures[i]);
  for (const auto& [k, word] : layout.refills) SetImage(At(board.mListNewBlock, k), tutorial::PictureOfWord(word));
  for (const auto& [c, name] : layout.backTiles)
    if (auto* cell = At(board.mListCell, c))
      tutorial::SetPicture(cell->backTile.get(), name);
  for (const auto& [c, name] : layout.frontTiles)
    if (auto* cell = At(board.mListCell, c))
      tutorial::SetPicture(cell->frontTile.get(), name);
  // Must follow the picture loops above, which would otherwise overwrite the image set here for a
  // block that carries a special.
  for (const tutorial::Special& sp : layout.specials)
    if (strBlock* b = PieceRecord(sp.piece)) {
      SetImage(b, "");
      if (eng::Sprite* s = b->img2DSprite.get()) s->GetObject()->SetActive(true);
      SetSpriteData(sp.spriteIndex, sp.piece.index);
    }
  for (int i : layout.sparks)
    if (strBlock* b = At(board.mListBlock, i)) SetActive(b->boomSpark, true);
  ShowFinger(PieceRecord(layout.finger));
  // These fingers only get their alpha back and aren't activated, unlike the one shown above.
  for (const Piece& p : layout.readyFingers)
    if (strBlock* b = PieceRecord(p))
      if (eng::Sprite* s = SpriteOf(b->finger.get())) s->alpha = 1;
  for (int c : layout.goalMarkers)
    if (auto* cell = At(board.mListCell, c))
      if (eng::Object* o = cell->obj.get())
        if (eng::Object* m = o->Find("GoalTile/GoalTile_D")) m->SetActive(true);
  for (int c : layout.paintingPieces)
    if (auto* cell = At(board.mListCell, c)) SetActive(cell->paintinig, true);
  if (layout.goldBars) {
    // Cell 6 holds the gold bars here and in GoldBarMove; the two must agree.
    if (auto* cell = At(board.mListCell, 6))
      if (eng::Object* holder = cell->goldBar.get()) {
        holder->SetActive(true);
        // GoldBarMove hides a bar when its flight starts, so each child is switched back on for
        // the next run.
        for (size_t i = 0; i < holder->ChildCount(); ++i) holder->Child(i)->SetActive(true);
      }
    // Flights end with alpha at 0, and one cut short can leave an object enlarged and visible.
    // Hiding it and restoring scale and alpha readies it for the next flight.
    for (auto* list : {&board.mListGold, &board.mListCoin})
      for (auto& w : *list)
        if (eng::Object* o = w.get()) {
          o->SetActive(false);
          o->localScale = {1, 1, 1};
          if (eng::Sprite* s = SpriteOf(o)) s->alpha = 1;
        }
  }
  for (const auto& [c, open] : layout.caves)
    if (auto* cell = At(board.mListCell, c))
      if (eng::Object* cave = cell->cave.get()) {
        cave->SetActive(true);
        if (eng::Object* door = cave->Find("Door")) {
          // An open door keeps its position because a fill of 0 already leaves nothing to see; a
          // closed one must return to zero, as an earlier opening may have left it raised.
          if (!open) door->localPosition = {0, 0, 0};
          if (eng::Sprite* s = SpriteOf(door)) s->fillAmount = open ? 0.f : 1.f;
        }
      }
}

// ---------------------------------------------------------------------------------------------
// Pictures and effects

void TutorialPopupUI::SetSpriteData(int spriteIndex, int blockIndex) {
  // Copies the frame and animation from a shared lookup entry onto a board block. The index is
  // checked against each array separately, so the still picture can change while the animation
  // stays as it was.
  GameManager* gm = GameManager::Instance();
  strBlock* b = At(board.mListBlock, blockIndex);
  if (!b || spriteIndex < 0) return;
  const size_t i = static_cast<size_t>(spriteIndex);
  if (eng::Sprite* dst = b->img2DSprite.get(); dst && i < gm->mSpriteBlockArray.size())
    if (eng::Sprite* src = gm->mSpriteBlockArray[i].get()) dst->SetSpriteName(src->spriteName());
  if (eng::SpriteAnimation* dst = b->img2DSpriteAnim.get(); dst && i < gm->mSpriteBlockAnimationArray.size())
    if (eng::SpriteAnimation* src = gm->mSpriteBlockAnimationArray[i].get()) {
      dst->SetFrames(src->frames);
      dst->framesPerSecond = src->framesPerSecond;
      dst->loop = true;
      // Restarts from the first frame, so the new frames don't carry on from wherever the previous
      // animation had got to.
      dst->ResetToBeginning();
    }
}

void TutorialPopupUI::SettingSpriteAni(BlockType type, SBlockType stype, int index) {
  // Staying at -1 marks a type without a line sprite, which keeps it out of the index arithmetic
  // below.
  int colour = -1;  // the order of the sprite lookup arrays
  switch (type) {
    case BlockType::BlueBlock: colour = 0; break;
    case BlockType::GreenBlock: colour = 1; break;
    case BlockType::OrangeBlock: colour = 2; break;
    case BlockType::PurpleBlock: colour = 3; break;
    case BlockType::RedBlock: colour = 4; break;
    case BlockType::YellowBlock: colour = 5; break;
    default: break;
  }
  // Each colour takes two neighbouring entries, horizontal then vertical: orange is 2, so its
  // vertical sprite is 2 * 2 + 1 = 5. Six colours fill 0 to 11, which leaves 12 for the colour
  // bomb. Other combinations change nothing.
  if (colour >= 0 && (stype == SBlockType::HLine || stype == SBlockType::VLine))
    SetSpriteData(colour * 2 + (stype == SBlockType::VLine ? 1 : 0), index);
  else if ((type == BlockType::Bomb01 || type == BlockType::ColorBomb) && stype == SBlockType::ColorBomb)
    SetSpriteData(12, index);
}

void TutorialPopupUI::TutorialAddEffect(BlockType _blockType, eng::Vec3 _pos, float _scale) {
  // No effect is started while the popup is hidden or when the effect manager doesn't exist;
  // checking Exists first avoids asking for an instance that isn't there.
  if (!GetObject()->ActiveInHierarchy() || !EffectManager::Exists()) return;
  // Each started effect is recorded in this list, which the tile overload below shares.
  m_listHideEffect.emplace_back(
      EffectManager::Instance()->AddPangEffect(GameManager::GetEffectTypeByBlockType(_blockType), _pos, _scale));
}

void TutorialPopupUI::TutorialAddEffect(TileType _tileType, eng::Vec3 _pos, float _scale) {
  if (!GetObject()->ActiveInHierarchy() || !EffectManager::Exists()) return;
  m_listHideEffect.emplace_back(
      EffectManager::Instance()->AddPangEffect(GameManager::GetEffectTypeByBlockType(_tileType), _pos, _scale));
}

// Moves the one shared blast object into place and hides it after 0.2 s. A second call within that
// time moves the same object, and the first call's timer then hides it early.
void TutorialPopupUI::TutorialAddPangBombEffect(eng::Vec3 _position) {
  eng::Object* blast = board.mBombBlast.get();
  if (!blast) return;
  blast->SetWorldPosition(_position);
  blast->SetActive(true);
  // The delayed call holds a weak reference because the object may be destroyed before the 0.2 s
  // are over.
  eng::Weak<eng::Object> w(blast);
  Invoke(0.2f, [w] { SetActive(w, false); });
}

// Works like the single-bomb version but on its own object, so the two blasts can be visible
// together without hiding each other.
void TutorialPopupUI::TutorialAddBombBombPangEffect(eng::Vec3 _position) {
  eng::Object* blast = board.mBombBlast2.get();
  if (!blast) return;
  blast->SetWorldPosition(_position);
  blast->SetActive(true);
  eng::Weak<eng::Object> w(blast);
  Invoke(0.2f, [w] { SetActive(w, false); });
}

// ---------------------------------------------------------------------------------------------
// Movers

namespace {

// Grows to 2 over 1 s, then fades out while it flies to `to` over 0.8 s; then scale 1, hidden.
void GrowAndFly(TutorialPopupUI* owner, eng::Object* o, eng::Sprite* picture, eng::Vec3 to, std::function<void()> after) {
  // The callbacks run up to 1.8 s later, so they hold weak references and look everything up again
  // instead of keeping raw pointers.
  eng::Weak<eng::Object> wo(o);
  eng::Weak<eng::Sprite> wp(picture);
  eng::Weak<TutorialPopupUI> self(owner);
  eng::Tweens::Scale(o, 2.f, 1.f).SetEase(eng::Ease::InOutCubic).SetOwner(owner).OnComplete([wo, wp, self, to, after] {
    TutorialPopupUI* p = self.get();
    eng::Object* obj = wo.get();
    // If the popup or the object is gone after the growth, the chain ends here and neither the
    // flight nor the after callback runs.
    if (!p || !obj) return;
    if (eng::Sprite* s = wp.get()) eng::Tweens::Alpha(s, 0.f, 0.8f).From(1.f).SetEase(eng::Ease::InOutCubic).SetOwner(p);
    eng::Tweens::Move(obj, to, 0.8f).SetEase(eng::Ease::InOutCubic).SetOwner(p).OnComplete([wo, after] {
      // Runs before the object is reset and hidden, at the moment of landing. Alpha isn't restored
      // here, so the next user of the object has to do that.
      if (after) after();
      if (eng::Object* q = wo.get()) {
        q->localScale = {1, 1, 1};
        q->SetActive(false);
      }
    });
  });
}

// A missing block gives the world origin, so flights towards an absent target head for {0, 0, 0}.
eng::Vec3 WorldOf(const strBlock* b) {
  eng::Object* o = b ? b->obj.get() : nullptr;
  return o ? o->WorldPosition() : eng::Vec3{};
}

}  // namespace

void TutorialPopupUI::BlockFloatMove(const Piece& piece) {
  strBlock* b = PieceRecord(piece);
  eng::Object* o = b ? b->obj.get() : nullptr;
  eng::Sprite* img = b ? b->imgBlock.get() : nullptr;
  if (!o || !img) return;
  img->alpha = 1;
  // Raised for the flight so the block draws above lower depths; the landing callback puts it back
  // to 7.
  img->depth = 20;
  eng::Weak<eng::Sprite> wi(img);
  // The destination is the present position of refill block 25, read once before the growth
  // begins.
  GrowAndFly(this, o, img, WorldOf(At(board.mListNewBlock, 25)), [wi] {
    if (eng::Sprite* s = wi.get()) s->depth = 7;
  });
}

void TutorialPopupUI::GoldBarMove(int index) {
  auto* cell = At(board.mListCell, 6);
  eng::Object* holder = cell ? cell->goldBar.get() : nullptr;
  auto* gold = At(board.mListGold, index);
  eng::Object* g = gold ? gold->get() : nullptr;
  // One index picks both the loose gold and the holder's child. At has already rejected negative
  // values, so only the upper bound on the children remains to be checked.
  if (!holder || !g || index >= static_cast<int>(holder->ChildCount())) return;
  eng::Object* bar = holder->Child(static_cast<size_t>(index));
  // The loose gold takes over the bar's place before the bar is hidden, so the swap isn't visible.
  g->SetWorldPosition(bar->WorldPosition());
  g->SetActive(true);
  bar->SetActive(false);
  GrowAndFly(this, g, SpriteOf(g), WorldOf(At(board.mListNewBlock, 17)), {});
}

void TutorialPopupUI::BagCoinMove(int coinIndex, int cellIndex) {
  auto* coin = At(board.mListCoin, coinIndex);
  eng::Object* c = coin ? coin->get() : nullptr;
  if (!c) return;
  // The previous flight faded the coin to 0, and the growth phase doesn't touch alpha, so without
  // this a reused coin would grow unseen.
  if (eng::Sprite* s = SpriteOf(c)) s->alpha = 1;
  c->SetWorldPosition(CellWorld(cellIndex));
  c->SetActive(true);
  GrowAndFly(this, c, SpriteOf(c), WorldOf(At(board.mListNewBlock, 17)), {});
}

void TutorialPopupUI::DoorMove(TileType _type, int _index) {
  // Other tile types have no door motion, and the else branch further down depends on only these
  // two getting through.
  if (_type != TileType::Cave_Open && _type != TileType::Cave_Close) return;
  auto* cell = At(board.mListCell, _index);
  eng::Object* cave = cell ? cell->cave.get() : nullptr;
  eng::Object* door = cave ? cave->Find("Door") : nullptr;
  eng::Sprite* s = SpriteOf(door);
  if (!door || !s) return;
  eng::Weak<eng::Sprite> ws(s);
  auto fill = [ws](float v) {
    if (eng::Sprite* sp = ws.get()) sp->fillAmount = v;
  };
  if (_type == TileType::Cave_Open) {
    // Both directions set their starting position outright, so the motion looks the same wherever
    // an earlier tween left the door.
    door->localPosition = {0, 0, 0};
    eng::Tweens::MoveLocal(door, {0, kDoorTravel, 0}, 0.3f).SetEase(eng::Ease::Linear).SetOwner(this);
    // The fill empties in 0.25 s, slightly before the 0.3 s slide ends, so the door has vanished
    // by the time it stops.
    eng::Tweens::Value(1.f, 0.f, 0.25f, fill).SetTarget(door).SetOwner(this);
  } else {
    door->localPosition = {0, kDoorTravel, 0};
    eng::Tweens::MoveLocal(door, {0, 0, 0}, 0.3f).SetEase(eng::Ease::OutBounce).SetOwner(this);
    eng::Tweens::Value(0.f, 1.f, 0.3f, fill).SetEase(eng::Ease::OutBounce).SetTarget(door).SetOwner(this);
  }
}

// ---------------------------------------------------------------------------------------------
// One step

void TutorialPopupUI::RunStep(const Step& st) {
  // An empty cell list becomes -1, which CellWorld turns into the popup's position and At turns
  // into null.
  auto cell0 = [&st] { return st.cells.empty() ? -1 : st.cells[0]; };
  auto piece0 = [&st, this]() -> strBlock* { return st.pieces.empty() ? nullptr : PieceRecord(st.pieces[0]); };
  switch (st.kind) {
    case StepKind::Swap: {
      // Piece i travels to cell i, so both lists need two entries before they are indexed.
      if (st.pieces.size() < 2 || st.cells.size() < 2) return;
      strBlock* lead = PieceRecord(st.pieces[0]);
      ShowFinger(lead);
      eng::Weak<eng::Object> finger(lead ? lead->finger : eng::Weak<eng::Object>{});
      eng::Weak<TutorialPopupUI> self(this);
      for (int i = 0; i < 2; ++i) {
        const Piece& p = st.pieces[static_cast<size_t>(i)];
        const float d = p.refill ? 0.2f : 0.3f;
        std::function<void()> done;
        // Only the lead piece showed a finger, so only its arrival fades one out, over 0.2 s.
        if (i == 0)
          done = [finger, self] {
            eng::Sprite* s = SpriteOf(finger.get());
            if (s && self) eng::Tweens::Alpha(s, 0.f, 0.2f).From(1.f).SetOwner(self.get());
          };
        MovePiece(p, st.cells[static_cast<size_t>(i)], d, std::move(done));
      }
      return;
    }
    case StepKind::Merge: {
      const int at = cell0();
      eng::Weak<TutorialPopupUI> self(this);
      // The arrival callback reads the step through this pointer 0.2 s later, so the step must
      // stay alive at the same address until then; don't pass a temporary.
      const Step* step = &st;
      for (size_t i = 0; i < st.pieces.size(); ++i) {
        std::function<void()> arrived;
        // All pieces fly for the same 0.2 s to one cell, so the last one's callback serves the
        // whole group and the merge result appears once. If that last piece is missing, no result
        // appears.
        if (i + 1 == st.pieces.size())
          arrived = [self, step, at] {
            TutorialPopupUI* p = self.get();
            if (!p) return;
            // Done before the special is dressed, because the special may be one of the merged
            // pieces and would lose its new picture otherwise.
            for (const Piece& m : step->pieces) SetImage(p->PieceRecord(m), "");
            strBlock* sp = p->PieceRecord(step->special.piece);
            // An index of 0 or more shows the animated sprite; a negative one shows the framed
            // picture with a spark instead.
            if (sp && step->special.spriteIndex >= 0) {
              SetImage(sp, "");
              if (eng::Sprite* s = sp->img2DSprite.get()) s->GetObject()->SetActive(true);
              p->SetSpriteData(step->special.spriteIndex, step->special.piece.index);
            } else if (sp) {
              SetImage(sp, "BlueFrame");
              SetActive(sp->boomSpark, true);
            }
            p->TutorialAddEffect(step->block, p->CellWorld(at), kEffectScale);
          };
        MovePiece(st.pieces[i], at, 0.2f, std::move(arrived));
      }
      return;
    }
    case StepKind::Burst:
      for (const Piece& p : st.pieces)
        if (strBlock* b = PieceRecord(p)) {
          // Clears all three layers a block can show, picture, special sprite and spark, since any
          // of them may be on.
          SetImage(b, "");
          if (eng::Sprite* s = b->img2DSprite.get()) s->GetObject()->SetActive(false);
          SetActive(b->boomSpark, false);
        }
      return;
    case StepKind::Effect:
      for (int c : st.cells) TutorialAddEffect(st.block, CellWorld(c), kEffectScale);
      return;
    case StepKind::TileEffect:
      for (int c : st.cells) TutorialAddEffect(st.tile, CellWorld(c), kEffectScale);
      return;
    case StepKind::Fall:
    case StepKind::Refill: {
      // A duration of 0 or less means the default: 0.3 s for a fall, 0.4 s for a refill. Only the
      // first piece moves, so several falling blocks need several steps.
      const float d = st.duration > 0 ? st.duration : (st.kind == StepKind::Fall ? 0.3f : 0.4f);
      if (!st.pieces.empty()) MovePiece(st.pieces[0], cell0(), d);
      return;
    }
    case StepKind::LineBlast: {
      auto* piece = At(board.mListPangBlock, st.value);
      eng::Object* o = piece ? piece->obj.get() : nullptr;
      strBlock* from = piece0();
      if (!o || !from) return;
      // The world position must be set before the tween is built, because its target is added to
      // the local position this produces.
      o->SetWorldPosition(WorldOf(from));
      o->localScale = {1, 1, 1};
      tutorial::SetPicture(piece->imgBlock.get(), st.name);
      o->SetActive(true);
      eng::Weak<eng::Object> w(o);
      eng::Tweens::MoveLocal(o, o->localPosition + Towards(st.dir, kBlastTravel), 0.8f).SetOwner(this).OnComplete([w] {
        if (eng::Object* q = w.get()) {
          q->SetWorldPosition({0, 0, 0});
          q->SetActive(false);
        }
      });
      return;
    }
    case StepKind::WidePlace:
      // In the three wide steps the numbers in cells or value index the wide blast pieces, not
      // board cells. They belong in the order place, grow, fly: this one sets position and a 0.1
      // scale but doesn't activate anything.
      for (int i : st.cells)
        if (auto* piece = At(board.mListPangBlock2, i))
          if (eng::Object* o = piece->obj.get()) {
            o->SetWorldPosition(WorldOf(piece0()));
            o->localScale = {0.1f, 0.1f, 0.1f};
          }
      return;
    case StepKind::WideGrow:
      for (int i : st.cells)
        if (auto* piece = At(board.mListPangBlock2, i))
          if (eng::Object* o = piece->obj.get()) {
            o->SetActive(true);
            // Grows from the current scale, so without WidePlace beforehand the piece would start
            // from whatever size it last had.
            eng::Tweens::Scale(o, 1.5f, 0.5f).SetEase(eng::Ease::OutQuad).SetOwner(this);
          }
      return;
    case StepKind::WideFly: {
      auto* piece = At(board.mListPangBlock2, st.value);
      eng::Object* o = piece ? piece->obj.get() : nullptr;
      if (!o) return;
      eng::Weak<eng::Object> w(o);
      // Flies one piece, chosen by value, from its present position; a blast in two directions
      // takes two of these steps.
      eng::Tweens::MoveLocal(o, o->localPosition + Towards(st.dir, kBlastTravel), 0.6f).SetOwner(this).OnComplete([w] {
        if (eng::Object* q = w.get()) {
          q->SetWorldPosition({0, 0, 0});
          q->SetActive(false);
        }
      });
      return;
    }
    case StepKind::BombBlast:
      // Value 2 selects the second blast object; every other value uses the first.
      if (st.value == 2) TutorialAddBombBombPangEffect(CellWorld(cell0()));
      else TutorialAddPangBombEffect(CellWorld(cell0()));
      return;
    case StepKind::ColourBomb:
      // Stays visible with no timer of its own until ColourBombEnd hides it.
      if (eng::Object* o = board.mColorBombSpriteAni.get()) {
        o->localScale = {1, 1, 1};
        o->SetWorldPosition(CellWorld(cell0()));
        o->SetActive(true);
      }
      return;
    case StepKind::Beam:
      if (auto* w = At(board.mListColorBombBeam, st.value))
        if (ColorBombBeam* beam = w->get()) {
          beam->GetObject()->SetActive(true);
          // Beams start slightly above the popup's centre, with z flattened to 0; only the far end
          // depends on the step's cell.
          const eng::Vec3 from = GetObject()->WorldPosition() + eng::Vec3{0, 0.06f, 0};
          beam->SettingLineRenderer({from.x, from.y, 0}, CellWorld(cell0()));
          beam->SettingColor(BlockType::PurpleBlock);
        }
      return;
    case StepKind::ColourBombEnd:
      SetActive(board.mColorBombSpriteAni, false);
      // Hides every beam, whichever ones the Beam steps switched on.
      for (auto& w : board.mListColorBombBeam)
        if (ColorBombBeam* beam = w.get()) beam->GetObject()->SetActive(false);
      return;
    case StepKind::FloatAway:
      if (!st.pieces.empty()) BlockFloatMove(st.pieces[0]);
      return;
    case StepKind::GoldBarFlight: GoldBarMove(st.value); return;
    case StepKind::CoinFlight: BagCoinMove(st.value, cell0()); return;
    case StepKind::Door: DoorMove(st.tile, cell0()); return;
    case StepKind::CollectArtifact: {
      strBlock* b = piece0();
      eng::Object* o = b ? b->obj.get() : nullptr;
      if (!o) return;
      if (eng::Sprite* s = b->imgBlock.get()) s->depth = 8;
      // MoveLocal needs a target in the parent's space, as in MovePiece. The scaling below lasts
      // 0.1 s longer than this move, so the piece is still growing when it arrives.
      const eng::Vec3 to = o->Parent() ? o->Parent()->WorldToLocal(CellWorld(cell0())) : CellWorld(cell0());
      eng::Tweens::MoveLocal(o, to, 0.7f).SetEase(eng::Ease::InOutCubic).SetOwner(this);
      eng::Tweens::Scale(o, 2.5f, 0.8f).SetEase(eng::Ease::InOutCubic).SetOwner(this);
      return;
    }
    case StepKind::CollectPainting: {
      auto* cell = At(board.mListCell, cell0());
      eng::Object* piece = cell ? cell->paintinig.get() : nullptr;
      eng::Object* painting = board.mPainting.get();
      if (!piece || !painting) return;
      // The big painting takes over from the small piece on the board: it starts exactly where the
      // piece was, then moves and grows together over 1.2 s.
      const eng::Vec3 from = piece->WorldPosition();
      piece->SetActive(false);
      painting->SetWorldPosition(from);
      painting->SetActive(true);
      eng::Tweens::Move(painting, CellWorld(cell0()), 1.2f).SetEase(eng::Ease::InOutCubic).SetOwner(this);
      eng::Tweens::Scale(painting, 1.5f, 1.2f).SetEase(eng::Ease::InOutCubic).SetOwner(this);
      return;
    }
    case StepKind::SetImage:
      for (const Piece& p : st.pieces) SetImage(PieceRecord(p), st.name);
      return;
    case StepKind::BackTile:
    case StepKind::FrontTile:
      for (int c : st.cells)
        if (auto* cell = At(board.mListCell, c))
          tutorial::SetPicture((st.kind == StepKind::BackTile ? cell->backTile : cell->frontTile).get(), st.name);
      return;
    case StepKind::ShowFinger: ShowFinger(piece0()); return;
    case StepKind::HideSprite:
      for (const Piece& p : st.pieces)
        if (strBlock* b = PieceRecord(p))
          if (eng::Sprite* s = b->img2DSprite.get()) s->GetObject()->SetActive(false);
      return;
    case StepKind::HideSpark:
      for (const Piece& p : st.pieces)
        if (strBlock* b = PieceRecord(p)) SetActive(b->boomSpark, false);
      return;
    case StepKind::ShowTorch:
      for (int c : st.cells)
        if (auto* cell = At(board.mListCell, c)) SetActive(cell->torch, true);
      return;
    case StepKind::HideCave:
      for (int c : st.cells)
        if (auto* cell = At(board.mListCell, c)) SetActive(cell->cave, false);
      return;
    // Only raises the flag; it stops no tweens and resets nothing on the board.
    case StepKind::CycleEnd: bProgressTutorial = true; return;
  }
}
