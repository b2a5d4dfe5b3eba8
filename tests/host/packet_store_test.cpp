// The packed packet store, the filter's lower-casing, the host's wide strings and time stamps.
#include "log/packet_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>  // setenv
#include <ctime>    // tzset
#include <new>
#include <optional>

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

// Local time set to UTC, for the time stamps' texts.
void UseUtc() {
  setenv("TZ", "UTC", 1);
  tzset();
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
  UseUtc();
  MemoryBudget budget;
  PacketStore store(budget);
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
  const RecordIndex numbers[] = {1, 0, 0, 4};  // the index plus one, 0 when it did not parse
  for (RecordIndex r = 0; r < 4; ++r) EXPECT_EQ(store.number(r), numbers[r]);
  EXPECT_EQ(QStringView(store.timeText(0)), kTimeText);
  EXPECT_TRUE(store.timeText(1).empty());
  EXPECT_EQ(store.colText(0, 0), u"One");
  EXPECT_EQ(store.colText(0, 1), u"");
  EXPECT_EQ(store.colText(0, 2), u"NAME");
  EXPECT_EQ(store.colText(0, 3), std::u16string_view(u"x\u0000y", 3));
  EXPECT_EQ(store.colText(0, 4), u"");
  EXPECT_EQ(store.colText(1, 0), u"");
  EXPECT_EQ(FilterTextOf(store, 0),
            kTimeText.toString() + QStringView(u" one  name x\u0000y", 14).toString());
  EXPECT_EQ(FilterTextOf(store, 1), QString());
  EXPECT_EQ(FilterTextOf(store, 3), kTimeText.toString() + QStringLiteral("    "));
}

TEST(PacketStore, TextsAreLatin1WhenTheyFitElseUtf16) {
  UseUtc();
  MemoryBudget budget;
  PacketStore store(budget);
  const std::u16string longText(300, u'\u00E9');  // longer than a one-byte length
  store.appendParsed(1, {}, kTime, {u"CAF\u00C9", u"", u"x", u""});
  store.appendParsed(1, {}, kTime, {u"\u0421\u0415\u0420\u0412\u0415\u0420", u"", u"", u"y"});
  store.appendParsed(1, {}, kTime, {u"\u0130", u"", u"", u""});  // lower-cases to two units
  store.appendParsed(1, {}, kTime, {u"a", longText, u"b", u"\u20AC"});
  // ASCII and characters of one 128-character block, one byte each.
  store.appendParsed(1, {}, kTime, {u"\u043F\u0438\u0440-1", u"\u047F\u0400", u"", u"z"});
  // Characters of two blocks (and a surrogate pair): UTF-16.
  store.appendParsed(1, {}, kTime, {u"\u0410\u0391", u"\U0001F600", u"", u""});
  EXPECT_TRUE(store.colText(0, 0).latin1());
  EXPECT_EQ(store.colText(0, 0), u"CAF\u00C9");
  EXPECT_EQ(store.colText(0, 2), u"x");
  EXPECT_EQ(store.colText(1, 0).page, 0x0400);
  EXPECT_FALSE(store.colText(1, 0).wide);
  EXPECT_EQ(store.colText(1, 0), u"\u0421\u0415\u0420\u0412\u0415\u0420");
  EXPECT_EQ(store.colText(1, 3), u"y");
  EXPECT_EQ(store.colText(3, 1), longText);
  EXPECT_TRUE(store.colText(3, 3).wide);  // U+00E9 and U+20AC share no block
  EXPECT_EQ(store.colText(3, 3), u"\u20AC");
  EXPECT_EQ(store.colText(4, 0).toU16(), u"\u043F\u0438\u0440-1");
  EXPECT_EQ(store.colText(4, 1).toU16(), u"\u047F\u0400");
  EXPECT_EQ(store.colText(4, 3).toU16(), u"z");
  EXPECT_TRUE(store.colText(5, 0).wide);
  EXPECT_EQ(store.colText(5, 1).toU16(), u"\U0001F600");
  EXPECT_TRUE(FilterTextOf(store, 0).endsWith(u"caf\u00E9  x "));
  EXPECT_TRUE(FilterTextOf(store, 1).contains(u"\u0441\u0435\u0440\u0432\u0435\u0440"));
  EXPECT_EQ(FilterTextOf(store, 2), kTimeText.toString() + u' ' +
                                        QStringView(u"\u0130").toString().toLower() +
                                        QStringLiteral("   "));
  for (RecordIndex r = 0; r < 3; ++r) EXPECT_EQ(QStringView(store.timeText(r)), kTimeText);
}

// Time stamps beyond what a record holds are kept at its bounds; directions keep all 8 bits.
TEST(PacketStore, TimeAndDirectionShareOneWord) {
  MemoryBudget budget;
  PacketStore store(budget);
  const std::int64_t times[] = {0, -1, kTime, kMaxStoredTimeUs, INT64_MAX, INT64_MIN};
  const std::int64_t kept[] = {
      0, -1, kTime, kMaxStoredTimeUs, kMaxStoredTimeUs, -kMaxStoredTimeUs - 1};
  for (std::size_t i = 0; i < std::size(times); ++i) {
    const RecordIndex r = store.appendParsed(std::uint8_t(0xFF - i), {}, times[i], {});
    EXPECT_EQ(store.timeUs(r), kept[i]) << i;
    EXPECT_EQ(store.direction(r), 0xFF - i) << i;
  }
}

// Under a small limit the oldest segments leave memory first, across stores; numbers go on;
// a packet larger than the limit is refused; memory goes back to the budget.
TEST(PacketStore, EvictsTheOldestSegmentsOfAllStoresToStayWithinTheLimit) {
  constexpr std::uint64_t kLimit = 1u << 20;
  MemoryBudget budget(kLimit);
  std::optional<PacketStore> a(std::in_place, budget);
  PacketStore b(budget);
  int evictedA = 0, evictedB = 0;
  a->setEvictionListener([&] { ++evictedA; });
  b.setEvictionListener([&] { ++evictedB; });
  const ByteString bytes(100, 0x42);
  for (int i = 0; i < 20'000; ++i) {
    a->appendParsed(0, bytes, i, {u"alice", u"srv", u"BEX", u""});
    b.appendParsed(1, bytes, i, {u"bob", u"srv", u"BEX", u""});
    ASSERT_LE(budget.used(), kLimit);
  }
  EXPECT_EQ(a->size(), 20'000u);
  EXPECT_GT(a->first(), 0u);
  EXPECT_GT(b.first(), 0u);
  EXPECT_GT(evictedA, 0);
  EXPECT_GT(evictedB, 0);
  // Both lost about as much: neither keeps packets older than the other's oldest by a segment.
  EXPECT_LE(a->first() > b.first() ? a->first() - b.first() : b.first() - a->first(),
            PacketStore::kSegmentRecords);
  EXPECT_EQ(budget.evictedPackets(), a->first() + b.first());
  // What is resident reads back.
  for (RecordIndex r = a->first(); r < a->size(); r += 997) {
    EXPECT_EQ(a->number(r), r + 1);
    EXPECT_EQ(a->colText(r, 0), u"alice");
    EXPECT_TRUE(std::ranges::equal(a->bytes(r), bytes));
  }
  // Too large for the limit: refused, nothing changes.
  const RecordIndex size = b.size();
  EXPECT_THROW(b.appendParsed(0, ByteString(kLimit + 1, 0), 0, {}), std::bad_alloc);
  EXPECT_EQ(b.size(), size);
  a.reset();
  EXPECT_LE(budget.used(), kLimit / 2 + PacketStore::kSegmentRecords * 200);
}

// A snapshot keeps the segments it covers readable after they were evicted from the store,
// and their memory is released when it lets go.
TEST(PacketStore, SnapshotOutlivesEviction) {
  MemoryBudget budget(512u << 10);
  PacketStore store(budget);
  const ByteString bytes(64, 7);
  for (int i = 0; i < 2000; ++i) store.appendParsed(0, bytes, i, {u"x", u"", u"", u""});
  const RecordIndex first = store.first();
  StoreSnapshot snapshot = store.snapshot(first, first + 10);
  for (int i = 0; i < 20'000 && store.first() <= first; ++i)
    store.appendParsed(0, bytes, i, {u"y", u"", u"", u""});
  ASSERT_GT(store.first(), first);
  for (RecordIndex r = snapshot.begin(); r < snapshot.end(); ++r) {
    EXPECT_TRUE(std::ranges::equal(snapshot.record(r).bytes(), bytes));
    EXPECT_EQ(snapshot.record(r).colText(0), u"x");
  }
  const std::uint64_t held = budget.used();
  snapshot = StoreSnapshot();
  EXPECT_LT(budget.used(), held);
}

TEST(MemoryLimit, ParsesSizesAndRefusesTheRest) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> bytes;
  };
  const Case cases[] = {
      {"0",                     0           },
      {"512M",                  512ull << 20},
      {"512m",                  512ull << 20},
      {"4G",                    4ull << 30  },
      {"1g",                    1ull << 30  },
      {"",                      std::nullopt},
      {"M",                     std::nullopt},
      {"512",                   std::nullopt},
      {"512K",                  std::nullopt},
      {"-1G",                   std::nullopt},
      {" 4G",                   std::nullopt},
      {"4 G",                   std::nullopt},
      {"4GB",                   std::nullopt},
      {"99999999999999999999G", std::nullopt},
      {"17179869184G",          std::nullopt}, // 2^34 GiB overflows 64 bits
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMemoryLimit(c.text), c.bytes) << c.text;
  std::string warning;
  EXPECT_EQ(MemoryLimitFromEnvironment("256M", warning), 256ull << 20);
  EXPECT_TRUE(warning.empty());
  EXPECT_EQ(MemoryLimitFromEnvironment("lots", warning), DefaultMemoryLimit());
  EXPECT_NE(warning.find("QARNOLOG_MEMORY_LIMIT"), std::string::npos);
  EXPECT_EQ(MemoryLimitFromEnvironment(nullptr, warning), DefaultMemoryLimit());
  // The default is at most a quarter of the machine's memory.
  if (const auto physical = PhysicalMemoryBytes()) {
    EXPECT_LE(DefaultMemoryLimit(), *physical / 4);
  }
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
