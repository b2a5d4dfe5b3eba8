// Time stamp conversion with exact integer arithmetic and clamping instead of overflow.
#include "capture/time_units.h"

#include <limits>

namespace qarnolog {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::uint64_t kMicrosecondsPerSecond = 1'000'000;
constexpr unsigned kMicrosecondDigits = 6;

std::int64_t ClampToSigned(std::uint64_t value) {
  return value > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int64_t>(value);
}

// Checks against kMax / factor before multiplying so the product cannot overflow. The factor must
// be positive, as every caller's is: a power of ten from 1 to 10^6.
std::int64_t MultiplyClamped(std::int64_t value, std::int64_t factor) {
  if (value > 0 && value > kMax / factor) return kMax;
  if (value < 0 && value < kMin / factor) return kMin;
  return value * factor;
}

std::int64_t AddClamped(std::int64_t a, std::int64_t b) {
  if (b > 0 && a > kMax - b) return kMax;
  if (b < 0 && a < kMin - b) return kMin;
  return a + b;
}

// 10^exponent, or 0 when it does not fit in 64 bits.
std::uint64_t PowerOfTen(unsigned exponent) {
  std::uint64_t value = 1;
  for (unsigned i = 0; i < exponent; ++i) {
    // Returns 0 once another factor of ten would pass 2^64, which happens from exponent 20 on.
    if (value > std::numeric_limits<std::uint64_t>::max() / 10) return 0;
    value *= 10;
  }
  return value;
}

// floor(units * 10^6 / 2^exponent) for an exponent below 128, clamped to 64 bits, computed on a
// 128-bit product made of 64-bit halves.
std::uint64_t BinaryToMicroseconds(std::uint64_t units, unsigned exponent) {
  // Multiplies each 32-bit half by 10^6 so that neither product overflows. It then sums them as a
  // 128-bit value: the high product shifted left 32 bits, plus the low one with its carry.
  const std::uint64_t high = (units >> 32) * kMicrosecondsPerSecond;  // < 2^52
  const std::uint64_t low = (units & 0xFFFFFFFFu) * kMicrosecondsPerSecond;
  std::uint64_t productHigh = high >> 32;
  std::uint64_t productLow = high << 32;
  productLow += low;
  if (productLow < low) ++productHigh;
  if (exponent >= 64) return productHigh >> (exponent - 64);
  // A shift by 64 is undefined, so exponent 0 is handled on its own.
  if (exponent == 0)
    return productHigh != 0 ? std::numeric_limits<std::uint64_t>::max() : productLow;
  // Any bit left in the high half after the shift means the quotient needs more than 64 bits. For
  // example, exponent 20 and units 2^20 give 10^6 microseconds, one second.
  if ((productHigh >> exponent) != 0) return std::numeric_limits<std::uint64_t>::max();
  return (productLow >> exponent) | (productHigh << (64 - exponent));
}

}  // namespace

std::int64_t ToMicroseconds(std::uint64_t units, TimeResolution resolution,
                            std::int64_t offsetSeconds) {
  const unsigned exponent = resolution.code & 0x7Fu;
  std::int64_t micros = 0;
  if ((resolution.code & 0x80u) != 0) {
    micros = ClampToSigned(BinaryToMicroseconds(units, exponent));
  } else if (exponent <= kMicrosecondDigits) {
    micros = MultiplyClamped(static_cast<std::int64_t>(units),
                             static_cast<std::int64_t>(PowerOfTen(kMicrosecondDigits - exponent)));
  } else {
    // Exponent 9 (nanoseconds) divides by 1000, so 1,500,000,000 units give 1,500,000. A divisor
    // of 0 means the exponent is 26 or more, where every 64-bit value is below one microsecond.
    const std::uint64_t divisor = PowerOfTen(exponent - kMicrosecondDigits);
    micros = divisor == 0 ? 0 : ClampToSigned(units / divisor);
  }
  return AddClamped(micros, MultiplyClamped(offsetSeconds, kMicrosecondsPerSecond));
}

}  // namespace qarnolog
