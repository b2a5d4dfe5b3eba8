// The one place where file byte order is handled: loads in either order, stores in the order the
// writer uses (little-endian, whatever the machine).
#pragma once

#include <cstdint>

#include "wire/bytes.h"

namespace qarnolog::pcapng {

enum class ByteOrder { Little, Big };

// Loads from `p`, which must point at enough bytes (the caller has checked the bounds).
[[nodiscard]] inline std::uint16_t Load16(const std::uint8_t* p, ByteOrder order) {
  return order == ByteOrder::Little ? static_cast<std::uint16_t>(p[0] | p[1] << 8)
                                    : static_cast<std::uint16_t>(p[1] | p[0] << 8);
}

[[nodiscard]] inline std::uint32_t Load32(const std::uint8_t* p, ByteOrder order) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t b = order == ByteOrder::Little ? p[3 - i] : p[i];
    v = v << 8 | b;
  }
  return v;
}

[[nodiscard]] inline std::uint64_t Load64(const std::uint8_t* p, ByteOrder order) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) {
    const std::uint8_t b = order == ByteOrder::Little ? p[7 - i] : p[i];
    v = v << 8 | b;
  }
  return v;
}

// Little-endian stores: append, or overwrite at an offset that exists.
inline void Append16(ByteString& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void Append32(ByteString& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void Append64(ByteString& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void Store16(ByteString& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void Store32(ByteString& out, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace qarnolog::pcapng
