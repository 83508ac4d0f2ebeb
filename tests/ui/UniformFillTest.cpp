// Pictures of one opaque colour and solid rectangles are filled instead of copied: the frame is
// the same, pixel for pixel, as copying them. Over a patterned backdrop: a dim stretched over
// everything at part alpha, the same tinted, a 9-slice of one colour, a half-filled bar, solid
// rectangles with and without alpha, and a gradient (not one colour) stretched among them.
#include <vector>

#include "Fixture.h"
#include "engine/Art.h"
#include "engine/Widgets.h"

using namespace eng;

namespace {

class UniformFill : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    Atlas::Clear();
    Atlas::AddRecipes(nlohmann::json::parse(R"({"sprites": {
      "Dim":   {"size": 8, "layers": [{"shape": "rect", "rect": [0, 0, 8, 8], "fill": "#0b2a44"}]},
      "Plate": {"size": [40, 40], "border": [12, 12, 12, 12],
                "layers": [{"shape": "rect", "rect": [0, 0, 40, 40], "fill": "#d8a661"}]},
      "Ramp":  {"size": [16, 16], "layers": [{"shape": "rect", "rect": [0, 0, 16, 16],
                "fill": {"linear": ["#ff0000", "#0000ff"], "angle": 0}}]},
      "Tile":  {"size": 60, "layers": [{"shape": "roundrect", "radius": 12, "fill": "#3a7bd5cc"}]}}})"));
  }
  void TearDown() override {
    Atlas::Clear();
    UIFixture::TearDown();
  }

  void Build() {
    Object* root = Object::Create("Root");
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 6; ++x)
        AddSprite(root, "Tile", Vec3(-300.f + 113.3f * x, -500.f + 141.7f * y, 0), {70, 90}, 0);
    Sprite* ramp = AddSprite(root, "Ramp", Vec3(-120.5f, 200.25f, 0), {333, 171}, 1);
    ramp->alpha = 0.8f;
    Sprite* plate = AddSprite(root, "Plate", Vec3(150.f, -300.f, 0), {301.5f, 121.f}, 2);
    plate->type = SpriteType::Sliced;
    Sprite* bar = AddSprite(root, "Plate", Vec3(0, -450.f, 0), {500, 40}, 3);
    bar->type = SpriteType::Filled;
    bar->fillAmount = 0.63f;
    bar->alpha = 0.7f;
    for (float a : {1.f, 0.37f}) {
      auto* box = root->CreateChild("Box")->AddComponent<Texture>();
      box->GetObject()->localPosition = Vec3(a < 1 ? 100.f : -200.f, 420.f, 0);
      box->SetSize(180.3f, 95.6f);
      box->color = Color::FromRGB(0x5ec4e0);
      box->alpha = a;
      box->depth = 4;
    }
    Sprite* dim = AddSprite(root, "Dim", Vec3(0, 0, 0), {720, 1280}, 5);
    dim->alpha = 0.45f;
    Sprite* tinted = AddSprite(root, "Dim", Vec3(33.3f, -80.f, 0), {400.7f, 250.f}, 6);
    tinted->color = Color{0.9f, 0.5f, 0.2f, 0.6f};
  }
  std::vector<uint32_t> Frame(bool fills) {
    engine.LoadSceneNow("S");
    Build();
    engine.RunFrame();
    ui->SetStaticLayer(false);
    ui->GetRenderer().SetUniformFills(fills);
    ui->DrawNow();
    std::vector<uint32_t> px;
    EXPECT_TRUE(ui->GetRenderer().ReadPixels(px));
    return px;
  }
};

TEST_F(UniformFill, GivesTheSamePixelsAsCopying) {
  const std::vector<uint32_t> copied = Frame(false), filled = Frame(true);
  ASSERT_FALSE(copied.empty());
  ASSERT_EQ(copied.size(), filled.size());
  size_t differing = 0;
  for (size_t i = 0; i < copied.size(); ++i) differing += copied[i] != filled[i];
  EXPECT_EQ(differing, 0u);
  // The dim is one colour (so it took the fill); the gradient is not.
  const SpriteFrame* dim = Atlas::Find("Dim");
  ASSERT_NE(dim, nullptr);
  EXPECT_TRUE(dim->uniform);
  EXPECT_FALSE(Atlas::Find("Ramp")->uniform);
}

}  // namespace
