// A network capture in the viewer, as a person opens one: a tab per QARNO connection with its
// client as caption, BEX rows in the list, the tab drawn closed after FIN both ways; --port
// adds a connection whose content does not show QARNO; a damaged file keeps what came before.
#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "frames.h"
#include "netimport/link_layer.h"
#include "viewer.h"
#include "window/f_proto_log.h"
#include "window/image_list.h"

namespace qarnolog {

using namespace test;

class ViewerNetworkTest : public QObject {
  Q_OBJECT

  QString write(const QString& name, const ByteString& bytes) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return path;
  }

  // A handshake, a BEX each way, and FIN both ways, as raw IP frames.
  static std::vector<ByteString> Session(const ByteString& content, const ByteString& reply) {
    Segment c{.seq = 100, .flags = kSyn};
    Segment s{.source = 0x0A000002,
              .destination = 0x0A000001,
              .sourcePort = 5190,
              .destinationPort = 50000,
              .seq = 900,
              .flags = kSyn | kAck};
    std::vector<ByteString> frames;
    const auto add = [&frames](const Segment& seg) {
      frames.push_back(Ipv4(seg.source, seg.destination, TcpBytes(seg)));
    };
    add(c);
    add(s);
    c = {.seq = 101, .payload = content};
    add(c);
    s.seq = 901;
    s.flags = kPsh | kAck;
    s.payload = reply;
    add(s);
    c = {.seq = 101 + std::uint32_t(content.size()), .flags = kFin | kAck};
    add(c);
    s = {.source = 0x0A000002,
         .destination = 0x0A000001,
         .sourcePort = 5190,
         .destinationPort = 50000,
         .seq = 901 + std::uint32_t(reply.size()),
         .flags = kFin | kAck};
    add(s);
    return frames;
  }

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

  QTemporaryDir m_dir;

 private slots:
  void aTabPerQarnoConnection() {
    const QString path =
        write("session.pcap", ClassicPcap(net::kLinkRaw, Session(Bex(1, kType, kHello, "al"),
                                                                 Bex(1, kType, kLogin, "ok"))));
    Viewer viewer(m_dir.filePath("view.ini"));
    TfrmLog& v = view(viewer, path);
    QCOMPARE(viewer.loadMessage(v), QString());
    QCOMPARE(v.tabCount(), 1);
    QCOMPARE(v.tab(0)->connection().caption(), std::u16string(u"10.0.0.1:50000"));
    QTRY_COMPARE(v.tab(0)->model()->rowCount(), 2);  // rows arrive on the next turn
    QCOMPARE(v.tab(0)->store().direction(0), 0);
    QCOMPARE(v.tab(0)->store().direction(1), 1);
    QVERIFY(v.tab(0)->Closed());
    QCOMPARE(v.tab(0)->image(), int(ImageList::ClosedConnection));
  }

  void aPortAddsAConnection() {
    const ByteString unknown = Bex(1, kUnknownType, 3, "??");
    const QString path = write("other.pcap", ClassicPcap(net::kLinkRaw, Session(unknown, unknown)));
    for (const bool named : {false, true}) {
      Viewer viewer(m_dir.filePath("view.ini"));
      if (named) viewer.setPorts({5190});
      TfrmLog& v = view(viewer, path);
      QCOMPARE(v.tabCount(), named ? 1 : 0);
    }
  }

  void framesThatCannotBeReadAreSummedUp() {
    std::vector<ByteString> frames =
        Session(Bex(1, kType, kHello, "al"), Bex(1, kType, kLogin, "ok"));
    frames.insert(frames.begin() + 1, ByteString(10, 0x45));  // an IPv4 header cut short
    const QString path = write("bad_frame.pcap", ClassicPcap(net::kLinkRaw, frames));
    Viewer viewer(m_dir.filePath("view.ini"));
    TfrmLog& v = view(viewer, path);
    QCOMPARE(viewer.loadMessage(v),
             QStringLiteral("1 frame: IPv4 header cut short (first: frame 2)"));
    QCOMPARE(v.tabCount(), 1);
    QTRY_COMPARE(v.tab(0)->model()->rowCount(), 2);
  }

  void aDamagedCaptureKeepsWhatCameBefore() {
    ByteString file = ClassicPcap(
        net::kLinkRaw, Session(Bex(1, kType, kHello, "al"), Bex(1, kType, kLogin, "ok")));
    file.resize(file.size() - 30);  // the last FIN's record is torn
    const QString path = write("torn.pcap", file);
    Viewer viewer(m_dir.filePath("view.ini"));
    TfrmLog& v = view(viewer, path);
    QVERIFY(viewer.loadMessage(v).contains(QStringLiteral("damaged")));
    QCOMPARE(v.tabCount(), 1);
    QTRY_COMPARE(v.tab(0)->model()->rowCount(), 2);  // rows arrive on the next turn
    QVERIFY(!v.tab(0)->Closed());
  }
};

}  // namespace qarnolog

QTEST_MAIN(qarnolog::ViewerNetworkTest)
#include "viewer_network_test.moc"
