/*
 * Drives SavedProgress against a preference store owned by the fixture. Tests seed values through
 * EncryptedPlayerPrefs under plain keys, run a load, then compare the getters with what the store
 * now holds. Raw access goes to the store itself under keys with the GULLHAVEN_ prefix, which is
 * how a value can be changed behind its check. Reload cases build a second manager over the same
 * store, so they see what was written and not what the first manager still has in memory. The
 * later fixture adds one extra-stage record and plays positions in it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/EncryptedPlayerPrefs.h"
#include "core/SavedProgress.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"

using EPP = EncryptedPlayerPrefs;
using platform::DateTime;

namespace {

// Exposes the lives fields the way the lives code (another part of the manager) sees them.
class TestProgress : public SavedProgress {
 public:
  using SavedProgress::SavedProgress;
  // Reads the inherited field directly, so a test can tell the stored member apart from what
  // GetInt_admission returns.
  int Lives() const { return Admission; }
};

// Gives each test its own store, stage values and manager. The manager is constructed before SetUp
// installs the store, so tests call ReadStoredProgress themselves once the store is in place.
class ProgressSaved : public testing::Test {
 protected:
  void SetUp() override {
    // The preference layer keeps a plain pointer to this member, so it has to be cleared in
    // TearDown before the fixture is destroyed.
    platform::SetPrefs(&store_);
    savedHook_ = platform::LogHook;
    // Silences any hook installed elsewhere while these tests run; TearDown puts it back.
    platform::LogHook = nullptr;
  }
  void TearDown() override {
    platform::SetPrefs(nullptr);
    platform::LogHook = savedHook_;
  }
  platform::PrefStore store_;
  platform::LogHookFn savedHook_;
  // Declared ahead of p_ because members are initialised in declaration order and p_ is
  // constructed from this object.
  StageValues stage_;
  TestProgress p_{stage_};
};

// Integer keys that must exist after the first load, even where the value is just the default. A
// key added to the first-run set belongs here too.
const char* const kFirstTableInts[] = {
    "iClearLevel", "iCoin", "iCoinDiff", "SpinCount", "SpinCount_AD", "LobbyBtn_AD", "StartPopup_BoostADTime",
    "Result_BoostADTime", "NoMoveAD", "ContinueStage", "MaxContinueStage", "StarCount", "iAdTime", "iItemNum_0",
    "iItemNum_1", "iItemNum_2", "iItemNum_3", "Boost_0", "Boost_1", "Boost_2", "ChapterNum", "RecentStageNum",
    "FirstAccess", "IsEpAllEnd", "FirstLobby", "BgmMute", "WaveMute", "CheckFreeCoin", "StarPuzzleNum",
    "MouthShop_01", "MouthShop_02", "MouthShop_03", "ReviewShowCount"};
// Date keys that a first load stores as the text "0", which reads back as the earliest date.
const char* const kFirstTableDates[] = {"SpinDateTime", "MouthShopBuy_01_3Days", "MouthShopBuy_02_3Days",
                                        "MouthShopBuy_03_3Days"};

// An empty store must yield the starting values and also write them out, so the next start finds
// existing keys instead of taking the defaults again.
TEST_F(ProgressSaved, FirstRunDefaults) {
  p_.ReadStoredProgress();
  EXPECT_EQ(p_.GetiCoin(), 1200);
  // The coin difference starts level with the coins, not at zero.
  EXPECT_EQ(p_.GetiCoinDiff(), 1200);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p_.GetItemNum(i), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p_.GetBoostNum(i), 1);
  EXPECT_EQ(p_.GetInt_admission(), 5);
  EXPECT_EQ(p_.GetInt_Time_Admission(), 1200);
  EXPECT_EQ(p_.GetInt_ChapterNumber(), 1);
  EXPECT_EQ(p_.GetRecentStageNum(), 1);
  EXPECT_EQ(p_.GetFirstAccess(), 1);
  EXPECT_EQ(p_.GetStarPuzzleNum(), 1);
  EXPECT_EQ(p_.GetSpinCount(), 1);
  EXPECT_EQ(p_.GetSpinCount_AD(), 1);
  EXPECT_EQ(p_.GetLobbyBtn_AD(), 1);
  EXPECT_EQ(p_.GetStartPopup_BoostADTime(), 1);
  EXPECT_EQ(p_.GetResult_BoostADTime(), 1);
  EXPECT_EQ(p_.GetNoMoveAD(), 2);
  EXPECT_EQ(p_.GetFirstLobby(), 1);
  for (int v : {p_.GetiClearLevel(), p_.GetContinueStage(), p_.GetMaxContinueStage(), p_.GetStarBoxCount(),
                p_.GetiAdTime(), p_.GetInt_IsEpAllEnd(), p_.GetCheckFreeCoin(), p_.GetMouthShop_01(),
                p_.GetMouthShop_02(), p_.GetMouthShop_03(), p_.GetInt_ReviewShowCount()}) {
    EXPECT_EQ(v, 0);
  }
  EXPECT_FALSE(p_.GetbBgmMute());
  EXPECT_FALSE(p_.GetbWaveMute());
  EXPECT_EQ(p_.GetSpinDateTime(), DateTime::MinValue());
  EXPECT_EQ(p_.GetMouthShopBuy_02_3Days(), DateTime::MinValue());

  for (const char* key : kFirstTableInts) EXPECT_TRUE(EPP::HasKey(key)) << key;
  // The fallback "absent" separates a key that was never written from one holding "0".
  for (const char* key : kFirstTableDates) EXPECT_EQ(EPP::GetString(key, "absent"), "0") << key;
  // Lives are first stored when one is spent or credited.
  EXPECT_FALSE(EPP::HasKey("Admission"));
  EXPECT_FALSE(EPP::HasKey("Time_Admission"));
}

// Seeds the store, loads once, and checks that each getter returns its own key's value. Then it
// covers the values that a load resets and the setters that write straight through.
TEST_F(ProgressSaved, StoredValuesReadBack) {
  struct Row {
    const char* key;
    int value;
    std::function<int(const SavedProgress&)> get;
  };
  // Each value differs from its first-run default, for example NoMoveAD 1 against 2 and SpinCount
  // 0 against 1, so a getter that fell back to the default would fail its row.
  const Row rows[] = {
      {"iClearLevel", 57, [](const SavedProgress& p) { return p.GetiClearLevel(); }},
      {"iCoin", 3456, [](const SavedProgress& p) { return p.GetiCoin(); }},
      {"SpinCount", 0, [](const SavedProgress& p) { return p.GetSpinCount(); }},
      {"SpinCount_AD", 0, [](const SavedProgress& p) { return p.GetSpinCount_AD(); }},
      {"LobbyBtn_AD", 0, [](const SavedProgress& p) { return p.GetLobbyBtn_AD(); }},
      {"StartPopup_BoostADTime", 0, [](const SavedProgress& p) { return p.GetStartPopup_BoostADTime(); }},
      {"Result_BoostADTime", 0, [](const SavedProgress& p) { return p.GetResult_BoostADTime(); }},
      {"NoMoveAD", 1, [](const SavedProgress& p) { return p.GetNoMoveAD(); }},
      {"MaxContinueStage", 9, [](const SavedProgress& p) { return p.GetMaxContinueStage(); }},
      {"StarCount", 44, [](const SavedProgress& p) { return p.GetStarBoxCount(); }},
      {"iAdTime", 1798329600, [](const SavedProgress& p) { return p.GetiAdTime(); }},
      {"iItemNum_2", 6, [](const SavedProgress& p) { return p.GetItemNum(2); }},
      {"Boost_1", 4, [](const SavedProgress& p) { return p.GetBoostNum(1); }},
      {"ChapterNum", 3, [](const SavedProgress& p) { return p.GetInt_ChapterNumber(); }},
      {"RecentStageNum", 58, [](const SavedProgress& p) { return p.GetRecentStageNum(); }},
      {"FirstAccess", 0, [](const SavedProgress& p) { return p.GetFirstAccess(); }},
      {"IsEpAllEnd", 1, [](const SavedProgress& p) { return p.GetInt_IsEpAllEnd(); }},
      {"BgmMute", 1, [](const SavedProgress& p) { return p.GetbBgmMute() ? 1 : 0; }},
      {"WaveMute", 1, [](const SavedProgress& p) { return p.GetbWaveMute() ? 1 : 0; }},
      {"CheckFreeCoin", 1, [](const SavedProgress& p) { return p.GetCheckFreeCoin(); }},
      {"Admission", 2, [](const SavedProgress& p) { return p.GetInt_admission(); }},
      {"Time_Admission", 345, [](const SavedProgress& p) { return p.GetInt_Time_Admission(); }},
      {"StarPuzzleNum", 7, [](const SavedProgress& p) { return p.GetStarPuzzleNum(); }},
      {"MouthShop_02", 1, [](const SavedProgress& p) { return p.GetMouthShop_02(); }},
      {"ReviewShowCount", 2, [](const SavedProgress& p) { return p.GetInt_ReviewShowCount(); }},
  };
  for (const Row& r : rows) EPP::SetInt(r.key, r.value);
  const DateTime bought = *DateTime::Parse("2026-12-25 09:30:00");
  EPP::SetString("MouthShopBuy_02_3Days", bought.TickText());
  // A tick count written as text. It is the midnight that the ToString check below expects.
  EPP::SetString("SpinDateTime", "639339264000000000");
  // Not read at start: these two are set afresh.
  EPP::SetInt("ContinueStage", 5);
  EPP::SetInt("FirstLobby", 0);
  // The stored 77 is not used either: after the load the difference equals the loaded coins, 3456.
  EPP::SetInt("iCoinDiff", 77);

  p_.ReadStoredProgress();
  for (const Row& r : rows) EXPECT_EQ(r.get(p_), r.value) << r.key;
  EXPECT_EQ(p_.GetMouthShopBuy_02_3Days(), bought);
  EXPECT_EQ(p_.GetSpinDateTime().ToString(), "2026-12-27 00:00:00");
  EXPECT_EQ(p_.GetContinueStage(), 0);
  // The reset of ContinueStage reaches the store too, so the 5 seeded above is gone for later
  // loads.
  EXPECT_EQ(EPP::GetInt("ContinueStage", -1), 0);
  EXPECT_EQ(p_.GetFirstLobby(), 1);
  EXPECT_EQ(p_.GetiCoinDiff(), 3456);

  // Setters store at once; a second manager reads what the first one wrote.
  p_.SetiCoin(10);
  p_.SetAttendTime(bought);
  p_.SetToDayMission_SaveData(SavedProgress::Now_DailyMission::FriDay);
  StageValues stage2;
  TestProgress q(stage2);
  q.ReadStoredProgress();
  EXPECT_EQ(q.GetiCoin(), 10);
  EXPECT_EQ(EPP::GetString("AttendTime"), bought.TickText());
  // The key has to keep this exact spelling, since existing saves are found by it. FriDay is
  // stored as its number, 4.
  EXPECT_EQ(EPP::GetInt("ToDyaMission_Data", -1), 4);
}

// A raw write changes the value but leaves the check entry made by the earlier SetInt or
// SetString, so the two no longer match. The load then yields zero or the earliest date and writes
// that back as a valid entry.
TEST_F(ProgressSaved, TamperedValueReadsAsZeroAndIsStoredBack) {
  EPP::SetInt("iCoin", 5000);
  store_.SetInt("GULLHAVEN_iCoin", 999999);  // edited outside the game
  EPP::SetString("SpinDateTime", "639339264000000000");
  // One tick more than the value written through the checked path; even the smallest change is
  // refused.
  store_.SetString("GULLHAVEN_SpinDateTime", "639339264000000001");
  p_.ReadStoredProgress();
  EXPECT_EQ(p_.GetiCoin(), 0);  // not 1200: the key exists
  // The fallback is -1, so reading 0 proves that a valid zero was stored and the edited number is
  // gone.
  EXPECT_EQ(EPP::GetInt("iCoin", -1), 0);
  EXPECT_EQ(p_.GetSpinDateTime(), DateTime::MinValue());
  EXPECT_EQ(EPP::GetString("SpinDateTime", "x"), "0");
}

// The entry passes its check but its text is a formatted date, not a tick count. It must load as
// the earliest date and not fail the whole load.
TEST_F(ProgressSaved, DateThatIsNotATickCountReadsAsEarliest) {
  EPP::SetString("MouthShopBuy_01_3Days", "12/25/2026 9:30:00 AM");
  p_.ReadStoredProgress();
  EXPECT_EQ(p_.GetMouthShopBuy_01_3Days(), DateTime::MinValue());
}

// Covers both sides of the lives load: -2 is raised to 0 and stored again, while a valid 3 is
// taken as it is.
TEST_F(ProgressSaved, LivesAreReadWithoutStoringExceptANegativeCount) {
  EPP::SetInt("Admission", -2);
  p_.ReadStoredProgress();
  EXPECT_EQ(p_.GetInt_admission(), 0);
  EXPECT_EQ(p_.Lives(), 0);
  EXPECT_EQ(EPP::GetInt("Admission", -1), 0);

  // Clears the first half's entries so the second manager starts from a store holding just the
  // lives count.
  store_.DeleteAll();
  EPP::SetInt("Admission", 3);
  const std::string digest = store_.GetString("GULLHAVEN_Admission_encryption_check");
  StageValues s;
  TestProgress q(s);
  q.ReadStoredProgress();
  EXPECT_EQ(q.GetInt_admission(), 3);
  EXPECT_EQ(store_.GetString("GULLHAVEN_Admission_encryption_check"), digest);  // not rewritten
}

// Items and boosts stay within 0 and the largest int whichever call changes them, and the
// corrected count is what gets stored. Item slots run from 0 to 3 and boost slots from 0 to 2.
TEST_F(ProgressSaved, StockNeverGoesBelowZero) {
  p_.ReadStoredProgress();
  p_.UseBoostNum(1);
  EXPECT_EQ(p_.GetBoostNum(1), 0);
  EXPECT_EQ(EPP::GetInt("Boost_1", -1), 0);
  // Using a boost when none is left changes nothing, where a plain decrement would give -1.
  p_.UseBoostNum(1);
  EXPECT_EQ(p_.GetBoostNum(1), 0);
  EXPECT_EQ(EPP::GetInt("Boost_1", -1), 0);
  p_.PlusBoostNum(1, 3);
  EXPECT_EQ(p_.GetBoostNum(1), 3);
  // 3 - 10 would be -7, so the count stops at 0.
  p_.PlusBoostNum(1, -10);
  EXPECT_EQ(p_.GetBoostNum(1), 0);
  // Boost 2 starts at 1, so a plain int addition would overflow; the result stays at the maximum.
  p_.PlusBoostNum(2, 2147483647);
  EXPECT_EQ(p_.GetBoostNum(2), 2147483647);
  p_.SetItemNum(3, -4);
  EXPECT_EQ(p_.GetItemNum(3), 0);
  EXPECT_EQ(EPP::GetInt("iItemNum_3", -1), 0);
  p_.SetBoostNum(0, -1);
  EXPECT_EQ(p_.GetBoostNum(0), 0);

  // A negative count already in the store comes back as 0.
  EPP::SetInt("iItemNum_0", -7);
  StageValues s;
  TestProgress q(s);
  q.ReadStoredProgress();
  EXPECT_EQ(q.GetItemNum(0), 0);

  // Indexes out of range are ignored.
  p_.SetItemNum(4, 5);
  p_.UseBoostNum(-1);
  // Reading a slot that does not exist returns 0 and does not touch a neighbouring count.
  EXPECT_EQ(p_.GetItemNum(4), 0);
  EXPECT_EQ(p_.GetBoostNum(3), 0);
  EXPECT_FALSE(EPP::HasKey("iItemNum_4"));
}

// The three flags are stored as decimal digits: the first adds 1, the second 10 and the third 100.
// So {false, false, true} becomes 100 and {true, false, true} becomes 101. A second manager must
// rebuild the same flags from those codes.
TEST_F(ProgressSaved, BossRewardCodes) {
  struct Case {
    std::array<bool, 3> flags;
    int code;
  };
  const Case cases[] = {{{false, false, true}, 100}, {{true, true, true}, 111}, {{false, true, false}, 10},
                        {{true, false, false}, 1},   {{false, false, false}, 0}};
  stage_.miMaxStageNo = 20;
  int stage = 1;
  for (const Case& c : cases) {
    p_.SettingBossStageReWordCount_UseStage(stage, c.flags);
    // The stage number sits inside the key, between the prefix and the suffix, so stage 1 uses
    // BossStageGetReword1Gullhaven.
    EXPECT_EQ(EPP::GetInt("BossStageGetReword" + std::to_string(stage) + "Gullhaven", -1), c.code);
    ++stage;
  }
  p_.SettingBossStageReWordCount_UseStage(20, {true, false, true});  // the last story stage counts
  p_.SettingBossStageReWordCount_UseStage(21, {true, true, true});   // past the story: not reloaded

  StageValues s;
  s.miMaxStageNo = 20;
  TestProgress q(s);
  // Reloads stages up to and including miMaxStageNo, here 20, which is why the limit is set on s
  // before this call.
  q.SettingStartAppBossStageWord_UseAppStart();
  stage = 1;
  for (const Case& c : cases) EXPECT_EQ(q.IsBossStageGetReWordCount(stage++), c.flags);
  EXPECT_EQ(q.IsBossStageGetReWordCount(20), (std::array<bool, 3>{true, false, true}));
  EXPECT_EQ(q.IsBossStageGetReWordCount(21), (std::array<bool, 3>{false, false, false}));
  // Five cases plus stage 20. Stages without a record add no entry, stage 21 lies past the limit,
  // and stage 5 counts although its code is 0.
  EXPECT_EQ(q.GetBossStageReword().size(), 6u);

  // A record whose check fails reloads as three false flags.
  store_.SetInt("GULLHAVEN_BossStageGetReword2Gullhaven", 100);
  q.SettingStartAppBossStageWord_UseAppStart();
  EXPECT_EQ(q.IsBossStageGetReWordCount(2), (std::array<bool, 3>{false, false, false}));
}

// The game manager is assembled from its parts; saved progress reaches the stage share of the
// same object.
TEST_F(ProgressSaved, AssembledWithTheStageShare) {
  // StageValues must stay the first base: bases are constructed in the order listed, and
  // SavedProgress is handed a reference to that part.
  struct Manager : StageValues, SavedProgress {
    Manager() : SavedProgress(static_cast<StageValues&>(*this)) {}
  } m;
  // Set through the assembled object and seen by SavedProgress through its reference; without that
  // link, stage 5 would not be within the reload limit.
  m.miMaxStageNo = 5;
  EPP::SetInt("BossStageGetReword5Gullhaven", 1);
  m.SettingStartAppBossStageWord_UseAppStart();
  EXPECT_EQ(m.IsBossStageGetReWordCount(5), (std::array<bool, 3>{true, false, false}));
}

// Adds an extra mode of three levels behind a story of 300 stages and makes it the current game
// type. Tests choose a position, report a clear or a failure, and check both the record and its
// stored text.
class ProgressExtraStage : public ProgressSaved {
 protected:
  void SetUp() override {
    ProgressSaved::SetUp();
    // Extra type 1: three levels of five stages at positions 1-5, 6-10, 11-15.
    ExtraStageDataClass e;
    e.type = 1;
    e.maxLevel = 3;
    e.endStageNo = 15;
    // First position, last position and stage count, then zeroed progress. For l = 1 this gives 6,
    // 10, 5.
    for (int l = 0; l < 3; ++l) e.levelDataArray.push_back({l * 5 + 1, l * 5 + 5, 5, 0, 0, 0});
    p_.extraStageDic[1] = e;
    stage_.miMaxStageNo = 300;
    stage_.nowGameType = StageValues::GameType::Type1;
  }
  // Returns a reference to the manager's own record, so tests can prepare progress through it and
  // see later changes.
  ExtraStageDataClass& E() { return p_.extraStageDic[1]; }
  void PlayPosition(int p, int movesLeft) {
    // Extra stages are numbered after the story, so position 3 is stage 303.
    stage_.miExtraStageNo = 300 + p;
    stage_.miMoveCount = movesLeft;
  }
};

// Clearing position 3 with 4 moves left makes 4 the next stage and keeps the 4 moves. The state
// text is level, next stage, moves and clear flag, giving 0_4_4_0. Both calls return false because
// the level goes on.
TEST_F(ProgressExtraStage, MidLevelClearCarriesTheMoves) {
  PlayPosition(3, 4);
  EXPECT_FALSE(p_.CheckExtraStageProgress());
  EXPECT_FALSE(p_.CalcExtraStageProgress(true));
  EXPECT_EQ(E().levelDataArray[0].nowStageNum, 4);
  EXPECT_EQ(E().levelDataArray[0].remainMoveCount, 4);
  EXPECT_EQ(EPP::GetString("Extra_1_State_0"), "0_4_4_0");
  EXPECT_EQ(EPP::GetString("Extra_1_Level"), "0_0");
  EXPECT_EQ(E().nowLevel, 0);
}

// Position 5 ends level 0, so the moves are dropped, the clear flag becomes 1 and both the current
// and the highest level move to 1. The next stage is still position + 1, which is 6.
TEST_F(ProgressExtraStage, LastStageClearOpensTheNextLevel) {
  PlayPosition(5, 2);
  EXPECT_TRUE(p_.CheckExtraStageProgress());
  EXPECT_TRUE(p_.CalcExtraStageProgress(true));
  EXPECT_EQ(E().levelDataArray[0].isAllClear, 1);
  EXPECT_EQ(E().levelDataArray[0].remainMoveCount, 0);
  EXPECT_EQ(E().levelDataArray[0].nowStageNum, 6);
  EXPECT_EQ(EPP::GetString("Extra_1_State_0"), "0_6_0_1");
  EXPECT_EQ(E().nowLevel, 1);
  EXPECT_EQ(E().nowClearMaxLevel, 1);
  EXPECT_EQ(EPP::GetString("Extra_1_Level"), "1_1");
}

// Clearing level 0 again while level 1 is already open moves the current level to 1 but must not
// push the highest level to 2.
TEST_F(ProgressExtraStage, ReplayedLevelAdvancesOneLevelOnly) {
  E().nowLevel = 0;
  E().nowClearMaxLevel = 1;
  E().levelDataArray[0].isAllClear = 2;  // reward already taken: stays 2
  PlayPosition(5, 0);
  EXPECT_TRUE(p_.CalcExtraStageProgress(true));
  EXPECT_EQ(E().nowLevel, 1);
  EXPECT_EQ(E().nowClearMaxLevel, 1);
  EXPECT_EQ(E().levelDataArray[0].isAllClear, 2);
  EXPECT_EQ(EPP::GetString("Extra_1_Level"), "1_1");
}

// Level 2 is the last of three, so neither level number may grow past 2, which would index beyond
// levelDataArray. The stage number still becomes 16, one past the end.
TEST_F(ProgressExtraStage, LastLevelDoesNotAdvance) {
  E().nowLevel = 2;
  E().nowClearMaxLevel = 2;
  PlayPosition(15, 3);
  EXPECT_TRUE(p_.CalcExtraStageProgress(true));
  EXPECT_EQ(E().nowLevel, 2);
  EXPECT_EQ(E().nowClearMaxLevel, 2);
  EXPECT_EQ(E().levelDataArray[2].isAllClear, 1);
  EXPECT_EQ(EPP::GetString("Extra_1_State_2"), "2_16_0_1");
  EXPECT_EQ(EPP::GetString("Extra_1_Level"), "2_2");
}

TEST_F(ProgressExtraStage, FailureResetsTheLevel) {
  E().nowLevel = 1;
  E().nowClearMaxLevel = 1;
  E().levelDataArray[1].nowStageNum = 8;
  E().levelDataArray[1].remainMoveCount = 5;
  PlayPosition(8, 0);
  // True here means that the run at this level has ended, not that it was won; a mid-level clear
  // is what returns false.
  EXPECT_TRUE(p_.CalcExtraStageProgress(false));
  // Progress goes back to 0, the value of an unplayed level, and not to the level's first
  // position, 6.
  EXPECT_EQ(E().levelDataArray[1].nowStageNum, 0);
  EXPECT_EQ(E().levelDataArray[1].remainMoveCount, 0);
  EXPECT_EQ(EPP::GetString("Extra_1_State_1"), "1_0_0_0");
  EXPECT_EQ(EPP::GetString("Extra_1_Level"), "1_1");
  EXPECT_EQ(E().nowLevel, 1);
}

// Saves for type 2 leave no keys behind, while type 1 updates both the record in memory and its
// stored text.
TEST_F(ProgressExtraStage, OnlyTypeOneIsStored) {
  p_.ExtraStageLevelStateSave(2, 1, 1);
  p_.ExtraStageStateSave(2, 0, 3, 3, 0);
  EXPECT_FALSE(EPP::HasKey("Extra_2_Level"));
  EXPECT_FALSE(EPP::HasKey("Extra_2_State_0"));
  p_.ExtraStageStateSave(1, 1, 7, 2, 0);
  EXPECT_EQ(E().levelDataArray[1].nowStageNum, 7);
  EXPECT_EQ(E().levelDataArray[1].remainMoveCount, 2);
  EXPECT_EQ(EPP::GetString("Extra_1_State_1"), "1_7_2_0");
  p_.ExtraStageLevelStateSave(1, 2, 1);
  // The text holds the last two arguments in swapped order: 2, 1 is stored as 1_2.
  EXPECT_EQ(EPP::GetString("Extra_1_Level"), "1_2");

  // No record for the mode being played: nothing happens.
  stage_.nowGameType = StageValues::GameType::Normal;
  EXPECT_FALSE(p_.CheckExtraStageProgress());
  EXPECT_FALSE(p_.CalcExtraStageProgress(true));
}

}  // namespace
