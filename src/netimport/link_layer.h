// Link layers of network captures: what is left of a frame once its link header is taken off,
// and which network protocol it carries.
#pragma once

#include <cstdint>
#include <string_view>

#include "wire/bytes.h"

namespace qarnolog::net {

// Link types (the pcap LINKTYPE_ values) that the import reads.
inline constexpr std::uint32_t kLinkNull = 0;        // BSD loopback, host byte order
inline constexpr std::uint32_t kLinkEthernet = 1;    // with 802.1Q / 802.1ad tags
inline constexpr std::uint32_t kLinkRaw = 101;       // IPv4 or IPv6 by the version
inline constexpr std::uint32_t kLinkLoop = 108;      // BSD loopback, network byte order
inline constexpr std::uint32_t kLinkLinuxSll = 113;  // Linux cooked capture v1
inline constexpr std::uint32_t kLinkIpv4 = 228;
inline constexpr std::uint32_t kLinkIpv6 = 229;
inline constexpr std::uint32_t kLinkLinuxSll2 = 276;  // Linux cooked capture v2

enum class NetworkProtocol { Other, Ipv4, Ipv6 };

struct LinkPayload {
  NetworkProtocol protocol = NetworkProtocol::Other;
  ByteView bytes;  // the network packet, a view into the frame
};

[[nodiscard]] bool IsReadableLinkType(std::uint32_t linkType);

// Takes the link header off `frame`. Returns an empty view on success (Other for a protocol that
// is not IP, such as ARP), or what was wrong: an unknown link type or a header cut short.
[[nodiscard]] std::string_view StripLinkLayer(std::uint32_t linkType, ByteView frame,
                                              LinkPayload& out);

}  // namespace qarnolog::net
