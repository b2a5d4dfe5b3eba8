// The arrival time stamp of a packet. Stored as microseconds since the epoch (UTC); shown as the
// local time "dd/mm/yy hh:mm:ss:zzz".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qarnolog {

// Characters of a time stamp "dd/mm/yy hh:mm:ss:zzz".
inline constexpr std::size_t kTimeTextLength = 21;

// Formats a time stamp from its fields (day 1-31, month 1-12, any year, hour 0-23, minute,
// second, millisecond); the separators are fixed whatever the locale. Out-of-range fields are
// reduced to two (three) digits so the text always has kTimeTextLength characters.
void FormatTimeStamp(std::array<char16_t, kTimeTextLength>& out, int day, int month, int year,
                     int hour, int minute, int second, int millisecond);

// A moment in microseconds since the epoch as ISO 8601 in UTC with microseconds:
// "2016-12-24T09:05:07.042000Z". Years outside 0 to 9999 are written with their sign and digits.
[[nodiscard]] std::string IsoUtcText(std::int64_t unixMicroseconds);

// Produces time stamps cheaply: the local date and time down to the second are formatted once
// per second, only the milliseconds are redone for each call.
class TimeStampClock {
 public:
  // The stamp of a moment in microseconds since the epoch (UTC), in local time; the view is
  // valid until the next call.
  [[nodiscard]] std::u16string_view at(std::int64_t unixMicroseconds);

 private:
  std::int64_t m_second = INT64_MIN;
  std::array<char16_t, kTimeTextLength> m_text{};
};

}  // namespace qarnolog
