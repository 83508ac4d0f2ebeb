/*
 * Turns JSON sprite recipes and supplied surfaces into atlas pages, and drops the pages of groups
 * that go undrawn. Adding a sprite records its size and group; the first request for a page packs
 * and rasterises the whole group, and a texture request then uploads the page and frees its
 * pixels. A released group keeps its recipes and surfaces, so the next request draws it again,
 * perhaps on other page numbers. Calls share one AtlasState without a lock and belong on one
 * thread; the workers LoadGroup starts are joined before it returns. BeginFrame advances the
 * counter by which idle time is measured.
 */
#include "engine/Art.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/detail/Text.h"

namespace eng {

using nlohmann::json;

namespace {

constexpr int kPageSize = 2048;
constexpr int kPad = 2;                        // pixels of extruded edge around each sprite
// Compared with the area, not the sides: 512 x 512 and 1024 x 256 both reach it, 511 x 512 does
// not.
constexpr long kOwnGroupPixels = 512 * 512;    // a picture this large is a group of its own
constexpr int kScreenSettleFrames = 90;        // drawn frames after a change of screen
constexpr int kLargeIdleFrames = 60;           // drawn frames a large picture stays off screen

struct Entry {
  SpriteFrame frame;
  json recipe;                     // the resolved recipe (null for a surface sprite)
  // Kept after the page is drawn, because a released group needs these pixels to be drawn again.
  SDL_Surface* surface = nullptr;  // a surface sprite's own pixels (owned)
  bool text = false;               // has a text layer: drawn on the game thread, in turn
};

struct Page {
  SDL_Surface* pixels = nullptr;  // until the texture exists (or for tests)
  GpuTexture tex;
  unsigned gen = 0;
  int group = -1;
  void FreeTexture() {
    // SDL destroys a renderer's textures along with it, so a handle from an older generation is
    // forgotten, not destroyed a second time.
    if (tex.tex && gen == detail::TextureGeneration()) SDL_DestroyTexture(tex.tex);
    tex = {};
  }
  void Free() {
    FreeTexture();
    if (pixels) SDL_FreeSurface(pixels);
    pixels = nullptr;
    // A group below 0 marks the slot as free for NewPage.
    group = -1;
  }
};

struct Group {
  std::string name;
  // Points into AtlasState::sprites. Map nodes don't move when others are added, so these stay
  // valid until the entry itself is erased; Add removes the pointer first.
  std::vector<Entry*> sprites;
  std::vector<int> pages;  // empty: not loaded
  // The frame counter's value at the last draw; -1 when the group has never been drawn.
  long lastDrawn = -1;
  bool large = false;  // one large picture
};

struct AtlasState {
  // The transparent comparison lets a string_view be looked up without building a string.
  std::map<std::string, Entry, std::less<>> sprites;
  std::vector<Group> groups;
  std::map<std::string, int, std::less<>> groupByName;
  std::vector<Page> pages;
  bool loaded = false;
  long frame = 0, screenChangedAt = -1;
  ~AtlasState() { Reset(); }
  void Reset() {
    for (Page& p : pages) p.Free();
    pages.clear();
    for (auto& [n, e] : sprites)
      if (e.surface) SDL_FreeSurface(e.surface);
    sprites.clear();
    groups.clear();
    groupByName.clear();
  }
  int GroupIndex(const std::string& name) {
    auto it = groupByName.find(name);
    if (it != groupByName.end()) return it->second;
    groups.push_back(Group{name, {}, {}, -1, false});
    // Groups are not removed one by one, only all together in Reset, so an index stored in a frame
    // stays right until then.
    return groupByName[name] = static_cast<int>(groups.size()) - 1;
  }
  int NewPage(int group) {
    // Free slots are reused rather than erased, which keeps other groups' page numbers valid:
    // after page 1 of 3 is freed, the next page takes number 1. A push below may move the vector,
    // so references to pages don't survive this call.
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i].group < 0 && !pages[i].pixels && !pages[i].tex.tex) {
        pages[i].group = group;
        return static_cast<int>(i);
      }
    pages.push_back(Page{});
    pages.back().group = group;
    return static_cast<int>(pages.size()) - 1;
  }
};
AtlasState& St() {
  static AtlasState s;
  return s;
}

bool Opaque(const SDL_Surface* s, const SDL_Rect& r) {
  for (int y = r.y; y < r.y + r.h; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    // In ARGB8888 the top byte of the 32-bit value is alpha. Rows are stepped by pitch, which can
    // be larger than the width times 4.
    for (int x = r.x; x < r.x + r.w; ++x)
      if ((row[x] >> 24) != 255) return false;
  }
  return true;
}

// Whether every pixel of the rectangle is one opaque colour, and which.
bool Uniform(const SDL_Surface* s, const SDL_Rect& r, SDL_Color& out) {
  // An empty rectangle has no first pixel to compare with, so it isn't uniform.
  if (r.w <= 0 || r.h <= 0) return false;
  const Uint32 first = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + r.y * s->pitch)[r.x];
  if ((first >> 24) != 255) return false;
  for (int y = r.y; y < r.y + r.h; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = r.x; x < r.x + r.w; ++x)
      if (row[x] != first) return false;
  }
  out = {static_cast<Uint8>(first >> 16), static_cast<Uint8>(first >> 8), static_cast<Uint8>(first), 255};
  return true;
}

// Repeats a sprite's outer pixels into the padding around it, so that filtering at its edges
// never picks up a neighbour.
void Extrude(SDL_Surface* page, const SDL_Rect& r) {
  auto px = [&](int x, int y) -> Uint32& {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(page->pixels) + y * page->pitch)[x];
  };
  for (int j = -kPad; j < r.h + kPad; ++j) {
    // Rows outside the sprite copy its nearest row, and columns likewise: a 10 pixel wide sprite
    // at x 2 fills columns 0 and 1 from column 2, and 12 and 13 from column 11. Corners take the
    // corner pixel.
    const int y = r.y + j, sy = r.y + std::clamp(j, 0, r.h - 1);
    if (y < 0 || y >= page->h) continue;
    for (int i = -kPad; i < r.w + kPad; ++i) {
      if (i >= 0 && i < r.w && j >= 0 && j < r.h) continue;
      const int x = r.x + i;
      if (x < 0 || x >= page->w) continue;
      px(x, y) = px(r.x + std::clamp(i, 0, r.w - 1), sy);
    }
  }
}

// Draws one sprite into its place on its page.
void DrawInto(Entry& e, SDL_Surface* page) {
  const SDL_Rect& r = e.frame.rect;
  // The view shares the page's memory, so drawing into it writes straight to the page and freeing
  // it leaves those pixels in place. Packed sprites don't overlap, which lets several threads draw
  // on one page.
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
      static_cast<Uint8*>(page->pixels) + r.y * page->pitch + r.x * 4, r.w, r.h, 32, page->pitch,
      SDL_PIXELFORMAT_ARGB8888);
  if (!view) return;
  if (e.surface) {
    // Without blending, the copy replaces colour and alpha exactly instead of mixing with the
    // cleared page.
    SDL_SetSurfaceBlendMode(e.surface, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(e.surface, nullptr, view, nullptr);
  } else if (!RasteriseRecipeInto(e.recipe, e.frame.name, view)) {
    // Wipes whatever a failed recipe had already drawn.
    SDL_FillRect(view, nullptr, 0);
    e.frame.broken = true;  // logged; drawn as the missing picture
  }
  SDL_FreeSurface(view);
  Extrude(page, r);
  // These flags come from the finished pixels, so they carry information only after the sprite's
  // group has been loaded.
  e.frame.opaque = Opaque(page, r);
  e.frame.uniform = e.frame.opaque && Uniform(page, r, e.frame.uniformColor);
}

// Shelf packing, tallest first, into pages of the group; a sprite larger than a page gets a page
// of its own. Each page is only as tall as its shelves.
void PackGroup(AtlasState& s, int gi) {
  Group& g = s.groups[gi];
  std::vector<Entry*> order = g.sprites;
  // The stable sort keeps sprites of equal height in the order they were added, so packing the
  // same group again gives the same layout.
  std::stable_sort(order.begin(), order.end(), [](Entry* a, Entry* b) { return a->frame.rect.h > b->frame.rect.h; });
  // The open shelf: x is the next free column, y its top edge and h its tallest sprite so far.
  struct Shelves {
    int page = -1, x = 0, y = 0, h = 0;
  } cur;
  std::vector<std::pair<int, int>> sizes;  // page, pixel size w x h
  auto newPage = [&]() {
    const int p = s.NewPage(gi);
    g.pages.push_back(p);
    sizes.push_back({p, 0});
    return p;
  };
  for (Entry* e : order) {
    const int w = e->frame.rect.w + 2 * kPad, h = e->frame.rect.h + 2 * kPad;
    // The padding counts here: a 2044 pixel side still fits a shared page, 2045 does not. The open
    // shelf is left alone, so smaller sprites continue on it.
    if (w > kPageSize || h > kPageSize) {
      const int p = newPage();
      sizes.back().second = h;
      e->frame.page = p;
      e->frame.rect.x = kPad;
      e->frame.rect.y = kPad;
      continue;
    }
    if (cur.page < 0) cur = {newPage(), 0, 0, 0};
    // A full row starts a new shelf below the tallest sprite of this one: two boxes 1024 wide fill
    // a row and the third moves down. The page check must follow, because the new shelf may start
    // too low for this sprite.
    if (cur.x + w > kPageSize) cur = {cur.page, 0, cur.y + cur.h, 0};
    if (cur.y + h > kPageSize) cur = {newPage(), 0, 0, 0};
    e->frame.page = cur.page;
    e->frame.rect.x = cur.x + kPad;
    e->frame.rect.y = cur.y + kPad;
    cur.x += w;
    cur.h = std::max(cur.h, h);
    for (auto& [pg, sz] : sizes)
      if (pg == cur.page) sz = std::max(sz, cur.y + cur.h);
  }
  // A page holding one sprite is as wide as it; a shared page as wide as its widest shelf.
  for (auto& [pg, sz] : sizes) {
    int wide = 0;
    for (Entry* e : g.sprites)
      if (e->frame.page == pg) wide = std::max(wide, e->frame.rect.x + e->frame.rect.w + kPad);
    // A failed surface leaves pixels null, and LoadGroup then skips that page's sprites. The fill
    // makes the unused area transparent.
    s.pages[pg].pixels = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, wide), std::max(1, sz), 32, SDL_PIXELFORMAT_ARGB8888);
    if (s.pages[pg].pixels) SDL_FillRect(s.pages[pg].pixels, nullptr, 0);
  }
}

// Rasterises a group into its pages: shapes on all cores, sprites with text one after another
// (the font library is not thread-safe).
void LoadGroup(AtlasState& s, int gi) {
  Group& g = s.groups[gi];
  // Already loaded groups return here, so callers can ask before each draw at little cost.
  if (!g.pages.empty()) return;
  PackGroup(s, gi);
  std::vector<Entry*> shapes, texts;
  for (Entry* e : g.sprites) {
    if (!s.pages[e->frame.page].pixels) continue;
    (e->text ? texts : shapes).push_back(e);
  }
  // Each fetch_add hands an index to one worker, so no sprite is drawn twice. The page list must
  // not grow while the workers run, since they read it without a lock.
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < shapes.size();) DrawInto(*shapes[i], s.pages[shapes[i]->frame.page].pixels);
  };
  // hardware_concurrency may report 0 when the count is unknown; the clamp turns that into 1.
  const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> pool;
  // With four shapes or fewer the calling thread does the work alone. Otherwise it is one of the n
  // workers, hence the count from 1.
  if (shapes.size() > 4)
    for (unsigned t = 1; t < n; ++t) pool.emplace_back(work);
  work();
  // The workers use locals of this function by reference, so they must end before it returns.
  // Joining before the text sprites also keeps those apart from the parallel drawing.
  for (auto& t : pool) t.join();
  for (Entry* e : texts) DrawInto(*e, s.pages[e->frame.page].pixels);
}

// Frees the pages but keeps the sprites and their sources, so LoadGroup can rebuild them. A group
// that isn't loaded passes through without harm.
void ReleaseGroup(AtlasState& s, int gi) {
  Group& g = s.groups[gi];
  for (int p : g.pages) s.pages[p].Free();
  g.pages.clear();
  for (Entry* e : g.sprites) e->frame.page = -1;
}

// The texture of a page, made on first use; the page's pixels go once it exists.
const GpuTexture& Upload(AtlasState& s, int page) {
  static const GpuTexture kNone{};
  Page& p = s.pages[page];
  // A texture counts only while its generation is current; an older one leads to the redraw below.
  if (p.tex.tex && p.gen == detail::TextureGeneration()) return p.tex;
  Renderer* r = Renderer::Current();
  if (!r || !r->Sdl()) return kNone;
  if (!p.pixels) {
    // The renderer changed since the textures were made: the group is drawn again.
    const int gi = p.group;
    p.tex = {};
    ReleaseGroup(s, gi);
    LoadGroup(s, gi);
    // The redraw may have put the sprite on another page, so the old number isn't used for an
    // upload here.
    return kNone;  // the caller asks again with the new page
  }
  // SDL copies the pixels into the texture, which is why the surface can be freed below. If
  // creation fails the pixels stay, and a later call tries again.
  p.tex.tex = SDL_CreateTextureFromSurface(r->Sdl(), p.pixels);
  if (!p.tex.tex) return kNone;
  SDL_SetTextureBlendMode(p.tex.tex, SDL_BLENDMODE_BLEND);
  p.tex.w = p.pixels->w;
  p.tex.h = p.pixels->h;
  p.tex.id = NewTextureId();  // its pixels never change: scaled copies of it may be kept
  p.gen = detail::TextureGeneration();
  SDL_FreeSurface(p.pixels);
  p.pixels = nullptr;
  return p.tex;
}

Entry* EntryOf(AtlasState& s, const SpriteFrame& f) {
  // Looks up by name, so a caller's copy of a frame with an old page number still leads to the
  // current entry.
  auto it = s.sprites.find(f.name);
  return it == s.sprites.end() ? nullptr : &it->second;
}

// "$name" strings take their value from the palette.
json Resolve(const json& j, const json& palette) {
  if (j.is_string()) {
    const std::string& v = j.get_ref<const std::string&>();
    // "$gold" becomes the palette's "gold" value, of whatever JSON type that has. A lone "$" is
    // plain text, and an unknown name is logged and kept as written.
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


struct Prepared {
  std::string name;
  json recipe;  // with extends and palette resolved
};

// A text layer keeps a sprite off the worker threads, so this must be found before the group is
// loaded.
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
      // Removed first so that the base's own "extends" survives the merge and drives the next
      // round; the child's would overwrite it.
      recipe.erase("extends");
      if (!sprites.contains(base)) {
        LogWarning("Art ", source, ": ", name, " extends unknown ", base);
        break;
      }
      json merged = sprites[base];
      for (auto& [k, v] : recipe.items()) {
        // Palettes merge colour by colour, so a recipe can change one colour of its base and keep
        // the rest. Other keys are replaced whole.
        if (k == "palette" && merged.contains("palette") && merged["palette"].is_object() && v.is_object())
          for (auto& [pk, pv] : v.items()) merged["palette"][pk] = pv;
        else merged[k] = v;
      }
      recipe = merged;
    }
    // The recipe's own palette is laid over the document's before names are resolved, so its
    // colours win.
    json pal = palette;
    if (auto p = recipe.find("palette"); p != recipe.end() && p->is_object())
      for (auto& [k, v] : p->items()) pal[k] = v;
    out.push_back(Prepared{name, Resolve(recipe, pal)});
  }
}

void Add(AtlasState& s, const std::string& name, Entry e, const std::string& group) {
  auto it = s.sprites.find(name);
  if (it != s.sprites.end()) {
    LogWarning("Sprite \"", name, "\" defined twice; the later one wins");
    Group& old = s.groups[it->second.frame.group];
    // The old entry's group gives up its pages and its pointer before the entry is erased. A frame
    // pointer obtained earlier for this sprite ends here too, while the group's other sprites are
    // packed again at the next load.
    ReleaseGroup(s, it->second.frame.group);
    old.sprites.erase(std::remove(old.sprites.begin(), old.sprites.end(), &it->second), old.sprites.end());
    if (it->second.surface) SDL_FreeSurface(it->second.surface);
    s.sprites.erase(it);
  }
  // Widened to long before multiplying, so the area is computed in that type.
  const bool own = static_cast<long>(e.frame.rect.w) * e.frame.rect.h >= kOwnGroupPixels;
  std::string in = own ? name : group;
  // A sprite may join another file's group (a picture two screens share).
  if (auto g = e.recipe.find("group"); !own && e.recipe.is_object() && g != e.recipe.end() && g->is_string() &&
                                      !g->get<std::string>().empty())
    in = g->get<std::string>();
  const int gi = s.GroupIndex(in);
  s.groups[gi].large = own;
  ReleaseGroup(s, gi);  // a group that grows is packed again
  e.frame.name = name;
  e.frame.group = gi;
  e.frame.page = -1;
  // The stored entry's address goes into the group, not that of the local e, which has been moved
  // from.
  Entry& placed = s.sprites.emplace(name, std::move(e)).first->second;
  s.groups[gi].sprites.push_back(&placed);
}

int AddPrepared(AtlasState& s, std::vector<Prepared>& all, const std::string& group) {
  int added = 0;
  for (Prepared& p : all) {
    Entry e;
    int w = 0, h = 0;
    // A recipe that fails its check or has no usable size is left out and not counted, while the
    // others go on.
    if (!CheckRecipe(p.recipe, p.name) || !RecipeSize(p.recipe, p.name, w, h)) continue;
    e.frame.rect = {0, 0, w, h};
    if (auto b = p.recipe.find("border"); b != p.recipe.end() && b->is_array() && b->size() == 4)
      for (int i = 0; i < 4; ++i) e.frame.border[i] = std::max(0.f, (*b)[i].is_number() ? (*b)[i].get<float>() : 0.f);
    if (auto ppu = p.recipe.find("ppu"); ppu != p.recipe.end() && ppu->is_number() && ppu->get<float>() > 0)
      e.frame.pixelsPerUnit = ppu->get<float>();
    e.text = HasTextLayer(p.recipe);
    // Moves the recipe out, so its size, border and text layer have to be read before this.
    e.recipe = std::move(p.recipe);
    Add(s, p.name, std::move(e), group);
    ++added;
  }
  return added;
}

}  // namespace

std::string Atlas::GroupOfFile(std::string_view source, const json& doc) {
  // A non-empty "group" in the document wins. Otherwise the file's stem is used: "art/lobby.json"
  // gives "lobby". A leading dot isn't taken as an extension, and an empty name becomes
  // "(inline)".
  if (doc.is_object())
    if (auto g = doc.find("group"); g != doc.end() && g->is_string() && !g->get<std::string>().empty())
      return g->get<std::string>();
  std::string stem(source);
  if (const size_t slash = stem.find_last_of("/\\"); slash != std::string::npos) stem = stem.substr(slash + 1);
  if (const size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem = stem.substr(0, dot);
  return stem.empty() ? std::string("(inline)") : stem;
}

std::string Atlas::GroupOf(std::string_view sprite) {
  EnsureLoaded();
  AtlasState& s = St();
  auto it = s.sprites.find(sprite);
  return it == s.sprites.end() ? std::string() : s.groups[it->second.frame.group].name;
}

void Atlas::AddSurface(const std::string& name, SDL_Surface* surf, const float border[4], float ppu) {
  if (!surf) return;
  // The atlas owns this converted copy and the caller keeps surf. The conversion is required
  // because the pixel code here reads 32-bit ARGB.
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!copy) return;
  Entry e;
  e.surface = copy;
  e.frame.rect = {0, 0, copy->w, copy->h};
  e.frame.pixelsPerUnit = ppu > 0 ? ppu : 1.f;
  if (border)
    for (int i = 0; i < 4; ++i) e.frame.border[i] = std::max(0.f, border[i]);
  Add(St(), name, std::move(e), "surfaces");
}

int Atlas::AddRecipes(const json& doc, std::string_view source) {
  // Doesn't load the art folder first, so a folder sprite of the same name replaces one added here
  // before the first lookup.
  std::vector<Prepared> all;
  Prepare(doc, source, all);
  return AddPrepared(St(), all, GroupOfFile(source, doc));
}

void Atlas::EnsureLoaded() {
  AtlasState& s = St();
  if (s.loaded) return;
  // One attempt until Clear: files that failed aren't read again at each lookup.
  s.loaded = true;
  for (const std::string& res : Resources::ListFolder("art")) {
    auto text = Resources::LoadText(res);
    if (!text) continue;
    // The flags make a parse error return a discarded value instead of throwing, and allow
    // comments in the JSON.
    json doc = json::parse(*text, nullptr, false, true);
    if (doc.is_discarded()) {
      LogError("Art ", res, " is not valid JSON; its sprites are missing");
      continue;
    }
    std::vector<Prepared> all;
    Prepare(doc, res, all);
    AddPrepared(s, all, GroupOfFile(res, doc));
  }
}

const SpriteFrame* Atlas::Find(std::string_view name) {
  EnsureLoaded();
  AtlasState& s = St();
  auto it = s.sprites.find(name);
  if (it == s.sprites.end()) {
    LogOnce(LogLevel::Warning, "Missing sprite: " + std::string(name));
    return nullptr;
  }
  // Points into the atlas; valid until the sprite is defined again or Clear runs.
  return &it->second.frame;
}

bool Atlas::Has(std::string_view name) {
  EnsureLoaded();
  return St().sprites.count(name) > 0;
}

const GpuTexture& Atlas::PageTexture(const SpriteFrame& f) {
  static const GpuTexture kNone{};
  AtlasState& s = St();
  Entry* e = EntryOf(s, f);
  if (!e) return kNone;
  Group& g = s.groups[e->frame.group];
  g.lastDrawn = s.frame;
  // After a change of renderer the first attempt redraws the group without returning a texture;
  // the second uploads the fresh pixels. The page number is read again each time because the
  // redraw can change it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    LoadGroup(s, e->frame.group);
    if (e->frame.page < 0 || e->frame.broken) return kNone;
    const GpuTexture& t = Upload(s, e->frame.page);
    if (t.tex) return t;
  }
  return kNone;
}

const GpuTexture& Atlas::PageTexture(int page) {
  static const GpuTexture kNone{};
  AtlasState& s = St();
  // A page number lasts only until its group is released. A freed slot gives the empty texture,
  // and nothing is loaded from here.
  if (page < 0 || page >= static_cast<int>(s.pages.size()) || s.pages[page].group < 0) return kNone;
  s.groups[s.pages[page].group].lastDrawn = s.frame;
  return Upload(s, page);
}

void Atlas::NoteShown(const SpriteFrame& f) {
  AtlasState& s = St();
  // Counts as a draw without asking for the texture, so a group shown by other means isn't
  // released as idle.
  if (f.group >= 0 && f.group < static_cast<int>(s.groups.size())) s.groups[f.group].lastDrawn = s.frame;
}

SDL_Surface* Atlas::PageSurface(const SpriteFrame& f) {
  AtlasState& s = St();
  Entry* e = EntryOf(s, f);
  if (!e) return nullptr;
  LoadGroup(s, e->frame.group);
  // Returned pixels belong to the atlas and go when the page is uploaded or released. Redrawing
  // here drops the group's textures, so the next draw uploads them again.
  if (e->frame.page >= 0 && !s.pages[e->frame.page].pixels) {
    // Its textures exist: the group is drawn again for its pixels.
    ReleaseGroup(s, e->frame.group);
    LoadGroup(s, e->frame.group);
  }
  return e->frame.page >= 0 ? s.pages[e->frame.page].pixels : nullptr;
}

SDL_Surface* Atlas::PageSurface(int page) {
  AtlasState& s = St();
  if (page < 0 || page >= static_cast<int>(s.pages.size())) return nullptr;
  // Null once the page has been uploaded, since its pixels are freed then; this overload doesn't
  // redraw.
  return s.pages[page].pixels;
}

int Atlas::PageCount() {
  int n = 0;
  for (const Page& p : St().pages) n += p.group >= 0;
  return n;
}

void Atlas::BeginFrame() {
  AtlasState& s = St();
  ++s.frame;
  // Equality makes this run once per change. For a change at frame 200 it runs at 290: a group
  // last drawn at 200 goes, one drawn at 201 stays. Another change before then restarts the count.
  if (s.screenChangedAt >= 0 && s.frame - s.screenChangedAt == kScreenSettleFrames) {
    ReleaseNotDrawnFor(kScreenSettleFrames);
    s.screenChangedAt = -1;
#ifdef __GLIBC__
    malloc_trim(0);  // what the last screen held and this one does not goes back to the system
#endif
  }
  // A large picture (a loading picture, a story backdrop) goes as soon as it is off screen.
  if (s.frame % 30 == 0)
    for (size_t gi = 0; gi < s.groups.size(); ++gi) {
      const Group& g = s.groups[gi];
      if (g.large && !g.pages.empty() && s.frame - g.lastDrawn >= kLargeIdleFrames) ReleaseGroup(s, static_cast<int>(gi));
    }
}

void Atlas::ScreenChanged() { St().screenChangedAt = St().frame; }

void Atlas::ReleaseNotDrawnFor(int frames) {
  AtlasState& s = St();
  for (size_t gi = 0; gi < s.groups.size(); ++gi)
    if (!s.groups[gi].pages.empty() && s.frame - s.groups[gi].lastDrawn >= frames) ReleaseGroup(s, static_cast<int>(gi));
}

AtlasStats Atlas::Stats() {
  AtlasState& s = St();
  AtlasStats st;
  st.groups = static_cast<int>(s.groups.size());
  for (const Group& g : s.groups) st.loadedGroups += !g.pages.empty();
  for (const Group& g : s.groups) {
    if (g.pages.empty()) continue;
    size_t bytes = 0;
    for (int pi : g.pages) {
      const Page& p = s.pages[pi];
      ++st.pages;
      // Four bytes per pixel for whichever of the two the page holds: 1024 x 512 counts as
      // 2,097,152 bytes.
      if (p.pixels) bytes += static_cast<size_t>(p.pixels->w) * p.pixels->h * 4;
      else if (p.tex.tex) bytes += static_cast<size_t>(p.tex.w) * p.tex.h * 4;
    }
    st.pixelBytes += bytes;
    st.loaded.emplace_back(g.name, bytes);
  }
  return st;
}

void Atlas::Clear() {
  AtlasState& s = St();
  // Ends all frame pointers, page numbers and textures handed out so far. The next lookup reads
  // the art folder again, but sprites added by AddSurface or AddRecipes must be added anew.
  s.Reset();
  s.loaded = false;
  s.screenChangedAt = -1;
}

}  // namespace eng
