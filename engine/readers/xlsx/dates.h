// Texts of workbook dates, times and durations: serial numbers in the 1900 and 1904 date systems,
// and the ISO 8601 texts of "d" cells.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessalin {

enum class DateSystem { from_1900, from_1904 };

// The text of a serial number under a date format: "YYYY-MM-DD HH:MM:SS", with ".ffffff" when the
// time has a fraction of a second; a serial from 0 up to (not including) 1 gives "HH:MM:SS" alone.
// Days count from 1899-12-30 (1900 system, where 0 < serial < 60 counts one day later) or from
// 1904-01-01. The time is rounded to the millisecond. Nothing when the date falls outside the years
// 1 to 9999 (or the serial is not finite).
std::optional<std::string> serial_date_text(double serial, DateSystem system);

// The text of a number of days under an elapsed-time format, rounded to the millisecond:
// "H:MM:SS", "1 day, H:MM:SS", "N days, H:MM:SS", ".ffffff" for a fraction of a second; a negative
// duration is negative whole days plus a positive remainder ("-1 day, 23:00:00"). Nothing when the
// number is not finite or beyond 999999999 days.
std::optional<std::string> duration_text(double days);

// The text of an ISO 8601 date ("YYYY-MM-DD"), time ("hh:mm[:ss[.f]]"), date and time (joined by
// "T" or a blank; a trailing "Z" or UTC offset is dropped) or duration ("PnWnDTnHnMnS", a leading
// minus allowed): "YYYY-MM-DD", "HH:MM:SS", "YYYY-MM-DD HH:MM:SS", or the duration text above.
// Nothing when the text is none of these, or names an impossible date or time.
std::optional<std::string> iso_8601_text(std::string_view text);

}  // namespace tessalin
