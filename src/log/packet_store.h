// The packet records of one connection, packed in segments of 1024 records.
//
// A segment holds its fixed-size records and blocks of the packets' bytes and texts, all taken
// from the operating system in whole pages and reserved with the memory budget first. Bytes of
// consecutive packets lie back to back in a block, and so do their texts, so a search can run
// over long stretches. Texts are kept in Latin-1 when every character of a packet's four texts
// fits, else in one byte a character when all of them are ASCII or in one 128-character block
// (paged), else in UTF-16.
//
// Records are numbered with 64-bit indexes that are never reused. Records are only appended,
// and a stored record, its bytes and its texts never move. The oldest segment may leave memory
// when the budget needs room (eviction): records below first() are gone, and accessors must
// only be given resident indexes.
//
// Threads: the store is changed and read through its own accessors on the host's thread only.
// A worker reads through a StoreSnapshot taken on the host's thread: the snapshot shares the
// segments it covers, so a segment evicted meanwhile is retired, not freed, until the last
// snapshot that holds it lets go (the worker's thread then gives its pages back).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "log/memory_budget.h"
#include "log/time_stamp.h"
#include "wire/bytes.h"

namespace qarnolog {

using RecordIndex = std::uint64_t;

// A stored host text: UTF-16, or one byte a character: Latin-1, or paged (bytes below 0x80 are
// ASCII, the others the low seven bits of a character in the page, one 128-character block such
// as Cyrillic's U+0400 to U+047F).
struct StoredText {
  const void* data = nullptr;
  std::uint32_t length = 0;  // characters
  bool wide = false;
  std::uint16_t page = 0;  // the block of a paged text; 0 for Latin-1 and UTF-16

  [[nodiscard]] bool empty() const { return length == 0; }
  // True for Latin-1: one byte a character, each its own code.
  [[nodiscard]] bool latin1() const { return !wide && page == 0; }
  [[nodiscard]] char16_t at(std::size_t i) const {
    if (wide) return static_cast<const char16_t*>(data)[i];
    const unsigned char c = static_cast<const unsigned char*>(data)[i];
    return page != 0 && c >= 0x80 ? char16_t(page | (c & 0x7F)) : char16_t(c);
  }
  void appendTo(std::u16string& out) const;
  // The text as UTF-16: a view of the stored characters when they are UTF-16, else of
  // `scratch`, which receives them.
  [[nodiscard]] std::u16string_view utf16(std::u16string& scratch) const {
    if (wide) return {static_cast<const char16_t*>(data), length};
    scratch.clear();
    appendTo(scratch);
    return scratch;
  }
  [[nodiscard]] std::u16string toU16() const {
    std::u16string out;
    appendTo(out);
    return out;
  }
  friend bool operator==(const StoredText& a, std::u16string_view b) {
    if (a.length != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
      if (a.at(i) != b[i]) return false;
    return true;
  }
  friend bool operator==(const StoredText& a, const StoredText& b) {
    return a == std::u16string_view(b.toU16());
  }
};

// The fixed-size record of one packet (32 bytes). Its bytes and texts live in its segment.
struct TIntLogData {
  static constexpr std::uint32_t kParsed = 1u << 28;
  static constexpr std::uint32_t kWideTexts = 1u << 29;   // texts in UTF-16, else Latin-1
  static constexpr std::uint32_t kLongTexts = 1u << 30;   // four 32-bit lengths precede the texts
  static constexpr std::uint32_t kPagedTexts = 1u << 31;  // then the 16-bit page of paged texts
  static constexpr std::uint32_t kSizeMask = (1u << 28) - 1;
  static constexpr std::uint8_t kLongLength = 0xFF;

  std::int64_t TimeDir = 0;                 // arrival µs since the epoch (UTC) << 8 | direction
  const std::uint8_t* Bytes = nullptr;      // the packet's bytes
  const void* Texts = nullptr;              // Col1Text..Col4Text back to back
  std::uint32_t SizeFlags = 0;              // the byte count, and the flags above
  std::array<std::uint8_t, 4> ColLength{};  // characters, kLongLength when kLongTexts

  [[nodiscard]] std::int64_t TimeUs() const { return TimeDir >> 8; }
  [[nodiscard]] std::uint8_t Direction() const { return std::uint8_t(TimeDir & 0xFF); }
  [[nodiscard]] std::uint32_t ByteCount() const { return SizeFlags & kSizeMask; }
  [[nodiscard]] bool Parsed() const { return (SizeFlags & kParsed) != 0; }
  [[nodiscard]] ByteView bytes() const { return ByteView(Bytes, ByteCount()); }
  // Host column 0 to 3.
  [[nodiscard]] StoredText colText(int column) const;
  // All four texts back to back, and their lengths.
  [[nodiscard]] StoredText allTexts(std::array<std::uint32_t, 4>& lengths) const;
};
static_assert(sizeof(TIntLogData) == 32 || sizeof(void*) == 4);

// The time stamps a record can hold: microseconds within ±2^55 (about ±1,141 years of 1970).
inline constexpr std::int64_t kMaxStoredTimeUs = (std::int64_t(1) << 55) - 1;

class PacketSegment;

// Records [begin, end) of a store as they were when taken; any thread may read them.
class StoreSnapshot {
 public:
  StoreSnapshot() = default;
  [[nodiscard]] RecordIndex begin() const { return m_begin; }
  [[nodiscard]] RecordIndex end() const { return m_end; }
  [[nodiscard]] const TIntLogData& record(RecordIndex r) const;

 private:
  friend class PacketStore;
  RecordIndex m_begin = 0;
  RecordIndex m_end = 0;
  RecordIndex m_firstSegment = 0;  // the segment number of m_segments[0]
  std::vector<std::shared_ptr<const PacketSegment>> m_segments;
};

class PacketStore final : public EvictableStore {
 public:
  using HostTexts = std::array<std::u16string_view, 4>;
  static constexpr std::uint32_t kSegmentShift = 10;
  static constexpr RecordIndex kSegmentRecords = RecordIndex(1) << kSegmentShift;
  // The largest packet a record holds.
  static constexpr std::uint32_t kMaxByteCount = TIntLogData::kSizeMask;

  explicit PacketStore(MemoryBudget& budget = MemoryBudget::process());
  ~PacketStore() override;
  PacketStore(const PacketStore&) = delete;
  PacketStore& operator=(const PacketStore&) = delete;

  // Appends a packet that parsed as a BEX with its direction, arrival time and four column
  // texts. Returns the record index. Throws std::bad_alloc when the packet cannot be held (it
  // is larger than the memory limit or than kMaxByteCount, or the system has no memory); the
  // records stay as they were.
  RecordIndex appendParsed(std::uint8_t direction, ByteView bytes, std::int64_t timeUs,
                           const HostTexts& texts);
  // Appends a packet that does not parse: its bytes, and its direction and arrival time for
  // saving (shown as number 0, no time, direction 0), with the texts given (none from a host).
  RecordIndex appendUnparsed(ByteView bytes, std::uint8_t direction = 0, std::int64_t timeUs = 0,
                             const HostTexts& texts = {});

  // One past the last record ever appended.
  [[nodiscard]] RecordIndex size() const { return m_size; }
  // The first record still in memory; the records below it were evicted.
  [[nodiscard]] RecordIndex first() const { return m_first; }
  [[nodiscard]] RecordIndex residentCount() const { return m_size - m_first; }
  // True when no record is in memory.
  [[nodiscard]] bool empty() const { return m_size == m_first; }
  [[nodiscard]] bool resident(RecordIndex r) const { return r >= m_first && r < m_size; }

  // Accessors for a resident record index.
  [[nodiscard]] const TIntLogData& record(RecordIndex r) const;
  [[nodiscard]] ByteView bytes(RecordIndex r) const { return record(r).bytes(); }
  [[nodiscard]] bool parsed(RecordIndex r) const { return record(r).Parsed(); }
  [[nodiscard]] std::int64_t timeUs(RecordIndex r) const { return record(r).TimeUs(); }
  // The direction shown: the host's flag byte, 0 for a packet that does not parse.
  [[nodiscard]] std::uint8_t direction(RecordIndex r) const {
    return parsed(r) ? record(r).Direction() : 0;
  }
  // The packet's number in its connection, from 1; 0 for a packet that does not parse.
  [[nodiscard]] RecordIndex number(RecordIndex r) const { return parsed(r) ? r + 1 : 0; }
  // The arrival time stamp in local time; empty for a packet that does not parse. The view is
  // valid until the next call.
  [[nodiscard]] std::u16string_view timeText(RecordIndex r) const;
  // Host column 0 to 3 (column 2 holds the BEX name when the host left it empty).
  [[nodiscard]] StoredText colText(RecordIndex r, int column) const {
    return record(r).colText(column);
  }

  // Records [begin, end) for a worker; both are clamped to the resident records.
  [[nodiscard]] StoreSnapshot snapshot(RecordIndex begin, RecordIndex end) const;

  // Called after records left memory (first() moved). It may run during any store's append,
  // so it should only take note.
  void setEvictionListener(std::function<void()> listener) { m_onEvicted = std::move(listener); }

  // Bytes this store holds from the system, for measurements.
  [[nodiscard]] std::size_t memoryUsed() const { return m_reserved; }

  // EvictableStore
  [[nodiscard]] std::optional<std::uint64_t> oldestSegment() const override;
  void evictOldestSegment() override;

 private:
  RecordIndex append(std::uint32_t flags, std::uint8_t direction, ByteView bytes,
                     std::int64_t timeUs, const HostTexts& texts);
  PacketSegment& segmentOf(RecordIndex r) const {
    return *m_segments[std::size_t((r >> kSegmentShift) - m_firstSegment)];
  }

  MemoryBudget& m_budget;
  std::deque<std::shared_ptr<PacketSegment>> m_segments;
  RecordIndex m_firstSegment = 0;  // the segment number of m_segments.front()
  RecordIndex m_size = 0;
  RecordIndex m_first = 0;
  std::size_t m_reserved = 0;
  std::size_t m_bytesHint = 0;  // block sizes that suited the last full segment
  std::size_t m_textsHint = 0;
  std::uint64_t m_changes = 0;  // counts evictions, so an append sees its plan went stale
  std::function<void()> m_onEvicted;
  std::u16string m_scratch;
  mutable TimeStampClock m_clock;  // formats time stamps for display
};

}  // namespace qarnolog
