// Capture files from the log window and in the viewer: saving connections, all of them or the
// rows shown, from the menus and Ctrl+S; failed saves; autosave; the viewer opening what was
// saved, cut files and files that are no captures.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <ctime>  // tzset
#include <functional>
#include <memory>
#include <vector>

#include "../capture/read_all.h"
#include "../host/test_records.h"
#include "capture/mapped_file.h"
#include "viewer.h"
#include "window/f_proto_log.h"

namespace qarnolog {

using test::bex;
using test::wtld;

namespace {

// 2016-12-24 09:05:07.042001 UTC; every packet of the fixture arrives a millisecond later.
constexpr std::int64_t kTime = 1482570307042001;
constexpr std::int64_t kStep = 1000;
// The registration the fixture sends: the window's extension type becomes kExtType.
constexpr std::uint16_t kExtType = 0x0102;

ByteString ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray all = file.readAll();
  return {all.begin(), all.end()};
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A BEX of an unknown type whose data holds `data` inside one wTLD.
std::vector<std::uint8_t> WithData(const std::vector<std::uint8_t>& data) {
  return bex(0x7777, 0x0001, wtld(0x0001, data));
}

// A BEX whose data length says one byte more than it holds: it does not parse.
std::vector<std::uint8_t> LyingLength() {
  std::vector<std::uint8_t> packet = WithData({1, 2, 3});
  packet.pop_back();
  return packet;
}

}  // namespace

class CaptureWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> m_tempDir;  // one per test
  std::unique_ptr<TfrmLog> m_w;
  std::int64_t m_time = kTime;

  TfrmLog& w() { return *m_w; }
  QTemporaryDir& dir() { return *m_tempDir; }

  // Sends a packet of connection `connId` (tab caption "Conn <id>" unless given) to `window`.
  void send(TfrmLog& window, std::uint32_t connId, std::vector<std::uint8_t> bytes,
            const QString& col3 = {}, std::uint8_t direction = 1, const QString& caption = {}) {
    const QString tabCaption = caption.isEmpty() ? QStringLiteral("Conn %1").arg(connId) : caption;
    const std::u16string captionText = tabCaption.toStdU16String();
    const std::u16string texts[] = {u"me", u"peer \xD800", col3.toStdU16String(), u"note"};
    ConnectionInfo info;
    info.connId = connId;
    info.caption = captionText;
    info.titles = {u"Host 1", u"", u"Type", u"Note"};
    info.widths = {61, 0, 123, 64};
    LogPacket packet;
    packet.direction = direction;
    packet.bytes = bytes;
    packet.timeUs = m_time;
    m_time += kStep;
    for (std::size_t k = 0; k < 4; ++k) packet.texts[k] = texts[k];
    window.Packet(info, packet);
  }
  void send(std::uint32_t connId, std::vector<std::uint8_t> bytes, const QString& col3 = {},
            std::uint8_t direction = 1) {
    send(w(), connId, std::move(bytes), col3, direction);
  }

  // What a window shows of its tabs: caption, connection id, image, tab icon, the host
  // columns' titles and widths.
  static QStringList tabsOf(const TfrmLog& window) {
    QStringList tabs;
    for (int i = 0; i < window.tabCount(); ++i) {
      const TLogTab& tab = *window.tab(i);
      const QImage icon = window.PC()->tabIcon(i).pixmap(16, 16).toImage();
      const int image = tab.Closed() ? ImageList::ClosedConnection : ImageList::OpenConnection;
      const bool iconMatches = icon == window.images().image(image).pixmap(16, 16).toImage();
      QString line = QStringLiteral("%1 id=%2 image=%3 icon=%4")
                         .arg(window.PC()->tabText(i))
                         .arg(tab.ConnId())
                         .arg(tab.image())
                         .arg(iconMatches ? "matches" : "differs");
      for (int c = PacketListModel::ColumnHost1; c < PacketListModel::ColumnCount; ++c) {
        line += QStringLiteral(" %1:%2")
                    .arg(tab.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString())
                    .arg(tab.List()->horizontalHeader()->sectionSize(c));
      }
      tabs << line;
    }
    return tabs;
  }

  // Every record's cells in a tab, from the first to `skipNumber` (the "#" column left out).
  static QStringList cellsOf(const TfrmLog& window, int tabIndex, bool withNumber = true) {
    const PacketListModel& model = *window.tab(tabIndex)->model();
    QStringList cells;
    for (std::uint32_t r = 0; r < model.store().size(); ++r) {
      QStringList row;
      for (int c = withNumber ? 0 : 1; c < PacketListModel::ColumnCount; ++c)
        row << model.cellText(r, c);
      cells << row.join(QStringLiteral(" | "));
    }
    return cells;
  }

  // The rows a tab shows, as their cells, after pending arrivals are inserted.
  static QStringList shownCells(const TfrmLog& window, int tabIndex) {
    PacketListModel& model = *window.tab(tabIndex)->model();
    model.flush();
    QStringList cells;
    for (int row = 0; row < model.rowCount(); ++row) {
      QStringList texts;
      for (int c = 0; c < PacketListModel::ColumnCount; ++c)
        texts << model.index(row, c).data().toString();
      cells << texts.join(QStringLiteral(" | "));
    }
    return cells;
  }

  // Opens `path` in a viewer without dialogs and loads it to its end; the tabs' models are
  // checked by QAbstractItemModelTester as they are created.
  TfrmLog& view(Viewer& viewer, const QString& path) {
    viewer.setInteractive(false);
    TfrmLog& window = viewer.open(path);
    connect(&window, &TfrmLog::tabCreated, &window, [&window](int index) {
      PacketListModel* model = window.tab(index)->model();
      new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                   model);
    });
    viewer.finishLoading();
    return window;
  }

  // Sends a context-menu event to `widget` at `pos`, as a right click does. While the menu is
  // open, its actions' texts are collected and `then` runs; the menu is closed afterwards.
  QStringList contextMenu(QWidget* widget, QPoint pos,
                          const std::function<void(QMenu&)>& then = {}) {
    auto texts = std::make_shared<QStringList>();
    auto opened = std::make_shared<bool>(false);
    QTimer::singleShot(0, this, [texts, opened, then] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      *opened = true;
      for (QAction* action : menu->actions())
        *texts << action->text() + (action->isEnabled() ? "" : " (disabled)");
      if (then) then(*menu);
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QCoreApplication::sendEvent(widget, &event);
    QCoreApplication::processEvents();  // the check runs even when no menu opened
    if (!*opened) return {QStringLiteral("no menu")};
    return *texts;
  }

  // Answers the next save dialog with `path` (a null path cancels it); its title is kept in
  // `title`.
  void answerSaveDialog(const QString& path, std::shared_ptr<QString> title) {
    QTimer::singleShot(0, this, [path, title] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      *title = dialog->windowTitle();
      if (path.isNull()) {
        dialog->reject();
        return;
      }
      dialog->selectFile(path);
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it; QDialog offers it
    });
  }

  // The save commands among a menu's items (the menus hold other commands too).
  static QStringList saveItems(const QStringList& items) {
    QStringList saves;
    for (const QString& item : items)
      if (item.startsWith(QStringLiteral("Save "))) saves << item;
    return saves;
  }

  static QAction* findAction(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
      if (action->text() == text) return action;
    return nullptr;
  }

  // The records of the capture file at `path`, as what the reader returned.
  static test::ReadResult readCapture(const QString& path, MappedFile& file) {
    std::string error;
    if (!file.open(QFile::encodeName(path).toStdString(), error)) return {};
    return test::ReadAll(file.bytes());
  }
  // Autosave writes on a thread of its own: the tests wait until a file holds what they expect.
  static std::size_t packetsIn(const QString& path) {
    MappedFile file;
    return readCapture(path, file).packets.size();
  }

 private slots:
  void initTestCase() {
    // Local time is UTC, so that the time cells of a file loaded later are the same texts.
    qputenv("TZ", "UTC0");
    tzset();
  }

  void init() {
    m_time = kTime;
    m_tempDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tempDir->isValid());
    m_w = std::make_unique<TfrmLog>(dir().filePath("QarnoLog.ini"));
    w().applyName(u"Capture");
    w().showLogger();
    QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    // Tab 0 (connection 1): a registration, logins, two packets that do not parse.
    send(1, bex(0x1000, 0x0001, wtld(0x0001, {0x01, 0x02})), "register");  // 1
    send(1, WithData({0x61}), "User LOGIN", 0);                            // 2
    send(1, {0x01, 0x02, 0x03}, "short", 7);                               // 0
    send(1, LyingLength(), "lies", 255);                                   // 0
    send(1, WithData({0x62}), "login retry", 255);                         // 5
    send(1, WithData({0x63}));  // the BEX name fills the third column        // 6
    // Tab 1 (connection 2), closed after its packets.
    send(2, WithData({0x0A}), "other");
    send(2, WithData({0x0B}), "LOGIN");
    w().Disconnected(2);
    // Tab 2 (connection 3).
    send(w(), 3, WithData({0x0C}), "gamma", 1, QStringLiteral("Gamma \u263A"));
    QCOMPARE(w().tabCount(), 3);
    QCOMPARE(w().ExtType(), kExtType);
    QVERIFY(w().tab(1)->Closed());
  }

  void cleanup() {
    m_w.reset();
    m_tempDir.reset();
  }

  void allConnectionsOpenInTheViewerAsTheyWere() {
    const QString path = dir().filePath("all.pcapng");
    QCOMPARE(w().saveCapture(TfrmLog::SaveScope::AllConnections, path), QString());

    Viewer viewer(dir().filePath("view.ini"));
    TfrmLog& v = view(viewer, path);
    QCOMPARE(viewer.loadMessage(v), QString());
    QCOMPARE(v.windowTitle(), QStringLiteral("all.pcapng - RUV Analyzer"));
    QCOMPARE(tabsOf(v), tabsOf(w()));
    QCOMPARE(v.tab(1)->image(), int(ImageList::ClosedConnection));
    for (int i = 0; i < w().tabCount(); ++i) {
      QCOMPARE(cellsOf(v, i), cellsOf(w(), i));
      QCOMPARE(shownCells(v, i), shownCells(w(), i));
    }
    QCOMPARE(v.ExtType(), w().ExtType());

    // A packet shown in the viewer decodes as in the window.
    QTableView* list = v.tab(0)->List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 1)).center());
    QCOMPARE(v.shownRecord(), 1u);
    QVERIFY(v.RichEditDump()->dump().byteCount() > 0);
    QVERIFY(v.VstPkt()->model()->rowCount() > 0);
    const QString shot = QDir(QCoreApplication::applicationDirPath()).filePath("viewer_loaded.png");
    QVERIFY(v.grab().save(shot));
  }

  void oneConnection() {
    const QString path = dir().filePath("one.pcapng");
    QCOMPARE(w().saveCapture(TfrmLog::SaveScope::Connection, path, w().tab(1)), QString());
    Viewer viewer(dir().filePath("view.ini"));
    TfrmLog& v = view(viewer, path);
    QCOMPARE(v.tabCount(), 1);
    QCOMPARE(tabsOf(v), tabsOf(w()).mid(1, 1));
    QCOMPARE(cellsOf(v, 0), cellsOf(w(), 1));

    // Without a tab, the active tab is saved.
    QCOMPARE(w().PC()->currentIndex(), 0);
    const QString active = dir().filePath("active.pcapng");
    QCOMPARE(w().saveCapture(TfrmLog::SaveScope::Connection, active), QString());
    TfrmLog& a = view(viewer, active);
    QCOMPARE(tabsOf(a), tabsOf(w()).mid(0, 1));
    QCOMPARE(cellsOf(a, 0), cellsOf(w(), 0));
  }

  void displayedPacketsOnly() {
    QTest::keyClicks(w().EditFilter(), "login");
    const QStringList shown = shownCells(w(), 0);
    QCOMPARE(shown.size(), 2);  // "User LOGIN" and "login retry"
    const QString path = dir().filePath("shown.pcapng");
    QCOMPARE(w().saveCapture(TfrmLog::SaveScope::DisplayedPackets, path), QString());

    Viewer viewer(dir().filePath("view.ini"));
    TfrmLog& v = view(viewer, path);
    // Every tab is in the file, with the rows that it shows once it is active.
    QCOMPARE(tabsOf(v), tabsOf(w()));
    for (int i = 0; i < w().tabCount(); ++i) {
      w().PC()->setCurrentIndex(i);
      const PacketListModel& model = *w().tab(i)->model();
      QStringList expected;
      for (int row = 0; row < shownCells(w(), i).size(); ++row) {
        QStringList cells;
        for (int c = 1; c < PacketListModel::ColumnCount; ++c)
          cells << model.cellText(model.recordAt(row), c);
        expected << cells.join(QStringLiteral(" | "));
      }
      // The file's packets are numbered anew; all other cells are the same.
      QCOMPARE(cellsOf(v, i, false), expected);
    }
    QCOMPARE(v.tab(0)->store().size(), 2u);
    QCOMPARE(v.tab(2)->store().size(), 0u);  // open: kept without packets
  }

  void aSaveThatFailsChangesNothing() {
    const QStringList tabs = tabsOf(w());
    std::vector<QStringList> cells;
    for (int i = 0; i < w().tabCount(); ++i) cells.push_back(cellsOf(w(), i));
    QVERIFY(QDir(dir().path()).mkdir("folder"));
    const QStringList before =
        QDir(dir().path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

    struct Case {
      const char* what;
      QString path;
    };
    const Case cases[] = {
        {"missing directory", dir().filePath("missing/all.pcapng")}, // nowhere to write
        {"a directory",       dir().filePath("folder")            }, // not a file
        {"no name",           QString()                           }, // names no file
    };
    for (const Case& c : cases) {
      for (const auto scope : {TfrmLog::SaveScope::Connection, TfrmLog::SaveScope::AllConnections,
                               TfrmLog::SaveScope::DisplayedPackets}) {
        const QString reason = w().saveCapture(scope, c.path);
        QVERIFY2(!reason.isEmpty(), c.what);
      }
    }
    QVERIFY(!QFileInfo::exists(dir().filePath("missing")));
    QCOMPARE(QDir(dir().path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
    QVERIFY(QDir(dir().filePath("folder")).isEmpty());
    QCOMPARE(tabsOf(w()), tabs);
    for (int i = 0; i < w().tabCount(); ++i) QCOMPARE(cellsOf(w(), i), cells[std::size_t(i)]);
  }

  void aSaveOverAFileReplacesItWhole() {
    const QString fresh = dir().filePath("fresh.pcapng");
    QCOMPARE(w().saveCapture(TfrmLog::SaveScope::AllConnections, fresh), QString());
    const ByteString expected = ReadBytes(fresh);
    QVERIFY(!expected.empty());

    // An older, longer file at the target, held open by a reader.
    const QString path = dir().filePath("old.pcapng");
    const QByteArray old(int(expected.size()) * 3, 'x');
    QVERIFY(WriteBytes(path, old));
    QFile reader(path);
    QVERIFY(reader.open(QIODevice::ReadOnly));

    QCOMPARE(w().saveCapture(TfrmLog::SaveScope::AllConnections, path), QString());
    QCOMPARE(ReadBytes(path), expected);
    // The new file was written beside the old one and renamed over it: the reader still reads
    // the old file whole, and nothing else is left in the directory.
    QCOMPARE(reader.readAll(), old);
    QCOMPARE(QDir(dir().path()).entryList(QDir::Files),
             QStringList({"fresh.pcapng", "old.pcapng"}));
  }

  void ctrlSSavesAllConnections() {
    QAction* saveAll = nullptr;
    for (QAction* action : w().actions())
      if (action->shortcut() == QKeySequence(QKeySequence::Save)) saveAll = action;
    QVERIFY(saveAll != nullptr);
    QCOMPARE(saveAll->text(), QStringLiteral("Save all connections as\u2026"));

    const QString path = dir().filePath("ctrl-s.pcapng");
    auto title = std::make_shared<QString>();
    // The shortcut belongs to the window: it works while the window is the active one.
    w().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
    answerSaveDialog(path, title);
    QTest::keyClick(w().tab(0)->List(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(*title, QStringLiteral("Save all connections as"));
    Viewer viewer(dir().filePath("view.ini"));
    TfrmLog& v = view(viewer, path);
    QCOMPARE(tabsOf(v), tabsOf(w()));

    // A cancelled dialog saves nothing.
    w().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
    title->clear();
    answerSaveDialog(QString(), title);
    QTest::keyClick(w().tab(0)->List(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(*title, QStringLiteral("Save all connections as"));
    QCOMPARE(QDir(dir().path()).entryList({"*.pcapng"}), QStringList({"ctrl-s.pcapng"}));
  }

  void contextMenusOfTheListAndTheTabStrip() {
    const QStringList items = {QStringLiteral("Save connection as\u2026"),
                               QStringLiteral("Save all connections as\u2026"),
                               QStringLiteral("Save displayed packets as\u2026")};
    QTableView* list = w().tab(0)->List();
    shownCells(w(), 0);
    const QPoint onRow = list->visualRect(list->model()->index(1, 1)).center();
    QCOMPARE(saveItems(contextMenu(list->viewport(), onRow)), items);
    QCOMPARE(saveItems(contextMenu(list->viewport(), QPoint(5, list->viewport()->height() - 5))),
             items);
    QTabBar* bar = w().PC()->tabBar();
    QCOMPARE(saveItems(contextMenu(bar, bar->tabRect(2).center())), items);

    // "Save connection as…" on the tab strip saves the tab under the mouse, not the active one.
    const QString path = dir().filePath("tab2.pcapng");
    auto title = std::make_shared<QString>();
    contextMenu(bar, bar->tabRect(2).center(), [&](QMenu& menu) {
      answerSaveDialog(path, title);
      findAction(menu, items[0])->trigger();
    });
    QCOMPARE(*title, QStringLiteral("Save connection as"));
    Viewer viewer(dir().filePath("view.ini"));
    TfrmLog& v = view(viewer, path);
    QCOMPARE(tabsOf(v), tabsOf(w()).mid(2, 1));

    // The list's menu saves the rows shown, after a find.
    QTest::keyClicks(w().EditFind(), "a");
    const QString shown = dir().filePath("shown.pcapng");
    contextMenu(list->viewport(), onRow, [&](QMenu& menu) {
      answerSaveDialog(shown, title);
      findAction(menu, items[2])->trigger();
    });
    QCOMPARE(*title, QStringLiteral("Save displayed packets as"));
    TfrmLog& s = view(viewer, shown);
    QCOMPARE(s.tab(0)->store().size(), std::uint32_t(shownCells(w(), 0).size()));
  }

  void aTabRemovedWhileItsSaveDialogIsOpen() {
    // The dialog runs the event loop, and the host's calls with it: a connection without packets
    // that disconnects meanwhile loses its tab. Nothing is saved, and the user is told why.
    w().Connected({4, u"empty", {}, {}});
    QCOMPARE(w().tabCount(), 4);
    QTabBar* bar = w().PC()->tabBar();
    const QString path = dir().filePath("gone.pcapng");
    auto message = std::make_shared<QString>();
    contextMenu(bar, bar->tabRect(3).center(), [this, path, message](QMenu& menu) {
      QTimer::singleShot(0, this, [this, path, message] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        w().Disconnected(4);
        // The message box that follows is read and closed.
        QTimer::singleShot(0, this, [message] {
          auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          if (box == nullptr) return;
          *message = box->text();
          box->close();
        });
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it; QDialog offers it
      });
      findAction(menu, QStringLiteral("Save connection as\u2026"))->trigger();
    });
    QCOMPARE(w().tabCount(), 3);
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY2(!message->isEmpty(), "no message box");
  }

  void autosaveHoldsEveryPacket() {
    // Packets stored before autosave starts are in the file too.
    QVERIFY(w().autosavePath().isEmpty());
    QVERIFY(w().startAutosave(dir().path()));
    const QString path = w().autosavePath();
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(dir().path()).absoluteFilePath());
    QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("Capture-")));
    QVERIFY(path.endsWith(QStringLiteral("-%1.pcapng").arg(QCoreApplication::applicationPid())));

    // New packets, those that do not parse included, and a connection that was removed
    // without packets before the next one came.
    send(1, {0x09}, "short", 3);
    send(3, WithData({0x0D}), "gamma 2");
    w().Connected({7, u"seven", {}, {}});
    w().Disconnected(7);
    send(8, WithData({0x0E}), "eight");
    send(8, {}, "empty", 0);
    QCoreApplication::processEvents();
    std::size_t total = 0;
    for (int i = 0; i < w().tabCount(); ++i) total += w().tab(i)->store().size();
    QTRY_COMPARE_WITH_TIMEOUT(packetsIn(path), total, 20000);

    MappedFile file;
    const test::ReadResult read = readCapture(path, file);
    QCOMPARE(int(read.last), int(PcapngReader::Result::End));
    // Each connection's packets, in its interface, in order.
    for (int i = 0; i < w().tabCount(); ++i) {
      const TLogTab& tab = *w().tab(i);
      std::vector<ByteString> saved;
      for (const CapturePacket& p : read.packets) {
        const CaptureConnection& c = read.connections[p.connection];
        if (c.connId == tab.ConnId() && QStringView(c.caption) == w().PC()->tabText(i))
          saved.emplace_back(p.bytes.begin(), p.bytes.end());
      }
      QCOMPARE(saved.size(), std::size_t(tab.store().size()));
      for (std::uint32_t r = 0; r < tab.store().size(); ++r) {
        const ByteView bytes = tab.store().bytes(r);
        QVERIFY(saved[r] == ByteString(bytes.begin(), bytes.end()));
      }
    }
    QCOMPARE(read.packets.size(), total);
  }

  void autosaveOfTwoWindowsOfOneName() {
    // Both windows are named "Capture", made within the same second as a rule.
    QVERIFY(w().startAutosave(dir().path()));
    TfrmLog other(dir().filePath("QarnoLog.ini"));
    other.applyName(u"Capture");
    QVERIFY(other.startAutosave(dir().path()));
    QVERIFY(other.autosavePath() != w().autosavePath());
    send(other, 9, WithData({0x0F}), "other window");
    send(1, WithData({0x10}), "this window");
    QCoreApplication::processEvents();
    QTRY_COMPARE_WITH_TIMEOUT(packetsIn(w().autosavePath()), std::size_t(6 + 2 + 1 + 1), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(packetsIn(other.autosavePath()), std::size_t(1), 20000);

    MappedFile mine;
    const test::ReadResult read = readCapture(w().autosavePath(), mine);
    QCOMPARE(int(read.last), int(PcapngReader::Result::End));
    QCOMPARE(read.packets.size(), std::size_t(6 + 2 + 1 + 1));
    MappedFile theirs;
    const test::ReadResult otherRead = readCapture(other.autosavePath(), theirs);
    QCOMPARE(int(otherRead.last), int(PcapngReader::Result::End));
    QCOMPARE(otherRead.packets.size(), std::size_t(1));
  }

  void autosaveInAMissingDirectory() {
    QVERIFY(!w().startAutosave(dir().filePath("missing")));
    QVERIFY(w().autosavePath().isEmpty());
    QVERIFY(!QFileInfo::exists(dir().filePath("missing")));
    // The window goes on without it.
    send(1, WithData({0x11}), "after");
    QCoreApplication::processEvents();
    QCOMPARE(w().tab(0)->store().size(), 7u);
    QCOMPARE(shownCells(w(), 0).size(), 7);
  }

  void viewerWithACutFile() {
    const QString path = dir().filePath("all.pcapng");
    QCOMPARE(w().saveCapture(TfrmLog::SaveScope::AllConnections, path), QString());
    const ByteString whole = ReadBytes(path);
    const test::ReadResult read = test::ReadAll(whole);
    QCOMPARE(read.packets.size(), std::size_t(9));
    // Cut in the middle of the last packet's block.
    const std::uint64_t lastBlock = read.packets.back().offset;
    const QString cut = dir().filePath("cut.pcapng");
    QVERIFY(WriteBytes(
        cut, QByteArray(reinterpret_cast<const char*>(whole.data()), qsizetype(lastBlock + 10))));

    Viewer viewer(dir().filePath("view.ini"));
    TfrmLog& v = view(viewer, cut);
    const QString message = viewer.loadMessage(v);
    QVERIFY2(message.contains(QStringLiteral("byte offset %1").arg(lastBlock)),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("8 packets")), qPrintable(message));
    QCOMPARE(v.windowTitle(), QStringLiteral("cut.pcapng - RUV Analyzer"));
    // Every packet before the cut is shown; the last one was tab 2's only packet.
    QCOMPARE(v.tabCount(), 3);
    QCOMPARE(cellsOf(v, 0), cellsOf(w(), 0));
    QCOMPARE(cellsOf(v, 1), cellsOf(w(), 1));
    QCOMPARE(v.tab(2)->store().size(), 0u);
  }

  void viewerWithFilesThatAreNoCaptures() {
    struct Case {
      const char* what;
      const char* name;
      QByteArray bytes;  // null: the file does not exist
    };
    const Case cases[] = {
        {"text",    "notes.txt",      "QarnoLog says hello; this is no capture file\n"}, // no block
        {"empty",   "empty.pcapng",   QByteArray("")                                  }, // not even a section header
        {"missing", "missing.pcapng", QByteArray()                                    }, // nothing to open
    };
    Viewer viewer(dir().filePath("view.ini"));
    for (const Case& c : cases) {
      const QString path = dir().filePath(c.name);
      if (!c.bytes.isNull()) QVERIFY(WriteBytes(path, c.bytes));
      TfrmLog& v = view(viewer, path);
      QVERIFY2(!viewer.loadMessage(v).isEmpty(), c.what);
      QCOMPARE(v.tabCount(), 0);
      QCOMPARE(v.windowTitle(), QStringLiteral("%1 - RUV Analyzer").arg(c.name));
    }
    QCOMPARE(viewer.windowCount(), std::size(cases));
  }

  void closingAViewerWindowWhileItLoads() {
    const QString path = dir().filePath("all.pcapng");
    QCOMPARE(w().saveCapture(TfrmLog::SaveScope::AllConnections, path), QString());
    Viewer viewer(dir().filePath("view.ini"));
    viewer.setInteractive(false);
    QSignalSpy allClosed(&viewer, &Viewer::allClosed);
    TfrmLog& v = viewer.open(path);
    // Closed before the first slice of loading ran.
    v.close();
    QCOMPARE(viewer.windowCount(), std::size_t(0));
    QCOMPARE(allClosed.count(), 1);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
};

}  // namespace qarnolog

QTEST_MAIN(qarnolog::CaptureWindowTest)
#include "capture_window_test.moc"
