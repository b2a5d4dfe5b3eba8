// The log window's packet lists, filter, find, field tree and dump together, driven as a user
// does: typing in the boxes, clicking rows, check boxes and tab headers, pressing keys.
#include <QAbstractItemView>
#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "../host/test_records.h"
#include "host/boundary_records.h"
#include "log/local_time.h"
#include "window/copy_formats.h"
#include "window/f_proto_log.h"
#include "window/font_choice.h"
#include "window/layout_file.h"
#include "window/packet_list_view.h"

namespace qarnolog {

using test::bex;
using test::Conn;
using test::Packet;
using test::wtld;

class WindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_dir;
  std::unique_ptr<TfrmLog> m_w;

  TfrmLog& w() { return *m_w; }

  // Sends a packet of connection `connId` with `col3` as its third host text.
  void send(std::uint32_t connId, std::vector<std::uint8_t> bytes, const QString& col3 = {},
            std::uint8_t direction = 1) {
    Conn conn(m_w.get(), connId, QStringLiteral("Conn %1").arg(connId));
    Packet packet(std::move(bytes), direction, col3);
    w().Packet(ConnectionFromRecord(conn.rec), PacketFromRecord(packet.rec, NowMicroseconds()));
  }

  // The numbers ("#" column) of the rows a tab shows, after pending arrivals are inserted.
  QStringList shownNumbers(int tabIndex) {
    PacketListModel& model = *w().tab(tabIndex)->model();
    model.flush();
    QStringList numbers;
    for (int r = 0; r < model.rowCount(); ++r) numbers << model.index(r, 0).data().toString();
    return numbers;
  }

  void clickRow(int tabIndex, int row) {
    QTableView* list = w().tab(tabIndex)->List();
    list->model()->rowCount();  // flushes nothing; rows were inserted by shownNumbers
    const QRect cell = list->visualRect(list->model()->index(row, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  }

  void clickTab(int index) {
    QTabBar* bar = w().PC()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }

  static void setText(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }

  // A BEX of an unknown type whose data holds `data` inside one wTLD.
  static std::vector<std::uint8_t> withData(const std::vector<std::uint8_t>& data) {
    return bex(0x7777, 0x0001, wtld(0x0001, data));
  }

  QModelIndex findNode(const QString& prefix) {
    QAbstractItemModel* model = w().VstPkt()->model();
    const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, prefix, 1,
                                               Qt::MatchStartsWith | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found[0];
  }

  void save(QWidget* widget, const QString& name) {
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    QVERIFY(widget->grab().save(path));
  }

  // Opens a context menu by a right click at `pos` of `widget`, hands the menu to `inspect`
  // while it is shown, and closes it.
  template <typename Inspect>
  void withContextMenu(QWidget* widget, QPoint pos, Inspect inspect) {
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(menu != nullptr);
      seen = true;
      inspect(*menu);
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    QVERIFY(seen);
  }

  static QStringList actionTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions())
      texts << (action->isSeparator() ? "-" : action->text());
    return texts;
  }

  static QAction* actionNamed(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
      if (action->text() == text) return action;
    return nullptr;
  }

 private slots:
  void init() {
    m_w = std::make_unique<TfrmLog>(m_dir.filePath("QarnoLog.ini"));
    w().applyName(u"Test");
    w().showLogger();
    QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    // Tab A (connection 1): logins, a logout, a packet that does not parse, plain bytes.
    send(1, withData({0x61, 0x62, 0x63}), "User LOGIN");      // 1
    send(1, withData({0x41, 0x42, 0x43}), "login retry", 0);  // 2
    send(1, withData({0x00, 0x0A, 0x0B, 0x0C}), "logout");    // 3
    send(1, {0x01, 0x02, 0x03});                              // 0: does not parse
    send(1, withData({0x0A, 0x0C}), "Status");                // 5
    // Tab B (connection 2).
    send(2, withData({0x0A, 0x0B}), "other");
    send(2, withData({0x01}), "LOGIN");
    QCOMPARE(shownNumbers(0), QStringList({"1", "2", "3", "0", "5"}));
    QCOMPARE(shownNumbers(1), QStringList({"1", "2"}));
  }

  void cleanup() { m_w.reset(); }

  // The field tree's filter entries write into the Fields box, which applies the text at once;
  // each step combines with the text the one before left.
  void fieldTreeWritesTheFieldsBox() {
    shownNumbers(0);
    clickRow(0, 0);
    struct Step {
      const char* node;   // the start of the node's text in the tree
      const char* entry;  // the menu entry
      const char* expected;
    };
    // clang-format off
    const Step steps[] = {
        {"Data Length", "Filter on this value",     "[Data Length] == 11"},
        {"Bex Type",    "\u2026and this value",     "([Data Length] == 11) and [Bex Type] == 0x7777"},
        {"QARNO_ID",    "\u2026not this value",     "(([Data Length] == 11) and [Bex Type] == 0x7777) "
                                                    "and not QARNO_ID"},
        {"Seq",         "\u2026or this value",      "((([Data Length] == 11) and [Bex Type] == 0x7777) "
                                                    "and not QARNO_ID) or [Seq] == 1"},
        {"Data Length", "Filter on this value",     "[Data Length] == 11"},
    };
    // clang-format on
    QTreeView* tree = w().VstPkt();
    for (const Step& step : steps) {
      const QModelIndex node = findNode(QString::fromUtf8(step.node));
      QVERIFY2(node.isValid(), step.node);
      withContextMenu(tree->viewport(), tree->visualRect(node).center(), [&](QMenu& menu) {
        QAction* action = actionNamed(menu, QString::fromUtf8(step.entry));
        QVERIFY2(action != nullptr && action->isEnabled(), step.entry);
        action->trigger();
      });
      QCOMPARE(w().fieldFilterEdit()->text(), QString::fromUtf8(step.expected));
      QCOMPARE(w().fieldFilterEdit()->appliedText(), QString::fromUtf8(step.expected));
      QVERIFY(w().fieldFilter() != nullptr);
    }
    // Every other control of the bar keeps its place; the Fields box follows the find.
    QCOMPARE(w().EditFind()->geometry(), QRect(411, 4, 209, 21));
    QVERIFY(w().fieldFilterEdit()->geometry().left() > w().EditFind()->geometry().right());
  }

  void filterIsCaseInsensitiveAndNegatable() {
    QTest::keyClicks(w().EditFilter(), "login");
    QCOMPARE(shownNumbers(0), QStringList({"1", "2"}));
    QTest::mouseClick(w().CheckBoxNot(), Qt::LeftButton);
    // The row that does not parse has no texts: hidden by a filter, shown by a negated one.
    QCOMPARE(shownNumbers(0), QStringList({"3", "0", "5"}));
    QTest::mouseClick(w().CheckBoxNot(), Qt::LeftButton);
    setText(w().EditFilter(), "   ");
    QCOMPARE(shownNumbers(0), QStringList({"1", "2", "3", "0", "5"}));
    setText(w().EditFilter(), "LOGIN RE");  // inner spaces count
    QCOMPARE(shownNumbers(0), QStringList({"2"}));
  }

  void hexAndPlainFind() {
    QTest::mouseClick(w().CheckBoxHex(), Qt::LeftButton);
    QTest::keyClicks(w().EditFind(), "0a 0B");
    QCOMPARE(shownNumbers(0), QStringList({"3"}));
    setText(w().EditFind(), "0A0");  // odd number of digits
    QCOMPARE(shownNumbers(0), QStringList());
    setText(w().EditFind(), "0G");  // not a hex digit
    QCOMPARE(shownNumbers(0), QStringList());
    setText(w().EditFind(), "");
    QCOMPARE(shownNumbers(0), QStringList({"1", "2", "3", "0", "5"}));
    QTest::mouseClick(w().CheckBoxHex(), Qt::LeftButton);
    QTest::keyClicks(w().EditFind(), "abc");
    QCOMPARE(shownNumbers(0), QStringList({"1"}));  // case-sensitive: not 41 42 43
    // The filter and the find together.
    setText(w().EditFind(), "BC");
    QTest::keyClicks(w().EditFilter(), "retry");
    QCOMPARE(shownNumbers(0), QStringList({"2"}));
  }

  void otherTabsWaitUntilActivated() {
    QTest::keyClicks(w().EditFilter(), "other");
    QCOMPARE(shownNumbers(0), QStringList());
    QCOMPARE(shownNumbers(1), QStringList({"1", "2"}));
    clickTab(1);
    QCOMPARE(w().PC()->currentIndex(), 1);
    QCOMPARE(shownNumbers(1), QStringList({"1"}));
  }

  void arrivalTestsParsedPacketsOnly() {
    QTest::keyClicks(w().EditFilter(), "login");
    send(1, withData({0x01}), "nothing");
    send(1, withData({0x01}), "Login again");
    send(1, {0x05});  // does not parse: shown until the next apply
    QCOMPARE(shownNumbers(0), QStringList({"1", "2", "7", "0"}));
    QTest::keyClick(w().EditFilter(), Qt::Key_End);
    QTest::keyClicks(w().EditFilter(), " ");  // an apply that changes the pattern by nothing
    QCOMPARE(shownNumbers(0), QStringList({"1", "2", "7"}));
  }

  void clickAndKeyboardShowTheSamePacket() {
    shownNumbers(0);
    clickRow(0, 1);
    const QString clickedDump = w().RichEditDump()->dump().text();
    const int clickedNodes = w().VstPkt()->model()->rowCount(w().VstPkt()->model()->index(0, 0));
    QVERIFY(!clickedDump.isEmpty());
    QVERIFY(findNode("Data Length").isValid());
    // Row 0 by click, then Down: the same as clicking row 1.
    clickRow(0, 0);
    QVERIFY(w().RichEditDump()->dump().text() != clickedDump);
    QTest::keyClick(w().tab(0)->List(), Qt::Key_Down);
    QCOMPARE(w().RichEditDump()->dump().text(), clickedDump);
    QCOMPARE(w().VstPkt()->model()->rowCount(w().VstPkt()->model()->index(0, 0)), clickedNodes);
    QCOMPARE(w().shownRecord(), 1u);
    // A right click selects and shows a row too.
    QTableView* list = w().tab(0)->List();
    QTest::mouseClick(list->viewport(), Qt::RightButton, {},
                      list->visualRect(list->model()->index(2, 1)).center());
    QCOMPARE(w().shownRecord(), 2u);
    QVERIFY(list->selectionModel()->isRowSelected(2, {}));
    // A row that does not parse shows its bytes and no tree.
    clickRow(0, 3);
    QCOMPARE(w().RichEditDump()->dump().byteCount(), 3u);
    QCOMPARE(w().VstPkt()->model()->rowCount(), 0);
  }

  void fieldFocusAndFindHighlight() {
    shownNumbers(0);
    clickRow(0, 0);
    QVERIFY(w().RichEditDump()->highlightRuns().empty());
    const QModelIndex dataLength = findNode("Data Length");
    QVERIFY(dataLength.isValid());
    w().VstPkt()->setFocus();
    QTest::mouseClick(w().VstPkt()->viewport(), Qt::LeftButton, {},
                      w().VstPkt()->visualRect(dataLength).center());
    const std::vector<DumpRun> lengthRuns{
        {0, 13, 3},
        {1, 0,  1}
    };
    QCOMPARE(w().RichEditDump()->highlightRuns(), lengthRuns);

    // The find marks its first match after the packet is shown, and at every apply.
    QTest::keyClicks(w().EditFind(), "bc");
    const std::vector<DumpRun> matchRuns{
        {1, 10, 2}
    };  // offsets 26 and 27
    QCOMPARE(w().RichEditDump()->highlightRuns(), matchRuns);
    clickRow(0, 0);
    QCOMPARE(w().RichEditDump()->highlightRuns(), matchRuns);
    setText(w().EditFilter(), "lo");
    QCOMPARE(shownNumbers(0), QStringList({"1"}));
    save(m_w.get(), "window_filtered_list.png");
  }

  void tabbingIntoTheTreeHighlightsNothing() {
    // Keyboard focus entering the field tree makes no node current: the dump stays without a
    // highlight until the user moves, as the packet list does.
    shownNumbers(0);
    clickRow(0, 0);
    QVERIFY(w().VstPkt()->model()->rowCount() > 0);
    // The keyboard focus comes to the tree from a neighbour in the tab chain that is no item
    // view (an item view keeps Tab for moving between its cells).
    QApplication::setActiveWindow(m_w.get());
    const auto plain = [](QWidget* widget) {
      return (widget->focusPolicy() & Qt::TabFocus) != 0 && widget->isVisible() &&
             qobject_cast<QAbstractItemView*>(widget) == nullptr;
    };
    QWidget* before = w().VstPkt()->previousInFocusChain();
    while (!plain(before) && before != w().VstPkt()) before = before->previousInFocusChain();
    QWidget* after = w().VstPkt()->nextInFocusChain();
    while (!plain(after) && after != w().VstPkt()) after = after->nextInFocusChain();
    if (before != w().VstPkt() && before->nextInFocusChain() == w().VstPkt()) {
      before->setFocus(Qt::OtherFocusReason);
      QTest::keyClick(before, Qt::Key_Tab);
    } else {
      after->setFocus(Qt::OtherFocusReason);
      QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    }
    QVERIFY(w().VstPkt()->hasFocus());
    QVERIFY(!w().VstPkt()->currentIndex().isValid());
    QVERIFY(w().RichEditDump()->highlightRuns().empty());
    QTest::keyClick(w().VstPkt(), Qt::Key_Down);
    QVERIFY(w().VstPkt()->currentIndex().isValid());
  }

  void captionShowsTheNameAsGiven() {
    // "[*]" is Qt's placeholder for a modified window; a name holding it keeps it.
    for (const char16_t* name : {u"Srv [*] 1", u"[*]", u"a[*][*]b"}) {
      w().applyName(name);
      QCOMPARE(w().windowHandle()->title(),
               QString::fromUtf16(name) + QStringLiteral(" - RUV Analyzer"));
    }
  }

  void goToPacketByNumber() {
    shownNumbers(0);
    QVERIFY(w().findChild<QAction*>(QStringLiteral("ActionGoToPacket"))->shortcut() ==
            QKeySequence(Qt::CTRL | Qt::Key_G));
    QCOMPARE(w().goToPacket(3), QString());
    QCOMPARE(w().tab(0)->model()->focusedRecord(), std::optional<std::uint32_t>(2));
    QCOMPARE(w().shownRecord(), 2u);
    struct Case {
      std::uint64_t number;
      const char* filter;
      const char* message;
    };
    const Case cases[] = {
        {4,  "",      "There is no packet 4 in this tab."            }, // does not parse
        {0,  "",      "There is no packet 0 in this tab."            },
        {99, "",      "There is no packet 99 in this tab."           },
        {3,  "login", "Packet 3 is hidden by the filter or the find."},
        {1,  "login", ""                                             },
    };
    for (const Case& c : cases) {
      setText(w().EditFilter(), QString::fromLatin1(c.filter));
      QCOMPARE(w().goToPacket(c.number), QString::fromLatin1(c.message));
    }
    QCOMPARE(w().tab(0)->model()->focusedRecord(), std::optional<std::uint32_t>(0));

    // Ctrl+G asks for the number in a small box.
    setText(w().EditFilter(), "");
    QTimer::singleShot(0, this, [] {
      auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      box->setIntValue(5);
      box->accept();
    });
    QTest::keyClick(w().tab(0)->List(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(w().tab(0)->model()->focusedRecord(), std::optional<std::uint32_t>(4));
  }

  void f3WalksTheFindsMatches() {
    // Tab C: "xy" twice in the first packet, not at all in the second, once in the third.
    send(3, withData({'a', 'x', 'y', 'b', 'x', 'y'}));
    send(3, withData({'n', 'o'}));
    send(3, withData({'x', 'y'}));
    clickTab(2);
    QTest::keyClicks(w().EditFind(), "xy");
    QCOMPARE(shownNumbers(2), QStringList({"1", "3"}));
    const std::size_t first = 26, second = 29, third = 25;  // the data starts at offset 25
    const auto at = [&](std::uint32_t record, std::size_t offset) {
      return w().shownRecord() == record && w().findMatchOffset() == offset;
    };
    QVERIFY(w().findNext(false) && at(0, first));
    QVERIFY(w().findNext(false) && at(0, second));  // the next match in the same packet
    QVERIFY(w().findNext(false) && at(2, third));   // the next packet that matches
    QVERIFY(!w().findNext(false));
    QVERIFY(w().findNext(true) && at(0, second));  // backwards: the previous packet's last
    QVERIFY(w().findNext(true) && at(0, first));
    QVERIFY(!w().findNext(true));
    const std::vector<DumpRun> runs{
        {1, 10, 2}
    };  // the first match, bytes 26 and 27
    QCOMPARE(w().RichEditDump()->highlightRuns(), runs);
    // The keys reach the same commands.
    QTest::keyClick(w().tab(2)->List(), Qt::Key_F3);
    QVERIFY(at(0, second));
    QTest::keyClick(w().tab(2)->List(), Qt::Key_F3, Qt::ShiftModifier);
    QVERIFY(at(0, first));
  }

  void contextMenusCopyAndExport() {
    shownNumbers(0);
    clickRow(0, 0);
    QTableView* list = w().tab(0)->List();
    const ByteView bytes = w().tab(0)->store().bytes(0);
    withContextMenu(
        list->viewport(), list->visualRect(list->model()->index(0, 1)).center(), [&](QMenu& menu) {
          QCOMPARE(actionTexts(menu),
                   QStringList({"Copy row", "Copy bytes as hex", "Copy bytes as hex dump",
                                "Copy bytes as C array", "Copy bytes as Base64", "-",
                                "Save connection as\u2026", "Save all connections as\u2026",
                                "Save displayed packets as\u2026"}));
          actionNamed(menu, "Copy bytes as hex")->trigger();
        });
    QCOMPARE(QGuiApplication::clipboard()->text(), BytesAsHex(bytes));

    const QModelIndex length = findNode("Data Length");
    QVERIFY(length.isValid());
    QTreeView* tree = w().VstPkt();
    withContextMenu(tree->viewport(), tree->visualRect(length).center(), [&](QMenu& menu) {
      QCOMPARE(actionTexts(menu),
               QStringList({"Copy", "Copy value", "Copy subtree as text", "-",
                            "Filter on this value", "\u2026and this value", "\u2026or this value",
                            "\u2026not this value", "-", "Expand all", "Collapse all"}));
      actionNamed(menu, "Copy value")->trigger();
    });
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("11"));  // one 3-byte wTLD
    QCOMPARE(tree->currentIndex(), length);  // the clicked node became the current one

    QTabBar* bar = w().PC()->tabBar();
    withContextMenu(bar, bar->tabRect(1).center(), [&](QMenu& menu) {
      QCOMPARE(actionTexts(menu),
               QStringList({"Save connection as\u2026", "Save all connections as\u2026",
                            "Save displayed packets as\u2026", "-",
                            "Export displayed packets as text\u2026",
                            "Export displayed packets as JSON\u2026"}));
    });
    // The export writes the displayed rows of the tab in the dissector's formats.
    setText(w().EditFilter(), "login");
    const QString path = m_dir.filePath("export.jsonl");
    QCOMPARE(w().exportDisplayed(*w().tab(0), TfrmLog::ExportFormat::Json, path), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 3);  // packets 1 and 2, and the end of the last line
    QVERIFY(lines[0].startsWith("{\"frame\":1,\"connection\":\"Conn 1\""));
    QVERIFY(lines[1].startsWith("{\"frame\":2,"));
    QVERIFY(!w().exportDisplayed(*w().tab(0), TfrmLog::ExportFormat::Text,
                                 m_dir.filePath("missing/x.txt"))
                 .isEmpty());
  }

  void filterBarTabOrder() {
    QApplication::setActiveWindow(m_w.get());
    w().CheckBoxNot()->setFocus(Qt::OtherFocusReason);
    QWidget* const order[] = {w().EditFilter(), w().CheckBoxHex(), w().EditFind()};
    for (QWidget* next : order) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
  }

  void panesKeepTheirMinimumAndNeverSnapShut() {
    // The tree and the tab panel keep 30 pixels across, the upper and lower halves 100 high,
    // however far a splitter is pushed.
    QSplitter* ver = w().SplitterVer();
    QSplitter* hor = w().SplitterHor();
    QVERIFY(!ver->childrenCollapsible() && !hor->childrenCollapsible());
    for (const QList<int>& sizes : {
             QList<int>{0,    5000},
             QList<int>{5000, 0   }
    }) {
      ver->setSizes(sizes);
      hor->setSizes(sizes);
      for (int size : ver->sizes()) QVERIFY2(size >= 30, qPrintable(QString::number(size)));
      for (int size : hor->sizes()) QVERIFY2(size >= 100, qPrintable(QString::number(size)));
    }
    // Dragging a handle past the edge stops at the minimum too.
    QSplitterHandle* handle = ver->handle(1);
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    QTest::mouseMove(handle, start - QPoint(2000, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start - QPoint(2000, 0));
    QCOMPARE(ver->sizes().first(), 30);
  }

  void fontsAreTheChosenInstalledFamilies() {
    const QString ui = FontFamily(FontRole::Interface);
    const QString dump = FontFamily(FontRole::Dump);
    QVERIFY(QFontDatabase::hasFamily(ui));
    QVERIFY(QFontDatabase::hasFamily(dump));
    QCOMPARE(w().font().family(), ui);
    QCOMPARE(w().RichEditDump()->font().family(), dump);
    QVERIFY(QFontInfo(w().RichEditDump()->font()).fixedPitch());
  }

  void arrowImagesInTheRows() {
    // Row 0 went out (direction 1), row 1 came in (direction 0): each shows its arrow image,
    // drawn over the row's background, in the first column.
    shownNumbers(0);
    QTableView* list = w().tab(0)->List();
    list->selectionModel()->clear();
    const QImage grabbed = list->viewport()->grab().toImage();
    for (const int row : {0, 1}) {
      const QRect cell = list->visualRect(list->model()->index(row, 0));
      const QRect imageRect(cell.left() + 2, cell.top() + (cell.height() - 16) / 2, 16, 16);
      QImage expected(16, 16, QImage::Format_ARGB32_Premultiplied);
      expected.fill(list->palette().color(QPalette::Active, QPalette::Base));
      QPainter painter(&expected);
      w().images().image(DirectionImage(row == 0 ? 1 : 0)).paint(&painter, expected.rect());
      painter.end();
      const QImage actual = grabbed.copy(imageRect).convertToFormat(expected.format());
      QCOMPARE(actual, expected);
    }
  }

  void tabChangeWithoutAFocusedPacketEmptiesTreeAndDump() {
    shownNumbers(0);
    clickRow(0, 0);
    QVERIFY(w().VstPkt()->model()->rowCount() > 0);
    QVERIFY(w().RichEditDump()->dump().byteCount() > 0);
    clickTab(1);  // tab B has no focused packet
    QCOMPARE(w().VstPkt()->model()->rowCount(), 0);
    QCOMPARE(w().RichEditDump()->dump().byteCount(), 0u);
  }

  void hexHighlightIsUnderlined() {
    shownNumbers(0);
    clickRow(0, 0);
    HexDumpView* dump = w().RichEditDump();
    dump->highlight({0, 3});  // hex cells of bytes 0 to 3 on the first line
    const QImage image = dump->viewport()->grab().toImage();
    const QFontMetrics metrics(dump->font());
    const qreal cw = QFontMetricsF(dump->font()).horizontalAdvance(QLatin1Char('0'));
    const auto blueBelowText = [&](std::size_t firstChar, std::size_t lastChar) {
      int blue = 0;
      for (int y = metrics.ascent(); y < metrics.height(); ++y)
        for (int x = qRound(firstChar * cw); x < qRound(lastChar * cw); ++x)
          if (image.pixelColor(x, y) == HexDumpView::colorOf(HexDumpView::CellStyle::HexHighlight))
            ++blue;
      return blue;
    };
    // Under the highlighted hex digits (columns 0 to 10 of the row: "2A 00 00 00") a blue line
    // runs; under plain ones there is none.
    QVERIFY(blueBelowText(0, 11) >= qRound(9 * cw));
    QCOMPARE(blueBelowText(16, 22), 0);
  }

  void hiddenWindowsLayoutIsSaved() {
    // The close button only hides the window; its layout is still saved.
    w().move(140, 160);
    QVERIFY(w().close() || !w().isVisible());
    QVERIFY(!w().isVisible());
    w().saveLayout();
    const LayoutValues saved = ReadLayoutFile(w().layoutFilePath(), u"Test");
    QCOMPARE(QPoint(saved.left, saved.top), w().frameGeometry().topLeft());
    QCOMPARE(saved.treeWidth, w().VstPkt()->width());
  }

  void decodedPacketWithAFocusedField() {
    // QARNO_BEX_COM_SRV_HELLO with a raw-text key (Cyrillic included) and a host name.
    std::vector<std::uint8_t> data = wtld(0x0002, {'k', 'e', 'y', '-', 0xC0, 0xFF});
    const std::vector<std::uint8_t> host = wtld(0x0003, {'s', 'r', 'v', '.', 'o', 'r', 'g'});
    data.insert(data.end(), host.begin(), host.end());
    send(1, bex(0x0001, 0x0002, data), {}, 0);
    shownNumbers(0);
    clickRow(0, 5);
    QCOMPARE(w().shownRecord(), 5u);
    FieldView* tree = w().VstPkt();
    const QModelIndex root = tree->model()->index(0, 0);
    const QModelIndex dataNode = tree->model()->index(6, 0, root);
    QCOMPARE(dataNode.data().toString(), QStringLiteral("Data"));
    QVERIFY(tree->isExpanded(dataNode));
    // The second wTLD starts at position 18 + 14 = 32; its node spans its 4-byte type, offsets
    // 31 to 34: the last byte of row 1 and three of row 2.
    const QModelIndex second = tree->model()->index(1, 0, dataNode);
    tree->setFocus();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(second).center());
    save(m_w.get(), "window_decoded_packet.png");
    const std::vector<DumpRun> runs{
        {1, 15, 1},
        {2, 0,  3}
    };
    QCOMPARE(w().RichEditDump()->highlightRuns(), runs);
  }

  void doubleClickClosesATab() {
    shownNumbers(0);
    clickRow(0, 0);
    QTabBar* bar = w().PC()->tabBar();
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QCOMPARE(w().tabCount(), 1);
    QCOMPARE(w().PC()->currentIndex(), 0);
    // The tree and the dump keep what they showed, and no longer refer to the tab.
    QVERIFY(w().RichEditDump()->dump().byteCount() > 0);
    QVERIFY(w().shownTab() == nullptr);
    QTest::keyClicks(w().EditFind(), "bc");
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QCOMPARE(w().tabCount(), 0);
    QTest::keyClicks(w().EditFilter(), "x");  // an apply without tabs does nothing
    // The connection's next packet opens a new tab, numbered from 1.
    send(1, withData({0x01}), "again");
    QCOMPARE(w().tabCount(), 1);
    QCOMPARE(shownNumbers(0), QStringList());  // hidden by the filter and find on arrival
  }
};

}  // namespace qarnolog

QTEST_MAIN(qarnolog::WindowTest)
#include "window_test.moc"
