// IPv4 and IPv6 headers: the addresses, the transport protocol and its bytes, and fragments
// put back together (a bounded number at a time).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "netimport/link_layer.h"
#include "wire/bytes.h"

namespace qarnolog::net {

inline constexpr std::uint8_t kProtocolTcp = 6;

struct IpPacket {
  bool v6 = false;
  std::array<std::uint8_t, 16> source{};  // IPv4 uses the first 4 bytes
  std::array<std::uint8_t, 16> destination{};
  std::uint8_t protocol = 0;  // the transport protocol (after IPv6 extension headers)
  ByteView payload;           // the transport bytes
  // Set when the packet is one fragment of a datagram (IPv4, or IPv6 with a fragment header).
  bool fragment = false;
  std::uint32_t id = 0;
  std::uint32_t fragmentOffset = 0;  // bytes
  bool moreFragments = false;
};

// Reads an IP header. Returns an empty view on success, or what was wrong: a header cut short,
// a header or total length that does not fit the bytes.
// Padding after the total length (short Ethernet frames) is left out of the payload.
[[nodiscard]] std::string_view ParseIp(NetworkProtocol protocol, ByteView packet, IpPacket& out);

// IP datagrams in fragments. Holds at most kMaxDatagrams at a time, each at most 65,535 bytes;
// the oldest one is dropped when a new one would be one too many.
class IpFragments {
 public:
  static constexpr std::size_t kMaxDatagrams = 64;
  static constexpr std::uint32_t kMaxDatagramBytes = 65535;

  // Adds a fragment. True when it completed its datagram: `out` then holds the whole payload,
  // valid until the next call. False while pieces are missing, and for a fragment that reaches
  // past the largest datagram (with `error` saying so).
  bool add(const IpPacket& fragment, ByteView& out, std::string_view& error);

  [[nodiscard]] std::size_t pending() const { return m_datagrams.size(); }
  // Datagrams dropped unfinished because newer ones took their place.
  [[nodiscard]] std::uint64_t dropped() const { return m_dropped; }

 private:
  struct Datagram {
    bool v6 = false;
    std::array<std::uint8_t, 16> source{};
    std::array<std::uint8_t, 16> destination{};
    std::uint32_t id = 0;
    std::uint8_t protocol = 0;
    ByteString bytes;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> have;  // [begin, end) received
    std::uint32_t total = 0;                                    // known from the last fragment
    bool last = false;
  };
  std::deque<Datagram> m_datagrams;
  ByteString m_done;
  std::uint64_t m_dropped = 0;
};

}  // namespace qarnolog::net
