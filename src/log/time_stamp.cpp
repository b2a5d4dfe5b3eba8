// Time stamps with a per-second cache of the formatted date and time.
#include "log/time_stamp.h"

#include "log/local_time.h"

namespace qarnolog {

namespace {

// Writes the last `digits` decimal digits of the value's magnitude, right to left and zero-padded;
// higher digits and the sign are dropped, so 2024 with two digits gives "24".
void putDigits(char16_t* out, int value, int digits) {
  if (value < 0) value = -value;
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = char16_t(u'0' + value % 10);
    value /= 10;
  }
}

}  // namespace

// Fixed layout: day at 0, month at 3, two-digit year at 6, hour at 9, minute at 12, second at 15
// and milliseconds at 18, which adds up to 21 characters.
void FormatTimeStamp(std::array<char16_t, kTimeTextLength>& out, int day, int month, int year,
                     int hour, int minute, int second, int millisecond) {
  char16_t* p = out.data();
  putDigits(p + 0, day, 2);
  p[2] = u'/';
  putDigits(p + 3, month, 2);
  p[5] = u'/';
  // A negative year gives a negative remainder, and putDigits writes it by its magnitude.
  putDigits(p + 6, year % 100, 2);
  p[8] = u' ';
  putDigits(p + 9, hour, 2);
  p[11] = u':';
  putDigits(p + 12, minute, 2);
  p[14] = u':';
  putDigits(p + 15, second, 2);
  p[17] = u':';
  putDigits(p + 18, millisecond, 3);
}

std::string IsoUtcText(std::int64_t unixMicroseconds) {
  // Floor division into days and microseconds of the day, then the civil date of the day count
  // (proleptic Gregorian calendar, days since 1970-01-01).
  constexpr std::int64_t kDay = 86'400'000'000;
  std::int64_t days = unixMicroseconds / kDay;
  std::int64_t inDay = unixMicroseconds % kDay;
  // Example: -1 µs gives days 0 and inDay -1, which becomes days -1 and inDay kDay - 1, the last
  // microsecond of 1969-12-31.
  if (inDay < 0) {
    inDay += kDay;
    --days;
  }
  // Counts days from 0000-03-01, so each year starts in March and a leap day falls at a year's
  // end; era is a 400-year cycle of 146097 days and doe is the day within it.
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp counts months from March (0) to February (11).
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February end the March-based year, so they belong to the next civil year.
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);

  const auto digits = [](std::string& out, std::int64_t value, int width) {
    // The sign comes before the zero padding, so year -5 is written as "-0005".
    std::string text = std::to_string(value < 0 ? -value : value);
    if (value < 0) out += '-';
    if (int(text.size()) < width) out.append(std::size_t(width) - text.size(), '0');
    out += text;
  };
  std::string out;
  digits(out, year, 4);
  out += '-';
  digits(out, month, 2);
  out += '-';
  digits(out, day, 2);
  out += 'T';
  digits(out, inDay / 3'600'000'000, 2);
  out += ':';
  digits(out, inDay / 60'000'000 % 60, 2);
  out += ':';
  digits(out, inDay / 1'000'000 % 60, 2);
  out += '.';
  digits(out, inDay % 1'000'000, 6);
  out += 'Z';
  return out;
}

std::u16string_view TimeStampClock::at(std::int64_t unixMicroseconds) {
  // Floor division: moments before the epoch keep a millisecond in 0..999.
  std::int64_t ms = unixMicroseconds / 1000;
  // Example: -1 µs gives ms -1 here, then second 0 and millisecond -1, which become second -1 and
  // millisecond 999.
  if (unixMicroseconds % 1000 < 0) --ms;
  std::int64_t second = ms / 1000;
  std::int64_t millisecond = ms % 1000;
  if (millisecond < 0) {
    millisecond += 1000;
    second -= 1;
  }
  // The local date and time are redone only when the second changes; m_second starts at INT64_MIN,
  // so the first call always formats.
  if (second != m_second) {
    std::tm local{};
    LocalTimeOf(second, local);
    FormatTimeStamp(m_text, local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour,
                    local.tm_min, local.tm_sec, 0);
    m_second = second;
  }
  // Only the three millisecond characters change from call to call within one second.
  putDigits(m_text.data() + 18, int(millisecond), 3);
  return std::u16string_view(m_text.data(), kTimeTextLength);
}

}  // namespace qarnolog
