// TfrmLog: going to a packet by its number (Ctrl+G) and from match to match of the find (F3,
// Shift+F3).
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <limits>

#include "window/f_proto_log.h"

namespace qarnolog {

// Each action is added to the window with a window-wide shortcut context, so its keys work
// whichever child widget has focus; find next and find previous beep when no further match is
// found.
void TfrmLog::buildNavigationActions() {
  const auto add = [this](const char* name, const QString& title, const QKeySequence& keys,
                          auto slot) {
    auto* action = new QAction(title, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
  };
  add("ActionGoToPacket", QStringLiteral("Go to packet\u2026"), QKeySequence(Qt::CTRL | Qt::Key_G),
      [this] { goToPacketAsked(); });
  add("ActionFindNext", QStringLiteral("Find next"), QKeySequence(Qt::Key_F3), [this] {
    if (!findNext(false)) QApplication::beep();
  });
  add("ActionFindPrevious", QStringLiteral("Find previous"), QKeySequence(Qt::SHIFT | Qt::Key_F3),
      [this] {
        if (!findNext(true)) QApplication::beep();
      });
}

// Does nothing when the record has no row in the model, such as when it is hidden by the filter or
// the find. Otherwise it makes the row current as the only selection and scrolls it into view.
void TfrmLog::focusRecord(TLogTab& tab, RecordIndex record) {
  PacketListModel& model = *tab.model();
  const int row = model.rowOf(record);
  if (row < 0) return;
  QTableView* list = tab.List();
  const QModelIndex index = model.index(row, 0);
  list->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list->scrollTo(index);
}

// Returns the message to show, or an empty string once the packet is focused. The checks run in
// order (range, still in memory, parsed, shown), so each failure gets its own message.
QString TfrmLog::goToPacket(std::uint64_t number) {
  TLogTab* tab = activeTab();
  if (tab == nullptr) return QStringLiteral("There is no connection tab.");
  // Flushing first lets packets that arrived since the last update count for the range check and
  // the row lookup.
  tab->model()->flush();
  const PacketStore& store = tab->store();
  // A packet's number is its record's index plus one; packets that do not parse have none.
  if (number == 0 || number > store.size())
    return QStringLiteral("There is no packet %1 in this tab.").arg(number);
  // For example, packet 1 is record 0, and packet 5 is record 4.
  const RecordIndex record = number - 1;
  if (!store.resident(record))
    return QStringLiteral("Packet %1 was dropped to stay within the memory limit.").arg(number);
  if (!store.parsed(record))
    return QStringLiteral("There is no packet %1 in this tab.").arg(number);
  if (tab->model()->rowOf(record) < 0)
    return QStringLiteral("Packet %1 is hidden by the filter or the find.").arg(number);
  focusRecord(*tab, record);
  return {};
}

void TfrmLog::goToPacketAsked() {
  TLogTab* tab = activeTab();
  if (tab == nullptr) return;
  bool ok = false;
  // The dialog accepts only 1 up to the largest int, so the number passed on is never zero or
  // negative.
  const int number =
      QInputDialog::getInt(this, QStringLiteral("Go to packet"), QStringLiteral("Packet number:"),
                           1, 1, std::numeric_limits<int>::max(), 1, &ok);
  if (!ok) return;
  const QString error = goToPacket(std::uint64_t(number));
  if (!error.isEmpty()) QMessageBox::information(this, windowTitle(), error);
}

// Returns true when a match was shown. It first steps through the packet already in the dump,
// starting from the current match, and only then moves on to other rows.
bool TfrmLog::findNext(bool backwards) {
  TLogTab* tab = activeTab();
  if (tab == nullptr || !m_find.active()) return false;
  PacketListModel& model = *tab->model();
  model.flush();
  const PacketStore& store = tab->store();
  const std::optional<RecordIndex> focused = model.focusedRecord();
  const int focusedRow = focused ? model.rowOf(*focused) : -1;

  // Within the shown packet first.
  if (focusedRow >= 0 && m_shownTab == tab && m_shownRecord == *focused && m_findMatch) {
    const ByteView bytes = store.resident(*focused) ? store.bytes(*focused) : ByteView();
    const auto match = backwards ? m_find.matchBefore(bytes, *m_findMatch)
                                 : m_find.matchAfter(bytes, *m_findMatch);
    if (match) {
      m_findMatch = match->first;
      m_richEditDump->highlight(*match);
      return true;
    }
  }
  // Then the next (previous) shown row whose bytes hold a match.
  const int rows = model.rowCount();
  const int step = backwards ? -1 : 1;
  // With no focused row, the search starts at the last row when going backwards and at the first
  // row otherwise.
  int row = focusedRow >= 0 ? focusedRow + step : (backwards ? rows - 1 : 0);
  for (; row >= 0 && row < rows; row += step) {
    const RecordIndex record = model.recordAt(row);
    if (!store.resident(record)) continue;
    const ByteView bytes = store.bytes(record);
    const auto match = backwards ? m_find.lastMatch(bytes) : m_find.firstMatch(bytes);
    if (!match) continue;
    focusRecord(*tab, record);  // shows the packet with its first match
    // Focusing shows the first match, but a backward step must land on the packet's last match, so
    // that one replaces it once the packet is the one shown.
    if (backwards && m_shownTab == tab && m_shownRecord == record) {
      m_findMatch = match->first;
      m_richEditDump->highlight(*match);
    }
    return true;
  }
  return false;
}

}  // namespace qarnolog
