#pragma once
// Pictures of thorns, ghosts, belts, geysers, cannons, rockets, scrolls, crayon boxes and
// paintings. They are objects under the cell made the first time a gimmick needs them (a cell
// without these gimmicks carries none), found by the paths the rules name
// ("CellTestObj/Ghost", "CellTestObj/Cannon/Cannon_SpriteAnim", ...).
#include <string>
#include <string_view>
#include <vector>

#include "board/ContraptionsPart.h"
#include "engine/Math.h"

namespace eng {
class Object;
class Sprite;
}  // namespace eng
class CellData;

namespace looks {

// The picture object at `path` under the cell, made (with a Sprite of `size`) on first use.
eng::Object* Piece(CellData* cell, std::string_view path, eng::Vec2 size);
// The object at `path` when it has been made; null otherwise.
eng::Object* Existing(const CellData* cell, std::string_view path);
// Shows the piece with `sprite` at `depth` (making it first), or hides it when it exists.
eng::Sprite* Show(CellData* cell, std::string_view path, bool shown, const std::string& sprite, int depth,
                  eng::Vec2 size = {75, 75});
// A frame animation on the piece (its frames replaced only when they differ).
void Animate(eng::Object* piece, const std::vector<std::string>& frames, float fps, bool loop = true);

// Reads the frame animation of a gimmick state from its layout (the SpriteAnimation of any of
// its nodes); false when the layout is missing or has none.
bool ReadAnimation(const std::string& path, GeysersAnimList& out);

// The plain colour word of a block kind ("Red", ... "Purple"); empty for other kinds.
std::string ColourWord(int blockType);

}  // namespace looks
