// The packet list of one connection tab as a virtual table model over the tab's packet store.
// While every record is shown the model keeps no row table at all, only the range of records
// it shows; a filter makes it keep the vector of visible record indexes. New packets reach the
// view in batches, one row insertion at most every kFlushIntervalMs, and records that left memory
// leave the rows in one removal.
#pragma once

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "log/packet_store.h"

namespace qarnolog {

class PacketListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column : int {
    ColumnNumber = 0,
    ColumnTime = 1,
    ColumnLength = 2,
    ColumnHost1 = 3,  // host columns 1 to 4 follow
    ColumnCount = 7,
  };
  // The longest an arrival waits before its row is inserted.
  static constexpr int kFlushIntervalMs = 40;
  // Decides whether a newly arrived packet becomes a visible row.
  using ArrivalHook = std::function<bool(RecordIndex record)>;

  PacketListModel(const PacketStore& store, std::array<QString, 4> hostTitles,
                  QObject* parent = nullptr);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                    int role) const override;

  // The cell text of a record: "#", "Date/Time", "Length", then the four host columns. Empty
  // for a record that left memory.
  [[nodiscard]] QString cellText(RecordIndex record, int column) const;

  [[nodiscard]] const PacketStore& store() const { return m_store; }
  // The record shown in a row (row below rowCount()).
  [[nodiscard]] RecordIndex recordAt(int row) const {
    return m_all ? m_first + RecordIndex(row) : m_visible[m_front + std::size_t(row)];
  }
  // The row of a record, or -1 when it is hidden or not yet inserted.
  [[nodiscard]] int rowOf(RecordIndex record) const;
  // The first row whose record is `record` or later; rowCount() when none.
  [[nodiscard]] int firstRowFrom(RecordIndex record) const;
  // The records shown, in row order.
  [[nodiscard]] std::vector<RecordIndex> visibleRows() const;
  // True while every record is shown (no row table is kept).
  [[nodiscard]] bool showsAll() const { return m_all; }

  // Called right after a record was appended to the store: it is shown when the arrival hook
  // says so (always without one). The row is inserted at the next flush (the next event-loop
  // turn).
  void recordAppended(RecordIndex record);
  void setArrivalHook(ArrivalHook hook);
  // Shows every resident record (a model reset); arrivals are all shown.
  void showAll();
  // Replaces the visible rows (a model reset). `rows` are record indexes; entries that are not
  // resident are dropped and the rest are put in ascending order without duplicates. Every
  // record in the store counts as decided: arrivals not yet flushed are dropped.
  void setVisibleRows(std::vector<RecordIndex> rows);
  // Appends rows after the last one (a filter's results arriving in slices): ascending, after
  // every row shown; records that are not resident are skipped. One insertion.
  void appendRows(const std::vector<RecordIndex>& rows);
  // While held, arrivals are tested and kept but not inserted (a filter is still deciding the
  // rows before them); releasing inserts them after the rows shown by then.
  void holdArrivals(bool hold);
  [[nodiscard]] bool arrivalsHeld() const { return m_held; }
  // Inserts the rows of the pending arrivals now (one insertion).
  void flush();
  [[nodiscard]] std::size_t pendingCount() const;
  // Removes the rows of records that left memory (one removal from the top).
  void dropEvicted();

  // The record the user focused last in this list. It outlives resets of the visible rows, so
  // a focused row that a filter hides is still the focused one when it shows again.
  [[nodiscard]] std::optional<RecordIndex> focusedRecord() const { return m_focused; }
  void setFocusedRecord(std::optional<RecordIndex> record) { m_focused = record; }

 private:
  void startFlushTimer();
  [[nodiscard]] std::size_t shownCount() const {
    return m_all ? std::size_t(m_end - m_first) : m_visible.size() - m_front;
  }

  const PacketStore& m_store;
  std::array<QString, 4> m_hostTitles;
  bool m_all = true;
  RecordIndex m_first = 0;             // showing all: the first record shown
  RecordIndex m_end = 0;               // and one past the last inserted
  RecordIndex m_pendingEnd = 0;        // and one past the last arrived
  std::vector<RecordIndex> m_visible;  // a filter's rows from m_front on
  std::size_t m_front = 0;
  std::vector<RecordIndex> m_pending;
  ArrivalHook m_arrivalHook;
  std::optional<RecordIndex> m_focused;
  bool m_held = false;
  QTimer m_flushTimer;
  QElapsedTimer m_sinceFlush;  // since the last insertion of arrivals
};

}  // namespace qarnolog
