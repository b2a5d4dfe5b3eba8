// Which records of a tab's store are shown: the filter first, then (for rows it passes) the
// find. Widget-free; the window hands the result to the list model in one reset.
//
// The filter's rule: a row passes when the lower-cased pattern is a substring of its lower-cased
// "Time Col1 Col2 Col3 Col4" (spaces included, so a match may span two columns), or is not one
// when negated. The store keeps no copy of that text: a pattern without a space and with a
// character that no time stamp holds can only match inside one column, so such patterns are
// searched in the stored texts directly; any other pattern is tested against the row's text
// built on the spot.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <QString>

#include "log/packet_store.h"
#include "window/filter_find.h"

namespace qarnolog {

// A row's lower-cased filter text, built on the spot ("" for a row that does not parse).
[[nodiscard]] QString FilterTextOf(const PacketStore& store, RecordIndex record);

// The filter of one pattern, ready to test rows of one store.
class RowTextMatcher {
 public:
  // `sample`: a store whose texts steer the choice of the character searched first (any
  // choice gives the same results).
  explicit RowTextMatcher(const FilterTest& filter, const PacketStore* sample = nullptr);
  // Whether the row's filter text contains the pattern (not negated).
  [[nodiscard]] bool contains(const PacketStore& store, RecordIndex record);

 private:
  [[nodiscard]] bool containsInColumn(const TIntLogData& record) const;
  [[nodiscard]] bool containsInBuiltText(const PacketStore& store, RecordIndex record);

  const FilterTest& m_filter;
  bool m_inColumns = false;  // matches lie inside one column (see above)
  std::size_t m_key = 0;     // the pattern's character memchr looks for (its least common)
  std::array<unsigned char, 2> m_keyBytes{};  // the Latin-1 bytes that lower-case to it
  std::u16string m_joined, m_lowered;         // scratch for built texts
  TimeStampClock m_clock;                     // the time texts of built rows
};

// Whether one record passes the filter and then the find.
[[nodiscard]] bool RecordPasses(const PacketStore& store, RecordIndex record,
                                const FilterTest& filter, const FindTest& find);

// The resident records that pass, in ascending order. A large store's filter is scanned by two
// threads at once.
[[nodiscard]] std::vector<RecordIndex> VisibleRecords(const PacketStore& store,
                                                      const FilterTest& filter,
                                                      const FindTest& find);

}  // namespace qarnolog
