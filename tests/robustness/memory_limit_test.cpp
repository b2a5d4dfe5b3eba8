// The library within its memory limit: 200,000 packets through the exports into two windows
// under an 8 MiB limit (QARNOLOG_MEMORY_LIMIT, set by the test's environment), with tabs closed
// and connections ended while packets are evicted. Every call is accepted, every packet is in a
// tab or counted as dropped, closed tabs whose packets all left go away, and resident memory stays
// under the limit plus 16 MiB.
#include <QDir>
#include <QLabel>
#include <QtTest>
#include <memory>
#include <vector>

#include "log/memory_budget.h"
#include "robust_support.h"
#include "window/f_proto_log.h"

using namespace qarnolog;
using namespace qarnolog::robust;

namespace {

constexpr int kWindows = 2;
constexpr int kConnections = 3;

// The soak (scripts/soak.sh) runs the same test longer, with a larger limit and more slack.
long long envNumber(const char* name, long long fallback) {
  const QByteArray value = qgetenv(name);
  bool ok = false;
  const long long n = value.toLongLong(&ok);
  return ok && n > 0 ? n : fallback;
}

}  // namespace

class MemoryLimitTest : public QObject {
  Q_OBJECT

 private slots:
  void manyPacketsStayWithinTheLimit() {
    const std::uint64_t kLimit = std::uint64_t(envNumber("QARNOLOG_LIMIT_MIB", 8)) * kMiB;
    const std::uint64_t kSlack = std::uint64_t(envNumber("QARNOLOG_LIMIT_SLACK_MIB", 16)) * kMiB;
    const long long kPackets = envNumber("QARNOLOG_LIMIT_PACKETS", 200'000);
    QCOMPARE(qgetenv("QARNOLOG_MEMORY_LIMIT"),
             QByteArray::number(qulonglong(kLimit / kMiB)) + QByteArray("M"));
    std::vector<std::unique_ptr<Logger>> loggers;
    std::vector<TfrmLog*> windows;
    for (int w = 0; w < kWindows; ++w) {
      loggers.push_back(std::make_unique<Logger>(QStringLiteral("Limit %1").arg(w)));
      QCOMPARE(CreateProtoLogger(&loggers.back()->rec), 1);
      windows.push_back(windowOf(loggers.back()->rec.Logger));
      QVERIFY(windows.back() != nullptr);
    }
    settle();
    MemoryBudget& budget = MemoryBudget::process();
    QCOMPARE(budget.limit(), kLimit);
    const Resident start = resident();

    std::vector<std::unique_ptr<Conn>> conns;
    for (int w = 0; w < kWindows; ++w)
      for (int c = 0; c < kConnections; ++c)
        conns.push_back(
            std::make_unique<Conn>(loggers[std::size_t(w)]->rec.Logger, std::uint32_t(c + 1)));
    for (auto& conn : conns) ProtoConnected(&conn->rec);
    const auto packets = samplePackets();

    std::uint64_t sent = 0;
    std::uint64_t removedWithTab = 0;  // packets still in memory when their tab was closed
    std::uint64_t maxUsed = 0;
    std::size_t maxAnonymous = 0;
    for (long long i = 0; i < kPackets; ++i) {
      Conn& conn = *conns[std::size_t(i) % conns.size()];
      QCOMPARE(ProtoData(&conn.rec, &packets[std::size_t(i) % packets.size()]->rec), 1);
      ++sent;
      if (i % 5000 == 4999) {
        if (i % 1'000'000 == 999'999) qInfo("%lld packets", i + 1);
        settle();
        maxUsed = std::max(maxUsed, budget.used());
        maxAnonymous = std::max(maxAnonymous, resident().anonymous);
      }
      // A third of the way: the user closes a tab of the first window (its packets go), and
      // the host ends a connection of the second (its tab stays, closed, until its packets
      // have all left memory). Both then start again as new tabs.
      if (i == kPackets / 3) {
        TfrmLog& first = *windows[0];
        removedWithTab = first.tab(0)->store().residentCount();
        first.removeTab(*first.tab(0));
        ProtoDisconnected(&conns[kConnections]->rec);
      }
    }
    settle();

    // Every call was accepted; each packet is still in a tab or was counted as dropped.
    std::uint64_t held = 0, dropped = 0;
    for (TfrmLog* w : windows) {
      for (int t = 0; t < w->tabCount(); ++t) {
        const PacketStore& store = w->tab(t)->store();
        held += store.residentCount();
        dropped += store.first();
        if (store.first() > 0) {
          QTRY_VERIFY(w->tab(t)->DroppedBar()->isVisibleTo(w->tab(t)));
          QVERIFY(w->tab(t)->DroppedBar()->text().contains(
              QStringLiteral("earlier packets were dropped to stay within the memory limit")));
        }
      }
    }
    QVERIFY(budget.evictedPackets() > 0);
    QVERIFY(dropped <= budget.evictedPackets());
    // Each packet is in a tab, was evicted, or went with the tab the user closed.
    QCOMPARE(held + budget.evictedPackets() + removedWithTab, sent);
    // The ended connection's tab was removed once its packets had all left.
    for (int t = 0; t < windows[1]->tabCount(); ++t)
      QVERIFY(!windows[1]->tab(t)->Closed() || !windows[1]->tab(t)->store().empty());
    QVERIFY2(maxUsed <= kLimit, qPrintable(QString::number(maxUsed)));
    if (!kSanitized) {
      const double grown = double(maxAnonymous) - double(start.anonymous);
      qInfo("resident memory not backed by files grew by %.1f MiB; the budget peaked at %.1f MiB",
            grown / kMiB, double(maxUsed) / kMiB);
      QVERIFY2(grown < double(kLimit + kSlack), qPrintable(QString::number(grown / kMiB)));
    }
    QTRY_VERIFY(windows[0]->MemoryStatus()->text().contains(QStringLiteral(" of ")));
    windows[1]->resize(1000, 500);
    QVERIFY(windows[1]->grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("dropped.png"))));
    qInfo(
        "%llu packets sent, %llu in tabs, %llu dropped to stay within the limit, %llu closed "
        "with their tab",
        qulonglong(sent), qulonglong(held), qulonglong(budget.evictedPackets()),
        qulonglong(removedWithTab));
    const QStringList autosaved = {windows[0]->autosaveFirstPath(),
                                   windows[1]->autosaveFirstPath()};
    const std::uint64_t unwritten =
        windows[0]->autosaveUnwritten() + windows[1]->autosaveUnwritten();
    if (!autosaved[0].isEmpty()) {
      qInfo("autosave: first files %s, %s; %llu packets not written", qPrintable(autosaved[0]),
            qPrintable(autosaved[1]), qulonglong(unwritten));
    }

    for (auto& logger : loggers) QCOMPARE(DeleteProtoLogger(&logger->rec), 1);
    settle();
    QCOMPARE(budget.used(), std::uint64_t(0));
  }
};

QTEST_MAIN(MemoryLimitTest)
#include "memory_limit_test.moc"
