// A sound recipe file (content/sound/*.json): read into a recipe book and every clip of it
// rendered as the sound tool does it.
#include <string>

#include "Recipe.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gh::sfx::RecipeBook book;
  try {
    gh::sfx::addRecipeText(book, fuzz::Text(data, size), "fuzz.json");
  } catch (const gh::sfx::RecipeError&) {
    return 0;
  }
  for (const auto& [key, file] : book.fileOf) {
    try {
      (void)gh::sfx::renderClip(book, key);
    } catch (const gh::sfx::RecipeError&) {
    }
  }
  return 0;
}
