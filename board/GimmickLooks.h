#pragma once
// Pictures the gimmicks put on a cell beside its tile sprites: a named child of the cell object
// with one sprite, made the first time it is needed (a cell without an object gets none).
#include <string>

#include "engine/Math.h"

class CellData;
namespace eng {
class Object;
class Sprite;
class Label;
}  // namespace eng

namespace gimmicklook {

// The cell's child at `name` (made on first use, hidden until shown), with its sprite at the
// given depth and size in UI units.
// The child at `path` ("A/B/C") below `root`, the objects on its way made where missing.
eng::Object* MadePath(eng::Object* root, const std::string& path);
eng::Sprite* Piece(CellData* cell, const std::string& name, int depth, eng::Vec2 size = {75, 75});
// Shows the piece with the picture; an empty picture hides it.
void Show(CellData* cell, const std::string& name, const std::string& sprite, int depth, eng::Vec2 size = {75, 75});
void Hide(CellData* cell, const std::string& name);
bool Shown(const CellData* cell, const std::string& name);
// The picture the piece shows ("" when hidden or never made).
std::string Picture(const CellData* cell, const std::string& name);
// A label child of the cell (counters); made on first use.
eng::Label* Counter(CellData* cell, const std::string& name, int depth);
// The cell's place on the board in the board's own units (the parent of the cell objects).
eng::Vec3 BoardPos(const CellData* cell);
// A picture that flies over the board from `from` to `to` (board units) in `seconds`, then goes.
void Fly(CellData* anchor, const std::string& sprite, eng::Vec3 from, eng::Vec3 to, float seconds, eng::Vec2 size);

}  // namespace gimmicklook

namespace gimmicklook {
// The looks of the ways, chains, the boss and tentacles, ink, ice bergs and the volcano on a cell
// as its tiles stand now; run by the cell's redraw before its sprites are copied.
void Refresh(CellData* cell);
}  // namespace gimmicklook

class BlockData;
#include <functional>
namespace gimmicklook {
// Carries a block over the board to a cell in `seconds`: its own falling stops, and on arrival
// it stands on that cell and is checked for falling again; then `arrived` runs.
void CarryBlock(BlockData* block, CellData* to, float seconds, std::function<void()> arrived = {});
}  // namespace gimmicklook
