// The values that cross the capture-file layer: a connection (one pcapng interface), a packet as
// the reader returns it, a packet as the writer takes it, and a reader's error.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "wire/bytes.h"

namespace qarnolog {

// LINKTYPE_USER0: the link type reserved for private protocols; our packets are BEX bytes.
inline constexpr std::uint16_t kLinkTypeQarno = 147;

// Number of host texts (columns) per packet and per connection.
inline constexpr std::size_t kHostTextCount = 4;

// One pcapng interface: a connection tab.
struct CaptureConnection {
  std::uint32_t section = 0;  // 0-based section number in the file
  std::uint16_t linkType = kLinkTypeQarno;
  bool hasMetadata = false;  // the interface carries QarnoLog's connection description
  std::uint32_t connId = 0;
  std::u16string caption;  // if_name; for foreign files if_name, else "Interface N"
  std::array<std::u16string, kHostTextCount> titles;  // host column titles
  std::array<std::int32_t, kHostTextCount> widths{};  // host column widths in pixels
  bool closed = false;

  friend bool operator==(const CaptureConnection&, const CaptureConnection&) = default;
};

// A packet as the reader returns it.
struct CapturePacket {
  std::uint32_t connection = 0;  // index into PcapngReader::connections(), over all sections
  std::int64_t timeUs = 0;       // microseconds since 1970-01-01 UTC
  std::uint8_t direction = 0;    // the host's flag byte
  bool hasTexts = false;         // QarnoLog's host texts were present
  std::array<std::u16string, kHostTextCount> texts;
  ByteView bytes;                    // captured bytes, a view into the file's memory
  std::uint32_t originalLength = 0;  // length the block gives for the whole packet; more than
                                     // bytes.size() when the packet was cut on capture
  std::uint64_t offset = 0;          // file offset of the packet's block
};

// A packet as the writer takes it.
struct PacketToWrite {
  std::int64_t timeUs = 0;  // microseconds since 1970-01-01 UTC
  std::uint8_t direction = 0;
  ByteView bytes;
  std::array<std::u16string_view, kHostTextCount> texts;
};

// Where and why a file could not be read further.
struct CaptureError {
  std::uint64_t offset = 0;  // file offset of the block at fault
  std::string message;
};

}  // namespace qarnolog
