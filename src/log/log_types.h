// The library's own connection and packet types: what every source of packets (the host's
// exports, a capture file, a network capture) hands to a log.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "wire/bytes.h"

namespace qarnolog {

// A connection as announced: its identifier and what its tab shows. Titles and widths are read
// only when the connection's tab is created.
struct ConnectionInfo {
  std::uint32_t connId = 0;
  std::u16string_view caption;
  std::array<std::u16string_view, 4> titles;
  std::array<std::int32_t, 4> widths{};  // pixels
};

// One packet as sent or received. Views are valid for the duration of the call that takes it.
struct LogPacket {
  std::uint8_t direction = 0;  // the host's flag byte
  ByteView bytes;
  std::int64_t timeUs = 0;                   // arrival, microseconds since the epoch (UTC)
  std::array<std::u16string_view, 4> texts;  // host columns; an empty third shows the BEX name
  // A packet that does not parse keeps no texts from a host (its row shows only its length);
  // an importer's rows that do not parse (skipped or cut bytes) keep theirs, which say why.
  bool keepTextsUnparsed = false;
};

}  // namespace qarnolog
