/*
 * Fills one row store per table from binary assets and builds ready-to-use data from the rows.
 * Start publishes the store and then reads the tables; each reader hands a path and a store to
 * ReadInto, and some go on to rebuild the data that depends on those rows. Such data is a
 * snapshot: adding a row does not refresh it, only running its set-up again does. The game manager
 * supplies the current language for the paths, so it is needed from the first language-bound read.
 */
#include "data/TableReader.h"

#include <algorithm>

#include "core/GameManager.h"
#include "data/LM.h"
#include "engine/Log.h"
#include "engine/Resources.h"

TableReader* TableReader::instance = nullptr;

void TableReader::Start() {
  GetObject()->DontDestroyOnLoad();
  instance = this;
  ReadAllTables();
}

void TableReader::OnDestroy() {
  // The check keeps an older store that is destroyed late from unpublishing a newer one that has
  // taken its place.
  if (instance == this) instance = nullptr;
}

void TableReader::ReadAllTables() {
  ReadTable_BGM();
  ReadTable_Effect_Popup();
  ReadTable_Effect_Block();
  ReadTable_Voice();
  ReadLobbyMentTable();
  ReadInGameMentTable();
  ReadLobbyDefaultMentTable();
  ReadGameDefaultMentTable();
  ReadTable_Narr();
  LoadAllTable();
  ReadDailyMissionDataTable();

  std::vector<RowPtr<DailyMissionRow>> daily;
  for (auto& r : DailyDb.All())
    if (r->OnlyRead == 999) daily.push_back(r);
  std::stable_sort(daily.begin(), daily.end(), [](const auto& a, const auto& b) { return a->Index < b->Index; });
  // This list is built only here, after DailyDb has been filled. Calling ReadDailyMissionDataTable
  // alone changes the store and leaves the game manager's list as it was.
  GameManager::Instance()->DailyMissonData = std::move(daily);
}

std::string TableReader::TableLanguageSuffix(LanguageType type) {
  switch (type) {
    case LanguageType::Korean: return "Kor";
    case LanguageType::English: return "Eng";
    case LanguageType::Japanese: return "Jpn";
    case LanguageType::Spanish: return "Es";
    case LanguageType::French: return "Fre";
  }
  return "Eng";
}

std::string TableReader::LanguagePath(std::string_view base) const {
  // The language is asked for on each call, so a change takes effect at the next read. With Korean
  // set, "Table/DailyMissionTable/GameTable_Daily_" becomes
  // "Table/DailyMissionTable/GameTable_Daily_Kor".
  return std::string(base) + TableLanguageSuffix(GameManager::Instance()->meCurLanguageType);
}

template <class A>
void TableReader::ReadInto(const std::string& path, RowStore<flattable::RowOf<A>>& store) {
  std::optional<std::vector<std::uint8_t>> bytes = eng::Resources::LoadBytes(path);
  if (!bytes) {
    // Without this the rows of the previous read would stay, for example the old language's talk
    // lines after a language change.
    store.Clear();
    eng::LogError("Missing table asset: ", path, "; the table is empty");
    eng::LogInfo("Table ", path, ": 0 rows");
    return;
  }
  flattable::ReadResult r = flattable::ReadBuffer<A>(*bytes, store);
  if (!r.ok) eng::LogError("Table ", path, ": ", r.error, "; the table is empty");
  for (int id : r.repeats)
    eng::LogError("Table ", path, ": repeated Index ", id, "; the first row is kept");
  eng::LogInfo("Table ", path, ": ", r.rows, " rows");
}

void TableReader::ReadTable_BGM() { ReadInto<GameTableBGM::TableAll>("Table/SoundTable/GameTableBGM", db_BGM); }
void TableReader::ReadTable_Effect_Popup() {
  ReadInto<GameTableSound::TableAll>("Table/SoundTable/GameTableEffect_Popup", db_Effect_Popup);
}
void TableReader::ReadTable_Effect_Block() {
  ReadInto<GameTableSound::TableAll>("Table/SoundTable/GameTableEffect_Block_Blocker", db_Effect_Block);
}
void TableReader::ReadTable_Voice() {
  ReadInto<GameTableSound::TableAll>("Table/SoundTable/GameTableEffect_CharacterVoice", db_Voice);
}
void TableReader::ReadLobbyMentTable() {
  ReadInto<GameTableLobbyMent::TableAll>(LanguagePath("Table/TalkSystemTable/LobbyMent/GameTable_LobbyMent_"),
                                         db_LobbyMent);
}
void TableReader::ReadInGameMentTable() {
  ReadInto<GameTableInGameMent::TableAll>(
      LanguagePath("Table/TalkSystemTable/InGameMent/GameTable_InGameMent_"), db_InGameMent);
  // Has to follow the read, since the stage list is taken from the rows just loaded.
  SettingInitShowStage();
}
void TableReader::ReadLobbyDefaultMentTable() {
  ReadInto<GameTableLobbyDefaultMent::TableAll>(
      LanguagePath("Table/TalkSystemTable/DefaultMent/GameTable_LobbyDefaultMent_"), db_LobbyDefaultMent);
}
void TableReader::ReadGameDefaultMentTable() {
  ReadInto<GameTableGameDefaultMent::TableAll>(
      LanguagePath("Table/TalkSystemTable/DefaultMent/GameTable_GameDefaultMent_"), db_GameDefaultMent);
}
void TableReader::ReadTable_Narr() {
  ReadInto<GameTableNarr::TableAll>(LanguagePath("Table/TalkSystemTable/NarrationTable/GameTable_Narration_"),
                                    db_Narr);
}
void TableReader::ReadExtraStageData() {
  ReadInto<GameTableExtraStage::TableAll>("Table/ExtraStageTable/GameTable_ExtraStageData", db_ExtraStageData);
}
void TableReader::ReadHelpDataTable() {
  ReadInto<ExtraHelpData::TableAll>(LanguagePath("Table/ExtraStageTable/HelpPopup/GameTableExtraHelpTable_"),
                                    HelpDataDb);
}
void TableReader::ReadChapterDataTable() {
  ReadInto<GameTableChapter::TableAll>("Table/ChapterTable/GameTable_ChapterTable", Ch_Table);
  InitChapterData();
}
void TableReader::ReadPuzzleDataTable() {
  ReadInto<GameTableStarPuzzleData::TableAll>("Table/StarPuzzleTable/GameTable_StarPuzzleTable", starPuzzleDB);
  InitStarPuzzleData();
}
void TableReader::ReadDailyMissionDataTable() {
  ReadInto<GameTableDailyMission::TableAll>(LanguagePath("Table/DailyMissionTable/GameTable_Daily_"), DailyDb);
}
void TableReader::ReadTable() {
  ReadInto<GameTable::TableAll>(LanguagePath("Table/TalkSystemTable/Panel_LobbyMent/GameTableCh_"), db_panelLobby);
}

// Of these four only the help table depends on the language. A language change still re-reads them
// all, which also runs the chapter and star-puzzle set-ups again.
void TableReader::LoadAllTable() {
  ReadExtraStageData();
  ReadHelpDataTable();
  ReadChapterDataTable();
  ReadPuzzleDataTable();
}

void TableReader::ChangeLanguageFunc() {
  ReadLobbyMentTable();
  ReadInGameMentTable();
  ReadLobbyDefaultMentTable();
  ReadGameDefaultMentTable();
  ReadTable_Narr();
  LoadAllTable();
}

template <class T>
bool TableReader::AddTo(RowStore<T>& store, const char* name, int id, RowPtr<T> row) {
  // The row is stored under the id given here, while the sorts in this code use the row's own
  // Index. Callers should pass the same number for both, or a row is found under one and ordered
  // by the other.
  if (store.Add(id, std::move(row))) return true;
  eng::LogError("Table store ", name, ": repeated Index ", id, "; the first row is kept");
  return false;
}

bool TableReader::AddBGM(int id, RowPtr<BGMRow> row) { return AddTo(db_BGM, "db_BGM", id, std::move(row)); }
bool TableReader::AddEffect_Popup(int id, RowPtr<SoundRow> row) {
  return AddTo(db_Effect_Popup, "db_Effect_Popup", id, std::move(row));
}
bool TableReader::AddEffect_Block(int id, RowPtr<SoundRow> row) {
  return AddTo(db_Effect_Block, "db_Effect_Block", id, std::move(row));
}
bool TableReader::AddVoice(int id, RowPtr<SoundRow> row) { return AddTo(db_Voice, "db_Voice", id, std::move(row)); }
bool TableReader::AddLobbyMent(int id, RowPtr<LobbyMentRow> row) {
  return AddTo(db_LobbyMent, "db_LobbyMent", id, std::move(row));
}
bool TableReader::AddInGameMent(int id, RowPtr<InGameMentRow> row) {
  return AddTo(db_InGameMent, "db_InGameMent", id, std::move(row));
}
bool TableReader::AddLobbyDefaultMent(int id, RowPtr<LobbyDefaultMentRow> row) {
  return AddTo(db_LobbyDefaultMent, "db_LobbyDefaultMent", id, std::move(row));
}
bool TableReader::AddGameDefaultMent(int id, RowPtr<GameDefaultMentRow> row) {
  return AddTo(db_GameDefaultMent, "db_GameDefaultMent", id, std::move(row));
}
bool TableReader::AddNarr(int id, RowPtr<NarrRow> row) { return AddTo(db_Narr, "db_Narr", id, std::move(row)); }
bool TableReader::AddExtraStageData(int id, RowPtr<ExtraStageRow> row) {
  return AddTo(db_ExtraStageData, "db_ExtraStageData", id, std::move(row));
}
bool TableReader::AddHelpData(int id, RowPtr<ExtraHelpRow> row) {
  return AddTo(HelpDataDb, "HelpDataDb", id, std::move(row));
}
// Adds the row only; the chapter data built from this table stays as it is until InitChapterData
// runs again.
bool TableReader::AddChapterData(int id, RowPtr<ChapterRow> row) {
  return AddTo(Ch_Table, "Ch_Table", id, std::move(row));
}
bool TableReader::AddPuzzleData(int id, RowPtr<StarPuzzleRow> row) {
  return AddTo(starPuzzleDB, "starPuzzleDB", id, std::move(row));
}
bool TableReader::AddDailyMission(int id, RowPtr<DailyMissionRow> row) {
  return AddTo(DailyDb, "DailyDb", id, std::move(row));
}
bool TableReader::Add(int id, RowPtr<PanelLobbyRow> row) {
  return AddTo(db_panelLobby, "db_panelLobby", id, std::move(row));
}

// ---- star puzzles, stage talk and narration ------------------------------------------------------

void TableReader::InitStarPuzzleData() {
  std::vector<RowPtr<StarPuzzleRow>> live = flattable::LiveRowsByIndex(starPuzzleDB);
  maxStarPuzzleNum = static_cast<int>(live.size());
  // A puzzle number below 1 (a damaged store) is the first puzzle.
  const int puzzle = std::max(1, CurrentStarPuzzleNum());
  // Puzzle numbers count from 1 and the list from 0. With 12 rows, puzzle 12 reads live[11], a
  // stored 0 becomes puzzle 1 and reads live[0], and puzzle 13 gets 999. An empty table also gives
  // 999, so the index below is always in range.
  if (maxStarPuzzleNum < puzzle) nowGoalStarCount = 999;
  else nowGoalStarCount = live[static_cast<size_t>(puzzle - 1)]->GoalStarCount;
}

void TableReader::SettingInitShowStage() {
  std::vector<RowPtr<InGameMentRow>> rows;
  // Rows with Index 3 or lower do not contribute their stage.
  for (auto& r : db_InGameMent.All())
    if (r->Index > 3) rows.push_back(r);
  std::vector<int> stages;
  // Each stage is listed once however many rows it has: 12, 5, 12 becomes 12, 5 here and 5, 12
  // after the sort.
  for (auto& r : rows)
    if (std::find(stages.begin(), stages.end(), r->StageNum) == stages.end()) stages.push_back(r->StageNum);
  std::sort(stages.begin(), stages.end());
  showStageStateList = std::move(stages);
  // One stored key per stage, such as "showStageState_5". A key that already exists keeps its
  // value, so re-reading the table does not reset progress.
  for (int s : showStageStateList) CreateStoredKey("showStageState_" + std::to_string(s));
}

std::optional<std::string> TableReader::GetNarrExist(int gametypeNum) {
  Narr_Table.clear();
  // Mode 0 selects by chapter, so in chapter 3 it takes the rows whose ChStart is 3. Any other
  // mode selects by GameTypeNum, and the 0 set here goes unused.
  const int chapter = gametypeNum == 0 ? CurrentChapterNumber() : 0;
  for (auto& r : db_Narr.All())
    if (gametypeNum != 0 ? r->GameTypeNum == gametypeNum : r->ChStart == chapter) Narr_Table.push_back(r);
  std::stable_sort(Narr_Table.begin(), Narr_Table.end(), [](const auto& a, const auto& b) { return a->Index < b->Index; });
  // No matching row gives no value at all, which differs from a row whose parts are all blank:
  // that gives an empty string.
  if (Narr_Table.empty()) {
    eng::LogWarning("Don't Exist NarrData");
    return std::nullopt;
  }
  const NarrRow& first = *Narr_Table.front();
  // Only the row with the lowest Index supplies text; the other matches just stay in Narr_Table. A
  // part holding a single space counts as blank, and the rest are joined with nothing between
  // them, so "A", " ", "B" gives "AB".
  for (const std::string* part : {&first.NarrStr1, &first.NarrStr2, &first.NarrStr3, &first.NarrStr4, &first.NarrStr5}) {
    if (*part == " ") continue;
    tempStr += ReplaceNewLine(*part);
  }
  std::string text = std::move(tempStr);
  // A moved-from string has no guaranteed content, and the next call appends to this member, so it
  // is emptied explicitly.
  tempStr.clear();
  return text;
}

std::string TableReader::ReplaceNewLine(std::string_view text) { return LM::ReplaceNewLine(text); }
