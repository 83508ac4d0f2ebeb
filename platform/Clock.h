#pragma once
// Local wall-clock dates for lives, daily resets and attendance. DateTime counts ticks of 100 ns
// since 0001-01-01 00:00 in the proleptic Gregorian calendar, with no time zone of its own: the
// clock hands out local time. Stored dates are the decimal tick count (TickText), never a
// locale-dependent text.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class Weekday { Sunday = 0, Monday = 1, Tuesday = 2, Wednesday = 3, Thursday = 4, Friday = 5, Saturday = 6 };

class DateTime {
 public:
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
  // 0001-01-01 to 9999-12-31 23:59:59.9999999.
  static constexpr int64_t kMaxTicks = 3'652'059 * kTicksPerDay - 1;
  // Ticks of 1970-01-01 00:00:00.
  static constexpr int64_t kUnixEpochTicks = 719'162 * kTicksPerDay;

  // The earliest date, tick 0.
  constexpr DateTime() = default;
  static constexpr DateTime MinValue() { return DateTime(); }
  static constexpr DateTime MaxValue() { return DateTime(kMaxTicks); }
  // Ticks outside 0 to kMaxTicks are clamped into that range.
  static constexpr DateTime FromTicks(int64_t ticks) {
    return DateTime(ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks));
  }
  // nullopt for a date or time that does not exist (2026-02-29, 24:00:00, year 0).
  static std::optional<DateTime> FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                                           int second = 0);
  // Exactly "YYYY-MM-DD HH:MM:SS"; anything else gives nullopt.
  static std::optional<DateTime> Parse(std::string_view text);
  // The decimal tick count as stored; nullopt for anything but digits in range.
  static std::optional<DateTime> FromTickText(std::string_view text);
  // Seconds since 1970-01-01 00:00, taking both dates in the same (local) time.
  static DateTime FromUnixSeconds(int64_t seconds);

  constexpr int64_t Ticks() const { return ticks_; }
  std::string TickText() const { return std::to_string(ticks_); }
  // "YYYY-MM-DD HH:MM:SS" (fractions of a second are not shown).
  std::string ToString() const;

  int Year() const;
  int Month() const;  // 1 to 12
  int Day() const;    // 1 to 31
  int Hour() const { return static_cast<int>(ticks_ % kTicksPerDay / (3600 * kTicksPerSecond)); }
  int Minute() const { return static_cast<int>(ticks_ % (3600 * kTicksPerSecond) / (60 * kTicksPerSecond)); }
  int Second() const { return static_cast<int>(ticks_ % (60 * kTicksPerSecond) / kTicksPerSecond); }
  Weekday DayOfWeek() const { return static_cast<Weekday>((ticks_ / kTicksPerDay + 1) % 7); }
  // Midnight of the same day.
  DateTime Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay); }
  // Whole days since 0001-01-01.
  int64_t DayNumber() const { return ticks_ / kTicksPerDay; }

  // Results past either end of the range are clamped to it.
  DateTime AddTicks(int64_t ticks) const;
  // Rounded to the nearest tick.
  DateTime AddSeconds(double seconds) const;
  DateTime AddDays(int64_t days) const;

  // this − other, in seconds (fractions kept).
  double SecondsSince(DateTime other) const {
    return static_cast<double>(ticks_ - other.ticks_) / static_cast<double>(kTicksPerSecond);
  }
  // Whole seconds since 1970-01-01 00:00 (rounded down).
  int64_t ToUnixSeconds() const;

  constexpr auto operator<=>(const DateTime&) const = default;

 private:
  constexpr explicit DateTime(int64_t ticks) : ticks_(ticks) {}
  int64_t ticks_ = 0;
};

// The game's wall clock. Now() is the local time of the machine unless an override is set; tests
// and the command line's clock override set it by hand.
class WallClock {
 public:
  DateTime Now() const;
  void SetOverride(DateTime now);
  void ClearOverride();
  bool HasOverride() const { return override_.has_value(); }
  // Moves the overridden time on (or back, for negative seconds). Without an override, one is set
  // to the real local time plus `seconds`.
  void Advance(double seconds);

  // The machine's local time, ignoring any override.
  static DateTime SystemNow();

 private:
  std::optional<DateTime> override_;
};

WallClock& Clock();

}  // namespace platform
