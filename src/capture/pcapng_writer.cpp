// pcapng blocks: section header, interface description, enhanced packet.
#include "capture/pcapng_writer.h"

#include <algorithm>
#include <cstring>  // std::memcpy

#include "capture/byte_order.h"
#include "capture/capture_notes.h"
#include "capture/escaped_text.h"
#include "capture/os_name.h"
#include "capture/pcapng_layout.h"

#ifndef QARNOLOG_VERSION
#error "QARNOLOG_VERSION must be defined by the build"
#endif

namespace qarnolog {

namespace {

using namespace pcapng;

// QARNOLOG_VERSION must be a string literal, since it is joined to the name by literal
// concatenation.
constexpr std::string_view kApplicationName = "QarnoLog " QARNOLOG_VERSION;

// The largest captured length whose block still has a 32-bit length: the fixed part, the data,
// epb_flags, one full comment and the end of options.
constexpr std::uint64_t kMaxBlockLength = 0xFFFFFFFCu;
// The most option bytes AppendPacket adds: epb_flags, one padded opt_comment of the largest size,
// and the end-of-options marker.
constexpr std::uint64_t kMaxPacketOptions = (kOptionHeaderSize + kFlagsSize) +
                                            (kOptionHeaderSize + Padded(kMaxOptionValueSize)) +
                                            kOptionHeaderSize;
// The 32-bit block limit, less the fixed part and those options, is the largest data size that
// keeps the length field from wrapping.
constexpr std::uint64_t kMaxWritableCaptured = kMaxBlockLength - kMinEpbSize - kMaxPacketOptions;

// Appends one block: the header on construction, options, then the trailer and the patched
// total length on finish().
class BlockWriter {
 public:
  // m_start lets the padding and the length patch work when out already holds earlier blocks.
  BlockWriter(ByteString& out, std::uint32_t type) : m_out(out), m_start(out.size()) {
    Append32(m_out, type);
    Append32(m_out, 0);  // the total length, patched by finish()
  }

  // Alignment is counted from the block's start, not from the start of out.
  void pad() { m_out.resize(Padded(m_out.size() - m_start) + m_start, 0); }

  // Starts an option whose value the caller appends; endOption() writes its length.
  std::size_t beginOption(std::uint16_t code) {
    // Writes the code and a zero length, and returns where the value starts; endOption finds the
    // length field two bytes before that.
    Append16(m_out, code);
    Append16(m_out, 0);
    // Only a block with options gets the end-of-options marker in finish().
    m_options = true;
    return m_out.size();
  }

  void endOption(std::size_t valueStart) {
    // The length counts value bytes only; the zero padding that pad() adds after them is not part
    // of it.
    Store16(m_out, valueStart - 2, static_cast<std::uint16_t>(m_out.size() - valueStart));
    pad();
  }

  void option(std::uint16_t code, ByteView value) {
    const std::size_t start = beginOption(code);
    m_out.insert(m_out.end(), value.begin(), value.end());
    endOption(start);
  }

  void finish() {
    if (m_options) Append32(m_out, kOptEndOfOpt);  // code 0, length 0
    // The total covers the header, body, options and the trailer still to be written. It goes into
    // both the trailer and the header's placeholder at m_start + 4. For example, a 16-byte body
    // with no options totals 8 + 16 + 4 = 28.
    const auto length = static_cast<std::uint32_t>(m_out.size() - m_start + kBlockTrailerSize);
    Append32(m_out, length);
    Store32(m_out, m_start + 4, length);
  }

 private:
  ByteString& m_out;
  std::size_t m_start;
  bool m_options = false;
};

ByteView AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The longest prefix of UTF-8 `text` of at most `limit` bytes that ends at a character boundary.
std::string_view CutUtf8(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // Steps back over continuation bytes (10xxxxxx) from the first byte past the limit, so a split
  // character is dropped whole: "aé" (61 C3 A9) with limit 2 skips A9 at index 2, stops at C3 and
  // returns "a".
  std::size_t end = limit;
  while (end > 0 && (static_cast<std::uint8_t>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

std::string_view WriterApplicationName() {
  return kApplicationName;
}

void AppendSectionHeader(ByteString& out, std::string_view comment) {
  BlockWriter block(out, kSectionHeaderBlock);
  Append32(out, kByteOrderMagic);
  Append16(out, kMajorVersion);
  Append16(out, kMinorVersion);
  Append64(out, kSectionLengthUnknown);
  if (!comment.empty()) block.option(kOptComment, AsBytes(CutUtf8(comment, kMaxOptionValueSize)));
  const std::string os = OperatingSystemName();
  if (!os.empty()) block.option(kShbOs, AsBytes(CutUtf8(os, kMaxOptionValueSize)));
  block.option(kShbUserAppl, AsBytes(kApplicationName));
  block.finish();
}

void AppendInterface(ByteString& out, const CaptureConnection& connection) {
  BlockWriter block(out, kInterfaceBlock);
  Append16(out, connection.linkType);
  Append16(out, 0);  // reserved
  Append32(out, 0);  // snap length: no limit
  if (!connection.caption.empty()) {
    const std::size_t name = block.beginOption(kIfName);
    AppendUtf16AsUtf8(out, connection.caption, kMaxOptionValueSize);
    block.endOption(name);
  }
  const std::size_t description = block.beginOption(kIfDescription);
  // The description is written even when the caption is empty; the third argument asks for the
  // escaped caption when the caption is not plain UTF-8 text.
  AppendConnectionDescription(out, connection, !IsPlainUtf8Text(connection.caption),
                              kMaxOptionValueSize);
  block.endOption(description);
  const std::uint8_t resolution = kTsResolMicroseconds;
  block.option(kIfTsResol, ByteView(&resolution, kTsResolSize));
  block.finish();
}

void AppendPacket(ByteString& out, std::uint32_t interfaceId, const PacketToWrite& packet,
                  std::uint32_t maxCaptured) {
  const std::uint64_t size = packet.bytes.size();
  // Captured is the smallest of the packet size, the caller's limit and kMaxWritableCaptured;
  // original keeps the full size, clamped to UINT32_MAX.
  const auto captured = static_cast<std::uint32_t>(
      std::min({size, std::uint64_t{maxCaptured}, kMaxWritableCaptured}));
  const auto original = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, UINT32_MAX));
  // A negative time becomes its two's complement, stored high 32 bits first.
  const auto units = static_cast<std::uint64_t>(packet.timeUs);

  BlockWriter block(out, kEnhancedPacketBlock);
  Append32(out, interfaceId);
  Append32(out, static_cast<std::uint32_t>(units >> 32));
  Append32(out, static_cast<std::uint32_t>(units));
  Append32(out, captured);
  Append32(out, original);
  if (captured > 0) {
    const std::size_t at = out.size();
    out.resize(at + captured);
    std::memcpy(out.data() + at, packet.bytes.data(), captured);
  }
  block.pad();

  const std::size_t flags = block.beginOption(kEpbFlags);
  Append32(out, packet.direction == 0 ? kFlagsInbound : kFlagsOutbound);
  block.endOption(flags);
  const std::size_t comment = block.beginOption(kOptComment);
  AppendPacketComment(out, packet.texts, packet.direction, kMaxOptionValueSize);
  block.endOption(comment);
  block.finish();
}

void AppendCaptureHeader(ByteString& out, std::string_view comment,
                         std::span<const CaptureConnection> connections) {
  AppendSectionHeader(out, comment);
  // Interfaces are appended in span order, so a connection's index in `connections` is the
  // interfaceId for its packets.
  for (const CaptureConnection& connection : connections) AppendInterface(out, connection);
}

}  // namespace qarnolog
