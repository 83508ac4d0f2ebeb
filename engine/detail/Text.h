#pragma once
// Text printing shared by labels, the sprite placeholder and the art rasteriser.
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Widgets.h"

namespace eng::detail {

// Noto Sans CJK at a pixel size (outline > 0: with that outline). There is one face per weight:
// the returned font is set to this size and outline until the next call, so use it before asking
// again. Null when the font is missing (logged once).
TTF_Font* GetFont(bool bold, int pixelSize, int outlinePx = 0);

struct TextStyle {
  int pixelSize = 32;
  bool bold = false;
  TextAlign align = TextAlign::Center;
  int maxWidthPx = 0;  // 0: no wrapping
  bool wrap = true;
  int lineSpacingPx = 0;
  bool markup = true;
  TextEffect effect = TextEffect::None;
  SDL_Color effectColor{0, 0, 0, 255};
  int effectPx = 2;
  SDL_Color baseColor{255, 255, 255, 255};
};

struct TextMetrics {
  int w = 0, h = 0;  // surface size in pixels
  int lines = 0;
};

// What PrintText prints: everything composited in its colours, or one layer in white or its own
// colours for tinting at draw time (the effect, the plain text, the markup-coloured runs).
enum class PrintLayer { Composite, Effect, Plain, Marked };

// Lays out and measures (surface == false) or prints (true) a text. The printed surface is
// ARGB8888, non-premultiplied; the caller frees it. Every layer of one text has the same size;
// a layer with nothing in it gives null.
SDL_Surface* PrintText(std::string_view text, const TextStyle& style, TextMetrics* metrics, bool surface = true,
                       PrintLayer layer = PrintLayer::Composite);

// dst = src over dst (non-premultiplied alpha), src placed at (x, y); src colours are multiplied
// by mod.
void BlendOver(SDL_Surface* dst, SDL_Surface* src, int x, int y, SDL_Color mod = {255, 255, 255, 255});

// Gives fully transparent pixels next to visible ones the colour of their visible neighbours, so
// filtered (scaled) drawing blends edges toward the picture's own colour instead of black.
void BleedEdges(SDL_Surface* s, int passes = 2);

// Incremented whenever the texture caches are dropped (textures of older generations are gone).
unsigned TextureGeneration();
void BumpTextureGeneration();

}  // namespace eng::detail
