// Visible records of a store.
#include "window/row_visibility.h"

#include <algorithm>
#include <cstring>  // std::memchr
#include <string_view>
#include <thread>

namespace qarnolog {

namespace {

// The lower-casing of FilterLowering16 on Latin-1 characters: none leaves Latin-1.
const std::array<unsigned char, 256>& Latin1Fold() {
  static const std::array<unsigned char, 256> fold = [] {
    std::array<unsigned char, 256> table{};
    std::u16string one(1, u'\0'), lowered;
    for (unsigned c = 0; c < 256; ++c) {
      one[0] = char16_t(c);
      FilterLowering16(one, lowered);
      table[c] = lowered.size() == 1 && lowered[0] <= 0xFF ? (unsigned char)(lowered[0])
                                                           : (unsigned char)(c);
    }
    return table;
  }();
  return fold;
}

// Characters a time stamp "dd/mm/yy hh:mm:ss:zzz" is made of, besides the separators' space.
bool InTimeStamp(char16_t c) {
  return (c >= u'0' && c <= u'9') || c == u'/' || c == u':';
}

// "Time Col1 Col2 Col3 Col4" of a parsed record; the clock is the caller's, so that threads
// building texts at once share nothing.
void AppendJoined(const PacketStore& store, RecordIndex r, TimeStampClock& clock,
                  std::u16string& joined) {
  joined.assign(clock.at(store.timeUs(r)));
  for (int k = 0; k < 4; ++k) {
    joined.push_back(u' ');
    store.colText(r, k).appendTo(joined);
  }
}

}  // namespace

QString FilterTextOf(const PacketStore& store, RecordIndex record) {
  if (!store.parsed(record)) return {};
  std::u16string joined, lowered;
  TimeStampClock clock;
  AppendJoined(store, record, clock, joined);
  FilterLowering16(joined, lowered);
  return QString::fromUtf16(lowered.data(), qsizetype(lowered.size()));
}

RowTextMatcher::RowTextMatcher(const FilterTest& filter, const PacketStore* sample)
    : m_filter(filter) {
  const std::string& pattern = filter.latin1Pattern();
  if (!filter.latin1Fits() || pattern.empty()) return;
  bool timeOnly = true;
  for (const char c : pattern) {
    if (c == ' ') return;
    if (!InTimeStamp(char16_t((unsigned char)c))) timeOnly = false;
  }
  if (timeOnly) return;
  m_inColumns = true;

  // The key: the pattern's character least common in some rows' texts.
  const auto& fold = Latin1Fold();
  std::array<std::size_t, 256> count{};
  const RecordIndex resident = sample != nullptr ? sample->residentCount() : 0;
  const RecordIndex step = std::max<RecordIndex>(1, resident / 512);
  for (RecordIndex r = sample != nullptr ? sample->first() : 0;
       sample != nullptr && r < sample->size(); r += step) {
    std::array<std::uint32_t, 4> lengths{};
    const StoredText texts = sample->record(r).allTexts(lengths);
    if (!texts.latin1()) continue;
    const auto* text = static_cast<const unsigned char*>(texts.data);
    for (std::uint32_t i = 0; i < texts.length; ++i) ++count[fold[text[i]]];
  }
  for (std::size_t i = 1; i < pattern.size(); ++i) {
    if (count[(unsigned char)pattern[i]] < count[(unsigned char)pattern[m_key]]) m_key = i;
  }
  const auto key = (unsigned char)pattern[m_key];
  m_keyBytes = {key, key};
  for (unsigned c = 0; c < 256; ++c)
    if (fold[c] == key && c != key) m_keyBytes[1] = (unsigned char)c;
}

bool RowTextMatcher::containsInColumn(const TIntLogData& record) const {
  std::array<std::uint32_t, 4> lengths{};
  const StoredText texts = record.allTexts(lengths);
  if (texts.length == 0) return false;
  const std::string& pattern = m_filter.latin1Pattern();
  const std::size_t n = pattern.size();
  const auto& fold = Latin1Fold();
  const auto* const text = static_cast<const unsigned char*>(texts.data);
  std::array<std::size_t, 4> ends{};
  std::size_t end = 0;
  for (std::size_t k = 0; k < 4; ++k) ends[k] = end += lengths[k];
  for (std::size_t v = 0; v < (m_keyBytes[0] == m_keyBytes[1] ? 1u : 2u); ++v) {
    const unsigned char* at = text;
    const unsigned char* const stop = text + texts.length;
    while (at < stop) {
      const auto* hit =
          static_cast<const unsigned char*>(std::memchr(at, m_keyBytes[v], std::size_t(stop - at)));
      if (hit == nullptr) break;
      at = hit + 1;
      const auto offset = std::size_t(hit - text);
      if (offset < m_key) continue;
      const std::size_t start = offset - m_key;
      std::size_t column = 0;
      while (ends[column] <= offset) ++column;
      const std::size_t columnStart = column == 0 ? 0 : ends[column - 1];
      if (start < columnStart || start + n > ends[column]) continue;
      std::size_t i = 0;
      while (i < n && fold[text[start + i]] == (unsigned char)pattern[i]) ++i;
      if (i == n) return true;
    }
  }
  return false;
}

bool RowTextMatcher::containsInBuiltText(const PacketStore& store, RecordIndex record) {
  AppendJoined(store, record, m_clock, m_joined);
  FilterLowering16(m_joined, m_lowered);
  return m_filter.passes(QStringView(m_lowered)) != m_filter.negated();
}

bool RowTextMatcher::contains(const PacketStore& store, RecordIndex record) {
  const TIntLogData& rec = store.record(record);
  if (!rec.Parsed()) return false;
  const bool latin1 = (rec.SizeFlags & (TIntLogData::kWideTexts | TIntLogData::kPagedTexts)) == 0;
  if (m_inColumns && latin1) return containsInColumn(rec);
  if (!m_filter.latin1Fits() && latin1)
    return false;  // a character above U+00FF is in no Latin-1 text, lowered or not
  return containsInBuiltText(store, record);
}

bool RecordPasses(const PacketStore& store, RecordIndex record, const FilterTest& filter,
                  const FindTest& find) {
  if (filter.active()) {
    RowTextMatcher matcher(filter);
    if (matcher.contains(store, record) == filter.negated()) return false;
  }
  return find.passes(store.bytes(record));
}

namespace {

// The records whose bytes hold the find pattern, ascending. Records whose bytes lie back to
// back in one block of their segment are searched as one region, so the searcher runs over long
// stretches instead of being called once per short packet; a match that straddles two records
// counts for neither.
std::vector<RecordIndex> RecordsWithPattern(const PacketStore& store, const ByteSearcher& search) {
  std::vector<RecordIndex> found;
  const std::size_t n = search.pattern().size();
  const RecordIndex size = store.size();
  if (n == 0) return found;
  RecordIndex r = store.first();
  while (r < size) {
    if (store.record(r).ByteCount() == 0) {
      ++r;
      continue;
    }
    // The region of records r to e - 1: each next record starts where the one before ends.
    const std::uint8_t* const begin = store.record(r).Bytes;
    const std::uint8_t* next = begin + store.record(r).ByteCount();
    RecordIndex e = r + 1;
    for (; e < size; ++e) {
      const TIntLogData& record = store.record(e);
      if (record.Bytes != next || record.ByteCount() == 0) break;
      next += record.ByteCount();
    }
    const std::uint8_t* const end = next;
    const std::uint8_t* cursor = begin;
    RecordIndex rec = r;
    const std::uint8_t* recordEnd = begin + store.record(rec).ByteCount();
    while (cursor < end) {
      const auto at = search.find(ByteView(cursor, static_cast<std::size_t>(end - cursor)));
      if (!at) break;
      const std::uint8_t* const match = cursor + *at;
      while (recordEnd <= match) recordEnd += store.record(++rec).ByteCount();
      if (match + n <= recordEnd) {
        found.push_back(rec);
        if (++rec == e) break;
        cursor = recordEnd;
        recordEnd += store.record(rec).ByteCount();
      } else {
        cursor = match + 1;
      }
    }
    r = e;
  }
  return found;
}

}  // namespace

std::vector<RecordIndex> VisibleRecords(const PacketStore& store, const FilterTest& filter,
                                        const FindTest& find) {
  std::vector<RecordIndex> rows;
  if (!filter.active() && !find.active()) {
    rows.resize(std::size_t(store.residentCount()));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = store.first() + i;
    return rows;
  }
  if (find.active()) {
    rows = RecordsWithPattern(store, find.searcher());
    if (filter.active()) {
      RowTextMatcher matcher(filter, &store);
      std::erase_if(rows,
                    [&](RecordIndex r) { return matcher.contains(store, r) == filter.negated(); });
    }
    return rows;
  }
  // A large store is scanned in two halves at once: the store does not change meanwhile (this
  // thread waits), and each half has a matcher, scratch and clock of its own.
  const bool negate = filter.negated();
  const auto scan = [&](RecordIndex begin, RecordIndex end, std::vector<RecordIndex>& out) {
    RowTextMatcher matcher(filter, &store);
    out.reserve(std::size_t(end - begin));
    for (RecordIndex r = begin; r < end; ++r)
      if (matcher.contains(store, r) != negate) out.push_back(r);
  };
  constexpr RecordIndex kSplitAt = 200'000;
  if (store.residentCount() < kSplitAt || std::thread::hardware_concurrency() < 2) {
    scan(store.first(), store.size(), rows);
    return rows;
  }
  const RecordIndex middle = store.first() + store.residentCount() / 2;
  std::vector<RecordIndex> second;
  std::thread worker([&] { scan(middle, store.size(), second); });
  scan(store.first(), middle, rows);
  worker.join();
  rows.insert(rows.end(), second.begin(), second.end());
  return rows;
}

}  // namespace qarnolog
