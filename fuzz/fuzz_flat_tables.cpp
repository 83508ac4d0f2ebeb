// The flat data tables (FlatBuffers assets under Table/): the first byte of an input picks the
// table, the rest stands in for its asset; the table store then reads every table and builds what
// the game derives from them (chapters, extra stages, star puzzles, talk stages, the daily
// mission), as at the title. The other tables are the shipped ones, from the assets folder named
// by GH_FUZZ_ASSETS (scripts/fuzz sets it).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "data/TableReader.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "fuzz/FuzzSupport.h"
#include "platform/PrefStore.h"

namespace fs = std::filesystem;

namespace {

const char* const kTables[] = {
    "Table/SoundTable/GameTableBGM",
    "Table/SoundTable/GameTableEffect_Popup",
    "Table/SoundTable/GameTableEffect_Block_Blocker",
    "Table/SoundTable/GameTableEffect_CharacterVoice",
    "Table/TalkSystemTable/LobbyMent/GameTable_LobbyMent_Eng",
    "Table/TalkSystemTable/InGameMent/GameTable_InGameMent_Eng",
    "Table/TalkSystemTable/DefaultMent/GameTable_LobbyDefaultMent_Eng",
    "Table/TalkSystemTable/DefaultMent/GameTable_GameDefaultMent_Eng",
    "Table/TalkSystemTable/NarrationTable/GameTable_Narration_Eng",
    "Table/ExtraStageTable/GameTable_ExtraStageData",
    "Table/ExtraStageTable/HelpPopup/GameTableExtraHelpTable_Eng",
    "Table/ChapterTable/GameTable_ChapterTable",
    "Table/StarPuzzleTable/GameTable_StarPuzzleTable",
    "Table/DailyMissionTable/GameTable_Daily_Eng",
    "Table/TalkSystemTable/Panel_LobbyMent/GameTableCh_Eng",
};
constexpr size_t kTableCount = sizeof kTables / sizeof kTables[0];

eng::Engine* gEngine = nullptr;
platform::PrefStore* gStore = nullptr;
fs::path gRoot;
std::map<size_t, std::string> gShipped;  // the shipped bytes of each table, put back after an input

fs::path FileOf(size_t i) { return gRoot / (std::string(kTables[i]) + ".bytes"); }

void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  ::setenv("LANG", "en_US.UTF-8", 1);
  const char* assets = std::getenv("GH_FUZZ_ASSETS");
  const fs::path shm = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  gRoot = shm / ("gh_fuzz_tables_" + std::to_string(::getpid()));
  fs::remove_all(gRoot);
  std::error_code ec;
  if (assets) fs::copy(fs::path(assets) / "Table", gRoot / "Table", fs::copy_options::recursive, ec);
  for (size_t i = 0; i < kTableCount; ++i) {
    std::ifstream in(FileOf(i), std::ios::binary);
    gShipped[i] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  eng::Resources::SetRoot(gRoot);
  gStore = new platform::PrefStore();
  platform::SetPrefs(gStore);
  gEngine = new eng::Engine(eng::EngineConfig{true, true});
  gEngine->RegisterScene("Fuzz", [](eng::Scene&) { eng::Object::Create("TableReader")->AddComponent<TableReader>(); });
  gEngine->LoadSceneNow("Fuzz");
  gEngine->RunFrame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || !TableReader::instance) return 0;
  const size_t table = data[0] % kTableCount;
  WriteFile(FileOf(table), std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  gStore->DeleteAll();
  GameManager* gm = GameManager::Instance();
  gm->extraStageDic.clear();
  TableReader* tr = TableReader::instance;
  tr->ReadAllTables();
  tr->SettingExtraStageData();
  tr->ReadTable();
  WriteFile(FileOf(table), gShipped[table]);
  return 0;
}
