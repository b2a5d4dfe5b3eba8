// The pcapng layouts this layer reads and writes: block types, the fixed part of each block,
// option codes and the sizes that every length is checked against.
//
// Every block is: type (4 bytes), total length (4), body, total length again (4). The total
// length counts all of it and is a multiple of 4. Options follow a block's fixed part as
// code (2), length (2), value padded to 4 bytes; code 0 ends the list.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qarnolog::pcapng {

// Block types.
inline constexpr std::uint32_t kSectionHeaderBlock = 0x0A0D0D0A;  // the same in both orders
inline constexpr std::uint32_t kInterfaceBlock = 0x00000001;
inline constexpr std::uint32_t kObsoletePacketBlock = 0x00000002;
inline constexpr std::uint32_t kSimplePacketBlock = 0x00000003;
inline constexpr std::uint32_t kEnhancedPacketBlock = 0x00000006;

inline constexpr std::uint32_t kByteOrderMagic = 0x1A2B3C4D;
inline constexpr std::uint16_t kMajorVersion = 1;
inline constexpr std::uint16_t kMinorVersion = 0;
inline constexpr std::uint64_t kSectionLengthUnknown = ~std::uint64_t{0};

// Block header (type, total length) and trailer (total length).
inline constexpr std::size_t kBlockHeaderSize = 8;
inline constexpr std::size_t kBlockTrailerSize = 4;
inline constexpr std::size_t kMinBlockSize = kBlockHeaderSize + kBlockTrailerSize;
inline constexpr std::size_t kBlockAlignment = 4;

// Offsets below count from the start of a block's body (after type and total length).

// Section header: magic (4), major (2), minor (2), section length (8).
inline constexpr std::size_t kShbMagicOffset = 0;
inline constexpr std::size_t kShbMajorOffset = 4;
inline constexpr std::size_t kShbMinorOffset = 6;
inline constexpr std::size_t kShbFixedSize = 16;
inline constexpr std::size_t kMinShbSize = kMinBlockSize + kShbFixedSize;

// Interface description: link type (2), reserved (2), snap length (4).
inline constexpr std::size_t kIdbLinkTypeOffset = 0;
inline constexpr std::size_t kIdbSnapLengthOffset = 4;
inline constexpr std::size_t kIdbFixedSize = 8;
inline constexpr std::size_t kMinIdbSize = kMinBlockSize + kIdbFixedSize;

// Enhanced packet: interface id (4), time high (4), time low (4), captured length (4),
// original length (4). Obsolete packet: the same, but interface id (2) and drops (2).
inline constexpr std::size_t kPacketInterfaceOffset = 0;
inline constexpr std::size_t kPacketTimeHighOffset = 4;
inline constexpr std::size_t kPacketTimeLowOffset = 8;
inline constexpr std::size_t kPacketCapturedOffset = 12;
inline constexpr std::size_t kPacketOriginalOffset = 16;
inline constexpr std::size_t kPacketFixedSize = 20;
inline constexpr std::size_t kMinEpbSize = kMinBlockSize + kPacketFixedSize;

// Simple packet: original length (4); the data fills the rest of the block.
inline constexpr std::size_t kSpbOriginalOffset = 0;
inline constexpr std::size_t kSpbFixedSize = 4;
inline constexpr std::size_t kMinSpbSize = kMinBlockSize + kSpbFixedSize;

// Options: code (2), length (2), value padded to 4 bytes.
inline constexpr std::size_t kOptionHeaderSize = 4;
inline constexpr std::size_t kMaxOptionValueSize = 0xFFFF;
inline constexpr std::uint16_t kOptEndOfOpt = 0;
inline constexpr std::uint16_t kOptComment = 1;
inline constexpr std::uint16_t kShbOs = 3;
inline constexpr std::uint16_t kShbUserAppl = 4;
inline constexpr std::uint16_t kIfName = 2;
inline constexpr std::uint16_t kIfDescription = 3;
inline constexpr std::uint16_t kIfTsResol = 9;
inline constexpr std::uint16_t kIfTsOffset = 14;
inline constexpr std::uint16_t kEpbFlags = 2;  // also pack_flags of the obsolete packet block

// Sizes of the fixed-size option values.
inline constexpr std::size_t kTsResolSize = 1;
inline constexpr std::size_t kTsOffsetSize = 8;
inline constexpr std::size_t kFlagsSize = 4;

// epb_flags bits 0-1: the direction.
inline constexpr std::uint32_t kFlagsDirectionMask = 0x3;
inline constexpr std::uint32_t kFlagsInbound = 0x1;
inline constexpr std::uint32_t kFlagsOutbound = 0x2;

// if_tsresol: bit 7 set means a power of 2, clear a power of 10; bits 0-6 the exponent.
inline constexpr std::uint8_t kTsResolBinary = 0x80;
inline constexpr std::uint8_t kTsResolMicroseconds = 6;

// The captured length above which Wireshark's tools refuse a packet of an ordinary link type.
inline constexpr std::uint32_t kPortableSnapLength = 262144;

// Rounds a length up to the 4-byte alignment of blocks and option values.
[[nodiscard]] constexpr std::uint64_t Padded(std::uint64_t length) {
  return (length + (kBlockAlignment - 1)) & ~std::uint64_t{kBlockAlignment - 1};
}

}  // namespace qarnolog::pcapng
