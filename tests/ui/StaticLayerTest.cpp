// The static layer draws the same pictures as drawing every widget every frame: unchanged
// widgets under and over moving ones, a text that changes, a fade, a widget that goes away.
#include <cmath>
#include <algorithm>
#include <vector>

#include "Fixture.h"
#include "engine/Art.h"
#include "engine/Widgets.h"

using namespace eng;

namespace {

// Pixels of the frame drawn now.
std::vector<uint32_t> Shot(UISystem& ui) {
  ui.DrawNow();
  std::vector<uint32_t> px;
  EXPECT_TRUE(ui.GetRenderer().ReadPixels(px));
  return px;
}

class StaticLayer : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    Atlas::Clear();
    const nlohmann::json doc = nlohmann::json::parse(R"({"sprites": {
      "Tile": {"size": 60, "layers": [{"shape": "roundrect", "radius": 12, "fill": "#3a7bd5cc"}]},
      "Dot":  {"size": 50, "layers": [{"shape": "circle", "fill": "#ffcc00"}]}}})");
    Atlas::AddRecipes(doc);
  }
  void TearDown() override {
    Atlas::Clear();
    UIFixture::TearDown();
  }

  // The scene: a backdrop, a 5 x 5 grid of tiles, a dot moving under the tiles and one over
  // them, a caption whose text changes, a tile fading out and one switched off.
  struct Scene {
    Object* under = nullptr;
    Object* over = nullptr;
    Label* caption = nullptr;
    Sprite* fading = nullptr;
    Object* leaving = nullptr;
  };
  Scene Build() {
    Scene sc;
    Object* root = Object::Create("Root");
    auto* bg = root->CreateChild("Backdrop")->AddComponent<Texture>();
    bg->SetSize(720, 1280);
    bg->color = Color::FromRGB(0x224466);
    bg->depth = -10;
    auto dot = [&](const char* name, int depth) {
      Object* o = root->CreateChild(name);
      auto* s = o->AddComponent<Sprite>();
      s->SetSpriteName("Dot");
      s->SetSize(50, 50);
      s->depth = depth;
      return o;
    };
    sc.under = dot("Under", -5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        Object* o = root->CreateChild("Tile");
        o->localPosition = Vec3(-140.f + 70.f * x, -140.f + 70.f * y, 0);
        auto* s = o->AddComponent<Sprite>();
        s->SetSpriteName("Tile");
        s->SetSize(60, 60);
        if (x == 4 && y == 4) sc.fading = s;
        if (x == 0 && y == 4) sc.leaving = o;
      }
    sc.over = dot("Over", 5);
    Object* c = root->CreateChild("Caption");
    c->localPosition = Vec3(0, 300, 0);
    sc.caption = c->AddComponent<Label>();
    sc.caption->fontSize = 40;
    sc.caption->SetText("Ready");
    return sc;
  }
  // What happens in frame f.
  static void Step(const Scene& sc, int f) {
    // Still for a while (the layer forms), then moving across the grid.
    const float t = f < 30 ? 0.f : static_cast<float>(f - 30);
    sc.under->localPosition = Vec3(-300.f + 8.f * t, -140.f + 35.f * std::sin(t * 0.2f), 0);
    sc.over->localPosition = Vec3(300.f - 6.f * t, 0, 0);
    if (f == 45) sc.caption->SetText("Steady now");
    if (f >= 60) sc.fading->alpha = std::max(0.f, 1.f - 0.1f * (f - 60));
    if (f == 70) sc.leaving->SetActive(false);
  }
};

TEST_F(StaticLayer, DrawsTheSameFramesAsDrawingEveryWidget) {
  const int kFrames = 100;
  std::vector<std::vector<uint32_t>> plain, layered;
  std::vector<int> kept;
  for (bool layer : {false, true}) {
    engine.LoadSceneNow("S");
    Scene sc = Build();
    ui->SetStaticLayer(layer);
    for (int f = 0; f < kFrames; ++f) {
      Step(sc, f);
      engine.RunFrame();
      (layer ? layered : plain).push_back(Shot(*ui));
      if (layer) kept.push_back(ui->LastLayerWidgetCount());
    }
  }
  for (int f = 0; f < kFrames; ++f) {
    ASSERT_FALSE(plain[f].empty());
    EXPECT_TRUE(plain[f] == layered[f]) << "frame " << f << " differs";
  }
  // The layer was in use: the backdrop and the tiles once still, and again after each change.
  EXPECT_GT(*std::max_element(kept.begin(), kept.end()), 20);
  EXPECT_GT(kept[kFrames - 1], 0);
}

}  // namespace
