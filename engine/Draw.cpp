#include "engine/Draw.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/Log.h"
#include "engine/detail/Text.h"
#include "engine/Resources.h"

namespace eng {
namespace {

Renderer* gCurrentRenderer = nullptr;
std::vector<std::function<void()>>& ClearHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

struct TextureCache {
  SDL_Renderer* owner = nullptr;
  std::map<std::string, GpuTexture, std::less<>> byPath;
};
TextureCache& Textures() {
  static TextureCache c;
  return c;
}

SDL_Color ToSdl(Color c, float alpha) {
  auto ch = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha)};
}

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
  DropLayer();
  DropScaledCopies();
  ClearTextureCaches();
  if (gCurrentRenderer == this) gCurrentRenderer = nullptr;
  if (white_) SDL_DestroyTexture(white_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
}

Renderer* Renderer::Current() { return gCurrentRenderer; }

bool Renderer::OpenWindow(const std::string& title) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogWarning("No window (", SDL_GetError(), ")");
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_Rect usable{0, 0, 720, 1280};
  SDL_GetDisplayUsableBounds(0, &usable);
  const int h = std::max(320, std::min(1280, usable.h - 60)), w = h * 720 / 1280;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    LogWarning("No window (", SDL_GetError(), ")");
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    LogWarning("No renderer (", SDL_GetError(), ")");
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (gCurrentRenderer) ClearTextureCaches();
  gCurrentRenderer = this;
  SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
  box_ = Letterbox::For(outW_, outH_);
  return true;
}

bool Renderer::OpenHeadless(int w, int h) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    LogError("No off-screen surface: ", SDL_GetError());
    return false;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    LogError("No software renderer: ", SDL_GetError());
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    return false;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  software_ = true;
  if (gCurrentRenderer) ClearTextureCaches();
  gCurrentRenderer = this;
  outW_ = w;
  outH_ = h;
  box_ = Letterbox::For(w, h);
  return true;
}

void Renderer::SetTitle(const std::string& title) {
  if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void Renderer::BeginFrame(bool clear) {
  if (!renderer_) return;
  gCurrentRenderer = this;
  if (!surface_) SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
  box_ = Letterbox::For(outW_, outH_);
  if (!white_) {
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
    Uint32 px[16];
    std::fill(std::begin(px), std::end(px), 0xffffffffu);
    SDL_UpdateTexture(white_, nullptr, px, 16);
    SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
  }
  drawCalls_ = triangles_ = 0;
  AgeScaledCopies();
  if (clear) Clear();
  SetClip(nullptr);
}

void Renderer::Clear() {
  SDL_RenderSetClipRect(renderer_, nullptr);
  // An opaque clear: the canvas black, and a deep harbour navy for the letterbox bars around it
  // (so the canvas edge reads as a frame). Fills never blend.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_Rect canvas{static_cast<int>(std::lround(box_.offsetX)), static_cast<int>(std::lround(box_.offsetY)),
                  static_cast<int>(std::lround(Canvas::kWidth * box_.scale)),
                  static_cast<int>(std::lround(Canvas::kHeight * box_.scale))};
  const bool bars = canvas.x > 0 || canvas.y > 0 || canvas.w < outW_ || canvas.h < outH_;
  if (bars) {
    SDL_SetRenderDrawColor(renderer_, 0x10, 0x1c, 0x2e, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &canvas);
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
}

// ----- The static layer ---------------------------------------------------------------------

bool Renderer::HasLayer() const {
  return layer_ && layerGen_ == detail::TextureGeneration() && layerW_ == outW_ && layerH_ == outH_;
}

void Renderer::DropLayer() {
  if (layer_ && layerGen_ == detail::TextureGeneration()) SDL_DestroyTexture(layer_);
  layer_ = nullptr;
}

bool Renderer::BeginLayer() {
  if (!renderer_ || !SDL_RenderTargetSupported(renderer_)) return false;
  Flush();
  if (!HasLayer()) {
    DropLayer();
    layer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
    if (!layer_) return false;
    layerW_ = outW_;
    layerH_ = outH_;
    layerGen_ = detail::TextureGeneration();
  }
  if (SDL_SetRenderTarget(renderer_, layer_) != 0) {
    DropLayer();
    return false;
  }
  Clear();
  return true;
}

void Renderer::EndLayer() {
  Flush();
  SDL_SetRenderTarget(renderer_, nullptr);
}

void Renderer::DrawLayer() {
  if (!HasLayer()) return;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer_, layer_, nullptr, nullptr);
  ++drawCalls_;
}

void Renderer::Flush() {
  if (verts_.empty() || !renderer_) return;
  SDL_RenderGeometry(renderer_, batchTex_ ? batchTex_ : white_, verts_.data(), static_cast<int>(verts_.size()),
                     nullptr, 0);
  ++drawCalls_;
  triangles_ += static_cast<int>(verts_.size() / 3);
  verts_.clear();
}

void Renderer::SetClip(const Rect* uiClip) {
  Flush();
  if (!renderer_) return;
  Rect px = box_.CanvasPixels();
  if (uiClip) {
    Vec2 a = box_.UIToScreen({uiClip->xMin, uiClip->yMax});
    Vec2 b = box_.UIToScreen({uiClip->xMax, uiClip->yMin});
    px = px.Intersect(Rect{a.x, a.y, b.x, b.y});
  }
  SDL_Rect r{static_cast<int>(std::floor(px.xMin)), static_cast<int>(std::floor(px.yMin)), 0, 0};
  r.w = std::max(0, static_cast<int>(std::ceil(px.xMax)) - r.x);
  r.h = std::max(0, static_cast<int>(std::ceil(px.yMax)) - r.y);
  if (r.w == 0 || r.h == 0) r = {-10, -10, 1, 1};  // nothing visible
  SDL_RenderSetClipRect(renderer_, &r);
}

void Renderer::EndFrame() {
  Flush();
  if (window_ && renderer_) SDL_RenderPresent(renderer_);
}

bool Renderer::SavePNG(const std::filesystem::path& file) {
  if (!renderer_) return false;
  Flush();
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  SDL_Surface* shot = nullptr;
  if (surface_) {
    shot = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGB24, 0);
  } else {
    shot = SDL_CreateRGBSurfaceWithFormat(0, outW_, outH_, 24, SDL_PIXELFORMAT_RGB24);
    if (shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) != 0) {
      SDL_FreeSurface(shot);
      shot = nullptr;
    }
  }
  if (!shot) {
    LogError("Screenshot failed: ", SDL_GetError());
    return false;
  }
  const bool ok = IMG_SavePNG(shot, file.string().c_str()) == 0;
  if (!ok) LogError("Cannot write screenshot ", file.string(), ": ", IMG_GetError());
  else LogInfo("Screenshot: ", file.string());
  SDL_FreeSurface(shot);
  return ok;
}

bool Renderer::ReadPixels(std::vector<uint32_t>& out) {
  if (!renderer_) return false;
  Flush();
  out.assign(static_cast<size_t>(outW_) * outH_, 0);
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), outW_ * 4) == 0;
}

// ----- Kept scaled copies -------------------------------------------------------------------

uint32_t NewTextureId() {
  static uint32_t next = 0;
  return ++next;
}

size_t Renderer::ScaledKeyHash::operator()(const ScaledKey& k) const {
  size_t h = k.id;
  for (int v : {k.x, k.y, k.w, k.h, k.dw, k.dh, k.turn}) h = h * 1000003u ^ static_cast<size_t>(static_cast<unsigned>(v));
  return h;
}

void Renderer::DropScaledCopies() {
  if (scaledGen_ == detail::TextureGeneration())
    for (auto& [k, c] : scaled_)
      if (c.tex) SDL_DestroyTexture(c.tex);
  scaled_.clear();
  scaledPixels_ = 0;
  scaledMade_ = 0;
}

void Renderer::AgeScaledCopies() {
  ++frame_;
  if (scaledGen_ != detail::TextureGeneration()) {
    DropScaledCopies();
    scaledGen_ = detail::TextureGeneration();
  }
  // Copies not drawn for a second go (pictures that changed size, screens left).
  constexpr uint64_t kIdleFrames = 60;
  if (frame_ % 16 != 0) return;
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if (it->second.last + kIdleFrames >= frame_) {
      ++it;
      continue;
    }
    if (SDL_Texture* t = it->second.tex) {
      SDL_DestroyTexture(t);
      scaledPixels_ -= static_cast<int64_t>(it->first.dw) * it->first.dh;
      --scaledMade_;
    }
    it = scaled_.erase(it);
  }
}

// The software renderer draws a scaled copy by scaling the source rectangle (bilinear) into a
// scratch surface of the drawn size, then copying that in with the texture's blend and colour
// and alpha mods; where the drawn rectangle runs past the output it does the same through a
// scratch surface of its own. Drawing into a texture without blending or mods is that very
// scaling, so the kept copy drawn unscaled gives the same pixels. The one case that differs is a
// drawn rectangle cut by the clip rectangle inside the output (SDL then scales only the part
// that shows, from a source rectangle worked out in floating point): it is drawn as before.
SDL_Texture* Renderer::ScaledCopy(const GpuTexture& tex, const SDL_Rect& src, const SDL_Rect& dst) {
  if (!scaledCopies_ || !software_ || !tex.id || !tex.tex) return nullptr;
  if (dst.w == src.w && dst.h == src.h) return nullptr;
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  if (SDL_GetTextureScaleMode(tex.tex, &mode) != 0 || mode == SDL_ScaleModeNearest) return nullptr;
  SDL_Rect clip{};
  const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
  if (clipped) SDL_RenderGetClipRect(renderer_, &clip);
  int tw = outW_, th = outH_;
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  if (target && SDL_QueryTexture(target, nullptr, nullptr, &tw, &th) != 0) return nullptr;
  const bool pastOutput = dst.x < 0 || dst.y < 0 || dst.x + dst.w > tw || dst.y + dst.h > th;
  const bool insideClip = !clipped || (dst.x >= clip.x && dst.y >= clip.y && dst.x + dst.w <= clip.x + clip.w &&
                                       dst.y + dst.h <= clip.y + clip.h);
  if (!pastOutput && !insideClip) return nullptr;
  Scaled* c = KeepSlot(tex, src, dst.w, dst.h, 0, static_cast<int64_t>(dst.w) * dst.h);
  if (!c || c->tex) return c ? c->tex : nullptr;
  if ((c->tex = MakeScaled(tex, src, dst.w, dst.h, nullptr))) {
    scaledPixels_ += static_cast<int64_t>(dst.w) * dst.h;
    ++scaledMade_;
  }
  return c->tex;
}

// The slot of a kept copy: null while it is not to be kept (first seen this frame, or over the
// budget); its texture is made by the caller when the slot has none.
Renderer::Scaled* Renderer::KeepSlot(const GpuTexture& tex, const SDL_Rect& src, int w, int h, int turn, int64_t px) {
  const ScaledKey key{tex.id, src.x, src.y, src.w, src.h, w, h, turn};
  auto [it, fresh] = scaled_.try_emplace(key, Scaled{nullptr, frame_, frame_});
  Scaled& c = it->second;
  c.last = frame_;
  if (c.tex) return &c;
  if (fresh || c.first == frame_) return nullptr;  // kept once drawn on a second frame
  constexpr int64_t kMaxPixels = 2 << 20;  // 8 MB of kept copies at most
  if (scaledPixels_ + px > kMaxPixels) return nullptr;
  return &c;
}

namespace {
// Draws into a scratch texture for a while, then puts back the render target and its clip (SDL
// resets the clip on every change of target).
class ScratchTarget {
 public:
  explicit ScratchTarget(SDL_Renderer* r) : r_(r), prev_(SDL_GetRenderTarget(r)) {
    clipped_ = SDL_RenderIsClipEnabled(r) == SDL_TRUE;
    if (clipped_) SDL_RenderGetClipRect(r, &clip_);
  }
  ~ScratchTarget() {
    SDL_SetRenderTarget(r_, prev_);
    SDL_RenderSetClipRect(r_, clipped_ ? &clip_ : nullptr);
  }
  bool To(SDL_Texture* t) { return SDL_SetRenderTarget(r_, t) == 0; }

 private:
  SDL_Renderer* r_;
  SDL_Texture* prev_;
  SDL_Rect clip_{};
  bool clipped_ = false;
};
}  // namespace

// The source rectangle scaled (bilinear) to w x h, as SDL scales it, in a texture of its own;
// with `pixels`, also read back.
SDL_Texture* Renderer::MakeScaled(const GpuTexture& tex, const SDL_Rect& src, int w, int h, std::vector<uint32_t>* pixels) {
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!t) return nullptr;
  bool ok = false;
  {
    ScratchTarget scratch(renderer_);
    if (scratch.To(t)) {
      SDL_SetTextureBlendMode(tex.tex, SDL_BLENDMODE_NONE);
      SDL_SetTextureColorMod(tex.tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex.tex, 255);
      ok = SDL_RenderCopy(renderer_, tex.tex, &src, nullptr) == 0;
      if (ok && pixels) {
        pixels->resize(static_cast<size_t>(w) * h);
        ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(), w * 4) == 0;
      }
    }
  }
  if (!ok) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  return t;
}

// A turned or mirrored copy (quarter turns and flips) on the software renderer: SDL scales the
// source rectangle into a scratch surface of the drawn size as above, turns and flips that
// pixel for pixel into another, and copies that in with the texture's mods and blending. The
// kept copy is the scaled picture turned and flipped the same way, drawn unturned where SDL
// puts it (found once by drawing a plain picture with the same rectangle, turn and flips).
// Blended copies only: an unblended turned copy takes another way through SDL.
SDL_Texture* Renderer::TurnedCopy(const GpuTexture& tex, const SDL_Rect& src, const SDL_FRect& dst, double angle,
                                  int flip, SDL_Rect& at) {
  if (!scaledCopies_ || !software_ || !tex.id || !tex.tex || !white_) return nullptr;
  const int quarter = angle == 0 ? 0 : angle == 90 ? 1 : angle == -90 ? 2 : -1;
  if (quarter < 0) return nullptr;
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  if (SDL_GetTextureScaleMode(tex.tex, &mode) != 0 || mode == SDL_ScaleModeNearest) return nullptr;
  const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
  if (w <= 0 || h <= 0 || static_cast<float>(w) != dst.w || static_cast<float>(h) != dst.h) return nullptr;
  // The drawn rectangle's corner in whole pixels and what is left over (half a pixel, at most:
  // the turned rectangle is centred on the screen rectangle). Where SDL puts the turned picture
  // moves with the corner by whole pixels, as long as the corner is not left of or above the
  // output (where SDL's float-to-int conversion turns the other way).
  if (dst.x < 0 || dst.y < 0) return nullptr;
  const int cx = static_cast<int>(std::floor(dst.x)), cy = static_cast<int>(std::floor(dst.y));
  const float fx = dst.x - static_cast<float>(cx), fy = dst.y - static_cast<float>(cy);
  const int frac = (fx != 0 ? 1 : 0) + (fy != 0 ? 2 : 0);
  Scaled* c = KeepSlot(tex, src, w, h, 1 + quarter * 16 + flip * 4 + frac, 2 * static_cast<int64_t>(w) * h);
  if (!c) return nullptr;
  if (!c->tex) {
    // Where SDL puts it: a plain white picture drawn with the same rectangle (moved by whole
    // pixels), turn and flips.
    const int side = w + h + 8;
    SDL_Texture* probe = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, side, side);
    if (!probe) return nullptr;
    std::vector<uint32_t> seen(static_cast<size_t>(side) * side);
    const int ox = (side - w) / 2, oy = (side - h) / 2;
    bool ok = false;
    {
      ScratchTarget scratch(renderer_);
      ok = scratch.To(probe);
      if (ok) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(white_, 255, 255, 255);
        SDL_SetTextureAlphaMod(white_, 255);
        const SDL_FRect moved{static_cast<float>(ox) + fx, static_cast<float>(oy) + fy, dst.w, dst.h};
        ok = SDL_RenderCopyExF(renderer_, white_, nullptr, &moved, angle, nullptr,
                               static_cast<SDL_RendererFlip>(flip)) == 0 &&
             SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, seen.data(), side * 4) == 0;
      }
    }
    SDL_DestroyTexture(probe);
    if (!ok) return nullptr;
    int x0 = side, y0 = side, x1 = -1, y1 = -1;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        if (seen[static_cast<size_t>(y) * side + x]) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    const int rw = quarter ? h : w, rh = quarter ? w : h;
    if (x1 - x0 + 1 != rw || y1 - y0 + 1 != rh) return nullptr;  // not a whole turned rectangle
    // The picture: scaled, then flipped and turned.
    std::vector<uint32_t> up;
    SDL_Texture* scaled = MakeScaled(tex, src, w, h, &up);
    if (!scaled) return nullptr;
    SDL_DestroyTexture(scaled);
    std::vector<uint32_t> turned(up.size());
    for (int y = 0; y < rh; ++y)
      for (int x = 0; x < rw; ++x) {
        // The upright pixel that lands at (x, y): turned back, then flipped back.
        int ux = x, uy = y;
        if (quarter == 1) ux = y, uy = h - 1 - x;
        if (quarter == 2) ux = w - 1 - y, uy = x;
        if (flip & SDL_FLIP_HORIZONTAL) ux = w - 1 - ux;
        if (flip & SDL_FLIP_VERTICAL) uy = h - 1 - uy;
        turned[static_cast<size_t>(y) * rw + x] = up[static_cast<size_t>(uy) * w + ux];
      }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, rw, rh);
    if (!t) return nullptr;
    if (SDL_UpdateTexture(t, nullptr, turned.data(), rw * 4) != 0) {
      SDL_DestroyTexture(t);
      return nullptr;
    }
    c->tex = t;
    c->at = {x0 - ox, y0 - oy, rw, rh};
    scaledPixels_ += static_cast<int64_t>(rw) * rh;
    ++scaledMade_;
  }
  at = {cx + c->at.x, cy + c->at.y, c->at.w, c->at.h};
  return c->tex;
}

// ----- DrawContext --------------------------------------------------------------------------

float DrawContext::PixelScale() const {
  const float sx = std::sqrt(transform.a * transform.a + transform.b * transform.b);
  return r_.box_.scale * (sx > 0 ? sx : 1.f);
}

void DrawContext::Triangles(const GpuTexture& tex, const UIVertex* v, int count) {
  if (!r_.renderer_ || count <= 0) return;
  SDL_Texture* t = tex.tex;
  if (t != r_.batchTex_) {
    r_.Flush();
    r_.batchTex_ = t;
  }
  const Letterbox& box = r_.box_;
  for (int i = 0; i < count; ++i) {
    Vec2 w = transform.Apply(v[i].pos);
    Vec2 s = box.UIToScreen(w);
    SDL_Vertex sv;
    sv.position = {s.x, s.y};
    sv.color = ToSdl(v[i].color, alpha);
    sv.tex_coord = {v[i].uv.x, v[i].uv.y};
    r_.verts_.push_back(sv);
  }
}

// A quad whose uv rectangle is aligned with it, unrotated or turned by a quarter or a half, is
// copied with SDL_RenderCopyEx: exact texel placement and filtered scaling on every renderer (the
// software rasteriser's triangles are neither). A quarter turn must not reach the triangles at all: the
// software renderer takes two triangles that make an upright rectangle for a plain copy of the
// uv rectangle, and so draws a quarter-turned picture unturned.
bool DrawContext::CopyAligned(const GpuTexture& tex, const Vec2 pos[4], const Vec2 uv[4], Color c, bool opaque,
                              const SDL_Color* uniform) {
  // A turn by 90 or 270 degrees leaves a and d at float noise (cos 90 is not exactly 0).
  const bool turned = transform.b != 0 && transform.c != 0 && std::fabs(transform.a) <= 1e-5f * std::fabs(transform.b) &&
                      std::fabs(transform.d) <= 1e-5f * std::fabs(transform.c);
  // A half turn (or a whole one) leaves b and c at float noise the same way: it is a mirror in
  // both directions.
  const bool upright = std::fabs(transform.b) <= 1e-5f * std::fabs(transform.a) &&
                       std::fabs(transform.c) <= 1e-5f * std::fabs(transform.d);
  if (!turned && !upright) return false;
  if (pos[0].y != pos[1].y || pos[1].x != pos[2].x || pos[2].y != pos[3].y || pos[3].x != pos[0].x) return false;
  if (uv[0].y != uv[1].y || uv[1].x != uv[2].x || uv[2].y != uv[3].y || uv[3].x != uv[0].x) return false;
  SDL_Texture* t = tex.tex ? tex.tex : r_.white_;
  if (!t) return false;
  r_.Flush();
  const Vec2 a = r_.box_.UIToScreen(transform.Apply(pos[3])), b = r_.box_.UIToScreen(transform.Apply(pos[1]));
  // a: the top-left corner on screen when nothing is mirrored or turned.
  int flip = SDL_FLIP_NONE;
  double angle = 0;
  float u0 = uv[3].x, u1 = uv[1].x, v0 = uv[3].y, v1 = uv[1].y;
  // Edges snap to whole pixels, so neighbouring pieces (9-slices) meet without gaps.
  const float x0 = std::round(std::min(a.x, b.x)), x1 = std::round(std::max(a.x, b.x));
  const float y0 = std::round(std::min(a.y, b.y)), y1 = std::round(std::max(a.y, b.y));
  SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
  if (!turned) {
    if (b.x < a.x) std::swap(u0, u1);
    if (b.y < a.y) std::swap(v0, v1);
    if (u1 < u0) {
      std::swap(u0, u1);
      flip |= SDL_FLIP_HORIZONTAL;
    }
    if (v1 < v0) {
      std::swap(v0, v1);
      flip |= SDL_FLIP_VERTICAL;
    }
  } else {
    // u runs down or up the screen, v across it. The copy turns the picture about its centre:
    // it is placed upright in the screen rectangle's place, with the sides swapped.
    if (b.y < a.y) std::swap(u0, u1);  // u0: at the top
    if (b.x < a.x) std::swap(v0, v1);  // v0: at the left
    // A clockwise quarter sends the picture's right edge down and its top to the right; the
    // other quarter sends its right edge up and its top to the left.
    angle = u0 < u1 ? 90.0 : -90.0;
    if (u1 < u0) std::swap(u0, u1);
    if ((angle > 0) == (v0 < v1)) flip |= SDL_FLIP_VERTICAL;
    if (v1 < v0) std::swap(v0, v1);
    dst = {(x0 + x1 - dst.h) * 0.5f, (y0 + y1 - dst.w) * 0.5f, dst.h, dst.w};
  }
  const int tw = tex.tex ? tex.w : 4, th = tex.tex ? tex.h : 4;
  SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)), 0, 0};
  src.w = static_cast<int>(std::lround(u1 * tw)) - src.x;
  src.h = static_cast<int>(std::lround(v1 * th)) - src.y;
  if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return true;
  const SDL_Color col = ToSdl(c, alpha);
  if (col.a == 0) return true;
  if (r_.uniformFills_ && (uniform || !tex.tex)) {
    // One colour: a fill gives the copy's pixels (its tint and alpha worked the same way), turned
    // or not.
    dst = {x0, y0, x1 - x0, y1 - y0};
    static constexpr SDL_Color kWhite{255, 255, 255, 255};
    const SDL_Color& u = uniform ? *uniform : kWhite;
    SDL_SetRenderDrawColor(r_.renderer_, static_cast<Uint8>(u.r * col.r / 255), static_cast<Uint8>(u.g * col.g / 255),
                           static_cast<Uint8>(u.b * col.b / 255), col.a);
    SDL_SetRenderDrawBlendMode(r_.renderer_, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderFillRectF(r_.renderer_, &dst);
    ++r_.drawCalls_;
    r_.triangles_ += 2;
    return true;
  }
  const SDL_Rect* from = &src;
  const bool blend = !(opaque && col.a == 255);
  if (angle == 0 && flip == SDL_FLIP_NONE) {
    const SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
    if (SDL_Texture* kept = r_.ScaledCopy(tex, src, to)) {
      t = kept;
      from = nullptr;
    }
  } else if (blend) {
    SDL_Rect at;
    if (SDL_Texture* kept = r_.TurnedCopy(tex, src, dst, angle, flip, at)) {
      t = kept;
      from = nullptr;
      dst = {static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.w), static_cast<float>(at.h)};
      angle = 0;
      flip = SDL_FLIP_NONE;
    }
  }
  SDL_SetTextureColorMod(t, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(t, col.a);
  // Blending only where something shows through: an opaque picture at full alpha is copied.
  SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_RenderCopyExF(r_.renderer_, t, from, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));

  ++r_.drawCalls_;
  r_.triangles_ += 2;
  return true;
}

void DrawContext::Quad(const GpuTexture& tex, const Vec2 pos[4], const Vec2 uv[4], Color c, bool opaque,
                       const SDL_Color* uniform) {
  if (!r_.renderer_) return;
  if (CopyAligned(tex, pos, uv, c, opaque, uniform)) return;
  if (tex.tex) SDL_SetTextureBlendMode(tex.tex, SDL_BLENDMODE_BLEND);
  // SDL's software rasteriser loses texture precision on very large triangles: big textured
  // quads are drawn as a grid of smaller ones.
  if (tex.tex && r_.surface_) {
    const Vec2 s0 = r_.box_.UIToScreen(transform.Apply(pos[0])), s2 = r_.box_.UIToScreen(transform.Apply(pos[2]));
    const float span = std::max(std::fabs(s2.x - s0.x), std::fabs(s2.y - s0.y));
    if (span > 256.f) {
      const int n = std::min(16, static_cast<int>(std::ceil(span / 256.f)));
      auto lerp4 = [](const Vec2 q[4], float fx, float fy) {
        Vec2 b = q[0] + (q[1] - q[0]) * fx, t = q[3] + (q[2] - q[3]) * fx;
        return b + (t - b) * fy;
      };
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          const float x0 = static_cast<float>(i) / n, x1 = static_cast<float>(i + 1) / n;
          const float y0 = static_cast<float>(j) / n, y1 = static_cast<float>(j + 1) / n;
          const Vec2 p[4] = {lerp4(pos, x0, y0), lerp4(pos, x1, y0), lerp4(pos, x1, y1), lerp4(pos, x0, y1)};
          const Vec2 t[4] = {lerp4(uv, x0, y0), lerp4(uv, x1, y0), lerp4(uv, x1, y1), lerp4(uv, x0, y1)};
          UIVertex v[6] = {{p[0], t[0], c}, {p[1], t[1], c}, {p[2], t[2], c}, {p[0], t[0], c}, {p[2], t[2], c}, {p[3], t[3], c}};
          Triangles(tex, v, 6);
        }
      return;
    }
  }
  UIVertex v[6] = {{pos[0], uv[0], c}, {pos[1], uv[1], c}, {pos[2], uv[2], c},
                   {pos[0], uv[0], c}, {pos[2], uv[2], c}, {pos[3], uv[3], c}};
  Triangles(tex, v, 6);
}

void DrawContext::Quad(const GpuTexture& tex, Rect l, Rect uv, Color c, bool opaque, const SDL_Color* uniform) {
  // uv rect: xMin/xMax across, yMin is the top row of the texture (v grows downward).
  const Vec2 p[4] = {{l.xMin, l.yMin}, {l.xMax, l.yMin}, {l.xMax, l.yMax}, {l.xMin, l.yMax}};
  const Vec2 t[4] = {{uv.xMin, uv.yMax}, {uv.xMax, uv.yMax}, {uv.xMax, uv.yMin}, {uv.xMin, uv.yMin}};
  Quad(tex, p, t, c, opaque, uniform);
}

void DrawContext::SolidRect(Rect local, Color c) { Quad(GpuTexture{}, local, Rect{0, 0, 1, 1}, c, true); }

// ----- Texture cache ------------------------------------------------------------------------

const GpuTexture& LoadTexture(std::string_view path) {
  static const GpuTexture kEmpty{};
  Renderer* r = Renderer::Current();
  if (!r || !r->Sdl()) return kEmpty;
  TextureCache& c = Textures();
  if (c.owner != r->Sdl()) {
    ClearTextureCaches();
    c.owner = r->Sdl();
  }
  if (auto it = c.byPath.find(path); it != c.byPath.end()) return it->second;
  GpuTexture t;
  if (auto file = Resources::Resolve(path)) {
    if (SDL_Surface* s = IMG_Load(file->string().c_str())) {
      t.tex = SDL_CreateTextureFromSurface(r->Sdl(), s);
      t.w = s->w;
      t.h = s->h;
      if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(s);
    } else {
      LogOnce(LogLevel::Warning, "Cannot read texture " + std::string(path) + ": " + IMG_GetError());
    }
  } else {
    LogOnce(LogLevel::Warning, "Missing texture: " + std::string(path));
  }
  return c.byPath.emplace(std::string(path), t).first->second;
}

void OnTextureCachesCleared(std::function<void()> fn) { ClearHooks().push_back(std::move(fn)); }

void ClearTextureCaches() {
  TextureCache& c = Textures();
  for (auto& [k, t] : c.byPath)
    if (t.tex) SDL_DestroyTexture(t.tex);
  c.byPath.clear();
  c.owner = nullptr;
  detail::BumpTextureGeneration();
  for (auto& fn : ClearHooks()) fn();
}

}  // namespace eng
