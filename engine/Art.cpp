#include "engine/Art.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <map>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/detail/Text.h"

namespace eng {

using nlohmann::json;

namespace {

constexpr int kPageSize = 2048;
constexpr int kPad = 2;  // pixels of extruded edge around each sprite

struct Entry {
  SDL_Surface* surface = nullptr;  // owned
  SpriteFrame frame;
};

struct PageTex {
  GpuTexture t;
  unsigned gen = 0;
};

struct AtlasState {
  std::map<std::string, Entry, std::less<>> sprites;
  std::vector<SDL_Surface*> pages;
  std::vector<PageTex> textures;
  bool loaded = false;
  bool dirty = false;
  ~AtlasState() { Reset(); }
  void FreePages() {
    for (auto& t : textures)
      if (t.t.tex && t.gen == detail::TextureGeneration()) SDL_DestroyTexture(t.t.tex);
    textures.clear();
    for (SDL_Surface* p : pages) SDL_FreeSurface(p);
    pages.clear();
  }
  void Reset() {
    FreePages();
    for (auto& [n, e] : sprites) SDL_FreeSurface(e.surface);
    sprites.clear();
  }
};
AtlasState& St() {
  static AtlasState s;
  return s;
}

// Copies src into the page at (x, y) and repeats its outer pixels into the padding, so that
// filtering at the edges never picks up a neighbour.
void Blit(SDL_Surface* page, SDL_Surface* src, int x, int y) {
  SDL_LockSurface(page);
  SDL_LockSurface(src);
  for (int j = -kPad; j < src->h + kPad; ++j) {
    const int sj = std::clamp(j, 0, src->h - 1);
    const Uint32* sr = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + sj * src->pitch);
    if (y + j < 0 || y + j >= page->h) continue;
    Uint32* dr = reinterpret_cast<Uint32*>(static_cast<Uint8*>(page->pixels) + (y + j) * page->pitch);
    for (int i = -kPad; i < src->w + kPad; ++i) {
      if (x + i < 0 || x + i >= page->w) continue;
      dr[x + i] = sr[std::clamp(i, 0, src->w - 1)];
    }
  }
  SDL_UnlockSurface(src);
  SDL_UnlockSurface(page);
}

// Shelf packing, tallest first, into square pages; a sprite larger than a page gets its own.
void Pack() {
  AtlasState& s = St();
  s.FreePages();
  s.dirty = false;
  std::vector<Entry*> order;
  for (auto& [n, e] : s.sprites) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](Entry* a, Entry* b) { return a->surface->h > b->surface->h; });
  int shelfY = 0, shelfH = 0, x = 0;
  SDL_Surface* page = nullptr;
  auto newPage = [&](int w, int h) {
    page = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(page, nullptr, 0);
    s.pages.push_back(page);
    x = shelfY = shelfH = 0;
  };
  // Sprites larger than a page first, each on a page of its own.
  for (Entry* e : order) {
    const int w = e->surface->w + 2 * kPad, h = e->surface->h + 2 * kPad;
    if (w <= kPageSize && h <= kPageSize) continue;
    newPage(w, h);
    Blit(page, e->surface, kPad, kPad);
    e->frame.page = static_cast<int>(s.pages.size()) - 1;
    e->frame.rect = {kPad, kPad, e->surface->w, e->surface->h};
  }
  page = nullptr;
  for (Entry* e : order) {
    const int w = e->surface->w + 2 * kPad, h = e->surface->h + 2 * kPad;
    if (w > kPageSize || h > kPageSize) continue;
    if (!page) newPage(kPageSize, kPageSize);
    if (x + w > kPageSize) {
      shelfY += shelfH;
      x = 0;
      shelfH = 0;
    }
    if (shelfY + h > kPageSize) newPage(kPageSize, kPageSize);
    Blit(page, e->surface, x + kPad, shelfY + kPad);
    e->frame.page = static_cast<int>(s.pages.size()) - 1;
    e->frame.rect = {x + kPad, shelfY + kPad, e->surface->w, e->surface->h};
    x += w;
    shelfH = std::max(shelfH, h);
  }
  // The last shared page keeps only the rows in use.
  if (page && shelfY + shelfH < page->h) {
    const int usedH = std::max(1, shelfY + shelfH);
    SDL_Surface* trimmed = SDL_CreateRGBSurfaceWithFormat(0, page->w, usedH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (trimmed) {
      SDL_Rect rows{0, 0, page->w, usedH};
      SDL_SetSurfaceBlendMode(page, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(page, &rows, trimmed, nullptr);
      SDL_FreeSurface(page);
      s.pages.back() = trimmed;
    }
  }
  s.textures.assign(s.pages.size(), PageTex{});
}

// "$name" strings take their value from the palette.
json Resolve(const json& j, const json& palette) {
  if (j.is_string()) {
    const std::string& v = j.get_ref<const std::string&>();
    if (v.size() > 1 && v[0] == '$') {
      auto it = palette.find(v.substr(1));
      if (it != palette.end()) return *it;
      LogWarning("Art: palette has no \"", v.substr(1), "\"");
    }
    return j;
  }
  if (j.is_array()) {
    json out = json::array();
    for (auto& x : j) out.push_back(Resolve(x, palette));
    return out;
  }
  if (j.is_object()) {
    json out = json::object();
    for (auto& [k, x] : j.items()) out[k] = Resolve(x, palette);
    return out;
  }
  return j;
}

bool Opaque(SDL_Surface* s) {
  SDL_LockSurface(s);
  bool all = true;
  for (int y = 0; y < s->h && all; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) != 255) {
        all = false;
        break;
      }
  }
  SDL_UnlockSurface(s);
  return all;
}

}  // namespace

void Atlas::AddSurface(const std::string& name, SDL_Surface* surf, const float border[4], float ppu) {
  if (!surf) return;
  AtlasState& s = St();
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!copy) return;
  auto it = s.sprites.find(name);
  if (it != s.sprites.end()) {
    LogWarning("Sprite \"", name, "\" defined twice; the later one wins");
    SDL_FreeSurface(it->second.surface);
    s.sprites.erase(it);
  }
  Entry e;
  e.surface = copy;
  e.frame.name = name;
  e.frame.pixelsPerUnit = ppu > 0 ? ppu : 1.f;
  e.frame.opaque = Opaque(copy);
  if (border)
    for (int i = 0; i < 4; ++i) e.frame.border[i] = std::max(0.f, border[i]);
  s.sprites.emplace(name, e);
  s.dirty = true;
}

namespace {

struct Prepared {
  std::string name;
  json recipe;  // with extends and palette resolved
  SDL_Surface* surface = nullptr;
};

bool HasTextLayer(const json& r) {
  if (auto l = r.find("layers"); l != r.end() && l->is_array())
    for (auto& x : *l)
      if (x.is_object() && x.contains("text")) return true;
  return false;
}

// Resolves one document's recipes (extends, palette) in document order.
void Prepare(const json& doc, std::string_view source, std::vector<Prepared>& out) {
  if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
    LogError("Art ", source, ": no \"sprites\" object");
    return;
  }
  const json palette = doc.value("palette", json::object());
  const json& sprites = doc["sprites"];
  for (auto& [name, raw] : sprites.items()) {
    if (!raw.is_object()) continue;
    json recipe = raw;
    // "extends": start from another sprite's recipe of this document and override its keys.
    for (int depth = 0; recipe.contains("extends") && depth < 8; ++depth) {
      const std::string base = recipe["extends"].is_string() ? recipe["extends"].get<std::string>() : "";
      recipe.erase("extends");
      if (!sprites.contains(base)) {
        LogWarning("Art ", source, ": ", name, " extends unknown ", base);
        break;
      }
      json merged = sprites[base];
      for (auto& [k, v] : recipe.items()) {
        if (k == "palette" && merged.contains("palette") && merged["palette"].is_object() && v.is_object())
          for (auto& [pk, pv] : v.items()) merged["palette"][pk] = pv;
        else merged[k] = v;
      }
      recipe = merged;
    }
    json pal = palette;
    if (auto p = recipe.find("palette"); p != recipe.end() && p->is_object())
      for (auto& [k, v] : p->items()) pal[k] = v;
    out.push_back(Prepared{name, Resolve(recipe, pal), nullptr});
  }
}

// Rasterises every prepared recipe: those with text one after another (the font library is not
// thread-safe), the rest on all cores.
int RasteriseAndAdd(std::vector<Prepared>& all) {
  std::vector<Prepared*> shapes, texts;
  for (auto& p : all) (HasTextLayer(p.recipe) ? texts : shapes).push_back(&p);
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < shapes.size();) shapes[i]->surface = RasteriseRecipe(shapes[i]->recipe, shapes[i]->name);
  };
  const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> pool;
  if (shapes.size() > 4)
    for (unsigned t = 1; t < n; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  for (Prepared* p : texts) p->surface = RasteriseRecipe(p->recipe, p->name);
  int added = 0;
  for (auto& p : all) {
    if (!p.surface) continue;
    float border[4] = {0, 0, 0, 0};
    if (auto b = p.recipe.find("border"); b != p.recipe.end() && b->is_array() && b->size() == 4)
      for (int i = 0; i < 4; ++i) border[i] = (*b)[i].is_number() ? (*b)[i].get<float>() : 0.f;
    auto ppu = p.recipe.find("ppu");
    Atlas::AddSurface(p.name, p.surface, border, ppu != p.recipe.end() && ppu->is_number() ? ppu->get<float>() : 1.f);
    SDL_FreeSurface(p.surface);
    p.surface = nullptr;
    ++added;
  }
  return added;
}

}  // namespace

int Atlas::AddRecipes(const json& doc, std::string_view source) {
  std::vector<Prepared> all;
  Prepare(doc, source, all);
  return RasteriseAndAdd(all);
}

void Atlas::EnsureLoaded() {
  AtlasState& s = St();
  if (s.loaded) return;
  s.loaded = true;
  std::vector<Prepared> all;
  for (const std::string& res : Resources::ListFolder("art")) {
    auto text = Resources::LoadText(res);
    if (!text) continue;
    json doc = json::parse(*text, nullptr, false, true);
    if (doc.is_discarded()) {
      LogError("Art ", res, " is not valid JSON; its sprites are missing");
      continue;
    }
    Prepare(doc, res, all);
  }
  RasteriseAndAdd(all);
}

const SpriteFrame* Atlas::Find(std::string_view name) {
  EnsureLoaded();
  AtlasState& s = St();
  auto it = s.sprites.find(name);
  if (it == s.sprites.end()) {
    LogOnce(LogLevel::Warning, "Missing sprite: " + std::string(name));
    return nullptr;
  }
  if (s.dirty) Pack();
  return &it->second.frame;
}

bool Atlas::Has(std::string_view name) {
  EnsureLoaded();
  return St().sprites.count(name) > 0;
}

const GpuTexture& Atlas::PageTexture(int page) {
  static const GpuTexture kNone{};
  AtlasState& s = St();
  if (s.dirty) Pack();
  if (page < 0 || page >= static_cast<int>(s.pages.size())) return kNone;
  PageTex& t = s.textures[page];
  if (t.t.tex && t.gen == detail::TextureGeneration()) return t.t;
  Renderer* r = Renderer::Current();
  if (!r || !r->Sdl()) return kNone;
  t.t.tex = SDL_CreateTextureFromSurface(r->Sdl(), s.pages[page]);
  if (t.t.tex) SDL_SetTextureBlendMode(t.t.tex, SDL_BLENDMODE_BLEND);
  t.t.w = s.pages[page]->w;
  t.t.h = s.pages[page]->h;
  t.gen = detail::TextureGeneration();
  return t.t;
}

SDL_Surface* Atlas::PageSurface(int page) {
  AtlasState& s = St();
  if (s.dirty) Pack();
  return page >= 0 && page < static_cast<int>(s.pages.size()) ? s.pages[page] : nullptr;
}

int Atlas::PageCount() {
  AtlasState& s = St();
  if (s.dirty) Pack();
  return static_cast<int>(s.pages.size());
}

void Atlas::Clear() {
  AtlasState& s = St();
  s.Reset();
  s.loaded = false;
  s.dirty = false;
}

}  // namespace eng
