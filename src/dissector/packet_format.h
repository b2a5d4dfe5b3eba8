// One packet as the dissector's file output shows it: a heading with where and when the packet
// was seen, then its field tree, as text or as one JSON line. The command-line dissector and the
// log window's export both write packets through these functions, so their files agree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dissector/field_tree.h"

namespace qarnolog {

// What the output says of a packet besides its fields. The views must outlive the call.
struct PacketContext {
  std::uint64_t frame = 0;         // the packet's number in its file or tab
  std::u16string_view connection;  // the connection's caption
  std::uint32_t connectionId = 0;
  std::uint8_t direction = 0;                  // the host's flag byte
  std::string_view time;                       // ISO 8601 in UTC, as IsoUtcText writes it
  std::array<std::u16string_view, 4> texts{};  // the four host texts
};

// The packet as text, three parts each ending with '\n':
//   Frame F: connection "CAPTION" (id N), direction D, TIME, texts "T1" "T2" "T3" "T4"
// then FormatTreeText(tree), or "(N bytes, not a BEX)" when the tree is empty, then an empty
// line. The caption and the texts are JSON string literals, so any character stays on the line.
std::string FormatPacketText(const PacketContext& context, const FieldTree& tree,
                             std::size_t byteCount);

// The packet as one JSON object on one line ending with '\n':
//   {"frame":F,"connection":"…","connection_id":N,"direction":D,"time":"…","texts":[4 strings],
//    "nodes":[…]}
// where "nodes" is FormatNodesJson(tree) ([] for a packet that does not parse).
std::string FormatPacketJson(const PacketContext& context, const FieldTree& tree);

}  // namespace qarnolog
