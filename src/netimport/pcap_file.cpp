// libpcap over a memory stream: the file's bytes are already mapped, and the fuzz target hands
// bytes, not paths.
#include "netimport/pcap_file.h"

#include <pcap/pcap.h>

#include <cstdio>  // fmemopen, ftell

#include "netimport/be_bytes.h"
#include "netimport/link_layer.h"

namespace qarnolog::net {

namespace {
constexpr std::uint32_t kMagics[] = {0xA1B2C3D4, 0xD4C3B2A1, 0xA1B23C4D, 0x4D3CB2A1};
constexpr std::int64_t kMicrosPerSecond = 1000000;
}  // namespace

struct PcapFile::State {
  pcap_t* pcap = nullptr;
  std::FILE* stream = nullptr;  // owned by pcap once opened
};

bool IsClassicPcap(ByteView head) {
  if (head.size() < 4) return false;
  const std::uint32_t magic = Be32(head, 0);
  for (const std::uint32_t m : kMagics)
    if (magic == m) return true;
  return false;
}

PcapFile::PcapFile(ByteView file) : m_state(std::make_unique<State>()) {
  if (file.empty()) {
    m_error = "empty file";
    return;
  }
  // fmemopen only reads through the pointer in mode "rb".
  m_state->stream = fmemopen(const_cast<std::uint8_t*>(file.data()), file.size(), "rb");
  if (m_state->stream == nullptr) {
    m_error = "cannot open a memory stream";
    return;
  }
  char errbuf[PCAP_ERRBUF_SIZE] = {};
  m_state->pcap = pcap_fopen_offline_with_tstamp_precision(m_state->stream,
                                                           PCAP_TSTAMP_PRECISION_MICRO, errbuf);
  if (m_state->pcap == nullptr) {
    std::fclose(m_state->stream);
    m_state->stream = nullptr;
    m_error = errbuf;
    return;
  }
  const int dlt = pcap_datalink(m_state->pcap);
  // libpcap gives some link types by their platform DLT_ value; the rest are the same numbers.
  m_linkType = dlt == DLT_RAW ? kLinkRaw : std::uint32_t(dlt);
}

PcapFile::~PcapFile() {
  if (m_state->pcap != nullptr) pcap_close(m_state->pcap);  // closes the stream too
}

PcapFile::Result PcapFile::next(std::int64_t& timeUs, ByteView& frame) {
  if (m_state->pcap == nullptr) return Result::Error;
  pcap_pkthdr* header = nullptr;
  const u_char* data = nullptr;
  const int status = pcap_next_ex(m_state->pcap, &header, &data);
  if (status == 1) {
    timeUs = std::int64_t(header->ts.tv_sec) * kMicrosPerSecond + header->ts.tv_usec;
    frame = ByteView(data, header->caplen);
    return Result::Packet;
  }
  if (status == PCAP_ERROR_BREAK) return Result::End;  // -2: no more records
  m_error = pcap_geterr(m_state->pcap);
  return Result::Error;
}

std::uint64_t PcapFile::position() const {
  if (m_state->pcap == nullptr) return 0;
  const long at = std::ftell(pcap_file(m_state->pcap));
  return at < 0 ? 0 : std::uint64_t(at);
}

}  // namespace qarnolog::net
