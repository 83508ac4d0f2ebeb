// Lives and their refill, the daily clock, attendance, the daily mission and the advert timers,
// driven by real frames with the wall clock held by hand.
#include <gtest/gtest.h>

#include <memory>

#include "core/EncryptedPlayerPrefs.h"
#include "data/schema/GameTableDailyMission_generated.h"
#include "tests/lives/LivesFixture.h"

using livestest::At;
using Prefs = EncryptedPlayerPrefs;
using Day = SavedProgress::Now_DailyMission;

namespace {

// Checks how lives, daily counters, attendance, the daily mission and advert waits follow two
// separate times: engine frames, which drive the running routines, and the wall clock, which
// stands still until a test moves it. A usual test sets values through the game manager, stores or
// sets a date, advances one of the two times, calls the pass or load under test and reads back
// both the getters and the stored preferences. The pure credit sum is tested first without an
// engine. The daily mission tests add a small table of seven rows and a popup counter on top of
// the same fixture.
class Lives : public livestest::LivesFixture {};

// Away time first pays off the running countdown, which gives one life, then each further full
// period gives another, and the rest is taken off a new period. With 2 lives, 100 s left and 3000
// s away: 100 s gives life 3, the remaining 2900 s hold two periods and 500 s, so lives reach 5
// and the countdown is 1200 - 500 = 700.
TEST(LivesCredit, AwayTimeTurnsIntoLivesAndTheNextCountdown) {
  struct Case {
    const char* what;
    int lives, countdown;
    long long elapsed;
    int wantLives, wantCountdown;
  };
  // The rows sit on the edges: an elapsed time equal to the countdown grants the life and starts a
  // full period, rather than leaving 0. Negative elapsed time is added to the countdown and cut at
  // 1200, so 100 + 50 gives 150 but 100 + 5000 gives 1200. The last row is beyond 32 bits, so the
  // sum has to be cut before it is narrowed to an int.
  const Case cases[] = {
      {"less than the countdown", 4, 100, 50, 4, 50},
      {"less than a period", 2, 1200, 1199, 2, 1},
      {"exactly the countdown", 2, 100, 100, 3, 1200},
      {"exactly one period more", 2, 100, 1300, 4, 1200},
      {"many periods", 2, 100, 3000, 5, 700},
      {"fifty minutes from a fresh countdown", 2, 1200, 3000, 4, 600},
      {"from none", 0, 1200, 2400, 2, 1200},
      {"over the cap", 1, 600, 100000, 5, 1200 - (100000 - 600) % 1200},
      {"full lives change nothing", 5, 300, 5000, 5, 300},
      {"clock set back grows the countdown", 3, 100, -50, 3, 150},
      {"clock set back past a period", 3, 100, -5000, 3, 1200},
      {"a date thousands of years ahead", 2, 100, -300'000'000'000LL, 2, 1200},
  };
  for (const Case& c : cases) {
    const LivesClockPart::Credit got = LivesClockPart::CreditAway(c.lives, c.countdown, c.elapsed, 1200);
    EXPECT_EQ(got.lives, c.wantLives) << c.what;
    EXPECT_EQ(got.countdown, c.wantCountdown) << c.what;
  }
}

// The end date must be stored before the clock moves, since the credit is the difference between
// the two. Of the 3000 s, 1200 finish the countdown and 1800 remain, which is one more period and
// 600 s: lives go from 2 to 4 with 600 s left. The preferences are read as well, to show that the
// credit was saved and not just held in memory.
TEST_F(Lives, FiftyMinutesClosedRefillTwoLives) {
  gm->SetInt_admission(2);
  gm->SetInt_Time_Admission(1200);
  gm->StoreEndGameDate();
  platform::Clock().Advance(50 * 60);
  gm->LoadTime_Admission();
  EXPECT_EQ(gm->GetInt_admission(), 4);
  EXPECT_EQ(gm->GetInt_Time_Admission(), 600);
  EXPECT_EQ(Prefs::GetInt("Admission"), 4);
  EXPECT_EQ(Prefs::GetInt("Time_Admission"), 600);
  EXPECT_TRUE(gm->IsRoutineRunning("Co_Admission_GameTime"));
  EXPECT_TRUE(gm->IsRoutineRunning("Co_String_Time"));
}

TEST_F(Lives, UnreadableEndDateGivesNoCreditButRestartsTheRoutines) {
  gm->SetInt_admission(1);
  gm->SetInt_Time_Admission(500);
  Prefs::SetString("EndGameDate", "12/22/2026 10:00:00");  // another build's text form
  // Long enough to fill the lives to 5 if the date could be read, so the single life found below
  // shows that no credit was given.
  platform::Clock().Advance(10000);
  gm->LoadTime_Admission();
  EXPECT_EQ(gm->GetInt_admission(), 1);
  EXPECT_TRUE(gm->IsRoutineRunning("Co_Admission_GameTime"));
  EXPECT_TRUE(gm->IsRoutineRunning("Co_String_Time"));
}

// Spending from full lives starts a new period, so the old 17 s are dropped for 1200. Spending
// below full must leave the countdown alone, or each stage played would push the next life further
// away.
TEST_F(Lives, SpendingAndGaining) {
  gm->SetInt_admission(5);
  gm->SetInt_Time_Admission(17);
  gm->Admission_CreateOrEmpoly(false);
  EXPECT_EQ(gm->GetInt_admission(), 4);
  EXPECT_EQ(gm->GetInt_Time_Admission(), 1200);
  EXPECT_TRUE(gm->IsRoutineRunning("Co_Admission_GameTime"));
  Seconds(3);
  gm->Admission_CreateOrEmpoly(false);  // below 5 the running countdown goes on
  EXPECT_EQ(gm->GetInt_admission(), 3);
  EXPECT_EQ(gm->GetInt_Time_Admission(), 1197);

  // The ends of the range hold: spending at 0 stays at 0 and gaining at 5 stays at 5. The advert
  // or purchase path fills up to 5 at once instead of adding one life.
  gm->SetInt_admission(0);
  gm->Admission_CreateOrEmpoly(false);
  EXPECT_EQ(gm->GetInt_admission(), 0);
  gm->SetInt_admission(5);
  gm->Admission_CreateOrEmpoly(true);
  EXPECT_EQ(gm->GetInt_admission(), 5);
  gm->SetInt_admission(2);
  gm->Admission_AdsLooksOrBuyAdmission();
  EXPECT_EQ(Prefs::GetInt("Admission"), 5);
}

// The countdown shows 0 for a whole second before the life arrives: one tick takes 1 to 0, the
// next finds 0, adds the life and sets 1200. So a period lasts one tick longer on screen than its
// number says.
TEST_F(Lives, TheTickThatFindsZeroGrantsTheLifeAndTheLabelFollows) {
  gm->SetInt_admission(3);
  gm->SetInt_Time_Admission(1);
  gm->RestartAdmissionRoutines();
  // The extra tenth of a second puts the check clearly past the one-second tick, so that frame
  // rounding can't decide the result.
  Seconds(1.1);
  EXPECT_EQ(gm->GetInt_Time_Admission(), 0);
  EXPECT_EQ(gm->GetInt_admission(), 3);
  Seconds(1);
  EXPECT_EQ(gm->GetInt_admission(), 4);
  EXPECT_EQ(gm->GetInt_Time_Admission(), 1200);
  Seconds(1);
  EXPECT_EQ(gm->String_YourAdmission, "4");
  EXPECT_EQ(gm->String_Time, "19 : 59");

  EXPECT_EQ(LivesClockPart::CountdownText(75), "01 : 15");
  // Lives are set directly, without restarting anything, so the running routines have to notice
  // the full count themselves.
  gm->SetInt_admission(5);
  Seconds(1.1);
  EXPECT_EQ(gm->String_YourAdmission, "5");
  EXPECT_EQ(gm->String_Time, "MAX");
  EXPECT_FALSE(gm->IsRoutineRunning("Co_Admission_GameTime"));  // ends by itself at 5
}

TEST_F(Lives, AClockSetBackIsCutToOnePeriodByTheCountdown) {
  // Just 10 s below a full period, so setting the clock back 600 s must carry the countdown over
  // the limit.
  gm->SetInt_admission(3);
  gm->SetInt_Time_Admission(1190);
  gm->StoreEndGameDate();
  platform::Clock().Advance(-600);
  gm->LoadTime_Admission();
  EXPECT_EQ(gm->GetInt_Time_Admission(), 1200);  // 1790, cut at the routine's first step
}

// A run killed after its start's credit (no pause, no quit) starts again: the absence it was
// credited for is not credited again, and the seconds the countdown ran are not counted twice.
TEST_F(Lives, ACrashedRunIsNeverCreditedTheSameAbsenceTwice) {
  gm->SetInt_admission(1);
  gm->SetInt_Time_Admission(1200);
  gm->StoreEndGameDate();
  // Two periods away: lives go from 1 to 3 and the countdown lands on a full 1200 again.
  platform::Clock().Advance(2400);
  gm->LoadTime_Admission();
  ASSERT_EQ(gm->GetInt_admission(), 3);
  ASSERT_EQ(gm->GetInt_Time_Admission(), 1200);
  // The wall clock has not moved since the first load, so this one must find zero seconds away.
  // That holds only if the first load replaced the stored end date; with the old date another 2400
  // s would be credited and lives would reach 5.
  gm->LoadTime_Admission();  // started again at once after a kill
  EXPECT_EQ(gm->GetInt_admission(), 3);
  EXPECT_EQ(gm->GetInt_Time_Admission(), 1200);
  // Ten seconds of play with the wall clock running, then a kill and a start 5 s later.
  for (int f = 0; f < 600; ++f) {
    // Frames don't move the held wall clock, so it is advanced by one frame's time by hand to keep
    // both times in step for 600 frames, or 10 s.
    platform::Clock().Advance(1.0 / 60);
    engine.RunFrames(1);
  }
  const int ran = gm->GetInt_Time_Admission();
  // Ten ticks would give 1190; one second is allowed for where the last tick falls.
  EXPECT_LE(ran, 1191);
  platform::Clock().Advance(5);
  gm->LoadTime_Admission();
  EXPECT_EQ(gm->GetInt_admission(), 3);
  // Just the 5 s after the kill come off. If the end date had stayed at the start of the run, the
  // 10 s already counted by the ticks would come off a second time.
  EXPECT_NEAR(gm->GetInt_Time_Admission(), ran - 5, 1);
}

TEST_F(Lives, AnEndDateFarInTheFutureKeepsTheCountdownWithinOnePeriod) {
  gm->SetInt_admission(2);
  gm->SetInt_Time_Admission(100);
  // The elapsed time becomes hugely negative, which must neither grant lives nor leave a countdown
  // of thousands of years.
  Prefs::SetString("EndGameDate", At(9999, 12, 31, 23, 0, 0).TickText());
  gm->LoadTime_Admission();
  EXPECT_EQ(gm->GetInt_admission(), 2);
  EXPECT_EQ(gm->GetInt_Time_Admission(), 1200);
  Seconds(3);
  EXPECT_EQ(gm->GetInt_Time_Admission(), 1197);
  // The future date is not kept: the next start credits from now.
  EXPECT_EQ(Prefs::GetString("EndGameDate"), platform::Clock().Now().TickText());
}

// ---- daily clock ------------------------------------------------------------------------------

void UseUpDailyCounters(GameManager* gm) {
  // Puts every daily counter on a value different from the one a reset gives, so a reset, or its
  // absence, shows in each of them.
  gm->SetSpinCount(0);
  gm->SetSpinCount_AD(0);
  gm->SetLobbyBtn_AD(0);
  gm->SetStartPopup_BoostADTime(0);
  gm->SetResult_BoostADTime(0);
  gm->SetNoMoveAD(0);
  // This one runs the other way round: used up is 1 and the daily reset brings it back to 0.
  gm->SetCheckFreeCoin(1);
}

// The reset goes by calendar date and not by 24 hours passed: the stamp is 23:50 and the pass at
// 00:00:10, barely ten minutes later, already counts as a new day. At 23:59:30 the time left to
// midnight is 30 s.
TEST_F(Lives, ANewCalendarDayResetsTheDailyCountersOnce) {
  gm->SetSpinDateTime(At(2026, 12, 22, 23, 50));
  UseUpDailyCounters(gm);
  gm->DailyClockPass(At(2026, 12, 22, 23, 59, 30));
  EXPECT_EQ(gm->GetSpinTimeCount(), 30);
  EXPECT_EQ(gm->GetSpinCount(), 0);  // still the same day

  gm->DailyClockPass(At(2026, 12, 23, 0, 0, 10));
  EXPECT_EQ(Prefs::GetInt("SpinCount"), 1);
  EXPECT_EQ(Prefs::GetInt("SpinCount_AD"), 1);
  EXPECT_EQ(Prefs::GetInt("LobbyBtn_AD"), 1);
  EXPECT_EQ(Prefs::GetInt("StartPopup_BoostADTime"), 1);
  EXPECT_EQ(Prefs::GetInt("Result_BoostADTime"), 1);
  EXPECT_EQ(Prefs::GetInt("NoMoveAD"), 2);
  EXPECT_EQ(Prefs::GetInt("CheckFreeCoin"), 0);
  EXPECT_EQ(gm->GetSpinDateTime(), At(2026, 12, 23, 0, 0, 10));

  // Used up again, so that a second reset on the same date, or one caused by an earlier date,
  // would be seen as a spin count of 1.
  UseUpDailyCounters(gm);
  gm->DailyClockPass(At(2026, 12, 23, 18, 0));  // later the same day
  EXPECT_EQ(gm->GetSpinCount(), 0);
  gm->DailyClockPass(At(2026, 12, 20, 18, 0));  // clock set back
  EXPECT_EQ(gm->GetSpinCount(), 0);
}

TEST_F(Lives, TheDailyClockRoutinePassesAtOnceAndEveryThirtySeconds) {
  // A day before the fixture's clock, so the next pass of the routine has a reset to do.
  gm->SetSpinDateTime(At(2026, 12, 21));
  UseUpDailyCounters(gm);
  // Init started the routine before the counters were used up; the next pass is due in 30 s.
  Seconds(30.1);
  EXPECT_EQ(gm->GetSpinCount(), 1);
}

// Whole days are counted with the fraction dropped: 2 days and 23 hours count as 2 and the offer
// stays, while exactly 3 days end it. An offer switched on with the minimum date as its purchase
// date counts as long past and ends too.
TEST_F(Lives, ThreeDayOffersEndAfterMoreThanTwoWholeDays) {
  const platform::DateTime now = At(2026, 12, 22, 12);
  gm->SetMouthShop_01(1);
  gm->SetMouthShopBuy_01_3Days(now.AddSeconds(-(2 * 86400 + 23 * 3600)));
  gm->SetMouthShop_02(1);
  gm->SetMouthShopBuy_02_3Days(now.AddDays(-3));
  gm->SetMouthShop_03(1);
  gm->SetMouthShopBuy_03_3Days(platform::DateTime::MinValue());
  gm->CheckOfferExpiry(now);
  EXPECT_EQ(gm->GetMouthShop_01(), 1);
  EXPECT_EQ(gm->GetMouthShop_02(), 0);
  EXPECT_EQ(gm->GetMouthShop_03(), 0);
}

// ---- attendance and the daily mission -----------------------------------------------------------

class DailyMission : public Lives {
 protected:
  // Counts calls of the popup hook, which stands in for opening the real popup.
  int attendPopups = 0;
  void SetUp() override {
    Lives::SetUp();
    // Rows are found by position, Monday first, so any rows already there must go before the seven
    // are added.
    gm->DailyMissonData.clear();
    for (int d = 0; d < 7; ++d) {
      auto row = std::make_shared<GameTableDailyMission::TableDialogT>();
      row->Index = d + 1;
      row->OnlyRead = 999;
      // Target and reward differ for each weekday, so a wrong row shows at once: Monday gets 2 and
      // 100, Tuesday 3 and 200, Saturday 7 and 600.
      row->MissionCount = 2 + d;
      row->MissionClearReward = 100 * (d + 1);
      gm->DailyMissonData.push_back(row);
    }
    LivesClockPart::sShowAttendPopup = [this] { ++attendPopups; };
  }
  void TearDown() override {
    // The hook is static and captures this fixture, so it must be cleared before the fixture goes
    // away.
    LivesClockPart::sShowAttendPopup = nullptr;
    Lives::TearDown();
  }
  // Plays the part of opening the game at a given time: the clock is set first because the
  // attendance check reads it, and the same check also loads the day's mission.
  void Open(platform::DateTime at) {
    platform::Clock().SetOverride(at);
    gm->CheckAttend();
  }
};

// The third opening comes about three hours after the second but on a new date, so the popup shows
// again.
TEST_F(DailyMission, AttendancePopupOncePerCalendarDay) {
  Open(At(2026, 12, 22, 9));
  EXPECT_EQ(attendPopups, 1);
  Open(At(2026, 12, 22, 21));
  EXPECT_EQ(attendPopups, 1);
  Open(At(2026, 12, 23, 0, 5));
  EXPECT_EQ(attendPopups, 2);
}

TEST_F(DailyMission, ProgressBelongsToOneCalendarDate) {
  Open(At(2026, 12, 22, 9));  // Tuesday
  EXPECT_EQ(LivesClockPart::ToDayMission, Day::TuesDay);
  EXPECT_EQ(LivesClockPart::Daily_MaxMissionCount, 3);
  EXPECT_EQ(gm->ToDayMission_RewordGold, 200);
  gm->SetDaily_MissionCount(2);
  gm->SetToDayMissionClear(true);
  gm->SetToDayMissionGetReward(true);

  Open(At(2026, 12, 22, 20));  // the same day keeps everything
  EXPECT_EQ(gm->GetDaily_MissionCount(), 2);
  EXPECT_TRUE(gm->GetToDayMissionClear());
  EXPECT_TRUE(gm->GetToDayMissionGetReward());

  Open(At(2026, 12, 23, 9));  // Wednesday starts fresh
  EXPECT_EQ(LivesClockPart::ToDayMission, Day::WednesDay);
  EXPECT_EQ(gm->GetDaily_MissionCount(), 0);
  EXPECT_FALSE(gm->GetToDayMissionClear());

}

// Comparing weekdays alone would take this for the same Tuesday and keep last week's progress and
// reward, so the full date has to decide.
TEST_F(DailyMission, TheSameWeekdayAWeekLaterStartsFresh) {
  Open(At(2026, 12, 22, 9));  // Tuesday
  gm->SetDaily_MissionCount(2);
  gm->SetToDayMissionClear(true);
  gm->SetToDayMissionGetReward(true);
  Open(At(2026, 12, 29, 9));  // the next Tuesday
  EXPECT_EQ(LivesClockPart::ToDayMission, Day::TuesDay);
  EXPECT_EQ(gm->GetDaily_MissionCount(), 0);
  EXPECT_FALSE(gm->GetToDayMissionClear());
  EXPECT_FALSE(gm->GetToDayMissionGetReward());
}

TEST_F(DailyMission, ClearCreditsTheStageProgressUpToTheTarget) {
  Open(At(2026, 12, 21, 9));  // Monday: target 2
  gm->SetDaily_MissionCount(1);
  // Stage progress gathers in a separate count and reaches the stored one only on a clear: 1
  // stored plus 3 gathered is 4, cut to Monday's target of 2, which also marks the mission as
  // cleared.
  for (int i = 0; i < 3; ++i) gm->ToDayMissionPlus(Day::MonDay);
  gm->ToDayMissionPlus(Day::FriDay);  // not today's mission
  EXPECT_EQ(gm->Daily_MissionCount_Plus, 3);
  gm->ToDayMissionCheck_Clear();
  EXPECT_EQ(gm->GetDaily_MissionCount(), 2);
  EXPECT_TRUE(gm->GetToDayMissionClear());
  EXPECT_EQ(Prefs::GetInt("ToDayMission_Clearbool"), 1);
  EXPECT_EQ(gm->Daily_MissionCount_Plus, 0);
}

TEST_F(DailyMission, SaturdayFailureLosesTheDaysProgressExceptInExtraStages) {
  Open(At(2026, 12, 26, 9));  // Saturday
  gm->SetDaily_MissionCount(4);
  gm->ToDayMissionPlus(Day::SaturDay);
  // With true just the progress gathered in this stage is dropped and the stored 4 remain; with
  // false the stored count goes to 0 as well.
  gm->ToDayMissionCheck_Fail(true);
  EXPECT_EQ(gm->GetDaily_MissionCount(), 4);
  EXPECT_EQ(gm->Daily_MissionCount_Plus, 0);
  gm->ToDayMissionCheck_Fail(false);
  EXPECT_EQ(gm->GetDaily_MissionCount(), 0);
}

// ---- advert timers ------------------------------------------------------------------------------

TEST_F(Lives, LobbyAdvertButtonCountsDownFifteenMinutes) {
  gm->SetLobbyBtn_AD(0);
  EXPECT_EQ(LivesClockPart::LobbyAdLabelText(gm->ADLookTime), "15 : 00");
  gm->StepLobbyAdCountdown(1.f);
  EXPECT_EQ(gm->ADLookTime, 899);
  EXPECT_EQ(LivesClockPart::LobbyAdLabelText(gm->ADLookTime), "14 : 59");
  // Starts at 1 because one step was already made above; the 899 left bring the time to 0.
  for (int i = 1; i < 900; ++i) gm->StepLobbyAdCountdown(1.f);
  EXPECT_EQ(gm->ADLookTime, 0);
  EXPECT_EQ(gm->GetLobbyBtn_AD(), 0);
  // As with lives, reaching 0 grants nothing yet: the step that finds 0 gives the button back and
  // sets the next 900 s.
  gm->StepLobbyAdCountdown(1.f);
  EXPECT_EQ(gm->GetLobbyBtn_AD(), 1);
  EXPECT_EQ(gm->ADLookTime, 900);
}

TEST_F(Lives, FreeCoinCooldownRunsThreeMinutesAfterEachAdvertOnTheNormalStart) {
  EXPECT_TRUE(gm->IsRoutineRunning("AdCoolDown_Co"));
  // The wait is measured on the wall clock, and these short runs of frames just give the routine
  // time to look at it again. That is why 179 s still hold the cooldown and one more second, 180
  // in all, ends it.
  Seconds(0.6);
  EXPECT_FALSE(gm->bAdCooldownState);  // no advert watched yet
  gm->SetiAdTime();
  Seconds(0.6);
  EXPECT_TRUE(gm->bAdCooldownState);
  platform::Clock().Advance(179);
  Seconds(0.6);
  EXPECT_TRUE(gm->bAdCooldownState);
  platform::Clock().Advance(1);
  Seconds(0.6);
  EXPECT_FALSE(gm->bAdCooldownState);
}

}  // namespace
