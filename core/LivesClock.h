#pragma once
// The game manager's time-driven share: lives (admission) that refill one every Max_Time seconds,
// also while the game is closed; the daily clock that resets the daily counters at a new
// calendar day and ends the 3-day shop offers; attendance and the daily mission of the day; the
// lobby advert button's countdown and the free-coin advert cooldown.
//
// The routines themselves (StartTimeSpin, Co_Admission_GameTime, AdCoolDown_Co) and
// LoadTime_Admission are members of GameManager; their bodies live in core/LivesClock.cpp.
#include <functional>
#include <string>

#include "blocks/MatchPart.h"
#include "core/SavedProgress.h"
#include "engine/Routine.h"
#include "platform/Clock.h"

class LivesClockPart {
 public:
  using DateTime = platform::DateTime;
  using Now_DailyMission = SavedProgress::Now_DailyMission;

  static constexpr int kMaxAdmission = 5;  // "MAX"
  static constexpr int adCooldown = 180;   // seconds between two free-coin adverts

  // ---- lives ------------------------------------------------------------------------------
  // true gains a life (capped at 5), false spends one (floored at 0); a spend from 5 starts the
  // countdown afresh at Max_Time. The new count is stored.
  void Admission_CreateOrEmpoly(bool PM_Admission);
  // A refill bought with coins or earned by an advert: "Effect_SuccessPurchase" and 5 lives.
  void Admission_AdsLooksOrBuyAdmission();
  // The label routine: every second of real time String_YourAdmission and String_Time.
  eng::Routine Co_String_Time();
  // Restarts the countdown and label routines (stopping earlier copies by name).
  void RestartAdmissionRoutines();

  // The pure credit for time spent away, exposed for tests: from `lives` lives and `countdown`
  // seconds to the next one, after `elapsed` seconds (already rounded) with a period of
  // `period` seconds.
  struct Credit {
    int lives;
    int countdown;
  };
  static Credit CreditAway(int lives, int countdown, long long elapsed, int period);
  // "{0} : {1}" of minutes and seconds, each two digits.
  static std::string CountdownText(int seconds);

  std::string String_YourAdmission = "5";
  std::string String_Time = "MAX";
  std::string TimeString;

  // ---- daily clock --------------------------------------------------------------------------
  // A second daily-clock copy nothing starts (kept for the label of a debug build).
  eng::Routine StartCountLabelint();
  // The new-day reset of the daily counters; nothing when `Now`'s date is not after the last.
  void DateReset_AD(DateTime Now);
  // One pass of the daily clock at `now` (time events, new-day reset, offer expiry, seconds to
  // midnight, lobby refreshes). StartTimeSpin runs it every 30 s of real time.
  void DailyClockPass(DateTime now);
  // The 3-day offers whose purchase is more than two whole days old end.
  void CheckOfferExpiry(DateTime now);
  // Attendance, offer expiry and the daily mission; the lobby's daily-reward step calls it.
  void CheckAttend();
  // Opens the attendance popup ("Prefabs/UI/AttendPopup") through sShowAttendPopup.
  void ShowAttendPopup();
  // The daily-mission check of a date: a new date (not only a new weekday) starts fresh.
  void CheckDailyMission(DateTime _NowDate);
  void Reset_ToDayMission();
  void LoadData_ToDayMission();
  void ToDayMissionPlus(Now_DailyMission _MissionDateTime);
  void ToDayMissionPlus(DailyMissionDay day) { ToDayMissionPlus(static_cast<Now_DailyMission>(static_cast<int>(day))); }
  void ToDayMissionCheck_Clear();
  void ToDayMissionCheck_Fail(bool extraStage);
  // Today as "yyyy. MM. dd", kept in DateTime_YYYYMMDD.
  std::string NowDateTime_YYYYMMDD();
  static Now_DailyMission MissionDayOf(DateTime d);

  // The hook the lobby's attendance popup fills; unset, ShowAttendPopup logs once.
  static std::function<void()> sShowAttendPopup;

  static Now_DailyMission ToDayMission;
  static int Daily_MaxMissionCount;
  int ToDayMission_RewordGold = 0;
  int Daily_MissionCount_Plus = 0;
  bool dailyTimeEventTypeA = false;
  bool dailyTimeEventTypeB = false;
  std::string DateTime_YYYYMMDD;

  // ---- adverts ------------------------------------------------------------------------------
  // Free-coin cooldown: seconds since the last free-coin advert.
  long long GetAdCooldown() const;
  // The lobby advert button's countdown, one frame of scaled time `dt` (runs while LobbyBtn_AD
  // is 0).
  void StepLobbyAdCountdown(float dt);
  // The lobby's advert label text of the countdown: minutes, " : ", seconds with two digits.
  static std::string LobbyAdLabelText(int seconds);

  int ADLookTime = 900;
  float ADLifeTime = 1.f;
  float ADCoolTime = 1.f;
  bool bAdCooldownState = true;

 private:
  bool timeEventWindowsSet_ = false;
};
