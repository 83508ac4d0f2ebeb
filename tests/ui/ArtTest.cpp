// Art recipes, the atlas and the missing-sprite placeholder.
#include <SDL.h>

#include "Fixture.h"
#include <filesystem>

#include "engine/Art.h"
#include "engine/Resources.h"
#include "engine/Widgets.h"

using namespace eng;
using nlohmann::json;

namespace {

Uint32 PixelAt(SDL_Surface* s, int x, int y) {
  return *(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch) + x);
}

TEST(Raster, ShapeFillOutlineAndTransparentOutside) {
  json r = json::parse(R"({"size": [64, 64], "layers": [
    {"shape": "circle", "fill": "#ff0000", "outline": {"color": "#0000ff", "width": 6}}]})");
  SDL_Surface* s = RasteriseRecipe(r, "t");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 64);
  EXPECT_EQ(s->h, 64);
  EXPECT_EQ(PixelAt(s, 32, 32), 0xffff0000u);  // opaque red centre
  EXPECT_EQ(PixelAt(s, 32, 3), 0xff0000ffu);   // the outline band
  EXPECT_EQ(PixelAt(s, 1, 1) >> 24, 0u);       // outside the circle
  SDL_FreeSurface(s);

  // Every shape of the format draws something inside its rect.
  for (const char* shape : {"rect", "roundrect", "capsule", "ellipse", "diamond", "gem", "hexagon",
                            "triangle", "star", "heart", "drop", "shell"}) {
    json one = {{"size", {40, 40}}, {"layers", {{{"shape", shape}, {"fill", "#ffffff"}}}}};
    SDL_Surface* t = RasteriseRecipe(one, shape);
    ASSERT_NE(t, nullptr) << shape;
    EXPECT_GT(PixelAt(t, 20, 22) >> 24, 128u) << shape;
    SDL_FreeSurface(t);
  }
  json ring = json::parse(R"({"size": [40, 40], "layers": [{"shape": "ring", "width": 6, "fill": "#ffffff"}]})");
  SDL_Surface* rs = RasteriseRecipe(ring, "ring");
  ASSERT_NE(rs, nullptr);
  EXPECT_GT(PixelAt(rs, 20, 3) >> 24, 128u);  // the band
  EXPECT_EQ(PixelAt(rs, 20, 20) >> 24, 0u);   // the hole
  SDL_FreeSurface(rs);
  // An outline with no fill leaves the inside clear.
  json line = json::parse(R"({"size": [40, 40], "layers": [
    {"shape": "roundrect", "fill": null, "outline": {"color": "#00ff00", "width": 3}}]})");
  SDL_Surface* ls = RasteriseRecipe(line, "line");
  ASSERT_NE(ls, nullptr);
  EXPECT_EQ(PixelAt(ls, 20, 1), 0xff00ff00u);
  EXPECT_EQ(PixelAt(ls, 20, 20) >> 24, 0u);
  SDL_FreeSurface(ls);
  EXPECT_EQ(RasteriseRecipe(json::parse(R"({"size": [0, 5], "layers": []})"), "bad"), nullptr);
}

TEST(Raster, GradientsRunAlongTheirDirection) {
  json r = json::parse(R"({"size": [10, 100], "layers": [
    {"shape": "rect", "fill": {"linear": ["#000000", "#ffffff"], "angle": 90}}]})");
  SDL_Surface* s = RasteriseRecipe(r, "g");
  ASSERT_NE(s, nullptr);
  EXPECT_LT(PixelAt(s, 5, 2) & 255, 20u);   // dark at the top
  EXPECT_GT(PixelAt(s, 5, 97) & 255, 235u);  // light at the bottom
  SDL_FreeSurface(s);
}

// A fill that cannot be read fails its recipe, logged once; nothing reads past a paint without
// colours (a bad gradient colour used to leave one).
// The atlas with only the recipes a test adds (no art folder).
class AtlasTest : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    Resources::SetRoot(std::filesystem::path(::testing::TempDir()) / "gh_no_assets");
    Atlas::Clear();
  }
  void TearDown() override {
    Atlas::Clear();
    UIFixture::TearDown();
  }
};

TEST_F(AtlasTest, LookupPaletteExtendsAndPlaceholderLogsOnce) {
  Atlas::Clear();
  json doc = json::parse(R"({"palette": {"main": "#e04040"},
    "sprites": {
      "Block_Red": {"size": [48, 48], "border": [8, 8, 8, 8], "layers": [{"shape": "gem", "fill": "$main"}]},
      "Block_Blue": {"extends": "Block_Red", "palette": {"main": "#4060e0"}}}})");
  EXPECT_EQ(Atlas::AddRecipes(doc), 2);
  const SpriteFrame* red = Atlas::Find("Block_Red");
  const SpriteFrame* blue = Atlas::Find("Block_Blue");
  ASSERT_NE(red, nullptr);
  ASSERT_NE(blue, nullptr);
  EXPECT_EQ(red->rect.w, 48);
  EXPECT_EQ(red->border[0], 8.f);
  SDL_Surface* page = Atlas::PageSurface(*blue);
  ASSERT_NE(page, nullptr);
  const Uint32 mid = PixelAt(page, blue->rect.x + 24, blue->rect.y + 20);
  EXPECT_EQ(mid & 0xffffff, 0x4060e0u);

  Object* o = Object::Create("S");
  auto* s = o->AddComponent<Sprite>();
  s->SetSpriteName("Block_Nowhere");
  EXPECT_FALSE(s->HasPicture());
  EXPECT_EQ(Atlas::Find("Block_Nowhere"), nullptr);
  ui->DrawNow();  // the placeholder draws without trouble
  ui->DrawNow();
  EXPECT_EQ(LogCount("Missing sprite: Block_Nowhere"), 1);
  Atlas::Clear();
}

// A fill that cannot be read, or a number beyond what drawing can hold, fails its own recipe only:
// it is logged once and the sprite draws as the missing picture (a bad gradient colour used to
// leave a paint without colours to read; a huge rect overflowed the pixel bounds).
TEST_F(AtlasTest, ARecipeWhoseFillCannotBeReadIsTheMissingPicture) {
  json doc = json::parse(R"({"sprites": {
      "Good": {"size": [16, 16], "layers": [{"shape": "rect", "fill": "#ffffff"}]},
      "BadStop": {"size": [16, 16], "layers": [{"shape": "rect", "fill": {"linear": ["#000000", "nope"]}}]},
      "BadPairStop": {"size": [16, 16], "layers": [{"shape": "rect", "fill": {"radial": [[0, "#000"], [1, 7]]}}]},
      "NoStops": {"size": [16, 16], "layers": [{"shape": "rect", "fill": {"linear": []}}]},
      "BadSolid": {"size": [16, 16], "layers": [{"shape": "rect", "fill": "#zz0000"}]},
      "BadAngle": {"size": [16, 16], "layers": [{"shape": "rect", "fill": {"linear": ["#000", "#fff"], "angle": "up"}}]},
      "BadText": {"size": [64, 32], "layers": [{"text": "Hi", "fill": {"linear": [{"r": 1}]}}]},
      "HugeRect": {"size": [16, 16], "layers": [{"shape": "rect", "rect": [0, 0, 1e30, 1e30], "fill": "#fff"}]}}})");
  EXPECT_EQ(Atlas::AddRecipes(doc), 1);
  EXPECT_NE(Atlas::Find("Good"), nullptr);
  for (const char* bad : {"BadStop", "BadPairStop", "NoStops", "BadSolid", "BadAngle", "BadText", "HugeRect"}) {
    EXPECT_EQ(Atlas::Find(bad), nullptr) << bad;
    EXPECT_EQ(LogCount(std::string("Art ") + bad + ":"), 1) << bad;
  }
  EXPECT_EQ(LogCount("drawn as the missing picture"), 7);
}

TEST_F(AtlasTest, FilledAndFlippedSpritesDrawTheRightPart) {
  Atlas::Clear();
  // Left half red, right half blue.
  Atlas::AddRecipes(json::parse(R"({"sprites": {"Half": {"size": [100, 100], "layers": [
    {"shape": "rect", "rect": [0, 0, 50, 100], "fill": "#ff0000"},
    {"shape": "rect", "rect": [50, 0, 50, 100], "fill": "#0000ff"}]}}})"));
  auto* s = Object::Create("S")->AddComponent<Sprite>();
  s->SetSpriteName("Half");
  s->size = {200, 200};
  auto read = [&](Vec2 at) {
    Vec2 p = ui->UIToScreen(at);
    SDL_Rect px{static_cast<int>(p.x), static_cast<int>(p.y), 1, 1};
    Uint32 v = 0;
    SDL_RenderReadPixels(ui->GetRenderer().Sdl(), &px, SDL_PIXELFORMAT_ARGB8888, &v, 4);
    return v & 0xffffff;
  };
  struct Case {
    const char* what;
    SpriteType type;
    FillDirection dir;
    float amount;
    bool invert, flipX;
    Vec2 at;
    Uint32 expect;
  };
  const Case cases[] = {
      {"simple", SpriteType::Simple, FillDirection::Horizontal, 1, false, false, {-50, 0}, 0xff0000},
      {"flipped", SpriteType::Simple, FillDirection::Horizontal, 1, false, true, {-50, 0}, 0x0000ff},
      {"horizontal shown", SpriteType::Filled, FillDirection::Horizontal, 0.25f, false, false, {-80, 0}, 0xff0000},
      {"horizontal hidden", SpriteType::Filled, FillDirection::Horizontal, 0.25f, false, false, {-20, 0}, 0x000000},
      {"horizontal inverted", SpriteType::Filled, FillDirection::Horizontal, 0.25f, true, false, {80, 0}, 0x0000ff},
      {"vertical hidden", SpriteType::Filled, FillDirection::Vertical, 0.5f, false, false, {-50, 50}, 0x000000},
      {"vertical shown", SpriteType::Filled, FillDirection::Vertical, 0.5f, false, false, {-50, -50}, 0xff0000},
      {"radial first quarter", SpriteType::Filled, FillDirection::Radial360, 0.25f, false, false, {50, 50}, 0x0000ff},
      {"radial not yet", SpriteType::Filled, FillDirection::Radial360, 0.25f, false, false, {50, -50}, 0x000000},
      {"radial three quarters", SpriteType::Filled, FillDirection::Radial360, 0.74f, false, false, {-50, -50}, 0xff0000},
      {"radial last quarter", SpriteType::Filled, FillDirection::Radial360, 0.74f, false, false, {-50, 50}, 0x000000},
      {"radial inverted", SpriteType::Filled, FillDirection::Radial360, 0.25f, true, false, {-50, 50}, 0xff0000},
  };
  for (const Case& c : cases) {
    s->size = {200, 200};
    s->type = c.type;
    s->fillDirection = c.dir;
    s->fillAmount = c.amount;
    s->fillInvert = c.invert;
    s->flipX = c.flipX;
    ui->DrawNow();
    EXPECT_EQ(read(c.at), c.expect) << c.what;
  }

  // Sliced: corners keep their size however far the frame stretches.
  Atlas::AddRecipes(json::parse(R"({"sprites": {"Frame": {"size": [30, 30], "border": [10, 10, 10, 10], "layers": [
    {"shape": "rect", "fill": "#0000ff"},
    {"shape": "rect", "rect": [0, 0, 10, 10], "fill": "#ff0000"},
    {"shape": "rect", "rect": [20, 20, 10, 10], "fill": "#00ff00"}]}}})"));
  s->SetSpriteName("Frame");
  s->type = SpriteType::Sliced;
  s->flipX = false;
  s->size = {300, 100};
  ui->DrawNow();
  EXPECT_EQ(read({-145, 45}), 0xff0000u);  // inside the top-left corner
  EXPECT_EQ(read({-130, 45}), 0x0000ffu);  // just past it: the stretched top edge
  EXPECT_EQ(read({145, -45}), 0x00ff00u);  // the bottom-right corner
  EXPECT_EQ(read({0, 0}), 0x0000ffu);
  s->border[0] = 40;                       // a border given in units overrides the atlas's
  ui->DrawNow();
  EXPECT_EQ(read({-120, 45}), 0xff0000u);
  s->border[0] = -1;
  s->flipX = true;  // mirrored: the red corner is now top right
  ui->DrawNow();
  EXPECT_EQ(read({145, 45}), 0xff0000u);
  EXPECT_EQ(read({130, 45}), 0x0000ffu);
  EXPECT_EQ(read({-145, -45}), 0x00ff00u);
}

}  // namespace
