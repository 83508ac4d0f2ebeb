#pragma once
// UI widgets as components.
//
// Draw order: panels by sorting order, then depth, then tree order; within a panel, widgets by
// depth, then tree order. A widget belongs to the nearest Panel on its own object or above it;
// widgets with no panel above them belong to an implicit root panel (sorting order 0, depth 0).
// Panels are ordered globally, not nested: a child panel that must draw above its parent needs a
// higher depth (or sorting order).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Draw.h"
#include "engine/Object.h"

namespace eng {

class Panel;

// The base of everything drawn: a rectangle of `size` units placed by `pivot` (0..1 in each
// axis; (0.5, 0.5) centres it on the object), tinted by `color` and faded by `alpha`.
class Widget : public Component {
 public:
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};
  Color color{1, 1, 1, 1};
  float alpha = 1.f;
  int depth = 0;

  void SetSize(float w, float h) { size = {w, h}; }
  // The rectangle in the object's local units.
  Rect LocalRect() const;
  // The nearest enabled panel on this object or above it (null: the root panel).
  Panel* GetPanel() const;
  // alpha times the alphas of every panel above.
  float FinalAlpha() const;
  // Tint with the widget alpha folded in.
  Color TintColor() const { return {color.r, color.g, color.b, color.a * alpha}; }
  // Sets size to the content's natural size (sprite pixels, printed text). Default: nothing.
  virtual void MakePixelPerfect() {}
  // Brings a size that follows the content up to date without drawing (labels); colliders call
  // it before hit-testing, so a label is clickable in headless runs too.
  virtual void RefreshSize() {}

  // Drawing: `ctx.transform` is this object's world transform and `ctx.alpha` the panels' alpha.
  virtual void Draw(DrawContext& ctx) = 0;
  // A summary of everything Draw depends on besides the transform and the panels: equal values
  // in two frames mean the widget draws the same pixels (the UI keeps unchanged widgets at the
  // bottom of the frame in a static layer). By default a new value each time: drawn afresh.
  virtual uint64_t DrawSignature() const;
  // The rectangle (local units) that holds every pixel Draw may touch; false when the widget
  // cannot say (it may draw anywhere).
  virtual bool DrawBounds(Rect& local) const { (void)local; return false; }
  // Called instead of Draw in frames where the static layer shows the widget: what it draws from
  // must stay loaded.
  virtual void KeepShown() const {}

 protected:
  // The base fields (size, pivot, colour, alpha) hashed with `more` bytes.
  uint64_t HashWith(uint64_t seed) const;
};

// FNV-1a over bytes, for draw signatures.
uint64_t HashBytes(const void* data, size_t n, uint64_t seed = 1469598103934665603ull);
inline uint64_t HashString(std::string_view s, uint64_t seed) { return HashBytes(s.data(), s.size(), seed); }

// A drawing group: depth and sorting order, an alpha that multiplies every widget below it,
// and an optional clipping rectangle (local units, moved by clipOffset for scroll views).
class Panel : public Component {
 public:
  int depth = 0;
  int sortingOrder = 0;
  // False: the panel takes the sorting order of the panel above it (root: 0).
  bool useSortingOrder = true;
  float alpha = 1.f;
  bool clipping = false;
  Rect clipRect{-360, -640, 360, 640};  // local units
  Vec2 clipOffset{0, 0};

  int EffectiveSortingOrder() const;
  float FinalAlpha() const;              // own alpha times the panels' above
  Panel* ParentPanel() const;            // the nearest enabled panel above this object
  // The clip in world units after every clipping panel above (false: no clip).
  bool WorldClip(Rect& out) const;
  // This panel's own clip rectangle (with its offset) under the world transform `m`.
  Rect ClipRectUnder(const Affine2& m) const;
};

// ----- Label ------------------------------------------------------------------------------

enum class TextAlign { Left, Center, Right };
enum class TextEffect { None, Shadow, Outline };

// One run of text of one colour, after the "[rrggbb]...[-]" markup.
struct TextRun {
  std::string text;
  uint32_t rgb = 0xffffff;
  bool colored = false;  // false: the label's own colour
};
// "[ff0000]red[-] plain" -> {"red", ff0000}, {" plain"}. Colours nest; "[-]" returns to the
// previous one. Brackets that are not markup stay as text.
std::vector<TextRun> ParseMarkup(std::string_view text);
// The text without markup.
std::string StripMarkup(std::string_view text);

// Text with Noto Sans CJK (every language of the game). The printed texture is cached and only
// rebuilt when the text or a text property changes. `size` follows the printed text. With
// width > 0 and wrap, lines break to fit the width (between words, Korean too, or between any
// two Chinese or Japanese characters); "\n" always breaks a line. The widget colour tints the whole text, the markup
// colours the runs.
class Label : public Widget {
 public:
  Label();
  ~Label() override;

  void SetText(std::string text);
  const std::string& text() const { return text_; }

  int fontSize = 32;
  bool bold = false;
  TextAlign alignment = TextAlign::Center;
  float width = 0;          // 0: no limit
  bool wrap = true;         // only with width > 0
  float lineSpacing = 0;    // extra units between lines
  bool markup = true;       // parse "[rrggbb]" / "[-]"
  TextEffect effect = TextEffect::None;
  Color effectColor{0, 0, 0, 1};
  float effectDistance = 2; // shadow offset / outline thickness, in units

  // The size the text prints at (units), measuring without drawing.
  Vec2 PrintedSize();
  void MakePixelPerfect() override { size = PrintedSize(); }
  void RefreshSize() override { size = PrintedSize(); }
  void Draw(DrawContext& ctx) override;
  uint64_t DrawSignature() const override;
  bool DrawBounds(Rect& local) const override {
    local = LocalRect();
    return true;
  }

  struct Cache;  // the printed texture and the properties it was printed with

 private:
  std::string text_;
  std::unique_ptr<Cache> cache_;
};

// ----- Sprite -----------------------------------------------------------------------------

enum class SpriteType { Simple, Sliced, Filled };
enum class FillDirection { Horizontal, Vertical, Radial360 };

// A picture by name from the sprite atlases (art recipes). A name with no picture draws as a
// magenta dashed placeholder with the name, and logs "Missing sprite: <name>" once.
class Sprite : public Widget {
 public:
  void SetSpriteName(std::string name) { spriteName_ = std::move(name); }
  const std::string& spriteName() const { return spriteName_; }

  SpriteType type = SpriteType::Simple;
  // Filled: the part shown. Horizontal fills from the left (right with fillInvert), vertical
  // from the bottom (top), radial clockwise from 12 o'clock (counter-clockwise).
  FillDirection fillDirection = FillDirection::Horizontal;
  float fillAmount = 1.f;
  bool fillInvert = false;
  bool flipX = false, flipY = false;
  // Sliced: the size the border is drawn at, in units (left, bottom, right, top); negative: the
  // atlas border (pixels / ppu). The picture is always cut at its atlas border.
  float border[4] = {-1, -1, -1, -1};

  bool HasPicture() const;  // false: the placeholder is drawn
  void MakePixelPerfect() override;
  void Draw(DrawContext& ctx) override;
  uint64_t DrawSignature() const override;
  void KeepShown() const override;
  bool DrawBounds(Rect& local) const override {
    local = LocalRect();
    return true;
  }

 private:
  std::string spriteName_;
};

// ----- Texture ----------------------------------------------------------------------------

// A picture by resource path (a PNG under the assets folder). With no path it is a solid
// rectangle of its colour (fades, dimmers). A path with no picture draws the sprite placeholder
// and logs "Missing texture: <path>" once.
class Texture : public Widget {
 public:
  void SetPath(std::string path) { path_ = std::move(path); }
  const std::string& path() const { return path_; }
  Rect uvRect{0, 0, 1, 1};
  bool flipX = false, flipY = false;

  void MakePixelPerfect() override;
  void Draw(DrawContext& ctx) override;
  uint64_t DrawSignature() const override;
  bool DrawBounds(Rect& local) const override {
    local = LocalRect();
    return true;
  }

 private:
  std::string path_;
};

// ----- BoxCollider ------------------------------------------------------------------------

// The clickable rectangle of an object. With autoSize (the default) it takes the rectangle of
// the widget on the same object; otherwise center/size in local units. Its depth is that
// widget's depth, or `depth` when the object has no widget. Inactive objects and disabled
// colliders get no events.
class BoxCollider : public Component {
 public:
  bool autoSize = true;
  Vec2 center{0, 0};
  Vec2 size{100, 100};
  int depth = 0;

  Rect LocalRect() const;
  int EffectiveDepth() const;
};

}  // namespace eng
