// Serial numbers, durations and ISO 8601 texts of workbook cells, turned into the program's texts.
#include "engine/readers/xlsx/dates.h"

#include <chrono>
#include <cmath>
#include <cstdint>

#include "engine/ascii.h"

namespace tessalin {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr std::int64_t kMaxDurationDays = 999'999'999;

namespace chr = std::chrono;

// The days that a serial number can name, in the proleptic Gregorian calendar.
constexpr chr::sys_days kFirstDay = chr::year{1} / 1 / 1;
constexpr chr::sys_days kLastDay = chr::year{9999} / 12 / 31;
constexpr chr::sys_days kEpoch1900 = chr::year{1899} / 12 / 30;
constexpr chr::sys_days kEpoch1904 = chr::year{1904} / 1 / 1;

// Appends `value` (not negative) in decimal, padded with zeros to `width` digits.
void append_padded(std::string& out, std::int64_t value, int width) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && n < 20);
  for (int i = n; i < width; ++i) out += '0';
  while (n > 0) out += digits[--n];
}

// "YYYY-MM-DD" of a date in the years 1 to 9999.
void append_date(std::string& out, const chr::year_month_day& date) {
  append_padded(out, static_cast<int>(date.year()), 4);
  out += '-';
  append_padded(out, static_cast<unsigned>(date.month()), 2);
  out += '-';
  append_padded(out, static_cast<unsigned>(date.day()), 2);
}

// "HH:MM:SS" (or "H:MM:SS" unpadded) of a time of day in microseconds, ".ffffff" when it has a fraction.
void append_time(std::string& out, std::int64_t us, bool pad_hours) {
  const std::int64_t seconds = us / 1'000'000;
  const std::int64_t fraction = us % 1'000'000;
  append_padded(out, seconds / 3600, pad_hours ? 2 : 1);
  out += ':';
  append_padded(out, seconds / 60 % 60, 2);
  out += ':';
  append_padded(out, seconds % 60, 2);
  if (fraction != 0) {
    out += '.';
    append_padded(out, fraction, 6);
  }
}

std::string date_part(const chr::year_month_day& date) {
  std::string out;
  append_date(out, date);
  return out;
}

std::string time_part(std::int64_t us, bool pad_hours) {
  std::string out;
  append_time(out, us, pad_hours);
  return out;
}

// A duration of whole days (negative or not) and a remainder of 0 <= us_of_day < one day.
std::optional<std::string> duration_from(std::int64_t days, std::int64_t us_of_day) {
  if (days > kMaxDurationDays || days < -kMaxDurationDays) return std::nullopt;
  std::string out;
  if (days != 0) out = std::to_string(days) + (days == 1 || days == -1 ? " day, " : " days, ");
  append_time(out, us_of_day, false);
  return out;
}

// The same from whole seconds and a fraction of 0 <= us < 1 s, negated when `negative`.
std::optional<std::string> duration_from_seconds(std::int64_t seconds, std::int64_t us, bool negative) {
  if (negative) {
    seconds = -seconds;
    us = -us;
    if (us < 0) {
      us += 1'000'000;
      --seconds;
    }
  }
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  return duration_from(days, rest * 1'000'000 + us);
}

// Splits a finite number of days into whole days (rounded down) and milliseconds of the fraction,
// rounded to the nearest (ties to even), a full day carried over.
void split_days(double value, double& day, std::int64_t& ms) {
  day = std::floor(value);
  ms = static_cast<std::int64_t>(std::nearbyint((value - day) * static_cast<double>(kMsPerDay)));
  if (ms >= kMsPerDay) {
    day += 1;
    ms -= kMsPerDay;
  }
}

// --- ISO 8601 -------------------------------------------------------------------------------------

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}
  bool done() const { return pos_ == text_.size(); }
  char peek() const { return done() ? '\0' : text_[pos_]; }
  bool take(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  // Exactly `count` digits.
  bool fixed(int count, unsigned& out) {
    if (text_.size() - pos_ < static_cast<std::size_t>(count)) return false;
    out = 0;
    for (int i = 0; i < count; ++i) {
      const char c = text_[pos_ + static_cast<std::size_t>(i)];
      if (c < '0' || c > '9') return false;
      out = out * 10 + static_cast<unsigned>(c - '0');
    }
    pos_ += static_cast<std::size_t>(count);
    return true;
  }
  // One to nine digits; false (nothing taken) when there is no digit.
  bool number(std::int64_t& out) {
    std::size_t n = 0;
    out = 0;
    while (pos_ + n < text_.size() && text_[pos_ + n] >= '0' && text_[pos_ + n] <= '9') {
      if (n == 9) return false;
      out = out * 10 + (text_[pos_ + n] - '0');
      ++n;
    }
    pos_ += n;
    return n > 0;
  }
  // The digits after a decimal point as microseconds (further digits are cut off); false when none.
  bool fraction_us(std::int64_t& us) {
    std::size_t n = 0;
    us = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      if (n < 6) us = us * 10 + (text_[pos_] - '0');
      ++n;
      ++pos_;
    }
    for (std::size_t i = n; i < 6; ++i) us *= 10;
    return n > 0;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// hh:mm[:ss[.f]] and an optional zone (Z, ±hh, ±hh:mm, ±hhmm), which is dropped.
bool scan_time(Scanner& s, std::int64_t& us) {
  unsigned hour, minute, second = 0;
  if (!s.fixed(2, hour) || !s.take(':') || !s.fixed(2, minute)) return false;
  std::int64_t fraction = 0;
  if (s.take(':')) {
    if (!s.fixed(2, second)) return false;
    if ((s.take('.') || s.take(',')) && !s.fraction_us(fraction)) return false;
  }
  if (hour > 23 || minute > 59 || second > 59) return false;
  if (!s.take('Z') && (s.peek() == '+' || s.peek() == '-')) {
    s.take(s.peek());
    unsigned zh, zm = 0;
    if (!s.fixed(2, zh)) return false;
    if (s.take(':')) {
      if (!s.fixed(2, zm)) return false;
    } else if (!s.done() && !s.fixed(2, zm)) {
      return false;
    }
    if (zh > 23 || zm > 59) return false;
  }
  us = (static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) * 1'000'000 + fraction;
  return true;
}

// [-]P[nY][nM][nW][nD][T[nH][nM][n[.f]S]]; years and months only as zero (their length varies).
std::optional<std::string> scan_duration(Scanner& s) {
  const bool negative = s.take('-');
  if (!s.take('P')) return std::nullopt;
  std::int64_t seconds = 0;
  std::int64_t fraction_us = 0;
  bool any = false;
  bool in_time = false;
  // Designators allowed in order: date part Y M W D, time part H M S.
  const char* date_order = "YMWD";
  const char* time_order = "HMS";
  const char* next = date_order;
  while (!s.done()) {
    if (!in_time && s.take('T')) {
      in_time = true;
      next = time_order;
      if (s.done()) return std::nullopt;
      continue;
    }
    std::int64_t n;
    if (!s.number(n)) return std::nullopt;
    std::int64_t fraction = 0;
    if (in_time && (s.take('.') || s.take(','))) {
      if (!s.fraction_us(fraction) || s.peek() != 'S') return std::nullopt;
    }
    const char designator = s.peek();
    while (*next && *next != designator) ++next;
    if (!*next) return std::nullopt;
    s.take(designator);
    ++next;
    any = true;
    if (!in_time) {
      switch (designator) {
        case 'Y':
        case 'M':
          if (n != 0) return std::nullopt;
          break;
        case 'W':
          seconds += n * 7 * 86400;
          break;
        default:
          seconds += n * 86400;
          break;
      }
    } else {
      switch (designator) {
        case 'H':
          seconds += n * 3600;
          break;
        case 'M':
          seconds += n * 60;
          break;
        default:
          seconds += n;
          fraction_us = fraction;
          break;
      }
    }
  }
  if (!any) return std::nullopt;
  return duration_from_seconds(seconds, fraction_us, negative);
}

}  // namespace

std::optional<std::string> serial_date_text(double serial, DateSystem system) {
  if (!std::isfinite(serial) || std::fabs(serial) > 1e8) return std::nullopt;
  double day;
  std::int64_t ms;
  split_days(serial, day, ms);
  if (serial >= 0 && serial < 1 && day == 0) return time_part(ms * 1000, true);
  if (system == DateSystem::from_1900 && serial > 0 && serial < 60) day += 1;
  // Counted in 64 bits before it becomes a calendar day: the serial may lie far outside the calendar.
  const std::int64_t epoch =
      (system == DateSystem::from_1900 ? kEpoch1900 : kEpoch1904).time_since_epoch().count();
  const std::int64_t day_number = epoch + static_cast<std::int64_t>(day);
  if (day_number < kFirstDay.time_since_epoch().count() || day_number > kLastDay.time_since_epoch().count())
    return std::nullopt;
  std::string out;
  out.reserve(26);
  append_date(out, chr::year_month_day{chr::sys_days{chr::days{day_number}}});
  out += ' ';
  append_time(out, ms * 1000, true);
  return out;
}

std::optional<std::string> duration_text(double days) {
  if (!std::isfinite(days) || std::fabs(days) > static_cast<double>(kMaxDurationDays) + 2)
    return std::nullopt;
  double day;
  std::int64_t ms;
  split_days(days, day, ms);
  return duration_from(static_cast<std::int64_t>(day), ms * 1000);
}

std::optional<std::string> iso_8601_text(std::string_view text) {
  text = trim_xml_space(text);
  Scanner s(text);
  if (s.peek() == '-' || s.peek() == 'P') return scan_duration(s);
  // A date starts with four digits and a hyphen; a time with two digits and a colon.
  if (text.size() >= 5 && text[4] == '-') {
    unsigned year, month, day;
    if (!s.fixed(4, year) || !s.take('-') || !s.fixed(2, month) || !s.take('-') || !s.fixed(2, day)) {
      return std::nullopt;
    }
    const chr::year_month_day date_value{chr::year{static_cast<int>(year)}, chr::month{month}, chr::day{day}};
    if (year < 1 || !date_value.ok()) return std::nullopt;
    const std::string date = date_part(date_value);
    if (s.done()) return date;
    if (!s.take('T') && !s.take(' ')) return std::nullopt;
    std::int64_t us;
    if (!scan_time(s, us) || !s.done()) return std::nullopt;
    return date + " " + time_part(us, true);
  }
  std::int64_t us;
  if (!scan_time(s, us) || !s.done()) return std::nullopt;
  return time_part(us, true);
}

}  // namespace tessalin
