// Lives and their refill, the daily clock, attendance, the daily mission and the advert timers.
#include "core/LivesClock.h"

#include <cfenv>
#include <cmath>
#include <cstdio>

#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "data/SoundManager.h"
#include "data/schema/GameTableDailyMission_generated.h"
#include "engine/Log.h"
#include "engine/Widgets.h"
#include "lobby/LobbyUI.h"

using Prefs = EncryptedPlayerPrefs;

// Max means that no day is chosen yet; CheckDailyMission puts the day's mission here, and
// ToDayMissionPlus compares against it.
LivesClockPart::Now_DailyMission LivesClockPart::ToDayMission = LivesClockPart::Now_DailyMission::Max;
int LivesClockPart::Daily_MaxMissionCount = 0;
std::function<void()> LivesClockPart::sShowAttendPopup;

namespace {

// The cast is unchecked: it holds only because the part is a base of GameManager, so a
// LivesClockPart made on its own must not use these calls.
GameManager& Gm(LivesClockPart* p) { return static_cast<GameManager&>(*p); }
const GameManager& Gm(const LivesClockPart* p) { return static_cast<const GameManager&>(*p); }

// The stored date of the daily mission's day: the mission belongs to one calendar date, not to
// a weekday that comes round again.
constexpr const char* kMissionDateKey = "ToDayMission_Date";

// The lobby's refreshes, reached only when the lobby screen offers them.
template <class L>
void LobbyTimeEventIcon(L* lobby, bool shown) {
  // The requires test works only because the lobby's type is a template parameter: a lobby without
  // this member drops the call, where plain code would fail to compile.
  if constexpr (requires { lobby->SettingTimeEventIcon(shown); }) lobby->SettingTimeEventIcon(shown);
}
template <class L>
void LobbyRoulette(L* lobby) {
  if constexpr (requires { lobby->RoulletteSetting_Lobby(); }) lobby->RoulletteSetting_Lobby();
}
template <class L>
void LobbyAdButton(L* lobby) {
  if constexpr (requires { lobby->LobbyADSetting_Lobby(); }) lobby->LobbyADSetting_Lobby();
}
template <class L>
void LobbyStartDialog(L* lobby) {
  if constexpr (requires { lobby->StartLobbyDialog(); }) lobby->StartLobbyDialog();
}
template <class L>
void LobbyAdLabel(L* lobby, const std::string& text) {
  if constexpr (requires { lobby->ADLobbyLabel; }) {
    auto& label = lobby->ADLobbyLabel;
    // Both the label and its SetText are tested at compile time; whether the label is actually set
    // is tested at run time.
    if constexpr (requires { label->SetText(text); }) {
      if (label) label->SetText(text);
    }
  }
}

LobbyUI* Lobby(GameManager& gm) { return gm.mLobbyUI.get(); }

}  // namespace

// ---- lives ----------------------------------------------------------------------------------

void LivesClockPart::Admission_CreateOrEmpoly(bool PM_Admission) {
  // True adds a life and stops at kMaxAdmission; false takes one and stops at 0.
  GameManager& gm = Gm(this);
  const int n = gm.GetInt_admission();
  int next;
  if (PM_Admission) {
    next = n < kMaxAdmission ? n + 1 : kMaxAdmission;
  } else if (n <= 0) {
    next = 0;
  } else if (n == kMaxAdmission) {
    // Only the first life taken from a full set starts a new countdown. With lives already missing
    // the running countdown keeps its time, so using another life does not delay the next refill.
    gm.SetInt_Time_Admission(gm.GetMax_Time());
    // Stopped before it is started, because two copies of the routine would take two seconds off
    // the countdown every second.
    gm.StopRoutine("Co_Admission_GameTime");
    gm.StartRoutine(gm.Co_Admission_GameTime(), "Co_Admission_GameTime");
    next = kMaxAdmission - 1;
  } else {
    next = n - 1;
  }
  gm.SetInt_admission(next);
}

void LivesClockPart::Admission_AdsLooksOrBuyAdmission() {
  if (SoundManager::Exists()) SoundManager::Instance()->PlayerEffectOneShot("Effect_SuccessPurchase", 1.f);
  // The countdown needs no stop here: Co_Admission_GameTime ends itself at its next tick once it
  // finds more than 4 lives.
  Gm(this).SetInt_admission(kMaxAdmission);
}

eng::Routine GameManager::Co_Admission_GameTime() {
  // A stored countdown longer than one period is cut to Max_Time.
  if (GetInt_Time_Admission() > Max_Time) SetInt_Time_Admission(Max_Time);
  // A second passes before the first tick, so restarting the routine does not take a second off at
  // once.
  co_await eng::WaitForSecondsRealtime(1);
  for (;;) {
    if (GetInt_admission() > 4) co_return;
    // The life comes on the tick after the countdown reaches 0: from 1, one tick stores 0 and the
    // next grants the life and loads Max_Time again.
    if (GetInt_Time_Admission() != 0) {
      SetInt_Time_Admission(GetInt_Time_Admission() - 1);
    } else {
      SetInt_Time_Admission(Max_Time);
      Admission_CreateOrEmpoly(true);
    }
    // The countdown as stored is true as of now: a run that ends without a pause or a quit (a
    // crash, a kill) is credited only the time after this tick at its next start.
    StoreEndGameDate();
    co_await eng::WaitForSecondsRealtime(1);
  }
}

std::string LivesClockPart::CountdownText(int seconds) {
  // Negative times show as "00 : 00". Minutes are not carried into hours, so 3725 seconds give "62
  // : 05".
  if (seconds < 0) seconds = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d : %02d", seconds / 60, seconds % 60);
  return buf;
}

eng::Routine LivesClockPart::Co_String_Time() {
  for (;;) {
    const GameManager& gm = Gm(this);
    String_YourAdmission = std::to_string(gm.GetInt_admission());
    String_Time = gm.GetInt_admission() < kMaxAdmission ? CountdownText(gm.GetInt_Time_Admission()) : "MAX";
    TimeString = String_Time;
    co_await eng::WaitForSecondsRealtime(1);
  }
}

LivesClockPart::Credit LivesClockPart::CreditAway(int lives, int countdown, long long elapsed, int period) {
  // Example with 1 life, countdown 100, period 300 and 650 s away: the countdown ran out, which
  // leaves a rest of 550, so lives become 1 + 1 + 1 = 3 and the new countdown is 300 - 250 = 50.
  Credit c{lives, countdown};
  // A full set earns nothing, and its countdown stays as it was.
  if (lives > 4) return c;
  if (elapsed < countdown) {
    // A clock set back grows the countdown; a date far in the future (a clock set back by
    // years) must not run it past one period, where the countdown cuts it anyway.
    const long long grown = static_cast<long long>(countdown) - elapsed;
    // With countdown 100 and period 300, 60 s away leave 40; a clock set back by 500 s would give
    // 600 and is cut to 300. The comparison is made in long long, before the value is narrowed to
    // int.
    c.countdown = period > 0 && grown > period ? period : static_cast<int>(grown);
    return c;
  }
  const long long rest = elapsed - countdown;
  // The 1 is the life whose countdown ran out; each whole period in the rest adds another. The
  // test on period avoids a division by zero.
  long long n = static_cast<long long>(lives) + 1 + (period > 0 ? rest / period : 0);
  c.lives = n > kMaxAdmission ? kMaxAdmission : static_cast<int>(n);
  // When the rest is an exact multiple of the period the result is a whole period, not 0: the last
  // life was earned just now and the next one starts from the beginning.
  c.countdown = period > 0 ? static_cast<int>(period - rest % period) : 0;
  return c;
}

void GameManager::LoadTime_Admission() {
  // With no end date to read nothing is credited, but the date is still stored and the routines
  // still start below.
  if (std::optional<platform::DateTime> end = ReadEndGameDate()) {
    const double seconds = platform::Clock().Now().SecondsSince(*end);
    // To the nearest whole second, halves to even.
    std::fesetround(FE_TONEAREST);
    // llrint follows the current rounding mode, which is why the mode is set just before: 2.5 s
    // count as 2 and 3.5 s as 4.
    const long long elapsed = std::llrint(seconds);
    if (GetInt_admission() <= 4) {
      const Credit c = CreditAway(GetInt_admission(), GetInt_Time_Admission(), elapsed, Max_Time);
      if (c.lives != GetInt_admission()) SetInt_admission(c.lives);
      SetInt_Time_Admission(c.countdown);
      eng::LogInfo("Lives credited for ", elapsed, " s away: ", GetInt_admission(), ", next in ",
                   GetInt_Time_Admission(), " s");
    }
  }
  // The absence up to now is credited: the next credit counts from here, so a run that is
  // killed before its next pause or quit is never credited the same time again.
  StoreEndGameDate();
  RestartAdmissionRoutines();
}

void LivesClockPart::RestartAdmissionRoutines() {
  GameManager& gm = Gm(this);
  // A pause stops only the countdown routine, so the text routine may still be running when a
  // resume gets here. Without the stops it would run twice.
  gm.StopRoutine("Co_Admission_GameTime");
  gm.StartRoutine(gm.Co_Admission_GameTime(), "Co_Admission_GameTime");
  gm.StopRoutine("Co_String_Time");
  gm.StartRoutine(Co_String_Time(), "Co_String_Time");
}

// This version without arguments hides the inherited one of the same name, so the base has to be
// named to reach it.
void GameManager::StoreEndGameDate() { SavedProgress::StoreEndGameDate(platform::Clock().Now()); }

// ---- daily clock ----------------------------------------------------------------------------

eng::Routine GameManager::StartTimeSpin() {
  for (;;) {
    // The first pass comes before the first wait; after that a change of date is noticed within
    // about 30 seconds.
    DailyClockPass(platform::Clock().Now());
    co_await eng::WaitForSecondsRealtime(30);
  }
}

eng::Routine LivesClockPart::StartCountLabelint() {
  for (;;) {
    // Refreshes every second the same count that DailyClockPass sets only every 30 seconds.
    Gm(this).SetSpinTimeCount(86400 - 3600 * platform::Clock().Now().Hour() - 60 * platform::Clock().Now().Minute() -
                              platform::Clock().Now().Second());
    co_await eng::WaitForSecondsRealtime(1);
  }
}

void LivesClockPart::DailyClockPass(DateTime now) {
  GameManager& gm = Gm(this);
  timeEventWindowsSet_ = true;
  // The time events: window A 22:00 to 24:00, B 12:00 to 14:00. Nothing raises them; a pass
  // only clears the flags.
  const int hour = now.Hour();
  const bool inA = hour >= 22;
  const bool inB = hour >= 12 && hour < 14;
  if (inA) dailyTimeEventTypeA = false;
  if (inB) dailyTimeEventTypeB = false;
  if (!inA && !inB) dailyTimeEventTypeA = dailyTimeEventTypeB = false;
  if (gm.mSceneType == SceneType::Lobby) {
    if (LobbyUI* lobby = Lobby(gm)) LobbyTimeEventIcon(lobby, false);
  }
  // The reset comes before the spin and advert tests at the end, so on the first pass of a new day
  // those already see the new counts.
  DateReset_AD(now);
  CheckOfferExpiry(now);
  // Seconds left until midnight: 23:59:30 gives 86400 - 82800 - 3540 - 30 = 30, and midnight
  // itself gives 86400, not 0.
  gm.SetSpinTimeCount(86400 - 3600 * now.Hour() - 60 * now.Minute() - now.Second());
  if (LobbyUI* lobby = Lobby(gm)) {
    if (gm.GetSpinCount() == 0) LobbyRoulette(lobby);
    if (gm.GetLobbyBtn_AD() == 0) LobbyAdButton(lobby);
  }
}

void LivesClockPart::DateReset_AD(DateTime Now) {
  GameManager& gm = Gm(this);
  // Calendar days are compared, not spans of 24 hours: 23:59 to 00:01 is a new day. A clock set
  // back gives a negative difference and resets nothing until the date passes the stored one.
  if (Now.Date().DayNumber() - gm.GetSpinDateTime().Date().DayNumber() <= 0) return;
  gm.SetSpinCount(1);
  gm.SetCheckFreeCoin(0);
  gm.SetLobbyBtn_AD(1);
  gm.SetSpinCount_AD(1);
  gm.SetResult_BoostADTime(1);
  gm.SetNoMoveAD(2);
  gm.SetStartPopup_BoostADTime(1);
  // Marks the day as done. Without it each later pass would reset the counters again and give back
  // what the player has used.
  gm.SetSpinDateTime(Now);
  eng::LogInfo("New day ", Now.ToString(), ": daily counters reset");
}

void LivesClockPart::CheckOfferExpiry(DateTime now) {
  GameManager& gm = Gm(this);
  auto expired = [&](DateTime bought) {
    // An offer with no purchase date counts as expired, so its flag is set to 0 as well.
    if (bought == DateTime::MinValue()) return true;
    // Whole days of the time since the purchase.
    const int64_t days = (now.Ticks() - bought.Ticks()) / DateTime::kTicksPerDay;
    // The division drops the part of a day, so the offer ends at 72 hours: 71 h 59 min give 2 and
    // keep it, 72 h give 3.
    return days > 2;
  };
  if (expired(gm.GetMouthShopBuy_01_3Days())) gm.SetMouthShop_01(0);
  if (expired(gm.GetMouthShopBuy_02_3Days())) gm.SetMouthShop_02(0);
  if (expired(gm.GetMouthShopBuy_03_3Days())) gm.SetMouthShop_03(0);
}

void LivesClockPart::CheckAttend() {
  GameManager& gm = Gm(this);
  const DateTime now = platform::Clock().Now();
  // A missing or unreadable date stays the earliest one, which makes today count as a new
  // attendance day below.
  DateTime attend = DateTime::MinValue();
  const std::string text = Prefs::GetString("AttendTime", std::string());
  if (!text.empty()) {
    if (auto d = DateTime::FromTickText(text)) attend = *d;
    else eng::LogWarning("Stored \"AttendTime\" is not a date (\"", text, "\"); read as the earliest date");
  }
  gm.SetAttendTime(attend);
  CheckOfferExpiry(now);
  // Only the dates count, so a second start on the same day opens no popup, and neither does a
  // clock set back to an earlier day.
  if (now.Date() > attend.Date()) {
    gm.SetAttendTime(now);
    ShowAttendPopup();
  } else if (LobbyUI* lobby = Lobby(gm)) {
    // The lobby talk starts from here only when no attendance popup is due.
    LobbyStartDialog(lobby);
  }
  // Has to come after the attendance step, since it takes the date stored there: on a new day that
  // is now, otherwise the earlier attendance.
  CheckDailyMission(gm.GetAttendTime());
}

void LivesClockPart::ShowAttendPopup() {
  if (sShowAttendPopup) sShowAttendPopup();
  else eng::LogOnce(eng::LogLevel::Warning, "The attendance popup is not there yet; nothing opens");
}

LivesClockPart::Now_DailyMission LivesClockPart::MissionDayOf(DateTime d) {
  // The days are matched by name, so the numbering of the two enums need not agree.
  switch (d.DayOfWeek()) {
    case platform::Weekday::Monday: return Now_DailyMission::MonDay;
    case platform::Weekday::Tuesday: return Now_DailyMission::TuesDay;
    case platform::Weekday::Wednesday: return Now_DailyMission::WednesDay;
    case platform::Weekday::Thursday: return Now_DailyMission::ThursDay;
    case platform::Weekday::Friday: return Now_DailyMission::FriDay;
    case platform::Weekday::Saturday: return Now_DailyMission::SaturDay;
    case platform::Weekday::Sunday: return Now_DailyMission::SunDay;
  }
  return Now_DailyMission::Max;
}

void LivesClockPart::CheckDailyMission(DateTime _NowDate) {
  GameManager& gm = Gm(this);
  Now_DailyMission saved = Now_DailyMission::Max;
  if (Prefs::HasKey("ToDyaMission_Data")) {
    const int v = Prefs::GetInt("ToDyaMission_Data");
    // A number outside 0 to 7 becomes Max, which forces a fresh start of the mission below.
    saved = v >= 0 && v <= 7 ? static_cast<Now_DailyMission>(v) : Now_DailyMission::Max;
  }
  ToDayMission = MissionDayOf(_NowDate);
  // The same weekday a week later is another day: the stored date must match too.
  const std::string dateText = Prefs::GetString(kMissionDateKey, std::string());
  // The time of day is dropped before the comparison, so a later start on the same date matches
  // and keeps its progress.
  const bool sameDate = dateText == _NowDate.Date().TickText();
  if (saved == Now_DailyMission::Max || saved != ToDayMission || !sameDate) {
    Reset_ToDayMission();
    gm.SetToDayMission_SaveData(ToDayMission);
    Prefs::SetString(kMissionDateKey, _NowDate.Date().TickText());
  } else {
    gm.SetToDayMission_SaveData(saved);
    LoadData_ToDayMission();
  }
  const size_t day = static_cast<size_t>(ToDayMission);
  // The mission's enum value is the row's index. The size is tested first, so a short table is not
  // read past its end, and an empty row is treated like a missing one.
  if (day < gm.DailyMissonData.size() && gm.DailyMissonData[day]) {
    Daily_MaxMissionCount = gm.DailyMissonData[day]->MissionCount;
    ToDayMission_RewordGold = gm.DailyMissonData[day]->MissionClearReward;
  } else {
    eng::LogOnce(eng::LogLevel::Warning, "Daily-mission table has no row for day " + std::to_string(day) +
                                             "; today's mission has no target");
    Daily_MaxMissionCount = 0;
    ToDayMission_RewordGold = 0;
  }
}

void LivesClockPart::Reset_ToDayMission() {
  GameManager& gm = Gm(this);
  gm.SetToDayMissionClear(false);
  gm.SetToDayMissionGetReward(false);
  gm.SetDaily_MissionCount(0);
}

void LivesClockPart::LoadData_ToDayMission() {
  GameManager& gm = Gm(this);
  // A missing key is written as 0 on the way, and only a stored 1 reads as true.
  auto flag = [](const char* key) {
    if (!Prefs::HasKey(key)) {
      Prefs::SetInt(key, 0);
      return false;
    }
    return Prefs::GetInt(key) == 1;
  };
  gm.SetToDayMissionClear(flag("ToDayMission_Clearbool"));
  gm.SetToDayMissionGetReward(flag("ToDayMission_GetReward"));
  gm.SetDaily_MissionCount(Prefs::HasKey("Daily_MissionCount") ? Prefs::GetInt("Daily_MissionCount") : 0);
}

void LivesClockPart::ToDayMissionPlus(Now_DailyMission _MissionDateTime) {
  // This counts in memory only. The sum reaches the stored count in ToDayMissionCheck_Clear, while
  // ToDayMissionCheck_Fail throws it away.
  if (_MissionDateTime == ToDayMission) ++Daily_MissionCount_Plus;
}

void LivesClockPart::ToDayMissionCheck_Clear() {
  GameManager& gm = Gm(this);
  if (!gm.GetToDayMissionClear()) {
    gm.SetDaily_MissionCount(gm.GetDaily_MissionCount() + Daily_MissionCount_Plus);
    // With a target of 10, a stored 8 and 5 more, the count of 13 is cut to 10; nothing is then
    // left to do and the mission is marked cleared.
    if (gm.GetDaily_MissionCount() > Daily_MaxMissionCount) gm.SetDaily_MissionCount(Daily_MaxMissionCount);
    if (Daily_MaxMissionCount - gm.GetDaily_MissionCount() <= 0) gm.SetToDayMissionClear(true);
  }
  // Emptied even when the mission was already cleared, so that nothing is carried into a later
  // check.
  Daily_MissionCount_Plus = 0;
}

void LivesClockPart::ToDayMissionCheck_Fail(bool extraStage) {
  GameManager& gm = Gm(this);
  Daily_MissionCount_Plus = 0;
  // Saturday's mission loses its stored progress on a failure, so its count has to be reached
  // without one in between. A cleared mission and the extra stages are exempt.
  if (ToDayMission == Now_DailyMission::SaturDay && !gm.GetToDayMissionClear() && !extraStage)
    gm.SetDaily_MissionCount(0);
}

std::string LivesClockPart::NowDateTime_YYYYMMDD() {
  const DateTime now = platform::Clock().Now();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d. %02d. %02d", now.Year(), now.Month(), now.Day());
  DateTime_YYYYMMDD = buf;
  return DateTime_YYYYMMDD;
}

// ---- adverts --------------------------------------------------------------------------------

long long LivesClockPart::GetAdCooldown() const {
  // This grows with time: 60 s after the advert it is 60, and AdCoolDown_Co ends the cooldown once
  // it reaches adCooldown. A clock set back lowers it and so lengthens the cooldown.
  return platform::Clock().Now().ToUnixSeconds() - Gm(this).GetiAdTime();
}

eng::Routine GameManager::AdCoolDown_Co() {
  for (;;) {
    // Cooling down for three minutes after each free-coin advert (a new advert starts it again).
    bAdCooldownState = adCooldown - GetAdCooldown() > 0;
    co_await eng::WaitForSecondsRealtime(0.5);
  }
}

std::string LivesClockPart::LobbyAdLabelText(int seconds) {
  if (seconds < 0) seconds = 0;
  char buf[32];
  // Unlike CountdownText the minutes are not padded: 65 seconds give "1 : 05".
  std::snprintf(buf, sizeof buf, "%d : %02d", seconds / 60, seconds % 60);
  return buf;
}

void LivesClockPart::StepLobbyAdCountdown(float dt) {
  GameManager& gm = Gm(this);
  // The countdown runs only while the lobby's advert button is used up, that is, at 0.
  if (gm.GetLobbyBtn_AD() != 0) return;
  ADLifeTime -= dt;
  LobbyUI* lobby = Lobby(gm);
  // Tested before the counter is lowered, so the label shows "0 : 00" for one call, and the next
  // call loads both counters again and frees the button.
  if (ADLookTime <= 0) {
    ADLookTime = 900;
    ADLifeTime = ADCoolTime;
    if (lobby) LobbyAdLabel(lobby, "AD");
    gm.SetLobbyBtn_AD(1);
    return;
  }
  // Two counters work together: dt wears down ADLifeTime, and when that runs out ADLookTime, the
  // number on the label, loses one. However large dt is, one call takes off one at the most.
  if (ADLifeTime <= 0) {
    ADLifeTime = ADCoolTime;
    --ADLookTime;
  }
  if (lobby) LobbyAdLabel(lobby, LobbyAdLabelText(ADLookTime));
}
