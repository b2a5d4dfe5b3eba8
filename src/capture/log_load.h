// Reading a capture file into a log: each interface becomes a connection of the log, in file
// order, and each packet is stored in its interface's connection through the same path as a
// host's packets. Loads in steps, so that a window can stay responsive and show progress.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "capture/capture_types.h"
#include "capture/pcapng_reader.h"
#include "log/packet_log.h"
#include "wire/bytes.h"

namespace qarnolog {

class CaptureLoader {
 public:
  // A packet as it was stored: its connection and record in the log, its frame number in the
  // file (from 1) and what the file said of it. `qarno` is false for a packet of another link
  // type, which is stored as a row that does not parse.
  struct Stored {
    LogConnection* connection = nullptr;
    RecordIndex record = 0;
    std::uint64_t frame = 0;
    const CapturePacket* packet = nullptr;
    const CaptureConnection* interface = nullptr;
    bool qarno = true;
  };
  using Each = std::function<void(const Stored&)>;
  enum class Status { More, Done, Failed };

  // `file` must outlive the loader; the log receives the connections and packets.
  CaptureLoader(ByteView file, PacketLog& log);

  // Loads up to `maxPackets` more packets, calling `each` for every one stored. Done at the end
  // of the file; Failed at a fault in the file, everything before it being loaded. Closed
  // connections that received no packet are removed from the log when loading ends.
  Status step(std::size_t maxPackets, const Each& each = {});

  [[nodiscard]] const CaptureError& error() const { return m_reader.error(); }
  // The share of the file read so far, 0 to 1.
  [[nodiscard]] double progress() const;
  [[nodiscard]] std::uint64_t frames() const { return m_frames; }
  // Packets that could not be stored (a connection's store was full).
  [[nodiscard]] std::uint64_t dropped() const { return m_dropped; }

 private:
  LogConnection& connectionOf(std::uint32_t index);
  void finish();

  ByteView m_file;
  PacketLog& m_log;
  PcapngReader m_reader;
  std::vector<LogConnection*> m_connections;  // by the reader's connection index
  CapturePacket m_packet;
  std::uint64_t m_frames = 0;
  std::uint64_t m_dropped = 0;
  bool m_finished = false;
};

}  // namespace qarnolog
