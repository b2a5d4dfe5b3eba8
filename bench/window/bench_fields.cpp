// The Fields box over 1,000,000 packets of a typical session in a shown window: the time from
// applying `Account == "alice" and bex contains "IM"` until every row is decided (worker threads,
// results shown in slices on this thread), against dissecting every packet once on one thread in
// the same run; the longest slice the host's thread gave to the results; and the cost of testing
// each arriving packet while the filter is set.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <vector>

#include "../support/session_packets.h"
#include "dissector/dissect.h"
#include "window/f_proto_log.h"

namespace qarnolog {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kPackets = 1'000'000;
constexpr std::size_t kArrivals = 100'000;
constexpr const char* kExpression = "Account == \"alice\" and bex contains \"IM\"";

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<TfrmLog> window;
  std::vector<ByteString> templates = bench::SessionTemplates();
  std::size_t sent = 0;

  Fixture() {
    window = std::make_unique<TfrmLog>(dir.filePath(QStringLiteral("layout.ini")));
    window->applyName(u"Fields");
    window->show();
    send(kPackets);
  }

  void send(std::size_t count) {
    ConnectionInfo info;
    info.connId = 1;
    info.caption = u"192.168.1.20:50112";
    for (std::size_t i = 0; i < count; ++i, ++sent) {
      LogPacket packet;
      packet.direction = std::uint8_t(sent & 1);
      packet.bytes = templates[sent % templates.size()];
      packet.timeUs = 1482570000000000 + std::int64_t(sent) * 1000;
      packet.texts = {u"192.168.1.20:50112", u"server", u"", u""};
      window->Packet(info, packet);
      if (i % 10'000 == 9'999) QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
  }

  void applyFields(const char* text) {
    window->fieldFilterEdit()->setText(QString::fromUtf8(text));
    emit window->fieldFilterEdit()->returnPressed();  // applies at once, as Return does
    while (window->fieldFilterRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_FieldsBox(benchmark::State& state) {
  Fixture& f = TheFixture();
  double work = 0, baseline = 0;
  for (auto _ : state) {
    f.applyFields("");
    const auto t0 = Clock::now();
    FieldTree tree;
    for (std::size_t i = 0; i < kPackets; ++i) {
      tree.clear();
      DissectBex(tree, f.templates[i % f.templates.size()], 0);
      benchmark::DoNotOptimize(tree.size());
    }
    const auto t1 = Clock::now();
    f.applyFields(kExpression);
    const auto t2 = Clock::now();
    baseline += Seconds(t1 - t0);
    work += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t2 - t1));
  }
  const double n = double(state.iterations());
  state.counters["filter_s"] = work / n;
  state.counters["dissect_all_one_thread_s"] = baseline / n;
  state.counters["ratio"] = work / baseline;
  state.counters["longest_slice_ms"] = double(f.window->longestFieldSliceNs()) / 1e6;
  state.counters["rows_shown"] = f.window->tab(0)->model()->rowCount();
}
BENCHMARK(BM_FieldsBox)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Arrivals with the filter set, against the same arrivals without it.
void BM_FieldsArrival(benchmark::State& state) {
  Fixture& f = TheFixture();
  double with = 0, without = 0;
  for (auto _ : state) {
    f.applyFields("");
    const auto t0 = Clock::now();
    f.send(kArrivals);
    const auto t1 = Clock::now();
    f.applyFields(kExpression);
    const auto t2 = Clock::now();
    f.send(kArrivals);
    const auto t3 = Clock::now();
    without += Seconds(t1 - t0);
    with += Seconds(t3 - t2);
    state.SetIterationTime(Seconds(t3 - t2));
  }
  const double n = double(state.iterations()) * double(kArrivals);
  state.counters["us_per_packet"] = with / n * 1e6;
  state.counters["us_per_packet_without_filter"] = without / n * 1e6;
}
BENCHMARK(BM_FieldsArrival)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qarnolog

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
