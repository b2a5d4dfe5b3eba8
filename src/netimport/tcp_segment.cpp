// TCP header reading.
#include "netimport/tcp_segment.h"

#include "netimport/be_bytes.h"

namespace qarnolog::net {

namespace {
constexpr std::size_t kTcpMinHeader = 20;
constexpr std::uint8_t kFin = 0x01;
constexpr std::uint8_t kSyn = 0x02;
constexpr std::uint8_t kRst = 0x04;
constexpr std::uint8_t kAck = 0x10;
}  // namespace

std::string_view ParseTcp(ByteView s, TcpSegment& out) {
  // Resets every field first, so any error leaves zero ports, false flags and an empty payload.
  out = {};
  if (s.size() < kTcpMinHeader) return "TCP header cut short";
  // The data offset is the high nibble of byte 12 in 32-bit words: 0x50 gives 5 * 4 = 20 bytes,
  // and 0xF0 gives the largest, 60.
  const std::size_t dataOffset = std::size_t(s[12] >> 4) * 4;
  if (dataOffset < kTcpMinHeader) return "TCP data offset below 20";
  if (dataOffset > s.size()) return "TCP data offset past the segment";
  out.sourcePort = Be16(s, 0);
  out.destinationPort = Be16(s, 2);
  out.seq = Be32(s, 4);
  const std::uint8_t flags = s[13];
  out.fin = (flags & kFin) != 0;
  out.syn = (flags & kSyn) != 0;
  out.rst = (flags & kRst) != 0;
  out.ack = (flags & kAck) != 0;
  // Options between byte 20 and the data offset are skipped.
  out.payload = s.subspan(dataOffset);
  return {};
}

}  // namespace qarnolog::net
