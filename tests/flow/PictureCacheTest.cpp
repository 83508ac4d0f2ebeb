// The picture cache over a hand-made assets folder: folder order, fallback, missing pictures.
#include "FlowSupport.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/Art.h"

namespace {

namespace fs = std::filesystem;

class PictureCache : public FlowFixture {
 protected:
  fs::path root;
  void SetUp() override {
    FlowFixture::SetUp();
    // One folder per test and process: ctest runs the tests of this suite side by side.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root = fs::path(::testing::TempDir()) / ("gh_flow_pictures_" + test + "_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "art/BackGroundImg");
    fs::create_directories(root / "art/LoadingTexture");
    eng::Resources::SetRoot(root);
    // The sprites earlier tests of the program registered would stand in for this folder's.
    eng::Atlas::Clear();
  }
  void TearDown() override {
    eng::Atlas::Clear();  // and this folder's for theirs
    FlowFixture::TearDown();
  }
  void Picture(const std::string& path, const std::string& name) {
    std::ofstream(root / (path + ".json"))
        << R"({"sprites": {")" << name << R"(": {"size": [8, 8], "layers": [{"shape": "rect", "fill": "#ff0000"}]}}})";
  }
};

TEST_F(PictureCache, BackgroundsFollowSortedFileNamesAndFallBackToTheFirst) {
  EXPECT_EQ(RecollectionTextureLoader::FieldBackTextureCount(), 0);
  EXPECT_EQ(RecollectionTextureLoader::FakeLoadingCount(), 0);
  EXPECT_EQ(RecollectionTextureLoader::FieldBackGroundTexture(0), "");

  Picture("art/BackGroundImg/Bg_20_Zeta", "Bg_20_Zeta");
  Picture("art/BackGroundImg/Bg_03_Alpha", "Bg_03_Alpha");
  Picture("art/BackGroundImg/Bg_10_Mid", "Bg_10_Mid");
  std::ofstream(root / "art/BackGroundImg/Bg_11_Broken.json") << "{ not json";
  Picture("art/BackGroundImg/Bg_12_Misnamed", "SomethingElse");
  Picture("art/LoadingTexture/Loading_02", "Loading_02");
  RecollectionTextureLoader::LoadAll();

  EXPECT_EQ(RecollectionTextureLoader::FieldBackTextureCount(), 3);
  EXPECT_EQ(RecollectionTextureLoader::FieldBackGroundTexture(0), "Bg_03_Alpha");
  EXPECT_EQ(RecollectionTextureLoader::FieldBackGroundTexture(1), "Bg_10_Mid");
  EXPECT_EQ(RecollectionTextureLoader::FieldBackGroundTexture(2), "Bg_20_Zeta");
  // The extra stages' number 6 has no picture here: the first background stands in.
  EXPECT_EQ(RecollectionTextureLoader::FieldBackGroundTexture(6), "Bg_03_Alpha");
  EXPECT_EQ(RecollectionTextureLoader::FieldBackGroundTexture(-1), "Bg_03_Alpha");

  // Only the loading picture that exists is kept, under its own number.
  EXPECT_EQ(RecollectionTextureLoader::FakeLoadingCount(), 1);
  EXPECT_EQ(RecollectionTextureLoader::FakeLoadingTexture(2), "Loading_02");
  EXPECT_EQ(RecollectionTextureLoader::FakeLoadingTexture(0), "");
  EXPECT_EQ(RecollectionTextureLoader::FieldUI_TopTexture("Move5"), "");
  EXPECT_TRUE(RecollectionTextureLoader::TextureLoadComplete);
}

TEST_F(PictureCache, TheLoadingRoutineFinishesAFrameAfterItsPictures) {
  Picture("art/LoadingTexture/Loading_00", "Loading_00");
  Picture("art/LoadingTexture/Loading_01", "Loading_01");
  engine.RegisterScene("S", [](eng::Scene&) {});
  engine.LoadSceneNow("S");
  RecollectionTextureLoader* cache = RecollectionTextureLoader::Instance();
  cache->StartObject();
  EXPECT_FALSE(RecollectionTextureLoader::TextureLoadComplete);
  ASSERT_TRUE(RunUntil([] { return RecollectionTextureLoader::TextureLoadComplete; }, 10));
  EXPECT_EQ(RecollectionTextureLoader::FakeLoadingCount(), 2);
}

}  // namespace
