// Classic pcap files read through libpcap, from the file's bytes in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "wire/bytes.h"

namespace qarnolog::net {

// True when `head` starts with a classic pcap magic number (either byte order, micro- or
// nanosecond time stamps).
[[nodiscard]] bool IsClassicPcap(ByteView head);

class PcapFile {
 public:
  // `file` must outlive the reader. When libpcap refuses the header, error() says why.
  explicit PcapFile(ByteView file);
  ~PcapFile();
  PcapFile(const PcapFile&) = delete;
  PcapFile& operator=(const PcapFile&) = delete;

  enum class Result { Packet, End, Error };
  // The next frame: its capture time and bytes (valid until the next call). Error at a damaged
  // record, with error() saying what libpcap found.
  Result next(std::int64_t& timeUs, ByteView& frame);

  // The file's link type as a LINKTYPE_ value.
  [[nodiscard]] std::uint32_t linkType() const { return m_linkType; }
  [[nodiscard]] const std::string& error() const { return m_error; }
  // Bytes of the file read so far.
  [[nodiscard]] std::uint64_t position() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
  std::uint32_t m_linkType = 0;
  std::string m_error;
};

}  // namespace qarnolog::net
