#pragma once
// The preloaded picture cache: the pictures that screens need at once and by key (the loading
// curtain's pictures, the board backgrounds, the roulette's lights and centre character, the
// move-count pictures), known from loading time on; each is drawn when a screen first shows it
// and let go when the screens no longer do.
//
// A picture is drawn from an art recipe file (content/art/<folder>/<name>.json holding a sprite
// named like the file) and handed out as that sprite's name, ready for a Sprite widget. An empty
// name means "no picture".
//
// Lookups are static, so they work from anywhere once the cache has loaded:
//   RecollectionTextureLoader::FakeLoadingTexture(5)     -> "Loading_05"
//   RecollectionTextureLoader::FieldBackGroundTexture(0) -> the first board background
#include <map>
#include <string>

#include "engine/Engine.h"

class RecollectionTextureLoader : public eng::Component {
 public:
  // Resource folders and paths (under the assets folder, without extension).
  static constexpr const char* kLoadingPrefix = "art/LoadingTexture/Loading_0";
  static constexpr const char* kBackgroundFolder = "art/BackGroundImg";
  static constexpr int kLoadingCount = 8;

  // Adopts a cache component in the loaded scenes, or makes "TextureLoader Instance".
  static RecollectionTextureLoader* Instance();
  void Init() {}
  // The component keeps its object across scene loads from the moment it is made.
  void Awake() override;
  void OnApplicationQuit() override;

  // Clears TextureLoadComplete and starts StartLoad.
  void StartObject();
  eng::Routine StartLoad();
  // Fills every map at once (StartLoad's first step; viewers and tests call it directly).
  static void LoadAll();

  // The loading picture with that number; "" when none is loaded.
  static std::string FakeLoadingTexture(int Index);
  static int FakeLoadingCount();
  // The board background with that number. A number with no picture falls back to the first
  // background (logged once per number); "" when none is loaded.
  static std::string FieldBackGroundTexture(int key);
  static int FieldBackTextureCount();
  // The roulette's centre character ("Rolling", "GoBack") and lights ("on", "off").
  static std::string Spin_Panel_Mirel_CenterTexture(const std::string& Key);
  static std::string EffectLight_PanelSpin(const std::string& Key);
  // The move-count pictures ("Move5", "Move6_10", "Move11").
  static std::string FieldUI_TopTexture(const std::string& Key);
  // Any picture resource by path (under the assets folder, without extension), drawn on first
  // use: its sprite name, or "" when there is no such picture (logged once).
  static std::string Picture(const std::string& path);

  static inline bool TextureLoadComplete = false;

  // Forgets every picture (tests).
  static void Clear();

 private:
  static eng::Weak<RecollectionTextureLoader> sInstance;
  static eng::Weak<eng::Object> sCarrierObject;
};
