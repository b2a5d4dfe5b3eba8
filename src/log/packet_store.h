// The packet records of one connection, packed: one byte arena for every packet's bytes, one
// UTF-16 arena for the host texts, filter-text arenas, and fixed-size records in blocks.
// Records are only ever appended, and nothing stored ever moves; they live as long as the store.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "log/chunked_arena.h"
#include "log/time_stamp.h"
#include "wire/bytes.h"

namespace qarnolog {

// Lower-cases a row's filter text "Time Col1 Col2 Col3 Col4" into `out` (reusing its buffer).
// The window supplies its own mapping, so that the rows and the user's pattern agree; a store
// without one keeps no filter texts.
using FilterLowering = void (*)(std::u16string_view text, std::u16string& out);

// A row's lower-cased filter text: Latin-1 when every character fits, else UTF-16.
struct FilterTextView {
  const void* data = nullptr;
  std::uint32_t length = 0;  // characters
  bool wide = false;
};

// The fixed-size record of one packet. Texts and bytes live in the store's arenas.
struct TIntLogData {
  std::int64_t TimeUs = 0;  // arrival, microseconds since the epoch (UTC)
  ArenaLocation Bytes;      // the packet's bytes
  ArenaLocation Texts;      // Col1Text in the UTF-16 arena; Col2..Col4 follow it
  ArenaLocation Filter;     // the filter text in the Latin-1 or the UTF-16 filter arena
  std::uint32_t ByteCount = 0;
  std::array<std::uint32_t, 4> ColLength{};  // UTF-16 units of Col1Text..Col4Text
  std::uint32_t FilterLength = 0;            // characters of the filter text
  std::uint8_t Direction = 0;                // the host's flag byte, also for unparsed packets
  std::uint8_t Flags = 0;                    // kParsed, kWideFilter
};

class PacketStore {
 public:
  using HostTexts = std::array<std::u16string_view, 4>;

  explicit PacketStore(FilterLowering lowering = nullptr) : m_lowering(lowering) {}

  // Appends a packet that parsed as a BEX with its direction, arrival time and four column
  // texts; with a lowering, the filter text "Time Col1 Col2 Col3 Col4" is lower-cased and kept
  // with it. Returns the record index. On failure (out of memory) throws; the records stay as
  // they were.
  std::uint32_t appendParsed(std::uint8_t direction, ByteView bytes, std::int64_t timeUs,
                             const HostTexts& texts);
  // Appends a packet that does not parse: its bytes, and its direction and arrival time for
  // saving (shown as number 0, no time, direction 0), with the texts given (none from a host).
  std::uint32_t appendUnparsed(ByteView bytes, std::uint8_t direction = 0, std::int64_t timeUs = 0,
                               const HostTexts& texts = {});

  [[nodiscard]] std::uint32_t size() const { return m_size; }
  [[nodiscard]] bool empty() const { return m_size == 0; }
  // True when no more record can be appended (the record index is 32-bit).
  [[nodiscard]] bool full() const { return m_size >= kMaxRecords; }

  // Accessors for a record index below size().
  [[nodiscard]] const TIntLogData& record(std::uint32_t r) const {
    return m_blocks[r >> kBlockShift][r & (kBlockSize - 1)];
  }
  [[nodiscard]] ByteView bytes(std::uint32_t r) const;
  [[nodiscard]] bool parsed(std::uint32_t r) const { return (record(r).Flags & kParsed) != 0; }
  // The direction shown: the host's flag byte, 0 for a packet that does not parse.
  [[nodiscard]] std::uint8_t direction(std::uint32_t r) const {
    return parsed(r) ? record(r).Direction : 0;
  }
  // The packet's number in its connection, from 1; 0 for a packet that does not parse.
  [[nodiscard]] std::uint32_t number(std::uint32_t r) const { return parsed(r) ? r + 1 : 0; }
  // The arrival time stamp in local time; empty for a packet that does not parse. The view is
  // valid until the next call.
  [[nodiscard]] std::u16string_view timeText(std::uint32_t r) const;
  // Host column 1 to 4 (column 3 holds the BEX name when the host left it empty).
  [[nodiscard]] std::u16string_view colText(std::uint32_t r, int column) const;
  // The lower-cased filter text. Empty for a packet that does not parse (no text of such a row
  // can match a trimmed pattern) and in a store without a lowering.
  [[nodiscard]] FilterTextView filterText(std::uint32_t r) const;

  // Bytes held by the arenas and records (capacity included), for measurements.
  [[nodiscard]] std::size_t memoryUsed() const;

 private:
  static constexpr std::uint8_t kParsed = 1;
  static constexpr std::uint8_t kWideFilter = 2;
  static constexpr std::uint32_t kMaxRecords = 0xFFFFFFFFu;
  static constexpr std::uint32_t kBlockShift = 12;
  static constexpr std::uint32_t kBlockSize = 1u << kBlockShift;  // records per block
  static constexpr std::size_t kChunkBytes = 1u << 20;

  std::uint32_t appendRecord(const TIntLogData& record);
  void storeTexts(TIntLogData& record, const HostTexts& texts);
  void storeFilterText(TIntLogData& record, std::u16string_view time, const HostTexts& texts);

  FilterLowering m_lowering;
  std::vector<std::unique_ptr<TIntLogData[]>> m_blocks;
  std::uint32_t m_size = 0;
  ChunkedArena<std::uint8_t, kChunkBytes> m_bytes;
  ChunkedArena<char16_t, kChunkBytes / 2> m_texts;
  ChunkedArena<char, kChunkBytes> m_latin1Filters;
  ChunkedArena<char16_t, kChunkBytes / 2> m_wideFilters;
  std::u16string m_joined;  // scratch buffers reused by every append
  std::u16string m_lowered;
  mutable TimeStampClock m_clock;  // formats time stamps for display
};

}  // namespace qarnolog
