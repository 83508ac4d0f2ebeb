// The twenty demonstrations of the stage tutorial, one table per stage: the mock board's layout
// and its timed steps (see TutorialScript.h for the notation).
#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <sstream>

#include "core/GameManager.h"
#include "tutorial/TutorialScript.h"

namespace tutorial {

namespace {

using Pieces = std::vector<Piece>;
using Cells = std::vector<int>;
using BT = BlockType;
using TT = TileType;

// Every step builder starts here, so a field that a builder does not set keeps its default from
// Step: duration 0 (the kind's own time), value 0, no block or tile, and a special whose sprite
// index is -1. A new builder needs to fill in only what its kind reads.
Step Make(float t, StepKind k) {
  Step s;
  s.time = t;
  s.kind = k;
  return s;
}
// Both target cells are passed in because a piece's index says nothing about where it stands once
// it has moved. In stage 81, b(2) has fallen to cell 7 and r(22) has landed in cell 2, so their
// swap reads Swap(3.0f, b(2), 2, r(22), 7).
Step Swap(float t, Piece a, int x, Piece o, int y) {
  Step s = Make(t, StepKind::Swap);
  // The order matters: the first piece is the leading one that shows its finger, and it pairs with
  // the first cell below. Reversing one list without the other would send both pieces to the wrong
  // cells.
  s.pieces = {a, o};
  s.cells = {x, y};
  return s;
}
// `ps` lists the pieces that travel, and the piece that turns into the special is named in `sp`
// instead, since the swap before has already put it in `cell`. In stage 2, b(7) is swapped into
// cell 12, then b(10), b(11) and b(13) merge there and b(7) becomes the line block. The move takes
// 0.2 s, so the falls that follow a merge at 1.0 start no earlier than 1.2.
Step Merge(float t, Pieces ps, int cell, Special sp, BT fx) {
  Step s = Make(t, StepKind::Merge);
  s.pieces = std::move(ps);
  s.cells = {cell};
  s.special = sp;
  s.block = fx;
  return s;
}
// A burst names pieces, while the effect that goes with it names cells, so the two lists often
// differ. In stage 1, b(17) has been swapped into cell 12: the burst lists b(11), b(13) and b(17),
// and the effect lists cells 11, 12 and 13.
Step Burst(float t, Pieces ps) {
  Step s = Make(t, StepKind::Burst);
  s.pieces = std::move(ps);
  return s;
}
// One step covers one block type, so a moment that breaks several colours needs several of these
// at the same time. Cells are where the blocks stand at that moment, not where they started the
// cycle.
Step Fx(float t, BT kind, Cells cells) {
  Step s = Make(t, StepKind::Effect);
  s.block = kind;
  s.cells = std::move(cells);
  return s;
}
// The tile counterpart of Fx: the kind goes into `tile` and `block` stays None. It adds the effect
// alone, so the tables pair it with a Back, Front, HideCave, Burst or Image step that changes the
// picture.
Step TileFx(float t, TT kind, Cells cells) {
  Step s = Make(t, StepKind::TileEffect);
  s.tile = kind;
  s.cells = std::move(cells);
  return s;
}
// A duration of 0 asks for the default 0.3 s. Longer drops are given their own time so that a
// column lands together: in stage 8, b(1) falls two rows from cell 1 to cell 11 in 0.5 s, and the
// refills above it also take 0.5 s. The piece may be a refill block that has already landed, as
// r(22) is in stage 68 when it drops from cell 2 to cell 7.
Step Fall(float t, Piece p, int cell, float duration = 0) {
  Step s = Make(t, StepKind::Fall);
  s.pieces = {p};
  s.cells = {cell};
  s.duration = duration;
  return s;
}
// Takes the same data as a fall and differs in the kind, which selects a move by world position
// and a default of 0.4 s. The same refill block can be moved again later in a cycle: in stage 38,
// r(17) goes to cell 7 and afterwards to cell 12.
Step Refill(float t, Piece p, int cell, float duration = 0) {
  Step s = Fall(t, p, cell, duration);
  // The kind is replaced after Fall has filled the step, so a field added to Fall reaches refills
  // too.
  s.kind = StepKind::Refill;
  return s;
}
// The blast starts from a piece, so it follows that piece's swaps: in stage 2, b(7) fires from
// cell 17, where its second swap took it. One step sends one blast piece one way, so a column
// needs two steps and the cross of stage 9 needs four, with blast pieces 0 to 3 so that no flight
// takes over another's piece.
Step Line(float t, int blastPiece, const char* image, Piece from, Dir d) {
  Step s = Make(t, StepKind::LineBlast);
  s.value = blastPiece;
  s.name = image;
  s.pieces = {from};
  s.dir = d;
  return s;
}
// Here `cells` carries wide blast piece indexes, not board cells, and the place on the board comes
// from `at`. The sequence is place, grow, fly for the same indexes; growing or flying a piece that
// was not placed in this cycle would start from wherever it was left.
Step WidePlace(float t, Cells blastPieces, Piece at) {
  Step s = Make(t, StepKind::WidePlace);
  s.cells = std::move(blastPieces);
  s.pieces = {at};
  return s;
}
// Growing takes 0.5 s, so the flight has to be timed after it. In stage 10 the first pair grows at
// 1.0, is full size at 1.5 and flies at 1.55; the second pair grows at 2.4 and flies at 2.95.
Step WideGrow(float t, Cells blastPieces) {
  Step s = Make(t, StepKind::WideGrow);
  s.cells = std::move(blastPieces);
  return s;
}
// Takes a single piece, unlike the two steps before it, because the two pieces of a pair leave in
// opposite directions.
Step WideFly(float t, int blastPiece, Dir d) {
  Step s = Make(t, StepKind::WideFly);
  s.value = blastPiece;
  s.dir = d;
  return s;
}
// The step shows the blast and nothing more: the blocks it clears and their effects are listed in
// separate Burst and Fx steps at the same time, worked out by hand from the blast's shape.
Step BombBlast(float t, int cell, bool doubleBomb = false) {
  Step s = Make(t, StepKind::BombBlast);
  s.cells = {cell};
  s.value = doubleBomb ? 2 : 1;
  return s;
}
// Needs no cell or beam count, since it hides the animation and every beam together. Its time has
// to come after the last beam of the matching ColourBomb call, or later beams would appear after
// the clean-up.
Step ColourBombEnd(float t) { return Make(t, StepKind::ColourBombEnd); }
// No target is given because the destination is the same for every floating piece. Where the piece
// is to float with a new picture, an Image step for it stands earlier in the table at the same
// time, as for the airplanes of stage 237.
Step Float(float t, Piece p) {
  Step s = Make(t, StepKind::FloatAway);
  s.pieces = {p};
  return s;
}
// No start cell is given, as the bars leave from the holder of cell 6; a layout that uses this
// step also sets `goldBars`. Stage 180 releases bars 0 and 1 at the first match and 2 to 5 at the
// second, so no bar flies twice in a cycle.
Step GoldBar(float t, int bar) {
  Step s = Make(t, StepKind::GoldBarFlight);
  s.value = bar;
  return s;
}
// Unlike a gold bar, a coin is told which cell it leaves, and its index may be used again within a
// cycle: stage 273 sends coins 1 and 2 from cells 12 and 17 at 1.0 and again at 3.05.
Step Coin(float t, int coin, int cell) {
  Step s = Make(t, StepKind::CoinFlight);
  s.value = coin;
  s.cells = {cell};
  return s;
}
Step Door(float t, int cell, bool open) {
  Step s = Make(t, StepKind::Door);
  s.cells = {cell};
  // The direction travels as a tile type, so `value` stays 0 and the reader of the step has to
  // look at `tile`. In stage 237 the door of cell 12, closed in the layout, opens at 2.1 while
  // that of cell 11 closes, and cell 11 opens again at 5.05.
  s.tile = open ? TT::Cave_Open : TT::Cave_Close;
  return s;
}
// `toCell` is where the collected artifact is shown growing, not the goal cell it reached. In
// stage 47, b(7) falls to cell 22 from 1.2 to 1.7, and at 1.75 this step takes it from there to
// cell 12, the middle of the board.
Step Artifact(float t, Piece p, int toCell) {
  Step s = Make(t, StepKind::CollectArtifact);
  s.pieces = {p};
  s.cells = {toCell};
  return s;
}
// The cell has to be one that the layout lists in `paintingPieces`. Stage 68 clears the dust of
// cells 11 to 13 at 3.0 and collects the painting of cell 12 at 3.15, so it is uncovered before it
// leaves.
Step Painting(float t, int cell) {
  Step s = Make(t, StepKind::CollectPainting);
  s.cells = {cell};
  return s;
}
// Names pieces, so the new picture goes to a block wherever it has moved. The name is a sprite
// name and is not passed through PictureOfWord: "" clears the picture, while a colour letter such
// as "R" would be taken as a sprite called R.
Step Image(float t, Pieces ps, const char* name) {
  Step s = Make(t, StepKind::SetImage);
  s.pieces = std::move(ps);
  s.name = name;
  return s;
}
// Tiles stay in their cells while blocks move over them, so this takes cells where Image takes
// pieces. An empty name removes the tile, as when stage 1 breaks its slates; a real name can also
// add one, as when stage 38 spreads "JewelTile" to cells 7 and 17.
Step Back(float t, Cells cells, const char* name) {
  Step s = Make(t, StepKind::BackTile);
  s.cells = std::move(cells);
  s.name = name;
  return s;
}
Step Front(float t, Cells cells, const char* name) {
  Step s = Back(t, std::move(cells), name);
  // Set after Back has filled the step; without it the change would land on the back layer and the
  // ice or box in front of the blocks would stay.
  s.kind = StepKind::FrontTile;
  return s;
}
// Used where a special goes off at a different moment from a burst, or without one. In stage 4,
// b(7) loses its animation at 2.3, just before the colour bomb's own animation appears in the same
// cell at 2.4.
Step HideSprite(float t, Pieces ps) {
  Step s = Make(t, StepKind::HideSprite);
  s.pieces = std::move(ps);
  return s;
}
// The spark is separate from the block image, so taking a bomb off the board by Image needs this
// step too: stage 10 clears the picture of b(13) and hides its spark, both at 0.8.
Step HideSpark(float t, Pieces ps) {
  Step s = HideSprite(t, std::move(ps));
  s.kind = StepKind::HideSpark;
  return s;
}
// The lit torch belongs to the cell, while the unlit one is the picture of the block in it. Stage
// 115 therefore clears the pictures of b(7), b(12) and b(17) in the same moment; the numbers agree
// because those blocks never move.
Step Torch(float t, Cells cells) {
  Step s = Make(t, StepKind::ShowTorch);
  s.cells = std::move(cells);
  return s;
}
// The cave covers a block whose layout picture is "-", so the tables hide the cave and give that
// block the airplane picture at the same time. Hiding it alone would leave an empty cell.
Step HideCave(float t, Cells cells) {
  Step s = Make(t, StepKind::HideCave);
  s.cells = std::move(cells);
  return s;
}
// Each script needs one of these with the largest time of its table. It also sets the pause before
// the replay: the last moves of stage 1 start at 0.95 and take up to 0.4 s, so with the end at
// 2.85 the finished board rests for 1.5 s.
Step End(float t) { return Make(t, StepKind::CycleEnd); }

// The colour bomb's animation at `cell` and one beam per target, in order.
std::vector<Step> ColourBomb(float t, int cell, Cells targets) {
  // The animation step comes first in the result and the beams follow in rising time, so the list
  // can be dropped into a table as it is.
  Step s = Make(t, StepKind::ColourBomb);
  s.cells = {cell};
  std::vector<Step> out{s};
  // The gaps shrink by a tenth each time, so their sum stays below 0.3 / (1 - 0.9) = 3 s however
  // many targets there are. Stage 4 starts at 2.4 with seven targets: its last beam comes at about
  // 3.97, well before the ColourBombEnd at 5.6. An empty target list gives the animation with no
  // beams.
  const std::vector<float> times = BeamTimes(t, static_cast<int>(targets.size()));
  for (size_t i = 0; i < targets.size(); ++i) {
    Step beam = Make(times[i], StepKind::Beam);
    // The position in the list picks the beam object, so two targets of one bomb never share a
    // beam.
    beam.value = static_cast<int>(i);
    // A target is the cell where a block stands by then. In stage 4 the purple b(12) was swapped
    // to cell 7 and b(17) to cell 12, so the targets name 7 and 12 while the later burst names
    // b(12) and b(17).
    beam.cells = {targets[i]};
    out.push_back(beam);
  }
  return out;
}

// Lets a table mix single steps with the list that ColourBomb returns, which a plain brace list of
// steps cannot hold. Parts are appended in the order given, and that order decides between steps
// of equal time. The elements of an initializer list are const, so the steps are copied; this
// happens once, while the tables are built.
std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Shares its name with the builder of the blast step and is told apart by its arguments: a piece
// and a sprite index describe what a block looks like, not something that happens. The colour bomb
// is made here too, with kColourBomb as the index.
constexpr Special Line(Piece p, int spriteIndex) { return {p, spriteIndex}; }
// The -1 is what separates a bomb from the animated specials, so a sprite index must never be
// negative.
constexpr Special Bomb(Piece p) { return {p, -1}; }

// Sprite index of a line block: blue, green, orange, purple, red, yellow; horizontal, vertical.
constexpr int kBlueV = 1, kRedV = 9, kYellowV = 11, kBlueH = 0, kColourBomb = 12;

// Builds every script by hand-traced positions; nothing here checks them against the rules of the
// game. When changing a table, follow each piece through its swaps and falls: pieces keep their
// index, while effects, tiles and targets use the cell of that moment. In stage 2, b(7) goes from
// cell 7 to 12 and then to 17, so its match at 2.2 bursts b(16), b(7) and b(18) but shows effects
// at cells 16, 17 and 18. Also check that every emptied cell is filled again where the script goes
// on to use it.
std::vector<Script> MakeScripts() {
  // Each entry is the stage number, the layout and the steps. The layout's named fields have to
  // appear in the order in which Layout declares them, as C++ requires, and those left out keep
  // their defaults: no tiles, no specials, no caves. A refill block that a script moves needs a
  // picture in `refills`, even if it lands away from its own column's top cell.
  std::vector<Script> s;

  // A match breaks the back slates under it.
  s.push_back({1,
               {.blocks = "G P R G R / G P B B G / B R Y R Y / B G R G G / P P Y B B",
                .refills = {{21, "Y"}, {22, "Y"}, {23, "P"}},
                .backTiles = {{11, "BSlateLv1"}, {12, "BSlateLv1"}, {13, "BSlateLv1"}},
                .finger = b(12)},
               {Swap(0.5f, b(12), 17, b(17), 12),
                Burst(0.85f, {b(11), b(13), b(17)}), Back(0.85f, {11, 12, 13}, ""),
                Fx(0.85f, BT::RedBlock, {11, 12, 13}), TileFx(0.85f, TT::BSlateLv1, {11, 12, 13}),
                Fall(0.95f, b(1), 6), Fall(0.95f, b(2), 7), Fall(0.95f, b(3), 8), Fall(0.95f, b(6), 11),
                Fall(0.95f, b(7), 12), Fall(0.95f, b(8), 13),
                Refill(0.95f, r(21), 1), Refill(0.95f, r(22), 2), Refill(0.95f, r(23), 3),
                End(2.85f)}});

  // Four in a row make a line block, which clears its column.
  s.push_back({2,
               {.blocks = "P P G P B / Y G B Y Y / B B R B P / P B Y B R / R P G Y R",
                .refills = {{20, "P"}, {21, "Y"}, {23, "G"}},
                .finger = b(7)},
               {Swap(0.5f, b(7), 12, b(12), 7),
                Merge(1.0f, {b(10), b(11), b(13)}, 12, Line(b(7), kBlueV), BT::BlueBlock),
                Fall(1.2f, b(0), 5), Fall(1.2f, b(1), 6), Fall(1.2f, b(3), 8), Fall(1.2f, b(5), 10),
                Fall(1.2f, b(6), 11), Fall(1.2f, b(8), 13),
                Refill(1.2f, r(20), 0), Refill(1.2f, r(21), 1), Refill(1.2f, r(23), 3),
                Swap(1.9f, b(7), 17, b(17), 12),
                Burst(2.2f, {b(16), b(7), b(18)}), Fx(2.2f, BT::BlueBlock, {16, 17, 18}),
                Line(2.2f, 0, "BlueVertical", b(7), Dir::Up), Line(2.2f, 1, "BlueVertical", b(7), Dir::Down),
                Burst(2.25f, {b(17), b(22)}), Fx(2.25f, BT::YellowBlock, {12}), Fx(2.25f, BT::GreenBlock, {22}),
                Burst(2.3f, {b(12)}), Fx(2.3f, BT::RedBlock, {7}),
                Burst(2.35f, {b(2)}), Fx(2.35f, BT::GreenBlock, {2}),
                End(3.85f)}});

  // Five in an L make a bomb, which clears a diamond of radius 2.
  s.push_back({3,
               {.blocks = "P G B Y G / R G B G R / B B P B Y / Y B R B P / R P Y G P",
                .refills = {{17, "P"}, {20, "P"}, {21, "Y"}, {22, "R"}},
                .finger = b(13)},
               {Swap(0.5f, b(13), 12, b(12), 13),
                Merge(1.0f, {b(2), b(7), b(10), b(11)}, 12, Bomb(b(13)), BT::BlueBlock),
                Fall(1.3f, b(0), 5), Fall(1.3f, b(1), 6), Fall(1.3f, b(5), 10), Fall(1.3f, b(6), 11),
                Refill(1.3f, r(20), 0, 0.3f), Refill(1.3f, r(21), 1, 0.3f), Refill(1.3f, r(17), 2),
                Refill(1.3f, r(22), 7),
                Swap(2.0f, b(13), 17, b(17), 12),
                Burst(2.3f, {b(16), b(13), b(18)}), Fx(2.3f, BT::BlueBlock, {16, 17, 18}),
                HideSpark(2.35f, {b(13)}), BombBlast(2.35f, 17),
                Burst(2.35f, {b(6), b(17), b(12), b(15), b(19), b(21), b(22), b(23), r(22)}),
                Fx(2.35f, BT::BlueBlock, {7, 11, 12, 13, 15, 19, 21, 22, 23}),
                End(3.85f)}});

  // Five in a row make a colour bomb, which strikes every purple block.
  s.push_back({4,
               {.blocks = "P G R Y G / R G B G R / B B P B B / Y Y P Y P / R P Y G P",
                .refills = {{20, "P"}, {21, "Y"}, {23, "Y"}, {24, "R"}},
                .finger = b(7)},
               Join({{Swap(0.5f, b(7), 12, b(12), 7),
                      Merge(1.0f, {b(10), b(11), b(13), b(14)}, 12, Line(b(7), kColourBomb), BT::BlueBlock),
                      Fall(1.5f, b(0), 5), Fall(1.5f, b(1), 6), Fall(1.5f, b(3), 8), Fall(1.5f, b(4), 9),
                      Fall(1.5f, b(5), 10), Fall(1.5f, b(6), 11), Fall(1.5f, b(8), 13), Fall(1.5f, b(9), 14),
                      Refill(1.5f, r(20), 0), Refill(1.5f, r(21), 1), Refill(1.5f, r(23), 3),
                      Refill(1.5f, r(24), 4),
                      Swap(2.0f, b(7), 17, b(17), 12),
                      HideSprite(2.3f, {b(7)})},
                     ColourBomb(2.4f, 17, {0, 5, 7, 12, 19, 21, 24}),
                     {ColourBombEnd(5.6f),
                      Burst(5.6f, {b(0), b(12), b(17), b(19), b(21), b(24), r(20)}),
                      Fx(5.6f, BT::PurpleBlock, {5, 7, 12, 19, 21, 24}),
                      End(7.1f)}})});

  // A match breaks the neighbouring breakable blockers.
  s.push_back({8,
               {.blocks = "G DisBlock DisBlock DisBlock R / G DisBlock DisBlock DisBlock R / B B DisBlock B Y /"
                          " P B Y R P / G Y G P Y",
                .refills = {{16, "B"}, {17, "P"}, {20, "P"}, {21, "G"}, {22, "R"}, {23, "G"}},
                .finger = b(13)},
               {Swap(0.5f, b(13), 12, b(12), 13),
                Burst(0.85f, {b(10), b(11), b(13), b(6), b(7), b(12)}),
                Fx(0.85f, BT::BlueBlock, {10, 11, 12}), Fx(0.85f, BT::DisBLv01, {6, 7, 13}),
                Fall(1.3f, b(0), 5), Fall(1.3f, b(1), 11, 0.5f), Fall(1.3f, b(2), 12, 0.5f), Fall(1.3f, b(3), 8),
                Fall(1.3f, b(5), 10), Fall(1.3f, b(8), 13),
                Refill(1.3f, r(16), 1, 0.5f), Refill(1.3f, r(17), 2, 0.5f), Refill(1.3f, r(20), 0, 0.3f),
                Refill(1.3f, r(21), 6, 0.5f), Refill(1.3f, r(22), 7, 0.5f), Refill(1.3f, r(23), 3, 0.3f),
                End(2.8f)}});

  // Two line blocks swapped fire a cross.
  s.push_back({9,
               {.blocks = "G G B Y R / G R R B R / P - - P Y / P B Y B P / G Y G P Y",
                .specials = {Line(b(11), kYellowV), Line(b(12), kBlueH)},
                .finger = b(11)},
               {Swap(0.5f, b(11), 12, b(12), 11),
                HideSprite(0.8f, {b(11)}),
                Line(0.85f, 0, "YellowVertical", b(11), Dir::Up), Line(0.85f, 1, "YellowVertical", b(11), Dir::Down),
                Line(0.85f, 2, "YellowHorizontal", b(11), Dir::Right),
                Line(0.85f, 3, "YellowHorizontal", b(11), Dir::Left),
                Burst(0.9f, {b(7), b(13), b(17)}), HideSprite(0.9f, {b(12)}),
                Fx(0.9f, BT::YellowBlock, {7, 13}), Fx(0.9f, BT::GreenBlock, {11, 17}),
                Burst(0.95f, {b(2), b(10), b(14), b(22)}),
                Fx(0.95f, BT::YellowBlock, {2, 14}), Fx(0.95f, BT::GreenBlock, {10, 22}),
                End(2.45f)}});

  // A line block swapped with a bomb clears three rows and three columns.
  s.push_back({10,
               {.blocks = "G R Y R P / G B Y R G / Y G - BlueFrame G / B R B G B / G B Y R R",
                .specials = {Line(b(12), kRedV)},
                .sparks = {13},
                .finger = b(13)},
               {Swap(0.5f, b(13), 12, b(12), 13),
                HideSprite(0.8f, {b(12)}), Image(0.8f, {b(13)}, ""), HideSpark(0.8f, {b(13)}),
                WidePlace(0.85f, {0, 1}, b(13)),
                WideGrow(1.0f, {0, 1}),
                WideFly(1.55f, 0, Dir::Left), WideFly(1.55f, 1, Dir::Right),
                Burst(1.6f, {b(6), b(7), b(8), b(11), b(16), b(17), b(18)}),
                Fx(1.6f, BT::GreenBlock, {7, 8, 11, 17, 18}), Fx(1.6f, BT::YellowBlock, {6, 16}),
                Burst(1.65f, {b(5), b(9), b(10), b(14), b(15), b(19)}),
                Fx(1.65f, BT::YellowBlock, {5, 14, 15}), Fx(1.65f, BT::GreenBlock, {9, 10, 19}),
                WidePlace(1.9f, {2, 3}, b(13)),
                WideGrow(2.4f, {2, 3}),
                WideFly(2.95f, 2, Dir::Down), WideFly(2.95f, 3, Dir::Up),
                Burst(3.05f, {b(1), b(2), b(3), b(21), b(22), b(23)}),
                Fx(3.05f, BT::YellowBlock, {1, 3, 22}), Fx(3.05f, BT::GreenBlock, {2, 21, 23}),
                End(4.45f)}});

  // A match breaks the neighbouring ice.
  s.push_back({11,
               {.blocks = "R P G P P / P B P B Y / B Y R G P / P B Y B Y / R R Y P R",
                .refills = {{11, "G"}, {16, "R"}, {21, "R"}},
                .frontTiles = {{7, "IceLv1"}, {12, "IceLv1"}, {17, "IceLv1"}},
                .finger = b(10)},
               {Swap(0.5f, b(10), 11, b(11), 10),
                Burst(1.0f, {b(6), b(10), b(16)}), Front(1.0f, {7, 12, 17}, ""),
                Fx(1.0f, BT::BlueBlock, {6, 11, 16}), TileFx(1.0f, TT::BlindLv1, {7, 12, 17}),
                Refill(1.35f, r(11), 1, 0.5f), Refill(1.35f, r(16), 6, 0.5f), Refill(1.35f, r(21), 11, 0.5f),
                Fall(1.35f, b(1), 16, 0.4f),
                End(3.85f)}});

  // A match breaks the neighbouring front slates.
  s.push_back({17,
               {.blocks = "P R B G Y / Y B P P R / P FSlateLv1 FSlateLv1 FSlateLv1 P / R P R R Y / G B R G Y",
                .refills = {{17, "Y"}, {18, "B"}, {22, "G"}, {23, "R"}, {24, "Y"}},
                .finger = b(14)},
               {Swap(0.5f, b(14), 9, b(9), 14),
                Burst(0.85f, {b(7), b(8), b(14), b(12), b(13)}),
                Fx(0.85f, BT::PurpleBlock, {7, 8, 9}), TileFx(0.85f, TT::FSlateLv1, {12, 13}),
                Refill(1.2f, r(17), 2, 0.5f), Refill(1.2f, r(18), 3, 0.5f), Refill(1.2f, r(22), 7, 0.5f),
                Refill(1.2f, r(23), 8, 0.5f), Refill(1.2f, r(24), 4, 0.3f),
                Fall(1.2f, b(2), 12, 0.5f), Fall(1.2f, b(3), 13, 0.5f), Fall(1.2f, b(4), 9, 0.3f),
                End(2.7f)}});

  // A match that includes a jewel tile spreads it over the matched cells. Refill block 17 falls
  // into c7 and then c12 without a picture of its own: it is green, which matches neither row.
  s.push_back({38,
               {.blocks = "R Y P B P / G R B R Y / R B Y G P / G P B R Y / R R Y P R",
                .refills = {{2, "B"}, {7, "G"}, {12, "Y"}, {17, "G"}, {21, "Y"}, {22, "R"}, {23, "G"}},
                .backTiles = {{12, "JewelTile"}},
                .finger = b(11),
                .readyFingers = {b(23)}},
               {Swap(0.5f, b(11), 12, b(12), 11),
                Burst(0.85f, {b(7), b(11), b(17)}), Back(0.85f, {7, 12, 17}, "JewelTile"),
                Fx(0.85f, BT::BlueBlock, {7, 12, 17}),
                Refill(0.9f, r(22), 12, 0.7f), Refill(0.9f, r(17), 7, 0.7f), Refill(0.9f, r(12), 2, 0.7f),
                Fall(0.9f, b(2), 17, 0.7f),
                Swap(1.65f, b(23), 18, b(18), 23),
                Burst(2.1f, {b(16), b(2), b(23)}), Back(2.1f, {16, 18}, "JewelTile"),
                Fx(2.1f, BT::BlueBlock, {16, 17, 18}),
                Refill(2.15f, r(7), 2, 0.6f), Refill(2.15f, r(12), 7, 0.3f), Refill(2.15f, r(17), 12, 0.3f),
                Refill(2.15f, r(22), 17, 0.3f), Refill(2.15f, r(21), 1, 0.3f), Refill(2.15f, r(23), 3, 0.3f),
                Fall(2.15f, b(1), 6), Fall(2.15f, b(6), 11), Fall(2.15f, b(12), 16), Fall(2.15f, b(3), 8),
                Fall(2.15f, b(8), 13), Fall(2.15f, b(13), 18),
                End(4.65f)}});

  // An artifact that reaches the goal row is collected.
  s.push_back({47,
               {.blocks = "R G Y B B / Y R Artifact_A P P / R G B Y G / P P G B R / Y R B Y G",
                .refills = {{12, "R"}, {17, "Y"}, {22, "G"}},
                .finger = b(18),
                .goalMarkers = {20, 21, 22, 23, 24}},
               {Swap(0.5f, b(18), 17, b(17), 18),
                Burst(0.85f, {b(12), b(18), b(22)}), Fx(0.85f, BT::BlueBlock, {12, 17, 22}),
                Refill(1.2f, r(12), 2, 0.5f), Refill(1.2f, r(17), 7, 0.5f), Refill(1.2f, r(22), 12, 0.5f),
                Fall(1.2f, b(7), 22, 0.5f), Fall(1.2f, b(2), 17, 0.5f),
                Artifact(1.75f, b(7), 12), Fx(1.75f, BT::Artifact, {22}),
                End(4.25f)}});

  // Two bombs swapped clear all but the four corners.
  s.push_back({54,
               {.blocks = "B Y B Y R / R P R R G / Y R PurpleFrame BlueFrame B / G Y B R Y / R P Y Y B",
                .sparks = {12, 13},
                .finger = b(13)},
               {Swap(0.5f, b(13), 12, b(12), 13),
                Burst(0.85f, {b(12), b(13)}), HideSpark(0.85f, {b(12), b(13)}), BombBlast(0.85f, 12, true),
                Burst(0.85f, {b(1), b(2), b(3), b(5), b(6), b(7), b(8), b(9), b(10), b(11), b(14), b(15), b(16),
                              b(17), b(18), b(19), b(21), b(22), b(23)}),
                Fx(0.85f, BT::YellowBlock, {1, 3, 10, 14, 21, 23}), Fx(0.85f, BT::BlueBlock, {2, 11, 22}),
                Fx(0.85f, BT::RedBlock, {5, 7, 8, 15, 17, 18}), Fx(0.85f, BT::PurpleBlock, {6, 16}),
                Fx(0.85f, BT::GreenBlock, {9, 19}),
                End(2.35f)}});

  // Matches clear jewel dust; an uncovered painting is collected.
  std::vector<std::pair<int, std::string>> dust;
  // Covers the whole 5 x 5 board, one pair for each cell from 0 to 24. The steps of stage 68 clear
  // cells 10 to 13 and 17 to 19, and the rest keep their dust until the layout is applied again.
  for (int c = 0; c < 25; ++c) dust.emplace_back(c, "JewelDust_B");
  s.push_back({68,
               {.blocks = "G Y Y G R / R Y R Y P / R B R P G / B R G G P / P P B Y Y",
                .refills = {{12, "Y"}, {16, "G"}, {17, "B"}, {18, "B"}, {20, "P"}, {21, "R"}, {22, "G"},
                            {23, "B"}, {24, "P"}},
                .backTiles = dust,
                .finger = b(14),
                .readyFingers = {b(16)},
                .paintingPieces = {12}},
               {Swap(0.5f, b(14), 19, b(19), 14),
                Burst(0.85f, {b(17), b(18), b(14)}), Back(0.85f, {17, 18, 19}, ""),
                Fx(0.85f, BT::GreenBlock, {17, 18, 19}), TileFx(0.85f, TT::JewelDust_Lv1, {17, 18, 19}),
                Refill(1.2f, r(22), 2, 0.5f), Refill(1.2f, r(23), 3, 0.5f), Refill(1.2f, r(24), 4, 0.5f),
                Fall(1.2f, b(12), 17), Fall(1.2f, b(13), 18), Fall(1.2f, b(19), 19), Fall(1.2f, b(7), 12),
                Fall(1.2f, b(8), 13), Fall(1.2f, b(9), 14), Fall(1.2f, b(2), 7), Fall(1.2f, b(3), 8),
                Fall(1.2f, b(4), 9),
                Swap(1.75f, b(16), 11, b(11), 16),
                Burst(2.1f, {b(16), b(7), b(10)}), Back(2.1f, {10, 11, 12}, ""),
                Fx(2.1f, BT::RedBlock, {10, 11, 12}), TileFx(2.1f, TT::JewelDust_Lv1, {10, 11, 12}),
                Fall(2.45f, b(5), 10), Fall(2.45f, b(6), 11), Fall(2.45f, b(2), 12), Fall(2.45f, b(0), 5),
                Fall(2.45f, b(1), 6), Fall(2.45f, r(22), 7),
                Refill(2.45f, r(20), 0, 0.5f), Refill(2.45f, r(21), 1, 0.5f), Refill(2.45f, r(17), 2, 0.5f),
                Burst(3.0f, {b(6), b(2), b(8)}), Back(3.0f, {11, 12, 13}, ""),
                Fx(3.0f, BT::YellowBlock, {11, 12, 13}), TileFx(3.0f, TT::JewelDust_Lv1, {11, 12, 13}),
                Painting(3.15f, 12),
                End(5.65f)}});

  // Compasses under ice float away when the ice breaks. Refill blocks 17 and 22 fall into c2 and
  // c7 without pictures of their own: yellow and green, which match nothing beside them.
  s.push_back({75,
               {.blocks = "P B P P G / R R Compass R P / P G Compass P B / G R Compass Y R / B G Y R G",
                .refills = {{13, "B"}, {17, "Y"}, {18, "Y"}, {22, "G"}, {23, "Y"}},
                .frontTiles = {{7, "IceLv1"}, {12, "IceLv1"}, {17, "IceLv1"}},
                .finger = b(9)},
               {Swap(0.5f, b(9), 8, b(8), 9),
                Burst(0.85f, {b(3), b(9), b(13)}), Front(0.85f, {7, 12}, ""),
                Fx(0.85f, BT::PurpleBlock, {3, 8, 13}), TileFx(0.85f, TT::BlindLv1, {7, 12}),
                Float(0.85f, b(7)), Float(0.85f, b(12)),
                Refill(1.65f, r(13), 3, 0.6f), Refill(1.65f, r(18), 8, 0.6f), Refill(1.65f, r(23), 13, 0.6f),
                Refill(1.65f, r(17), 2), Refill(1.65f, r(22), 7), Fall(1.65f, b(2), 12, 0.4f),
                Burst(2.3f, {b(18), r(23), r(18)}), Front(2.3f, {17}, ""),
                Fx(2.3f, BT::PurpleBlock, {8, 13, 18}), TileFx(2.3f, TT::BlindLv1, {17}),
                Float(2.3f, b(17)),
                End(4.8f)}});

  // Letters: a first hit unlocks them, a second opens them and they float away.
  s.push_back({81,
               {.blocks = "Y B R Y P / Y G Y G Y / R Letter_Lock Letter_Lock Letter_Lock B / P G B Y B / R R Y G P",
                .refills = {{22, "G"}, {23, "P"}, {24, "R"}},
                .finger = b(3),
                .readyFingers = {b(2)}},
               {Swap(0.5f, b(3), 8, b(8), 3),
                Burst(0.85f, {b(3), b(9), b(7)}), Fx(0.85f, BT::YellowBlock, {7, 8, 9}),
                Fx(0.85f, BT::Letter_Unlock, {12, 13}), Image(0.85f, {b(12), b(13)}, "Letter_Unlock"),
                Refill(1.65f, r(22), 2, 0.2f), Refill(1.65f, r(23), 3, 0.2f), Refill(1.65f, r(24), 4, 0.2f),
                Fall(1.65f, b(2), 7, 0.2f), Fall(1.65f, b(8), 8, 0.2f), Fall(1.65f, b(4), 9, 0.2f),
                Swap(3.0f, b(2), 2, r(22), 7),
                Burst(3.35f, {b(6), r(22), b(8)}), Fx(3.35f, BT::GreenBlock, {6, 7, 8}),
                Fx(3.35f, BT::Letter_Unlock, {11}), Fx(3.35f, BT::Letter_Lock, {12, 13}),
                Image(3.35f, {b(11)}, "Letter_Unlock"), Image(3.35f, {b(12), b(13)}, "Letter_Open"),
                Float(3.35f, b(12)), Float(3.35f, b(13)),
                End(5.85f)}});

  // A match lights the neighbouring torches.
  s.push_back({115,
               {.blocks = "R P G P P / P B Torch_Off B Y / B Y Torch_Off G P / P B Torch_Off B Y / R R Y P R",
                .refills = {{11, "G"}, {16, "R"}, {21, "R"}},
                .finger = b(10)},
               {Swap(0.5f, b(10), 11, b(11), 10),
                Burst(1.0f, {b(6), b(10), b(16)}), Image(1.0f, {b(7), b(12), b(17)}, ""), Torch(1.0f, {7, 12, 17}),
                Fx(1.0f, BT::BlueBlock, {6, 11, 16}), TileFx(1.0f, TT::Torch_Off, {7, 12, 17}),
                Refill(1.35f, r(11), 1, 0.5f), Refill(1.35f, r(16), 6, 0.5f), Refill(1.35f, r(21), 11, 0.5f),
                Fall(1.35f, b(1), 16, 0.4f),
                End(3.85f)}});

  // Matches beside a gold-bar box release its gold bars. The box's four quarters are its own
  // pictures, so the lower right quarter is "GoldBar_Box_DR".
  s.push_back({180,
               {.blocks = "P B R B G / B - - G R / P - - G R / G P P Y P / G B G G Y",
                .refills = {{13, "B"}, {18, "P"}, {23, "P"}},
                .frontTiles = {{6, "GoldBar_Box_UL"}, {7, "GoldBar_Box_UR"}, {11, "GoldBar_Box_DL"},
                               {12, "GoldBar_Box_DR"}},
                .finger = b(23),
                .goldBars = true},
               {Swap(0.5f, b(23), 18, b(18), 23),
                Burst(1.0f, {b(8), b(13), b(23)}), Fx(1.0f, BT::GreenBlock, {8, 13, 18}),
                GoldBar(1.0f, 0), GoldBar(1.0f, 1),
                Refill(3.0f, r(13), 3, 0.5f), Refill(3.0f, r(18), 8, 0.5f), Refill(3.0f, r(23), 13, 0.5f),
                Fall(3.0f, b(3), 18, 0.5f),
                Swap(3.65f, b(19), 18, b(3), 19),
                Burst(4.15f, {r(18), r(23), b(16), b(17), b(19)}), Fx(4.15f, BT::PurpleBlock, {8, 13, 16, 17, 18}),
                GoldBar(4.15f, 2), GoldBar(4.15f, 3), GoldBar(4.15f, 4), GoldBar(4.15f, 5),
                End(6.65f)}});

  // Colour blockers break only beside a match of their own colour.
  s.push_back({202,
               {.blocks = "P B P P G / R R DisBlock_Purple R P / P G DisBlock_Yellow P B / G R DisBlock_Red Y R /"
                          " B G Y R G",
                .refills = {{13, "G"}, {18, "Y"}, {22, "G"}, {23, "Y"}},
                .finger = b(9)},
               {Swap(0.5f, b(9), 8, b(8), 9),
                Burst(0.85f, {b(3), b(9), b(13)}), Fx(0.85f, BT::YellowBlock, {3, 8, 13}),
                Burst(0.85f, {b(7)}), Fx(0.85f, BT::DisColor_Purple, {7}),
                Refill(1.0f, r(13), 3, 0.6f), Refill(1.0f, r(18), 8, 0.6f), Refill(1.0f, r(23), 13, 0.6f),
                Refill(1.0f, r(22), 2, 0.2f), Fall(1.0f, b(2), 7, 0.2f),
                Burst(1.75f, {b(18), r(18), r(23)}), Fx(1.75f, BT::YellowBlock, {8, 13, 18}),
                Burst(1.75f, {b(4), r(13), r(22)}), Fx(1.75f, BT::GreenBlock, {2, 3, 4}),
                Burst(1.75f, {b(12)}), Fx(1.75f, BT::DisColor_Yellow, {12}),
                End(3.25f)}});

  // Open caves release an airplane beside a match; cave doors open and close.
  s.push_back({237,
               {.blocks = "Y B R Y G / G P Y R Y / R - - - B / P G B Y B / B G Y R G",
                .refills = {{12, "G"}, {13, "P"}, {17, "P"}, {18, "Y"}, {19, "G"}, {22, "G"}, {23, "G"},
                            {24, "R"}},
                .finger = b(3),
                .readyFingers = {b(2), b(14)},
                .caves = {{11, true}, {12, false}, {13, true}}},
               {Swap(0.5f, b(3), 8, b(8), 3),
                Burst(0.85f, {b(3), b(9), b(7)}), Fx(0.85f, BT::YellowBlock, {7, 8, 9}),
                HideCave(0.85f, {13}), TileFx(0.85f, TT::Cave_Open, {13}), Image(0.85f, {b(13)}, "Cave_Airplane"),
                Float(0.85f, b(13)),
                Refill(1.65f, r(18), 3), Refill(1.65f, r(23), 8), Refill(1.65f, r(22), 2, 0.2f),
                Refill(1.65f, r(24), 4, 0.2f),
                Fall(1.65f, b(2), 7, 0.2f), Fall(1.65f, b(8), 13, 0.4f), Fall(1.65f, b(4), 9, 0.2f),
                Door(2.1f, 12, true), Door(2.1f, 11, false),
                Swap(3.45f, b(2), 2, r(22), 7),
                Burst(3.8f, {b(4), r(22), r(23)}), Fx(3.8f, BT::YellowBlock, {7, 8, 9}),
                HideCave(3.8f, {12}), TileFx(3.8f, TT::Cave_Open, {12}), Image(3.8f, {b(12)}, "Cave_Airplane"),
                Float(3.8f, b(12)),
                Refill(4.6f, r(12), 2, 0.6f), Refill(4.6f, r(17), 7, 0.6f), Refill(4.6f, r(13), 3, 0.6f),
                Refill(4.6f, r(19), 4, 0.2f), Refill(4.6f, r(18), 8, 0.2f), Refill(4.6f, r(24), 9, 0.2f),
                Fall(4.6f, b(2), 12, 0.4f),
                Door(5.05f, 11, true),
                Swap(6.4f, b(14), 9, r(24), 14),
                Burst(6.75f, {b(2), b(8), r(24)}), Fx(6.75f, BT::YellowBlock, {12, 13, 14}),
                HideCave(6.75f, {11}), TileFx(6.75f, TT::Cave_Open, {11}), Image(6.75f, {b(11)}, "Cave_Airplane"),
                Float(6.75f, b(11)),
                End(9.25f)}});

  // A match beside bags opens them and coins fly out.
  s.push_back({273,
               {.blocks = "P B P Y G / R R Bag_Close R P / P G Bag_Close P B / G R Bag_Close P R / B G Y R G",
                .refills = {{13, "B"}, {18, "B"}, {23, "G"}},
                .finger = b(9),
                .readyFingers = {b(15)}},
               {Swap(0.5f, b(9), 8, b(8), 9),
                Burst(1.0f, {b(9), b(13), b(18)}), Fx(1.0f, BT::PurpleBlock, {8, 13, 18}),
                Image(1.0f, {b(7), b(12), b(17)}, "Bag_Open"), Image(1.7f, {b(7), b(12), b(17)}, "Bag_Close"),
                Coin(1.0f, 0, 7), Coin(1.0f, 1, 12), Coin(1.0f, 2, 17),
                Refill(1.05f, r(13), 3, 0.6f), Refill(1.05f, r(18), 8, 0.6f), Refill(1.05f, r(23), 13, 0.6f),
                Fall(1.05f, b(3), 18, 0.6f),
                Swap(2.55f, b(15), 16, b(16), 15),
                Burst(3.05f, {b(11), b(15), b(21)}), Fx(3.05f, BT::PurpleBlock, {11, 16, 21}),
                Image(3.05f, {b(7), b(12), b(17)}, "Bag_Open"), Image(3.75f, {b(7), b(12), b(17)}, "Bag_Close"),
                Coin(3.05f, 1, 12), Coin(3.05f, 2, 17),
                End(4.55f)}});

  // Steps of one time run in table order; the table is kept in time order.
  for (Script& sc : s)
    std::stable_sort(sc.steps.begin(), sc.steps.end(), [](const Step& a, const Step& z) { return a.time < z.time; });
  // The sort matters where a table is written by subject rather than by time: stage 273 lists the
  // bags closing at 1.7 before the coins leaving at 1.0. Being stable, it keeps pairs such as
  // Image before Float at 0.85 in stage 237 as written. Afterwards the cycle end is the last step
  // of every script, which CycleLength relies on.
  return s;
}

const std::vector<Script>& Scripts() {
  // Built on the first call and kept until the program ends. The vector is const and never grows,
  // so the pointers that ScriptOfStage hands out stay valid between calls, and the popup can hold
  // one for a whole cycle.
  static const std::vector<Script> scripts = MakeScripts();
  return scripts;
}

}  // namespace

// Reads the last step instead of searching for the largest time, so it is right only for steps in
// time order. It is the moment when that step starts, with no duration added: 2.85 for stage 1. A
// script without steps gives 0.
float Script::CycleLength() const { return steps.empty() ? 0.f : steps.back().time; }

// The span is a view of GameManager's array and owns nothing. That list and the tables above are
// kept separately, so a new tutorial stage has to be added to both; a stage listed there without a
// table gets null from ScriptOfStage.
std::span<const int> TutorialStages() { return GameManager::arrTutorialStageIndex; }

const Script* ScriptOfStage(int stage) {
  // Compares stage numbers, not positions: stage 8 is the fifth entry. With two tables for one
  // stage the first would win and the second would never be shown.
  for (const Script& s : Scripts())
    if (s.stage == stage) return &s;
  return nullptr;
}

std::string PictureOfWord(const std::string& word) {
  // The match is exact and case-sensitive, and the map is built once, on the first call. A block
  // sprite whose name is one of these single characters could not be written in a layout.
  static const std::map<std::string, std::string> colours = {
      {"R", "Red"}, {"Y", "Yellow"}, {"G", "Green"}, {"B", "Blue"}, {"P", "Purple"}, {"-", ""}};
  auto it = colours.find(word);
  // A word that is not in the map is a sprite name already and comes back unchanged, so "B" gives
  // "Blue" while "DisBlock" and "Blue" stay as they are. A misspelt word is passed on in the same
  // way, without an error.
  return it == colours.end() ? word : it->second;
}

std::vector<std::string> BlockPictures(const Layout& layout) {
  std::vector<std::string> out;
  // Words are split at white space, so a "/" has to stand alone: "R/" would count as a sprite
  // name. Layouts that are written as two string literals start the second one with a space for
  // the same reason.
  std::istringstream in(layout.blocks);
  for (std::string w; in >> w;)
    if (w != "/") out.push_back(PictureOfWord(w));
  // The position in the result is the cell index, with row breaks dropped, so the third row of
  // stage 9, "P - - P Y", fills entries 10 to 14 with "Purple", "", "", "Purple" and "Yellow". The
  // number of words is not checked: a missing word shifts every later block by one cell and leaves
  // fewer than 25 pictures.
  return out;
}

std::vector<float> BeamTimes(float bombShown, int beams) {
  std::vector<float> out;
  // The sum is kept in double and rounded to float for each result, so rounding errors do not
  // build up from beam to beam.
  double t = bombShown, gap = 0.3;
  // A count of zero or less skips the loop and gives an empty list.
  for (int i = 0; i < beams; ++i) {
    // The gap is added before the time is stored, so even the first beam waits 0.3 s. With the
    // bomb shown at 2.4 the first three times are 2.7, 2.97 and 3.213.
    t += gap;
    out.push_back(static_cast<float>(t));
    // Shrinks after use, so the next beam waits 0.27 s, then 0.243 s, and the strikes speed up
    // while the times keep rising.
    gap *= 0.9;
  }
  return out;
}

}  // namespace tutorial
