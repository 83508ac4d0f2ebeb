/*
 * Keeps the stored progress in fields and writes each change straight through to the encrypted
 * preferences. ReadStoredProgress fills most fields through the same setters, so a first run also
 * writes the defaults. Boss rewards are packed into one int per stage and extra-stage progress
 * into underscore-joined texts. The boss records are loaded by their own call, which needs
 * miMaxStageNo to be set; the extra-stage methods need extraStageDic to be filled and take the
 * current position from the shared stage values.
 */
#include "core/SavedProgress.h"

#include <climits>

#include "core/EncryptedPlayerPrefs.h"
#include "core/SoundHooks.h"
#include "platform/Log.h"

using Prefs = EncryptedPlayerPrefs;

namespace {

// The start-up read of an int: an existing key is read with the one-argument read, so a value
// whose check fails gives 0; an absent key gives the default.
int ReadInt(const std::string& key, int def) { return Prefs::HasKey(key) ? Prefs::GetInt(key) : def; }

// Gives the earliest date for unreadable text instead of failing; the start-up read then stores
// that date over the bad text.
platform::DateTime ReadDate(const std::string& key) {
  const std::string text = Prefs::GetString(key, std::string());
  if (text.empty()) return platform::DateTime::MinValue();
  if (auto d = platform::DateTime::FromTickText(text)) return *d;
  platform::Log(platform::kLogWarning, "Stored date \"" + key + "\" is not a tick count (\"" + text +
                                           "\"); reading it as the earliest date");
  return platform::DateTime::MinValue();
}

// Takes a long long so that callers can add or subtract before narrowing: 0 - 1 becomes 0, and
// INT_MAX + 1 stays INT_MAX.
int ClampStock(long long n) { return n < 0 ? 0 : (n > INT_MAX ? INT_MAX : static_cast<int>(n)); }

// These spellings are the names in the player's store. Changing one makes the entries saved under
// the old name read as absent.
std::string ItemKey(int i) { return "iItemNum_" + std::to_string(i); }
std::string BoostKey(int i) { return "Boost_" + std::to_string(i); }
std::string BossKey(int stage) { return "BossStageGetReword" + std::to_string(stage) + "Gullhaven"; }
std::string ExtraLevelKey(int type) { return "Extra_" + std::to_string(type) + "_Level"; }
// Type 1, level 2 gives "Extra_1_State_2", so each level has its own entry.
std::string ExtraStateKey(int type, int level) {
  return "Extra_" + std::to_string(type) + "_State_" + std::to_string(level);
}

}  // namespace

// ---- properties ---------------------------------------------------------------------------------

#define GH_INT_SETTER(Prop, field, key) \
  void SavedProgress::Set##Prop(int v) { \
    field = v;                           \
    Prefs::SetInt(key, v);               \
  }

// The key can differ from the property: StarBoxCount is stored as "StarCount". Rename properties
// freely, but keep the keys. These setters neither clamp nor check, so a negative value is stored
// as it is.
GH_INT_SETTER(iClearLevel, iClearLevel, "iClearLevel")
GH_INT_SETTER(iCoin, iCoin, "iCoin")
GH_INT_SETTER(iCoinDiff, iCoinDiff, "iCoinDiff")
GH_INT_SETTER(SpinCount, SpinCount, "SpinCount")
GH_INT_SETTER(SpinCount_AD, SpinCount_AD, "SpinCount_AD")
GH_INT_SETTER(LobbyBtn_AD, LobbyBtn_AD, "LobbyBtn_AD")
GH_INT_SETTER(StartPopup_BoostADTime, StartPopup_BoostADTime, "StartPopup_BoostADTime")
GH_INT_SETTER(Result_BoostADTime, Result_BoostADTime, "Result_BoostADTime")
GH_INT_SETTER(NoMoveAD, NoMoveAD, "NoMoveAD")
GH_INT_SETTER(ContinueStage, ContinueStage, "ContinueStage")
GH_INT_SETTER(MaxContinueStage, MaxContinueStage, "MaxContinueStage")
GH_INT_SETTER(StarBoxCount, mStarBoxCount, "StarCount")
GH_INT_SETTER(iAdTime, iAdTime, "iAdTime")
GH_INT_SETTER(Int_ChapterNumber, chapterNum, "ChapterNum")
GH_INT_SETTER(RecentStageNum, RecentStageNum, "RecentStageNum")
GH_INT_SETTER(FirstAccess, firstAccess, "FirstAccess")
GH_INT_SETTER(Int_IsEpAllEnd, isEpAllEnd, "IsEpAllEnd")
GH_INT_SETTER(FirstLobby, firstGameLobby, "FirstLobby")
GH_INT_SETTER(CheckFreeCoin, checkFreeCoin, "CheckFreeCoin")
GH_INT_SETTER(Int_admission, Admission, "Admission")
GH_INT_SETTER(Int_Time_Admission, Time_Admission, "Time_Admission")
GH_INT_SETTER(StarPuzzleNum, mStarPuzzleNum, "StarPuzzleNum")
GH_INT_SETTER(MouthShop_01, MouthShop_01, "MouthShop_01")
GH_INT_SETTER(MouthShop_02, MouthShop_02, "MouthShop_02")
GH_INT_SETTER(MouthShop_03, MouthShop_03, "MouthShop_03")
GH_INT_SETTER(Int_ReviewShowCount, reviewShowCount, "ReviewShowCount")
GH_INT_SETTER(Int_CheckChapterClear, checkChapterClear, "CheckChapterClear")
GH_INT_SETTER(Daily_MissionCount, m_Daily_MissionCount, "Daily_MissionCount")

#undef GH_INT_SETTER

void SavedProgress::SetiAdTime() { SetiAdTime(static_cast<int>(platform::Clock().Now().ToUnixSeconds())); }

// Records the flag only. The sound player is told by a separate call, as ReadStoredProgress does
// after each mute flag.
void SavedProgress::SetbBgmMute(bool v) {
  mbBgmMute = v;
  Prefs::SetInt("BgmMute", v ? 1 : 0);
}

void SavedProgress::SetbWaveMute(bool v) {
  mbWaveMute = v;
  Prefs::SetInt("WaveMute", v ? 1 : 0);
}

// The day is stored as its number, MonDay 0 to SunDay 6 and Max 7, so the order of the enumerators
// is part of the save format, and so is the key as spelled here.
void SavedProgress::SetToDayMission_SaveData(Now_DailyMission v) {
  ToDayMission_SaveData = v;
  Prefs::SetInt("ToDyaMission_Data", static_cast<int>(v));
}

void SavedProgress::SetToDayMissionClear(bool v) {
  ToDayMissionClear = v;
  Prefs::SetInt("ToDayMission_Clearbool", v ? 1 : 0);
}

void SavedProgress::SetToDayMissionGetReward(bool v) {
  ToDayMissionGetReward = v;
  Prefs::SetInt("ToDayMission_GetReward", v ? 1 : 0);
}

// Tick counts for present-day dates are far beyond the range of an int, hence text.
void SavedProgress::StoreDate(const std::string& key, DateTime v) { Prefs::SetString(key, v.TickText()); }

void SavedProgress::SetSpinDateTime(DateTime v) {
  m_SpinDateTime = v;
  StoreDate("SpinDateTime", v);
}

void SavedProgress::SetMouthShopBuy_01_3Days(DateTime v) {
  MouthShopBuy_01_3Days = v;
  StoreDate("MouthShopBuy_01_3Days", v);
}

void SavedProgress::SetMouthShopBuy_02_3Days(DateTime v) {
  MouthShopBuy_02_3Days = v;
  StoreDate("MouthShopBuy_02_3Days", v);
}

void SavedProgress::SetMouthShopBuy_03_3Days(DateTime v) {
  MouthShopBuy_03_3Days = v;
  StoreDate("MouthShopBuy_03_3Days", v);
}

void SavedProgress::SetAttendTime(DateTime v) {
  m_AttendTime = v;
  StoreDate("AttendTime", v);
}

// No field mirrors this date; the store holds the only copy, and ReadEndGameDate goes back to it
// on each call.
void SavedProgress::StoreEndGameDate(DateTime now) { StoreDate("EndGameDate", now); }

// Unlike ReadDate, this tells "no record" apart from a real date. With the earliest date in its
// place, the time elapsed since then would come out as some two thousand years.
std::optional<platform::DateTime> SavedProgress::ReadEndGameDate() const {
  if (!Prefs::HasKey("EndGameDate")) return std::nullopt;
  const std::string text = Prefs::GetString("EndGameDate", std::string());
  if (text.empty()) return std::nullopt;
  auto d = DateTime::FromTickText(text);
  if (!d) platform::Log(platform::kLogWarning, "Stored \"EndGameDate\" is not a tick count (\"" + text + "\")");
  return d;
}

// ---- start-up read ------------------------------------------------------------------------------

void SavedProgress::ReadStoredProgress() {
  // Because the setters store what was read, a default becomes a stored value on the first run.
  // Changing a default later affects only players who do not have that key yet. Lives and their
  // countdown are the exception.
  SetiClearLevel(ReadInt("iClearLevel", 0));
  SetiCoin(ReadInt("iCoin", 1200));
  // Copies the coins just read, so it must follow SetiCoin. An earlier stored "iCoinDiff" is
  // overwritten, and both start equal, at 1200 on a first run.
  SetiCoinDiff(iCoin);
  SetSpinCount(ReadInt("SpinCount", 1));
  SetSpinCount_AD(ReadInt("SpinCount_AD", 1));
  SetLobbyBtn_AD(ReadInt("LobbyBtn_AD", 1));
  SetStartPopup_BoostADTime(ReadInt("StartPopup_BoostADTime", 1));
  SetResult_BoostADTime(ReadInt("Result_BoostADTime", 1));
  SetNoMoveAD(ReadInt("NoMoveAD", 2));
  // Starts at 0 in each run whatever was stored, while MaxContinueStage is read back.
  SetContinueStage(0);
  SetMaxContinueStage(ReadInt("MaxContinueStage", 0));
  SetStarBoxCount(ReadInt("StarCount", 0));
  SetiAdTime(ReadInt("iAdTime", 0));
  // A slot with no entry starts with 1 item, but an entry that fails its check gives 0.
  for (int i = 0; i < kItemCount; ++i) SetItemNum(i, ReadInt(ItemKey(i), 1));
  for (int i = 0; i < kBoostCount; ++i) SetBoostNum(i, ReadInt(BoostKey(i), 1));
  SetInt_ChapterNumber(ReadInt("ChapterNum", 1));
  SetRecentStageNum(ReadInt("RecentStageNum", 1));
  SetFirstAccess(ReadInt("FirstAccess", 1));
  SetInt_IsEpAllEnd(ReadInt("IsEpAllEnd", 0));
  SetFirstLobby(1);
  SetbBgmMute(ReadInt("BgmMute", 0) != 0);
  SoundPlayerSetBgmMute(mbBgmMute);
  SetbWaveMute(ReadInt("WaveMute", 0) != 0);
  SoundPlayerSetEffectMute(mbWaveMute);
  SetCheckFreeCoin(ReadInt("CheckFreeCoin", 0));

  // Lives are stored only when one is spent or credited; a negative count is repaired here.
  const int lives = ReadInt("Admission", 5);
  if (lives < 0) {
    SetInt_admission(0);
  } else {
    // Set without the setter, so a new player has 5 lives in memory while no "Admission" entry
    // exists yet.
    Admission = lives;
  }
  // With no stored countdown a full refill period is left, 1200 seconds.
  Time_Admission = ReadInt("Time_Admission", Max_Time);

  SetSpinDateTime(ReadDate("SpinDateTime"));
  SetStarPuzzleNum(ReadInt("StarPuzzleNum", 1));
  SetMouthShop_01(ReadInt("MouthShop_01", 0));
  SetMouthShopBuy_01_3Days(ReadDate("MouthShopBuy_01_3Days"));
  SetMouthShop_02(ReadInt("MouthShop_02", 0));
  SetMouthShopBuy_02_3Days(ReadDate("MouthShopBuy_02_3Days"));
  SetMouthShop_03(ReadInt("MouthShop_03", 0));
  SetMouthShopBuy_03_3Days(ReadDate("MouthShopBuy_03_3Days"));
  SetInt_ReviewShowCount(ReadInt("ReviewShowCount", 0));
}

// ---- stock --------------------------------------------------------------------------------------

int SavedProgress::GetItemNum(int _iType) const {
  if (_iType < 0 || _iType >= kItemCount) {
    platform::Log(platform::kLogWarning, "GetItemNum: no skill item " + std::to_string(_iType));
    return 0;
  }
  return iItemNum[static_cast<size_t>(_iType)];
}

void SavedProgress::SetItemNum(int _iType, int _iNum) {
  if (_iType < 0 || _iType >= kItemCount) {
    platform::Log(platform::kLogWarning, "SetItemNum: no skill item " + std::to_string(_iType));
    return;
  }
  // Field and store receive the same clamped count: a request for -3 is kept as 0 in both.
  const int n = ClampStock(_iNum);
  iItemNum[static_cast<size_t>(_iType)] = n;
  Prefs::SetInt(ItemKey(_iType), n);
}

int SavedProgress::GetBoostNum(int _index) const {
  if (_index < 0 || _index >= kBoostCount) {
    platform::Log(platform::kLogWarning, "GetBoostNum: no start boost " + std::to_string(_index));
    return 0;
  }
  return BoostNum[static_cast<size_t>(_index)];
}

void SavedProgress::SetBoostNum(int _iIndex, int Charge) {
  if (_iIndex < 0 || _iIndex >= kBoostCount) {
    platform::Log(platform::kLogWarning, "SetBoostNum: no start boost " + std::to_string(_iIndex));
    return;
  }
  const int n = ClampStock(Charge);
  BoostNum[static_cast<size_t>(_iIndex)] = n;
  Prefs::SetInt(BoostKey(_iIndex), n);
}

void SavedProgress::UseBoostNum(int _iIndex) {
  if (_iIndex < 0 || _iIndex >= kBoostCount) {
    platform::Log(platform::kLogWarning, "UseBoostNum: no start boost " + std::to_string(_iIndex));
    return;
  }
  // With none left, the count stays 0 and is stored again; the caller is not told that there was
  // nothing to use.
  SetBoostNum(_iIndex, ClampStock(static_cast<long long>(BoostNum[static_cast<size_t>(_iIndex)]) - 1));
}

void SavedProgress::PlusBoostNum(int _iIndex, int Charge) {
  if (_iIndex < 0 || _iIndex >= kBoostCount) {
    platform::Log(platform::kLogWarning, "PlusBoostNum: no start boost " + std::to_string(_iIndex));
    return;
  }
  // The sum is made in long long, as a stock near INT_MAX plus Charge would overflow an int. A
  // negative Charge lowers the stock, down to 0 at the least.
  SetBoostNum(_iIndex, ClampStock(static_cast<long long>(BoostNum[static_cast<size_t>(_iIndex)]) + Charge));
}

// ---- boss rewards -------------------------------------------------------------------------------

std::array<bool, 3> SavedProgress::IsBossStageGetReWordCount(int StageIndex) const {
  // A plain lookup: asking about a stage without a record does not add one to the map.
  auto it = BossStageReword.find(StageIndex);
  return it == BossStageReword.end() ? std::array<bool, 3>{false, false, false} : it->second;
}

void SavedProgress::SettingBossStageReWordCount_UseStage(int StageIndex, const std::array<bool, 3>& GetRewordStar) {
  BossStageReword[StageIndex] = GetRewordStar;
  // Each flag becomes one decimal digit, the first box in the units: {true, false, true} gives 1 +
  // 0 + 100 = 101.
  const int code = (GetRewordStar[0] ? 1 : 0) + 10 * (GetRewordStar[1] ? 1 : 0) + 100 * (GetRewordStar[2] ? 1 : 0);
  Prefs::SetInt(BossKey(StageIndex), code);
}

void SavedProgress::SettingStartAppBossStageWord_UseAppStart() {
  for (int stage = 1; stage <= stage_.miMaxStageNo; ++stage) {
    const std::string key = BossKey(stage);
    // Stages without an entry are left out of the map, and IsBossStageGetReWordCount answers three
    // false flags for them.
    if (!Prefs::HasKey(key)) continue;
    const int code = Prefs::GetInt(key);
    // Reverses the packing: 101 has units 1, tens 0 and lies between 100 and 199, giving {true,
    // false, true}. A code of 0, as read when the check fails, gives three false flags.
    BossStageReword[stage] = {code % 10 == 1, (code / 10) % 10 == 1, code >= 100 && code < 200};
  }
}

// ---- extra stages -------------------------------------------------------------------------------

bool SavedProgress::CheckExtraStageProgress() const {
  auto it = extraStageDic.find(static_cast<int>(stage_.nowGameType));
  if (it == extraStageDic.end()) return false;
  const ExtraStageDataClass& e = it->second;
  if (e.nowLevel < 0 || e.nowLevel >= static_cast<int>(e.levelDataArray.size())) return false;
  // Extra stages are numbered on from the normal ones: with miMaxStageNo 800 and miExtraStageNo
  // 805 the position is 5.
  const int p = stage_.miExtraStageNo - stage_.miMaxStageNo;
  // Ask this before CalcExtraStageProgress: once that has moved nowLevel on, the comparison uses
  // the next level's endNum.
  return p == e.levelDataArray[static_cast<size_t>(e.nowLevel)].endNum;
}

// A loss puts the level back to stage 0 and returns true. A win before the last stage stores the
// next stage with the moves left and returns false. A win on the last stage marks the level
// cleared, may move on to the next level, and returns true. Without data for the type or level it
// changes nothing and returns false, so false does not by itself mean that the level goes on.
bool SavedProgress::CalcExtraStageProgress(bool isClear) {
  const int typeNum = static_cast<int>(stage_.nowGameType);
  auto it = extraStageDic.find(typeNum);
  if (it == extraStageDic.end()) {
    platform::Log(platform::kLogWarning, "CalcExtraStageProgress: no extra-stage data for type " +
                                             std::to_string(typeNum));
    return false;
  }
  ExtraStageDataClass& e = it->second;
  int levelNum = e.nowLevel;
  if (levelNum < 0 || levelNum >= static_cast<int>(e.levelDataArray.size())) {
    platform::Log(platform::kLogWarning, "CalcExtraStageProgress: level " + std::to_string(levelNum) +
                                             " of extra type " + std::to_string(typeNum) + " does not exist");
    return false;
  }
  // maxClear and levelNum are working copies that go to the store at the end, so they must follow
  // each change made to the record below.
  int maxClear = e.nowClearMaxLevel;
  const int p = stage_.miExtraStageNo - stage_.miMaxStageNo;

  {
    LevelData& l = e.levelDataArray[static_cast<size_t>(levelNum)];
    if (!isClear) {
      l.remainMoveCount = 0;
      l.nowStageNum = 0;
      // The cleared mark is passed on unchanged: losing a replay does not take an earlier clear
      // away.
      ExtraStageStateSave(typeNum, levelNum, 0, 0, l.isAllClear);
    } else if (p != l.endNum) {
      // With endNum 5, a win at position 3 stores stage 4 together with the moves still left,
      // which carry over.
      l.nowStageNum = p + 1;
      l.remainMoveCount = stage_.miMoveCount;
      ExtraStageStateSave(typeNum, levelNum, p + 1, stage_.miMoveCount, l.isAllClear);
      ExtraStageLevelStateSave(typeNum, maxClear, levelNum);
      return false;
    } else {
      l.remainMoveCount = 0;
      // Only 0 is raised to 1; any other value already there is kept.
      if (l.isAllClear == 0) l.isAllClear = 1;
      l.nowStageNum = p + 1;
      ExtraStageLevelStateSave(typeNum, maxClear, levelNum);
      // Must come before levelNum moves on, or the finished level's state would be stored under
      // the next level's key.
      ExtraStageStateSave(typeNum, levelNum, p + 1, 0, l.isAllClear);
      // One clear opens at most one level; the last level does not advance.
      if (levelNum < maxClear && levelNum < e.maxLevel - 1) {
        // Replaying below the highest opened level moves only the current one: level 1 of highest
        // 3 becomes 2, and the highest stays 3.
        ++e.nowLevel;
        ++levelNum;
      } else if (levelNum >= maxClear && levelNum < e.maxLevel - 1) {
        // Clearing the highest opened level raises both: with maxLevel 5, level 3 of highest 3
        // becomes 4 of 4. Level 4 is then the last, as 4 < 4 fails, and both stay.
        ++e.nowLevel;
        e.nowClearMaxLevel = e.nowLevel;
        maxClear = e.nowLevel;
        levelNum = e.nowLevel;
      }
    }
  }
  ExtraStageLevelStateSave(typeNum, maxClear, levelNum);
  return true;
}

void SavedProgress::ExtraStageLevelStateSave(int typeNum, int maxClearLevelNum, int levelNum) {
  // For other types the level and state changes stay in memory and are gone after a restart.
  if (typeNum != 1) return;
  // The text puts the current level first, the reverse of the parameter order: maxClearLevelNum 3
  // and levelNum 2 give "2_3". A reader has to split it in that order.
  Prefs::SetString(ExtraLevelKey(typeNum), std::to_string(levelNum) + "_" + std::to_string(maxClearLevelNum));
}

void SavedProgress::ExtraStageStateSave(int typeNum, int levelNum, int stageNo, int moveCount, int IsAllClear) {
  if (typeNum != 1) return;
  auto it = extraStageDic.find(1);
  // The range check guards only the record in memory; the text below is stored even for a level
  // the table does not have.
  if (it != extraStageDic.end() && levelNum >= 0 &&
      levelNum < static_cast<int>(it->second.levelDataArray.size())) {
    LevelData& l = it->second.levelDataArray[static_cast<size_t>(levelNum)];
    l.nowStageNum = stageNo;
    l.remainMoveCount = moveCount;
    l.isAllClear = IsAllClear;
  }
  // Level 2 at stage 5 with 12 moves left and the cleared mark set gives "2_5_12_1".
  Prefs::SetString(ExtraStateKey(typeNum, levelNum), std::to_string(levelNum) + "_" + std::to_string(stageNo) +
                                                         "_" + std::to_string(moveCount) + "_" +
                                                         std::to_string(IsAllClear));
}
