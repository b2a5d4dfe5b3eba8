// TCP segments: the ports, sequence number, flags and payload of a segment.
#pragma once

#include <cstdint>
#include <string_view>

#include "wire/bytes.h"

namespace qarnolog::net {

struct TcpSegment {
  std::uint16_t sourcePort = 0;
  std::uint16_t destinationPort = 0;
  std::uint32_t seq = 0;
  bool syn = false;
  bool ack = false;
  bool fin = false;
  bool rst = false;
  ByteView payload;
};

// Reads a TCP header. Returns an empty view on success, or what was wrong: a header cut short,
// a data offset below 20 bytes or past the segment.
[[nodiscard]] std::string_view ParseTcp(ByteView segment, TcpSegment& out);

}  // namespace qarnolog::net
