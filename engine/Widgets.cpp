/*
 * Computes the rectangles, alpha, sorting and clipping of widgets and panels, and emits widgets as
 * quads and triangles to a DrawContext in local units with y pointing up. Label text is measured,
 * printed to surfaces in a small shared store, then copied into textures that the label keeps
 * until its text, style or scale changes. Sprites take a frame from the atlas and textures a
 * picture by path, and both fall back to the same placeholder when that fails. Draw signatures
 * hash a widget's own fields so that a caller can tell whether it changed. Textures made here are
 * tied to a renderer generation and are rebuilt once that generation has passed.
 */
#include "engine/Widgets.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/Art.h"
#include "engine/Log.h"
#include "engine/detail/Text.h"

namespace eng {

namespace {
// A disabled panel counts as absent, so the upward searches below pass over it and its alpha,
// clipping and sorting order do not reach what lies under it.
Panel* PanelOn(const Object* o) {
  Panel* p = o->GetComponent<Panel>();
  return (p && p->Enabled()) ? p : nullptr;
}

// A texture made from a surface, owned here and dropped when the renderer changes.
struct OwnedTexture {
  GpuTexture t;
  unsigned gen = 0;
  // Destroys the texture only while its generation is current. SDL frees textures together with
  // their renderer, so a handle from an earlier generation is just forgotten.
  void Reset() {
    if (t.tex && gen == detail::TextureGeneration()) SDL_DestroyTexture(t.tex);
    t = {};
  }
  bool Valid() const { return t.tex && gen == detail::TextureGeneration(); }
  // Drops the old texture first, so a null surface or an absent renderer leaves this empty. The
  // surface stays with the caller, who may free it straight afterwards.
  void From(SDL_Surface* s) {
    Reset();
    Renderer* r = Renderer::Current();
    if (!s || !r || !r->Sdl()) return;
    t.tex = SDL_CreateTextureFromSurface(r->Sdl(), s);
    if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
    t.w = s->w;
    t.h = s->h;
    gen = detail::TextureGeneration();
  }
  ~OwnedTexture() { Reset(); }
};

}  // namespace

// ----- Widget -------------------------------------------------------------------------------

Rect Widget::LocalRect() const {
  // The pivot is a fraction of the size and sits at the local origin: size 100 x 40 with pivot
  // (0.5, 0) gives x from -50 to 50 and y from 0 to 40.
  const float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
  return {x0, y0, x0 + size.x, y0 + size.y};
}

// The search starts on the widget's own object, unlike Panel::ParentPanel, which starts one level
// above.
Panel* Widget::GetPanel() const {
  for (const Object* o = GetObject(); o; o = o->Parent())
    if (Panel* p = PanelOn(o)) return p;
  return nullptr;
}

// Multiplies through every enabled panel above: a widget at 0.5 under panels at 0.8 and 0.5 ends
// at 0.2.
float Widget::FinalAlpha() const {
  Panel* p = GetPanel();
  return alpha * (p ? p->FinalAlpha() : 1.f);
}

// The third argument is the running hash, so calls can be chained by passing one result into the
// next. The order of the calls matters, and the product wraps modulo 2^64.
uint64_t HashBytes(const void* data, size_t n, uint64_t h) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// The counter moves on with each call, so a widget type that does not override this looks changed
// each time its signature is compared.
uint64_t Widget::DrawSignature() const {
  static uint64_t fresh = 0;
  return HashBytes(&++fresh, sizeof fresh, reinterpret_cast<uintptr_t>(this));
}

// The values are copied into a float array so that no padding bytes enter the hash. Depth, the
// object's transform and the panel's alpha are not part of it, so a change in those does not show
// here.
uint64_t Widget::HashWith(uint64_t h) const {
  const float f[10] = {size.x, size.y, pivot.x, pivot.y, color.r, color.g, color.b, color.a, alpha, 0.f};
  return HashBytes(f, sizeof f, h);
}

// ----- Panel --------------------------------------------------------------------------------

Panel* Panel::ParentPanel() const {
  for (const Object* o = GetObject() ? GetObject()->Parent() : nullptr; o; o = o->Parent())
    if (Panel* p = PanelOn(o)) return p;
  return nullptr;
}

// The nearest panel that sets its own order decides, starting with this one. With none up to the
// root the order is 0.
int Panel::EffectiveSortingOrder() const {
  if (useSortingOrder) return sortingOrder;
  Panel* p = ParentPanel();
  return p ? p->EffectiveSortingOrder() : 0;
}

float Panel::FinalAlpha() const {
  Panel* p = ParentPanel();
  return alpha * (p ? p->FinalAlpha() : 1.f);
}

namespace {
// Recurses to the root, then multiplies back down with the parent on the left, so a point goes
// through the local transform first. The z parts of position and scale are not used.
Affine2 WorldAffine(const Object* o) {
  if (!o) return {};
  Affine2 local = Affine2::TRS({o->localPosition.x, o->localPosition.y}, o->localRotation,
                               {o->localScale.x, o->localScale.y});
  return WorldAffine(o->Parent()) * local;
}
}  // namespace

// Intersects the clip rectangles of this panel and its enabled ancestors in world space: x ranges
// 0 to 100 and 50 to 200 leave 50 to 100. When no panel clips, the result is false and out is left
// untouched.
bool Panel::WorldClip(Rect& out) const {
  bool any = false;
  Rect r{-1e9f, -1e9f, 1e9f, 1e9f};
  for (const Panel* p = this; p; p = p->ParentPanel()) {
    if (!p->clipping) continue;
    r = r.Intersect(p->ClipRectUnder(WorldAffine(p->GetObject())));
    any = true;
  }
  if (any) out = r;
  return any;
}

Rect Panel::ClipRectUnder(const Affine2& m) const {
  Rect l = clipRect;
  l.xMin += clipOffset.x;
  l.xMax += clipOffset.x;
  l.yMin += clipOffset.y;
  l.yMax += clipOffset.y;
  // A negative scale swaps the transformed corners, so min and max put them back in order.
  Vec2 a = m.Apply({l.xMin, l.yMin}), b = m.Apply({l.xMax, l.yMax});
  return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// ----- Label --------------------------------------------------------------------------------

struct Label::Cache {
  // What the textures were printed with.
  std::string text;
  detail::TextStyle style;
  // Part of the key besides the style, because pixel sizes are rounded: font size 20 gives 20
  // pixels at scale 1 and at 1.01, yet the size in units differs.
  float pixelScale = 0;
  // The effect (white, tinted by the effect colour), the plain text (white, tinted by the label
  // colour) and the markup-coloured runs (their own colours): colour changes never re-print.
  OwnedTexture effect, plain, marked;
  Vec2 unitSize;
  // Kept apart so that a label can be measured for layout without making textures. A new
  // measurement clears printed, which makes the next Draw fetch the layers again.
  bool measured = false, printed = false;
};

Label::Label() : cache_(std::make_unique<Cache>()) { size = {0, 0}; }
// Defined here because Cache is a complete type only in this file, and unique_ptr needs that to
// delete it.
Label::~Label() = default;

// Only stores the text. PrintedSize notices the difference from the cached copy, so size stays as
// it was until then.
void Label::SetText(std::string t) { text_ = std::move(t); }

namespace {
// Must compare each field that StyleOf sets, or a label would be given a print made in another
// style. baseColor is left out because StyleOf leaves it at its default.
bool SameStyle(const detail::TextStyle& a, const detail::TextStyle& b) {
  return a.pixelSize == b.pixelSize && a.bold == b.bold && a.align == b.align && a.maxWidthPx == b.maxWidthPx &&
         a.wrap == b.wrap && a.lineSpacingPx == b.lineSpacingPx && a.markup == b.markup && a.effect == b.effect &&
         a.effectPx == b.effectPx;
}

// Converts UI units to whole pixels: at scale 1.5 a font size of 20 becomes 30 and a width of 300
// becomes 450. Font size and effect distance stay at 1 pixel or more, and a width of 0 or less
// gives 0.
detail::TextStyle StyleOf(const Label& l, float scale) {
  detail::TextStyle s;
  s.pixelSize = std::max(1, static_cast<int>(std::lround(l.fontSize * scale)));
  s.bold = l.bold;
  s.align = l.alignment;
  s.maxWidthPx = l.width > 0 ? static_cast<int>(std::lround(l.width * scale)) : 0;
  s.wrap = l.wrap;
  s.lineSpacingPx = static_cast<int>(std::lround(l.lineSpacing * scale));
  s.markup = l.markup;
  s.effect = l.effect;
  s.effectPx = std::max(1, static_cast<int>(std::lround(l.effectDistance * scale)));
  return s;
}

// The last texts printed, shared by labels that print the same text the same way (a label and
// its shadow print the same white layers, tinted apart when drawn): printing is what a label
// whose text changes every frame (a score rolling up) costs.
class SharedPrints {
 public:
  struct Print {
    std::string text;
    detail::TextStyle style;
    detail::TextMetrics metrics;
    SDL_Surface* layers[3] = {};  // effect, plain, marked; null: nothing in it
    bool printed = false;
  };
  ~SharedPrints() {
    for (Print& p : prints_) Free(p);
  }
  // Finds a matching print or takes over the next slot in turn, filling in only the metrics. The
  // reference and its surfaces last until that slot is reused, which can happen after eight
  // further misses, so callers should not keep them.
  Print& Of(const std::string& text, const detail::TextStyle& style) {
    for (Print& p : prints_)
      if (p.text == text && SameStyle(p.style, style)) return p;
    Print& p = prints_[next_];
    next_ = (next_ + 1) % kKept;
    Free(p);
    p.text = text;
    p.style = style;
    p.metrics = {};
    detail::PrintText(text, style, &p.metrics, false);
    return p;
  }
  // The layers of a print, printed on first use.
  SDL_Surface* const* Layers(Print& p) {
    // Empty text prints nothing and leaves all three layers null, but still counts as printed.
    if (!p.printed && !p.text.empty()) {
      const detail::PrintLayer layers[3] = {detail::PrintLayer::Effect, detail::PrintLayer::Plain, detail::PrintLayer::Marked};
      for (int i = 0; i < 3; ++i) p.layers[i] = detail::PrintText(p.text, p.style, nullptr, true, layers[i]);
    }
    p.printed = true;
    return p.layers;
  }

 private:
  static constexpr int kKept = 8;
  // Leaves text and style in place, so a caller that reuses the slot must overwrite both, as Of
  // does.
  static void Free(Print& p) {
    for (SDL_Surface*& s : p.layers) {
      if (s) SDL_FreeSurface(s);
      s = nullptr;
    }
    p.printed = false;
  }
  Print prints_[kKept];
  int next_ = 0;
};
SharedPrints& Prints() {
  static SharedPrints prints;
  return prints;
}

// The lower limit keeps the divisions by scale away from zero. Without a renderer the scale is 1,
// so labels can still be measured.
float CanvasScale() {
  Renderer* r = Renderer::Current();
  return r ? std::max(0.25f, r->Box().scale) : 1.f;
}
}  // namespace

// Returns the cached size while text, style and scale all match. Otherwise it measures again and
// drops the textures, which belong to the old print. Pixels are turned back into units: 150 pixels
// at scale 1.5 are 100 units.
Vec2 Label::PrintedSize() {
  const float scale = CanvasScale();
  detail::TextStyle st = StyleOf(*this, scale);
  Cache& c = *cache_;
  if (!(c.measured && c.text == text_ && SameStyle(c.style, st) && c.pixelScale == scale)) {
    const detail::TextMetrics m = Prints().Of(text_, st).metrics;
    c.effect.Reset();
    c.plain.Reset();
    c.marked.Reset();
    c.printed = false;
    c.text = text_;
    c.style = st;
    c.pixelScale = scale;
    c.unitSize = {m.w / scale, m.h / scale};
    c.measured = true;
  }
  return c.unitSize;
}

void Label::Draw(DrawContext& ctx) {
  // Must come first: it brings c.style up to date for the print lookup below and sets the size
  // that LocalRect uses.
  size = PrintedSize();
  Cache& c = *cache_;
  // A handle that is set but no longer valid comes from an earlier renderer generation, so the
  // textures must be made again although the text is unchanged.
  const bool lost = (c.effect.t.tex && !c.effect.Valid()) || (c.plain.t.tex && !c.plain.Valid()) ||
                    (c.marked.t.tex && !c.marked.Valid());
  if (!c.printed || lost) {
    c.printed = true;
    SharedPrints& prints = Prints();
    // The slot measured in PrintedSize may have been reused by other labels since. Of then
    // measures the text again, and Layers prints it.
    SDL_Surface* const* layers = prints.Layers(prints.Of(text_, c.style));
    OwnedTexture* textures[3] = {&c.effect, &c.plain, &c.marked};
    for (int i = 0; i < 3; ++i) {
      if (layers[i]) textures[i]->From(layers[i]);
      else textures[i]->Reset();
    }
  }
  const Rect r = LocalRect();
  const Rect uv{0, 0, 1, 1};
  // The label's alpha scales all three layers, the effect's on top of its own: effect alpha 0.5,
  // colour alpha 1 and label alpha 0.8 give 0.4. The effect is drawn first so that it lies beneath
  // the text.
  const float a = color.a * alpha;
  if (c.effect.Valid())
    ctx.Quad(c.effect.t, r, uv, Color{effectColor.r, effectColor.g, effectColor.b, effectColor.a * a});
  if (c.plain.Valid()) ctx.Quad(c.plain.t, r, uv, Color{color.r, color.g, color.b, a});
  if (c.marked.Valid()) ctx.Quad(c.marked.t, r, uv, Color{1, 1, 1, a});
}

// HashWith adds size, which Draw rewrites, so the signature of a label can change once it has been
// drawn for the first time.
uint64_t Label::DrawSignature() const {
  uint64_t h = HashString(text_, 0x1abe1);
  const float f[5] = {width, lineSpacing, effectDistance, effectColor.r + 2 * effectColor.g, effectColor.b + 2 * effectColor.a};
  h = HashBytes(f, sizeof f, h);
  const int i[6] = {fontSize, bold, static_cast<int>(alignment), wrap, markup, static_cast<int>(effect)};
  return HashWith(HashBytes(i, sizeof i, h));
}

// ----- Sprite -------------------------------------------------------------------------------

bool Sprite::HasPicture() const { return Atlas::Has(spriteName_); }

// Frame pixels divided by pixels per unit: a 200 pixel wide frame at 2 pixels per unit becomes 100
// units. An unknown name leaves the size alone.
void Sprite::MakePixelPerfect() {
  if (const SpriteFrame* f = Atlas::Find(spriteName_))
    size = {f->rect.w / f->pixelsPerUnit, f->rect.h / f->pixelsPerUnit};
}

namespace {

// The placeholder for a sprite with no picture: magenta dashes around a faint fill, with the
// name in the middle.
void DrawPlaceholder(DrawContext& ctx, const Rect& r, const std::string& name, float alpha) {
  const Color mag{1.f, 0.f, 1.f, alpha};
  ctx.SolidRect(r, Color{1.f, 0.f, 1.f, 0.18f * alpha});
  const float t = 3.f, dash = 12.f, gap = 8.f;
  // Counted dashes: stepping a float edge by a few units never ends once the edge is huge.
  auto dashes = [&](float length) {
    // A dash starts every 20 units, so a length of 50 gives 3, at 0, 20 and 40, the last cut off
    // at the edge. The cap of 512 bounds the work for a huge rectangle.
    const float n = std::ceil(length / (dash + gap));
    return n > 0.f ? static_cast<int>(std::min(n, 512.f)) : 0;  // NaN gives none
  };
  for (int i = 0, n = dashes(r.Width()); i < n; ++i) {
    const float x = r.xMin + static_cast<float>(i) * (dash + gap), x1 = std::min(r.xMax, x + dash);
    ctx.SolidRect({x, r.yMin, x1, r.yMin + t}, mag);
    ctx.SolidRect({x, r.yMax - t, x1, r.yMax}, mag);
  }
  for (int i = 0, n = dashes(r.Height()); i < n; ++i) {
    const float y = r.yMin + static_cast<float>(i) * (dash + gap), y1 = std::min(r.yMax, y + dash);
    ctx.SolidRect({r.xMin, y, r.xMin + t, y1}, mag);
    ctx.SolidRect({r.xMax - t, y, r.xMax, y1}, mag);
  }
  static std::map<std::string, OwnedTexture> names;
  // One texture per name is kept for later frames and printed again only when it is no longer
  // valid.
  OwnedTexture& nt = names[name];
  const float scale = CanvasScale();
  if (!nt.Valid()) {
    detail::TextStyle st;
    st.pixelSize = static_cast<int>(std::lround(18 * scale));
    st.bold = true;
    st.markup = false;
    st.baseColor = {255, 0, 255, 255};
    SDL_Surface* s = detail::PrintText(name.empty() ? "(no sprite)" : name, st, nullptr);
    nt.From(s);
    if (s) SDL_FreeSurface(s);
  }
  if (!nt.Valid()) return;
  float w = nt.t.w / scale, h = nt.t.h / scale;
  // Shrinks the name to leave 8 units across and 4 down, but never enlarges it: a 184 unit name in
  // a 100 unit box is drawn at 0.5. A box too small for the margins gives 0 or less, and no name
  // is drawn.
  const float fit = std::min(1.f, std::min((r.Width() - 8) / std::max(1.f, w), (r.Height() - 4) / std::max(1.f, h)));
  if (fit <= 0) return;
  w *= fit;
  h *= fit;
  const float cx = (r.xMin + r.xMax) * 0.5f, cy = (r.yMin + r.yMax) * 0.5f;
  ctx.Quad(nt.t, Rect{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2}, Rect{0, 0, 1, 1}, Color{1, 1, 1, alpha});
}

// The ray from the centre at angle a (radians, clockwise from 12 o'clock) to the rectangle's edge.
Vec2 EdgePoint(const Rect& r, float a) {
  const float cx = (r.xMin + r.xMax) * 0.5f, cy = (r.yMin + r.yMax) * 0.5f;
  const float hw = r.Width() * 0.5f, hh = r.Height() * 0.5f;
  const float dx = std::sin(a), dy = std::cos(a);
  float t = 1e9f;
  if (std::fabs(dx) > 1e-6f) t = std::min(t, hw / std::fabs(dx));
  if (std::fabs(dy) > 1e-6f) t = std::min(t, hh / std::fabs(dy));
  return {cx + dx * t, cy + dy * t};
}

}  // namespace

void Sprite::Draw(DrawContext& ctx) {
  Rect r = LocalRect();
  const Color tint = TintColor();
  const std::string& name = spriteName_;
  const SpriteFrame* f = Atlas::Find(name);
  if (!f) {
    DrawPlaceholder(ctx, r, name, tint.a);
    return;
  }
  const GpuTexture& tex = Atlas::PageTexture(*f);  // loads the picture's group: page and rect are set
  // Without a renderer a missing texture is expected, so a frame that is not broken goes on and
  // its geometry still reaches the context. The page size is then raised to at least 1 below to
  // keep the UV divisions valid.
  if (!tex.tex && (f->broken || Renderer::Current())) {
    DrawPlaceholder(ctx, r, name, tint.a);
    return;
  }
  const float pw = static_cast<float>(std::max(1, tex.w)), ph = static_cast<float>(std::max(1, tex.h));
  // UVs of the frame: u across, v down the page.
  float u0 = f->rect.x / pw, u1 = (f->rect.x + f->rect.w) / pw;
  float v0 = f->rect.y / ph, v1 = (f->rect.y + f->rect.h) / ph;  // v0: top
  // Flipping swaps the UV ends and leaves the geometry alone, so everything below that
  // interpolates between them mirrors along.
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  // Local point to uv, over the whole rectangle.
  auto uvAt = [&](float x, float y) {
    float fx = r.Width() > 0 ? (x - r.xMin) / r.Width() : 0, fy = r.Height() > 0 ? (y - r.yMin) / r.Height() : 0;
    return Vec2{u0 + (u1 - u0) * fx, v1 + (v0 - v1) * fy};
  };

  if (type == SpriteType::Sliced) {
    float b[4];
    // Borders are ordered left, bottom, right, top. Under a flip, each drawn side takes the atlas
    // border of the opposite side, while a border set on the sprite stays on the side it names. A
    // negative sprite border means the atlas value, converted from pixels to units.
    const int mirror[4] = {flipX ? 2 : 0, flipY ? 3 : 1, flipX ? 0 : 2, flipY ? 1 : 3};
    for (int i = 0; i < 4; ++i) b[i] = border[i] >= 0 ? border[i] : f->border[mirror[i]] / f->pixelsPerUnit;
    // Borders never overlap: a frame smaller than its borders shrinks them.
    const float sx = (b[0] + b[2]) > r.Width() && (b[0] + b[2]) > 0 ? r.Width() / (b[0] + b[2]) : 1.f;
    const float sy = (b[1] + b[3]) > r.Height() && (b[1] + b[3]) > 0 ? r.Height() / (b[1] + b[3]) : 1.f;
    const float xs[4] = {r.xMin, r.xMin + b[0] * sx, r.xMax - b[2] * sx, r.xMax};
    const float ys[4] = {r.yMin, r.yMin + b[1] * sy, r.yMax - b[3] * sy, r.yMax};
    // The picture is cut at the atlas border, whatever size the border is drawn at (a mirrored
    // picture shows its right border on the left).
    const float bu[4] = {f->border[mirror[0]], f->border[mirror[1]], f->border[mirror[2]], f->border[mirror[3]]};
    // Cuts in proportion to the frame's pixels: a 16 pixel border in a 64 pixel frame takes a
    // quarter of the u span. After a flip the span is negative, and the cuts still move inward
    // from each end.
    const float us[4] = {u0, u0 + (u1 - u0) * (bu[0] / f->rect.w), u1 - (u1 - u0) * (bu[2] / f->rect.w), u1};
    const float vs[4] = {v1, v1 + (v0 - v1) * (bu[1] / f->rect.h), v0 - (v0 - v1) * (bu[3] / f->rect.h), v0};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        const Vec2 p[4] = {{xs[i], ys[j]}, {xs[i + 1], ys[j]}, {xs[i + 1], ys[j + 1]}, {xs[i], ys[j + 1]}};
        const Vec2 t[4] = {{us[i], vs[j]}, {us[i + 1], vs[j]}, {us[i + 1], vs[j + 1]}, {us[i], vs[j + 1]}};
        ctx.Quad(tex, p, t, tint, f->opaque, f->uniform ? &f->uniformColor : nullptr);
      }
    return;
  }

  if (type == SpriteType::Filled) {
    const float amt = std::clamp(fillAmount, 0.f, 1.f);
    if (amt <= 0.f) return;
    if (fillDirection == FillDirection::Horizontal || fillDirection == FillDirection::Vertical) {
      Rect q = r;
      if (fillDirection == FillDirection::Horizontal) {
        // Cuts the rectangle, and uvAt then gives UVs for the cut corners, so the picture is
        // uncovered and not squeezed. At 0.25 a 200 unit bar shows its left 50 units, or its right
        // 50 when inverted.
        if (fillInvert) q.xMin = r.xMax - r.Width() * amt;
        else q.xMax = r.xMin + r.Width() * amt;
      } else {
        if (fillInvert) q.yMin = r.yMax - r.Height() * amt;
        else q.yMax = r.yMin + r.Height() * amt;
      }
      const Vec2 p[4] = {{q.xMin, q.yMin}, {q.xMax, q.yMin}, {q.xMax, q.yMax}, {q.xMin, q.yMax}};
      const Vec2 t[4] = {uvAt(q.xMin, q.yMin), uvAt(q.xMax, q.yMin), uvAt(q.xMax, q.yMax), uvAt(q.xMin, q.yMax)};
      ctx.Quad(tex, p, t, tint, f->opaque, f->uniform ? &f->uniformColor : nullptr);
      return;
    }
    // Radial: a fan from the centre, clockwise from 12 o'clock (counter-clockwise inverted).
    const float kTwoPi = 6.2831853f;
    const float sweep = amt * kTwoPi;
    std::vector<float> angles{0.f};
    // The angle from 12 o'clock to the top right corner. The other three follow by symmetry: 200 x
    // 100 gives about 63, 117, 243 and 297 degrees.
    const float cornerA[4] = {std::atan2(r.xMax - (r.xMin + r.xMax) / 2, r.yMax - (r.yMin + r.yMax) / 2), 0, 0, 0};
    float c0 = cornerA[0];
    const float corners[4] = {c0, kTwoPi / 2 - c0, kTwoPi / 2 + c0, kTwoPi - c0};
    // Each corner inside the sweep needs its own fan point, or a triangle would cut straight
    // across it. For 200 x 100 at 0.25 the sweep is 90 degrees, so the angles are 0, 63 and 90 and
    // two triangles result. The list is symmetric left to right, so the inverted fill can use it
    // with negated angles.
    for (float c : corners)
      if (c < sweep) angles.push_back(c);
    angles.push_back(sweep);
    const Vec2 centre{(r.xMin + r.xMax) * 0.5f, (r.yMin + r.yMax) * 0.5f};
    std::vector<UIVertex> v;
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
      float a0 = angles[i], a1 = angles[i + 1];
      if (a1 <= a0) continue;
      Vec2 e0 = EdgePoint(r, fillInvert ? -a0 : a0), e1 = EdgePoint(r, fillInvert ? -a1 : a1);
      v.push_back({centre, uvAt(centre.x, centre.y), tint});
      v.push_back({e0, uvAt(e0.x, e0.y), tint});
      v.push_back({e1, uvAt(e1.x, e1.y), tint});
    }
    ctx.Triangles(tex, v.data(), static_cast<int>(v.size()));
    return;
  }

  const Vec2 p[4] = {{r.xMin, r.yMin}, {r.xMax, r.yMin}, {r.xMax, r.yMax}, {r.xMin, r.yMax}};
  // Points run from the bottom left counter-clockwise, so the first two take v1, the lower edge of
  // the frame on the page.
  const Vec2 t[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
  ctx.Quad(tex, p, t, tint, f->opaque, f->uniform ? &f->uniformColor : nullptr);
}

// Tells the atlas the sprite is shown without drawing it. A name the atlas does not have is
// skipped before any lookup.
void Sprite::KeepShown() const {
  if (const SpriteFrame* f = Atlas::Has(spriteName_) ? Atlas::Find(spriteName_) : nullptr) Atlas::NoteShown(*f);
}

// Holds the sprite's own settings and its name, not the atlas frame behind that name. A new field
// that affects Draw must be added here, or a comparison of signatures would miss its change.
uint64_t Sprite::DrawSignature() const {
  uint64_t h = HashString(spriteName_, 0x5b1);
  const float f[6] = {fillAmount, border[0], border[1], border[2], border[3], 0.f};
  h = HashBytes(f, sizeof f, h);
  const int i[5] = {static_cast<int>(type), static_cast<int>(fillDirection), fillInvert, flipX, flipY};
  return HashWith(HashBytes(i, sizeof i, h));
}

// ----- Texture ------------------------------------------------------------------------------

void Texture::MakePixelPerfect() {
  if (path_.empty()) return;
  const GpuTexture& t = LoadTexture(path_);
  // One unit per pixel. A picture that fails to load leaves the size as it was.
  if (t.tex) size = {static_cast<float>(t.w), static_cast<float>(t.h)};
}

void Texture::Draw(DrawContext& ctx) {
  Rect uv = uvRect;  // xMin..xMax across, yMin..yMax up from the bottom of the picture
  // uvRect counts y upward and the texture counts v downward, so the ends trade places: y from 0.5
  // to 1, the upper half, becomes v from 0 to 0.5.
  Rect tuv{uv.xMin, 1.f - uv.yMax, uv.xMax, 1.f - uv.yMin};
  if (flipX) std::swap(tuv.xMin, tuv.xMax);
  if (flipY) std::swap(tuv.yMin, tuv.yMax);
  // An empty path is a valid use and gives a plain rectangle in the tint colour, whereas a path
  // that fails to load shows the placeholder.
  if (path_.empty()) {
    ctx.SolidRect(LocalRect(), TintColor());
    return;
  }
  const GpuTexture& t = LoadTexture(path_);
  if (!t.tex) {
    DrawPlaceholder(ctx, LocalRect(), path_, TintColor().a);
    return;
  }
  ctx.Quad(t, LocalRect(), tuv, TintColor());
}

uint64_t Texture::DrawSignature() const {
  uint64_t h = HashString(path_, 0x7e7);
  const float f[4] = {uvRect.xMin, uvRect.yMin, uvRect.xMax, uvRect.yMax};
  h = HashBytes(f, sizeof f, h);
  const int i[2] = {flipX, flipY};
  return HashWith(HashBytes(i, sizeof i, h));
}

// ----- BoxCollider --------------------------------------------------------------------------

Rect BoxCollider::LocalRect() const {
  if (autoSize) {
    if (Object* o = GetObject())
      if (Widget* w = o->GetComponent<Widget>()) {
        // A label gets its size from its printed text, so the size is refreshed before the
        // rectangle is read. With no widget on the object, the collider's own centre and size
        // apply.
        w->RefreshSize();
        return w->LocalRect();
      }
  }
  return Rect::FromCenter(center, size);
}

// A widget on the same object decides the depth even when autoSize is off, and the collider's own
// depth counts only without one.
int BoxCollider::EffectiveDepth() const {
  if (Object* o = GetObject())
    if (Widget* w = o->GetComponent<Widget>()) return w->depth;
  return depth;
}

}  // namespace eng
