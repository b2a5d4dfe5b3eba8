// Frames and BEXs built by hand for the network import's tests: BEX bytes, and TCP segments in
// IPv4 (or IPv6) in Ethernet, with every field a test may want to break.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "wire/bytes.h"

namespace qarnolog::test {

inline void Put16(ByteString& out, std::uint16_t v) {
  out.push_back(std::uint8_t(v >> 8));
  out.push_back(std::uint8_t(v));
}

inline void Put32(ByteString& out, std::uint32_t v) {
  Put16(out, std::uint16_t(v >> 16));
  Put16(out, std::uint16_t(v));
}

// Pairs with names (from the demo session).
inline constexpr std::uint16_t kType = 0x0001;
inline constexpr std::uint16_t kHello = 0x0001;
inline constexpr std::uint16_t kLogin = 0x0002;
inline constexpr std::uint16_t kUnknownType = 0x7777;

// A BEX: the 17-byte header with `declared` as DataLength (the data's length unless given).
inline ByteString Bex(std::uint32_t seq, std::uint16_t type, std::uint16_t sub,
                      std::string_view data = {}, std::int64_t declared = -1) {
  ByteString out{0x51};
  Put32(out, seq);
  Put16(out, type);
  Put16(out, sub);
  Put32(out, 0);
  Put32(out, declared < 0 ? std::uint32_t(data.size()) : std::uint32_t(declared));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

inline ByteString Join(std::initializer_list<ByteView> parts) {
  ByteString out;
  for (const ByteView p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline constexpr std::uint8_t kFin = 0x01, kSyn = 0x02, kRst = 0x04, kPsh = 0x08, kAck = 0x10;

struct Segment {
  std::uint32_t source = 0x0A000001;  // 10.0.0.1
  std::uint32_t destination = 0x0A000002;
  std::uint16_t sourcePort = 50000;
  std::uint16_t destinationPort = 5190;
  std::uint32_t seq = 0;
  std::uint8_t flags = kPsh | kAck;
  ByteString payload = {};
};

// The TCP header and payload.
inline ByteString TcpBytes(const Segment& s) {
  ByteString out;
  Put16(out, s.sourcePort);
  Put16(out, s.destinationPort);
  Put32(out, s.seq);
  Put32(out, 0);          // ack
  out.push_back(5 << 4);  // data offset 20
  out.push_back(s.flags);
  Put16(out, 65535);  // window
  Put32(out, 0);      // checksum, urgent pointer
  out.insert(out.end(), s.payload.begin(), s.payload.end());
  return out;
}

inline ByteString Ipv4(std::uint32_t source, std::uint32_t destination, ByteView payload,
                       std::uint16_t id = 1, std::uint16_t flagsOffset = 0x4000) {
  ByteString out{0x45, 0};
  Put16(out, std::uint16_t(20 + payload.size()));
  Put16(out, id);
  Put16(out, flagsOffset);
  out.push_back(64);
  out.push_back(6);  // TCP
  Put16(out, 0);
  Put32(out, source);
  Put32(out, destination);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

inline ByteString Ethernet(ByteView ip, std::uint16_t etherType = 0x0800) {
  ByteString out(12, 0x02);
  Put16(out, etherType);
  out.insert(out.end(), ip.begin(), ip.end());
  return out;
}

// A whole Ethernet frame of a segment.
inline ByteString Frame(const Segment& s) {
  return Ethernet(Ipv4(s.source, s.destination, TcpBytes(s)));
}

inline ByteString Bytes(std::string_view text) {
  return ByteString(text.begin(), text.end());
}

inline void PutLe32(ByteString& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// A classic pcap file, little-endian, microsecond time stamps.
inline ByteString ClassicPcap(std::uint32_t linkType, const std::vector<ByteString>& frames) {
  ByteString out;
  PutLe32(out, 0xA1B2C3D4);
  PutLe32(out, 2 | 4 << 16);  // version 2.4
  PutLe32(out, 0);
  PutLe32(out, 0);
  PutLe32(out, 65535);
  PutLe32(out, linkType);
  std::uint32_t second = 1700000000;
  for (const ByteString& f : frames) {
    PutLe32(out, second++);
    PutLe32(out, 0);
    PutLe32(out, std::uint32_t(f.size()));
    PutLe32(out, std::uint32_t(f.size()));
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

}  // namespace qarnolog::test
