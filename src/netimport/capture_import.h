// A capture file of any kind into a log, in steps: classic pcap files through libpcap, pcapng
// files through the project's own reader. In pcapng, the frames of network link types go to the
// network import and every other interface goes to the log as CaptureLoader stores it (packets
// of QarnoLog's link type as BEXs, others as rows that do not parse), so one file can hold both
// and both are shown.
//
// pcapng is not read through libpcap because libpcap does not hand over pcapng options, and
// QarnoLog's files keep their connections' texts in options.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/log_load.h"
#include "capture/pcapng_reader.h"
#include "log/packet_log.h"
#include "netimport/net_import.h"
#include "netimport/pcap_file.h"
#include "wire/bytes.h"

namespace qarnolog::net {

class CaptureImporter {
 public:
  // `file` must outlive the importer.
  CaptureImporter(ByteView file, PacketLog& log, NetImportOptions options = {});
  ~CaptureImporter();

  // Reads up to `maxPackets` more frames. `each` sees every row stored: packets of QarnoLog's
  // own interfaces as CaptureLoader gives them; BEXs of network connections with a packet
  // holding the row's bytes, direction, time and texts ("Client", "Server", "", "Note") and an
  // interface of section kNetworkSection. Done at the end; Failed at a fault in the file, with
  // everything before it loaded and the streams cut where the file stopped.
  CaptureLoader::Status step(std::size_t maxPackets, const CaptureLoader::Each& each = {});

  [[nodiscard]] const CaptureError& error() const { return m_error; }
  [[nodiscard]] double progress() const;
  [[nodiscard]] std::uint64_t frames() const { return m_frames; }
  [[nodiscard]] std::uint64_t dropped() const { return m_dropped + m_network.dropped(); }
  [[nodiscard]] std::vector<std::string> problems() const;

  static constexpr std::uint32_t kNetworkSection = 0xFFFFFFFFu;

 private:
  enum class Kind { Pcapng, Pcap, Unknown };
  CaptureLoader::Status stepPcapng(std::size_t maxPackets);
  CaptureLoader::Status stepPcap(std::size_t maxPackets);
  CaptureLoader::Status end(bool failed);
  LogConnection* connectionOf(std::uint32_t index);
  void onRow(const NetworkImport::Row& row);

  ByteView m_file;
  PacketLog& m_log;
  Kind m_kind = Kind::Unknown;
  NetworkImport m_network;
  std::optional<PcapngReader> m_pcapng;
  std::unique_ptr<PcapFile> m_pcap;
  std::vector<LogConnection*> m_connections;  // by pcapng interface; null for network ones
  CapturePacket m_packet;
  CapturePacket m_rowPacket;
  CaptureConnection m_rowInterface;
  const CaptureLoader::Each* m_each = nullptr;
  CaptureError m_error;
  std::uint64_t m_frames = 0;
  std::uint64_t m_dropped = 0;
  bool m_finished = false;
  bool m_failed = false;
};

}  // namespace qarnolog::net
