// TfrmLog, the log window: the field tree on the left, the connection tabs with their packet
// lists and the filter and find bar on the right, the hex dump across the bottom. It keeps the
// connections' tabs, stores every packet the host hands over, and remembers its layout. The bar
// ends with the Fields box, a field filter over the packets' decoded fields.
#pragma once

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "capture/autosave.h"
#include "host/log_tab.h"
#include "log/packet_log.h"
#include "window/field_filter_edit.h"
#include "window/field_filter_engine.h"
#include "window/field_view.h"
#include "window/filter_find.h"
#include "window/hex_dump_view.h"
#include "window/image_list.h"
#include "window/layout_file.h"
#include "window/page_control.h"
#include "window/row_visibility.h"

namespace qarnolog {

class TfrmLog : public QWidget, private PacketLogObserver {
  Q_OBJECT

 public:
  // The classes of the field tree and the dump box.
  using FieldTreeView = FieldView;
  using DumpView = HexDumpView;

  // Builds the window hidden, with every control, the icons and the image list. The layout
  // file is read and written at `layoutFilePath`.
  explicit TfrmLog(QString layoutFilePath);
  ~TfrmLog() override;

  // Sets the caption "<name> - RUV Analyzer" and reads the window's layout from the file, from
  // the section of that name, or of `layoutSection` when one is given.
  void applyName(QStringView name, QStringView layoutSection = {});
  // Shows and activates the window at the layout read by applyName.
  void showLogger();
  // Writes the window's position, outer size and pane sizes to the layout file; failures are
  // ignored.
  void saveLayout() const;

  // Connection and packet announcements, from the host or from a capture file.
  void Connected(const ConnectionInfo& info) { m_log.Connected(info); }
  void Disconnected(std::uint32_t connId) { m_log.Disconnected(connId); }
  // False when the packet could not be held (larger than the memory limit, or no memory).
  bool Packet(const ConnectionInfo& info, const LogPacket& packet) {
    return m_log.Packet(info, packet) != nullptr;
  }

  // The first tab, in page order, that follows `connId` and is not closed; null when none.
  [[nodiscard]] TLogTab* findOpenTab(std::uint32_t connId) const;
  // Removes and destroys a tab with its connection. When it was the active tab, the tab that
  // followed it becomes active (the first one when it was the last).
  void removeTab(TLogTab& tab);
  // The connections and packets the window shows.
  [[nodiscard]] PacketLog& log() { return m_log; }
  [[nodiscard]] const PacketLog& log() const { return m_log; }

  // What "Save … as" writes: the tab's connection, every connection of the window, or the rows
  // that the filter and the find show in every tab.
  enum class SaveScope { Connection, AllConnections, DisplayedPackets };
  // Writes a capture file beside `path`, then renames it into place. `tab` is the connection
  // for SaveScope::Connection (the active tab when null). Empty on success, else the reason;
  // nothing of the log changes either way.
  QString saveCapture(SaveScope scope, const QString& path, const TLogTab* tab = nullptr) const;
  // Asks for a file name, saves, and says why in a message box when saving failed.
  void saveCaptureAs(SaveScope scope, const TLogTab* tab = nullptr);
  // Writes the rows of `tab` that the filter and the find show in the command-line dissector's
  // text or JSON Lines format, beside `path` and then renamed. Empty on success, else the reason.
  enum class ExportFormat { Text, Json };
  QString exportDisplayed(const TLogTab& tab, ExportFormat format, const QString& path) const;
  void exportDisplayedAs(const TLogTab& tab, ExportFormat format);
  // Starts writing every connection and packet to a capture file in `directory` as they arrive
  // (named after the window, its creation time and the process, with "-2", "-3"... when a
  // window of the same name took that name in the same second). False, with one line on
  // standard error, when the file cannot be created.
  bool startAutosave(const QString& directory);
  // The autosave file's path; empty while autosave is off (never started, or stopped by an
  // error).
  [[nodiscard]] QString autosavePath() const;
  // The first file of the autosave series (it holds the oldest packets); empty when none.
  [[nodiscard]] QString autosaveFirstPath() const;
  // Packets autosave could not write (its queue was full, or the file failed).
  [[nodiscard]] std::uint64_t autosaveUnwritten() const;

  // Focuses the row of packet `number` in the active tab. Empty on success, else what the user
  // is told: no such packet, or hidden by the filter or the find.
  QString goToPacket(std::uint64_t number);
  // Ctrl+G: asks for a number, goes there or says why not.
  void goToPacketAsked();
  // F3 and Shift+F3: the next (previous) match of the find in the shown packet, else the next
  // (previous) shown packet of the active tab with a match, focused with its first (last)
  // match highlighted. False when there is none.
  bool findNext(bool backwards);
  // The find match highlighted in the dump, as an offset into the shown packet.
  [[nodiscard]] std::optional<std::size_t> findMatchOffset() const { return m_findMatch; }

  [[nodiscard]] const QString& name() const { return m_name; }
  [[nodiscard]] const QString& layoutFilePath() const { return m_layoutFilePath; }
  [[nodiscard]] std::uint16_t ExtType() const { return m_log.ExtType(); }
  [[nodiscard]] int tabCount() const { return m_pc->count(); }
  // The tab at a page index; null outside 0 to tabCount() - 1.
  [[nodiscard]] TLogTab* tab(int index) const;
  [[nodiscard]] TLogTab* activeTab() const;
  // True while the window itself changes the active tab (adding the first tab, removing the
  // active one), as opposed to the user picking a tab.
  [[nodiscard]] bool changingTabItself() const { return m_changingTab; }

  // Shows a tab's focused packet in the field tree and the dump, then its find highlight;
  // empties both when the tab is null or has no focused packet.
  void showPacket(TLogTab* tab);
  // Re-decides which rows of the active tab are shown, by the current filter and find.
  void apply();
  // The packet the tree and dump show: its tab (null when none, or when its tab is gone) and
  // record.
  [[nodiscard]] const TLogTab* shownTab() const { return m_shownTab; }
  [[nodiscard]] RecordIndex shownRecord() const { return m_shownRecord; }

  [[nodiscard]] TPageControl* PC() const { return m_pc; }
  [[nodiscard]] FieldTreeView* VstPkt() const { return m_vstPkt; }
  [[nodiscard]] DumpView* RichEditDump() const { return m_richEditDump; }
  [[nodiscard]] QLineEdit* EditFilter() const { return m_editFilter; }
  [[nodiscard]] QCheckBox* CheckBoxNot() const { return m_checkBoxNot; }
  [[nodiscard]] QLineEdit* EditFind() const { return m_editFind; }
  [[nodiscard]] QCheckBox* CheckBoxHex() const { return m_checkBoxHex; }
  [[nodiscard]] QLabel* MemoryStatus() const { return m_memoryStatus; }
  [[nodiscard]] FieldFilterEdit* fieldFilterEdit() const { return m_fieldFilterEdit; }
  // The field filter the Fields box holds in force; null for none.
  [[nodiscard]] const std::shared_ptr<const FieldFilter>& fieldFilter() const {
    return m_fieldFilter;
  }
  // True while the field filter is still deciding the active tab's rows.
  [[nodiscard]] bool fieldFilterRunning() const { return m_fieldJob != nullptr; }
  // The longest time one slice of field filter results held the thread, in nanoseconds.
  [[nodiscard]] qint64 longestFieldSliceNs() const { return m_longestFieldSliceNs; }
  [[nodiscard]] QProgressBar* FieldProgress() const { return m_fieldProgress; }
  [[nodiscard]] QSplitter* SplitterHor() const { return m_splitterHor; }
  [[nodiscard]] QSplitter* SplitterVer() const { return m_splitterVer; }
  [[nodiscard]] QWidget* PanelBottom() const { return m_panelBottom; }
  [[nodiscard]] const ImageList& images() const { return m_images; }

 signals:
  // A tab was appended at `index` (its list is set up; the views attach to it here).
  void tabCreated(int index);

 protected:
  // The close button only hides the window; only the host closes it.
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  // Lays out the Fields box when the filter bar changes size.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The log's changes, shown as tabs and rows.
  void connectionAdded(LogConnection& connection) override;
  void connectionChanged(LogConnection& connection) override;
  void connectionRemoving(LogConnection& connection) override;
  void packetStored(LogConnection& connection, RecordIndex record) override;
  void packetsEvicted(LogConnection& connection) override;
  // Once per event-loop turn after evictions: rows of records that left memory go, the bars say
  // how many left, closed tabs whose packets all left are removed.
  void applyEvictions();
  // The memory in use against the limit, in the tab strip's corner.
  void updateMemoryStatus();
  // The tab that shows a connection; null when none.
  [[nodiscard]] TLogTab* tabOf(const LogConnection& connection) const;

  void buildControls();
  void buildSaveActions();
  void buildNavigationActions();
  // Makes a record of a tab the focused, selected and visible row (the tab must be active).
  void focusRecord(TLogTab& tab, RecordIndex record);
  // The context menus of a packet list (copy the focused row, save) and of the tab strip (save,
  // export), at a global position, for `tab` (null: the active tab).
  void showListMenu(const QPoint& globalPos, TLogTab* tab);
  void showTabMenu(const QPoint& globalPos, TLogTab* tab);
  void addSaveActions(QMenu& menu, const TLogTab* tab);
  // Hands what autosave gathered during this event-loop turn to its writer thread; stops
  // autosave, with a line on stderr, when the writer has failed.
  void flushAutosave();
  void connectControls();
  void setTabImage(TLogTab& tab, int image);

  // Event handlers.
  void EditFilterChange();
  void CheckBoxNotClick() { EditFilterChange(); }
  void EditFindChange();
  void CheckBoxHexClick() { EditFindChange(); }
  // The Fields box applied a valid expression (null filter: none). The filter is kept here;
  // the packet lists apply it.
  void fieldFilterChanged(std::shared_ptr<const qarnolog::FieldFilter> filter, const QString& text);
  void PCChange();
  void PCDblClick(int index);
  void ListFocusChanged(TLogTab& tab, const QModelIndex& current);
  // Marks the find's first match in the dump when the dump shows `record` of `tab`.
  void findHighlight(const TLogTab& tab, RecordIndex record);
  // Takes the running field filter's results for at most a few milliseconds, and ends the run
  // when every row is decided.
  void takeFieldResults();
  // Selects the focused record's row again when it is shown.
  void reselectFocused(TLogTab& tab);
  // The Fields box reaches to the bar's right edge (leaving room for the progress bar while a
  // run goes on), and never narrower than its minimum.
  void placeFieldsBox();
  // Sizes the window so that its outer size is the stored one; false while the platform does
  // not know the frame yet (a window manager tells it only after the window is mapped).
  bool fitOuterSize();

  PacketLog m_log;  // declared first: the tabs refer to its connections
  std::unordered_map<const LogConnection*, TLogTab*> m_tabs;
  mutable TLogTab* m_lastTab = nullptr;  // the tab tabOf found last
  QString m_layoutFilePath;
  QString m_name;
  QString m_layoutSection;
  std::int64_t m_createdUs = 0;  // the window's creation time, for the autosave file's name
  std::unique_ptr<CaptureAutosave> m_autosave;
  bool m_autosaveFlushQueued = false;
  std::array<std::u16string, 4> m_texts;        // a stored packet's texts widened for autosave
  std::uint64_t m_autosaveLost = 0;             // unwritten packets of an autosave that stopped
  std::vector<const LogConnection*> m_evicted;  // connections that lost packets this turn
  QLabel* m_memoryStatus = nullptr;
  QTimer* m_memoryTimer = nullptr;
  LayoutValues m_layout;
  bool m_changingTab = false;
  bool m_fitFrame = false;  // the outer size waits for the frame's size
  ImageList m_images;
  FilterTest m_filter;  // built from EditFilter and CheckBoxNot at each change
  std::unique_ptr<RowTextMatcher> m_rowMatcher;  // tests arrivals against m_filter
  FindTest m_find;  // built from EditFind and CheckBoxHex at each change
  std::shared_ptr<const FieldFilter> m_fieldFilter;  // from the Fields box; null for none
  std::unique_ptr<FieldFilterTester> m_fieldTester;  // the field filter on arrivals
  std::unique_ptr<FieldFilterJob> m_fieldJob;        // the field filter over the active tab
  TLogTab* m_fieldJobTab = nullptr;                  // the tab the job fills
  QTimer* m_fieldTimer = nullptr;                    // takes the job's results each turn
  QProgressBar* m_fieldProgress = nullptr;
  qint64 m_longestFieldSliceNs = 0;
  const TLogTab* m_shownTab = nullptr;
  RecordIndex m_shownRecord = 0;
  bool m_restoringFocus = false;           // the window re-selects a row after a reset of the rows
  std::optional<std::size_t> m_findMatch;  // offset of the find match the dump highlights

  QSplitter* m_splitterHor = nullptr;
  QSplitter* m_splitterVer = nullptr;
  FieldTreeView* m_vstPkt = nullptr;
  QWidget* m_panelCli = nullptr;
  TPageControl* m_pc = nullptr;
  QWidget* m_panelFind = nullptr;
  QCheckBox* m_checkBoxNot = nullptr;
  QLineEdit* m_editFilter = nullptr;
  QCheckBox* m_checkBoxHex = nullptr;
  QLineEdit* m_editFind = nullptr;
  FieldFilterEdit* m_fieldFilterEdit = nullptr;
  QWidget* m_panelBottom = nullptr;
  DumpView* m_richEditDump = nullptr;
};

}  // namespace qarnolog
