/*
 * Parses colour markup and prints text with SDL_ttf onto a new SDL surface, or only measures it.
 * PrintText drives the work: ParseMarkup yields coloured runs, the runs are cut into tokens, the
 * tokens are laid into lines, and BlendOver puts the rendered glyphs on the surface before
 * BleedEdges fills in the colour of clear pixels. Regular and bold each have one cached face,
 * shared by all sizes and outlines, so a GetFont call can change the state of a pointer handed out
 * earlier for that weight. Measuring and rendering must therefore follow the matching GetFont
 * call.
 */
#include "engine/detail/Text.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/Log.h"

namespace eng {

// ----- Markup -------------------------------------------------------------------------------

namespace {
int HexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// A stack of colours lets tags nest: [rrggbb] pushes, [-] pops, and text takes the colour on top,
// or none when the stack is empty. "a[ff0000]b[-]c" gives a plain "a", a "b" with rgb 0xff0000 and
// a plain "c". Brackets that form neither tag stay in the text.
std::vector<TextRun> ParseMarkup(std::string_view s) {
  std::vector<TextRun> out;
  std::vector<uint32_t> stack;
  std::string cur;
  auto flush = [&] {
    if (cur.empty()) return;
    TextRun r;
    r.text = std::move(cur);
    if (!stack.empty()) {
      r.rgb = stack.back();
      r.colored = true;
    }
    out.push_back(std::move(r));
    cur.clear();
  };
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '[') {
      if (s.substr(i, 3) == "[-]") {
        // The text so far must go out before the stack changes, or it would take the colour of the
        // outer level. A [-] with nothing to pop is dropped.
        flush();
        if (!stack.empty()) stack.pop_back();
        i += 3;
        continue;
      }
      if (i + 7 < s.size() + 0 && s[i + 7] == ']') {
        uint32_t v = 0;
        bool ok = true;
        for (size_t k = 1; k <= 6; ++k) {
          int h = HexVal(s[i + k]);
          if (h < 0) { ok = false; break; }
          v = v * 16 + static_cast<uint32_t>(h);
        }
        if (ok) {
          flush();
          stack.push_back(v);
          i += 8;
          continue;
        }
      }
    }
    cur += s[i++];
  }
  flush();
  return out;
}

// Uses the same parser as printing, so a malformed tag that PrintText would show stays in the
// result too.
std::string StripMarkup(std::string_view s) {
  std::string r;
  for (auto& run : ParseMarkup(s)) r += run.text;
  return r;
}

namespace detail {

namespace {
const char* kRegular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* kBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

// One face per weight: the size and the outline are set on it for each use.
struct FontCache {
  // tried stays set after a failed open, so a missing font file is looked for once and not at
  // every print. px and outline mirror what was last set on the font.
  struct Face {
    TTF_Font* font = nullptr;
    bool tried = false;
    int px = -1, outline = -1;
  };
  Face faces[2];  // regular, bold
  ~FontCache() {
    for (Face& f : faces)
      if (f.font) TTF_CloseFont(f.font);
  }
};
FontCache& Fonts() {
  static FontCache c;
  return c;
}
unsigned gGeneration = 1;

// Chinese and Japanese characters, after which a line may break. Korean is written with spaces
// between words and breaks there like English: its syllables and letters are not in this set.
bool IsCjk(uint32_t cp) {
  // The Hangul test is needed because 0x3130 to 0x318f lies inside the wide 0x2e80 to 0x9fff range
  // and would otherwise count as CJK.
  const bool hangul = (cp >= 0x1100 && cp <= 0x11ff) || (cp >= 0x3130 && cp <= 0x318f) || (cp >= 0xac00 && cp <= 0xd7af);
  return !hangul && ((cp >= 0x2e80 && cp <= 0x9fff) || (cp >= 0xf900 && cp <= 0xfaff) ||
                     (cp >= 0xff00 && cp <= 0xffef) || (cp >= 0x3000 && cp <= 0x30ff));
}

// Decodes one UTF-8 code point at s[i]; advances i.
uint32_t NextCp(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The top bits of the first byte give the length; a byte that can't start a sequence counts as
  // one byte, so the caller still moves on. For E4 B8 AD n is 3, and 0x4, 0x38 and 0x2d join to
  // 0x4e2d. A sequence cut off by the end of the text stops there.
  int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
  for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
  i += std::min<size_t>(n, s.size() - i);
  return cp;
}

// A stretch of one line that is printed in one go; w is filled in only after all lines are broken.
struct Piece {
  std::string text;
  SDL_Color color;
  bool marked = false;  // coloured by markup
  int w = 0;
};
struct Line {
  std::vector<Piece> pieces;
  int w = 0;
};

int Measure(TTF_Font* f, const std::string& s) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  TTF_SizeUTF8(f, s.c_str(), &w, &h);
  return w;
}

enum class Tok { Word, Space, Newline };
struct Token {
  Tok kind;
  std::string text;
  SDL_Color color;
  bool marked = false;
  bool cjk = false;  // a single CJK character (lines may break after it)
};

}  // namespace

// The count starts at 1 and BumpTextureGeneration adds one, so a remembered number that no longer
// matches means a bump came in between.
unsigned TextureGeneration() { return gGeneration; }

// Size and outline are set only when they differ from the last ones used. px is held to 4 to 400
// and a negative outline becomes 0. The result is null if the library or the font file fails to
// load, so callers must check it.
TTF_Font* GetFont(bool bold, int px, int outline) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    LogOnce(LogLevel::Error, std::string("Font system failed: ") + TTF_GetError());
    return nullptr;
  }
  px = std::clamp(px, 4, 400);
  outline = std::max(0, outline);
  FontCache::Face& face = Fonts().faces[bold ? 1 : 0];
  if (!face.tried) {
    face.tried = true;
    face.font = TTF_OpenFontIndex(bold ? kBold : kRegular, px, 0);
    if (!face.font) {
      LogOnce(LogLevel::Error, std::string("Missing font ") + (bold ? kBold : kRegular) + ": " + TTF_GetError());
      return nullptr;
    }
    TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
    face.px = px;
    face.outline = 0;
  }
  if (!face.font) return nullptr;
  if (face.px != px) {
    TTF_SetFontSize(face.font, px);
    face.px = px;
  }
  if (face.outline != outline) {
    TTF_SetFontOutline(face.font, outline);
    face.outline = outline;
  }
  return face.font;
}

// Returns a new surface that the caller must free, or null if the font is missing, only metrics
// are wanted, the layer is empty or the surface can't be made. Metrics are filled in even when the
// layer turns out empty.
SDL_Surface* PrintText(std::string_view text, const TextStyle& st, TextMetrics* metrics, bool wantSurface,
                       PrintLayer layer) {
  TTF_Font* font = GetFont(st.bold, st.pixelSize);
  if (metrics) *metrics = {};
  if (!font) return nullptr;

  // Tokens: words, spaces and line breaks, each with its colour. Chinese and Japanese characters
  // are words of their own so lines can break between any two.
  std::vector<TextRun> runs;
  if (st.markup) runs = ParseMarkup(text);
  else runs.push_back(TextRun{std::string(text), 0xffffff, false});
  std::vector<Token> toks;
  for (auto& r : runs) {
    SDL_Color c = st.baseColor;
    // The colour bytes are split out of rgb, so 0xff8000 becomes 255, 128, 0. Markup carries no
    // alpha, so the base colour's is kept.
    if (r.colored) c = {Uint8(r.rgb >> 16), Uint8(r.rgb >> 8), Uint8(r.rgb), st.baseColor.a};
    size_t i = 0;
    while (i < r.text.size()) {
      size_t start = i;
      uint32_t cp = NextCp(r.text, i);
      std::string ch(r.text.substr(start, i - start));
      Tok kind = cp == '\n' ? Tok::Newline : (cp == ' ' || cp == '\t') ? Tok::Space : Tok::Word;
      if (cp == '\r') continue;
      const bool cjk = IsCjk(cp);
      // A colour change inside a word starts a new token, and so opens a place where the line may
      // break.
      if (kind == Tok::Word && !cjk && !toks.empty() && toks.back().kind == Tok::Word && !toks.back().cjk) {
        // Characters of one colour make one word.
        if (toks.back().marked == r.colored && toks.back().color.r == c.r && toks.back().color.g == c.g &&
            toks.back().color.b == c.b) {
          toks.back().text += ch;
          continue;
        }
      }
      if (kind == Tok::Space && !toks.empty() && toks.back().kind == Tok::Space) {
        toks.back().text += ch;
        continue;
      }
      toks.push_back(Token{kind, ch, c, r.colored, cjk});
    }
  }

  // Lines.
  const int maxW = (st.maxWidthPx > 0 && st.wrap) ? st.maxWidthPx : 0;
  std::vector<Line> lines(1);
  auto add = [&](const std::string& s, SDL_Color c, bool marked) {
    Line& L = lines.back();
    if (!L.pieces.empty()) {
      Piece& p = L.pieces.back();
      if (p.marked == marked && p.color.r == c.r && p.color.g == c.g && p.color.b == c.b) {
        p.text += s;
        return;
      }
    }
    L.pieces.push_back(Piece{s, c, marked, 0});
  };
  int lineW = 0;
  for (size_t t = 0; t < toks.size(); ++t) {
    const Token& tk = toks[t];
    if (tk.kind == Tok::Newline) {
      lines.emplace_back();
      lineW = 0;
      continue;
    }
    int w = Measure(font, tk.text);
    if (tk.kind == Tok::Space) {
      if (lineW == 0 && lines.size() > 1 && maxW) continue;  // no leading space on wrapped lines
      add(tk.text, tk.color, tk.marked);
      lineW += w;
      continue;
    }
    // A word moves down only if something is already on this line, so no empty line is made. With
    // maxW 100, a 60 pixel word, a 5 pixel space and a 40 pixel word make 105, and the second word
    // moves.
    if (maxW && lineW > 0 && lineW + w > maxW) {
      lines.emplace_back();
      lineW = 0;
    }
    if (maxW && w > maxW) {
      // A word longer than the line: break it between characters.
      size_t i = 0;
      std::string part;
      while (i < tk.text.size()) {
        size_t s0 = i;
        NextCp(tk.text, i);
        std::string next = part + tk.text.substr(s0, i - s0);
        // A first character is taken even when it is wider than maxW, or empty lines would appear.
        // With maxW 100 and characters 30 wide, three fit at 90 and the fourth, at 120, opens a
        // new line.
        if (!part.empty() && lineW + Measure(font, next) > maxW) {
          add(part, tk.color, tk.marked);
          lines.emplace_back();
          lineW = 0;
          part = tk.text.substr(s0, i - s0);
        } else {
          part = next;
        }
      }
      add(part, tk.color, tk.marked);
      lineW += Measure(font, part);
      continue;
    }
    add(tk.text, tk.color, tk.marked);
    lineW += w;
  }
  // Trailing spaces do not count toward a line's width.
  int widest = 0;
  for (Line& L : lines) {
    if (maxW && !L.pieces.empty()) {
      std::string& last = L.pieces.back().text;
      while (!last.empty() && last.back() == ' ') last.pop_back();
    }
    L.w = 0;
    for (Piece& p : L.pieces) {
      // Pieces are measured whole, after merging and trimming; alignment and drawing use these
      // widths and not the running lineW.
      p.w = Measure(font, p.text);
      L.w += p.w;
    }
    widest = std::max(widest, L.w);
  }

  const int pad = st.effect == TextEffect::None ? 0 : st.effectPx;
  const int skip = TTF_FontLineSkip(font);
  const int lineH = skip + st.lineSpacingPx;
  const int n = static_cast<int>(lines.size());
  const int boxW = std::max(widest, st.maxWidthPx);
  // The effect needs a margin of effectPx on each side, and a shadow, which falls right and down,
  // needs it once more there. A box of 200 with effectPx 2 is 204 wide with an outline and 206
  // with a shadow.
  const int W = boxW + 2 * pad + (st.effect == TextEffect::Shadow ? pad : 0);
  const int H = std::max(1, n * skip + (n - 1) * st.lineSpacingPx) + 2 * pad + (st.effect == TextEffect::Shadow ? pad : 0);
  if (metrics) *metrics = {W, H, n};
  if (!wantSurface) return nullptr;
  // A layer with nothing in it prints nothing.
  bool anyPlain = false, anyMarked = false;
  for (const Line& L : lines)
    for (const Piece& p : L.pieces)
      if (!p.text.empty()) (p.marked ? anyMarked : anyPlain) = true;
  if (layer == PrintLayer::Effect && (st.effect == TextEffect::None || !(anyPlain || anyMarked))) return nullptr;
  if (layer == PrintLayer::Plain && !anyPlain) return nullptr;
  if (layer == PrintLayer::Marked && !anyMarked) return nullptr;
  const bool effectPass = layer == PrintLayer::Composite || layer == PrintLayer::Effect;
  const bool textPass = layer != PrintLayer::Effect;

  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, W), std::max(1, H), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_FillRect(out, nullptr, 0);
  const bool outlined = st.effect == TextEffect::Outline;
  // The effect of all lines goes down before any text, so an outline or shadow can't cover a
  // neighbouring piece or line.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0 && (st.effect == TextEffect::None || !effectPass)) continue;
    if (pass == 1 && !textPass) continue;
    // The one face of the weight, with the outline for the outline pass and without it after.
    TTF_Font* outlineFont = pass == 0 && outlined ? GetFont(st.bold, st.pixelSize, st.effectPx) : nullptr;
    // The outline pass must not call GetFont again, since that would set the shared face's outline
    // back to 0 before the glyphs are rendered. The text pass must call it for just that reason.
    font = outlineFont ? font : GetFont(st.bold, st.pixelSize);
    if (!font) break;
    for (int li = 0; li < n; ++li) {
      const Line& L = lines[li];
      int x = pad + (st.align == TextAlign::Left ? 0 : st.align == TextAlign::Right ? boxW - L.w : (boxW - L.w) / 2);
      const int y = pad + li * lineH;
      for (const Piece& p : L.pieces) {
        // Pieces of the other layer are left out but x still moves past them, so separately
        // printed layers line up.
        const bool skip = pass == 1 && ((layer == PrintLayer::Plain && p.marked) || (layer == PrintLayer::Marked && !p.marked));
        if (!p.text.empty() && !skip) {
          SDL_Surface* g = nullptr;
          int gx = x, gy = y;
          if (pass == 0) {
            SDL_Color ec = layer == PrintLayer::Effect ? SDL_Color{255, 255, 255, 255} : st.effectColor;
            if (outlineFont) {
              g = TTF_RenderUTF8_Blended(outlineFont, p.text.c_str(), SDL_Color{ec.r, ec.g, ec.b, 255});
              // An outlined glyph surface is larger by the outline on each side, so it is moved
              // back by that much to sit evenly behind the text.
              gx -= st.effectPx;
              gy -= st.effectPx;
            } else {
              g = TTF_RenderUTF8_Blended(font, p.text.c_str(), SDL_Color{ec.r, ec.g, ec.b, 255});
              gx += st.effectPx;
              gy += st.effectPx;
            }
            if (g) BlendOver(out, g, gx, gy, SDL_Color{255, 255, 255, ec.a});
          } else {
            SDL_Color pc = p.color;
            if (layer == PrintLayer::Plain) pc = {255, 255, 255, 255};
            g = TTF_RenderUTF8_Blended(font, p.text.c_str(), SDL_Color{pc.r, pc.g, pc.b, 255});
            if (g) BlendOver(out, g, gx, gy, SDL_Color{255, 255, 255, pc.a});
          }
          if (g) SDL_FreeSurface(g);
        }
        x += p.w;
      }
    }
  }
  BleedEdges(out);
  return out;
}

// Lays src over dst at (x, y) with straight, not premultiplied, alpha, scaling src by mod. Only
// src is converted when its format differs, so dst must already be ARGB8888.
void BlendOver(SDL_Surface* dst, SDL_Surface* src, int x, int y, SDL_Color mod) {
  if (!dst || !src) return;
  SDL_Surface* s = src;
  SDL_Surface* conv = nullptr;
  if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
    conv = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!conv) return;
    s = conv;
  }
  SDL_LockSurface(dst);
  SDL_LockSurface(s);
  // The loops run in source coordinates, clipped to dst: x = -3 starts at source column 3, and x =
  // 95 on a dst 100 wide stops before column 5.
  const int x0 = std::max(0, -x), y0 = std::max(0, -y);
  const int x1 = std::min(s->w, dst->w - x), y1 = std::min(s->h, dst->h - y);
  for (int j = y0; j < y1; ++j) {
    const Uint32* sp = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + j * s->pitch);
    Uint32* dp = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + (j + y) * dst->pitch) + x;
    for (int i = x0; i < x1; ++i) {
      Uint32 sc = sp[i];
      float sa = ((sc >> 24) & 255) / 255.f * (mod.a / 255.f);
      if (sa <= 0.f) continue;
      float sr = ((sc >> 16) & 255) * (mod.r / 255.f), sg = ((sc >> 8) & 255) * (mod.g / 255.f),
            sb = (sc & 255) * (mod.b / 255.f);
      Uint32 dc = dp[i];
      float da = ((dc >> 24) & 255) / 255.f;
      // Dividing by the joint alpha oa gives back a straight colour, and oa can't be 0 as sa is
      // above 0 here. With sa 0.5, white over opaque black gives oa 1 and 127.5, rounded to 128.
      float oa = sa + da * (1 - sa);
      float k = da * (1 - sa);
      float r = (sr * sa + ((dc >> 16) & 255) * k) / oa;
      float g = (sg * sa + ((dc >> 8) & 255) * k) / oa;
      float b = (sb * sa + (dc & 255) * k) / oa;
      auto c8 = [](float v) { return static_cast<Uint32>(std::clamp(v + 0.5f, 0.f, 255.f)); };
      dp[i] = (c8(oa * 255.f) << 24) | (c8(r) << 16) | (c8(g) << 8) | c8(b);
    }
  }
  SDL_UnlockSurface(s);
  SDL_UnlockSurface(dst);
  if (conv) SDL_FreeSurface(conv);
}

void BumpTextureGeneration() { ++gGeneration; }

// Gives fully clear pixels the average colour of their neighbours while their alpha stays 0, so
// filtered scaling doesn't mix black into the edges. Each pass reaches one pixel further out.
void BleedEdges(SDL_Surface* s, int passes) {
  if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return;
  SDL_LockSurface(s);
  const int w = s->w, h = s->h;
  std::vector<Uint32> src(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    std::copy_n(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch), w, &src[y * w]);
  std::vector<Uint32> out = src;
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (src[y * w + x] >> 24) continue;
        unsigned r = 0, g = 0, b = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
            const Uint32 c = src[yy * w + xx];
            // Visible neighbours, or neighbours given a colour in an earlier pass.
            if ((c >> 24) == 0 && (c & 0xffffff) == 0) continue;
            r += (c >> 16) & 255, g += (c >> 8) & 255, b += c & 255, ++n;
          }
        // Results go to out, and src is replaced only after the pass, so a pixel filled now can't
        // feed its neighbour in the same pass. Red values 255 and 100 average to 177, rounded
        // down.
        if (n) out[y * w + x] = ((r / n) << 16) | ((g / n) << 8) | (b / n);
      }
    src = out;
  }
  for (int y = 0; y < h; ++y)
    std::copy_n(&out[y * w], w, reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch));
  SDL_UnlockSurface(s);
}

}  // namespace detail
}  // namespace eng
