// Reads a whole capture file with PcapngReader and keeps what it returned, for the tests.
#pragma once

#include <string>
#include <vector>

#include "capture/pcapng_reader.h"

namespace qarnolog::test {

struct ReadResult {
  std::vector<CapturePacket> packets;  // views point into the file given to ReadAll
  std::vector<CaptureConnection> connections;
  PcapngReader::Result last = PcapngReader::Result::End;
  CaptureError error;
  std::uint32_t sections = 0;
  std::uint64_t position = 0;
};

inline ReadResult ReadAll(ByteView file) {
  PcapngReader reader(file);
  ReadResult result;
  CapturePacket packet;
  while ((result.last = reader.next(packet)) == PcapngReader::Result::Packet) {
    result.packets.push_back(packet);
  }
  // Once ended or failed, the reader stays so.
  CapturePacket again;
  if (reader.next(again) != result.last) result.last = PcapngReader::Result::Packet;
  result.connections = reader.connections();
  result.error = reader.error();
  result.sections = reader.sectionCount();
  result.position = reader.position();
  return result;
}

inline std::u16string U16(std::string_view ascii) {
  return {ascii.begin(), ascii.end()};
}

}  // namespace qarnolog::test
