// Draws every recipe of the texture folder into a PNG named by the recipe's name (a resource
// path such as "Texture/PangBlock2/linepang2_red") under the output folder.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Art.h"

namespace fs = std::filesystem;

// Returns 2 for missing arguments, 1 at the first recipe that fails and 0 on success. PNGs written
// before a failure stay on disk.
int main(int argc, char** argv) {
  std::string recipes, out, stamp;
  // Arguments are read in pairs from argv[1]. An unknown name is skipped together with its value,
  // and a last name without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--recipes") recipes = argv[i + 1];
    else if (a == "--out") out = argv[i + 1];
    else if (a == "--stamp") stamp = argv[i + 1];
  }
  if (recipes.empty() || out.empty()) {
    std::cerr << "usage: gh_texgen --recipes DIR --out DIR [--stamp FILE]\n";
    return 2;
  }
  int made = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(recipes, ec)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    // With exceptions off, a parse error gives a discarded value, so a file that cannot be read or
    // parsed ends in the message below.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("sprites")) {
      std::cerr << e.path() << ": not a recipe file\n";
      return 1;
    }
    for (const auto& [name, recipe] : doc["sprites"].items()) {
      // Names are resource paths inside the assets folder.
      if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
        std::cerr << e.path() << ": refused texture name " << name << "\n";
        return 1;
      }
      SDL_Surface* s = eng::RasteriseRecipe(recipe, name);
      if (!s) {
        std::cerr << e.path() << ": " << name << " did not draw\n";
        return 1;
      }
      const fs::path file = fs::path(out) / (name + ".png");
      // A name with slashes needs its folders first, because IMG_SavePNG does not create them.
      fs::create_directories(file.parent_path(), ec);
      const int rc = IMG_SavePNG(s, file.string().c_str());
      // The surface is freed before the result is checked, so the error return does not leak it.
      SDL_FreeSurface(s);
      if (rc != 0) {
        std::cerr << file << ": " << IMG_GetError() << "\n";
        return 1;
      }
      ++made;
    }
  }
  // Reached only when no recipe failed, so the stamp marks a complete run.
  if (!stamp.empty()) std::ofstream(stamp) << made << "\n";
  return 0;
}
