// The packet list as a person sees it: rows hidden and shown in place while the filter is typed,
// and the selection and the direction colours in the grabbed pixels under every style.
#include <QScrollBar>
#include <QStyleFactory>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "../host/test_records.h"
#include "host/boundary_records.h"
#include "log/local_time.h"
#include "window/f_proto_log.h"
#include "window/packet_list_view.h"

namespace qarnolog {

using test::bex;
using test::Conn;
using test::Packet;

class ListViewTest : public QObject {
  Q_OBJECT

 private:
  static constexpr int kRows = 300;
  QTemporaryDir m_dir;
  std::unique_ptr<TfrmLog> m_w;

  TfrmLog& w() { return *m_w; }
  QTableView* list() { return w().tab(0)->List(); }
  PacketListModel& model() { return *w().tab(0)->model(); }

  // Record r is "alpha" when even, "beta" when odd; direction 1 for every third.
  void fill() {
    Conn conn(m_w.get(), 1);
    for (int r = 0; r < kRows; ++r) {
      Packet packet(bex(0x0001, 0x0001), r % 3 == 0 ? 1 : 0,
                    r % 2 == 0 ? QStringLiteral("alpha") : QStringLiteral("beta"));
      w().Packet(ConnectionFromRecord(conn.rec), PacketFromRecord(packet.rec, NowMicroseconds()));
    }
    model().flush();
  }

  std::uint32_t topRecord() { return model().recordAt(list()->rowAt(0)); }
  int focusedY(std::uint32_t record) {
    const int row = model().rowOf(record);
    return row < 0 ? -1 : list()->visualRect(model().index(row, 1)).top();
  }

 private slots:
  void init() {
    m_w = std::make_unique<TfrmLog>(m_dir.filePath("QarnoLog.ini"));
    w().applyName(u"List");
    w().resize(900, 500);
    w().showLogger();
    QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    fill();
  }
  void cleanup() { m_w.reset(); }

  void filterKeepsRowsInPlace() {
    QCoreApplication::processEvents();  // the list lays its rows out
    list()->verticalScrollBar()->setValue(100);
    QCOMPARE(topRecord(), 100u);
    const QRect cell = list()->visualRect(model().index(104, 1));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(model().focusedRecord(), std::optional<std::uint32_t>(104));
    const int y = focusedY(104);

    // "a" keeps every row: nothing moves.
    QTest::keyClicks(w().EditFilter(), "a");
    QCOMPARE(topRecord(), 100u);
    QCOMPARE(focusedY(104), y);
    // "al" keeps the even records: the focused one stays where it was drawn.
    QTest::keyClicks(w().EditFilter(), "l");
    QCOMPARE(model().rowCount(), kRows / 2);
    QCOMPARE(focusedY(104), y);
    QVERIFY(list()->selectionModel()->isRowSelected(model().rowOf(104), {}));
    // "beta" hides the focused record: the first shown record after the old top is on top.
    w().EditFilter()->clear();
    const std::uint32_t oldTop = topRecord();
    w().EditFilter()->setText(QStringLiteral("beta"));
    QCOMPARE(model().focusedRecord(), std::optional<std::uint32_t>(104));  // kept while hidden
    QCOMPARE(topRecord(), oldTop % 2 == 1 ? oldTop : oldTop + 1);
    // Back to every row: the focused record is selected again, and the list did not jump to
    // the top.
    w().EditFilter()->clear();
    QVERIFY(list()->selectionModel()->isRowSelected(model().rowOf(104), {}));
    QVERIFY(topRecord() >= 90u);
  }

  void selectionAndColoursUnderEveryStyle() {
    const QStringList styles = QStyleFactory::keys();
    QVERIFY(styles.contains(QStringLiteral("Fusion")));
    for (const QString& key : styles) {
      std::unique_ptr<QStyle> style(QStyleFactory::create(key));
      list()->setStyle(style.get());
      list()->verticalScrollBar()->setValue(0);
      // The blank right end of the fourth text's cell ("FOUR" is drawn at its left).
      const auto blank = [&](int row) {
        const QRect cell = list()->visualRect(model().index(row, 6));
        return QPoint(cell.right() - 2, cell.center().y());
      };
      QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                        list()->visualRect(model().index(0, 1)).center());
      QVERIFY(list()->selectionModel()->isRowSelected(0, {}));
      const QImage image = list()->viewport()->grab().toImage();
      const QPalette::ColorGroup group =
          list()->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
      const QColor expected = BlendedSelection(list()->palette().color(group, QPalette::Base),
                                               list()->palette().color(group, QPalette::Highlight));
      QCOMPARE(image.pixelColor(blank(0)), expected);
      // An unselected row keeps the base colour.
      QCOMPARE(image.pixelColor(blank(1)), list()->palette().color(group, QPalette::Base));
      // The text keeps its colour over the selection: maroon for record 0 (direction 1), green
      // for record 1 (direction 0), somewhere in their time cells.
      const auto hasColour = [&](const QRect& cell, const QColor& colour) {
        for (int x = cell.left(); x <= cell.right(); ++x)
          for (int y = cell.top(); y <= cell.bottom(); ++y)
            if (image.pixelColor(x, y) == colour) return true;
        return false;
      };
      QVERIFY2(hasColour(list()->visualRect(model().index(0, 1)), DirectionColor(1)),
               qPrintable(key));
      QVERIFY2(hasColour(list()->visualRect(model().index(1, 1)), DirectionColor(0)),
               qPrintable(key));
      list()->setStyle(nullptr);
    }
  }
};

}  // namespace qarnolog

QTEST_MAIN(qarnolog::ListViewTest)
#include "list_view_test.moc"
