#include "engine/Art.h"

namespace eng {
SDL_Surface* RasteriseRecipe(const nlohmann::json&, std::string_view) { return nullptr; }
}  // namespace eng
