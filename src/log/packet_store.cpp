// Packed packet records in segments: appends copy into the segment's blocks, accessors return
// views into them, eviction lets the oldest segment go.
#include "log/packet_store.h"

#include <algorithm>
#include <cstring>  // std::memcpy
#include <new>      // std::bad_alloc

namespace qarnolog {

void StoredText::appendTo(std::u16string& out) const {
  if (wide) {
    out.append(static_cast<const char16_t*>(data), length);
    return;
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  const std::size_t at = out.size();
  out.resize(at + length);
  if (page == 0) {
    for (std::uint32_t i = 0; i < length; ++i) out[at + i] = char16_t(bytes[i]);
    return;
  }
  for (std::uint32_t i = 0; i < length; ++i) {
    const unsigned char c = bytes[i];
    out[at + i] = c >= 0x80 ? char16_t(page | (c & 0x7F)) : char16_t(c);
  }
}

StoredText TIntLogData::allTexts(std::array<std::uint32_t, 4>& lengths) const {
  const bool wide = (SizeFlags & kWideTexts) != 0;
  const auto* texts = static_cast<const std::uint8_t*>(Texts);
  if ((SizeFlags & kLongTexts) != 0) {
    std::memcpy(lengths.data(), texts, sizeof lengths);
    texts += sizeof lengths;
  } else {
    for (std::size_t k = 0; k < 4; ++k) lengths[k] = ColLength[k];
  }
  std::uint16_t page = 0;
  if ((SizeFlags & kPagedTexts) != 0) {
    std::memcpy(&page, texts, sizeof page);
    texts += sizeof page;
  }
  return {texts, lengths[0] + lengths[1] + lengths[2] + lengths[3], wide, page};
}

StoredText TIntLogData::colText(int column) const {
  if (column < 0 || column >= 4 || Texts == nullptr) return {};
  std::array<std::uint32_t, 4> lengths{};
  const StoredText all = allTexts(lengths);
  std::size_t offset = 0;
  for (int k = 0; k < column; ++k) offset += lengths[std::size_t(k)];
  const std::uint32_t length = lengths[std::size_t(column)];
  if (length == 0) return {};
  const auto* base = static_cast<const std::uint8_t*>(all.data);
  return {base + offset * (all.wide ? 2 : 1), length, all.wide, all.page};
}

// One segment: up to 1024 records and the blocks that hold their bytes and texts. Its memory is
// reserved with the budget before it is taken, and given back when the last owner (the store,
// or a snapshot on a worker) lets it go.
class PacketSegment {
 public:
  struct Block {
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
  };

  PacketSegment(MemoryBudget& budget, RecordIndex base, std::uint32_t capacity,
                std::uint64_t sequence, Block records)
      : m_budget(budget),
        m_base(base),
        m_capacity(capacity),
        m_sequence(sequence),
        m_records(reinterpret_cast<TIntLogData*>(records.data)),
        m_reserved(records.size) {
    m_blocks.push_back(records);
  }
  ~PacketSegment() {
    for (const Block& block : m_blocks) FreePages(block.data, block.size);
    m_budget.release(m_reserved);
  }
  PacketSegment(const PacketSegment&) = delete;
  PacketSegment& operator=(const PacketSegment&) = delete;

  [[nodiscard]] RecordIndex base() const { return m_base; }
  [[nodiscard]] std::uint64_t sequence() const { return m_sequence; }
  // Bytes taken from the system (and reserved with the budget).
  [[nodiscard]] std::size_t reserved() const { return m_reserved; }
  [[nodiscard]] std::uint32_t count() const { return m_count; }
  [[nodiscard]] bool full() const { return m_count == m_capacity; }
  [[nodiscard]] const TIntLogData& record(RecordIndex r) const {
    return m_records[std::size_t(r - m_base)];
  }
  TIntLogData& push() { return m_records[m_count++]; }

  // A run of the bytes area or the texts area; the area is 0 for bytes, 1 for texts.
  [[nodiscard]] std::size_t room(int area) const { return m_area[area].end - m_area[area].next; }
  std::uint8_t* take(int area, std::size_t n) {
    std::uint8_t* out = m_area[area].next;
    m_area[area].next += n;
    m_filled[area] += n;
    return out;
  }
  // Aligns the texts area for UTF-16 or 32-bit lengths.
  void align(int area, std::size_t alignment) {
    const auto at = reinterpret_cast<std::uintptr_t>(m_area[area].next);
    const std::size_t pad = (alignment - at % alignment) % alignment;
    m_area[area].next += pad;
    m_filled[area] += pad;
  }
  // A fresh block for an area; what was left in the old one stays unused.
  void addBlock(int area, Block block) {
    m_blocks.push_back(block);
    m_area[area] = {block.data, block.data + block.size};
    m_reserved += block.size;
  }
  // Bytes of an area its records took so far.
  [[nodiscard]] std::size_t filled(int area) const { return m_filled[area]; }
  [[nodiscard]] std::uint32_t capacity() const { return m_capacity; }

 private:
  struct Area {
    std::uint8_t* next = nullptr;
    std::uint8_t* end = nullptr;
  };
  MemoryBudget& m_budget;
  RecordIndex m_base;
  std::uint32_t m_capacity;
  std::uint32_t m_count = 0;
  std::uint64_t m_sequence;
  TIntLogData* m_records;
  std::size_t m_reserved;
  std::vector<Block> m_blocks;
  std::array<Area, 2> m_area{};
  std::array<std::size_t, 2> m_filled{};
};

const TIntLogData& StoreSnapshot::record(RecordIndex r) const {
  return m_segments[std::size_t((r >> PacketStore::kSegmentShift) - m_firstSegment)]->record(r);
}

namespace {

constexpr int kBytesArea = 0;
constexpr int kTextsArea = 1;
constexpr std::size_t kMinBlock = 4096;
constexpr std::size_t kMaxBlock = std::size_t(1) << 20;

std::size_t RoundToPages(std::size_t bytes) {
  const std::size_t page = PageSize();
  return (bytes + page - 1) / page * page;
}

// The texts of one packet as stored: their characters, Latin-1 when all fit.
struct TextPlan {
  std::array<std::uint32_t, 4> lengths{};
  std::size_t characters = 0;
  bool wide = false;
  std::uint16_t page = 0;  // paged: the block of the characters that are not ASCII
  bool long_ = false;
  [[nodiscard]] std::size_t storedBytes() const {
    return (long_ ? sizeof lengths : 0) + (page != 0 ? sizeof page : 0) +
           characters * (wide ? 2 : 1);
  }
};

TextPlan PlanTexts(const PacketStore::HostTexts& texts) {
  TextPlan plan;
  for (std::size_t k = 0; k < 4; ++k) {
    const std::u16string_view text = texts[k];
    if (text.size() > UINT32_MAX / 8) throw std::bad_alloc();
    plan.lengths[k] = std::uint32_t(text.size());
    plan.characters += text.size();
    if (text.size() >= TIntLogData::kLongLength) plan.long_ = true;
    // One pass without branches, which the compiler turns into wide instructions.
    char16_t any = 0;
    for (const char16_t c : text) any |= c;
    if (any > 0xFF) plan.wide = true;
  }
  if (!plan.wide) return plan;
  // Paged when every character is ASCII or in the block of the first one that is not.
  char16_t page = 0;
  for (const std::u16string_view text : texts) {
    for (const char16_t c : text) {
      if (c >= 0x80) {
        page = char16_t(c & 0xFF80);
        break;
      }
    }
    if (page != 0) break;
  }
  if (page < 0x100) return plan;
  bool inPage = true;
  for (const std::u16string_view text : texts)
    for (const char16_t c : text) inPage &= c < 0x80 || char16_t(c & 0xFF80) == page;
  if (inPage) {
    plan.wide = false;
    plan.page = page;
  }
  return plan;
}

}  // namespace

PacketStore::PacketStore(MemoryBudget& budget) : m_budget(budget) {
  m_budget.enroll(*this);
}

PacketStore::~PacketStore() {
  m_budget.withdraw(*this);
  m_segments.clear();  // snapshots on workers may keep some segments a little longer
}

const TIntLogData& PacketStore::record(RecordIndex r) const {
  return segmentOf(r).record(r);
}

std::u16string_view PacketStore::timeText(RecordIndex r) const {
  if (!parsed(r)) return {};
  return m_clock.at(record(r).TimeUs());
}

RecordIndex PacketStore::appendParsed(std::uint8_t direction, ByteView bytes, std::int64_t timeUs,
                                      const HostTexts& texts) {
  return append(TIntLogData::kParsed, direction, bytes, timeUs, texts);
}

RecordIndex PacketStore::appendUnparsed(ByteView bytes, std::uint8_t direction, std::int64_t timeUs,
                                        const HostTexts& texts) {
  return append(0, direction, bytes, timeUs, texts);
}

// An append first plans the memory it needs (a new segment, a new bytes or texts block), reserves
// it with the budget (which may evict any store's oldest segment, this store's included) and
// then takes it. When an eviction changed this store meanwhile, the plan is redone. The record
// is written last, so a failed append leaves no record that points at half-written data.
RecordIndex PacketStore::append(std::uint32_t flags, std::uint8_t direction, ByteView bytes,
                                std::int64_t timeUs, const HostTexts& texts) {
  if (bytes.size() > kMaxByteCount) throw std::bad_alloc();
  const TextPlan plan = PlanTexts(texts);
  const std::size_t textBytes = plan.storedBytes();
  const std::size_t textAlign = plan.long_ ? 4 : (plan.wide ? 2 : 1);

  for (;;) {
    PacketSegment* tail = m_segments.empty() ? nullptr : m_segments.back().get();
    const bool newSegment = tail == nullptr || tail->full();
    const std::size_t bytesRoom = newSegment || bytes.empty() ? 0 : tail->room(kBytesArea);
    const std::size_t textsRoom = newSegment || textBytes == 0 ? 0 : tail->room(kTextsArea);
    std::size_t recordsBlock = 0, bytesBlock = 0, textsBlock = 0;
    RecordIndex capacity = 0;
    if (newSegment) {
      capacity = kSegmentRecords - (m_size & (kSegmentRecords - 1));
      recordsBlock = RoundToPages(std::size_t(capacity) * sizeof(TIntLogData));
    }
    // A block is sized to what the segment's remaining records will take: as much a record as
    // the segment's records took so far (or the last full segment's, for a new one), and an
    // eighth more.
    const auto blockFor = [&](std::size_t need, std::size_t room, std::size_t hint,
                              const PacketSegment* segment, int area) -> std::size_t {
      if (need == 0 || need + 4 <= room) return 0;
      std::size_t size = hint;
      if (!newSegment && segment != nullptr && segment->count() > 0) {
        const std::size_t perRecord = segment->filled(area) / segment->count() + 1;
        size = perRecord * (segment->capacity() - segment->count());
      }
      size = std::clamp(size + size / 8, kMinBlock, kMaxBlock);
      return RoundToPages(std::max(size, need + 4));
    };
    bytesBlock = blockFor(bytes.size(), bytesRoom, m_bytesHint, tail, kBytesArea);
    textsBlock = blockFor(textBytes, textsRoom, m_textsHint, tail, kTextsArea);

    const std::uint64_t total = recordsBlock + bytesBlock + textsBlock;
    if (total != 0) {
      const std::uint64_t changes = m_changes;
      if (!m_budget.reserve(total)) throw std::bad_alloc();
      if (changes != m_changes) {
        m_budget.release(total);  // an eviction took this store's tail: plan again
        continue;
      }
      PacketSegment::Block records, byteBlock, textBlock;
      const auto take = [&](std::size_t size, PacketSegment::Block& block) {
        if (size == 0) return true;
        block.data = static_cast<std::uint8_t*>(AllocatePages(size));
        block.size = size;
        return block.data != nullptr;
      };
      if (!take(recordsBlock, records) || !take(bytesBlock, byteBlock) ||
          !take(textsBlock, textBlock)) {
        for (const auto& block : {records, byteBlock, textBlock})
          if (block.data != nullptr) FreePages(block.data, block.size);
        m_budget.release(total);
        throw std::bad_alloc();
      }
      if (newSegment) {
        if (tail != nullptr && tail->count() > 0) {
          // What a full segment takes, from what the last one took.
          m_bytesHint = tail->filled(kBytesArea) / tail->count() * kSegmentRecords;
          m_textsHint = tail->filled(kTextsArea) / tail->count() * kSegmentRecords;
        }
        m_segments.push_back(std::make_shared<PacketSegment>(
            m_budget, m_size, std::uint32_t(capacity), m_budget.nextSequence(), records));
        if (m_segments.size() == 1) m_firstSegment = m_size >> kSegmentShift;
        tail = m_segments.back().get();
      }
      if (byteBlock.data != nullptr) tail->addBlock(kBytesArea, byteBlock);
      if (textBlock.data != nullptr) tail->addBlock(kTextsArea, textBlock);
      m_reserved += total;
    }

    TIntLogData record;
    const std::int64_t clamped = std::clamp(timeUs, -kMaxStoredTimeUs - 1, kMaxStoredTimeUs);
    record.TimeDir = std::int64_t(std::uint64_t(clamped) << 8) | direction;
    record.SizeFlags = std::uint32_t(bytes.size()) | flags;
    if (!bytes.empty()) {
      std::uint8_t* out = tail->take(kBytesArea, bytes.size());
      std::memcpy(out, bytes.data(), bytes.size());
      record.Bytes = out;
    }
    if (textBytes != 0) {
      tail->align(kTextsArea, textAlign);
      std::uint8_t* out = tail->take(kTextsArea, textBytes);
      record.Texts = out;
      if (plan.long_) {
        record.SizeFlags |= TIntLogData::kLongTexts;
        record.ColLength.fill(TIntLogData::kLongLength);
        std::memcpy(out, plan.lengths.data(), sizeof plan.lengths);
        out += sizeof plan.lengths;
      } else {
        for (std::size_t k = 0; k < 4; ++k) record.ColLength[k] = std::uint8_t(plan.lengths[k]);
      }
      if (plan.page != 0) {
        record.SizeFlags |= TIntLogData::kPagedTexts;
        std::memcpy(out, &plan.page, sizeof plan.page);
        out += sizeof plan.page;
        for (const std::u16string_view text : texts) {
          const char16_t* in = text.data();
          // ASCII as it is, a character of the page as its low seven bits with the top bit set;
          // written without branches so that it runs on wide instructions.
          for (std::size_t i = 0; i < text.size(); ++i)
            out[i] = std::uint8_t(std::uint8_t(in[i]) | std::uint8_t((in[i] >= 0x80) << 7));
          out += text.size();
        }
      } else if (plan.wide) {
        record.SizeFlags |= TIntLogData::kWideTexts;
        for (const std::u16string_view text : texts) {
          if (text.empty()) continue;  // an empty view may hold no pointer
          std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
          out += text.size() * sizeof(char16_t);
        }
      } else {
        for (const std::u16string_view text : texts) {
          const char16_t* in = text.data();
          for (std::size_t i = 0; i < text.size(); ++i) out[i] = std::uint8_t(in[i]);
          out += text.size();
        }
      }
    }
    tail->push() = record;
    return m_size++;
  }
}

StoreSnapshot PacketStore::snapshot(RecordIndex begin, RecordIndex end) const {
  StoreSnapshot snapshot;
  begin = std::max(begin, m_first);
  end = std::min(end, m_size);
  if (begin >= end) return snapshot;
  snapshot.m_begin = begin;
  snapshot.m_end = end;
  snapshot.m_firstSegment = begin >> kSegmentShift;
  for (RecordIndex s = begin >> kSegmentShift; s <= (end - 1) >> kSegmentShift; ++s)
    snapshot.m_segments.push_back(m_segments[std::size_t(s - m_firstSegment)]);
  return snapshot;
}

std::optional<std::uint64_t> PacketStore::oldestSegment() const {
  if (m_segments.empty()) return std::nullopt;
  return m_segments.front()->sequence();
}

void PacketStore::evictOldestSegment() {
  if (m_segments.empty()) return;
  const std::shared_ptr<PacketSegment> front = std::move(m_segments.front());
  m_segments.pop_front();
  ++m_firstSegment;
  const RecordIndex end = front->base() + front->count();
  m_budget.countEvicted(end - m_first);
  m_first = end;
  if (m_segments.empty()) m_first = m_size;
  m_reserved -= front->reserved();
  ++m_changes;
  if (m_onEvicted) m_onEvicted();
}

}  // namespace qarnolog
