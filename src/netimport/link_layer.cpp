// Ethernet (with VLAN tags), Linux cooked v1 and v2, raw IP and BSD loopback headers.
#include "netimport/link_layer.h"

#include "netimport/be_bytes.h"

namespace qarnolog::net {

namespace {

constexpr std::size_t kEthernetHeader = 14;
constexpr std::size_t kVlanTag = 4;
constexpr int kMaxVlanTags = 4;
constexpr std::size_t kSllHeader = 16;
constexpr std::size_t kSll2Header = 20;
// The loopback header is a 4-byte address family.
constexpr std::size_t kLoopbackHeader = 4;

constexpr std::uint16_t kEtherIpv4 = 0x0800;
constexpr std::uint16_t kEtherIpv6 = 0x86DD;
constexpr std::uint16_t kEtherVlan = 0x8100;
constexpr std::uint16_t kEtherQinQ = 0x88A8;

// BSD address families of loopback headers: IPv4 everywhere, IPv6 differs between systems.
constexpr std::uint32_t kFamilyInet = 2;
// The address family value for IPv6 differs between systems, so any of these four values is read
// as IPv6.
constexpr bool IsInet6Family(std::uint32_t f) {
  return f == 10 || f == 24 || f == 28 || f == 30;
}

NetworkProtocol ByEtherType(std::uint16_t type) {
  if (type == kEtherIpv4) return NetworkProtocol::Ipv4;
  if (type == kEtherIpv6) return NetworkProtocol::Ipv6;
  return NetworkProtocol::Other;
}

NetworkProtocol ByVersion(ByteView packet) {
  if (packet.empty()) return NetworkProtocol::Other;
  // The IP version is the high nibble of the first byte.
  const int version = packet[0] >> 4;
  if (version == 4) return NetworkProtocol::Ipv4;
  if (version == 6) return NetworkProtocol::Ipv6;
  return NetworkProtocol::Other;
}

}  // namespace

// True for exactly the link types that StripLinkLayer handles; every other value gives false.
bool IsReadableLinkType(std::uint32_t linkType) {
  switch (linkType) {
    case kLinkNull:
    case kLinkEthernet:
    case kLinkRaw:
    case kLinkLoop:
    case kLinkLinuxSll:
    case kLinkIpv4:
    case kLinkIpv6:
    case kLinkLinuxSll2:
      return true;
    default:
      return false;
  }
}

std::string_view StripLinkLayer(std::uint32_t linkType, ByteView frame, LinkPayload& out) {
  // Cleared first, so a failed strip leaves protocol Other and no bytes.
  out = {};
  switch (linkType) {
    case kLinkEthernet: {
      if (frame.size() < kEthernetHeader) return "Ethernet header cut short";
      std::size_t at = 12;
      std::uint16_t type = Be16(frame, at);
      // Each 802.1Q or 802.1ad tag moves the EtherType 4 bytes on: with one tag, the type is read
      // at 16 and the payload starts at 18. Up to four tags are passed over.
      for (int tags = 0; type == kEtherVlan || type == kEtherQinQ; ++tags) {
        if (tags == kMaxVlanTags) return "too many VLAN tags";
        at += kVlanTag;
        if (frame.size() < at + 2) return "VLAN tag cut short";
        type = Be16(frame, at);
      }
      // A type that is not IP still succeeds, with protocol Other.
      out.protocol = ByEtherType(type);
      out.bytes = frame.subspan(at + 2);
      return {};
    }
    case kLinkLinuxSll:
      if (frame.size() < kSllHeader) return "Linux cooked header cut short";
      // Cooked v1 keeps the protocol at bytes 14 to 15, cooked v2 at bytes 0 to 1.
      out.protocol = ByEtherType(Be16(frame, 14));
      out.bytes = frame.subspan(kSllHeader);
      return {};
    case kLinkLinuxSll2:
      if (frame.size() < kSll2Header) return "Linux cooked v2 header cut short";
      out.protocol = ByEtherType(Be16(frame, 0));
      out.bytes = frame.subspan(kSll2Header);
      return {};
    case kLinkRaw:
      // With no link header, the protocol comes from the IP version nibble.
      out.protocol = ByVersion(frame);
      out.bytes = frame;
      return {};
    case kLinkIpv4:
      out.protocol = NetworkProtocol::Ipv4;
      out.bytes = frame;
      return {};
    case kLinkIpv6:
      out.protocol = NetworkProtocol::Ipv6;
      out.bytes = frame;
      return {};
    case kLinkNull:
    case kLinkLoop: {
      if (frame.size() < kLoopbackHeader) return "loopback header cut short";
      std::uint32_t family = Be32(frame, 0);
      // Type 0 is in the capturing host's order: a small value read the wrong way round has its
      // bits in the high byte.
      if (linkType == kLinkNull && (family & 0xFFFF) == 0)
        family = family >> 24 | (family >> 8 & 0xFF00);
      if (family == kFamilyInet)
        out.protocol = NetworkProtocol::Ipv4;
      else if (IsInet6Family(family))
        out.protocol = NetworkProtocol::Ipv6;
      // An unknown family still succeeds, with protocol Other.
      out.bytes = frame.subspan(kLoopbackHeader);
      return {};
    }
    default:
      return "link type not read";
  }
}

}  // namespace qarnolog::net
