// Sound recipes: JSON files in content/sound/ that describe every clip of the game, and their
// rendering to 16-bit samples. content/sound/README.md describes the format.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gh::sfx {

struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Clip {
    int sampleRate = 44100;
    bool loop = false;
    std::vector<int16_t> samples;
};

// Every clip recipe of a folder, with templates, speakers, contours and instruments resolved,
// so that each entry is self-contained.
struct RecipeBook {
    std::map<std::string, nlohmann::json> clips;
    std::map<std::string, std::string> fileOf;  // clip key -> recipe file name, for messages
};

// Reads every *.json file of `dir` (in name order). Throws RecipeError naming the file and the
// clip for unreadable JSON, unknown templates and keys defined twice.
RecipeBook loadRecipes(const std::filesystem::path& dir);

// Parses one recipe file's text into `book` (used by loadRecipes, and by tests on small texts).
void addRecipeText(RecipeBook& book, const std::string& text, const std::string& fileName);

// Renders one clip. Throws RecipeError for an unknown key or a malformed recipe.
Clip renderClip(const RecipeBook& book, const std::string& key);

// One key per line; blank lines and lines starting with '#' are skipped.
std::vector<std::string> readKeyList(const std::filesystem::path& file);

}  // namespace gh::sfx
