// Writes capture files in pcapng, block by block, into a byte string that the caller writes to
// a file. Each function appends one whole block, so a file that holds what was appended so far
// is always readable up to its last block.
//
// File format
// - Byte order: little-endian, whatever the machine. Version 1.0, section length unknown (-1).
// - Section header: shb_userappl "QarnoLog <version>", shb_os, and opt_comment when the caller
//   gives one.
// - One interface per connection tab, link type 147 (LINKTYPE_USER0, kept for private
//   protocols; the packet data are the BEX bytes exactly as the host gave them), snap length 0
//   (no limit), if_tsresol 6 (microseconds). if_name holds the tab caption in UTF-8;
//   if_description holds the connection's metadata:
//     qarnolog-connection id=17 closed=0 col1="Peer" w1=120 col2="" w2=80 col3="Type" w3=200
//     col4="Note" w4=100
//   and, only when the caption holds a lone surrogate or a NUL (which if_name cannot carry),
//   caption="<escaped caption>", which then wins over if_name.
// - One enhanced packet block per packet: the time stamp in microseconds since 1970-01-01 UTC
//   (two's complement for times before 1970), the direction in epb_flags bits 0-1 (01 inbound
//   for direction byte 0, 10 outbound for any other), and one opt_comment with the host texts:
//     col1="alice" col2="" col3="QARNO_BEX_IM_CLI_MESSAGE" col4="note"
//   followed by " dir=N" when the direction byte N is neither 0 nor 1.
// - Quoted values are UTF-8 with `\"`, `\\`, `\n`, `\r`, `\t`, and `\uXXXX` for other control
//   characters and lone surrogates (escaped_text.h); they round trip UTF-16 exactly. An option
//   holds at most 65,535 bytes: longer texts are cut, the longest first, so that it fits.
// - Packets keep all their bytes. Wireshark's tools refuse packets of more than
//   kPortableSnapLength (262,144) bytes of this link type; a caller that wants such files read
//   there passes that limit to AppendPacket, which then keeps the original length only.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "capture/capture_types.h"
#include "wire/bytes.h"

namespace qarnolog {

// "QarnoLog <version>", the shb_userappl of the files we write.
[[nodiscard]] std::string_view WriterApplicationName();

// Appends a section header block. `comment` (UTF-8) becomes opt_comment when not empty; it is
// cut at a character boundary to 65,535 bytes.
void AppendSectionHeader(ByteString& out, std::string_view comment);

// Appends an interface description block for a connection: link type connection.linkType,
// if_name, if_description, if_tsresol 6.
void AppendInterface(ByteString& out, const CaptureConnection& connection);

// Appends an enhanced packet block on interface `interfaceId` (0-based within the section, in
// the order the interfaces were appended). At most `maxCaptured` bytes of the packet are kept
// (and never so many that the block length would pass 32 bits); the original length is the
// packet's size.
void AppendPacket(ByteString& out, std::uint32_t interfaceId, const PacketToWrite& packet,
                  std::uint32_t maxCaptured = UINT32_MAX);

// Appends the start of a file: a section header, then an interface per connection in order.
void AppendCaptureHeader(ByteString& out, std::string_view comment,
                         std::span<const CaptureConnection> connections);

}  // namespace qarnolog
