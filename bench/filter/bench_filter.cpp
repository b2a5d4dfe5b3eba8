// Field filters over 1,000,000 packets of a typical session on one thread, against dissecting
// every packet once on one thread in the same run ("ratio" = filter time / dissection time).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <ctime>  // clock_gettime
#include <string>
#include <vector>

#include "../support/session_packets.h"
#include "dissector/dissect.h"
#include "filter/field_filter.h"

namespace qarnolog {
namespace {

using bench::SessionTemplates;

constexpr std::size_t kPackets = 1'000'000;

// CPU time of this thread: other work on the shared machine does not count.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Log {
  ByteString arena;
  std::vector<std::size_t> starts;  // packet i is arena[starts[i], starts[i + 1])
  [[nodiscard]] ByteView packet(std::size_t i) const {
    return ByteView(arena).subspan(starts[i], starts[i + 1] - starts[i]);
  }
};

const Log& MillionPackets() {
  static const Log log = [] {
    const std::vector<ByteString> templates = SessionTemplates();
    Log l;
    for (std::size_t i = 0; i < kPackets; ++i) {
      l.starts.push_back(l.arena.size());
      const ByteString& p = templates[i % templates.size()];
      l.arena.insert(l.arena.end(), p.begin(), p.end());
    }
    l.starts.push_back(l.arena.size());
    return l;
  }();
  return log;
}

constexpr std::array<const char*, 4> kExpressions = {
    "Account == \"alice\" and bex contains \"IM\"",  // the example
    "Account == \"alice\"",                          // decodes every packet
    "bex contains \"IM\" and direction == 0",        // no decoding
    "[Items count] > 5",
};

void BM_FilterMillion(benchmark::State& state) {
  const Log& log = MillionPackets();
  const auto filter = CompileFilter(kExpressions[static_cast<std::size_t>(state.range(0))]).filter;
  if (!filter) {
    state.SkipWithError("expression not valid");
    return;
  }
  state.SetLabel(kExpressions[static_cast<std::size_t>(state.range(0))]);
  const std::u16string peer = u"192.168.1.20:50112";
  FilterScratch scratch;
  FieldTree tree;
  double filterTime = 0;
  double dissectTime = 0;
  std::size_t passed = 0;
  for (auto _ : state) {
    // The dissection first, so that neither side gains from the other warming the caches.
    const double t0 = ThreadSeconds();
    for (std::size_t i = 0; i < kPackets; ++i) {
      tree.clear();
      DissectBex(tree, log.packet(i), 0);
      benchmark::DoNotOptimize(tree.size());
    }
    const double t1 = ThreadSeconds();
    passed = 0;
    for (std::size_t i = 0; i < kPackets; ++i) {
      FilterPacket p;
      p.bytes = log.packet(i);
      p.number = static_cast<std::uint32_t>(i + 1);
      p.length = static_cast<std::uint32_t>(p.bytes.size());
      p.direction = static_cast<std::uint8_t>(i & 1);
      p.texts = {peer, u"", u"", u""};
      passed += filter->matches(p, scratch) ? 1 : 0;
    }
    const double t2 = ThreadSeconds();
    dissectTime += t1 - t0;
    filterTime += t2 - t1;
    state.SetIterationTime(t2 - t1);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["filter_s"] = filterTime / n;
  state.counters["dissect_all_s"] = dissectTime / n;
  state.counters["ratio"] = dissectTime > 0 ? filterTime / dissectTime : 0;
  state.counters["ns_per_packet"] = filterTime / n * 1e9 / static_cast<double>(kPackets);
  state.counters["passed"] = static_cast<double>(passed);
}
BENCHMARK(BM_FilterMillion)
    ->DenseRange(0, static_cast<int>(kExpressions.size()) - 1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Compiling an expression (the work on every keystroke in the filter box).
void BM_Compile(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        CompileFilter("bex contains \"LOGIN_REPLY\" and [Login error code] != LOGIN_ERROR_OK or "
                      "AccountName matches \"^user10+[0-9]@\""));
  }
}
BENCHMARK(BM_Compile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qarnolog

BENCHMARK_MAIN();
