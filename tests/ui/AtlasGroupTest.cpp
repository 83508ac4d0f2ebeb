// Atlas groups: which group a picture is in, a group loaded whole when one of its pictures is
// first drawn, let go after a change of screen that no longer draws it (a large picture once it
// has been off screen a while), and drawn the same when it comes back.
#include <filesystem>
#include <vector>

#include "Fixture.h"
#include "engine/Art.h"
#include "engine/Resources.h"
#include "engine/Widgets.h"

using namespace eng;
using nlohmann::json;

namespace {

TEST(AtlasGroups, FollowTheFileUnlessTheFileOrThePictureNamesOne) {
  struct Case {
    const char* source;
    const char* doc;
    const char* group;
  } cases[] = {
      {"art/board_tiles", "{}", "board_tiles"},
      {"content/art/hud.json", "{}", "hud"},
      {"art/LoadingTexture/Loading_03", "{}", "Loading_03"},
      {"art/board_ice", R"({"group": "board_gimmicks"})", "board_gimmicks"},
      {"(inline)", "{}", "(inline)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Atlas::GroupOfFile(c.source, json::parse(c.doc)), c.group) << c.source;

  Resources::SetRoot(std::filesystem::path(::testing::TempDir()) / "gh_no_assets");
  Atlas::Clear();
  Atlas::AddRecipes(json::parse(R"({"sprites": {
    "Plate": {"size": 40, "layers": [{"shape": "rect", "fill": "#ffffff"}]},
    "Shared": {"size": 40, "group": "talk", "layers": [{"shape": "rect", "fill": "#ffffff"}]},
    "Backdrop": {"size": [720, 1280], "layers": [{"shape": "rect", "fill": "#336699"}]}}})"),
                    "art/lobby");
  EXPECT_EQ(Atlas::GroupOf("Plate"), "lobby");
  EXPECT_EQ(Atlas::GroupOf("Shared"), "talk");
  EXPECT_EQ(Atlas::GroupOf("Backdrop"), "Backdrop") << "a large picture is a group of its own";
  Atlas::Clear();
}

// Recipes are read over a single pixel when added: a text with a shadow (far outside that pixel)
// is still a good recipe.
TEST(AtlasGroups, ATextWithAShadowIsAGoodRecipe) {
  Resources::SetRoot(std::filesystem::path(::testing::TempDir()) / "gh_no_assets");
  Atlas::Clear();
  EXPECT_EQ(Atlas::AddRecipes(json::parse(R"({"sprites": {"Logo": {"size": [300, 120], "layers": [
    {"text": "Gullhaven", "size": 48, "rect": [0, 30, 300, 90], "fill": "#ffffff",
     "shadow": {"color": "#00000080", "offset": [0, 4], "blur": 6}}]}}})")), 1);
  Atlas::Clear();
}

class AtlasLoading : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    Resources::SetRoot(std::filesystem::path(::testing::TempDir()) / "gh_no_assets");
    Atlas::Clear();
    Atlas::AddRecipes(json::parse(R"({"sprites": {
      "Gem": {"size": 48, "layers": [{"shape": "gem", "fill": "#e04040"}]},
      "Ring": {"size": 48, "layers": [{"shape": "ring", "width": 6, "fill": "#40c040"}]}}})"),
                      "art/board_blocks");
    Atlas::AddRecipes(json::parse(R"({"sprites": {
      "Button": {"size": [120, 60], "layers": [{"shape": "roundrect", "radius": 20, "fill": "#ffaa33"}]}}})"),
                      "art/lobby");
    Atlas::AddRecipes(json::parse(R"({"sprites": {
      "Curtain": {"size": [720, 1280], "layers": [{"shape": "rect", "fill": {"linear": ["#102030", "#405060"], "angle": 90}}]}}})"),
                      "art/LoadingTexture/Curtain");
  }
  void TearDown() override {
    Atlas::Clear();
    UIFixture::TearDown();
  }
  static bool Loaded(const std::string& group) {
    for (auto& [g, bytes] : Atlas::Stats().loaded)
      if (g == group) return bytes > 0;
    return false;
  }
  Sprite* Show(const char* name, Vec2 size) {
    auto* s = Object::Create(name)->AddComponent<Sprite>();
    s->SetSpriteName(name);
    s->size = size;
    return s;
  }
  std::vector<uint32_t> Pixels() {
    ui->DrawNow();
    std::vector<uint32_t> px;
    ui->GetRenderer().ReadPixels(px);
    return px;
  }
};

TEST_F(AtlasLoading, GroupsLoadWhenDrawnAndGoWhenTheScreenNoLongerDrawsThem) {
  EXPECT_TRUE(Atlas::Has("Gem"));
  EXPECT_EQ(Atlas::Stats().loadedGroups, 0) << "nothing is drawn before a screen shows it";
  EXPECT_EQ(Atlas::Find("Gem")->rect.w, 48) << "the size is known before drawing";

  Sprite* gem = Show("Gem", {96, 96});
  const std::vector<uint32_t> first = Pixels();
  EXPECT_TRUE(Loaded("board_blocks"));
  EXPECT_GE(Atlas::Find("Ring")->page, 0) << "the whole group comes at once";
  EXPECT_FALSE(Loaded("lobby"));

  // A new screen that draws only the button: the board's pictures go once it has settled.
  gem->GetObject()->SetActive(false);
  Atlas::ScreenChanged();
  Show("Button", {120, 60});
  for (int f = 0; f < 100; ++f) ui->DrawNow();
  EXPECT_FALSE(Loaded("board_blocks"));
  EXPECT_TRUE(Loaded("lobby"));

  // Back again: drawn anew, the same pixels.
  Object::FindGlobal("Button")->SetActive(false);
  gem->GetObject()->SetActive(true);
  EXPECT_EQ(Pixels(), first);
  EXPECT_TRUE(Loaded("board_blocks"));
}

TEST_F(AtlasLoading, ALargePictureGoesOnceOffScreen) {
  Sprite* curtain = Show("Curtain", {720, 1280});
  for (int f = 0; f < 150; ++f) ui->DrawNow();
  EXPECT_TRUE(Loaded("Curtain")) << "still shown (from the static layer)";
  EXPECT_GT(ui->LastLayerWidgetCount(), 0);
  curtain->alpha = 0.f;  // faded out
  for (int f = 0; f < 100; ++f) ui->DrawNow();
  EXPECT_FALSE(Loaded("Curtain"));
  EXPECT_EQ(Atlas::Stats().pixelBytes, 0u);
}

}  // namespace
