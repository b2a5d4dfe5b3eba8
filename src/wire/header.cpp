// BEX header parse.
#include "wire/header.h"

namespace qarnolog {

bool ParseBexHeader(ByteView packet, TQarnoHeader& header) {
  if (packet.size() < kBexHeaderSize) return false;
  // The size was checked: the fields are read in place, big-endian, without the consuming
  // readers' bookkeeping (every packet a host logs comes through here).
  const std::uint8_t* p = packet.data();
  const auto word = [p](std::size_t at) { return std::uint16_t(p[at] << 8 | p[at + 1]); };
  const auto dword = [p](std::size_t at) {
    return std::uint32_t(p[at]) << 24 | std::uint32_t(p[at + 1]) << 16 |
           std::uint32_t(p[at + 2]) << 8 | std::uint32_t(p[at + 3]);
  };
  header.Id = p[0];
  header.Seq = dword(1);
  header.BexType = word(5);
  header.BexSub = word(7);
  header.RequestId = dword(9);
  header.DataLength = dword(13);
  header.Data = {};
  const ByteView rest = packet.subspan(kBexHeaderSize);
  if (rest.size() < header.DataLength) return false;
  header.Data = rest.first(header.DataLength);
  return true;
}

}  // namespace qarnolog
