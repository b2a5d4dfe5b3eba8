// Which records of a tab's store are shown: the filter first, then (for rows it passes) the
// find. Widget-free; the window hands the result to the list model in one reset.
#pragma once

#include <cstdint>
#include <vector>

#include <QAnyStringView>
#include <QLatin1StringView>
#include <QStringView>

#include "log/packet_store.h"
#include "window/filter_find.h"

namespace qarnolog {

// A record's lower-cased filter text as Qt's view of Latin-1 or UTF-16 text.
[[nodiscard]] inline QAnyStringView FilterTextOf(const PacketStore& store, std::uint32_t record) {
  const FilterTextView text = store.filterText(record);
  if (text.wide)
    return QStringView(static_cast<const char16_t*>(text.data), qsizetype(text.length));
  return QLatin1StringView(static_cast<const char*>(text.data), qsizetype(text.length));
}

// Whether one record passes the filter and then the find.
[[nodiscard]] inline bool RecordPasses(const PacketStore& store, std::uint32_t record,
                                       const FilterTest& filter, const FindTest& find) {
  return filter.passes(FilterTextOf(store, record)) && find.passes(store.bytes(record));
}

// The records that pass, in ascending order.
[[nodiscard]] std::vector<std::uint32_t> VisibleRecords(const PacketStore& store,
                                                        const FilterTest& filter,
                                                        const FindTest& find);

}  // namespace qarnolog
