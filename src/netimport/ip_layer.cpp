// IPv4 and IPv6 header reading, and fragment reassembly.
#include "netimport/ip_layer.h"

#include <algorithm>  // std::copy, std::sort
#include <cstring>    // std::memcpy

#include "netimport/be_bytes.h"

namespace qarnolog::net {

namespace {

constexpr std::size_t kIpv4MinHeader = 20;
constexpr std::size_t kIpv6Header = 40;
constexpr std::size_t kIpv6ExtensionMin = 8;
constexpr std::size_t kIpv6FragmentHeader = 8;
// The loop below skips at most this many extension headers; one more and the packet is refused.
constexpr int kMaxIpv6Extensions = 8;

constexpr std::uint8_t kV6HopByHop = 0;
constexpr std::uint8_t kV6Routing = 43;
constexpr std::uint8_t kV6Fragment = 44;
constexpr std::uint8_t kV6DestinationOptions = 60;

// Header options are not read, only skipped over by the header length.
std::string_view ParseIpv4(ByteView p, IpPacket& out) {
  if (p.size() < kIpv4MinHeader) return "IPv4 header cut short";
  if (p[0] >> 4 != 4) return "IPv4 header with another version";
  // The header length is counted in 32-bit words: a first byte of 0x45 gives 20 bytes.
  const std::size_t headerLength = std::size_t(p[0] & 0x0F) * 4;
  if (headerLength < kIpv4MinHeader) return "IPv4 header length below 20";
  if (headerLength > p.size()) return "IPv4 header length beyond the packet";
  const std::uint16_t total = Be16(p, 2);
  if (total < headerLength) return "IPv4 total length below the header length";
  if (total > p.size()) return "IPv4 total length beyond the captured bytes";
  out.v6 = false;
  std::memcpy(out.source.data(), p.data() + 12, 4);
  std::memcpy(out.destination.data(), p.data() + 16, 4);
  out.protocol = p[9];
  // The payload ends at the total length, so padding after it in the frame is left out.
  out.payload = p.subspan(headerLength, total - headerLength);
  const std::uint16_t flagsOffset = Be16(p, 6);
  out.id = Be16(p, 4);
  out.moreFragments = (flagsOffset & 0x2000) != 0;
  // The low 13 bits count 8-byte units and 0x2000 is the more-fragments flag: 0x2005 gives more
  // fragments at offset 40. The 0x4000 flag is ignored.
  out.fragmentOffset = std::uint32_t(flagsOffset & 0x1FFF) * 8;
  out.fragment = out.moreFragments || out.fragmentOffset != 0;
  return {};
}

std::string_view ParseIpv6(ByteView p, IpPacket& out) {
  if (p.size() < kIpv6Header) return "IPv6 header cut short";
  if (p[0] >> 4 != 6) return "IPv6 header with another version";
  const std::uint16_t payloadLength = Be16(p, 4);
  // A zero payload length is only used together with a jumbo option, which is not read.
  if (payloadLength == 0) return "IPv6 jumbo payload not read";
  if (kIpv6Header + payloadLength > p.size())
    return "IPv6 payload length beyond the captured bytes";
  out.v6 = true;
  std::memcpy(out.source.data(), p.data() + 8, 16);
  std::memcpy(out.destination.data(), p.data() + 24, 16);
  std::uint8_t next = p[6];
  ByteView rest = p.subspan(kIpv6Header, payloadLength);
  for (int n = 0; n <= kMaxIpv6Extensions; ++n) {
    if (next == kV6Fragment) {
      if (rest.size() < kIpv6FragmentHeader) return "IPv6 fragment header cut short";
      const std::uint16_t offsetFlags = Be16(rest, 2);
      // In the fragment header the identification is 32 bits, against 16 in IPv4.
      out.id = Be32(rest, 4);
      // The top 13 bits of this field are the offset in 8-byte units, and bit 0 is the
      // more-fragments flag.
      out.fragmentOffset = std::uint32_t(offsetFlags >> 3) * 8;
      out.moreFragments = (offsetFlags & 1) != 0;
      out.fragment = out.moreFragments || out.fragmentOffset != 0;
      // The header after it is taken as the transport's: extension headers that follow a
      // fragment header belong to the first fragment only.
      out.protocol = rest[0];
      out.payload = rest.subspan(kIpv6FragmentHeader);
      return {};
    }
    // Any header type other than these three extension headers is taken as the transport protocol.
    if (next != kV6HopByHop && next != kV6Routing && next != kV6DestinationOptions) {
      out.protocol = next;
      out.payload = rest;
      return {};
    }
    if (rest.size() < kIpv6ExtensionMin) return "IPv6 extension header cut short";
    // The length byte counts 8-byte units beyond the first 8: 0 gives 8 bytes, 1 gives 16.
    const std::size_t length = (std::size_t(rest[1]) + 1) * 8;
    if (length > rest.size()) return "IPv6 extension header length beyond the packet";
    next = rest[0];
    rest = rest.subspan(length);
  }
  return "too many IPv6 extension headers";
}

}  // namespace

std::string_view ParseIp(NetworkProtocol protocol, ByteView packet, IpPacket& out) {
  // Cleared first, so no field of a previously parsed packet survives into this one.
  out = {};
  if (protocol == NetworkProtocol::Ipv4) return ParseIpv4(packet, out);
  if (protocol == NetworkProtocol::Ipv6) return ParseIpv6(packet, out);
  return "not an IP packet";
}

bool IpFragments::add(const IpPacket& f, ByteView& out, std::string_view& error) {
  error = {};
  // The sum is taken in 64 bits so it cannot wrap: offset 65528 with 16 bytes ends at 65544 and is
  // refused.
  const std::uint64_t end = std::uint64_t(f.fragmentOffset) + f.payload.size();
  if (end > kMaxDatagramBytes) {
    error = "IP fragment beyond 65,535 bytes";
    return false;
  }
  auto it = std::find_if(m_datagrams.begin(), m_datagrams.end(), [&](const Datagram& d) {
    return d.id == f.id && d.v6 == f.v6 && d.protocol == f.protocol && d.source == f.source &&
           d.destination == f.destination;
  });
  if (it == m_datagrams.end()) {
    // The deque is in order of first arrival, so the front is the datagram started longest ago.
    if (m_datagrams.size() == kMaxDatagrams) {
      m_datagrams.pop_front();
      ++m_dropped;
    }
    m_datagrams.push_back({f.v6, f.source, f.destination, f.id, f.protocol, {}, {}, 0, false});
    it = m_datagrams.end() - 1;
  }
  Datagram& d = *it;
  // Only the fragment without the more-fragments flag fixes the length; a second such fragment
  // with another end throws away everything gathered for this datagram.
  if (!f.moreFragments) {
    if (d.last && d.total != end) {
      error = "IP fragments disagree on the datagram's length";
      m_datagrams.erase(it);
      return false;
    }
    d.last = true;
    d.total = std::uint32_t(end);
  }
  // The buffer grows to the farthest end seen, even before the last fragment arrives.
  if (d.bytes.size() < end) d.bytes.resize(end);
  // The first copy of a byte wins, as in the stream: only the parts not yet received are taken.
  std::uint32_t at = f.fragmentOffset;
  // `have` is kept sorted and merged, so one pass copies just the gaps. With [0,8) and [16,24)
  // received, a fragment covering [4,20) copies only [8,16).
  for (const auto& [b, e] : d.have) {
    if (e <= at || b >= end) continue;
    if (b > at)
      std::copy(f.payload.begin() + (at - f.fragmentOffset),
                f.payload.begin() + (b - f.fragmentOffset), d.bytes.begin() + at);
    at = std::max(at, e);
  }
  if (at < end)
    std::copy(f.payload.begin() + (at - f.fragmentOffset), f.payload.end(), d.bytes.begin() + at);
  d.have.emplace_back(f.fragmentOffset, std::uint32_t(end));
  std::sort(d.have.begin(), d.have.end());
  // Merged, so that repeated fragments cost nothing more.
  std::size_t kept = 0;
  // Ranges that touch are merged as well as ones that overlap: [0,8) and [8,16) become [0,16).
  for (std::size_t i = 1; i < d.have.size(); ++i) {
    if (d.have[i].first <= d.have[kept].second)
      d.have[kept].second = std::max(d.have[kept].second, d.have[i].second);
    else
      d.have[++kept] = d.have[i];
  }
  d.have.resize(kept + 1);
  // The datagram is whole once the last fragment is known and one range from 0 reaches its total.
  if (!d.last || d.have.size() != 1 || d.have[0].first != 0 || d.have[0].second < d.total)
    return false;
  // Copied out before the erase, since `d` refers into the deque. Bytes past the total are left
  // out. The next completed datagram overwrites m_done.
  m_done.assign(d.bytes.begin(), d.bytes.begin() + d.total);
  m_datagrams.erase(it);
  out = m_done;
  return true;
}

}  // namespace qarnolog::net
