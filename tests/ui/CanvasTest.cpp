// The canvas in the window: letterboxing, pixel to UI mapping, headless screenshots.
#include <SDL_image.h>

#include <filesystem>

#include "Fixture.h"
#include "engine/Canvas.h"
#include "engine/Resources.h"
#include "engine/Widgets.h"

using namespace eng;

namespace {

// Each case is checked in both directions: a window pixel goes to UI units, and the result must
// map back to the same pixel. UI units have their origin at the canvas centre with y pointing up,
// so the top-left pixel of a 720 x 1280 window is (-360, 640).
TEST(Letterbox, MapsWindowPixelsToUIUnits) {
  struct Case {
    int w, h;
    Vec2 px, ui;
  };
  // The scale is the smaller of width / 720 and height / 1280, and the canvas is centred in what
  // remains. At 1920 x 1080 that is 0.84375, so the canvas is 607.5 pixels wide and starts 303.75
  // left of x = 960. At 1000 x 4000 it is 1.3889, so the canvas is 1777.78 high and starts 888.89
  // above y = 2000.
  const Case cases[] = {
      {720, 1280, {360, 640}, {0, 0}},        // centre
      {720, 1280, {0, 0}, {-360, 640}},       // top-left corner
      {720, 1280, {720, 1280}, {360, -640}},  // bottom-right corner
      {360, 640, {180, 320}, {0, 0}},         // half size: scale 0.5
      {360, 640, {0, 640}, {-360, -640}},
      {1920, 1080, {960, 540}, {0, 0}},       // landscape: bars left and right
      {1920, 1080, {960 - 303.75f, 0}, {-360, 640}},
      {1000, 4000, {500, 2000}, {0, 0}},      // tall: bars top and bottom
      {1000, 4000, {0, 2000 - 888.888916f}, {-360, 640}},
  };
  for (const Case& c : cases) {
    Letterbox b = Letterbox::For(c.w, c.h);
    Vec2 ui = b.ScreenToUI(c.px);
    EXPECT_NEAR(ui.x, c.ui.x, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(ui.y, c.ui.y, 0.01f) << c.w << "x" << c.h;
    Vec2 back = b.UIToScreen(ui);
    EXPECT_NEAR(back.x, c.px.x, 0.01f);
    EXPECT_NEAR(back.y, c.px.y, 0.01f);
  }
  Letterbox wide = Letterbox::For(1920, 1080);
  EXPECT_NEAR(wide.scale, 1080.f / 1280.f, 1e-6f);
  EXPECT_NEAR(wide.CanvasPixels().xMin, 960 - 303.75f, 0.01f);
}

using ScreenshotTest = UIFixture;

TEST_F(ScreenshotTest, HeadlessFrameIsSavedAtCanvasSize) {
  Object* o = Object::Create("Box");
  auto* t = o->AddComponent<Texture>();
  t->size = {200, 200};
  t->color = Color::FromRGB(0x00ff00);
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "gh_shot" / "frame.png";
  // A picture left by an earlier run would satisfy the exists check below even if this frame saved
  // nothing.
  std::filesystem::remove(file);

  engine.RunFrame();  // headless: nothing drawn unless asked
  EXPECT_FALSE(engine.DrawThisFrame());
  // The request only takes effect in the next RunFrame, which then draws although the engine is
  // headless.
  ui->RequestScreenshot(file);
  engine.RunFrame();
  EXPECT_TRUE(engine.DrawThisFrame());
  ASSERT_TRUE(std::filesystem::exists(file));

  SDL_Surface* s = IMG_Load(file.string().c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 720);
  EXPECT_EQ(s->h, 1280);
  // The loaded PNG may have another pixel layout; the 32-bit reads below need ARGB8888.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  auto at = [&](int x, int y) { return *(reinterpret_cast<Uint32*>(static_cast<Uint8*>(c->pixels) + y * c->pitch) + x); };
  EXPECT_EQ(at(360, 640) & 0xffffff, 0x00ff00u);  // the box at the centre
  EXPECT_EQ(at(10, 10) & 0xffffff, 0x000000u);    // the canvas around it
  SDL_FreeSurface(c);
  SDL_FreeSurface(s);
  EXPECT_EQ(ui->LastWidgetCount(), 1);
}

TEST_F(ScreenshotTest, PanelsOrderAlphaAndClip) {
  // Two overlapping boxes: the panel with the higher sorting order draws on top even at lower depth.
  Object* back = Object::Create("Back");
  back->AddComponent<Panel>()->sortingOrder = 1;
  auto* red = Object::Create("Red", back)->AddComponent<Texture>();
  red->color = Color::FromRGB(0xff0000);
  red->depth = 100;
  Object* front = Object::Create("Front");
  auto* fp = front->AddComponent<Panel>();
  fp->sortingOrder = 2;
  // Half of blue over opaque red gives about 127.5 in both channels; the tolerance of 3 absorbs
  // rounding.
  fp->alpha = 0.5f;
  fp->clipping = true;
  // The clip spans -25 to 25 on both axes, so (40, 40) lies outside it. Neither box sets a size,
  // so that check also relies on the default size reaching this far.
  fp->clipRect = Rect::FromCenter({0, 0}, {50, 50});
  auto* blue = Object::Create("Blue", front)->AddComponent<Texture>();
  blue->color = Color::FromRGB(0x0000ff);
  ui->DrawNow();
  SDL_Renderer* r = ui->GetRenderer().Sdl();
  // Reads one pixel back from the renderer at a UI position; the pitch of 4 is one ARGB pixel, and
  // the mask drops alpha.
  auto read = [&](Vec2 uiPt) {
    Vec2 p = ui->UIToScreen(uiPt);
    SDL_Rect px{static_cast<int>(p.x), static_cast<int>(p.y), 1, 1};
    Uint32 v = 0;
    SDL_RenderReadPixels(r, &px, SDL_PIXELFORMAT_ARGB8888, &v, 4);
    return v & 0xffffff;
  };
  const Uint32 mid = read({0, 0});
  EXPECT_NEAR(static_cast<int>((mid >> 16) & 255), 128, 3);  // half blue over red
  EXPECT_NEAR(static_cast<int>(mid & 255), 128, 3);
  EXPECT_EQ(read({40, 40}), 0xff0000u);  // outside the clip: red only
}

TEST_F(ScreenshotTest, TextureByResourcePath) {
  const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "gh_tex_assets";
  std::filesystem::create_directories(root / "Textures");
  SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(png, nullptr, 0xffffa000u);
  ASSERT_EQ(IMG_SavePNG(png, (root / "Textures/Loading_0.png").string().c_str()), 0);
  SDL_FreeSurface(png);
  Resources::SetRoot(root);

  auto* t = Object::Create("Pic")->AddComponent<Texture>();
  t->SetPath("Textures/Loading_0");
  ui->DrawNow();  // a renderer exists from the first drawn frame on
  t->MakePixelPerfect();
  EXPECT_EQ(t->size, Vec2(40, 20));
  auto* missing = Object::Create("Gone")->AddComponent<Texture>();
  // Moved up so that its placeholder stays clear of the picture read at the centre.
  missing->GetObject()->localPosition = {0, 300, 0};
  missing->SetPath("Textures/Nowhere");
  ui->DrawNow();
  // A second draw shows that the missing path is logged once, not on every frame.
  ui->DrawNow();
  EXPECT_EQ(LogCount("Missing texture: Textures/Nowhere"), 1);

  auto read = [&](Vec2 at) {
    Vec2 p = ui->UIToScreen(at);
    SDL_Rect px{static_cast<int>(p.x), static_cast<int>(p.y), 1, 1};
    Uint32 v = 0;
    SDL_RenderReadPixels(ui->GetRenderer().Sdl(), &px, SDL_PIXELFORMAT_ARGB8888, &v, 4);
    return v & 0xffffff;
  };
  EXPECT_EQ(read({0, 0}), 0xffa000u);
  EXPECT_EQ(read({-48, 300}), 0xff00ffu);  // the placeholder's dashed edge
  std::filesystem::remove_all(root);
}

}  // namespace
