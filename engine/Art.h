#pragma once
// Sprite art: recipes from content/art/*.json (built into assets/art/) are rasterised at load
// time into SDL surfaces and packed into atlas pages. Sprites are looked up by name.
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
  int page = -1;          // atlas page
  SDL_Rect rect{};        // pixels within the page
  float border[4] = {0, 0, 0, 0};  // 9-slice border in pixels: left, bottom, right, top
  float pixelsPerUnit = 1.f;       // pixels of art per UI unit (drawn size = pixels / ppu)
  bool opaque = false;             // no pixel of the picture is transparent
};

class Atlas {
 public:
  // Loads every recipe file under assets/art/ (once; later calls do nothing).
  static void EnsureLoaded();
  // Adds sprites from one recipe document (tests, tools). Returns how many were added.
  static int AddRecipes(const nlohmann::json& doc, std::string_view source = "(inline)");
  // Adds a ready surface as a sprite (copied).
  static void AddSurface(const std::string& name, SDL_Surface* s, const float border[4] = nullptr,
                         float pixelsPerUnit = 1.f);
  // The sprite by name; a missing name logs "Missing sprite: <name>" once and gives null.
  static const SpriteFrame* Find(std::string_view name);
  static bool Has(std::string_view name);
  // The texture of a page for the current renderer (uploaded on first use).
  static const GpuTexture& PageTexture(int page);
  static SDL_Surface* PageSurface(int page);
  static int PageCount();
  static void Clear();  // forget every sprite (tests)
};

// The rasteriser: one recipe (JSON) into a new RGBA surface. Null on a broken recipe (logged).
SDL_Surface* RasteriseRecipe(const nlohmann::json& recipe, std::string_view name);

}  // namespace eng
