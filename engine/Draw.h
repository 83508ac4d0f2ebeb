#pragma once
// Drawing with SDL2's renderer. The Renderer owns the SDL renderer (a window's, or a software
// renderer on an off-screen surface for headless runs); DrawContext is what widgets draw
// through: triangles in the widget's local units, batched by texture.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Math.h"

namespace eng {

// A texture on the GPU (or the software renderer), with its pixel size. Owned by caches.
struct GpuTexture {
  SDL_Texture* tex = nullptr;  // null: a plain white texture (solid colour)
  int w = 0, h = 0;
  // Set (never reused) on textures whose pixels never change once made, such as atlas pages:
  // their scaled copies may be kept. 0: none are.
  uint32_t id = 0;
};
// A new number for GpuTexture::id.
uint32_t NewTextureId();

struct UIVertex {
  Vec2 pos;   // local units of the widget being drawn
  Vec2 uv;    // 0..1 over the texture
  Color color{1, 1, 1, 1};
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // A resizable window sized to fit the display. False (and logged) when there is no display.
  bool OpenWindow(const std::string& title);
  // An off-screen 720 x 1280 target drawn by SDL's software renderer.
  bool OpenHeadless(int w = 720, int h = 1280);
  bool IsOpen() const { return renderer_ != nullptr; }
  bool Headless() const { return surface_ != nullptr; }
  SDL_Renderer* Sdl() const { return renderer_; }
  SDL_Window* Window() const { return window_; }
  void SetTitle(const std::string& title);

  // Output size in pixels and the canvas placement within it.
  int OutputWidth() const { return outW_; }
  int OutputHeight() const { return outH_; }
  const Letterbox& Box() const { return box_; }

  // Fits the canvas to the current output size and clears (unless a static layer will cover it).
  void BeginFrame(bool clear = true);
  void Clear();
  void EndFrame();    // flushes; presents when there is a window
  // Saves what was drawn last as a PNG of the output size (the canvas size when headless).
  bool SavePNG(const std::filesystem::path& file);
  // The pixels drawn last (ARGB, row by row, output size); false when there is nothing to read.
  bool ReadPixels(std::vector<uint32_t>& out);

  // The static layer: what is drawn between BeginLayer and EndLayer goes into a kept texture of
  // the output size (cleared first); DrawLayer copies the kept texture to the output, without
  // blending, in that frame or a later one. BeginLayer is false where the renderer cannot draw
  // into a texture.
  bool BeginLayer();
  void EndLayer();
  void DrawLayer();
  bool HasLayer() const;
  void DropLayer();
  // Pictures of one opaque colour (and solid rectangles) drawn upright or quarter-turned are
  // filled rather than copied: the same pixels, without the software renderer's slow scaled
  // blend. On by default; tests compare the two.
  void SetUniformFills(bool on) { uniformFills_ = on; }
  // Scaled copies on the software renderer: SDL scales a picture into a scratch surface of the
  // drawn size and blends that in, every time it is drawn. A picture of a kept texture drawn at
  // the same size on two frames keeps its scaled copy, made by the same scaling, and is then
  // copied unscaled: the same pixels. On by default; tests compare the two.
  void SetScaledCopies(bool on) { scaledCopies_ = on; }
  int ScaledCopyCount() const { return static_cast<int>(scaledMade_); }

  // Draw statistics of the last frame.
  int DrawCalls() const { return drawCalls_; }
  int Triangles() const { return triangles_; }

  static Renderer* Current();  // the renderer drawing now (or last opened)

 private:
  friend class DrawContext;
  void Flush();
  void SetClip(const Rect* uiClip);
  SDL_Texture* ScaledCopy(const GpuTexture& tex, const SDL_Rect& src, const SDL_Rect& dst);
  SDL_Texture* TurnedCopy(const GpuTexture& tex, const SDL_Rect& src, const SDL_FRect& dst, double angle, int flip,
                          SDL_Rect& at);
  SDL_Texture* MakeScaled(const GpuTexture& tex, const SDL_Rect& src, int w, int h, std::vector<uint32_t>* pixels);
  struct Scaled;
  Scaled* KeepSlot(const GpuTexture& tex, const SDL_Rect& src, int w, int h, int turn, int64_t px);
  void AgeScaledCopies();
  void DropScaledCopies();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  int outW_ = 720, outH_ = 1280;
  Letterbox box_;
  SDL_Texture* white_ = nullptr;
  // Batch of the current texture and clip.
  SDL_Texture* batchTex_ = nullptr;
  std::vector<SDL_Vertex> verts_;
  int drawCalls_ = 0, triangles_ = 0;
  bool ownsVideo_ = false;
  SDL_Texture* layer_ = nullptr;
  int layerW_ = 0, layerH_ = 0;
  unsigned layerGen_ = 0;
  bool uniformFills_ = true;
  // Kept scaled copies by texture id, source rectangle and drawn size.
  struct ScaledKey {
    uint32_t id;
    int x, y, w, h, dw, dh;
    int turn;  // 0 upright; else 1 + the quarter turn (0, 1 clockwise, 2 the other way) * 4 + flips
    bool operator==(const ScaledKey&) const = default;
  };
  struct ScaledKeyHash {
    size_t operator()(const ScaledKey& k) const;
  };
  struct Scaled {
    SDL_Texture* tex = nullptr;  // none until drawn on a second frame
    uint64_t first = 0, last = 0;
    SDL_Rect at{};  // turned: where SDL puts the turned picture, from the drawn rectangle's corner
  };
  std::unordered_map<ScaledKey, Scaled, ScaledKeyHash> scaled_;
  unsigned scaledGen_ = 0;
  int64_t scaledPixels_ = 0;
  size_t scaledMade_ = 0;
  uint64_t frame_ = 0;
  bool software_ = false;
  bool scaledCopies_ = true;
};

// What a widget draws through. Positions are in the widget's local units; the context applies
// the object's world transform, the canvas placement and the final alpha (panel alphas times
// the widget's alpha).
class DrawContext {
 public:
  DrawContext(Renderer& r) : r_(r) {}
  // Set by the UI system before each widget.
  Affine2 transform;
  float alpha = 1.f;

  // A textured quad: corners in order bottom-left, bottom-right, top-right, top-left. `opaque`:
  // the part of the texture drawn has no transparent pixel, so at full alpha it is copied
  // without blending. `uniform`: every pixel of it is this one opaque colour.
  void Quad(const GpuTexture& tex, const Vec2 pos[4], const Vec2 uv[4], Color c, bool opaque = false,
            const SDL_Color* uniform = nullptr);
  void Quad(const GpuTexture& tex, Rect local, Rect uv, Color c, bool opaque = false,
            const SDL_Color* uniform = nullptr);
  void SolidRect(Rect local, Color c);
  // Triangles (three vertices each); the vertex colours are multiplied by the context's alpha.
  void Triangles(const GpuTexture& tex, const UIVertex* v, int count);
  // Pixels per UI unit of the current canvas placement (for crisp text).
  float PixelScale() const;
  Renderer& renderer() { return r_; }
  // Clipping in UI units (world), or none. Flushes the batch.
  void SetClip(const Rect* uiClip) { r_.SetClip(uiClip); }

 private:
  bool CopyAligned(const GpuTexture& tex, const Vec2 pos[4], const Vec2 uv[4], Color c, bool opaque,
                   const SDL_Color* uniform);
  Renderer& r_;
};

// Loads a PNG (or any SDL_image format) for the current renderer, cached by resource path.
// Missing files log once and give an empty texture (drawn as solid white).
const GpuTexture& LoadTexture(std::string_view resourcePath);
// Drops every cached texture (renderer change, tests).
void ClearTextureCaches();
// Cache hooks: subsystems that keep textures register a function that drops them.
void OnTextureCachesCleared(std::function<void()> fn);

}  // namespace eng
