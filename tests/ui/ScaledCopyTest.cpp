// Pictures drawn scaled on the software renderer keep their scaled copies from the second frame
// on: the frames are the same, pixel for pixel, as scaling every time. Over a stretched opaque
// backdrop: see-through pictures scaled up and down, tinted, at part alpha, one running past
// the output's edge, some in a clipping panel (inside its clip, and one cut by it drawn after
// them, so the clip must hold after a copy is made), mirrored and quarter-turned ones (which
// keep theirs too), with and without the static layer (copies made while drawing into it); and a
// table of quarter turns, half turns and mirrors at odd sizes (half-pixel corners), by the
// output's edges and cut by a clip.
#include <vector>

#include "Fixture.h"
#include "engine/Art.h"
#include "engine/Widgets.h"

using namespace eng;

namespace {

class ScaledCopy : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    Atlas::Clear();
    Atlas::AddRecipes(nlohmann::json::parse(R"({"sprites": {
      "Back": {"size": [16, 16], "layers": [{"shape": "rect", "rect": [0, 0, 16, 16],
               "fill": {"linear": ["#203040", "#c08040"], "angle": 30}}]},
      "Gem":  {"size": 60, "layers": [{"shape": "roundrect", "radius": 14,
               "fill": {"radial": [[0, "#ffffffff"], [1, "#3a7bd5aa"]], "radius": 0.6}}]},
      "Ring": {"size": [37, 23], "layers": [{"shape": "ring", "inset": 3, "fill": "#ffd040",
               "width": 4, "opacity": 0.9}]}}})"));
  }
  void TearDown() override {
    Atlas::Clear();
    UIFixture::TearDown();
  }

  void Build() {
    Object* root = Object::Create("Root");
    AddSprite(root, "Back", {0, 0, 0}, {720, 1280}, 0);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 5; ++x) {
        Sprite* g = AddSprite(root, "Gem", Vec3(-290.f + 140.3f * x, -500.f + 121.7f * y, 0), {70 + 9.f * x, 90 - 7.f * y}, 1);
        if (x == 1) g->color = Color{0.9f, 0.5f, 0.2f, 1};
        if (y == 2) g->alpha = 0.6f;
      }
    AddSprite(root, "Gem", {-372, 300, 0}, {80, 80}, 2);  // past the left edge
    AddSprite(root, "Ring", {200, 620, 0}, {120, 90}, 2);  // past the top edge
    Sprite* mirrored = AddSprite(root, "Gem", {-150, 450, 0}, {77, 51}, 2);
    mirrored->GetObject()->localScale = {-1, 1, 1};
    Sprite* turned = AddSprite(root, "Ring", {150, 450, 0}, {100, 44}, 2);
    turned->GetObject()->localRotation = 90;
    Object* box = root->CreateChild("Box");
    box->localPosition = {0, 250, 0};
    auto* panel = box->AddComponent<Panel>();
    panel->depth = 1;
    panel->clipping = true;
    panel->clipRect = {-200, -80, 200, 80};
    for (int i = 0; i < 4; ++i) AddSprite(box, "Ring", Vec3(-140.f + 90.f * i, -10.f, 0), {66, 41}, 0);
    AddSprite(box, "Gem", {190, 60, 0}, {96, 96}, 1);  // cut by the clip
    AddSprite(box, "Ring", {-120, 50, 0}, {50, 31}, 2);  // inside again, after the cut one
  }
  // The last of `frames` drawn frames. `keepFrom`: the first frame drawn with kept copies.
  std::vector<uint32_t> Frames(bool layer, int frames, int keepFrom, int* kept = nullptr) {
    engine.LoadSceneNow("S");
    Build();
    ui->SetStaticLayer(layer);
    Renderer& r = ui->GetRenderer();
    for (int f = 0; f < frames; ++f) {
      r.SetScaledCopies(keepFrom >= 0 && f >= keepFrom);
      engine.RunFrame();
      ui->DrawNow();
    }
    if (kept) *kept = r.ScaledCopyCount();
    std::vector<uint32_t> px;
    EXPECT_TRUE(r.ReadPixels(px));
    return px;
  }
  // Turned and mirrored pictures over the stretched backdrop; `count`: those that keep a copy.
  void BuildTurned(int& count) {
    Object* root = Object::Create("Root");
    AddSprite(root, "Back", {0, 0, 0}, {720, 1280}, 0);
    count = 1;
    struct Case {
      float turn, sx, sy, w, h;
    };
    const Case cases[] = {{90, 1, 1, 77, 51},  {-90, 1, 1, 77, 51}, {270, 1, 1, 80, 41}, {180, 1, 1, 80, 41},
                          {90, 1, 1, 64, 33},  {0, -1, 1, 77, 51},  {0, 1, -1, 80, 41},  {0, -1, -1, 63, 38},
                          {90, -1, 1, 77, 51}, {-90, 1, -1, 80, 41}, {90, 1, 1, 120, 120}, {-90, -1, -1, 61, 30}};
    int i = 0;
    for (const char* name : {"Gem", "Ring"})
      for (const Case& c : cases) {
        Sprite* s = AddSprite(root, name, Vec3(-300.f + 55.3f * (i % 12), -520.f + 150.f * (i / 12) + 3.5f * (i % 5), 0),
                        {c.w + 2.f * i, c.h}, 1);  // each its own size: its own copy
        s->GetObject()->localRotation = c.turn;
        s->GetObject()->localScale = {c.sx, c.sy, 1};
        if (i % 3 == 1) s->color = Color{0.4f, 0.9f, 0.7f, 1};
        if (i % 4 == 2) s->alpha = 0.55f;
        ++i;
        ++count;
      }
    // By the right and bottom edges (kept), past the left and top ones (drawn by SDL).
    for (Vec3 at : {Vec3(352, 100, 0), Vec3(0, -632, 0), Vec3(-355, 0, 0), Vec3(100, 633, 0)}) {
      Sprite* s = AddSprite(root, "Ring", at, {41.f + (++i), 80}, 2);
      s->GetObject()->localRotation = 90;
      count += at.x > 300 || at.y < -600 ? 1 : 0;
    }
    // Cut by a clip: the turned picture is copied unscaled, so the clip cuts it the same way.
    Object* box = root->CreateChild("Box");
    box->localPosition = {0, 300, 0};
    auto* panel = box->AddComponent<Panel>();
    panel->depth = 1;
    panel->clipping = true;
    panel->clipRect = {-100, -40, 100, 40};
    for (float x : {-95.f, 0.f, 95.f}) {
      Sprite* s = AddSprite(box, "Gem", {x, 30, 0}, {41.f + (++i), 51}, 0);
      s->GetObject()->localRotation = x < 0 ? 90.f : x > 0 ? -90.f : 0.f;
      s->GetObject()->localScale = {1, x == 0 ? -1.f : 1.f, 1};
      ++count;
    }
  }
  std::vector<uint32_t> TurnedFrames(bool keep, int* kept, int* expected) {
    engine.LoadSceneNow("S");
    BuildTurned(*expected);
    ui->SetStaticLayer(false);
    Renderer& r = ui->GetRenderer();
    r.SetScaledCopies(keep);
    for (int f = 0; f < 3; ++f) {
      engine.RunFrame();
      ui->DrawNow();
    }
    *kept = r.ScaledCopyCount();
    std::vector<uint32_t> px;
    EXPECT_TRUE(r.ReadPixels(px));
    return px;
  }
  // The first frame drawn from the static layer.
  int LayerFrame() {
    engine.LoadSceneNow("S");
    Build();
    ui->SetStaticLayer(true);
    ui->GetRenderer().SetScaledCopies(false);
    for (int f = 0; f < 200; ++f) {
      engine.RunFrame();
      ui->DrawNow();
      if (ui->LastLayerWidgetCount() > 0) return f;
    }
    return -1;
  }
};

size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return a.size() + b.size();
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

TEST_F(ScaledCopy, KeptCopiesGiveTheSamePixelsAsScaling) {
  int kept = 0;
  const std::vector<uint32_t> scaled = Frames(false, 3, -1), copied = Frames(false, 3, 0, &kept);
  ASSERT_FALSE(scaled.empty());
  EXPECT_EQ(Differing(scaled, copied), 0u);
  // The backdrop, the gems and the rings inside the clip and past the edges: not the mirrored,
  // the turned or the cut one.
  EXPECT_GE(kept, 30);
}

TEST_F(ScaledCopy, CopiesMadeWhileDrawingTheStaticLayerGiveTheSamePixels) {
  const int layerAt = LayerFrame();
  ASSERT_GT(layerAt, 1);
  int kept = 0;
  // Copies kept from the frame before the layer is drawn: the second sight, which makes them,
  // is the frame that draws the layer.
  const std::vector<uint32_t> scaled = Frames(true, layerAt + 4, -1);
  const std::vector<uint32_t> copied = Frames(true, layerAt + 4, layerAt - 1, &kept);
  EXPECT_GT(ui->LastLayerWidgetCount(), 0);
  EXPECT_EQ(Differing(scaled, copied), 0u);
  EXPECT_GE(kept, 30);
}

TEST_F(ScaledCopy, TurnedAndMirroredCopiesGiveTheSamePixelsAsSdlTurningThem) {
  int kept = 0, expected = 0;
  const std::vector<uint32_t> turned = TurnedFrames(false, &kept, &expected);
  EXPECT_EQ(kept, 0);
  const std::vector<uint32_t> copied = TurnedFrames(true, &kept, &expected);
  ASSERT_FALSE(turned.empty());
  EXPECT_EQ(Differing(turned, copied), 0u);
  EXPECT_EQ(kept, expected);
}

}  // namespace
