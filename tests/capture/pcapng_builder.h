// Builds pcapng blocks by hand, in either byte order, for files our writer never makes: big-endian
// sections, simple and obsolete packet blocks, foreign options, broken lengths.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "capture/pcapng_layout.h"
#include "wire/bytes.h"

namespace qarnolog::test {

class Raw {
 public:
  explicit Raw(bool bigEndian) : m_big(bigEndian) {}

  Raw& u8(std::uint8_t v) {
    m_out.push_back(v);
    return *this;
  }
  Raw& u16(std::uint16_t v) { return put(v, 2); }
  Raw& u32(std::uint32_t v) { return put(v, 4); }
  Raw& u64(std::uint64_t v) { return put(v, 8); }
  Raw& bytes(ByteView v) {
    m_out.insert(m_out.end(), v.begin(), v.end());
    return *this;
  }
  Raw& text(std::string_view v) {
    m_out.insert(m_out.end(), v.begin(), v.end());
    return *this;
  }
  Raw& pad() {
    m_out.resize(pcapng::Padded(m_out.size()), 0);
    return *this;
  }
  // An option: code, length, value padded.
  Raw& option(std::uint16_t code, ByteView value) {
    return u16(code).u16(std::uint16_t(value.size())).bytes(value).pad();
  }
  Raw& option(std::uint16_t code, std::string_view value) {
    return u16(code).u16(std::uint16_t(value.size())).text(value).pad();
  }
  Raw& endOfOptions() { return u32(0); }

  [[nodiscard]] bool big() const { return m_big; }
  [[nodiscard]] const ByteString& out() const { return m_out; }

 private:
  Raw& put(std::uint64_t v, int size) {
    for (int i = 0; i < size; ++i) {
      const int shift = 8 * (m_big ? size - 1 - i : i);
      m_out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    return *this;
  }

  bool m_big;
  ByteString m_out;
};

// A whole block of `type` around `body` (already in the block's byte order).
inline ByteString Block(bool big, std::uint32_t type, const Raw& body) {
  const auto length = std::uint32_t(12 + body.out().size());
  Raw block(big);
  block.u32(type).u32(length).bytes(body.out()).u32(length);
  return block.out();
}

// A section header, version 1.0, with the options in `options`.
inline ByteString Shb(bool big, const Raw& options = Raw(false)) {
  Raw body(big);
  body.u32(pcapng::kByteOrderMagic).u16(1).u16(0).u64(~std::uint64_t{0}).bytes(options.out());
  return Block(big, pcapng::kSectionHeaderBlock, body);
}

// An interface description.
inline ByteString Idb(bool big, std::uint16_t linkType, std::uint32_t snapLength,
                      const Raw& options = Raw(false)) {
  Raw body(big);
  body.u16(linkType).u16(0).u32(snapLength).bytes(options.out());
  return Block(big, pcapng::kInterfaceBlock, body);
}

// An enhanced packet block with the data padded and then the options.
inline ByteString Epb(bool big, std::uint32_t interfaceId, std::uint64_t units, ByteView data,
                      const Raw& options = Raw(false)) {
  Raw body(big);
  body.u32(interfaceId).u32(std::uint32_t(units >> 32)).u32(std::uint32_t(units));
  body.u32(std::uint32_t(data.size())).u32(std::uint32_t(data.size())).bytes(data).pad();
  body.bytes(options.out());
  return Block(big, pcapng::kEnhancedPacketBlock, body);
}

// An obsolete packet block.
inline ByteString Pb(bool big, std::uint16_t interfaceId, std::uint64_t units, ByteView data,
                     const Raw& options = Raw(false)) {
  Raw body(big);
  body.u16(interfaceId).u16(0).u32(std::uint32_t(units >> 32)).u32(std::uint32_t(units));
  body.u32(std::uint32_t(data.size())).u32(std::uint32_t(data.size())).bytes(data).pad();
  body.bytes(options.out());
  return Block(big, pcapng::kObsoletePacketBlock, body);
}

// A simple packet block with the original length given apart from the data.
inline ByteString Spb(bool big, std::uint32_t originalLength, ByteView data) {
  Raw body(big);
  body.u32(originalLength).bytes(data).pad();
  return Block(big, pcapng::kSimplePacketBlock, body);
}

inline ByteString Cat(std::initializer_list<ByteString> parts) {
  ByteString out;
  for (const ByteString& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace qarnolog::test
