#pragma once
// Sprite art: recipes from content/art/*.json (built into assets/art/) are read at the first
// lookup and rasterised when a screen first draws them, straight into the atlas pages of their
// group; a page's pixels are kept only until its texture exists. Sprites are looked up by name.
//
// Groups: every recipe file is a group of its own, named by its file name ("board_tiles.json" is
// "board_tiles"), unless its "group" key names a group that several files share; a sprite's own
// "group" key moves it to another group (a picture that two screens share). A picture of
// 512 x 512 pixels or more (backgrounds, loading pictures) is a group of its own. A group is loaded, all its pictures at once, the first time one of them is
// drawn; a little after each change of screen the groups that the new screen has not drawn are
// let go, and come back when drawn again.
#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Canvas.h"
#include "engine/Draw.h"

namespace eng {

struct SpriteFrame {
  std::string name;
  int page = -1;          // atlas page, once the group is loaded (-1: not loaded)
  SDL_Rect rect{};        // pixels within the page (the size is known before loading)
  float border[4] = {0, 0, 0, 0};  // 9-slice border in pixels: left, bottom, right, top
  float pixelsPerUnit = 1.f;       // pixels of art per UI unit (drawn size = pixels / ppu)
  bool opaque = false;             // no pixel of the picture is transparent (known once loaded)
  bool uniform = false;            // every pixel is uniformColor, opaque (known once loaded)
  SDL_Color uniformColor{0, 0, 0, 255};
  int group = -1;                  // the atlas group the picture belongs to
  bool broken = false;             // the recipe failed when drawn: the missing picture shows
};

// What the atlas holds now.
struct AtlasStats {
  int groups = 0, loadedGroups = 0, pages = 0;
  size_t pixelBytes = 0;  // of the loaded pages (textures, or pixels waiting for a renderer)
  std::vector<std::pair<std::string, size_t>> loaded;  // loaded groups and their bytes
};

class Atlas {
 public:
  // Reads every recipe file under assets/art/ (once; later calls do nothing).
  static void EnsureLoaded();
  // Adds sprites from one recipe document (tests, tools), in the group of `source` (a file path
  // or name, as for the art folder's files). Returns how many were added.
  static int AddRecipes(const nlohmann::json& doc, std::string_view source = "(inline)");
  // Adds a ready surface as a sprite (copied), in the group "surfaces".
  static void AddSurface(const std::string& name, SDL_Surface* s, const float border[4] = nullptr,
                         float pixelsPerUnit = 1.f);
  // The sprite by name; a missing name logs "Missing sprite: <name>" once and gives null.
  static const SpriteFrame* Find(std::string_view name);
  static bool Has(std::string_view name);
  // The page texture of a sprite for the current renderer: loads the sprite's group when needed
  // (the frame's page, rect and opacity are then set) and notes it as drawn.
  static const GpuTexture& PageTexture(const SpriteFrame& frame);
  static const GpuTexture& PageTexture(int page);
  // Notes a sprite as on screen without drawing it (kept in a static layer).
  static void NoteShown(const SpriteFrame& frame);
  // The pixels of a sprite's page (tests, tools): the group is loaded, and its pixels kept or
  // drawn again when its textures exist.
  static SDL_Surface* PageSurface(const SpriteFrame& frame);
  static SDL_Surface* PageSurface(int page);
  static int PageCount();
  // The group of a recipe file (resource path or file name) and of a sprite.
  static std::string GroupOfFile(std::string_view source, const nlohmann::json& doc = {});
  static std::string GroupOf(std::string_view sprite);

  // Frame bookkeeping (the UI system calls these): a drawn frame begins; the screen changed.
  static void BeginFrame();
  static void ScreenChanged();
  // Lets go of every group not drawn in the last `frames` drawn frames.
  static void ReleaseNotDrawnFor(int frames);
  static AtlasStats Stats();
  static void Clear();  // forget every sprite (tests)
};

// The rasteriser: one recipe (JSON) into a new RGBA surface. Null on a broken recipe (logged).
SDL_Surface* RasteriseRecipe(const nlohmann::json& recipe, std::string_view name);
// The same into a surface of exactly the recipe's size (a view into an atlas page).
bool RasteriseRecipeInto(const nlohmann::json& recipe, std::string_view name, SDL_Surface* out);
// The recipe's pixel size; false (logged) for a recipe that cannot be drawn.
bool RecipeSize(const nlohmann::json& recipe, std::string_view name, int& w, int& h);
// Reads every layer of the recipe as drawing would, without drawing it; false (logged) for a
// recipe that cannot be read.
bool CheckRecipe(const nlohmann::json& recipe, std::string_view name);

}  // namespace eng
