// Colour markup and label printing.
#include <SDL.h>

#include "Fixture.h"
#include "engine/Widgets.h"

using namespace eng;

namespace {

TEST(Markup, Runs) {
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  };
  const Case cases[] = {
      {"[ff0000]red[-] plain", {{"red", 0xff0000, true}, {" plain", 0xffffff, false}}},
      {"plain", {{"plain", 0xffffff, false}}},
      {"a[00ff00]b[0000ff]c[-]d[-]e",
       {{"a", 0xffffff, false}, {"b", 0x00ff00, true}, {"c", 0x0000ff, true}, {"d", 0x00ff00, true}, {"e", 0xffffff, false}}},
      {"[zzzzzz]x[-]", {{"[zzzzzz]x", 0xffffff, false}}},  // not a colour: text; a stray [-] is dropped
      {"[FFaa00]", {}},
      {"[ff00", {{"[ff00", 0xffffff, false}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    auto runs = ParseMarkup(c.text);
    ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text) << c.text;
      EXPECT_EQ(runs[i].colored, c.runs[i].colored) << c.text;
      if (c.runs[i].colored) {
        EXPECT_EQ(runs[i].rgb, c.runs[i].rgb) << c.text;
      }
    }
  }
  EXPECT_EQ(StripMarkup("[ff0000]Stage[-] 12"), "Stage 12");
}

using LabelTest = UIFixture;

TEST_F(LabelTest, WrapsToWidthAndMeasuresCjk) {
  auto* l = Object::Create("L")->AddComponent<Label>();
  l->fontSize = 30;
  l->SetText("one two three four five six seven eight");
  const Vec2 single = l->PrintedSize();
  l->width = 200;
  const Vec2 wrapped = l->PrintedSize();
  EXPECT_FLOAT_EQ(wrapped.x, 200.f);
  EXPECT_GT(wrapped.y, single.y * 2.5f);
  l->wrap = false;
  EXPECT_NEAR(l->PrintedSize().y, single.y, 0.5f);

  // Korean and Japanese print with the CJK face (real glyph widths, not empty boxes), and
  // wrap between characters when there are no spaces.
  for (const char* text : {"안녕하세요 여러분", "こんにちは、みなさん"}) {
    l->wrap = true;
    l->width = 0;
    l->SetText(text);
    const Vec2 s = l->PrintedSize();
    EXPECT_GT(s.x, 30.f * 7) << text;
    l->width = 100;
    EXPECT_GE(l->PrintedSize().y, s.y * 2.5f) << text;
  }
}

TEST_F(LabelTest, KoreanBreaksBetweenWordsJapaneseBetweenCharacters) {
  auto* l = Object::Create("L")->AddComponent<Label>();
  l->fontSize = 30;
  struct Case {
    const char* firstLine;  // what fits on the first line when any character may end it
    const char* text;
    int lines;
  };
  // Width for the first line: a Korean word is never split ("가나 다" / "라 마바" would be two
  // lines), Japanese may end a line after any character.
  const Case cases[] = {{"가나 다", "가나 다라 마바", 3}, {"かな か", "かな かな かな", 2}};
  for (const Case& c : cases) {
    l->width = 0;
    l->SetText(c.firstLine);
    const Vec2 first = l->PrintedSize();
    l->width = static_cast<int>(first.x) + 2;
    l->SetText(c.text);
    const float lines = l->PrintedSize().y / first.y;
    EXPECT_NEAR(lines, static_cast<float>(c.lines), 0.4f) << c.text;
  }
}

TEST_F(LabelTest, DrawsMarkupColours) {
  Object* o = Object::Create("L");
  auto* l = o->AddComponent<Label>();
  l->fontSize = 80;
  // Full blocks: a red run from the markup, then plain text in the label's own colour. Markup
  // colours are not tinted by the label colour.
  l->color = Color::FromRGB(0x0000ff);
  l->SetText("[ff0000]\xe2\x96\x88\xe2\x96\x88[-]\xe2\x96\x88\xe2\x96\x88");
  std::string file = ::testing::TempDir() + "gh_label.png";
  ASSERT_TRUE(ui->SaveScreenshotNow(file));
  // Read back the off-screen target: red left of centre, blue right of it.
  SDL_Renderer* r = ui->GetRenderer().Sdl();
  Uint32 px[2] = {0, 0};
  const Vec2 left = ui->UIToScreen({-l->size.x / 4, 0}), right = ui->UIToScreen({l->size.x / 4, 0});
  SDL_Rect a{static_cast<int>(left.x), static_cast<int>(left.y), 1, 1}, b{static_cast<int>(right.x), static_cast<int>(right.y), 1, 1};
  ASSERT_EQ(SDL_RenderReadPixels(r, &a, SDL_PIXELFORMAT_ARGB8888, &px[0], 4), 0);
  ASSERT_EQ(SDL_RenderReadPixels(r, &b, SDL_PIXELFORMAT_ARGB8888, &px[1], 4), 0);
  EXPECT_GT((px[0] >> 16) & 255, 200u);
  EXPECT_LT(px[0] & 255, 60u);
  EXPECT_GT(px[1] & 255, 200u);
  EXPECT_LT((px[1] >> 16) & 255, 60u);
}

}  // namespace
