// The Fields box over a window's packets: rows decided on worker threads and shown in slices,
// arrivals tested as they come, a new expression replacing the running one.
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QtTest>
#include <memory>

#include "golden_packets.h"
#include "log/local_time.h"
#include "window/f_proto_log.h"

namespace qarnolog {

class FieldFilterWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_dir;
  std::unique_ptr<TfrmLog> m_w;

  // `rounds` rounds of the golden rows (H M L C X) on connection 1.
  void sendGolden(int rounds) {
    ConnectionInfo info;
    info.connId = 1;
    info.caption = u"Conn";
    for (int i = 0; i < rounds; ++i) {
      for (const test::GoldenRow& row : test::GoldenRows()) {
        LogPacket packet;
        packet.direction = row.direction;
        packet.bytes = row.bytes;
        packet.timeUs = NowMicroseconds();
        for (std::size_t k = 0; k < 4; ++k) packet.texts[k] = row.texts[k];
        m_w->Packet(info, packet);
      }
    }
  }

  // The third host text of every shown row, after arrivals are inserted.
  QStringList shownNames() {
    PacketListModel& model = *m_w->tab(0)->model();
    model.flush();
    QStringList names;
    for (int r = 0; r < model.rowCount(); ++r) names << model.index(r, 5).data().toString();
    return names;
  }

  // Types an expression and applies it at once, then waits for the run to end.
  void applyFields(const QString& text) {
    m_w->fieldFilterEdit()->setText(text);
    QTest::keyClick(m_w->fieldFilterEdit(), Qt::Key_Return);
    // Long under the sanitizers: each golden round holds a 100 kB message.
    QTRY_VERIFY_WITH_TIMEOUT(!m_w->fieldFilterRunning(), 120'000);
  }

  static QStringList repeated(const QString& name, qsizetype count) {
    QStringList out;
    for (qsizetype i = 0; i < count; ++i) out << name;
    return out;
  }

 private slots:
  void init() {
    m_w = std::make_unique<TfrmLog>(m_dir.filePath(QStringLiteral("layout.ini")));
    m_w->applyName(u"Fields");
    m_w->show();
  }
  void cleanup() { m_w.reset(); }

  void showsOnlyRowsThatPassAndTestsArrivals() {
    sendGolden(600);  // 3,000 rows: several blocks for the workers
    const QString list = QString::fromStdU16String(test::GoldenRows()[3].texts[2]);
    applyFields(QStringLiteral("[Items count] > 5"));
    QCOMPARE(shownNames(), repeated(list, 600));
    m_w->resize(1100, 600);
    QVERIFY(m_w->grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fields.png"))));
    QVERIFY(m_w->FieldProgress()->isHidden());
    // Arrivals are tested on arrival.
    sendGolden(2);
    QCOMPARE(shownNames(), repeated(list, 602));
    // With the text filter too: a row is shown when it passes all three tests.
    m_w->EditFilter()->setText(QStringLiteral("no such text"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_w->fieldFilterRunning(), 120'000);
    QCOMPARE(shownNames(), QStringList());
    m_w->EditFilter()->clear();
    QTRY_VERIFY_WITH_TIMEOUT(!m_w->fieldFilterRunning(), 120'000);
    QCOMPARE(shownNames().size(), 602);
    // No contact list has more than 7 items.
    applyFields(QStringLiteral("[Items count] > 7"));
    QCOMPARE(shownNames(), QStringList());
    // An empty box shows every row again.
    applyFields(QString());
    QCOMPARE(shownNames().size(), 3010);
  }

  void aNewExpressionReplacesTheRunningOne() {
    sendGolden(1000);  // long enough that the first run is still going
    const QString hello = QString::fromStdU16String(test::GoldenRows()[0].texts[2]);
    m_w->fieldFilterEdit()->setText(QStringLiteral("[Items count] > 5"));
    QTest::keyClick(m_w->fieldFilterEdit(), Qt::Key_Return);
    applyFields(QStringLiteral("Account == \"alice\""));
    QCOMPARE(shownNames(), repeated(hello, 1000));
    QVERIFY(m_w->longestFieldSliceNs() > 0);
  }

  void anInvalidExpressionKeepsTheLastResult() {
    sendGolden(10);
    applyFields(QStringLiteral("[Items count] > 5"));
    m_w->fieldFilterEdit()->setText(QStringLiteral("[Items count] =~ 5"));
    QTest::keyClick(m_w->fieldFilterEdit(), Qt::Key_Return);
    QVERIFY(!m_w->fieldFilterRunning());
    QCOMPARE(shownNames().size(), 10);
  }
};

}  // namespace qarnolog

QTEST_MAIN(qarnolog::FieldFilterWindowTest)
#include "field_filter_window_test.moc"
