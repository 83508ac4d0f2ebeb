// Pictures turned by a quarter draw turned: a picture red on its left half and blue on its right
// half, turned on its own object or under a turned parent, small (drawn as one quad) and large
// (drawn as a grid of quads), read back from the off-screen frame above, below and beside its
// centre.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Fixture.h"
#include "engine/Art.h"
#include "engine/Widgets.h"

using namespace eng;

namespace {

class QuarterTurn : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    Atlas::Clear();
    Atlas::AddRecipes(nlohmann::json::parse(R"({"sprites": {
      "Halves": {"size": [40, 20], "layers": [
        {"shape": "rect", "rect": [0, 0, 20, 20], "fill": "#ff0000"},
        {"shape": "rect", "rect": [20, 0, 20, 20], "fill": "#0000ff"}]}}})"));
  }
  void TearDown() override {
    Atlas::Clear();
    UIFixture::TearDown();
  }
};

// What the frame shows at a point in UI units: 'R' red, 'B' blue, '.' the black clear, '?' else.
char At(const std::vector<uint32_t>& px, const Renderer& r, Vec2 ui) {
  const Vec2 s = r.Box().UIToScreen(ui);
  const uint32_t c = px[static_cast<size_t>(s.y) * r.OutputWidth() + static_cast<size_t>(s.x)] & 0xffffffu;
  const uint32_t red = c >> 16, green = (c >> 8) & 0xff, blue = c & 0xff;
  if (red > 200 && green < 40 && blue < 40) return 'R';
  if (blue > 200 && red < 40 && green < 40) return 'B';
  if (c == 0) return '.';
  return '?';
}

TEST_F(QuarterTurn, APictureTurnedAQuarterDrawsTurned) {
  struct Case {
    const char* what;
    float own, parent;  // degrees, counter-clockwise
    float w, h;         // the sprite's size before the turn
    const char* expect;  // above, below, left of and right of the centre
  };
  const Case cases[] = {
      {"unturned", 0, 0, 80, 40, "..RB"},
      {"a quarter to the left", 90, 0, 80, 40, "BR.."},
      {"a quarter to the right", -90, 0, 80, 40, "RB.."},
      {"three quarters", 270, 0, 80, 40, "RB.."},
      {"a half", 180, 0, 80, 40, "..BR"},
      {"under a turned parent", 0, 90, 80, 40, "BR.."},
      {"odd sides", 90, 0, 61, 30, "BR.."},
      {"odd sides, the other way", -90, 0, 61, 30, "RB.."},
      {"large, in a grid of quads", 90, 0, 600, 300, "BR.."},
      {"large, under a turned parent", 0, -90, 600, 300, "RB.."},
  };
  for (const Case& c : cases) {
    engine.LoadSceneNow("S");
    Object* parent = Object::Create("Parent");
    parent->localRotation = c.parent;
    Object* o = parent->CreateChild("Halves");
    o->localRotation = c.own;
    auto* s = o->AddComponent<Sprite>();
    s->SetSpriteName("Halves");
    s->SetSize(c.w, c.h);
    engine.RunFrame();
    ui->SetStaticLayer(false);
    ui->DrawNow();
    std::vector<uint32_t> px;
    ASSERT_TRUE(ui->GetRenderer().ReadPixels(px)) << c.what;
    // Probes a quarter of the long side from the centre: inside the picture along its long
    // side, outside it across its short side.
    const float d = c.w * 0.3f;
    const std::string seen{At(px, ui->GetRenderer(), {0, d}), At(px, ui->GetRenderer(), {0, -d}),
                           At(px, ui->GetRenderer(), {-d, 0}), At(px, ui->GetRenderer(), {d, 0})};
    EXPECT_EQ(seen, c.expect) << c.what;
    // The picture covers the whole of its turned rectangle, and nothing beyond it.
    const bool across = std::fmod(std::fabs(c.own + c.parent), 180.f) == 90.f;
    const int wide = static_cast<int>(across ? c.h : c.w), high = static_cast<int>(across ? c.w : c.h);
    const int W = ui->GetRenderer().OutputWidth(), H = ui->GetRenderer().OutputHeight();
    int xMin = W, xMax = -1, yMin = H, yMax = -1, covered = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (px[static_cast<size_t>(y) * W + x] & 0xffffffu) {
          xMin = std::min(xMin, x), xMax = std::max(xMax, x), yMin = std::min(yMin, y), yMax = std::max(yMax, y);
          ++covered;
        }
    EXPECT_EQ(xMax - xMin + 1, wide) << c.what;
    EXPECT_EQ(yMax - yMin + 1, high) << c.what;
    EXPECT_EQ(covered, wide * high) << c.what;
  }
}

}  // namespace
