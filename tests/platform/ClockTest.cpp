/*
 * Checks the date type and the settable clock against fixed values and an independent calendar
 * walk. A tick is 100 nanoseconds counted from 0001-01-01 00:00:00, so a second is 10,000,000
 * ticks and a day 864,000,000,000. Bad text or civil fields give an empty result, while arithmetic
 * past either end of the range clamps. The override test sets a local clock, so the shared one
 * keeps its state.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"

using platform::DateTime;
using platform::Weekday;

namespace {

TEST(PlatformClock, CivilDatesAndTicks) {
  struct Case {
    int y, mo, d, h, mi, s;
    int64_t ticks;
    const char* text;
  };
  // The rows sit around leap-year exceptions: 400 divides 1600 and 2000, but not 1900. The 1970
  // row checks by hand as 719162 days * 864000000000 = 621355968000000000 ticks.
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, 0, "0001-01-01 00:00:00"},
      {1600, 3, 1, 0, 0, 0, 504646848000000000, "1600-03-01 00:00:00"},
      {1900, 2, 28, 23, 59, 59, 599317055990000000, "1900-02-28 23:59:59"},
      {1970, 1, 1, 0, 0, 0, 621355968000000000, "1970-01-01 00:00:00"},
      {2000, 2, 29, 12, 34, 56, 630874244960000000, "2000-02-29 12:34:56"},
      {2026, 12, 27, 0, 0, 0, 639339264000000000, "2026-12-27 00:00:00"},
      {9999, 12, 31, 23, 59, 59, 3155378975990000000, "9999-12-31 23:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto dt = DateTime::FromCivil(c.y, c.mo, c.d, c.h, c.mi, c.s);
    ASSERT_TRUE(dt);
    EXPECT_EQ(dt->Ticks(), c.ticks);
    EXPECT_EQ(dt->ToString(), c.text);
    auto parsed = DateTime::Parse(c.text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, *dt);
    EXPECT_EQ(dt->Year(), c.y);
    EXPECT_EQ(dt->Month(), c.mo);
    EXPECT_EQ(dt->Day(), c.d);
    EXPECT_EQ(dt->Hour(), c.h);
    EXPECT_EQ(dt->Minute(), c.mi);
    EXPECT_EQ(dt->Second(), c.s);
    // dt is compared without dereferencing, so an empty result from FromTickText fails here too.
    EXPECT_EQ(DateTime::FromTickText(dt->TickText()), dt);
  }
  EXPECT_EQ(DateTime::MinValue().Ticks(), 0);
  EXPECT_EQ(DateTime::MaxValue().ToString(), "9999-12-31 23:59:59");
}

TEST(PlatformClock, EveryDayOfTheCalendarRoundTrips) {
  // Walks 0001-01-01 to 9999-12-31 one day at a time: month lengths and leap years all come up.
  int y = 1, m = 1, d = 1;
  auto daysIn = [](int yy, int mm) {
    static const int k[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (yy % 4 == 0 && yy % 100 != 0) || yy % 400 == 0;
    return mm == 2 && leap ? 29 : k[mm - 1];
  };
  int64_t day = 0;
  int failures = 0;
  // Stops after five mismatches, because one wrong rule could otherwise report a failure for
  // millions of days.
  while (y <= 9999 && failures < 5) {
    auto dt = DateTime::FromCivil(y, m, d);
    if (!dt || dt->DayNumber() != day || dt->Year() != y || dt->Month() != m || dt->Day() != d) {
      ADD_FAILURE() << y << "-" << m << "-" << d << " day " << day;
      ++failures;
    }
    ++day;
    // daysIn must see the month being left, so the day is tested before m or y moves on. After
    // December 31, d becomes 32 and resets, then m becomes 13 and resets, and y goes up.
    if (++d > daysIn(y, m)) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
  // 9999 years * 365 = 3649635, plus 2499 - 99 + 24 = 2424 leap days, gives 3652059.
  EXPECT_EQ(day, 3652059);
}

TEST(PlatformClock, BadTextAndBadDatesAreRefused) {
  for (const char* t : {"", "2026-02-29 00:00:00", "2026-13-01 00:00:00", "2026-12-32 00:00:00",
                        "2026-12-27 24:00:00", "2026-12-27 23:60:00", "2026-12-27T00:00:00", "2026-12-27 0:00:00",
                        "0000-01-01 00:00:00", " 2026-12-27 00:00:00", "2026-12-27 00:00:00 ", "2026-1a-27 00:00:00",
                        "12/27/2026 00:00:00"}) {
    EXPECT_FALSE(DateTime::Parse(t)) << t;
  }
  // 3155378976000000000 is 3652059 whole days of ticks, the first count past 9999-12-31; the
  // twenty-digit text does not even fit in int64_t.
  for (const char* t : {"", "-5", "12a", "3155378976000000000", "99999999999999999999", " 1"}) {
    EXPECT_FALSE(DateTime::FromTickText(t)) << t;
  }
  EXPECT_FALSE(DateTime::FromCivil(2026, 2, 29));
  EXPECT_TRUE(DateTime::FromCivil(2024, 2, 29));
  EXPECT_FALSE(DateTime::FromCivil(1900, 2, 29));
}

TEST(PlatformClock, ArithmeticAndWeekdays) {
  const DateTime eve = *DateTime::Parse("2026-12-31 23:59:30");
  EXPECT_EQ(eve.AddSeconds(30).ToString(), "2027-01-01 00:00:00");
  EXPECT_EQ(eve.AddSeconds(-0.5).AddSeconds(0.5), eve);
  // 31 days reach January 31, 28 more February 28, and the sixtieth March 1, as 2027 is no leap
  // year.
  EXPECT_EQ(eve.AddDays(60).ToString(), "2027-03-01 23:59:30");
  EXPECT_EQ(DateTime::Parse("2028-02-28 10:00:00")->AddDays(1).ToString(), "2028-02-29 10:00:00");
  EXPECT_EQ(eve.Date().ToString(), "2026-12-31 00:00:00");
  EXPECT_DOUBLE_EQ(eve.AddSeconds(1.25).SecondsSince(eve), 1.25);
  EXPECT_DOUBLE_EQ(eve.SecondsSince(eve.AddDays(1)), -86400.0);

  EXPECT_EQ(DateTime::MinValue().DayOfWeek(), Weekday::Monday);
  EXPECT_EQ(DateTime::Parse("2026-12-27 12:00:00")->DayOfWeek(), Weekday::Sunday);
  EXPECT_EQ(DateTime::Parse("2026-12-30 00:00:00")->DayOfWeek(), Weekday::Wednesday);
  EXPECT_EQ(DateTime::Parse("2027-01-02 23:59:59")->DayOfWeek(), Weekday::Saturday);

  // Past either end of the range the result stays at the end.
  EXPECT_EQ(DateTime::MinValue().AddSeconds(-1), DateTime::MinValue());
  EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
  EXPECT_EQ(DateTime::FromTicks(-7), DateTime::MinValue());
}

TEST(PlatformClock, UnixSeconds) {
  EXPECT_EQ(DateTime::Parse("1970-01-01 00:00:00")->ToUnixSeconds(), 0);
  EXPECT_EQ(DateTime::Parse("2026-12-27 00:00:00")->ToUnixSeconds(), 1798329600);
  EXPECT_EQ(DateTime::FromUnixSeconds(1798329600).ToString(), "2026-12-27 00:00:00");
  // Seconds round down, not toward zero: -0.5 gives -1, where truncation would give 0.
  EXPECT_EQ(DateTime::Parse("1970-01-01 00:00:00")->AddSeconds(-0.5).ToUnixSeconds(), -1);
  // 621355968000000000 ticks / 10,000,000 = 62135596800 seconds lie between tick 0 and 1970.
  EXPECT_EQ(DateTime::FromUnixSeconds(-62135596800).Ticks(), 0);
}

TEST(PlatformClock, WallClockOverride) {
  platform::WallClock clock;
  EXPECT_FALSE(clock.HasOverride());
  EXPECT_GE(clock.Now().Year(), 2000);
  const DateTime t = *DateTime::Parse("2026-12-27 23:59:30");
  clock.SetOverride(t);
  EXPECT_EQ(clock.Now(), t);
  clock.Advance(45);
  EXPECT_EQ(clock.Now().ToString(), "2026-12-28 00:00:15");
  clock.Advance(-86400);
  EXPECT_EQ(clock.Now().ToString(), "2026-12-27 00:00:15");
  clock.ClearOverride();
  EXPECT_FALSE(clock.HasOverride());
  // With no override set, advancing creates one an hour ahead of the system time, which leaves the
  // comparison below ample margin for the test's own running time.
  clock.Advance(3600);  // from the real time
  EXPECT_TRUE(clock.HasOverride());
  EXPECT_GT(clock.Now(), platform::WallClock::SystemNow());
  EXPECT_EQ(&platform::Clock(), &platform::Clock());
}

}  // namespace
