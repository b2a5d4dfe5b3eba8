// The packed packet store, the filter's lower-casing, the host's wide strings and time stamps.
#include "log/packet_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>  // setenv
#include <ctime>    // tzset

#include "host/wide_string.h"
#include "log/local_time.h"
#include "log/time_stamp.h"
#include "window/row_visibility.h"

namespace qarnolog {
namespace {

using namespace std::chrono;

// 2016-12-24 09:05:07.042 UTC, and how it shows under TZ=UTC.
constexpr std::int64_t kTime = 1482570307042000;
constexpr QStringView kTimeText = u"24/12/16 09:05:07:042";

// A store that keeps filter texts, with local time set to UTC.
PacketStore utcStore() {
  setenv("TZ", "UTC", 1);
  tzset();
  return PacketStore(&FilterLowering16);
}

bool isLatin1(QAnyStringView text) {
  return text.visit([](auto view) { return std::is_same_v<decltype(view), QLatin1StringView>; });
}

TEST(FilterLowerCase, MapsLikeQString) {
  const char16_t* texts[] = {u"",
                             u"LOGIN Login login",
                             u"09:05:0 [A-Z]",
                             u"\u00C0\u00DE",
                             u"\u0421\u0435\u0440\u0432\u0415\u0420",
                             u"\u0130x",
                             u"A\u0000B"};
  for (const char16_t* text : texts) {
    const QStringView view(text);
    EXPECT_EQ(FilterLowerCase(view), view.toString().toLower());
  }
  QString reused = QStringLiteral("a much longer previous content");
  FilterLowerCase(u"AB", reused);
  EXPECT_EQ(reused, QStringLiteral("ab"));
}

TEST(PacketStore, KeepsBytesTextsAndNumbers) {
  PacketStore store = utcStore();
  const std::uint8_t a[] = {1, 2, 0, 4};
  const std::uint8_t b[] = {9};
  EXPECT_EQ(
      store.appendParsed(7, a, kTime, {u"One", u"", u"NAME", std::u16string_view(u"x\u0000y", 3)}),
      0u);
  EXPECT_EQ(store.appendUnparsed(b), 1u);
  EXPECT_EQ(store.appendUnparsed({}), 2u);
  EXPECT_EQ(store.appendParsed(0, b, kTime, {u"", u"", u"", u""}), 3u);
  ASSERT_EQ(store.size(), 4u);

  EXPECT_TRUE(std::ranges::equal(store.bytes(0), a));
  EXPECT_TRUE(std::ranges::equal(store.bytes(1), b));
  EXPECT_TRUE(store.bytes(2).empty());
  EXPECT_EQ(store.direction(0), 7);
  EXPECT_EQ(store.direction(1), 0);
  const std::uint32_t numbers[] = {1, 0, 0, 4};  // the index plus one, 0 when it did not parse
  for (std::uint32_t r = 0; r < 4; ++r) EXPECT_EQ(store.number(r), numbers[r]);
  EXPECT_EQ(QStringView(store.timeText(0)), kTimeText);
  EXPECT_TRUE(store.timeText(1).empty());
  EXPECT_EQ(store.colText(0, 0), u"One");
  EXPECT_EQ(store.colText(0, 1), u"");
  EXPECT_EQ(store.colText(0, 2), u"NAME");
  EXPECT_EQ(store.colText(0, 3), std::u16string_view(u"x\u0000y", 3));
  EXPECT_EQ(store.colText(0, 4), u"");
  EXPECT_EQ(store.colText(1, 0), u"");
  EXPECT_EQ(FilterTextOf(store, 0).toString(),
            kTimeText.toString() + QStringView(u" one  name x\u0000y", 14).toString());
  EXPECT_EQ(FilterTextOf(store, 1).toString(), QString());
  EXPECT_EQ(FilterTextOf(store, 3).toString(), kTimeText.toString() + QStringLiteral("    "));
}

TEST(PacketStore, FilterTextIsLatin1WhenItFitsElseUtf16) {
  PacketStore store = utcStore();
  store.appendParsed(1, {}, kTime, {u"CAF\u00C9", u"", u"", u""});
  store.appendParsed(1, {}, kTime, {u"\u0421\u0415\u0420\u0412\u0415\u0420", u"", u"", u""});
  store.appendParsed(1, {}, kTime, {u"\u0130", u"", u"", u""});  // lower-cases to two units
  EXPECT_TRUE(isLatin1(FilterTextOf(store, 0)));
  EXPECT_TRUE(FilterTextOf(store, 0).toString().endsWith(u"caf\u00E9   "));
  EXPECT_TRUE(!isLatin1(FilterTextOf(store, 1)));
  EXPECT_TRUE(FilterTextOf(store, 1).toString().contains(u"\u0441\u0435\u0440\u0432\u0435\u0440"));
  EXPECT_EQ(FilterTextOf(store, 2).toString(), kTimeText.toString() + u' ' +
                                                   QStringView(u"\u0130").toString().toLower() +
                                                   QStringLiteral("   "));
  for (std::uint32_t r = 0; r < 3; ++r) EXPECT_EQ(QStringView(store.timeText(r)), kTimeText);
}

TEST(WideView, TakesTheLengthPrefixAndWholeUnitsOnly) {
  // Length prefix, then the units; the terminator is not what ends the text.
  alignas(4) std::uint16_t block[6] = {0, 0, u'a', 0, u'c', 0};
  const auto* text = reinterpret_cast<const QarnoLogWideChar*>(block + 2);
  const std::uint32_t lengths[] = {0, 1, 2, 5, 6};
  const qsizetype units[] = {0, 0, 1, 2, 3};
  for (std::size_t i = 0; i < std::size(lengths); ++i) {
    std::memcpy(block, &lengths[i], 4);
    EXPECT_EQ(WideView(text).size(), units[i]) << lengths[i];
  }
  EXPECT_TRUE(WideView(nullptr).isEmpty());
}

class TimeStampTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
  static std::int64_t utc(int y, int mo, int d, int h, int mi, int s, int ms) {
    const auto date = sys_days(year(y) / month(unsigned(mo)) / day(unsigned(d)));
    const auto at = date + hours(h) + minutes(mi) + seconds(s) + milliseconds(ms);
    return duration_cast<microseconds>(at.time_since_epoch()).count();
  }
};

TEST_F(TimeStampTest, FormatsLocalTimeWithFixedSeparators) {
  TimeStampClock clock;
  struct Case {
    std::int64_t at;
    const char16_t* text;
  };
  const Case cases[] = {
      {utc(2016, 12, 24, 9,  5,  7,  42),  u"24/12/16 09:05:07:042"},
      {utc(2016, 12, 24, 9,  5,  7,  999), u"24/12/16 09:05:07:999"}, // same second, cached part
      {utc(2016, 12, 24, 9,  5,  8,  0),   u"24/12/16 09:05:08:000"}, // the next second
      {utc(2000, 1,  1,  23, 59, 59, 1),   u"01/01/00 23:59:59:001"},
      {utc(1969, 12, 31, 23, 59, 59, 999), u"31/12/69 23:59:59:999"}, // before the epoch
      {utc(2016, 12, 24, 9,  5,  7,  42),  u"24/12/16 09:05:07:042"}, // back again
  };
  for (const Case& c : cases) EXPECT_EQ(QStringView(clock.at(c.at)), QStringView(c.text));
  // The system clock is read in microseconds: two readings a moment apart are close.
  const std::int64_t first = NowMicroseconds();
  EXPECT_LT(NowMicroseconds() - first, 10'000'000);
}

}  // namespace
}  // namespace qarnolog
