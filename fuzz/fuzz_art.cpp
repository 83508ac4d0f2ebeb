// An art recipe file (content/art/*.json): its palette, templates and sprites drawn into the
// atlas as at load time. Sprites larger than 256 pixels a side are left out of a run: drawing
// is slow by nature there, and the readers are the same for any size.
#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Art.h"
#include "fuzz/FuzzSupport.h"

using nlohmann::json;

namespace {

constexpr int kMaxSide = 256;

bool TooLarge(const json& recipe) {
  auto s = recipe.find("size");
  if (s == recipe.end()) return false;
  auto side = [](const json& v) { return v.is_number() && v.get<double>() > kMaxSide; };
  if (s->is_array()) {
    for (const json& v : *s)
      if (side(v)) return true;
    return false;
  }
  return side(*s);
}

// Seeds: one document per sprite of every shipped recipe file (with the file's palette and the
// sprite it extends), its size scaled down to the bound.
void WriteSeeds(const std::filesystem::path& content) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(content / "art", ec)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    json doc = json::parse(in, nullptr, false, true);
    if (doc.is_discarded() || !doc.contains("sprites") || !doc["sprites"].is_object()) continue;
    for (auto& [name, recipe] : doc["sprites"].items()) {
      json one = {{"palette", doc.value("palette", json::object())}, {"sprites", json::object()}};
      json r = recipe;
      if (auto s = r.find("size"); s != r.end() && s->is_array() && s->size() == 2 && (*s)[0].is_number() &&
                                   (*s)[1].is_number()) {
        const double w = (*s)[0].get<double>(), h = (*s)[1].get<double>();
        const double k = std::max(w, h) > kMaxSide ? kMaxSide / std::max(w, h) : 1.0;
        r["size"] = {std::max(1, static_cast<int>(w * k)), std::max(1, static_cast<int>(h * k))};
      }
      one["sprites"][name] = r;
      if (r.contains("extends") && r["extends"].is_string()) {
        const std::string base = r["extends"].get<std::string>();
        if (doc["sprites"].contains(base)) one["sprites"][base] = doc["sprites"][base];
      }
      if (TooLarge(one["sprites"].begin().value())) continue;
      fuzz::WriteSeed("art_" + std::to_string(n++) + ".json", one.dump());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  if (fuzz::SeedOut()) {
    if (const char* c = std::getenv("GH_FUZZ_CONTENT")) WriteSeeds(c);
    std::exit(0);
  }
  SDL_Init(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  json doc = json::parse(data, data + size, nullptr, false, true);
  if (doc.is_discarded()) return 0;
  if (doc.is_object() && doc.contains("sprites") && doc["sprites"].is_object()) {
    json& sprites = doc["sprites"];
    for (auto it = sprites.begin(); it != sprites.end();) {
      if (it->is_object() && TooLarge(*it)) it = sprites.erase(it);
      else ++it;
    }
  }
  eng::Atlas::Clear();
  eng::Atlas::AddRecipes(doc, "fuzz.json");
  return 0;
}
