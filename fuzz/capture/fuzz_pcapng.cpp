// Fuzzes the pcapng reader with any bytes as a capture file. Checks what the reader promises:
// packets view bytes inside the file, in blocks that follow one another; connections exist;
// an error names the block where the reading stopped and stays; the end is the end of the file.
// Then writes what was read with our writer and reads it back: every connection and packet
// must come back as it was read (when its texts are short enough to fit the options whole).
#include <algorithm>  // std::equal
#include <cstddef>
#include <cstdint>
#include <cstdlib>  // std::abort
#include <vector>

#include "capture/escaped_text.h"
#include "capture/pcapng_reader.h"
#include "capture/pcapng_writer.h"

namespace {

using namespace qarnolog;

void check(bool ok) {
  if (!ok) std::abort();
}

// Texts well below the 65,535 bytes of an option, so that rewriting cuts nothing.
constexpr std::size_t kRoomy = 30000;

bool Fits(const std::array<std::u16string, 4>& texts) {
  std::size_t total = 0;
  for (const std::u16string& t : texts) total += EscapedLength(t);
  return total < kRoomy;
}

bool Fits(const CaptureConnection& c) {
  return Fits(c.titles) && EscapedLength(c.caption) < kRoomy;
}

struct Kept {
  CapturePacket packet;
  std::uint32_t section;
};

void CheckRewrite(const std::vector<CaptureConnection>& connections,
                  const std::vector<Kept>& packets) {
  // Section by section as read (sections without interfaces need no header): its interfaces,
  // then its packets, whose interface ids count from the section's first connection.
  ByteString file;
  std::size_t nextPacket = 0;
  for (std::uint32_t first = 0; first < connections.size();) {
    const std::uint32_t section = connections[first].section;
    std::uint32_t end = first;
    AppendSectionHeader(file, "");
    for (; end < connections.size() && connections[end].section == section; ++end) {
      AppendInterface(file, connections[end]);
    }
    for (; nextPacket < packets.size() && packets[nextPacket].section == section; ++nextPacket) {
      const CapturePacket& p = packets[nextPacket].packet;
      PacketToWrite w;
      w.timeUs = p.timeUs;
      w.direction = p.direction;
      w.bytes = p.bytes;
      for (std::size_t i = 0; i < 4; ++i) w.texts[i] = p.texts[i];
      AppendPacket(file, p.connection - first, w);
    }
    first = end;
  }
  check(nextPacket == packets.size());
  PcapngReader reader(file);
  CapturePacket p;
  std::size_t n = 0;
  while (reader.next(p) == PcapngReader::Result::Packet) {
    check(n < packets.size());
    const CapturePacket& original = packets[n].packet;
    check(p.connection == original.connection);
    check(p.timeUs == original.timeUs);
    check(p.direction == original.direction);
    check(p.hasTexts);
    check(p.texts == original.texts);
    check(std::equal(p.bytes.begin(), p.bytes.end(), original.bytes.begin(), original.bytes.end()));
    ++n;
  }
  check(n == packets.size());
  check(reader.error().message.empty());
  check(reader.connections().size() == connections.size());
  for (std::size_t i = 0; i < connections.size(); ++i) {
    const CaptureConnection& read = reader.connections()[i];
    const CaptureConnection& original = connections[i];
    check(read.hasMetadata);
    check(read.linkType == original.linkType);
    check(read.connId == original.connId);
    check(read.caption == original.caption);
    check(read.titles == original.titles);
    check(read.widths == original.widths);
    check(read.closed == original.closed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteView file(data, size);
  PcapngReader reader(file);
  CapturePacket packet;
  std::vector<Kept> kept;
  bool roomy = true;
  std::uint64_t nextBlock = 0;
  PcapngReader::Result result;
  while ((result = reader.next(packet)) == PcapngReader::Result::Packet) {
    check(packet.offset >= nextBlock);
    check(reader.position() > packet.offset && reader.position() <= size);
    check(packet.bytes.empty() || (packet.bytes.data() >= data + packet.offset &&
                                   packet.bytes.data() + packet.bytes.size() <= data + size));
    check(packet.connection < reader.connections().size());
    check(packet.hasTexts || (packet.direction <= 1 && packet.texts == decltype(packet.texts){}));
    nextBlock = reader.position();
    roomy = roomy && Fits(packet.texts);
    kept.push_back({packet, reader.connections()[packet.connection].section});
  }
  CapturePacket again;
  check(reader.next(again) == result);
  if (result == PcapngReader::Result::End) {
    check(reader.position() == size);
    check(size > 0 && IsPcapng(file));
  } else {
    check(result == PcapngReader::Result::Error);
    check(!reader.error().message.empty());
    check(reader.error().offset == reader.position());
    check(reader.error().offset <= size);
  }
  if (!IsPcapng(file)) check(result == PcapngReader::Result::Error && kept.empty());

  for (const CaptureConnection& c : reader.connections()) {
    check(c.section < reader.sectionCount());
    roomy = roomy && Fits(c);
  }
  if (roomy && !reader.connections().empty() && kept.size() < 2000)
    CheckRewrite(reader.connections(), kept);
  return 0;
}
