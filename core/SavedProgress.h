#pragma once
// The game manager's share of stored progress. Every persistent value is a property: the getter
// returns the field, the setter sets the field and stores it at once in the encrypted preference
// store. ReadStoredProgress() reads them all back at start-up.
//
// Stored dates are the decimal tick count (100 ns since 0001-01-01 00:00, local time) as text; an
// absent or empty entry reads as the earliest date.
#include <array>
#include <map>
#include <optional>
#include <string>

#include "core/ExtraStageData.h"
#include "core/StageValues.h"
#include "platform/Clock.h"

class SavedProgress {
 public:
  using DateTime = platform::DateTime;

  // The day of the daily mission; Max means none.
  enum class Now_DailyMission { MonDay = 0, TuesDay, WednesDay, ThursDay, FriDay, SaturDay, SunDay, Max };

  static constexpr int kItemCount = 4;   // skill items, by BtnSkill 0 to 3
  static constexpr int kBoostCount = 3;  // start boosts: 0 line bomb, 1 bomb, 2 colour bomb

  // `stage` is the manager's stage share; it must outlive this object.
  explicit SavedProgress(StageValues& stage) : stage_(stage) {}
  SavedProgress(const SavedProgress&) = delete;
  SavedProgress& operator=(const SavedProgress&) = delete;

  // Start-up read of every value, in order, each stored back at once through its setter. Lives
  // and their countdown are set without storing, except that a negative life count becomes 0 and
  // is stored. The mute flags are handed to the sound player as they are read.
  void ReadStoredProgress();

  // ---- properties -----------------------------------------------------------------------------
  int GetiClearLevel() const { return iClearLevel; }
  void SetiClearLevel(int v);
  int GetiCoin() const { return iCoin; }
  void SetiCoin(int v);
  int GetiCoinDiff() const { return iCoinDiff; }
  void SetiCoinDiff(int v);
  int GetSpinCount() const { return SpinCount; }
  void SetSpinCount(int v);
  int GetSpinCount_AD() const { return SpinCount_AD; }
  void SetSpinCount_AD(int v);
  int GetLobbyBtn_AD() const { return LobbyBtn_AD; }
  void SetLobbyBtn_AD(int v);
  int GetStartPopup_BoostADTime() const { return StartPopup_BoostADTime; }
  void SetStartPopup_BoostADTime(int v);
  int GetResult_BoostADTime() const { return Result_BoostADTime; }
  void SetResult_BoostADTime(int v);
  int GetNoMoveAD() const { return NoMoveAD; }
  void SetNoMoveAD(int v);
  int GetContinueStage() const { return ContinueStage; }
  void SetContinueStage(int v);
  int GetMaxContinueStage() const { return MaxContinueStage; }
  void SetMaxContinueStage(int v);
  int GetStarBoxCount() const { return mStarBoxCount; }
  void SetStarBoxCount(int v);
  int GetiAdTime() const { return iAdTime; }
  void SetiAdTime(int v);
  // iAdTime = now, in whole seconds since 1970-01-01 00:00 (local time).
  void SetiAdTime();
  int GetInt_ChapterNumber() const { return chapterNum; }
  void SetInt_ChapterNumber(int v);
  int GetRecentStageNum() const { return RecentStageNum; }
  void SetRecentStageNum(int v);
  int GetFirstAccess() const { return firstAccess; }
  void SetFirstAccess(int v);
  int GetInt_IsEpAllEnd() const { return isEpAllEnd; }
  void SetInt_IsEpAllEnd(int v);
  int GetFirstLobby() const { return firstGameLobby; }
  void SetFirstLobby(int v);
  bool GetbBgmMute() const { return mbBgmMute; }
  void SetbBgmMute(bool v);
  bool GetbWaveMute() const { return mbWaveMute; }
  void SetbWaveMute(bool v);
  int GetCheckFreeCoin() const { return checkFreeCoin; }
  void SetCheckFreeCoin(int v);
  int GetInt_admission() const { return Admission; }
  void SetInt_admission(int v);
  int GetInt_Time_Admission() const { return Time_Admission; }
  void SetInt_Time_Admission(int v);
  // The refill period of one life, seconds.
  int GetMax_Time() const { return Max_Time; }
  DateTime GetSpinDateTime() const { return m_SpinDateTime; }
  void SetSpinDateTime(DateTime v);
  int GetStarPuzzleNum() const { return mStarPuzzleNum; }
  void SetStarPuzzleNum(int v);
  int GetMouthShop_01() const { return MouthShop_01; }
  void SetMouthShop_01(int v);
  int GetMouthShop_02() const { return MouthShop_02; }
  void SetMouthShop_02(int v);
  int GetMouthShop_03() const { return MouthShop_03; }
  void SetMouthShop_03(int v);
  DateTime GetMouthShopBuy_01_3Days() const { return MouthShopBuy_01_3Days; }
  void SetMouthShopBuy_01_3Days(DateTime v);
  DateTime GetMouthShopBuy_02_3Days() const { return MouthShopBuy_02_3Days; }
  void SetMouthShopBuy_02_3Days(DateTime v);
  DateTime GetMouthShopBuy_03_3Days() const { return MouthShopBuy_03_3Days; }
  void SetMouthShopBuy_03_3Days(DateTime v);
  int GetInt_ReviewShowCount() const { return reviewShowCount; }
  void SetInt_ReviewShowCount(int v);

  // Values that the start-up read leaves alone.
  int GetInt_CheckChapterClear() const { return checkChapterClear; }
  void SetInt_CheckChapterClear(int v);
  DateTime GetAttendTime() const { return m_AttendTime; }
  void SetAttendTime(DateTime v);
  Now_DailyMission GetToDayMission_SaveData() const { return ToDayMission_SaveData; }
  void SetToDayMission_SaveData(Now_DailyMission v);
  bool GetToDayMissionClear() const { return ToDayMissionClear; }
  void SetToDayMissionClear(bool v);
  bool GetToDayMissionGetReward() const { return ToDayMissionGetReward; }
  void SetToDayMissionGetReward(bool v);
  int GetDaily_MissionCount() const { return m_Daily_MissionCount; }
  void SetDaily_MissionCount(int v);
  // Seconds to the next midnight; kept in memory only.
  int GetSpinTimeCount() const { return SpinTimeCount; }
  void SetSpinTimeCount(int v) { SpinTimeCount = v; }

  // "EndGameDate": the moment up to which the lives have been credited: stored when the game
  // goes to the background or quits, at each credit and at each tick of the life countdown.
  void StoreEndGameDate(DateTime now);
  // nullopt when absent, failing its check or not a tick count.
  std::optional<DateTime> ReadEndGameDate() const;

  // ---- stock ----------------------------------------------------------------------------------
  // Counts never go below 0. An index out of range is logged and ignored (reads give 0).
  int GetItemNum(int _iType) const;
  void SetItemNum(int _iType, int _iNum);
  int GetBoostNum(int _index) const;
  void SetBoostNum(int _iIndex, int Charge);
  void UseBoostNum(int _iIndex);
  void PlusBoostNum(int _iIndex, int Charge);

  // ---- boss rewards ---------------------------------------------------------------------------
  // The three reward-box flags of a boss stage; three false flags when it has none.
  std::array<bool, 3> IsBossStageGetReWordCount(int StageIndex) const;
  void SettingBossStageReWordCount_UseStage(int StageIndex, const std::array<bool, 3>& GetRewordStar);
  // Reloads the records of stages 1 to miMaxStageNo.
  void SettingStartAppBossStageWord_UseAppStart();
  const std::map<int, std::array<bool, 3>>& GetBossStageReword() const { return BossStageReword; }

  // ---- extra stages ---------------------------------------------------------------------------
  // True when the current extra stage is the last stage of its level.
  bool CheckExtraStageProgress() const;
  // Updates and stores the level after an extra stage ends; true when the level came to an end.
  bool CalcExtraStageProgress(bool isClear);
  // Both store only for extra type 1.
  void ExtraStageLevelStateSave(int typeNum, int maxClearLevelNum, int levelNum);
  void ExtraStageStateSave(int typeNum, int levelNum, int stageNo, int moveCount, int IsAllClear);

  // Extra type (from 1) to its record; built by the table store's extra-stage set-up.
  std::map<int, ExtraStageDataClass> extraStageDic;

 protected:
  StageValues& stage_;

  int iClearLevel = 0;
  int iCoin = 0;
  int iCoinDiff = 0;
  int SpinCount = 0;
  int SpinCount_AD = 0;
  int LobbyBtn_AD = 0;
  int StartPopup_BoostADTime = 0;
  int Result_BoostADTime = 0;
  int NoMoveAD = 0;
  int ContinueStage = 0;
  int MaxContinueStage = 0;
  int mStarBoxCount = 0;
  int iAdTime = 0;
  std::array<int, kItemCount> iItemNum{};
  std::array<int, kBoostCount> BoostNum{};
  int chapterNum = 0;
  int RecentStageNum = 0;
  int firstAccess = 0;
  int isEpAllEnd = 0;
  int firstGameLobby = 0;
  bool mbBgmMute = false;
  bool mbWaveMute = false;
  int checkFreeCoin = 0;
  int Admission = 0;
  int Time_Admission = 0;
  int Max_Time = 1200;  // seconds per life refill
  DateTime m_SpinDateTime;
  int mStarPuzzleNum = 1;
  int MouthShop_01 = 0;
  int MouthShop_02 = 0;
  int MouthShop_03 = 0;
  DateTime MouthShopBuy_01_3Days;
  DateTime MouthShopBuy_02_3Days;
  DateTime MouthShopBuy_03_3Days;
  int reviewShowCount = 0;

  int checkChapterClear = 0;
  DateTime m_AttendTime;
  Now_DailyMission ToDayMission_SaveData = Now_DailyMission::Max;
  bool ToDayMissionClear = false;
  bool ToDayMissionGetReward = false;
  int m_Daily_MissionCount = 0;
  int SpinTimeCount = 0;

  std::map<int, std::array<bool, 3>> BossStageReword;

 private:
  void StoreDate(const std::string& key, DateTime v);
};
