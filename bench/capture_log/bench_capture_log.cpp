// Capture files through the log window, each against a baseline measured in the same run:
// - open a 1,000,000-packet file in the viewer until its list is shown and painted, against
//   `tshark -r FILE -T fields -e frame.number` over the same file, and the resident memory it
//   costs per packet beyond the packets' bytes and the UTF-16 of their texts;
// - save all connections of that log, against writing the file's bytes in one go;
// - store packets in a shown window with autosave on, against the same window without it.
#include <benchmark/benchmark.h>

#include <unistd.h>  // sysconf

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "capture/log_save.h"
#include "log/local_time.h"
#include "viewer.h"

namespace qarnolog {
namespace {

constexpr std::uint32_t kPackets = 1'000'000;
constexpr std::uint32_t kConnections = 10;
constexpr std::size_t kPacketSize = 64;
constexpr std::size_t kTextLength = 12;
// 160 bytes a packet: 64 bytes plus four 12-character texts at two bytes per UTF-16 unit.
constexpr double kPayload = kPacketSize + 4.0 * kTextLength * 2;  // bytes + UTF-16 texts
constexpr std::uint32_t kBatch = 10'000;

// Reads the second field of /proc/self/statm, the resident page count, and multiplies it by the
// page size; an unreadable or unparsable file gives 0.
long ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

ByteString MakePacket(std::uint32_t n) {
  // All 64 bytes start as 0x41; the first 17 are then taken from the header, whose last byte is 64
  // - 17 = 47.
  ByteString p(kPacketSize, 0x41);
  const std::uint8_t header[17] = {
      0x2A, 0, 0, 0, 1, 0x00, 0x05, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, kPacketSize - 17};
  std::copy(std::begin(header), std::end(header), p.begin());
  // Bytes 1 and 2 carry bits 16 to 23 and 8 to 15 of n, e.g. n = 0x012345 gives 0x01 and 0x23.
  p[1] = std::uint8_t(n >> 16);
  p[2] = std::uint8_t(n >> 8);
  return p;
}

// Twelve characters each, as a host's columns might hold.
const std::u16string kTexts[4] = {u"10.0.0.1:500", u"alice@server", u"QARNO_BEX_IM",
                                  u"note 123456"};

// A log of kPackets packets over kConnections connections.
void FillLog(PacketLog& log) {
  const ByteString packet = MakePacket(0);
  const std::int64_t start = NowMicroseconds();
  // Connections 0 to 9 are announced before any packet, with captions "conn 0" to "conn 9".
  for (std::uint32_t c = 0; c < kConnections; ++c) {
    const std::u16string caption = u"conn " + std::u16string(1, char16_t(u'0' + c));
    ConnectionInfo info;
    info.connId = c;
    info.caption = caption;
    info.titles = {u"Peer", u"Account", u"BEX", u"Note"};
    info.widths = {120, 100, 200, 100};
    log.Connected(info);
  }
  for (std::uint32_t n = 0; n < kPackets; ++n) {
    ConnectionInfo info;
    // Packets go round-robin over the ten connections, with times one microsecond apart from
    // start.
    info.connId = n % kConnections;
    LogPacket p;
    p.direction = std::uint8_t(n & 1);
    p.bytes = packet;
    p.timeUs = start + n;
    p.texts = {kTexts[0], kTexts[1], kTexts[2], kTexts[3]};
    log.Packet(info, p);
  }
}

class FileSink : public ByteSink {
 public:
  explicit FileSink(const std::string& path) : m_out(path, std::ios::binary) {}
  // Reports the stream state after writing, so a failed write returns false; the file is flushed
  // and closed only when the sink is destroyed.
  bool write(ByteView bytes) override {
    m_out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(m_out);
  }

 private:
  std::ofstream m_out;
};

struct Files {
  QTemporaryDir dir;
  std::string path;
  std::size_t size = 0;
  // Writes the million-packet file once into the temporary directory, which lives as long as this
  // object, then takes its size from the read position of a stream opened at the end.
  Files() {
    path = dir.filePath(QStringLiteral("million.pcapng")).toStdString();
    PacketLog log;
    FillLog(log);
    std::vector<SavePart> parts;
    for (std::size_t c = 0; c < log.count(); ++c) parts.push_back({&log.connection(c), nullptr});
    FileSink sink(path);
    SaveLog(sink, "benchmark", parts);
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    size = std::size_t(in.tellg());
  }
};

Files& TheFiles() {
  static Files files;
  return files;
}

void BM_OpenInViewer(benchmark::State& state) {
  Files& files = TheFiles();
  const std::string tshark =
      "tshark -r '" + files.path + "' -T fields -e frame.number > /dev/null 2>&1";
  double ours = 0, baseline = 0, perPacket = 0;
  for (auto _ : state) {
    // A fresh settings directory each repetition, so no state from an earlier viewer carries over.
    QTemporaryDir config;
    const long before = ResidentBytes();
    auto start = std::chrono::steady_clock::now();
    {
      Viewer viewer(config.filePath(QStringLiteral("QarnoLog.ini")));
      viewer.setInteractive(false);
      TfrmLog& window = viewer.open(QString::fromStdString(files.path));
      viewer.finishLoading();
      QCoreApplication::processEvents();  // rows inserted, list painted
      window.repaint();
      ours = Seconds(start);
      // Resident growth spread over the packets, minus the 160 payload bytes; measured while the
      // viewer still lives, before the block ends and destroys it.
      perPacket = double(ResidentBytes() - before) / kPackets - kPayload;
    }
    start = std::chrono::steady_clock::now();
    const int status = std::system(tshark.c_str());
    baseline = Seconds(start);
    // A nonzero status covers both a failing and a missing tshark.
    if (status != 0) state.SkipWithError("tshark failed or is missing");
  }
  state.counters["open_s"] = ours;
  state.counters["tshark_s"] = baseline;
  state.counters["speedup_vs_tshark"] = baseline / ours;
  state.counters["memory_B_per_packet"] = perPacket;
}
// One iteration per repetition, so each counter holds the figures of that single run.
BENCHMARK(BM_OpenInViewer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);

void BM_SaveAll(benchmark::State& state) {
  Files& files = TheFiles();
  PacketLog log;
  FillLog(log);
  std::vector<SavePart> parts;
  for (std::size_t c = 0; c < log.count(); ++c) parts.push_back({&log.connection(c), nullptr});
  const std::string out = files.path + ".saved";
  // Same byte count as the saved file, so the baseline writes exactly as much.
  ByteString raw(files.size, 0x55);
  double ours = 0, baseline = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    {
      // Each sink lives in its own block so the file is closed before the clock is read.
      FileSink sink(out);
      SaveLog(sink, "benchmark", parts);
    }
    ours = Seconds(start);
    start = std::chrono::steady_clock::now();
    {
      FileSink sink(out);
      sink.write(raw);
    }
    baseline = Seconds(start);
  }
  state.counters["save_s"] = ours;
  state.counters["write_bytes_s"] = baseline;
  // E.g. 2.0 means saving took twice as long as the plain write.
  state.counters["ratio_to_write"] = ours / baseline;
}
BENCHMARK(BM_SaveAll)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Packets stored in a shown window, in batches with an event-loop turn between them.
double StoreIntoWindow(bool autosave) {
  QTemporaryDir dir;
  TfrmLog window(dir.filePath(QStringLiteral("QarnoLog.ini")));
  window.applyName(u"Bench");
  // Autosave writes into the same temporary directory, removed when the function returns.
  if (autosave) window.startAutosave(dir.path());
  window.showLogger();
  const ByteString packet = MakePacket(0);
  ConnectionInfo info;
  info.connId = 1;
  info.caption = u"conn";
  const auto start = std::chrono::steady_clock::now();
  for (std::uint32_t n = 0; n < kPackets; ++n) {
    LogPacket p;
    p.direction = std::uint8_t(n & 1);
    p.bytes = packet;
    p.timeUs = NowMicroseconds();
    p.texts = {kTexts[0], kTexts[1], kTexts[2], kTexts[3]};
    window.Packet(info, p);
    // An event-loop turn after every 10,000 packets, 100 in all.
    if ((n + 1) % kBatch == 0) QCoreApplication::processEvents();
  }
  // A last turn so work still queued after the final packet is counted in the time.
  QCoreApplication::processEvents();
  return Seconds(start);
}

void BM_Autosave(benchmark::State& state) {
  double with = 0, without = 0;
  for (auto _ : state) {
    // Each side builds its own window; the run without autosave goes first.
    without = StoreIntoWindow(false);
    with = StoreIntoWindow(true);
  }
  state.counters["with_autosave_per_s"] = kPackets / with;
  state.counters["without_per_s"] = kPackets / without;
  // Above 1 means autosave lowers throughput, e.g. 1.25 when storing with it takes 25% longer.
  state.counters["throughput_ratio"] = without / with;
}
BENCHMARK(BM_Autosave)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace qarnolog

int main(int argc, char** argv) {
  // The application object must exist before any benchmark creates a window or turns the event
  // loop.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
