// TfrmLog: the context menus of the packet lists and of the tab strip, and the export of a tab's
// displayed packets in the command-line dissector's formats.
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>

#include "window/copy_formats.h"
#include "window/f_proto_log.h"
#include "window/row_visibility.h"

namespace qarnolog {

namespace {

// The clipboard pointer is tested before use, so without a clipboard the text is dropped and
// nothing else happens.
void CopyToClipboard(const QString& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

}  // namespace

// Builds a menu with five copy commands for the tab's focused record, a separator, then the save
// commands. exec blocks in a nested event loop until an entry is chosen or the menu is dismissed.
// A null tab leaves every copy entry disabled.
void TfrmLog::showListMenu(const QPoint& globalPos, TLogTab* tab) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("ListMenu"));
  // The copy commands work on the selected row: the list's focused packet while it is shown.
  std::optional<RecordIndex> record;
  if (tab != nullptr) {
    const std::optional<RecordIndex> focused = tab->model()->focusedRecord();
    // A focused record counts only while the model still has a row for it: if the filter or find
    // hides it, rowOf gives a negative row and the copy entries stay disabled.
    if (focused && tab->model()->rowOf(*focused) >= 0) record = focused;
  }
  // The formatter is captured by value in each slot, so each action carries its own. A disabled
  // entry gets no slot at all.
  const auto addCopy = [&](const QString& title, auto text) {
    QAction* action = menu.addAction(title);
    action->setEnabled(record.has_value());
    if (!record) return;
    const RecordIndex r = *record;
    // The menu runs the event loop: the host may remove the tab meanwhile.
    const QPointer<TLogTab> guarded(tab);
    // Both checks are made again when the entry fires. A deleted tab turns the guard null, and an
    // index at or past the store's size copies nothing.
    connect(action, &QAction::triggered, this, [guarded, r, text] {
      if (guarded && r < guarded->store().size()) CopyToClipboard(text(*guarded, r));
    });
  };
  addCopy(QStringLiteral("Copy row"),
          [](const TLogTab& t, RecordIndex r) { return RowCopyText(*t.model(), r); });
  addCopy(QStringLiteral("Copy bytes as hex"),
          [](const TLogTab& t, RecordIndex r) { return BytesAsHex(t.store().bytes(r)); });
  addCopy(QStringLiteral("Copy bytes as hex dump"),
          [](const TLogTab& t, RecordIndex r) { return BytesAsHexDump(t.store().bytes(r)); });
  addCopy(QStringLiteral("Copy bytes as C array"),
          [](const TLogTab& t, RecordIndex r) { return BytesAsCArray(t.store().bytes(r)); });
  addCopy(QStringLiteral("Copy bytes as Base64"),
          [](const TLogTab& t, RecordIndex r) { return BytesAsBase64(t.store().bytes(r)); });
  menu.addSeparator();
  // The same tab is passed on, so "Save connection as" is disabled exactly when the copy entries
  // have no tab.
  addSaveActions(menu, tab);
  menu.exec(globalPos);
}

// The tab is the one under the pointer, or the active one when the click hits no tab. It can still
// be null when the window has no tabs.
void TfrmLog::showTabMenu(const QPoint& globalPos, TLogTab* tab) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("TabMenu"));
  addSaveActions(menu, tab);
  menu.addSeparator();
  // The bindings refer to elements of a temporary initializer list, so the format is copied into
  // `chosen` before the slot captures it.
  for (const auto& [title, format] : {
           std::pair{QStringLiteral("Export displayed packets as text\u2026"), ExportFormat::Text},
           std::pair{QStringLiteral("Export displayed packets as JSON\u2026"),
                     ExportFormat::Json                                                          }
  }) {
    QAction* action = menu.addAction(title);
    action->setEnabled(tab != nullptr);
    const ExportFormat chosen = format;
    const QPointer<TLogTab> guarded(tab);
    // With no tab the action is already disabled, so no slot is connected.
    if (tab != nullptr)
      connect(action, &QAction::triggered, this, [this, guarded, chosen] {
        if (guarded) exportDisplayedAs(*guarded, chosen);
      });
  }
  menu.exec(globalPos);
}

// Exports the rows the text filter and find pass, read again here through VisibleRecords. The
// field filter is not applied. Returns an empty string on success, otherwise the text shown to the
// user.
QString TfrmLog::exportDisplayed(const TLogTab& tab, ExportFormat format,
                                 const QString& path) const {
  const std::vector<RecordIndex> rows = VisibleRecords(tab.store(), m_filter, m_find);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  // The log's extension type for this connection is what the dissector receives for every exported
  // packet.
  const std::uint16_t extType = m_log.extTypeFor(tab.connection());
  const bool written = format == ExportFormat::Text
                           ? ExportPacketsAsText(file, tab.connection(), rows, extType)
                           : ExportPacketsAsJson(file, tab.connection(), rows, extType);
  // cancelWriting discards the temporary file, so an earlier file at `path` stays as it was. The
  // error string can be empty, hence the fixed fallback text.
  if (!written) {
    const QString reason = file.errorString();
    file.cancelWriting();
    return reason.isEmpty() ? QStringLiteral("The file could not be written.") : reason;
  }
  // Only commit replaces the target. If it fails, the device's reason is returned.
  if (!file.commit()) return file.errorString();
  return {};
}

void TfrmLog::exportDisplayedAs(const TLogTab& tab, ExportFormat format) {
  const bool text = format == ExportFormat::Text;
  // The dialog runs the event loop: the host may remove the tab meanwhile.
  const QPointer<const TLogTab> guarded(&tab);
  const QString path = QFileDialog::getSaveFileName(
      this,
      text ? QStringLiteral("Export displayed packets as text")
           : QStringLiteral("Export displayed packets as JSON"),
      QString(),
      text ? QStringLiteral("Text files (*.txt);;All files (*)")
           : QStringLiteral("JSON Lines files (*.jsonl *.json);;All files (*)"));
  if (path.isEmpty()) return;
  // When the guard went null during the dialog, no file is opened and the user is told why.
  const QString error =
      guarded ? exportDisplayed(*guarded, format, path)
              : QStringLiteral("The connection's tab was closed before it could be exported.");
  if (!error.isEmpty()) {
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("The packets could not be exported to %1.\n\n%2")
                             .arg(QDir::toNativeSeparators(path), error));
  }
}

}  // namespace qarnolog
