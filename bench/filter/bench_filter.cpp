// Field filters over 1,000,000 packets of a typical session on one thread, against dissecting
// every packet once on one thread in the same run ("ratio" = filter time / dissection time).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <ctime>  // clock_gettime
#include <string>
#include <vector>

#include "../support/bex_packets.h"
#include "dissector/dissect.h"
#include "filter/field_filter.h"

namespace qarnolog {
namespace {

using bench::ContactListBex;
using bench::Packet;
using bench::PutDWord;
using bench::PutText;
using bench::PutWtld;

constexpr std::size_t kPackets = 1'000'000;

// CPU time of this thread: other work on the shared machine does not count.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

ByteString Text(std::string_view text) {
  ByteString b;
  PutText(b, text);
  return b;
}

ByteString Number(std::uint32_t n) {
  ByteString b;
  PutDWord(b, n);
  return b;
}

// The packets of a session, in proportions a server's log shows: per account a hello and a
// login, messages both ways with their reports and typing notices, presence, pings; and one
// small contact list. About a third are IM packets, and a fifth of those carry an Account.
std::vector<ByteString> SessionTemplates() {
  const std::array<std::string_view, 4> accounts = {"alice", "bob", "carol", "dave"};
  std::vector<ByteString> t;
  for (const std::string_view account : accounts) {
    ByteString hello;
    PutWtld(hello, 1, Text(account));
    t.push_back(Packet(0x0001, 0x0001, hello));  // COM_CLI_HELLO
    ByteString login;
    PutWtld(login, 1, Text(account));
    PutWtld(login, 3, Text("c2VjcmV0"));
    t.push_back(Packet(0x0001, 0x0003, login));  // COM_CLI_LOGIN
    ByteString online;
    PutWtld(online, 1, Text(account));
    PutWtld(online, 2, Number(1));
    PutWtld(online, 3, Text("Available"));
    t.push_back(Packet(0x0003, 0x0006, online));  // PRES_SRV_CONTACT_ONLINE
    ByteString im;
    PutWtld(im, 1, Text(account));
    PutWtld(im, 2, Number(1000));
    PutWtld(im, 3, Number(1));
    PutWtld(im, 4, Text("Hello, how are you? See you at five."));
    t.push_back(Packet(0x0004, 0x0006, im));  // IM_CLI_MESSAGE
    t.push_back(Packet(0x0004, 0x0007, im));  // IM_SRV_MESSAGE
    ByteString report;
    PutWtld(report, 1, Text(account));
    PutWtld(report, 2, Number(1000));
    t.push_back(Packet(0x0004, 0x0008, report));  // IM_CLI_SRV_MSG_REPORT
    ByteString notify;
    PutWtld(notify, 1, Text(account));
    PutWtld(notify, 2, Number(1));
    PutWtld(notify, 3, Number(1));
    t.push_back(Packet(0x0004, 0x0009, notify));  // IM_CLI_SRV_NOTIFY
    for (int i = 0; i < 3; ++i) {
      t.push_back(Packet(0x0001, 0x0006, {}));  // COM_PING
      t.push_back(Packet(0x0001, 0x0007, {}));  // COM_PONG
    }
  }
  t.push_back(ContactListBex(5));
  return t;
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
