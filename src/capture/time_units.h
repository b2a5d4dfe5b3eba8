// Time stamps of packet blocks: from an interface's units (if_tsresol) and offset (if_tsoffset)
// to microseconds since 1970-01-01 UTC.
#pragma once

#include <cstdint>

namespace qarnolog {

// if_tsresol as stored: bit 7 set for a power of 2, clear for a power of 10; bits 0-6 the
// negative exponent. The default, 6, is microseconds.
struct TimeResolution {
  std::uint8_t code = 6;
};

// Microseconds of a 64-bit time stamp in the given resolution, plus `offsetSeconds`. With a
// decimal resolution of microseconds or coarser the value is signed (two's complement), so
// times before 1970 round trip; in every other resolution it is unsigned. Results beyond the
// range of std::int64_t are clamped to it; a resolution finer than the value can show gives 0.
[[nodiscard]] std::int64_t ToMicroseconds(std::uint64_t units, TimeResolution resolution,
                                          std::int64_t offsetSeconds);

}  // namespace qarnolog
