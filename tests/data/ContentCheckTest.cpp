// The content check: everything under content/ that the build turns into tables is well formed,
// complete in every language and loads in the game; every message id the code asks for exists.
// A failure names the file and the row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "DataTestUtil.h"
#include "TableGen.h"
#include "data/MessageTable.h"
#include "data/TableReader.h"

namespace fs = std::filesystem;

namespace {

// Checks the source tables, messages, art and sound keys under content/, then loads the built
// tables through the game's own readers. Most tests gather problems in a list and fail once at the
// end, so a single run shows many faults together. The flat tables are found through the manifest
// tables.tsv, whose entries give the source, schema and asset name of each. The last test turns
// this round and feeds faulty samples to the checks to see that they report the right file and
// row.
const fs::path kSource = GH_SOURCE_DIR;
const fs::path kTables = kSource / "content/tables";
const fs::path kMessages = kSource / "content/text/messages.tsv";

// Gives one indented line per problem, and an empty string when there are none.
std::string Report(const std::vector<tablegen::Problem>& problems) {
  std::string s;
  for (auto& p : problems) s += "  " + p.Text() + "\n";
  return s;
}

// With exceptions switched off, a missing or malformed file comes back as a discarded value
// instead of throwing. The ordered type keeps the keys in file order.
nlohmann::ordered_json LoadJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::ordered_json::parse(in, nullptr, false);
}

// Faults in the manifest fail the calling test, but the entries are still returned: an ASSERT
// cannot be used in a function that returns a value.
std::vector<tablegen::FlatTableEntry> Manifest() {
  std::vector<tablegen::Problem> problems;
  auto entries = tablegen::ReadFlatManifest(kTables / "tables.tsv", &problems);
  EXPECT_TRUE(problems.empty()) << Report(problems);
  return entries;
}

TEST(ContentCheck, MessageSheetIsComplete) {
  tablegen::MessageSheet sheet = tablegen::ReadMessageSheet(kMessages);
  // A sheet without rows is failed on its own, so that an empty problem list cannot pass for a
  // complete sheet.
  EXPECT_FALSE(sheet.rows.empty());
  EXPECT_TRUE(sheet.problems.empty()) << "content/text/messages.tsv:\n" << Report(sheet.problems);
}

TEST(ContentCheck, FlatTablesAreWellFormed) {
  auto entries = Manifest();
  // Adding or removing a line in the manifest means changing this number too.
  EXPECT_EQ(entries.size(), 14u);
  for (auto& e : entries) {
    const fs::path file = kTables / e.source;
    nlohmann::ordered_json table = LoadJson(file);
    // Stops the whole test, because the checks below need a parsed table.
    ASSERT_FALSE(table.is_discarded()) << file << " is not valid JSON";
    std::vector<tablegen::Problem> problems = tablegen::CheckFlatTable(table, e.perLanguage, e.source);
    auto fields = tablegen::ReadSchemaFields(kSource / "data/schema" / (e.schema + ".fbs"));
    EXPECT_FALSE(fields.empty()) << "no schema " << e.schema;
    // Both checks feed one list, so structural faults and field faults of a table appear in the
    // same failure.
    for (auto& p : tablegen::CheckFlatTableFields(table, fields, e.source)) problems.push_back(p);
    EXPECT_TRUE(problems.empty()) << Report(problems);
  }
}

TEST(ContentCheck, EveryMessageIdTheCodeAsksForExists) {
  tablegen::MessageSheet sheet = tablegen::ReadMessageSheet(kMessages);
  std::set<std::string> ids;
  for (auto& r : sheet.rows) ids.insert(r.id);
  std::vector<tablegen::Problem> missing;
  // Only these directories are scanned; a new source directory must be added here for its message
  // ids to be checked.
  for (auto& k : tablegen::ScanMessageKeys(
           kSource, {"app", "core", "data", "board", "blocks", "stage", "lobby", "services", "tutorial", "engine"}))
    if (!ids.count(k.id))
      missing.push_back({k.file, k.line, "message id \"" + k.id + "\" is asked for but messages.tsv has no row for it"});
  EXPECT_TRUE(missing.empty()) << Report(missing);
}

// Ids the code builds from table values: "ChapterName_" + chapter, "ExtraType" + type + "_Title".
TEST(ContentCheck, ChaptersAndExtraTypesHaveTheirNames) {
  tablegen::MessageSheet sheet = tablegen::ReadMessageSheet(kMessages);
  std::set<std::string> ids;
  for (auto& r : sheet.rows) ids.insert(r.id);
  std::vector<tablegen::Problem> missing;
  // Builds the id each live row leads to and notes those the sheet lacks. ChapterNum 3 gives
  // "ChapterName_3", and Type 2 gives "ExtraType2_Title".
  auto need = [&](const char* src, const char* field, const std::string& prefix, const std::string& suffix) {
    int pos = 0;
    const nlohmann::ordered_json table = LoadJson(kTables / src);
    for (auto& row : table["TableDialogArray"]) {
      // Counted before the row is judged, so rows not marked "read" also count and the reported
      // number matches the place in the file.
      ++pos;
      const std::string id = prefix + std::to_string(row.value(field, 0)) + suffix;
      if (row.value("ReadOnly", "") == "read" && !ids.count(id))
        missing.push_back({src, pos, "message id \"" + id + "\" is missing from messages.tsv"});
    }
  };
  need("ChapterTable/GameTable_ChapterTable.json", "ChapterNum", "ChapterName_", "");
  need("ExtraStageTable/GameTable_ExtraStageData.json", "Type", "ExtraType", "_Title");
  EXPECT_TRUE(missing.empty()) << Report(missing);
}

// Every chapter of the chapter table has its own board background (the pictures of
// content/art/BackGroundImg in name order: chapter N's is the N-th, the extra stages' comes after
// the chapters') and its own island on the lobby button and the chapter carousel (island_NN of
// lobby.json: more than the shared base and the number badge, and unlike every other island).
TEST(ContentCheck, EveryChapterHasItsBackgroundAndIsland) {
  const char* src = "ChapterTable/GameTable_ChapterTable.json";
  std::vector<int> chapters;
  const nlohmann::ordered_json table = LoadJson(kTables / src);
  for (auto& row : table["TableDialogArray"])
    if (row.value("ReadOnly", "") == "read") chapters.push_back(row.value("ChapterNum", 0));
  ASSERT_FALSE(chapters.empty());

  std::vector<std::string> backgrounds;
  for (auto& e : fs::directory_iterator(kSource / "content/art/BackGroundImg"))
    if (e.path().extension() == ".json") backgrounds.push_back(e.path().stem().string());
  // Directory iteration has no fixed order, and the chapter number is used below as an index into
  // the names in sorted order.
  std::sort(backgrounds.begin(), backgrounds.end());
  const nlohmann::ordered_json lobby = LoadJson(kSource / "content/art/lobby.json")["sprites"];

  std::vector<tablegen::Problem> problems;
  std::map<std::string, int> islandOwn;
  for (size_t i = 0; i < chapters.size(); ++i) {
    const int ch = chapters[i];
    const std::string where = "chapter " + std::to_string(ch);
    // Chapter 1 takes index 0. A chapter number of 0 wraps to a huge index, which the bounds test
    // below reports instead of reading outside the list.
    const size_t key = static_cast<size_t>(ch - 1);
    if (key >= backgrounds.size() || backgrounds[key].find("_Extra_") != std::string::npos)
      problems.push_back({src, static_cast<int>(i + 1), where + " has no board background of its own"});
    char island[16];
    // Pads to two digits, so chapter 3 looks for "island_03".
    std::snprintf(island, sizeof island, "island_%02d", ch);
    if (!lobby.contains(island)) {
      problems.push_back({"lobby.json", 0, where + ": " + island + " is missing"});
      continue;
    }
    const auto& layers = lobby[island]["layers"];
    // The first three layers are the shared base and the last two the number badge.
    constexpr size_t kBase = 3, kBadge = 2;
    // An island needs at least six layers to have something of its own. This also keeps the range
    // cut out below from running backwards.
    if (layers.size() <= kBase + kBadge) {
      problems.push_back({"lobby.json", 0, where + ": " + island + " is an empty island"});
      continue;
    }
    // The layers between base and badge are dumped to text, so two islands compare equal exactly
    // when those layers are written alike. Leaving out the badge matters, as different numbers
    // would hide a repeated picture.
    const std::string own = nlohmann::ordered_json(std::vector<nlohmann::ordered_json>(
                                                      layers.begin() + kBase, layers.end() - kBadge))
                                .dump();
    // When the text is already in the map, emplace leaves the old entry in place, and its value
    // names the earlier chapter.
    if (auto [it, fresh] = islandOwn.emplace(own, ch); !fresh)
      problems.push_back({"lobby.json", 0, where + ": " + island + " draws the same as chapter " + std::to_string(it->second)});
  }
  // Indexes count from 0, so with 5 chapters the chapters' pictures hold 0 to 4 and an extra
  // background is accepted only at 5.
  for (size_t i = 0; i < backgrounds.size(); ++i) {
    const std::string& name = backgrounds[i];
    // The sprite's key must equal the file name without its extension.
    if (!LoadJson(kSource / "content/art/BackGroundImg" / (name + ".json"))["sprites"].contains(name))
      problems.push_back({name + ".json", 0, "holds no sprite named like the file"});
    if (name.find("_Extra_") != std::string::npos && i != chapters.size())
      problems.push_back({name + ".json", 0, "the extra stages' background must come right after the chapters'"});
  }
  EXPECT_TRUE(problems.empty()) << Report(problems);
}

// Rules the game relies on when it picks rows: seven live daily missions (one per weekday from
// Monday), general stage-talk rows to draw a result line from, and talk cases numbered from 0
// upward without gaps within each list.
TEST(ContentCheck, TalkAndDailyMissionRules) {
  std::vector<tablegen::Problem> problems;
  {
    const char* src = "DailyMissionTable/GameTable_Daily.json";
    int live = 0;
    const nlohmann::ordered_json table = LoadJson(kTables / src);
    // Each comparison adds 1 or 0; a row without the field reads as 0 and is not counted.
    for (auto& row : table["TableDialogArray"]) live += row.value("OnlyRead", 0) == 999;
    if (live != 7) problems.push_back({src, 0, std::to_string(live) + " live rows (OnlyRead 999); one per weekday needs 7"});
  }
  {
    const char* src = "TalkSystemTable/GameTable_InGameMent.json";
    bool general = false;
    const nlohmann::ordered_json table = LoadJson(kTables / src);
    // The default is -1 so that a row lacking StageNum does not pass for a general one.
    for (auto& row : table["TableDialogArray"]) general = general || row.value("StageNum", -1) == 0;
    if (!general) problems.push_back({src, 0, "no general rows (StageNum 0) for the result line"});
  }
  // Lists: rows with StageNum 0, grouped by the first situation flag set (and the speaker).
  auto cases = [&](const char* src, std::vector<std::string> flags, const char* speaker) {
    // The array is copied out, because the loaded table is a temporary that is gone after this
    // statement.
    auto rows = LoadJson(kTables / src)["TableDialogArray"];
    std::vector<nlohmann::ordered_json> sorted(rows.begin(), rows.end());
    // Case numbers are followed in Index order, whatever the order in the file; rows with the same
    // Index keep their file order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](auto& a, auto& b) { return a.value("Index", 0) < b.value("Index", 0); });
    std::map<std::string, int> last;  // list -> last case number
    for (auto& row : sorted) {
      // A missing StageNum counts as 0 here, so such a row is checked along with the general ones.
      if (row.value("StageNum", 0) != 0) continue;
      std::string list;
      // The order of the flags decides: a row with both StartMent and ComboMent set belongs to the
      // StartMent list only.
      for (auto& f : flags)
        if (row.value(f, 0) == 1) {
          list = f;
          break;
        }
      if (list.empty()) continue;
      // Each speaker has a numbering of its own. The lobby table passes no speaker, so there the
      // flag alone names the list.
      if (speaker) list += " of speaker " + std::to_string(row.value(speaker, 0));
      const int c = row.value("CaseNum", -1);
      auto it = last.find(list);
      // A new list starts from -1, so a first case of 1 is reported.
      const int prev = it == last.end() ? -1 : it->second;
      // A number may repeat or rise by one: 0, 0, 1, 2 passes, while 0, 2 is reported at the 2.
      if (c != prev && c != prev + 1)
        problems.push_back({src, 0, "Index " + std::to_string(row.value("Index", 0)) + ": CaseNum " + std::to_string(c) +
                                        " in list " + list + " must follow " + std::to_string(prev) +
                                        " (cases run 0, 1, 2, ...)"});
      // Updated even after a fault, so 0, 2, 3 gives one report and not a second one for the 3.
      last[list] = c;
    }
    if (last.empty()) problems.push_back({src, 0, "no talk lists"});
  };
  cases("TalkSystemTable/GameTable_GameDefaultMent.json",
        {"StartMent", "ComboMent", "FiveMoveMent", "WaitCheerMent", "WaitHelpMent"}, "PlayerNum");
  cases("TalkSystemTable/GameTable_LobbyDefaultMent.json",
        {"LoginMent", "StageClearMent", "StageFailMent", "ChapterClear"}, nullptr);
  EXPECT_TRUE(problems.empty()) << Report(problems);
}

TEST(ContentCheck, SoundTablesCoverExactlyTheClipKeys) {
  std::set<std::string> effects, music;
  std::ifstream keys(kSource / "content/sound/keys.txt");
  for (std::string k; std::getline(keys, k);) {
    // The prefix decides which tables must hold the key; lines with any other prefix are left out
    // of both sets.
    if (k.rfind("BGM_", 0) == 0) music.insert(k);
    else if (k.rfind("Effect_", 0) == 0 || k.rfind("Voice_", 0) == 0) effects.insert(k);
  }
  ASSERT_FALSE(effects.empty());
  std::vector<tablegen::Problem> problems;
  // Takes the wanted keys by value and strikes off each one found, so whatever is left at the end
  // has no row.
  auto cover = [&](const std::vector<std::string>& sources, std::set<std::string> want) {
    std::map<std::string, std::string> seenIn;
    for (const std::string& src : sources) {
      nlohmann::ordered_json table = LoadJson(kTables / src);
      int pos = 0;
      for (auto& row : table["TableDialogArray"]) {
        ++pos;
        const std::string key = row.value("KeyName", "");
        // A key found earlier is no longer in want, so seenIn is asked as well; a second row for
        // it is then reported as a repeat and not also as a key without a clip.
        if (!want.count(key) && !seenIn.count(key))
          problems.push_back({src, pos, "sound key \"" + key + "\" has no clip in content/sound/keys.txt"});
        if (seenIn.count(key))
          problems.push_back({src, pos, "sound key \"" + key + "\" is already in " + seenIn[key]});
        if (row.value("Path", "") != "Sound/" + key)
          problems.push_back({src, pos, "the path of \"" + key + "\" must be \"Sound/" + key + "\""});
        if (row.value("ReadOnly", "") != "read") problems.push_back({src, pos, "row is not marked \"read\""});
        // Kept across all sources of one call, so a key that stands in two different effect tables
        // is caught too.
        seenIn[key] = src;
        want.erase(key);
      }
    }
    // Nothing tells which of the tables should have held the key, so the first one is named.
    for (auto& k : want) problems.push_back({sources.front(), 0, "no row for the clip key \"" + k + "\""});
  };
  // The three effect tables share one set: together they must cover every effect and voice key,
  // and no single one has to.
  cover({"SoundTable/GameTableEffect_Popup.json", "SoundTable/GameTableEffect_Block_Blocker.json",
         "SoundTable/GameTableEffect_CharacterVoice.json"},
        effects);
  cover({"SoundTable/GameTableBGM.json"}, music);
  EXPECT_TRUE(problems.empty()) << Report(problems);
}

// Row count of a built flat table through the game's reader, or -1 when it fails the verifier.
template <class A>
long CountRows(const std::vector<std::uint8_t>& bytes) {
  RowStore<flattable::RowOf<A>> store;
  flattable::ReadResult r = flattable::ReadBuffer<A>(bytes, store);
  // Repeats also give -1. No JSON row count is negative, so the caller's comparison then fails.
  return r.ok && r.repeats.empty() ? static_cast<long>(r.rows) : -1;
}

TEST(ContentCheck, BuiltTablesLoadInTheGame) {
  // Must come before the loads below, which find the built assets by name under this root.
  eng::Resources::SetRoot(GH_TEST_ASSETS_DIR);
  tablegen::MessageSheet sheet = tablegen::ReadMessageSheet(kMessages);
  std::set<std::string> ids;
  for (auto& r : sheet.rows) ids.insert(r.id);
  for (const char* lang : tablegen::kLanguages) {
    MessageTable table;
    const std::string asset = std::string("Table/Message_") + lang;
    EXPECT_TRUE(table.LoadFile(std::string_view(asset))) << asset;
    // Compared with the distinct ids, not with the number of sheet rows, so a repeated id counts
    // once.
    EXPECT_EQ(table.miCount, static_cast<int>(ids.size())) << asset;
  }
  // Ties each schema name in the manifest to the reader for its table type; a table with a new
  // schema needs an entry here.
  const std::map<std::string, std::function<long(const std::vector<std::uint8_t>&)>> readers = {
      {"GameTableBGM", CountRows<GameTableBGM::TableAll>},
      {"GameTableSound", CountRows<GameTableSound::TableAll>},
      {"GameTableLobbyMent", CountRows<GameTableLobbyMent::TableAll>},
      {"GameTableInGameMent", CountRows<GameTableInGameMent::TableAll>},
      {"GameTableLobbyDefaultMent", CountRows<GameTableLobbyDefaultMent::TableAll>},
      {"GameTableGameDefaultMent", CountRows<GameTableGameDefaultMent::TableAll>},
      {"GameTableNarr", CountRows<GameTableNarr::TableAll>},
      {"GameTableExtraStage", CountRows<GameTableExtraStage::TableAll>},
      {"ExtraHelpData", CountRows<ExtraHelpData::TableAll>},
      {"GameTableChapter", CountRows<GameTableChapter::TableAll>},
      {"GameTableStarPuzzleData", CountRows<GameTableStarPuzzleData::TableAll>},
      {"GameTableDailyMission", CountRows<GameTableDailyMission::TableAll>},
      {"GameTable", CountRows<GameTable::TableAll>}};
  for (auto& e : Manifest()) {
    // Stops before the lookup further down, where at would throw for an unknown schema.
    ASSERT_TRUE(readers.count(e.schema)) << "tables.tsv names an unknown schema " << e.schema;
    const long jsonRows = static_cast<long>(LoadJson(kTables / e.source)["TableDialogArray"].size());
    // A table kept per language is built into one asset for each, named by the asset name followed
    // by the language. Every one of them must have as many rows as the single JSON source.
    std::vector<std::string> assets;
    if (e.perLanguage)
      for (const char* lang : tablegen::kLanguages) assets.push_back(e.asset + lang);
    else
      assets.push_back(e.asset);
    for (const std::string& asset : assets) {
      auto bytes = eng::Resources::LoadBytes(asset);
      // An asset that failed to load must stop the test here, because the next line dereferences
      // the bytes.
      ASSERT_TRUE(bytes) << asset << " was not built from " << e.source;
      EXPECT_EQ(readers.at(e.schema)(*bytes), jsonRows) << asset << " (from " << e.source << ")";
    }
  }
}

// The checks themselves name the file and the row of each fault.
TEST(ContentCheck, FaultsAreReportedWithFileAndRow) {
  datatest::ScratchAssets scratch;
  const fs::path tsv = scratch.root() / "messages.tsv";
  std::ofstream(tsv) << "Id\tKor\tEng\tJpn\tEs\tFre\n"
                     << "Ok\t가\tA\tあ\tA\tA\n"
                     << "Broken\tonly two\n"
                     << "Ok\t가\tA\tあ\tA\tA\n"
                     << "NoFre\t가\tA\tあ\tA\t\n"
                     << "\n";
  std::string all;
  for (auto& p : tablegen::ReadMessageSheet(tsv).problems) all += p.Text() + "\n";
  const std::string f = tsv.string();
  EXPECT_NE(all.find(f + ":3: broken row"), std::string::npos) << all;
  EXPECT_NE(all.find(f + ":4: duplicate message id \"Ok\" (first on line 2)"), std::string::npos) << all;
  EXPECT_NE(all.find(f + ":5: \"NoFre\" has no Fre text"), std::string::npos) << all;
  EXPECT_NE(all.find(f + ":6: blank line"), std::string::npos) << all;

  // Row 1 is sound; row 2 lacks Fre, row 3 repeats Index 1 and row 4 has no Index. Rows count from
  // 1 in the reports.
  auto table = nlohmann::ordered_json::parse(R"({"TableDialogArray": [
      {"Index": 1, "Line": {"Kor": "가", "Eng": "a", "Jpn": "あ", "Es": "a", "Fre": "a"}},
      {"Index": 2, "Line": {"Kor": "가", "Eng": "a", "Jpn": "あ", "Es": "a"}},
      {"Index": 1, "Line": "same"},
      {"Line": "no index"}]})");
  // Emptied before each check, so that text from an earlier one cannot satisfy the searches below.
  all.clear();
  for (auto& p : tablegen::CheckFlatTable(table, true, "Talk.json")) all += p.Text() + "\n";
  EXPECT_NE(all.find("Talk.json:2: field Line (Index 2) has no Fre text"), std::string::npos) << all;
  EXPECT_NE(all.find("Talk.json:3: duplicate Index 1 (first at row 1)"), std::string::npos) << all;
  EXPECT_NE(all.find("Talk.json:4: broken row: no integer Index"), std::string::npos) << all;
  const std::map<std::string, std::string> fields = {{"Index", "int"}, {"Line", "string"}, {"LeftAlpha", "float"}};
  // Row 1 gives the float field a whole number, which must be accepted; row 2 has a text Index, a
  // misspelt field name and a text in the float field.
  auto typed = nlohmann::ordered_json::parse(R"({"TableDialogArray": [
      {"Index": 1, "Line": "ok", "LeftAlpha": 1},
      {"Index": "2", "Lnie": "typo", "LeftAlpha": "half"}]})");
  all.clear();
  for (auto& p : tablegen::CheckFlatTableFields(typed, fields, "Typed.json")) all += p.Text() + "\n";
  EXPECT_NE(all.find("Typed.json:2: broken row: Index must be an int"), std::string::npos) << all;
  EXPECT_NE(all.find("Typed.json:2: broken row: unknown field Lnie"), std::string::npos) << all;
  EXPECT_NE(all.find("Typed.json:2: broken row: LeftAlpha must be a float"), std::string::npos) << all;
  // The one search that must find nothing: the valid row may not be reported.
  EXPECT_EQ(all.find("Typed.json:1"), std::string::npos) << all;
  // Reads a real schema, to show that its field types come out in the same words as the
  // hand-written map above.
  EXPECT_EQ(tablegen::ReadSchemaFields(kSource / "data/schema/GameTableChapter.fbs").at("ContainCnt"), "int");
  all.clear();
  // The same rows are now checked as a shared table, where the per-language texts accepted before
  // become a fault themselves.
  for (auto& p : tablegen::CheckFlatTable(table, false, "Shared.json")) all += p.Text() + "\n";
  EXPECT_NE(all.find("Shared.json:1: field Line (Index 1) is localised in a table shared by all languages"),
            std::string::npos)
      << all;

  // A message id asked for in code.
  fs::create_directories(scratch.root() / "src");
  std::ofstream(scratch.root() / "src/Popup.cpp") << "void F() {\n  label = LM::GetMsg(\"Popup_Title\");\n}\n";
  auto keys = tablegen::ScanMessageKeys(scratch.root(), {"src"});
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].id, "Popup_Title");
  EXPECT_EQ(keys[0].line, 2);
}

}  // namespace
