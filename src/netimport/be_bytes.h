// Big-endian loads of network headers. The caller has checked that the bytes are there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wire/bytes.h"

namespace qarnolog::net {

[[nodiscard]] inline std::uint16_t Be16(ByteView b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}

[[nodiscard]] inline std::uint32_t Be32(ByteView b, std::size_t at) {
  return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
         std::uint32_t(b[at + 2]) << 8 | std::uint32_t(b[at + 3]);
}

}  // namespace qarnolog::net
