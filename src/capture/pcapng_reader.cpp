// The pcapng pull reader: block framing, section and interface state, packet blocks.
#include "capture/pcapng_reader.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "capture/capture_notes.h"
#include "capture/escaped_text.h"
#include "capture/pcapng_layout.h"

namespace qarnolog {

namespace {

using namespace pcapng;

// The first four bytes of a classic pcap file, in either order and either time resolution.
constexpr std::uint32_t kPcapMagics[] = {0xA1B2C3D4, 0xD4C3B2A1, 0xA1B23C4D, 0x4D3CB2A1};

// Reinterprets the bytes as characters without copying, so the view lives only as long as the
// file's bytes.
std::string_view AsText(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string Number(std::uint64_t value) {
  return std::to_string(value);
}

// Walks the options of a block: code, length, value padded to 4 bytes, up to opt_endofopt or
// the end of the area.
class OptionCursor {
 public:
  OptionCursor(ByteView area, ByteOrder order) : m_area(area), m_order(order) {}

  enum class Step { Option, End, Malformed };

  // Fewer than 4 bytes left counts as the end, so a list without opt_endofopt is accepted. The
  // skip over padding is capped at the room left, so a last value may lack its padding. Example:
  // in a 12-byte area, code 1 with length 5 takes 4+8 bytes and leaves nothing, but length 9
  // exceeds the 8 bytes of room and is Malformed. `code` is set even on Malformed, which lets
  // callers name the offending option.
  Step next(std::uint16_t& code, ByteView& value) {
    if (m_area.size() < kOptionHeaderSize) return Step::End;
    code = Load16(m_area.data(), m_order);
    const std::size_t length = Load16(m_area.data() + 2, m_order);
    if (code == kOptEndOfOpt) return Step::End;
    const std::size_t room = m_area.size() - kOptionHeaderSize;
    if (length > room) {
      m_badLength = length;
      return Step::Malformed;
    }
    value = m_area.subspan(kOptionHeaderSize, length);
    m_area = m_area.subspan(kOptionHeaderSize + std::min<std::size_t>(Padded(length), room));
    return Step::Option;
  }

  [[nodiscard]] std::size_t badLength() const { return m_badLength; }

 private:
  ByteView m_area;
  ByteOrder m_order;
  std::size_t m_badLength = 0;
};

std::string OptionFault(std::uint16_t code, std::size_t length) {
  return "option " + Number(code) + " of length " + Number(length) + " runs past its block";
}

}  // namespace

// The section header type reads the same in either byte order, so little-endian is enough to
// recognise it. Anything shorter than 4 bytes is not pcapng.
bool IsPcapng(ByteView head) {
  return head.size() >= 4 && Load32(head.data(), ByteOrder::Little) == kSectionHeaderBlock;
}

PcapngReader::PcapngReader(ByteView file) : m_file(file) {}

PcapngReader::Result PcapngReader::fail(std::uint64_t offset, std::string message) {
  m_state = State::Failed;
  m_error = CaptureError{offset, std::move(message)};
  return Result::Error;
}

// Consumes blocks until one yields a packet; section and interface blocks only update state on the
// way. Failed and Ended are sticky, so later calls repeat the result without reading. The packet's
// bytes are views into the file.
PcapngReader::Result PcapngReader::next(CapturePacket& out) {
  if (m_state == State::Failed) return Result::Error;
  if (m_state == State::Ended) return Result::End;
  if (m_file.empty()) return fail(0, "empty file");
  while (m_position < m_file.size()) {
    Block block;
    if (!readBlock(block)) return Result::Error;
    bool ok = true;
    bool packet = false;
    switch (block.type) {
      case kSectionHeaderBlock:
        ok = readSectionHeader(block);
        break;
      case kInterfaceBlock:
        ok = readInterface(block);
        break;
      case kEnhancedPacketBlock:
        ok = packet = readPacket(block, false, out);
        break;
      case kObsoletePacketBlock:
        ok = packet = readPacket(block, true, out);
        break;
      case kSimplePacketBlock:
        ok = packet = readSimplePacket(block, out);
        break;
      default:
        break;  // other and unknown blocks are skipped whole
    }
    if (!ok) return Result::Error;
    // The position moves past the block only after it was read without fault. offset + 12 + body
    // size equals the block's total length.
    m_position = block.offset + kMinBlockSize + block.body.size();
    if (packet) {
      out.offset = block.offset;
      return Result::Packet;
    }
  }
  m_state = State::Ended;
  return Result::End;
}

// Validates a block's framing before its type is looked at. Until the first section header has
// been read, the first bytes must match the section header type. A file shorter than 4 bytes that
// matches so far falls through to the too-short check below.
bool PcapngReader::readBlock(Block& block) {
  const std::uint64_t offset = m_position;
  const std::uint8_t* at = m_file.data() + offset;
  const std::uint64_t left = m_file.size() - offset;
  if (m_sections == 0) {
    // The file must open with a section header; say what it is when it is a classic pcap.
    const std::size_t head = static_cast<std::size_t>(std::min<std::uint64_t>(left, 4));
    std::uint8_t type[4] = {0x0A, 0x0D, 0x0D, 0x0A};
    if (!std::equal(at, at + head, type)) {
      if (left >= 4) {
        const std::uint32_t magic = Load32(at, ByteOrder::Little);
        if (std::find(std::begin(kPcapMagics), std::end(kPcapMagics), magic) !=
            std::end(kPcapMagics)) {
          fail(offset, "a classic pcap file, not pcapng");
          return false;
        }
      }
      fail(offset, "not a pcapng file: it does not start with a section header block");
      return false;
    }
  }
  if (left < kMinBlockSize) {
    fail(offset, "the file ends inside a block header (" + Number(left) + " bytes left)");
    return false;
  }
  ByteOrder order = m_order;
  // The type is compared little-endian because the section header's type is a palindrome; its byte
  // order comes from the magic at the start of its body. Reading the magic is within bounds
  // because at least 12 bytes are left.
  const bool sectionHeader = Load32(at, ByteOrder::Little) == kSectionHeaderBlock;
  if (sectionHeader) {
    const std::uint8_t* magic = at + kBlockHeaderSize + kShbMagicOffset;
    if (Load32(magic, ByteOrder::Little) == kByteOrderMagic) {
      order = ByteOrder::Little;
    } else if (Load32(magic, ByteOrder::Big) == kByteOrderMagic) {
      order = ByteOrder::Big;
    } else {
      fail(offset, "section header with a wrong byte-order magic");
      return false;
    }
  }
  // For a section header this is read in the new section's order; for other blocks it uses the
  // current section's order.
  const std::uint32_t length = Load32(at + 4, order);
  if (length < kMinBlockSize) {
    fail(offset, "block length " + Number(length) + " is smaller than a block header and trailer");
    return false;
  }
  if (length % kBlockAlignment != 0) {
    fail(offset, "block length " + Number(length) + " is not a multiple of 4");
    return false;
  }
  if (length > left) {
    fail(offset, "block length " + Number(length) + " runs past the end of the file (" +
                     Number(left) + " bytes left)");
    return false;
  }
  // The trailer must repeat the leading length exactly; this catches a length that lands inside
  // some other data.
  const std::uint32_t trailer = Load32(at + length - kBlockTrailerSize, order);
  if (trailer != length) {
    fail(offset,
         "block length " + Number(length) + " at the end of the block reads " + Number(trailer));
    return false;
  }
  block.offset = offset;
  block.type = sectionHeader ? kSectionHeaderBlock : Load32(at, order);
  block.body =
      m_file.subspan(static_cast<std::size_t>(offset) + kBlockHeaderSize, length - kMinBlockSize);
  // The new order is adopted only once the whole block has checked out, so a rejected section
  // header leaves the previous order in place.
  if (sectionHeader) m_order = order;
  return true;
}

// The message counts header and trailer. Example: an enhanced packet with a 16-byte body reads
// "block length 28 ... (at least 32)".
bool PcapngReader::checkSize(const Block& block, std::size_t fixedSize, const char* name) {
  if (block.body.size() >= fixedSize) return true;
  fail(block.offset, "block length " + Number(block.body.size() + kMinBlockSize) +
                         " is too small for " + name + " (at least " +
                         Number(fixedSize + kMinBlockSize) + ")");
  return false;
}

// Only walks the options to prove that they fit; their values are ignored.
bool PcapngReader::checkOptions(const Block& block, ByteView options) {
  OptionCursor cursor(options, m_order);
  std::uint16_t code = 0;
  ByteView value;
  OptionCursor::Step step;
  while ((step = cursor.next(code, value)) == OptionCursor::Step::Option) {
  }
  if (step == OptionCursor::Step::Malformed) {
    fail(block.offset, OptionFault(code, cursor.badLength()));
    return false;
  }
  return true;
}

// Only the major version is checked, so any minor version is accepted, and the section length
// field is not used.
bool PcapngReader::readSectionHeader(const Block& block) {
  if (!checkSize(block, kShbFixedSize, "a section header")) return false;
  const std::uint16_t major = Load16(block.body.data() + kShbMajorOffset, m_order);
  const std::uint16_t minor = Load16(block.body.data() + kShbMinorOffset, m_order);
  if (major != kMajorVersion) {
    fail(block.offset, "unsupported pcapng version " + Number(major) + "." + Number(minor));
    return false;
  }
  if (!checkOptions(block, block.body.subspan(kShbFixedSize))) return false;
  ++m_sections;
  // Interface ids restart with each section, so the per-section table is cleared, while
  // m_connections keeps growing across sections.
  m_interfaces.clear();
  return true;
}

// The connection index counts interfaces across the whole file, while the per-section id is the
// position in m_interfaces. The first if_name is kept, and descriptions are tried until one
// parses. The last if_tsresol or if_tsoffset of the right size wins; one of the wrong size is
// ignored.
bool PcapngReader::readInterface(const Block& block) {
  if (!checkSize(block, kIdbFixedSize, "an interface description")) return false;
  CaptureConnection connection;
  connection.section = m_sections - 1;
  connection.linkType = Load16(block.body.data() + kIdbLinkTypeOffset, m_order);
  Interface iface;
  iface.connection = static_cast<std::uint32_t>(m_connections.size());
  iface.snapLength = Load32(block.body.data() + kIdbSnapLengthOffset, m_order);

  std::optional<ByteView> name;
  std::optional<std::u16string> caption;
  OptionCursor cursor(block.body.subspan(kIdbFixedSize), m_order);
  std::uint16_t code = 0;
  ByteView value;
  OptionCursor::Step step;
  while ((step = cursor.next(code, value)) == OptionCursor::Step::Option) {
    if (code == kIfName && !name) {
      name = value;
    } else if (code == kIfDescription && !connection.hasMetadata) {
      connection.hasMetadata = ParseConnectionDescription(AsText(value), connection, caption);
    } else if (code == kIfTsResol && value.size() == kTsResolSize) {
      iface.resolution.code = value[0];
    } else if (code == kIfTsOffset && value.size() == kTsOffsetSize) {
      iface.offsetSeconds = static_cast<std::int64_t>(Load64(value.data(), m_order));
    }
  }
  if (step == OptionCursor::Step::Malformed) {
    fail(block.offset, OptionFault(code, cursor.badLength()));
    return false;
  }
  // Caption precedence: one parsed from the description, then if_name taken as UTF-8, then
  // "Interface N" from the file-wide index, for example "Interface 2" for a file's third
  // interface. When metadata parsed but gave no caption, the caption is left as it stands.
  if (caption) {
    connection.caption = std::move(*caption);
  } else if (name) {
    Utf8ToUtf16(connection.caption, AsText(*name));
  } else if (!connection.hasMetadata) {
    const std::string text = "Interface " + Number(iface.connection);
    connection.caption.assign(text.begin(), text.end());
  }
  m_connections.push_back(std::move(connection));
  m_interfaces.push_back(iface);
  return true;
}

bool PcapngReader::findInterface(const Block& block, std::uint32_t id, const Interface*& found) {
  if (id < m_interfaces.size()) {
    found = &m_interfaces[id];
    return true;
  }
  fail(block.offset, "interface id " + Number(id) + " does not exist (the section has " +
                         Number(m_interfaces.size()) + ")");
  return false;
}

// The first comment that parses supplies the texts, and the last 4-byte flags option is kept. A
// direction found in the comment overrides the flags.
bool PcapngReader::readPacketOptions(const Block& block, ByteView options, CapturePacket& out) {
  std::optional<std::uint8_t> commentDirection;
  std::uint32_t flags = 0;
  out.hasTexts = false;
  OptionCursor cursor(options, m_order);
  std::uint16_t code = 0;
  ByteView value;
  OptionCursor::Step step;
  while ((step = cursor.next(code, value)) == OptionCursor::Step::Option) {
    if (code == kEpbFlags && value.size() == kFlagsSize) {
      flags = Load32(value.data(), m_order);
    } else if (code == kOptComment && !out.hasTexts) {
      out.hasTexts = ParsePacketComment(AsText(value), out.texts, commentDirection);
    }
  }
  if (step == OptionCursor::Step::Malformed) {
    fail(block.offset, OptionFault(code, cursor.badLength()));
    return false;
  }
  // `out` is reused between packets, so texts left from an earlier packet are cleared. The
  // comment's direction counts only when its texts parsed.
  if (!out.hasTexts) {
    for (std::u16string& text : out.texts) text.clear();
    commentDirection.reset();
  }
  if (commentDirection) {
    out.direction = *commentDirection;
  } else {
    // Only an outbound flag gives 1. Inbound, unknown or both bits set give 0: flags 0x2 gives 1
    // and 0x3 gives 0.
    out.direction = (flags & kFlagsDirectionMask) == kFlagsOutbound ? 1 : 0;
  }
  return true;
}

// The obsolete block's interface id is only 16 bits, and its drops field is not read. The 64-bit
// timestamp is converted with that interface's resolution and offset. The original length is taken
// as stored, without comparing it to the captured length.
bool PcapngReader::readPacket(const Block& block, bool obsolete, CapturePacket& out) {
  if (!checkSize(block, kPacketFixedSize, obsolete ? "an obsolete packet" : "an enhanced packet"))
    return false;
  const std::uint8_t* fixed = block.body.data();
  const std::uint32_t id = obsolete ? Load16(fixed + kPacketInterfaceOffset, m_order)
                                    : Load32(fixed + kPacketInterfaceOffset, m_order);
  const Interface* iface = nullptr;
  if (!findInterface(block, id, iface)) return false;
  const std::uint64_t units = std::uint64_t{Load32(fixed + kPacketTimeHighOffset, m_order)} << 32 |
                              Load32(fixed + kPacketTimeLowOffset, m_order);
  const std::uint32_t captured = Load32(fixed + kPacketCapturedOffset, m_order);
  const std::size_t room = block.body.size() - kPacketFixedSize;
  if (captured > room) {
    fail(block.offset, "captured length " + Number(captured) + " runs past its block (" +
                           Number(room) + " bytes of room)");
    return false;
  }
  out.connection = iface->connection;
  out.timeUs = ToMicroseconds(units, iface->resolution, iface->offsetSeconds);
  out.bytes = block.body.subspan(kPacketFixedSize, captured);
  out.originalLength = Load32(fixed + kPacketOriginalOffset, m_order);
  // The body and the 20-byte fixed part are both multiples of 4, so the room is too.
  // Padded(captured) therefore never passes the body: captured 5 puts the options at byte 28.
  return readPacketOptions(block, block.body.subspan(kPacketFixedSize + Padded(captured)), out);
}

// A simple packet carries no interface id, timestamp or options, so it goes to the section's first
// interface with time 0, direction 0 and no texts.
bool PcapngReader::readSimplePacket(const Block& block, CapturePacket& out) {
  if (!checkSize(block, kSpbFixedSize, "a simple packet")) return false;
  if (m_interfaces.empty()) {
    fail(block.offset, "simple packet block in a section without an interface");
    return false;
  }
  const Interface& iface = m_interfaces.front();
  // The block holds min(original length, snap length) bytes, padded to 4.
  const std::uint32_t original = Load32(block.body.data() + kSpbOriginalOffset, m_order);
  std::uint64_t captured = original;
  // A snap length of 0 means no limit. Example: original 1500 with snap 96 and a 100-byte body
  // gives 96 bytes; a block shorter than the data claims is cut to the room it has.
  if (iface.snapLength != 0) captured = std::min<std::uint64_t>(captured, iface.snapLength);
  captured = std::min<std::uint64_t>(captured, block.body.size() - kSpbFixedSize);
  out.connection = iface.connection;
  out.timeUs = 0;
  out.direction = 0;
  out.hasTexts = false;
  for (std::u16string& text : out.texts) text.clear();
  out.bytes = block.body.subspan(kSpbFixedSize, static_cast<std::size_t>(captured));
  out.originalLength = original;
  return true;
}

}  // namespace qarnolog
