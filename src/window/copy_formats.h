// What the window's copy and export commands produce, without any widget: a packet-list row, a
// packet's bytes in the forms a developer pastes elsewhere, a field subtree, and the displayed
// packets of a tab in the command-line dissector's file formats.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "dissector/field_tree.h"
#include "log/packet_store.h"
#include "wire/bytes.h"

class QIODevice;

namespace qarnolog {

class LogConnection;
class PacketListModel;

// The row of `record` as the list shows it: its 7 cells ("#", time, length, the four host
// columns) separated by tabs, with no line end. A tab, CR or LF inside a cell (host texts may
// hold any character) becomes a space, so the text stays one line of exactly 7 fields.
QString RowCopyText(const PacketListModel& model, RecordIndex record);

// Upper-case hex digits, one space between bytes, none after the last: "0A 0B FF". Empty for
// no bytes.
QString BytesAsHex(ByteView bytes);

// The hex dump view's text of the bytes, as its Select All and Copy give it: every row of
// HexDumpText, rows joined by "\n", no line end after the last. Empty for no bytes.
QString BytesAsHexDump(ByteView bytes);

// A C array definition, 16 bytes per line so that line k holds the dump's row k:
//   static const unsigned char packet[17] = {
//     0x2a, 0x00, ... 0x0f,
//     0x10
//   };
// Lower-case "0x" bytes, ", " between them, a comma at the end of every line but the last,
// two spaces of indentation, no line end after "};". Empty for no bytes (C has no empty array).
QString BytesAsCArray(ByteView bytes);

// Base64 with the standard alphabet and '=' padding, no line breaks. Empty for no bytes.
QString BytesAsBase64(ByteView bytes);

// The lines of `node` and its descendants as the command-line dissector prints them
// (FormatSubtreeText): `Name=Value [first-last]`, two spaces of indentation per level below
// `node`, every line ending with '\n'.
QString SubtreeText(const FieldTree& tree, NodeId node);

// The node's value alone, for "Copy value" (NodeCopyText gives "Name=Value"); empty when the
// node has no value.
QString NodeValueText(const TVstData& data);

// Writes the packets `records` of a connection, in the given order, as qarnolog-dissect -r
// writes a capture file's packets (FormatPacketText / FormatPacketJson): frame is the packet's
// number in its tab (the list's "#", 0 for a packet that does not parse), connection and
// connection_id the connection's caption and id, direction the host's flag byte, time the
// arrival in UTC, texts the four host columns, and the fields those of DissectBex with
// `extType` (none for a packet that does not parse). Records past the store's end are skipped.
// Returns false as soon as a write to `out` fails.
bool ExportPacketsAsText(QIODevice& out, const LogConnection& connection,
                         const std::vector<RecordIndex>& records, std::uint16_t extType);
// The same packets as JSON Lines, one object per packet.
bool ExportPacketsAsJson(QIODevice& out, const LogConnection& connection,
                         const std::vector<RecordIndex>& records, std::uint16_t extType);

}  // namespace qarnolog
