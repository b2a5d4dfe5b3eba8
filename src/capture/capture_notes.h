// QarnoLog's texts inside standard pcapng options: the packet comment (opt_comment) that holds
// a packet's host texts, and the interface description (if_description) that holds a
// connection's tab metadata. Both are space-separated `key=value` fields; a value is a decimal
// integer or a double-quoted escaped text (escaped_text.h):
//
//   packet:      col1="alice" col2="" col3="QARNO_BEX_IM_CLI_MESSAGE" col4="note" dir=7
//   connection:  qarnolog-connection id=17 closed=0 col1="Peer" w1=120 ... col4="" w4=80
//                caption="..."
//
// `dir` is written only when the direction byte is neither 0 nor 1 (the flags say which of
// those two it is); `caption` only when the caption cannot go into if_name as it is (a lone
// surrogate or a NUL). Parsing wants every field the writer always writes, each once, and skips
// fields of other names (a later version may add some).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "capture/capture_types.h"
#include "wire/bytes.h"

namespace qarnolog {

// The word that opens a connection description.
inline constexpr std::string_view kConnectionNoteTag = "qarnolog-connection";

// Appends the packet comment. When the whole comment would be longer than `maxBytes`, the
// longest texts are cut (at a character boundary) so that it fits.
void AppendPacketComment(ByteString& out, const std::array<std::u16string_view, 4>& texts,
                         std::uint8_t direction, std::size_t maxBytes);

// Parses a packet comment into `texts`. Returns false when the comment is not in this form
// (then `texts` is in no particular state); `direction` is the `dir` field when present.
bool ParsePacketComment(std::string_view comment, std::array<std::u16string, 4>& texts,
                        std::optional<std::uint8_t>& direction);

// Appends the connection description; with `withCaption` it holds the caption too. Texts are
// cut to fit `maxBytes` as above.
void AppendConnectionDescription(ByteString& out, const CaptureConnection& connection,
                                 bool withCaption, std::size_t maxBytes);

// Parses a connection description into connId, closed, titles and widths of `out`, and
// `caption` when the description holds one. False when it is not in this form; `out` is then
// unchanged.
bool ParseConnectionDescription(std::string_view description, CaptureConnection& out,
                                std::optional<std::u16string>& caption);

}  // namespace qarnolog
