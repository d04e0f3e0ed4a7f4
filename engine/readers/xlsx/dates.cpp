// Serial numbers, durations and ISO 8601 texts of workbook cells, turned into the program's texts.
#include "engine/readers/xlsx/dates.h"

#include <cmath>
#include <cstdint>

#include "engine/ascii.h"

namespace tessalin {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr std::int64_t kMaxDurationDays = 999'999'999;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

Civil civil_from_days(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {y + (m <= 2), m, d};
}

bool is_leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned days_in_month(std::int64_t y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

const std::int64_t kFirstDay = days_from_civil(1, 1, 1);
const std::int64_t kLastDay = days_from_civil(9999, 12, 31);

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

void append_date(std::string& out, const Civil& c) {
  append_padded(out, c.year, 4);
  out += '-';
  append_padded(out, c.month, 2);
  out += '-';
  append_padded(out, c.day, 2);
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

std::string date_part(const Civil& c) {
  std::string out;
  append_date(out, c);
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
  static const std::int64_t kEpoch1900 = days_from_civil(1899, 12, 30);
  static const std::int64_t kEpoch1904 = days_from_civil(1904, 1, 1);
  const std::int64_t z =
      (system == DateSystem::from_1900 ? kEpoch1900 : kEpoch1904) + static_cast<std::int64_t>(day);
  if (z < kFirstDay || z > kLastDay) return std::nullopt;
  std::string out;
  out.reserve(26);
  append_date(out, civil_from_days(z));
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
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month))
      return std::nullopt;
    const std::string date = date_part({year, month, day});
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
