// Reads pcapng capture files: a pull reader over the whole file in memory (mapped), which
// returns one packet per call and stops at the first fault with its byte offset.
//
// What it reads: both byte orders (per section), any number of sections and interfaces,
// enhanced, simple and obsolete packet blocks. Other blocks (statistics, name resolution,
// custom, unknown) and unknown options are skipped. Time stamps follow each interface's
// if_tsresol and if_tsoffset. Packets of every link type are returned; the caller decides what
// a packet of a link type other than kLinkTypeQarno means.
//
// Faults: every length is checked against the block's fixed part, the block and the file before
// anything is read or kept; nothing is allocated by a length from the file. The first fault
// ends the reading: next() returns Error from then on, error() says what and where (the offset
// of the block at fault). Every whole packet before it has been returned. A block cut short by
// the end of the file (a torn last block) is such a fault. An empty file is an error too
// ("empty file" at offset 0): a capture file holds at least a section header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/byte_order.h"
#include "capture/capture_types.h"
#include "capture/time_units.h"
#include "wire/bytes.h"

namespace qarnolog {

// True when `head` (the start of a file) starts with a section header block's type.
[[nodiscard]] bool IsPcapng(ByteView head);

class PcapngReader {
 public:
  // `file` is the whole file; it must outlive the reader and the views of the packets returned.
  explicit PcapngReader(ByteView file);

  enum class Result { Packet, End, Error };

  // The next packet. Reuses the capacity of out's texts. On End and Error, `out` is in no
  // particular state.
  Result next(CapturePacket& out);

  // Every interface seen so far, over all sections, in file order.
  [[nodiscard]] const std::vector<CaptureConnection>& connections() const { return m_connections; }
  // What went wrong, after next() returned Error.
  [[nodiscard]] const CaptureError& error() const { return m_error; }
  // Bytes of the file consumed so far (the offset of the next block), for progress.
  [[nodiscard]] std::uint64_t position() const { return m_position; }
  // Section headers read so far.
  [[nodiscard]] std::uint32_t sectionCount() const { return m_sections; }

 private:
  // An interface of the current section.
  struct Interface {
    std::uint32_t connection = 0;  // index into m_connections
    std::uint32_t snapLength = 0;
    TimeResolution resolution;
    std::int64_t offsetSeconds = 0;
  };

  // A block that passed the framing checks: its offset, type and the bytes between its header
  // and its trailer.
  struct Block {
    std::uint64_t offset = 0;
    std::uint32_t type = 0;
    ByteView body;
  };

  enum class State { Reading, Ended, Failed };

  Result fail(std::uint64_t offset, std::string message);
  bool readBlock(Block& block);
  bool checkSize(const Block& block, std::size_t fixedSize, const char* name);
  bool readSectionHeader(const Block& block);
  bool readInterface(const Block& block);
  // An enhanced packet block, or with `obsolete` the packet block it replaced.
  bool readPacket(const Block& block, bool obsolete, CapturePacket& out);
  bool readSimplePacket(const Block& block, CapturePacket& out);
  bool findInterface(const Block& block, std::uint32_t id, const Interface*& found);
  bool readPacketOptions(const Block& block, ByteView options, CapturePacket& out);
  bool checkOptions(const Block& block, ByteView options);

  ByteView m_file;
  std::uint64_t m_position = 0;
  pcapng::ByteOrder m_order = pcapng::ByteOrder::Little;
  std::vector<Interface> m_interfaces;  // of the current section
  std::vector<CaptureConnection> m_connections;
  CaptureError m_error;
  std::uint32_t m_sections = 0;
  State m_state = State::Reading;
};

}  // namespace qarnolog
