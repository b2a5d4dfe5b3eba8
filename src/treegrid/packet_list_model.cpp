// Packet list model: cell texts from the store, batched row insertion and eviction.
#include "treegrid/packet_list_model.h"

#include <algorithm>
#include <functional>  // std::greater_equal
#include <limits>

namespace qarnolog {

namespace {

// Qt addresses rows with int, so every path that adds rows caps the count at INT_MAX.
constexpr std::size_t kMaxRows = std::size_t(std::numeric_limits<int>::max());

// Builds a QString from one of three stored forms: wide text is taken directly as 16-bit QChar
// units, Latin-1 bytes are converted, and any other form is copied one character at a time through
// at().
QString TextOf(StoredText text) {
  if (text.empty()) return {};
  if (text.wide) return QString(reinterpret_cast<const QChar*>(text.data), qsizetype(text.length));
  if (text.latin1())
    return QString::fromLatin1(static_cast<const char*>(text.data), qsizetype(text.length));
  // Uninitialized skips filling the buffer, since the loop writes all of its length characters.
  QString out(qsizetype(text.length), Qt::Uninitialized);
  for (std::uint32_t i = 0; i < text.length; ++i) out[qsizetype(i)] = QChar(text.at(i));
  return out;
}

}  // namespace

// The model starts in show-all mode with an empty range at the store's first record, so it shows
// nothing until records arrive or showAll() is called.
PacketListModel::PacketListModel(const PacketStore& store, std::array<QString, 4> hostTitles,
                                 QObject* parent)
    : QAbstractTableModel(parent),
      m_store(store),
      m_hostTitles(std::move(hostTitles)),
      m_first(store.first()),
      m_end(store.first()),
      m_pendingEnd(store.first()) {
  // Single-shot, so each batch starts the timer once; the clock starts here so that a first
  // arrival waits only what remains of the interval.
  m_flushTimer.setSingleShot(true);
  m_sinceFlush.start();
  connect(&m_flushTimer, &QTimer::timeout, this, &PacketListModel::flush);
}

int PacketListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(shownCount());
}

int PacketListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QString PacketListModel::cellText(RecordIndex record, int column) const {
  if (!m_store.resident(record)) return {};
  switch (column) {
    case ColumnNumber:
      return QString::number(m_store.number(record));
    case ColumnTime:
      return QStringView(m_store.timeText(record)).toString();
    case ColumnLength:
      return QString::number(m_store.record(record).ByteCount());
    default:
      if (column >= ColumnHost1 && column < ColumnCount)
        return TextOf(m_store.colText(record, column - ColumnHost1));
      return {};
  }
}

QVariant PacketListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || std::size_t(index.row()) >= shownCount()) return {};
  if (role != Qt::DisplayRole) return {};
  return cellText(recordAt(index.row()), index.column());
}

QVariant PacketListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case ColumnNumber:
      return QStringLiteral("#");
    case ColumnTime:
      return QStringLiteral("Date/Time");
    case ColumnLength:
      return QStringLiteral("Length");
    default:
      if (section >= ColumnHost1 && section < ColumnCount)
        return m_hostTitles[std::size_t(section - ColumnHost1)];
      return {};
  }
}

int PacketListModel::rowOf(RecordIndex record) const {
  // In show-all mode, m_first 100 and record 105 give row 5. When filtered, a binary search runs
  // over m_visible from m_front on, which stays ascending.
  if (m_all) return record >= m_first && record < m_end ? int(record - m_first) : -1;
  const auto begin = m_visible.begin() + std::ptrdiff_t(m_front);
  const auto it = std::lower_bound(begin, m_visible.end(), record);
  if (it == m_visible.end() || *it != record) return -1;
  return int(it - begin);
}

int PacketListModel::firstRowFrom(RecordIndex record) const {
  // Clamping sends records before the range to row 0 and records after it to rowCount(): with
  // m_first 100 and m_end 150, record 200 gives 50.
  if (m_all) return int(std::clamp(record, m_first, m_end) - m_first);
  const auto begin = m_visible.begin() + std::ptrdiff_t(m_front);
  return int(std::lower_bound(begin, m_visible.end(), record) - begin);
}

std::vector<RecordIndex> PacketListModel::visibleRows() const {
  if (!m_all) return {m_visible.begin() + std::ptrdiff_t(m_front), m_visible.end()};
  std::vector<RecordIndex> rows(std::size_t(m_end - m_first));
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = m_first + i;
  return rows;
}

std::size_t PacketListModel::pendingCount() const {
  // In show-all mode the pending records are the tail from m_end to m_pendingEnd, which arrived
  // but are not yet inserted.
  return m_all ? std::size_t(m_pendingEnd - m_end) : m_pending.size();
}

void PacketListModel::recordAppended(RecordIndex record) {
  if (!m_store.resident(record)) return;
  const bool shown = !m_arrivalHook || m_arrivalHook(record);
  // No reset is needed: the rows inserted so far become m_visible unchanged, and arrivals not yet
  // inserted that are still resident move to m_pending in order.
  if (m_all && !shown) {
    // A row is hidden on arrival: from now on the rows are listed. What arrived before passed.
    std::vector<RecordIndex> rows(std::size_t(m_end - m_first));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = m_first + i;
    for (RecordIndex r = std::max(m_end, m_store.first()); r < m_pendingEnd; ++r)
      m_pending.push_back(r);
    m_all = false;
    m_visible = std::move(rows);
    m_front = 0;
  }
  if (!shown) return;
  if (m_all) {
    // max keeps the range end from moving back when a lower record is reported late.
    m_pendingEnd = std::max(m_pendingEnd, record + 1);
  } else {
    m_pending.push_back(record);
  }
  if (!m_flushTimer.isActive()) startFlushTimer();
}

// Arrivals reach the view at the next turn, but at most 25 times a second: nobody reads faster,
// and each insertion costs the view a layout and a repaint, which at a host's rate of many
// thousand packets a second would otherwise cost more than storing them.
void PacketListModel::startFlushTimer() {
  const qint64 since = m_sinceFlush.elapsed();
  // 15 ms after the last flush the timer gets 25 ms; 60 ms after, it gets 0 and fires at the next
  // event-loop turn.
  m_flushTimer.start(since >= kFlushIntervalMs ? 0 : int(kFlushIntervalMs - since));
}

void PacketListModel::setArrivalHook(ArrivalHook hook) {
  m_arrivalHook = std::move(hook);
}

void PacketListModel::showAll() {
  beginResetModel();
  m_all = true;
  m_held = false;
  m_visible = {};
  m_front = 0;
  m_pending.clear();
  m_first = m_store.first();
  // The range spans at most kMaxRows from the first resident record; setting m_pendingEnd equal to
  // m_end means nothing is pending.
  m_end = std::min<RecordIndex>(m_store.size(), m_first + kMaxRows);
  m_pendingEnd = m_end;
  m_flushTimer.stop();
  endResetModel();
}

void PacketListModel::setVisibleRows(std::vector<RecordIndex> rows) {
  const RecordIndex first = m_store.first();
  const RecordIndex size = m_store.size();
  // Rows as the filter and the find give them (ascending, unique, resident) are taken as they
  // are after one look; anything else is put in order first.
  const bool ordered =
      std::adjacent_find(rows.begin(), rows.end(), std::greater_equal<>()) == rows.end() &&
      (rows.empty() || (rows.front() >= first && rows.back() < size));
  if (!ordered) {
    std::erase_if(rows, [&](RecordIndex r) { return r < first || r >= size; });
    // Sorting runs only when needed, and it makes duplicates adjacent for unique.
    if (!std::is_sorted(rows.begin(), rows.end())) std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  }
  // Truncation keeps the lowest record indexes.
  if (rows.size() > kMaxRows) rows.resize(kMaxRows);
  beginResetModel();
  m_all = false;
  m_held = false;
  m_visible = std::move(rows);
  m_front = 0;
  m_pending.clear();
  m_flushTimer.stop();
  endResetModel();
}

void PacketListModel::appendRows(const std::vector<RecordIndex>& rows) {
  if (m_all || rows.empty()) return;
  const RecordIndex first = m_store.first();
  // New rows must follow the last shown record, or the store's first record when the table is
  // empty.
  const RecordIndex after = m_visible.size() > m_front ? m_visible.back() + 1 : first;
  // rows must ascend: with last row 40, rows {38, 41, 45} insert 41 and 45.
  auto begin = std::lower_bound(rows.begin(), rows.end(), std::max(first, after));
  std::size_t count = std::size_t(rows.end() - begin);
  count = std::min(count, kMaxRows - shownCount());
  if (count == 0) return;
  const int at = int(shownCount());
  beginInsertRows({}, at, at + int(count) - 1);
  m_visible.insert(m_visible.end(), begin, begin + std::ptrdiff_t(count));
  endInsertRows();
}

void PacketListModel::holdArrivals(bool hold) {
  // Holding leaves the timer alone, because flush() returns early while held; releasing restarts
  // it only if arrivals wait.
  m_held = hold;
  if (!hold && pendingCount() > 0 && !m_flushTimer.isActive()) startFlushTimer();
}

void PacketListModel::flush() {
  // Stopped first because flush() may also be called directly while a timeout is still due.
  m_flushTimer.stop();
  if (m_held) return;
  m_sinceFlush.restart();
  const std::size_t room = kMaxRows - shownCount();
  if (m_all) {
    // Capped by room: m_first 100, m_end 150 and m_pendingEnd 160 insert rows 50 to 59.
    const RecordIndex end = std::min<RecordIndex>(m_pendingEnd, m_end + room);
    if (end <= m_end) return;
    beginInsertRows({}, int(m_end - m_first), int(end - m_first) - 1);
    m_end = end;
    endInsertRows();
    return;
  }
  if (m_pending.empty()) return;
  // Held arrivals came after rows a filter added meanwhile: only those after the last row go.
  if (m_visible.size() > m_front)
    std::erase_if(m_pending, [last = m_visible.back()](RecordIndex r) { return r <= last; });
  if (m_pending.empty()) return;
  // Rows are capped by what an int row number can address.
  if (m_pending.size() > room) m_pending.resize(room);
  if (m_pending.empty()) return;
  const int first = int(shownCount());
  beginInsertRows({}, first, first + int(m_pending.size()) - 1);
  m_visible.insert(m_visible.end(), m_pending.begin(), m_pending.end());
  m_pending.clear();
  endInsertRows();
}

void PacketListModel::dropEvicted() {
  const RecordIndex first = m_store.first();
  if (m_all) {
    m_pendingEnd = std::max(m_pendingEnd, first);
    if (first <= m_first) return;
    // Only inserted rows are removed: m_first 100, m_end 150 and first 120 remove rows 0 to 19; if
    // first passed m_end, all 50 go and m_end is then raised to m_first.
    const RecordIndex gone = std::min(first, m_end) - m_first;
    if (gone > 0) {
      beginRemoveRows({}, 0, int(gone) - 1);
      m_first += gone;
      endRemoveRows();
    }
    m_first = std::max(m_first, first);
    m_end = std::max(m_end, m_first);
    return;
  }
  std::erase_if(m_pending, [first](RecordIndex r) { return r < first; });
  const auto begin = m_visible.begin() + std::ptrdiff_t(m_front);
  // Evicted records form a prefix because m_visible ascends, so lower_bound finds the first one
  // kept; advancing m_front drops them without moving the vector.
  const auto kept = std::lower_bound(begin, m_visible.end(), first);
  const auto gone = std::size_t(kept - begin);
  if (gone > 0) {
    beginRemoveRows({}, 0, int(gone) - 1);
    m_front += gone;
    endRemoveRows();
  }
  // The row table gives back the room of removed rows once they are most of it.
  if (m_front > 4096 && m_front > m_visible.size() / 2) {
    // m_front 5000 in a vector of 8000 triggers compaction; the 4096 floor spares small tables the
    // copy.
    m_visible.erase(m_visible.begin(), m_visible.begin() + std::ptrdiff_t(m_front));
    m_visible.shrink_to_fit();
    m_front = 0;
  }
}

}  // namespace qarnolog
