#include "data/RecollectionTextureLoader.h"

#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Art.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace {

struct Maps {
  std::map<std::string, std::string> lights, centre, moveCount;
  std::map<int, std::string> loading, backgrounds;
  std::set<int> fallbackLogged;
};

Maps& M() {
  static Maps m;
  return m;
}

std::string Stem(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The sprite of a picture resource: the recipe file's sprite named like the file, rasterised
// on first use. A path with no recipe file may still name a sprite of the main art files.
std::string LoadPicture(const std::string& path) {
  const std::string name = Stem(path);
  if (eng::Atlas::Has(name)) return name;
  if (auto text = eng::Resources::LoadText(path)) {
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false, true);
    if (doc.is_discarded()) {
      eng::LogError("Picture ", path, " is not valid JSON; it is left out");
      return {};
    }
    eng::Atlas::AddRecipes(doc, path);
    if (eng::Atlas::Has(name)) return name;
    eng::LogError("Picture ", path, " holds no sprite named ", name, "; it is left out");
    return {};
  }
  eng::LogOnce(eng::LogLevel::Warning, "Missing picture: " + path);
  return {};
}

template <class K>
std::string Lookup(const std::map<K, std::string>& m, const K& key) {
  auto it = m.find(key);
  return it == m.end() ? std::string() : it->second;
}

}  // namespace

eng::Weak<RecollectionTextureLoader> RecollectionTextureLoader::sInstance;
eng::Weak<eng::Object> RecollectionTextureLoader::sCarrierObject;

RecollectionTextureLoader* RecollectionTextureLoader::Instance() {
  if (!sInstance) sInstance = eng::FindObjectOfType<RecollectionTextureLoader>();
  if (!sInstance) {
    eng::Object* carrier = eng::Object::Create("TextureLoader Instance");
    sCarrierObject = carrier;
    sInstance = carrier->AddComponent<RecollectionTextureLoader>();
  }
  sInstance->Init();
  return sInstance.get();
}

void RecollectionTextureLoader::Start() { GetObject()->DontDestroyOnLoad(); }

void RecollectionTextureLoader::OnApplicationQuit() {
  sInstance.reset();
  sCarrierObject.reset();
}

void RecollectionTextureLoader::StartObject() {
  TextureLoadComplete = false;
  StartRoutine(StartLoad(), "StartLoad");
}

eng::Routine RecollectionTextureLoader::StartLoad() {
  LoadAll();
  co_await eng::NextFrame();
  TextureLoadComplete = true;
}

void RecollectionTextureLoader::LoadAll() {
  Maps& m = M();
  m = Maps{};
  m.lights = {{"on", LoadPicture("art/ui_texture/spin_on")}, {"off", LoadPicture("art/ui_texture/spin_off")}};
  m.centre = {{"Rolling", LoadPicture("art/ui_texture/popup_character_03")},
              {"GoBack", LoadPicture("art/ui_texture/popup_character_03_1")}};
  m.moveCount = {{"Move5", LoadPicture("art/ingame_bg/ingame_move_01")},
                 {"Move6_10", LoadPicture("art/ingame_bg/ingame_move_02")},
                 {"Move11", LoadPicture("art/ingame_bg/ingame_move_03")}};
  for (int i = 0; i < kLoadingCount; ++i) {
    std::string pic = LoadPicture(kLoadingPrefix + std::to_string(i));
    if (!pic.empty()) m.loading[i] = std::move(pic);
  }
  // The folder's listing is sorted by name, so the file names decide the numbers.
  int n = 0;
  for (const std::string& res : eng::Resources::ListFolder(kBackgroundFolder)) {
    std::string pic = LoadPicture(res);
    if (!pic.empty()) m.backgrounds[n++] = std::move(pic);
  }
  eng::LogInfo("Picture cache: ", m.loading.size(), " loading pictures, ", m.backgrounds.size(), " backgrounds");
}

std::string RecollectionTextureLoader::FakeLoadingTexture(int Index) { return Lookup(M().loading, Index); }
int RecollectionTextureLoader::FakeLoadingCount() { return static_cast<int>(M().loading.size()); }

std::string RecollectionTextureLoader::FieldBackGroundTexture(int key) {
  Maps& m = M();
  if (auto it = m.backgrounds.find(key); it != m.backgrounds.end()) return it->second;
  if (m.backgrounds.empty()) {
    eng::LogOnce(eng::LogLevel::Warning, "No board background loaded; background " + std::to_string(key) + " is empty");
    return {};
  }
  if (m.fallbackLogged.insert(key).second)
    eng::LogWarning("Board background ", key, " has no picture; the first background stands in");
  return m.backgrounds.begin()->second;
}

int RecollectionTextureLoader::FieldBackTextureCount() { return static_cast<int>(M().backgrounds.size()); }

std::string RecollectionTextureLoader::Spin_Panel_Mirel_CenterTexture(const std::string& Key) {
  return Lookup(M().centre, Key);
}
std::string RecollectionTextureLoader::EffectLight_PanelSpin(const std::string& Key) { return Lookup(M().lights, Key); }
std::string RecollectionTextureLoader::FieldUI_TopTexture(const std::string& Key) { return Lookup(M().moveCount, Key); }

void RecollectionTextureLoader::Clear() {
  M() = Maps{};
  TextureLoadComplete = false;
}
