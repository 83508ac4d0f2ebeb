// The table store: start, lookups, bad buffers, language change and the set-ups built on the tables.
#include <gtest/gtest.h>

#include "DataTestUtil.h"
#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "data/TableReader.h"
#include "engine/Engine.h"
#include "platform/PrefStore.h"

namespace {

// Builds the bytes of a table file from plain row structs. A names the root table of one schema;
// the rows are copied into its object form, packed by the builder and finished as the root. The
// result is copied into a vector because the builder frees its own buffer on return. Rows keep the
// order they are given in, which the tests on file order rely on.
template <class A, class R>
std::vector<std::uint8_t> Pack(const std::vector<R>& rows) {
  typename A::NativeTableType all;
  for (const R& r : rows) all.TableDialogArray.push_back(std::make_unique<R>(r));
  flatbuffers::FlatBufferBuilder fbb;
  fbb.Finish(A::Pack(fbb, &all));
  return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

SoundRow Sound(int index, std::string key) {
  SoundRow r;
  r.Index = index;
  r.ReadOnly = "read";
  r.KeyName = key;
  r.Path = "Sound/" + key;
  return r;
}
// The count takes in both ends: stages 21 to 45 give 45 - 21 + 1 = 25. A value of live other than
// "read" makes a row that the chapter set-up leaves out.
ChapterRow Chapter(int index, int num, int start, int end, std::string live = "read") {
  ChapterRow r;
  r.Index = index;
  r.ReadOnly = live;
  r.ChapterNum = num;
  r.StartNum = start;
  r.EndNum = end;
  r.ContainCnt = end - start + 1;
  return r;
}
// Stage 0 marks a general line that belongs to no stage.
InGameMentRow Talk(int index, int stage, std::string line) {
  InGameMentRow r;
  r.Index = index;
  r.StageNum = stage;
  r.Line = line;
  return r;
}

// These are the endings of the asset names, and they differ from the country codes of the message
// tables, such as "Kor" against "Kr".
const char* kLang[] = {"Kor", "Eng", "Jpn", "Es", "Fre"};

class TableReaderTest : public ::testing::Test {
 protected:
  datatest::ScratchAssets assets;
  platform::PrefStore store;
  eng::Engine engine{eng::EngineConfig{true, true}};

  // The reader is made only by the scene "First". Starting in "Empty" gives each test time to
  // write its own tables and stored preferences before anything reads them.
  void SetUp() override {
    platform::SetPrefs(&store);
    engine.RegisterScene("Empty", [](eng::Scene&) {});
    engine.RegisterScene("First", [](eng::Scene&) { eng::Object::Create("TableReader")->AddComponent<TableReader>(); });
    engine.LoadSceneNow("Empty");
  }
  // As the manager may write preferences while it quits, the store is taken away only after that.
  void TearDown() override {
    if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
    platform::SetPrefs(nullptr);
  }
  // One row in every table; the talk, help and daily tables in every language.
  void WriteAllTables() {
    BGMRow bgm;
    bgm.Index = 1;
    bgm.ReadOnly = "read";
    bgm.KeyName = "BGM_Lobby";
    assets.Write("Table/SoundTable/GameTableBGM", Pack<GameTableBGM::TableAll>(std::vector{bgm}));
    assets.Write("Table/SoundTable/GameTableEffect_Popup",
                 Pack<GameTableSound::TableAll>(std::vector{Sound(5, "Effect_A"), Sound(1, "Effect_B"), Sound(3, "Effect_C")}));
    assets.Write("Table/SoundTable/GameTableEffect_Block_Blocker",
                 Pack<GameTableSound::TableAll>(std::vector{Sound(1, "Effect_Pang")}));
    assets.Write("Table/SoundTable/GameTableEffect_CharacterVoice",
                 Pack<GameTableSound::TableAll>(std::vector{Sound(1, "Voice_X")}));
    ExtraStageRow extra;
    extra.Index = 1;
    extra.ReadOnly = "read";
    extra.Type = 1;
    extra.MaxLevelNum = 1;
    assets.Write("Table/ExtraStageTable/GameTable_ExtraStageData", Pack<GameTableExtraStage::TableAll>(std::vector{extra}));
    assets.Write("Table/ChapterTable/GameTable_ChapterTable",
                 Pack<GameTableChapter::TableAll>(std::vector{Chapter(1, 1, 1, 20)}));
    StarPuzzleRow puzzle;
    puzzle.Index = 1;
    puzzle.ReadOnly = "read";
    puzzle.GoalStarCount = 15;
    assets.Write("Table/StarPuzzleTable/GameTable_StarPuzzleTable", Pack<GameTableStarPuzzleData::TableAll>(std::vector{puzzle}));
    for (const char* l : kLang) WriteLanguageTables(l);
  }
  // Nearly every text ends with the language name, so a test can tell from one row which file was
  // read.
  void WriteLanguageTables(const std::string& l) {
    LobbyMentRow lobby;
    lobby.Index = 1;
    lobby.Line = "lobby " + l;
    assets.Write("Table/TalkSystemTable/LobbyMent/GameTable_LobbyMent_" + l, Pack<GameTableLobbyMent::TableAll>(std::vector{lobby}));
    // The two rows have Index 1 and 4, and only the second names a stage. This is what makes stage
    // 7 the single story stage in the later tests.
    assets.Write("Table/TalkSystemTable/InGameMent/GameTable_InGameMent_" + l,
                 Pack<GameTableInGameMent::TableAll>(std::vector{Talk(1, 0, "general " + l), Talk(4, 7, "stage 7 " + l)}));
    LobbyDefaultMentRow ld;
    ld.Index = 1;
    assets.Write("Table/TalkSystemTable/DefaultMent/GameTable_LobbyDefaultMent_" + l,
                 Pack<GameTableLobbyDefaultMent::TableAll>(std::vector{ld}));
    GameDefaultMentRow gd;
    gd.Index = 1;
    assets.Write("Table/TalkSystemTable/DefaultMent/GameTable_GameDefaultMent_" + l,
                 Pack<GameTableGameDefaultMent::TableAll>(std::vector{gd}));
    NarrRow narr;
    narr.Index = 1;
    narr.ChStart = 1;
    // The blank pieces hold one space each. Only the first and third carry text, so the joined
    // narration shows whether blanks are left out.
    narr.NarrStr1 = "Once[n]";
    narr.NarrStr2 = " ";
    narr.NarrStr3 = l;
    narr.NarrStr4 = " ";
    narr.NarrStr5 = " ";
    assets.Write("Table/TalkSystemTable/NarrationTable/GameTable_Narration_" + l, Pack<GameTableNarr::TableAll>(std::vector{narr}));
    ExtraHelpRow help;
    help.Index = 1;
    help.ReadOnly = "read";
    help.Content = "help " + l;
    assets.Write("Table/ExtraStageTable/HelpPopup/GameTableExtraHelpTable_" + l, Pack<ExtraHelpData::TableAll>(std::vector{help}));
    std::vector<DailyMissionRow> days;
    // The rows are out of order on purpose, and the one with Index 9 gets 0 in OnlyRead where the
    // others get 999. The mission list should therefore hold 1, 2 and 3 in that order.
    for (int i : {3, 1, 2, 9}) {
      DailyMissionRow d;
      d.Index = i;
      d.Mission = "day " + std::to_string(i) + " " + l;
      d.OnlyRead = i == 9 ? 0 : 999;
      days.push_back(d);
    }
    assets.Write("Table/DailyMissionTable/GameTable_Daily_" + l, Pack<GameTableDailyMission::TableAll>(days));
  }
  // The language is set before the scene loads, because the reader picks its files by it at the
  // start. One frame is run so that the component has started before its instance is handed out.
  // Tables that a test wants to replace must be written before this call.
  TableReader* StartStore(LanguageType lang = LanguageType::English) {
    GameManager::Instance()->meCurLanguageType = lang;
    engine.LoadSceneNow("First");
    engine.RunFrame();
    return TableReader::instance;
  }
};

TEST_F(TableReaderTest, StartReadsEveryTableOnceAndStaysForTheRun) {
  WriteAllTables();
  datatest::LogCapture log;
  TableReader* tr = StartStore();
  ASSERT_NE(tr, nullptr);
  int counted = 0;
  // Counts the lines that report a number of rows. Message tables use the same wording and are
  // loaded by the manager, so they are left out.
  for (auto& l : log.lines)
    if (l.rfind("Table Table/", 0) == 0 && l.find(" rows") != std::string::npos && l.find("Message_") == std::string::npos)
      ++counted;
  // Four sound tables, the extra stages, the chapters and the star puzzles make 7. The tables of
  // one language add 7 more: two kinds of talk, two default talks, narration, help and daily
  // missions. A larger number would mean a second read or more than one language.
  EXPECT_EQ(counted, 14);
  EXPECT_TRUE(log.Has("Table Table/SoundTable/GameTableEffect_Popup: 3 rows"));
  EXPECT_TRUE(log.Has("Table Table/TalkSystemTable/InGameMent/GameTable_InGameMent_Eng: 2 rows"));
  // The live daily missions in Index order.
  auto& daily = GameManager::Instance()->DailyMissonData;
  ASSERT_EQ(daily.size(), 3u);
  EXPECT_EQ(daily[0]->Mission, "day 1 Eng");
  EXPECT_EQ(daily[2]->Mission, "day 3 Eng");
  // The reader has to outlive the scene that made it, so the same object must still be found after
  // another scene has loaded and a frame has passed.
  engine.LoadSceneNow("Empty");
  engine.RunFrame();
  EXPECT_EQ(TableReader::instance, tr);
  EXPECT_EQ(eng::Object::FindGlobal("TableReader"), tr->GetObject());
}

// GetAll keeps the order of the file, 5, 1, 3, while the single lookup goes by Index: asking for 3
// gives the third row, not a row at position 3. An Index that is not there gives null.
TEST_F(TableReaderTest, RowsByIndexAndInFileOrder) {
  WriteAllTables();
  TableReader* tr = StartStore();
  std::vector<int> order;
  for (auto& r : tr->GetAllEffect_Popup()) order.push_back(r->Index);
  EXPECT_EQ(order, (std::vector<int>{5, 1, 3}));
  ASSERT_NE(tr->GetEffect_Popup(3), nullptr);
  EXPECT_EQ(tr->GetEffect_Popup(3)->KeyName, "Effect_C");
  EXPECT_EQ(tr->GetBGM(99), nullptr);
  // The named getter hands out the very row the table holds, not a copy, so the two pointers are
  // equal.
  EXPECT_EQ(tr->GetChapterData(1), tr->Ch_Table.Get(1));
  // Fields the buffer does not hold read as 0 and "".
  EXPECT_EQ(tr->GetTalkLobbyMent(1)->TitleName, "");
  EXPECT_EQ(tr->GetTalkLobbyMent(1)->LeftAlpha, 0.0f);
  // A table that was never read answers with nothing.
  EXPECT_EQ(tr->Get(1), nullptr);
  EXPECT_TRUE(tr->GetAll().empty());
}

// A repeated Index drops only the later row. Of the Index values 1, 2, 1, two rows remain and
// "title" wins over "again"; the tables read after this one are not affected.
TEST_F(TableReaderTest, RepeatedIndexKeepsTheFirstRowAndTheOtherTablesLoad) {
  WriteAllTables();
  assets.Write("Table/ExtraStageTable/HelpPopup/GameTableExtraHelpTable_Eng", [] {
    std::vector<ExtraHelpRow> rows(3);
    rows[0].Index = 1, rows[0].Content = "title";
    rows[1].Index = 2, rows[1].Content = "body";
    rows[2].Index = 1, rows[2].Content = "again";
    return Pack<ExtraHelpData::TableAll>(rows);
  }());
  // The capture begins before the start because the message about the repeated row is written
  // while the tables are read.
  datatest::LogCapture log;
  TableReader* tr = StartStore();
  EXPECT_TRUE(log.Has("GameTableExtraHelpTable_Eng: repeated Index 1; the first row is kept"));
  EXPECT_EQ(tr->GetHelpDataAll().size(), 2u);
  EXPECT_EQ(tr->GetHelpData(1)->Content, "title");
  EXPECT_EQ(tr->GetChapterDataAll().size(), 1u);
  EXPECT_EQ(tr->GetPuzzleDataAll().size(), 1u);
  EXPECT_EQ(GameManager::Instance()->DailyMissonData.size(), 3u);
  // Adding by hand follows the same rule: 1 is already taken by the BGM row from the file and is
  // refused, 2 is free.
  EXPECT_FALSE(tr->AddBGM(1, std::make_shared<BGMRow>()));
  EXPECT_TRUE(tr->AddBGM(2, std::make_shared<BGMRow>()));
}

// Three kinds of bad input in one start: a buffer cut in half, bytes that were never a table, and
// a file that is gone. Each must leave an empty table and a log line, and none may stop the reads
// that follow.
TEST_F(TableReaderTest, BuffersThatFailTheVerifierReadAsEmptyTables) {
  WriteAllTables();
  std::vector<std::uint8_t> chapters = Pack<GameTableChapter::TableAll>(std::vector{Chapter(1, 1, 1, 20), Chapter(2, 2, 21, 40)});
  std::vector<std::uint8_t> cut(chapters.begin(), chapters.begin() + static_cast<long>(chapters.size() / 2));
  assets.Write("Table/ChapterTable/GameTable_ChapterTable", cut);
  // With all bytes at 0xff the very first offset points far outside the 64 bytes, so the verifier
  // has to refuse the buffer before a row is touched.
  std::vector<std::uint8_t> garbage(64, 0xff);
  assets.Write("Table/SoundTable/GameTableBGM", garbage);
  assets.Remove("Table/SoundTable/GameTableEffect_CharacterVoice");
  datatest::LogCapture log;
  TableReader* tr = StartStore();
  EXPECT_TRUE(log.Has("Table Table/ChapterTable/GameTable_ChapterTable: not a valid table buffer"));
  EXPECT_TRUE(log.Has("Table Table/SoundTable/GameTableBGM: not a valid table buffer"));
  EXPECT_TRUE(log.Has("Missing table asset: Table/SoundTable/GameTableEffect_CharacterVoice"));
  EXPECT_TRUE(tr->GetAllBGM().empty());
  EXPECT_TRUE(tr->GetChapterDataAll().empty());
  // A lookup in a table that could not be read gives null, the same answer as for an unknown
  // Index.
  EXPECT_EQ(tr->GetVoice(1), nullptr);
  EXPECT_EQ(tr->GetPuzzleDataAll().size(), 1u);  // read after the broken chapter table
  EXPECT_EQ(GameManager::Instance()->DailyMissonData.size(), 3u);
}

// Talk and help are read again for the new language, while sounds and daily missions stay as they
// were at the start. That is why the mission text is still Japanese after the change to Spanish.
TEST_F(TableReaderTest, LanguageChangeReReadsTheLanguageTables) {
  WriteAllTables();
  TableReader* tr = StartStore(LanguageType::Japanese);
  // Taken before the change and held across it, so that the old row and the new one with the same
  // Index can be compared below.
  RowPtr<InGameMentRow> kept = tr->GetTalkInGameMent(4);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Line, "stage 7 Jpn");
  auto sound = tr->GetEffect_Popup(5);
  GameManager::Instance()->meCurLanguageType = LanguageType::Spanish;
  // Capturing only from here keeps the lines of the first load out, which the two checks for
  // absent names depend on.
  datatest::LogCapture log;
  tr->ChangeLanguageFunc();
  EXPECT_TRUE(log.Has("GameTable_InGameMent_Es: 2 rows"));
  EXPECT_FALSE(log.Has("GameTableEffect_Popup"));  // sounds are not re-read
  EXPECT_FALSE(log.Has("GameTable_Daily_"));       // nor the daily missions
  EXPECT_EQ(tr->GetTalkInGameMent(4)->Line, "stage 7 Es");
  EXPECT_EQ(tr->GetHelpData(1)->Content, "help Es");
  EXPECT_EQ(kept->Line, "stage 7 Jpn");  // a row handed out before stays valid
  // Equal pointers show that the sound row is the same object and not an equal row from a second
  // read.
  EXPECT_EQ(tr->GetEffect_Popup(5), sound);
  EXPECT_EQ(GameManager::Instance()->DailyMissonData[0]->Mission, "day 1 Jpn");
  // 7 is no language. The narration read then falls back to the English file.
  GameManager::Instance()->meCurLanguageType = static_cast<LanguageType>(7);
  tr->ReadTable_Narr();
  EXPECT_EQ(tr->GetNarr(1)->NarrStr3, "Eng");
}

// The file order is 3, 1, 9, 2, and the row with Index 9 is a draft. Once the draft is left out
// and the rest are sorted by Index, positions 1 to 3 hold the stages 1 to 20, 21 to 45 and 46 to
// 75. Position 4 must not exist, neither in the dictionaries nor as a stored key.
TEST_F(TableReaderTest, ChapterPositionsFollowIndexAndCreateTheirKeysOnce) {
  WriteAllTables();
  assets.Write("Table/ChapterTable/GameTable_ChapterTable",
               Pack<GameTableChapter::TableAll>(std::vector{Chapter(3, 3, 46, 75), Chapter(1, 1, 1, 20),
                                                            Chapter(9, 9, 900, 950, "draft"), Chapter(2, 2, 21, 45)}));
  // Stored before the start, as if the reward had been taken in an earlier run. Creating the
  // missing keys must not reset it, which the last check proves.
  EncryptedPlayerPrefs::SetInt("Chapter_2_Reward", 1);
  TableReader* tr = StartStore();
  EXPECT_EQ(tr->allChapterCnt, 3);
  EXPECT_EQ(tr->ChapterStartNumDic.at(1), 1);
  EXPECT_EQ(tr->ChapterStartNumDic.at(3), 46);
  EXPECT_EQ(tr->ChapterContainStageNoDic.at(2), 25);
  EXPECT_EQ(tr->ChapterStructDic.at(3).ch_EndNum, 75);
  EXPECT_EQ(tr->ChapterStructDic.count(4), 0u);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_TRUE(EncryptedPlayerPrefs::HasKey("Chapter_" + std::to_string(k) + "_Reward"));
    EXPECT_TRUE(EncryptedPlayerPrefs::HasKey("Chapter_StartTalk_" + std::to_string(k)));
  }
  EXPECT_FALSE(EncryptedPlayerPrefs::HasKey("Chapter_4_Reward"));
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("Chapter_2_Reward"), 1);
}

// Joins the two sources of an extra stage record: limits and rewards come from the table rows,
// progress from the stored texts. The set-up also writes the records back, so the stored keys are
// checked as well as the objects.
TEST_F(TableReaderTest, ExtraStageRecordsFromTheTableAndTheStoredProgress) {
  WriteAllTables();
  std::vector<ExtraStageRow> rows;
  // Only the first row of a type carries the number of levels; the rows after it pass 0. Type 1
  // thus takes the rows 1 to 3 and type 2 the rows 4 and 5.
  auto level = [&](int index, int type, int maxLevel, int start, int end, std::string reward, int amount) {
    ExtraStageRow r;
    r.Index = index, r.ReadOnly = "read", r.Type = type, r.MaxLevelNum = maxLevel;
    r.StartStageNum = start, r.EndStageNum = end, r.ContainStageNum = end - start + 1;
    r.RewardType = reward, r.RewardAmount = amount;
    rows.push_back(r);
  };
  level(1, 1, 3, 1, 5, "Gold", 100);
  level(2, 1, 0, 6, 10, "Heart", 1);
  level(3, 1, 0, 11, 15, "Skill_Hammer", 2);
  level(4, 2, 2, 16, 20, "Boost_Bomb", 1);
  level(5, 2, 0, 21, 25, "Gold", 500);
  assets.Write("Table/ExtraStageTable/GameTable_ExtraStageData", Pack<GameTableExtraStage::TableAll>(rows));
  // The key names type 1 and level position 1, counted from 0, so this is the level with stages 6
  // to 10. Stage 7 lies inside it, 12 moves are left and the clear state is 1.
  EncryptedPlayerPrefs::SetString("Extra_1_State_1", "1_7_12_1");
  // This text has no two numbers in it, so it is logged by its key and type 2 is still built with
  // both levels.
  EncryptedPlayerPrefs::SetString("Extra_2_Level", "broken");
  TableReader* tr = StartStore();
  // The capture starts after StartStore, so the line about the broken text has to come from the
  // call below.
  datatest::LogCapture log;
  tr->SettingExtraStageData();
  GameManager* gm = GameManager::Instance();
  ASSERT_EQ(gm->extraStageDic.size(), 2u);
  const ExtraStageDataClass& t1 = gm->extraStageDic.at(1);
  EXPECT_EQ(t1.maxLevel, 3);
  ASSERT_EQ(t1.levelDataArray.size(), 3u);
  EXPECT_EQ(t1.levelDataArray[1].nowStageNum, 7);
  EXPECT_EQ(t1.levelDataArray[1].remainMoveCount, 12);
  EXPECT_EQ(t1.levelDataArray[1].isAllClear, 1);
  EXPECT_EQ(t1.levelDataArray[2].startNum, 11);
  EXPECT_EQ(gm->extraStageDic.at(2).levelDataArray.size(), 2u);
  // The highest last stage of all rows, here from the second level of type 2.
  EXPECT_EQ(gm->miMaxExtraStageNo, 25);
  // Rewards are keyed by level position from 0. Type 2 also has a "Gold" reward, of 500, which
  // must not replace the 100 of type 1.
  EXPECT_EQ(tr->GetType1RewardDic().at(0), std::make_pair(std::string("Gold"), 100));  // type 2 keeps its own
  EXPECT_EQ(tr->GetType1RewardDic().at(2), std::make_pair(std::string("Skill_Hammer"), 2));
  EXPECT_TRUE(log.Has("Extra_2_Level"));
  // The registry writes type 1 back and creates the talk flags of both types.
  EXPECT_EQ(EncryptedPlayerPrefs::GetString("Extra_1_Level"), "0_0");
  EXPECT_EQ(EncryptedPlayerPrefs::GetString("Extra_1_State_1"), "1_7_12_1");
  EXPECT_TRUE(EncryptedPlayerPrefs::HasKey("ExtraStage_Type_2_StartTalk"));
}

// A type whose first row has no levels (or fewer than none) cannot be played: the set-up stops
// there, whatever type number the last row claims, instead of making empty types without end.
TEST_F(TableReaderTest, ExtraStageRowsWithoutLevelsEndTheSetUp) {
  WriteAllTables();
  std::vector<ExtraStageRow> rows(3);
  // The second row starts type 2 with 0 levels, so the set-up ends there with type 1 alone. The
  // third row has the largest 32-bit number as its type; a loop that counted up to it would fill
  // the dictionary with empty types.
  const int types[] = {1, 2, 2147483647};
  const int levels[] = {1, 0, 1};
  for (int i = 0; i < 3; ++i) {
    rows[i].Index = i + 1, rows[i].ReadOnly = "read", rows[i].Type = types[i], rows[i].MaxLevelNum = levels[i];
    // The stages run on in fives: 1 to 5, 6 to 10, 11 to 15.
    rows[i].StartStageNum = 5 * i + 1, rows[i].EndStageNum = 5 * i + 5, rows[i].ContainStageNum = 5;
  }
  assets.Write("Table/ExtraStageTable/GameTable_ExtraStageData", Pack<GameTableExtraStage::TableAll>(rows));
  TableReader* tr = StartStore();
  datatest::LogCapture log;
  tr->SettingExtraStageData();
  GameManager* gm = GameManager::Instance();
  EXPECT_EQ(gm->extraStageDic.size(), 1u);
  EXPECT_EQ(gm->extraStageDic.at(1).levelDataArray.size(), 1u);
  EXPECT_TRUE(log.Has("type 2 at row 2 has 0 levels"));
}

// Stored (or cloud-restored) progress texts are read only when they are a state of the table's
// levels; anything else reads as no progress, and says so.
TEST_F(TableReaderTest, StoredExtraStageTextsGoodAndBad) {
  // The pointer text holds the current level and the highest cleared level: "0_1" gives 0 and 1.
  // In the state text the second, third and fourth pieces are the stage, the moves left and the
  // clear state. The numbers are what the record must hold after the set-up, and logged tells
  // whether a complaint is expected.
  struct Case {
    const char* pointer;
    const char* state1;  // level 1 holds stages 6..10
    int nowLevel, maxLevel, stage, moves, clear;
    bool logged;
  };
  // For level 1 the stage may be 0, or 6 to 11, where 11 means finished; moves may not be negative
  // and the clear state is 0 to 2. The two texts are judged apart: with the pointer "2_0" the
  // level falls back to 0, yet the state "1_7_3_0" beside it is still read as stage 7 with 3
  // moves.
  const Case cases[] = {
      {"1_1", "1_7_12_1", 1, 1, 7, 12, 1, false},   // a run with moves carried, reward waiting
      {"1_1", "1_11_0_1", 1, 1, 11, 0, 1, false},   // finished: one past the last stage
      {"1_1", "1_0_0_2", 1, 1, 0, 0, 2, false},     // no run, reward taken
      {"0_1", "1_6_0_0", 0, 1, 6, 0, 0, false},
      {"1_1", "1_5_3_0", 1, 1, 0, 0, 0, true},      // a stage of the level before
      {"1_1", "1_12_0_1", 1, 1, 0, 0, 0, true},     // past the finished mark
      {"1_1", "1_7_-2_0", 1, 1, 0, 0, 0, true},     // negative moves
      {"1_1", "1_7_3_3", 1, 1, 0, 0, 0, true},      // no such clear state
      {"1_1", "1_7_3", 1, 1, 0, 0, 0, true},        // a piece missing
      {"1_1", "1_7_3_0_9", 1, 1, 0, 0, 0, true},    // a piece too many
      {"1_1", "1_x_3_0", 1, 1, 0, 0, 0, true},
      {"2_0", "1_7_3_0", 0, 0, 7, 3, 0, true},      // a level the table lacks
      {"1", "1_7_3_0", 0, 0, 7, 3, 0, true},
      {"", "", 0, 0, 0, 0, 0, true},
  };
  WriteAllTables();
  std::vector<ExtraStageRow> rows(2);
  // Two levels of five stages each, so levels 0 and 1 exist and a pointer to level 2 has to be
  // refused.
  for (int i = 0; i < 2; ++i) {
    rows[i].Index = i + 1, rows[i].ReadOnly = "read", rows[i].Type = 1, rows[i].MaxLevelNum = 2;
    rows[i].StartStageNum = 5 * i + 1, rows[i].EndStageNum = 5 * i + 5, rows[i].ContainStageNum = 5;
    rows[i].RewardType = "Gold", rows[i].RewardAmount = 100;
  }
  assets.Write("Table/ExtraStageTable/GameTable_ExtraStageData", Pack<GameTableExtraStage::TableAll>(rows));
  TableReader* tr = StartStore();
  GameManager* gm = GameManager::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pointer) + " / " + c.state1);
    // One reader and one manager serve all the cases. The records are emptied first so that each
    // case is built from its own texts and not from what the case before left.
    gm->extraStageDic.clear();
    EncryptedPlayerPrefs::SetString("Extra_1_Level", c.pointer);
    EncryptedPlayerPrefs::SetString("Extra_1_State_1", c.state1);
    datatest::LogCapture log;
    tr->SettingExtraStageData();
    // at() throws when the record was not made, so even two empty texts must still give a full
    // record for type 1.
    const ExtraStageDataClass& e = gm->extraStageDic.at(1);
    EXPECT_EQ(e.nowLevel, c.nowLevel);
    EXPECT_EQ(e.nowClearMaxLevel, c.maxLevel);
    const LevelData& l = e.levelDataArray.at(1);
    EXPECT_EQ(l.nowStageNum, c.stage);
    EXPECT_EQ(l.remainMoveCount, c.moves);
    EXPECT_EQ(l.isAllClear, c.clear);
    // The part "Extra_1_" is in both key names, so this matches a complaint about either text.
    EXPECT_EQ(log.Has("Extra_1_"), c.logged);
    // What was read is what is stored again: a bad text does not linger.
    EXPECT_EQ(EncryptedPlayerPrefs::GetString("Extra_1_State_1"), "1_" + std::to_string(c.stage) + "_" +
                                                                      std::to_string(c.moves) + "_" + std::to_string(c.clear));
  }
}

// Covers the smaller set-ups that rest on the tables: the goal of the current puzzle, the stages
// with a story, and the narration of a chapter.
TEST_F(TableReaderTest, StarPuzzleGoalTalkStagesAndNarration) {
  WriteAllTables();
  std::vector<StarPuzzleRow> puzzles(4);
  // The goals are 10, 20, 30 and 40, so each puzzle can be told by its goal.
  for (int i = 0; i < 4; ++i) puzzles[i].Index = i + 1, puzzles[i].ReadOnly = "read", puzzles[i].GoalStarCount = 10 * (i + 1);
  assets.Write("Table/StarPuzzleTable/GameTable_StarPuzzleTable", Pack<GameTableStarPuzzleData::TableAll>(puzzles));
  TableReader* tr = StartStore();
  GameManager* gm = GameManager::Instance();
  EXPECT_EQ(tr->maxStarPuzzleNum, 4);
  gm->SetStarPuzzleNum(4);
  tr->InitStarPuzzleData();
  EXPECT_EQ(tr->nowGoalStarCount, 40);
  // One past the last puzzle there is no row to take a goal from, and the goal becomes 999.
  gm->SetStarPuzzleNum(5);
  tr->InitStarPuzzleData();
  EXPECT_EQ(tr->nowGoalStarCount, 999);
  // Talk rows 1 to 3 are general lines; stage 7 has a story.
  EXPECT_EQ(tr->showStageStateList, std::vector<int>{7});
  // The start has already created the key with 0, so a stage not yet shown reads as 0 and not as
  // missing.
  EXPECT_EQ(tr->GetShowStageState(7), 0);
  EXPECT_TRUE(EncryptedPlayerPrefs::HasKey("showStageState_7"));
  tr->SetShowStageState(7, 1);
  EXPECT_EQ(tr->GetShowStageState(7), 1);
  gm->SetInt_ChapterNumber(1);
  // The pieces are joined in order, those with a single space are left out, and "[n]" becomes a
  // line feed: "Once[n]" and "Eng" give two lines.
  EXPECT_EQ(tr->GetNarrExist(0), std::optional<std::string>("Once\nEng"));
  datatest::LogCapture log;
  // No narration row fits this number in chapter 1. The result is an empty optional, which a
  // caller can tell from an empty text, and the miss is logged.
  EXPECT_EQ(tr->GetNarrExist(3), std::nullopt);
  EXPECT_TRUE(log.Has("Don't Exist NarrData"));
}

}  // namespace
