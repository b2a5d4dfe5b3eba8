// Opening a network capture: a classic pcap file of kConnections TCP connections carrying
// kBexes BEXs in all, each BEX in its own segment and every tenth split over two, written to a
// temporary file once. BM_Import reads it through CaptureImporter into a log (what the viewer
// does before it shows the list); BM_TsharkBaseline runs
// `tshark -r FILE -o tcp.desegment_tcp_streams:TRUE -T fields -e frame.number` over the same
// file. Counters: BEXs per second, and the memory of the log per BEX beyond the BEXs' own bytes
// (the stores' arenas grow in chunks per connection, so this falls as connections grow longer).
// QARNOLOG_BENCH_NETIMPORT_BEXES sets the number of BEXs (default 100,000).
#include <benchmark/benchmark.h>

#include <unistd.h>  // getpid

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "capture/mapped_file.h"
#include "frames.h"
#include "netimport/capture_import.h"
#include "netimport/link_layer.h"

namespace {

using namespace qarnolog;
using namespace qarnolog::test;

constexpr std::uint32_t kConnections = 1000;
constexpr std::size_t kDataBytes = 200;

std::uint64_t BexCount() {
  const char* v = std::getenv("QARNOLOG_BENCH_NETIMPORT_BEXES");
  return v != nullptr ? std::strtoull(v, nullptr, 10) : 100000;
}

void PutLe32(std::ofstream& out, std::uint32_t v) {
  const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  out.write(b, 4);
}

void Record(std::ofstream& out, std::uint32_t second, const ByteString& frame) {
  PutLe32(out, second);
  PutLe32(out, 0);
  PutLe32(out, std::uint32_t(frame.size()));
  PutLe32(out, std::uint32_t(frame.size()));
  out.write(reinterpret_cast<const char*>(frame.data()), std::streamsize(frame.size()));
}

struct Capture {
  std::string path;
  std::uint64_t bexes = 0;
  std::uint64_t bexBytes = 0;
};

const Capture& TheCapture() {
  static const Capture capture = [] {
    Capture c;
    c.path = "/tmp/qarnolog_bench_netimport_" + std::to_string(::getpid()) + ".pcap";
    std::ofstream out(c.path, std::ios::binary);
    const ByteString header = ClassicPcap(net::kLinkEthernet, {});
    out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    const std::uint64_t total = BexCount();
    std::vector<RecordIndex> seq(kConnections);
    std::uint32_t second = 1700000000;
    for (std::uint32_t k = 0; k < kConnections; ++k) {
      Segment syn{.source = 0x0A000000 + k,
                  .sourcePort = std::uint16_t(40000 + k % 20000),
                  .seq = k * 7919,
                  .flags = kSyn};
      Record(out, second, Frame(syn));
      seq[k] = syn.seq + 1;
    }
    const std::string data(kDataBytes, 'x');
    for (std::uint64_t i = 0; i < total; ++i) {
      const std::uint32_t k = std::uint32_t(i % kConnections);
      const ByteString bex = Bex(std::uint32_t(i), kType, i % 2 ? kHello : kLogin, data);
      Segment s{.source = 0x0A000000 + k, .sourcePort = std::uint16_t(40000 + k % 20000)};
      const std::size_t cut = i % 10 == 0 ? bex.size() / 2 : bex.size();
      for (std::size_t at = 0; at < bex.size(); at += cut) {
        s.seq = seq[k];
        s.payload.assign(bex.begin() + std::ptrdiff_t(at),
                         bex.begin() + std::ptrdiff_t(std::min(bex.size(), at + cut)));
        seq[k] += std::uint32_t(s.payload.size());
        Record(out, second + std::uint32_t(i / 1000), Frame(s));
      }
      c.bexBytes += bex.size();
    }
    c.bexes = total;
    return c;
  }();
  return capture;
}

void BM_Import(benchmark::State& state) {
  const Capture& capture = TheCapture();
  MappedFile file;
  std::string error;
  if (!file.open(capture.path, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::size_t memory = 0;
  for (auto _ : state) {
    PacketLog log;
    net::CaptureImporter importer(file.bytes(), log);
    while (importer.step(1u << 16) == CaptureLoader::Status::More) {
    }
    std::uint64_t rows = 0;
    memory = 0;
    for (std::size_t i = 0; i < log.count(); ++i) {
      rows += log.connection(i).store().size();
      memory += log.connection(i).store().memoryUsed();
    }
    if (rows != capture.bexes) state.SkipWithError("not every BEX came out");
  }
  state.counters["BEXs/s"] =
      benchmark::Counter(double(capture.bexes), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["extra B/BEX"] = double(memory - capture.bexBytes) / double(capture.bexes);
}

void BM_TsharkBaseline(benchmark::State& state) {
  const Capture& capture = TheCapture();
  if (std::system("command -v tshark > /dev/null 2>&1") != 0) {
    state.SkipWithError("tshark not installed");
    return;
  }
  const std::string command = "tshark -r " + capture.path +
                              " -o tcp.desegment_tcp_streams:TRUE -T fields -e frame.number"
                              " > /dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("tshark failed");
  }
  state.counters["BEXs/s"] =
      benchmark::Counter(double(capture.bexes), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TsharkBaseline)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::remove(TheCapture().path.c_str());
  return 0;
}
