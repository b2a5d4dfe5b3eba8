// ProtoData into a shown log window, against a host that stores the same packets naively (one
// malloc and copy for the bytes and one for each text, into a pre-sized array of records). Each
// side runs in a process of its own, started from this one, so that neither inherits the other's
// heap: 1,000,000 packets of 64 bytes with four host texts of 12 characters, in batches of
// 10,000 between event-loop turns.
//
// Reported: packets a second and their ratio to the naive host; resident memory that no file
// backs, from after the window is shown to the end, per packet beyond its bytes and the UTF-16 of
// its texts (ASCII texts, and texts outside Latin-1); the longest ProtoData call and event-loop
// turn and their 99.9th percentiles, also with a memory limit that makes every turn remove
// evicted rows while 1,000,000 rows are in view.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qarnolog/qarnolog.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPackets = 1'000'000;
constexpr int kBatch = 10'000;
constexpr int kPacketSize = 64;
constexpr int kTextLength = 12;
constexpr double kPayload = kPacketSize + 4.0 * kTextLength * 2;  // bytes + UTF-16 texts

// Resident memory not backed by a file (the anonymous pages), from /proc/self/status.
long anonymousBytes() {
  long kib = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
      if (std::strncmp(line, "RssAnon:", 8) == 0) kib = std::strtol(line + 8, nullptr, 10);
    }
    std::fclose(f);
  }
  return kib * 1024;
}

// The packet every call carries: a BEX header with 47 data bytes.
std::vector<std::uint8_t> makePacket() {
  std::vector<std::uint8_t> p(kPacketSize, 0x41);
  const std::uint8_t header[17] = {
      0x2A, 0, 0, 0, 1, 0x00, 0x05, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, kPacketSize - 17};
  std::copy(std::begin(header), std::end(header), p.begin());
  return p;
}

// Four texts of 12 characters: ASCII, or Cyrillic (outside Latin-1).
struct Texts {
  std::vector<const QarnoLogWideChar*> wide;
  explicit Texts(bool cyrillic) {
    const char* ascii[] = {"peer-alpha-1", "login-reply.", "QARNO_COM_12", "seq 00001234"};
    const char* other[] = {"пир-альфа-01", "ответ-входа.", "КВАРНО_КОМ_1", "номер 000012"};
    for (int k = 0; k < 4; ++k) {
      const char* text = cyrillic ? other[k] : ascii[k];
      wide.push_back(QarnoLogAllocWideUtf8(text, std::strlen(text)));
    }
  }
  ~Texts() {
    for (const QarnoLogWideChar* t : wide) QarnoLogFreeWide(t);
  }
};

// Durations in nanoseconds; the longest and the 99.9th percentile.
struct Durations {
  std::vector<std::int64_t> ns;
  void add(Clock::duration d) {
    ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
  }
  [[nodiscard]] double longestMs() const {
    return ns.empty() ? 0 : double(*std::max_element(ns.begin(), ns.end())) / 1e6;
  }
  [[nodiscard]] double p999Ms() {
    if (ns.empty()) return 0;
    const auto at = ns.begin() + std::ptrdiff_t(double(ns.size() - 1) * 0.999);
    std::nth_element(ns.begin(), at, ns.end());
    return double(*at) / 1e6;
  }
};

struct SideResult {
  double seconds = 0;
  double overhead = 0;  // bytes per packet beyond bytes and UTF-16 texts
  double longestCallMs = 0, p999CallMs = 0, longestTurnMs = 0, p999TurnMs = 0;
};

// The naive host: one record per packet owning its bytes and texts, each malloc'd.
struct NaiveRecord {
  std::uint8_t direction = 0;
  std::uint32_t byteCount = 0;
  std::uint8_t* bytes = nullptr;
  std::array<char16_t*, 4> text{};
};

SideResult runNaive(bool cyrillic) {
  const std::vector<std::uint8_t> bytes = makePacket();
  const Texts texts(cyrillic);
  std::vector<NaiveRecord> naive(kPackets);
  const long before = anonymousBytes();
  const auto start = Clock::now();
  for (int done = 0; done < kPackets; done += kBatch) {
    for (int i = done; i < done + kBatch; ++i) {
      NaiveRecord& r = naive[std::size_t(i)];
      r.direction = 1;
      r.byteCount = kPacketSize;
      r.bytes = static_cast<std::uint8_t*>(std::malloc(kPacketSize));
      std::memcpy(r.bytes, bytes.data(), kPacketSize);
      for (int k = 0; k < 4; ++k) {
        const std::size_t size = QarnoLogWideByteLength(texts.wide[std::size_t(k)]);
        r.text[std::size_t(k)] = static_cast<char16_t*>(std::malloc(size));
        std::memcpy(r.text[std::size_t(k)], texts.wide[std::size_t(k)], size);
      }
    }
    QCoreApplication::processEvents();
  }
  SideResult result;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // The record array was sized before: what it holds counts as the naive host's own.
  result.overhead = double(anonymousBytes() - before) / kPackets - kPayload;
  benchmark::DoNotOptimize(naive.data());
  return result;
}

SideResult runOurs(bool cyrillic, bool timeCalls) {
  const std::vector<std::uint8_t> bytes = makePacket();
  const Texts texts(cyrillic);
  TProtoPacketRec packet{};
  packet.Direction = 1;
  packet.Bytes = bytes.data();
  packet.ByteCount = kPacketSize;
  packet.Col1Text = texts.wide[0];
  packet.Col2Text = texts.wide[1];
  packet.Col3Text = texts.wide[2];
  packet.Col4Text = texts.wide[3];

  TProtoLoggerRec logger{};
  logger.LoggerName = texts.wide[0];
  if (CreateProtoLogger(&logger) != 1) return {};
  TProtoConnRec conn{};
  conn.Logger = logger.Logger;
  conn.ConnId = 1;
  ProtoConnected(&conn);
  ProtoData(&conn, &packet);
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  Durations calls, turns;
  if (timeCalls) calls.ns.reserve(kPackets);
  const long before = anonymousBytes();
  const auto start = Clock::now();
  for (int done = 1; done < kPackets; done += kBatch) {
    if (timeCalls) {
      for (int i = 0; i < kBatch && done + i < kPackets; ++i) {
        const auto t0 = Clock::now();
        ProtoData(&conn, &packet);
        calls.add(Clock::now() - t0);
      }
    } else {
      for (int i = 0; i < kBatch && done + i < kPackets; ++i) ProtoData(&conn, &packet);
    }
    const auto t0 = Clock::now();
    QCoreApplication::processEvents();
    turns.add(Clock::now() - t0);
  }
  SideResult result;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // The call timings' own vector is not the library's.
  const long own = long(calls.ns.capacity() * sizeof(std::int64_t));
  result.overhead = double(anonymousBytes() - before - own) / (kPackets - 1) - kPayload;
  result.longestCallMs = calls.longestMs();
  result.p999CallMs = calls.p999Ms();
  result.longestTurnMs = turns.longestMs();
  result.p999TurnMs = turns.p999Ms();
  if (std::getenv("BENCH_HOST_TURNS") != nullptr) {
    for (const std::int64_t ns : turns.ns) std::fprintf(stderr, "%.3f ", double(ns) / 1e6);
    std::fprintf(stderr, "\n");
  }
  DeleteProtoLogger(&logger);
  return result;
}

// Runs one side in a child process (this program with --side=NAME) and reads its result line.
SideResult runChild(const char* self, const std::string& side, const char* limit = nullptr) {
  std::string command = std::string(limit ? "QARNOLOG_MEMORY_LIMIT=" : "") + (limit ? limit : "") +
                        (limit ? " " : "") + "'" + self + "' --side=" + side;
  SideResult result;
  if (FILE* child = popen(command.c_str(), "r")) {
    if (std::fscanf(child, "%lf %lf %lf %lf %lf %lf", &result.seconds, &result.overhead,
                    &result.longestCallMs, &result.p999CallMs, &result.longestTurnMs,
                    &result.p999TurnMs) != 6)
      result = {};
    pclose(child);
  }
  return result;
}

const char* g_self = nullptr;

void Report(benchmark::State& state, const SideResult& ours, const SideResult& naive) {
  state.SetIterationTime(ours.seconds);
  state.counters["packets_per_s"] = kPackets / ours.seconds;
  state.counters["baseline_per_s"] = kPackets / naive.seconds;
  state.counters["ratio_to_baseline"] = naive.seconds / ours.seconds;
  state.counters["overhead_B_per_packet"] = ours.overhead;
  state.counters["baseline_overhead_B"] = naive.overhead;
  state.counters["longest_call_ms"] = ours.longestCallMs;
  state.counters["p999_call_ms"] = ours.p999CallMs;
  state.counters["longest_turn_ms"] = ours.longestTurnMs;
  state.counters["p999_turn_ms"] = ours.p999TurnMs;
}

void BM_ProtoData(benchmark::State& state, bool cyrillic) {
  const std::string texts = cyrillic ? "-wide" : "-ascii";
  for (auto _ : state) {
    const SideResult naive = runChild(g_self, "naive" + texts);
    const SideResult ours = runChild(g_self, "ours" + texts);
    if (ours.seconds <= 0 || naive.seconds <= 0) {
      state.SkipWithError("a side did not run");
      return;
    }
    Report(state, ours, naive);
  }
  state.SetItemsProcessed(state.iterations() * kPackets);
}

// Every call timed, under a 64 MiB limit: every turn also removes the rows of evicted packets
// from the view. (Timing each call costs throughput: the rate is that of the untimed runs.)
void BM_ProtoDataEvicting(benchmark::State& state) {
  for (auto _ : state) {
    const SideResult naive = runChild(g_self, "naive-ascii");
    const SideResult ours = runChild(g_self, "ours-ascii-timed", "64M");
    if (ours.seconds <= 0 || naive.seconds <= 0) {
      state.SkipWithError("a side did not run");
      return;
    }
    Report(state, ours, naive);
  }
  state.SetItemsProcessed(state.iterations() * kPackets);
}

// Three runs each: the machine's page-fault cost varies from run to run; the medians are the
// figures, the longest turn is the maximum over the three.
BENCHMARK_CAPTURE(BM_ProtoData, ascii_texts, false)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProtoData, texts_outside_latin1, true)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProtoDataEvicting)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  g_self = argv[0];
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--side=", 0) != 0) continue;
    const std::string side = arg.substr(7);
    const bool cyrillic = side.ends_with("-wide");
    const SideResult r = side.starts_with("naive")
                             ? runNaive(cyrillic)
                             : runOurs(cyrillic, side.find("-timed") != std::string::npos);
    std::printf("%.6f %.3f %.4f %.4f %.4f %.4f\n", r.seconds, r.overhead, r.longestCallMs,
                r.p999CallMs, r.longestTurnMs, r.p999TurnMs);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
