#include "engine/Art.h"

#include <map>

#include "engine/Log.h"

namespace eng {

namespace {
struct AtlasState {
  std::map<std::string, SpriteFrame, std::less<>> frames;
  std::vector<SDL_Surface*> pages;
  bool loaded = false;
};
AtlasState& St() {
  static AtlasState s;
  return s;
}
}  // namespace

void Atlas::EnsureLoaded() { St().loaded = true; }
int Atlas::AddRecipes(const nlohmann::json&, std::string_view) { return 0; }
void Atlas::AddSurface(const std::string&, SDL_Surface*, const float*, float) {}
const SpriteFrame* Atlas::Find(std::string_view name) {
  EnsureLoaded();
  auto it = St().frames.find(name);
  if (it != St().frames.end()) return &it->second;
  LogOnce(LogLevel::Warning, "Missing sprite: " + std::string(name));
  return nullptr;
}
bool Atlas::Has(std::string_view name) {
  EnsureLoaded();
  return St().frames.count(name) > 0;
}
const GpuTexture& Atlas::PageTexture(int) {
  static GpuTexture t;
  return t;
}
SDL_Surface* Atlas::PageSurface(int page) {
  return page >= 0 && page < static_cast<int>(St().pages.size()) ? St().pages[page] : nullptr;
}
int Atlas::PageCount() { return static_cast<int>(St().pages.size()); }
void Atlas::Clear() { St().frames.clear(); }

}  // namespace eng
