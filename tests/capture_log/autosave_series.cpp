// Writes a series of autosave files for the oracle test and names them with what our reader
// finds in each, one line per file: path, packets, interfaces.
//   autosave_series <directory> <packets> <rotation bytes>
// Three connections; the third is added halfway, so that the later files repeat it.
#include <cstdio>
#include <cstdlib>  // std::strtoull
#include <memory>
#include <string>
#include <vector>

#include "capture/autosave.h"
#include "capture/mapped_file.h"
#include "capture/read_all.h"

namespace {

using namespace qarnolog;

// Packet i is stamped kTime + i microseconds, so the times rise by one per packet.
constexpr std::int64_t kTime = 1482570307042001;

// Writes every packet through autosave, stops it, then reads back each file it produced. Any
// failure prints to stderr and returns 1.
int Run(const std::string& directory, std::uint64_t packets, std::uint64_t rotation) {
  CaptureAutosave autosave;
  autosave.setRotationBytes(rotation);
  std::string error;
  if (!autosave.start(directory + "/series.pcapng", "series", error)) {
    std::fprintf(stderr, "autosave_series: %s\n", error.c_str());
    return 1;
  }
  const std::u16string captions[] = {u"one", u"two", u"three"};
  std::vector<std::unique_ptr<LogConnection>> connections;
  const auto connect = [&] {
    ConnectionInfo info;
    // Ids count from 1 in the order of connecting, and the caption is taken by the same index, so
    // at most three connections can be made.
    info.connId = std::uint32_t(connections.size() + 1);
    info.caption = captions[connections.size()];
    connections.push_back(std::make_unique<LogConnection>(info));
    autosave.addConnection(*connections.back());
  };
  connect();
  connect();
  for (std::uint64_t i = 0; i < packets; ++i) {
    // With 10 packets the third connects before packet 5. From then on, packets cycle over three
    // connections instead of two.
    if (i == packets / 2) connect();
    // Lengths run from 17 to 66 bytes. For i = 3, the packet is 20 bytes, each of value 3.
    const ByteString bytes(17 + i % 50, std::uint8_t(i));
    PacketToWrite packet;
    packet.timeUs = kTime + std::int64_t(i);
    packet.direction = std::uint8_t(i % 2);
    packet.bytes = bytes;
    packet.texts[0] = captions[i % connections.size()];
    autosave.addPacket(*connections[i % connections.size()], packet);
    // Flushing after every packet hands each one to the writer on its own.
    autosave.flush();
  }
  autosave.stop();
  // After stop, every packet must have been written.
  if (autosave.unwrittenPackets() != 0) {
    std::fprintf(stderr, "autosave_series: %llu packets unwritten\n",
                 static_cast<unsigned long long>(autosave.unwrittenPackets()));
    return 1;
  }
  for (const std::string& path : autosave.paths()) {
    MappedFile file;
    if (!file.open(path, error)) {
      std::fprintf(stderr, "autosave_series: %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
    const test::ReadResult read = test::ReadAll(file.bytes());
    // A file that does not read through to its end fails the run with the reader's message.
    if (read.last != PcapngReader::Result::End) {
      std::fprintf(stderr, "autosave_series: %s: %s\n", path.c_str(), read.error.message.c_str());
      return 1;
    }
    std::printf("%s\t%zu\t%zu\n", path.c_str(), read.packets.size(), read.connections.size());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 separates wrong usage from the run's failures, which return 1.
  if (argc != 4) {
    std::fprintf(stderr, "usage: autosave_series <directory> <packets> <rotation bytes>\n");
    return 2;
  }
  return Run(argv[1], std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10));
}
