/*
 * Converts between calendar dates, text, Unix seconds and a single tick count, and supplies the
 * game's local time. Calendar fields go through a day number, which DaysFromCivil and
 * CivilFromDays turn from and into year, month and day. Input is range-checked before a date is
 * built and arithmetic clamps at both ends, so later code can rely on ticks between 0 and
 * kMaxTicks. WallClock answers with its override when there is one and asks the system otherwise.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace platform {

namespace {

// Days from 0001-01-01 to year-month-day (proleptic Gregorian; after H. Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from 1 March, which puts the leap day at the very end; January and February
  // therefore belong to the year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day within the March-based year, from 0. 1 March gives 2 / 5 + 0 = 0; 1 January gives (153 *
  // 10 + 2) / 5 + 0 = 306, so 0001-01-01 comes out as day 0 in the end.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // era * 146097 + doe counts from 0000-03-01; 0001-01-01 is day 306 of that count.
  return era * 146097 + static_cast<int64_t>(doe) - 306;
}

struct Civil {
  int year;
  int month;
  int day;
};

// The inverse of DaysFromCivil. Day 0 gives z = 306, doe = 306, yoe = 0 and doy = 306, then mp =
// 10, d = 1 and m = 1; the month is at most 2, so the year goes up from 0 to 1.
Civil CivilFromDays(int64_t days) {
  const int64_t z = days + 306;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365. The last term matters only on the final day of
  // a 400-year era: for doe = 146096 it gives 145999 / 365 = 399, where 146000 would give year
  // 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `n` decimal digits at `pos`; -1 when any is not a digit.
int Digits(std::string_view s, size_t pos, size_t n) {
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    // There is no bounds check here: Parse has already fixed the length at 19. Signs and spaces
    // count as non-digits.
    if (s[i] < '0' || s[i] > '9') return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

}  // namespace

std::optional<DateTime> DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
  // The month must have passed the check above, because DaysInMonth uses it as an array index.
  if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return DateTime(days * kTicksPerDay + (hour * 3600LL + minute * 60LL + second) * kTicksPerSecond);
}

std::optional<DateTime> DateTime::Parse(std::string_view t) {
  if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':') {
    return std::nullopt;
  }
  const int y = Digits(t, 0, 4), mo = Digits(t, 5, 2), d = Digits(t, 8, 2);
  const int h = Digits(t, 11, 2), mi = Digits(t, 14, 2), s = Digits(t, 17, 2);
  if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || s < 0) return std::nullopt;
  return FromCivil(y, mo, d, h, mi, s);
}

std::optional<DateTime> DateTime::FromTickText(std::string_view t) {
  if (t.empty() || t.size() > 19) return std::nullopt;
  int64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    if (v > kMaxTicks) return std::nullopt;
  }
  return DateTime(v);
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
  // The limits are worked out in seconds so that the multiplication below cannot overflow. The
  // lower one is -62135596800, which is exactly tick 0.
  const int64_t maxSeconds = (kMaxTicks - kUnixEpochTicks) / kTicksPerSecond;
  const int64_t minSeconds = -kUnixEpochTicks / kTicksPerSecond;
  if (seconds > maxSeconds) return MaxValue();
  if (seconds < minSeconds) return MinValue();
  return DateTime(kUnixEpochTicks + seconds * kTicksPerSecond);
}

int64_t DateTime::ToUnixSeconds() const {
  const int64_t d = ticks_ - kUnixEpochTicks;
  // Integer division drops towards zero, so times before 1970 are rounded by hand: one tick before
  // the epoch gives -1, not 0.
  return d >= 0 ? d / kTicksPerSecond : -((-d + kTicksPerSecond - 1) / kTicksPerSecond);
}

std::string DateTime::ToString() const {
  const Civil c = CivilFromDays(DayNumber());
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, Hour(), Minute(),
                Second());
  return buf;
}

int DateTime::Year() const { return CivilFromDays(DayNumber()).year; }
int DateTime::Month() const { return CivilFromDays(DayNumber()).month; }
int DateTime::Day() const { return CivilFromDays(DayNumber()).day; }

DateTime DateTime::AddTicks(int64_t ticks) const {
  // Compares with the room left instead of the sum, which could overflow.
  if (ticks > kMaxTicks - ticks_) return MaxValue();
  if (ticks < -ticks_) return MinValue();
  return DateTime(ticks_ + ticks);
}

DateTime DateTime::AddSeconds(double seconds) const {
  const double t = std::nearbyint(seconds * static_cast<double>(kTicksPerSecond));
  // NaN leaves the date unchanged. It and the huge values below are dealt with before the cast,
  // since converting a double outside the int64_t range is undefined.
  if (std::isnan(t)) return *this;
  if (t >= static_cast<double>(kMaxTicks)) return AddTicks(kMaxTicks);
  if (t <= -static_cast<double>(kMaxTicks)) return AddTicks(-kMaxTicks);
  return AddTicks(static_cast<int64_t>(t));
}

DateTime DateTime::AddDays(int64_t days) const {
  // One day more than the whole range spans, so larger counts are sure to clamp and smaller ones
  // can be multiplied without overflow.
  const int64_t maxDays = kMaxTicks / kTicksPerDay + 1;
  if (days > maxDays) return MaxValue();
  if (days < -maxDays) return MinValue();
  return AddTicks(days * kTicksPerDay);
}

// ---- the wall clock -----------------------------------------------------------------------------

DateTime WallClock::SystemNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  const auto sub = now - std::chrono::system_clock::from_time_t(secs);
  // A tick is 100 ns, hence the division; a negative remainder, possible if the conversion to
  // time_t rounds up, counts as 0.
  int64_t subTicks = std::chrono::duration_cast<std::chrono::nanoseconds>(sub).count() / 100;
  if (subTicks < 0) subTicks = 0;
  // A leap second (tm_sec 60) is folded into the last second of its minute.
  auto civil = DateTime::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                   local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec);
  return civil ? civil->AddTicks(subTicks) : DateTime::MinValue();
}

DateTime WallClock::Now() const { return override_ ? *override_ : SystemNow(); }

void WallClock::SetOverride(DateTime now) { override_ = now; }

void WallClock::ClearOverride() { override_.reset(); }

// The result is stored as a fixed override, so from then on the clock stands still until it is
// moved, set or cleared.
void WallClock::Advance(double seconds) { override_ = Now().AddSeconds(seconds); }

WallClock& Clock() {
  static WallClock clock;
  return clock;
}

}  // namespace platform
