#include "data/RecollectionTextureLoader.h"

#include <chrono>
#include <functional>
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

// The sprite of a picture resource: the recipe file's sprite named like the file (a group of
// its own in the atlas, drawn when first shown). A path with no recipe file may still name a sprite of the main art files.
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

void RecollectionTextureLoader::Awake() { GetObject()->DontDestroyOnLoad(); }

void RecollectionTextureLoader::OnApplicationQuit() {
  sInstance.reset();
  sCarrierObject.reset();
}

void RecollectionTextureLoader::StartObject() {
  TextureLoadComplete = false;
  StartRoutine(StartLoad(), "StartLoad");
}

namespace {

// One picture to load and where it goes.
struct Job {
  std::function<void(Maps&, std::string)> store;
  std::string path;
};

// Every picture of the cache, in loading order: lights, centre character, move-count
// pictures, the eight loading pictures, then the board backgrounds in the folder's sorted order.
std::vector<Job> Jobs() {
  std::vector<Job> jobs;
  auto keyed = [&](std::map<std::string, std::string> Maps::*m, std::string key, std::string path) {
    jobs.push_back({[m, key](Maps& maps, std::string pic) { (maps.*m)[key] = std::move(pic); }, std::move(path)});
  };
  keyed(&Maps::lights, "on", "art/ui_texture/spin_on");
  keyed(&Maps::lights, "off", "art/ui_texture/spin_off");
  keyed(&Maps::centre, "Rolling", "art/ui_texture/popup_character_03");
  keyed(&Maps::centre, "GoBack", "art/ui_texture/popup_character_03_1");
  keyed(&Maps::moveCount, "Move5", "art/ingame_bg/ingame_move_01");
  keyed(&Maps::moveCount, "Move6_10", "art/ingame_bg/ingame_move_02");
  keyed(&Maps::moveCount, "Move11", "art/ingame_bg/ingame_move_03");
  for (int i = 0; i < RecollectionTextureLoader::kLoadingCount; ++i)
    jobs.push_back({[i](Maps& maps, std::string pic) {
                      if (!pic.empty()) maps.loading[i] = std::move(pic);
                    },
                    RecollectionTextureLoader::kLoadingPrefix + std::to_string(i)});
  // The folder's listing is sorted by name, so the file names decide the numbers.
  for (const std::string& res : eng::Resources::ListFolder(RecollectionTextureLoader::kBackgroundFolder))
    jobs.push_back({[](Maps& maps, std::string pic) {
                      if (!pic.empty()) maps.backgrounds[static_cast<int>(maps.backgrounds.size())] = std::move(pic);
                    },
                    res});
  return jobs;
}

void LogLoaded(const Maps& m, double seconds) {
  eng::LogInfo("Picture cache: ", m.loading.size(), " loading pictures, ", m.backgrounds.size(), " backgrounds (",
               static_cast<int>(seconds * 1000 + 0.5), " ms)");
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

eng::Routine RecollectionTextureLoader::StartLoad() {
  // A second load replaces the maps of the first. Only the recipes are read here: each picture
  // is drawn, at the size it is shown, when its screen first shows it.
  M() = Maps{};
  const double t0 = Now();
  for (Job& job : Jobs()) job.store(M(), LoadPicture(job.path));
  LogLoaded(M(), Now() - t0);
  co_await eng::NextFrame();
  TextureLoadComplete = true;
}

void RecollectionTextureLoader::LoadAll() {
  M() = Maps{};
  const double t0 = Now();
  for (Job& job : Jobs()) job.store(M(), LoadPicture(job.path));
  LogLoaded(M(), Now() - t0);
  TextureLoadComplete = true;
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
std::string RecollectionTextureLoader::Picture(const std::string& path) { return LoadPicture(path); }

std::string RecollectionTextureLoader::FieldUI_TopTexture(const std::string& Key) { return Lookup(M().moveCount, Key); }

void RecollectionTextureLoader::Clear() {
  M() = Maps{};
  TextureLoadComplete = false;
}
