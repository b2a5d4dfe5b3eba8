// Packed packet records: appends copy into the arenas, accessors return views into them.
#include "log/packet_store.h"

#include <cstring>    // std::memcpy
#include <stdexcept>  // std::length_error

namespace qarnolog {

std::uint32_t PacketStore::appendRecord(const TIntLogData& record) {
  if (full()) throw std::length_error("packet store full");
  if ((m_size & (kBlockSize - 1)) == 0 && (m_size >> kBlockShift) == m_blocks.size()) {
    m_blocks.reserve(m_blocks.size() + 1);
    m_blocks.push_back(std::make_unique<TIntLogData[]>(kBlockSize));
  }
  m_blocks[m_size >> kBlockShift][m_size & (kBlockSize - 1)] = record;
  return m_size++;
}

namespace {

template <typename Arena>
ArenaLocation copyInto(Arena& arena, ByteView bytes) {
  ArenaLocation where;
  std::uint8_t* out = arena.allocate(bytes.size(), where);
  if (out != nullptr) std::memcpy(out, bytes.data(), bytes.size());
  return where;
}

}  // namespace

// A failed append (out of memory) may leave unused room in an arena, never a record that
// points at half-written data: the record is stored last.
std::uint32_t PacketStore::appendUnparsed(ByteView bytes, std::uint8_t direction,
                                          std::int64_t timeUs, const HostTexts& texts) {
  if (full()) throw std::length_error("packet store full");
  TIntLogData record;
  record.TimeUs = timeUs;
  record.Direction = direction;
  record.ByteCount = std::uint32_t(bytes.size());
  record.Bytes = copyInto(m_bytes, bytes);
  storeTexts(record, texts);
  return appendRecord(record);
}

void PacketStore::storeTexts(TIntLogData& record, const HostTexts& texts) {
  std::size_t textLength = 0;
  for (const std::u16string_view text : texts) textLength += text.size();
  char16_t* textOut = m_texts.allocate(textLength, record.Texts);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const std::u16string_view text = texts[k];
    record.ColLength[k] = std::uint32_t(text.size());
    if (!text.empty()) {
      std::memcpy(textOut, text.data(), text.size() * sizeof(char16_t));
      textOut += text.size();
    }
  }
}

std::uint32_t PacketStore::appendParsed(std::uint8_t direction, ByteView bytes, std::int64_t timeUs,
                                        const HostTexts& texts) {
  if (full()) throw std::length_error("packet store full");
  TIntLogData record;
  record.TimeUs = timeUs;
  record.Direction = direction;
  record.Flags = kParsed;
  record.ByteCount = std::uint32_t(bytes.size());
  record.Bytes = copyInto(m_bytes, bytes);
  storeTexts(record, texts);
  if (m_lowering != nullptr) storeFilterText(record, m_clock.at(timeUs), texts);
  return appendRecord(record);
}

void PacketStore::storeFilterText(TIntLogData& record, std::u16string_view time,
                                  const HostTexts& texts) {
  m_joined.assign(time);
  for (const std::u16string_view text : texts) {
    m_joined.push_back(u' ');
    m_joined.append(text);
  }
  m_lowering(m_joined, m_lowered);

  const char16_t* lowered = m_lowered.data();
  const std::size_t length = m_lowered.size();
  bool latin1 = true;
  for (std::size_t i = 0; i < length && latin1; ++i) latin1 = lowered[i] <= 0xFF;
  record.FilterLength = std::uint32_t(length);
  if (latin1) {
    char* out = m_latin1Filters.allocate(length, record.Filter);
    for (std::size_t i = 0; i < length; ++i) out[i] = char(lowered[i]);
  } else {
    record.Flags |= kWideFilter;
    char16_t* out = m_wideFilters.allocate(length, record.Filter);
    std::memcpy(out, lowered, length * sizeof(char16_t));
  }
}

ByteView PacketStore::bytes(std::uint32_t r) const {
  const TIntLogData& rec = record(r);
  return ByteView(m_bytes.at(rec.Bytes, rec.ByteCount), rec.ByteCount);
}

std::u16string_view PacketStore::timeText(std::uint32_t r) const {
  if (!parsed(r)) return {};
  return m_clock.at(record(r).TimeUs);
}

std::u16string_view PacketStore::colText(std::uint32_t r, int column) const {
  if (column < 0 || column >= 4) return {};
  const TIntLogData& rec = record(r);
  std::size_t offset = 0, total = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    if (int(k) < column) offset += rec.ColLength[k];
    total += rec.ColLength[k];
  }
  const std::uint32_t length = rec.ColLength[std::size_t(column)];
  if (length == 0) return {};
  return std::u16string_view(m_texts.at(rec.Texts, total) + offset, length);
}

FilterTextView PacketStore::filterText(std::uint32_t r) const {
  const TIntLogData& rec = record(r);
  if ((rec.Flags & kParsed) == 0 || rec.FilterLength == 0) return {};
  if ((rec.Flags & kWideFilter) != 0)
    return {m_wideFilters.at(rec.Filter, rec.FilterLength), rec.FilterLength, true};
  return {m_latin1Filters.at(rec.Filter, rec.FilterLength), rec.FilterLength, false};
}

std::size_t PacketStore::memoryUsed() const {
  return m_blocks.capacity() * sizeof(m_blocks[0]) +
         m_blocks.size() * kBlockSize * sizeof(TIntLogData) + m_bytes.memoryUsed() +
         m_texts.memoryUsed() + m_latin1Filters.memoryUsed() + m_wideFilters.memoryUsed();
}

}  // namespace qarnolog
