// A capture file of 1,000,000 packets of 64 bytes with four 12-character host texts: appending
// every block to a byte string, and reading every packet back with its texts, against a plain
// copy of the same bytes, all measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>  // std::memcpy
#include <vector>

#include "capture/pcapng_reader.h"
#include "capture/pcapng_writer.h"

namespace qarnolog {
namespace {

constexpr std::size_t kPackets = 1'000'000;
constexpr std::size_t kPacketSize = 64;
constexpr std::size_t kConnections = 4;
// Packet i is stamped kStart + i * 1000, so the stamps rise by 1000 per packet.
constexpr std::int64_t kStart = 1700000000000000;

// Connection ids 1 to 4 with captions "Client A" to "Client D" (u'A' + 3 is 'D'), all sharing the
// same four column titles and widths.
std::vector<CaptureConnection> Connections() {
  std::vector<CaptureConnection> connections(kConnections);
  for (std::size_t i = 0; i < kConnections; ++i) {
    connections[i].connId = std::uint32_t(i + 1);
    connections[i].caption = u"Client " + std::u16string(1, char16_t(u'A' + i));
    connections[i].titles = {u"Peer", u"Seq", u"Type", u"Note"};
    connections[i].widths = {120, 60, 240, 100};
  }
  return connections;
}

const ByteString kBytes = [] {
  ByteString b(kPacketSize);
  // Byte i is i * 13 cut to eight bits: i = 20 gives 260, stored as 4.
  for (std::size_t i = 0; i < kPacketSize; ++i) b[i] = std::uint8_t(i * 13);
  return b;
}();

void WriteAll(ByteString& file) {
  // Clearing first lets the same buffer be rewritten each iteration; only time and direction
  // change per packet, so bytes and texts are set once outside the loop.
  file.clear();
  AppendCaptureHeader(file, "", Connections());
  PacketToWrite p;
  p.bytes = kBytes;
  p.texts = {u"alice@server", u"000000012345", u"QARNO_BEX_IM", u"note: hello!"};
  for (std::size_t i = 0; i < kPackets; ++i) {
    p.timeUs = kStart + std::int64_t(i) * 1000;
    p.direction = std::uint8_t(i & 1);
    AppendPacket(file, std::uint32_t(i % kConnections), p);
  }
}

const ByteString& File() {
  // Built on first call and shared by all three benchmarks, so reading and copying see identical
  // bytes and this write is never timed.
  static const ByteString file = [] {
    ByteString f;
    WriteAll(f);
    return f;
  }();
  return file;
}

void SetCounters(benchmark::State& state) {
  state.counters["packets/s"] = benchmark::Counter(double(kPackets) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
  // Bytes processed use the written file's size in every benchmark, so writing, reading and
  // copying report against one byte total.
  state.SetBytesProcessed(std::int64_t(File().size()) * std::int64_t(state.iterations()));
}

void BM_WriteMillion(benchmark::State& state) {
  ByteString file;
  // Reserving the final size keeps the timed appends from paying for buffer growth.
  file.reserve(File().size());
  for (auto _ : state) {
    WriteAll(file);
    benchmark::DoNotOptimize(file.data());
  }
  SetCounters(state);
}
BENCHMARK(BM_WriteMillion)->Unit(benchmark::kMillisecond);

void BM_ReadMillion(benchmark::State& state) {
  const ByteString& file = File();
  for (auto _ : state) {
    PcapngReader reader(file);
    CapturePacket packet;
    std::size_t count = 0;
    std::size_t textUnits = 0;
    while (reader.next(packet) == PcapngReader::Result::Packet) {
      ++count;
      // The fourth text, "note: hello!", is 12 units, so the sum must reach 12,000,000; using it
      // also keeps the reads from being optimised away.
      textUnits += packet.texts[3].size();
    }
    if (count != kPackets || textUnits != kPackets * 12) state.SkipWithError("lost packets");
    benchmark::DoNotOptimize(textUnits);
  }
  SetCounters(state);
}
BENCHMARK(BM_ReadMillion)->Unit(benchmark::kMillisecond);

// The baseline: copying the file's bytes once.
void BM_CopyBaseline(benchmark::State& state) {
  const ByteString& file = File();
  ByteString copy(file.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), file.data(), file.size());
    benchmark::DoNotOptimize(copy.data());
    // Makes the copied bytes count as written, so the memcpy cannot be dropped.
    benchmark::ClobberMemory();
  }
  SetCounters(state);
}
BENCHMARK(BM_CopyBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qarnolog

BENCHMARK_MAIN();
