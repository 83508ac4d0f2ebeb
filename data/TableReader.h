#pragma once
// The table store: reads every flat data table at start, serves rows by Index or as a whole table
// in file order, re-reads the language-bound tables on a language change, and builds the chapter,
// extra-stage, star-puzzle and talk data from them.
//
// Bad data never stops the store: a missing asset or a buffer that fails the FlatBuffers
// verifier is logged and reads as an empty table; a repeated Index keeps the first row and is
// logged. Lookups on an empty table return null (or an empty list).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/GameTypes.h"
#include "data/FlatTable.h"
#include "data/schema/ExtraHelpData_generated.h"
#include "data/schema/GameTableBGM_generated.h"
#include "data/schema/GameTableChapter_generated.h"
#include "data/schema/GameTableDailyMission_generated.h"
#include "data/schema/GameTableExtraStage_generated.h"
#include "data/schema/GameTableGameDefaultMent_generated.h"
#include "data/schema/GameTableInGameMent_generated.h"
#include "data/schema/GameTableLobbyDefaultMent_generated.h"
#include "data/schema/GameTableLobbyMent_generated.h"
#include "data/schema/GameTableNarr_generated.h"
#include "data/schema/GameTableSound_generated.h"
#include "data/schema/GameTableStarPuzzleData_generated.h"
#include "data/schema/GameTable_generated.h"
#include "engine/Object.h"

// The row records of each table.
using BGMRow = GameTableBGM::TableDialogT;
using SoundRow = GameTableSound::TableDialogT;
using LobbyMentRow = GameTableLobbyMent::TableDialogT;
using InGameMentRow = GameTableInGameMent::TableDialogT;
using LobbyDefaultMentRow = GameTableLobbyDefaultMent::TableDialogT;
using GameDefaultMentRow = GameTableGameDefaultMent::TableDialogT;
using NarrRow = GameTableNarr::TableDialogT;
using ExtraStageRow = GameTableExtraStage::TableDialogT;
using ExtraHelpRow = ExtraHelpData::TableDialogT;
using ChapterRow = GameTableChapter::TableDialogT;
using StarPuzzleRow = GameTableStarPuzzleData::TableDialogT;
using DailyMissionRow = GameTableDailyMission::TableDialogT;
using PanelLobbyRow = GameTable::TableDialogT;

// One chapter: its number and first and last stage.
struct ChapterData {
  int chNum = 0;
  int ch_StartNum = 0;
  int ch_EndNum = 0;
};

class TableReader : public eng::Component {
 public:
  // The store of the run, published before its first read.
  static TableReader* instance;

  // Keeps the object alive for the run, publishes the store and reads every table.
  void Start() override;
  void OnDestroy() override;

  // Reads every table in the start order and sets the game manager's DailyMissonData.
  void ReadAllTables();

  // ---- reading: each replaces its table's rows -----------------------------------------------
  void ReadTable_BGM();
  void ReadTable_Effect_Popup();
  void ReadTable_Effect_Block();
  void ReadTable_Voice();
  void ReadLobbyMentTable();
  void ReadInGameMentTable();  // then SettingInitShowStage
  void ReadLobbyDefaultMentTable();
  void ReadGameDefaultMentTable();
  void ReadTable_Narr();
  void ReadExtraStageData();
  void ReadHelpDataTable();
  void ReadChapterDataTable();  // then InitChapterData
  void ReadPuzzleDataTable();   // then InitStarPuzzleData
  void ReadDailyMissionDataTable();
  void ReadTable();  // the chapter talk panel; only on request
  // Extra stages, help, chapters, star puzzles.
  void LoadAllTable();
  // Re-reads the language-bound tables in the current language (talk, narration, LoadAllTable).
  void ChangeLanguageFunc();

  // ---- adding (a repeated id keeps the first row, logged) ------------------------------------
  bool AddBGM(int id, RowPtr<BGMRow> row);
  bool AddEffect_Popup(int id, RowPtr<SoundRow> row);
  bool AddEffect_Block(int id, RowPtr<SoundRow> row);
  bool AddVoice(int id, RowPtr<SoundRow> row);
  bool AddLobbyMent(int id, RowPtr<LobbyMentRow> row);
  bool AddInGameMent(int id, RowPtr<InGameMentRow> row);
  bool AddLobbyDefaultMent(int id, RowPtr<LobbyDefaultMentRow> row);
  bool AddGameDefaultMent(int id, RowPtr<GameDefaultMentRow> row);
  bool AddNarr(int id, RowPtr<NarrRow> row);
  bool AddExtraStageData(int id, RowPtr<ExtraStageRow> row);
  bool AddHelpData(int id, RowPtr<ExtraHelpRow> row);
  bool AddChapterData(int id, RowPtr<ChapterRow> row);
  bool AddPuzzleData(int id, RowPtr<StarPuzzleRow> row);
  bool AddDailyMission(int id, RowPtr<DailyMissionRow> row);
  bool Add(int id, RowPtr<PanelLobbyRow> row);

  // ---- lookups: one row by Index (null when absent), or every row in file order --------------
  RowPtr<BGMRow> GetBGM(int id) const { return db_BGM.Get(id); }
  std::vector<RowPtr<BGMRow>> GetAllBGM() const { return db_BGM.All(); }
  RowPtr<SoundRow> GetEffect_Popup(int id) const { return db_Effect_Popup.Get(id); }
  std::vector<RowPtr<SoundRow>> GetAllEffect_Popup() const { return db_Effect_Popup.All(); }
  RowPtr<SoundRow> GetEffect_Block(int id) const { return db_Effect_Block.Get(id); }
  std::vector<RowPtr<SoundRow>> GetAllEffect_Block() const { return db_Effect_Block.All(); }
  RowPtr<SoundRow> GetVoice(int id) const { return db_Voice.Get(id); }
  std::vector<RowPtr<SoundRow>> GetAllVoice() const { return db_Voice.All(); }
  RowPtr<LobbyMentRow> GetLobbyMent(int id) const { return db_LobbyMent.Get(id); }
  std::vector<RowPtr<LobbyMentRow>> GetAllLobbyMent() const { return db_LobbyMent.All(); }
  RowPtr<InGameMentRow> GetInGameMent(int id) const { return db_InGameMent.Get(id); }
  std::vector<RowPtr<InGameMentRow>> GetAllInGameMent() const { return db_InGameMent.All(); }
  RowPtr<LobbyDefaultMentRow> GetLobbyDefaultMent(int id) const { return db_LobbyDefaultMent.Get(id); }
  std::vector<RowPtr<LobbyDefaultMentRow>> GetAllLobbyDefaultMent() const { return db_LobbyDefaultMent.All(); }
  RowPtr<GameDefaultMentRow> GetGameDefaultMent(int id) const { return db_GameDefaultMent.Get(id); }
  std::vector<RowPtr<GameDefaultMentRow>> GetAllGameDefaultMent() const { return db_GameDefaultMent.All(); }
  RowPtr<NarrRow> GetNarr(int id) const { return db_Narr.Get(id); }
  std::vector<RowPtr<NarrRow>> GetAllNarr() const { return db_Narr.All(); }
  RowPtr<ExtraStageRow> GetExtraStageData(int id) const { return db_ExtraStageData.Get(id); }
  std::vector<RowPtr<ExtraStageRow>> GetAllExtraStageData() const { return db_ExtraStageData.All(); }
  RowPtr<ExtraHelpRow> GetHelpData(int id) const { return HelpDataDb.Get(id); }
  std::vector<RowPtr<ExtraHelpRow>> GetHelpDataAll() const { return HelpDataDb.All(); }
  RowPtr<ChapterRow> GetChapterData(int id) const { return Ch_Table.Get(id); }
  std::vector<RowPtr<ChapterRow>> GetChapterDataAll() const { return Ch_Table.All(); }
  RowPtr<StarPuzzleRow> GetPuzzleData(int id) const { return starPuzzleDB.Get(id); }
  std::vector<RowPtr<StarPuzzleRow>> GetPuzzleDataAll() const { return starPuzzleDB.All(); }
  RowPtr<DailyMissionRow> GetDailyMission(int id) const { return DailyDb.Get(id); }
  std::vector<RowPtr<DailyMissionRow>> GetAllDailyMisson() const { return DailyDb.All(); }
  RowPtr<PanelLobbyRow> Get(int id) const { return db_panelLobby.Get(id); }
  std::vector<RowPtr<PanelLobbyRow>> GetAll() const { return db_panelLobby.All(); }
  // Typed shortcuts of the talk tables.
  RowPtr<InGameMentRow> GetTalkInGameMent(int index) const { return db_InGameMent.Get(index); }
  RowPtr<LobbyMentRow> GetTalkLobbyMent(int index) const { return db_LobbyMent.Get(index); }
  RowPtr<LobbyDefaultMentRow> GetTalkLobbyDefaultMent(int index) const { return db_LobbyDefaultMent.Get(index); }
  RowPtr<GameDefaultMentRow> GetTalkGameDefaultMent(int index) const { return db_GameDefaultMent.Get(index); }

  // ---- set-ups and their results ---------------------------------------------------------------
  void InitChapterData();
  void InitChapterReward();
  void InitChapterLobbyMent();
  // Builds the game manager's extra-stage records from the table and the stored progress, then
  // rewrites the registry (InitExtraLevelRegistryData).
  void SettingExtraStageData();
  void InitExtraLevelRegistryData();
  void InitStarPuzzleData();
  void SettingInitShowStage();
  void SetShowStageState(int stageNo, int val);
  int GetShowStageState(int stageNo) const;
  // The narration text of a play mode (0: the current chapter's), or nothing.
  std::optional<std::string> GetNarrExist(int gametypeNum);
  static std::string ReplaceNewLine(std::string_view text);
  // Level rewards of extra type 1 by level (from 0).
  const std::map<int, std::pair<std::string, int>>& GetType1RewardDic() const { return type1Reward_Dic; }
  // The reward (kind, amount) of a level of any extra type; ("", 0) when there is none.
  std::pair<std::string, int> GetExtraReward(int type, int level) const;

  // "Kor", "Eng", "Jpn", "Es", "Fre" for 0 to 4, "Eng" for any other value.
  static std::string TableLanguageSuffix(LanguageType type);

  // ---- row stores ------------------------------------------------------------------------------
  RowStore<BGMRow> db_BGM;
  RowStore<SoundRow> db_Effect_Popup;
  RowStore<SoundRow> db_Effect_Block;
  RowStore<SoundRow> db_Voice;
  RowStore<LobbyMentRow> db_LobbyMent;
  RowStore<InGameMentRow> db_InGameMent;
  RowStore<LobbyDefaultMentRow> db_LobbyDefaultMent;
  RowStore<GameDefaultMentRow> db_GameDefaultMent;
  RowStore<NarrRow> db_Narr;
  RowStore<ExtraStageRow> db_ExtraStageData;
  RowStore<ExtraHelpRow> HelpDataDb;
  RowStore<ChapterRow> Ch_Table;
  RowStore<StarPuzzleRow> starPuzzleDB;
  RowStore<DailyMissionRow> DailyDb;
  RowStore<PanelLobbyRow> db_panelLobby;

  // ---- derived data ----------------------------------------------------------------------------
  std::vector<RowPtr<ChapterRow>> Ch_ReadData;
  int allChapterCnt = 0;
  std::map<int, int> ChapterStartNumDic;
  std::map<int, int> ChapterContainStageNoDic;
  std::map<int, ChapterData> ChapterStructDic;
  std::vector<RowPtr<ExtraStageRow>> extraStageData;
  std::map<int, std::pair<std::string, int>> type1Reward_Dic;
  std::map<std::pair<int, int>, std::pair<std::string, int>> extraReward_Dic;  // (type, level)
  int maxStarPuzzleNum = 0;
  int nowGoalStarCount = 0;
  std::vector<int> showStageStateList;
  std::vector<RowPtr<NarrRow>> Narr_Table;
  std::string tempStr;

 private:
  // The language-bound asset path for the current language.
  std::string LanguagePath(std::string_view base) const;
  template <class A>
  void ReadInto(const std::string& path, RowStore<flattable::RowOf<A>>& store);
  template <class T>
  bool AddTo(RowStore<T>& store, const char* name, int id, RowPtr<T> row);
  // Stored progress the set-ups read and the keys they create.
  static int CurrentChapterNumber();
  static int CurrentStarPuzzleNum();
  static void CreateStoredKey(const std::string& key);  // = 0 when missing
};
