// Crash-safe autosave of a log: every connection and packet is appended as whole pcapng blocks
// to a buffer as it arrives, and each flush (the window flushes once per event-loop turn) hands
// the buffer to a writer thread, so the host never waits on the disk. A process that is killed
// leaves files that end with whole blocks, up to the last write.
//
// The bytes that wait to be written are bounded: a packet that would pass the limit is left
// out and counted. Past a size, the writer goes on in a new file ("-0001", "-0002"...) that
// starts with the section header and every interface so far, so that each file opens alone.
// When a file cannot be written, the writer stops and the host learns why through poll; the
// log goes on without autosave.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "capture/autosave_name.h"
#include "capture/autosave_writer.h"
#include "capture/capture_types.h"
#include "log/packet_log.h"
#include "wire/bytes.h"

namespace qarnolog {

// A file is continued in the next one once it holds this many bytes.
inline constexpr std::uint64_t kAutosaveRotationBytes = std::uint64_t{1} << 30;
// The bytes that may wait to be written.
inline constexpr std::uint64_t kAutosaveQueueLimit = std::uint64_t{64} << 20;
// How long stopping waits for the queue to be written before it gives up on the rest: long
// enough for a full queue on a slow disk, short enough for a window that is being closed.
inline constexpr std::chrono::milliseconds kAutosaveStopWait{10'000};

// Every call is made on the host's thread, except where said.
class CaptureAutosave {
 public:
  CaptureAutosave() = default;
  // Stops: see stop().
  ~CaptureAutosave() { stop(); }
  CaptureAutosave(const CaptureAutosave&) = delete;
  CaptureAutosave& operator=(const CaptureAutosave&) = delete;

  // Settings. The queue limit and the rotation size hold from the next packet, the stop wait
  // from the next stop; the hook is taken at start. The hook is told +n on the host's thread when n
  // bytes start to wait and -n when they were written (on the writer's thread) or dropped (on the
  // thread that drops them); both threads may call it at once, and it must not call back into
  // autosave.
  void setQueueLimit(std::uint64_t bytes) { m_queueLimit = bytes; }
  void setRotationBytes(std::uint64_t bytes) { m_rotationBytes = bytes; }
  void setStopWait(std::chrono::milliseconds wait) { m_stopWait = wait; }
  void setMemoryHook(AutosaveMemoryHook hook) { m_hook = std::move(hook); }

  // Creates the first file and starts the writer. False with the reason in `error`.
  bool start(const std::string& utf8Path, std::string_view comment, std::string& error);

  // A connection's interface; its packets follow. Interfaces are never left out: the packets
  // after them name them by number.
  void addConnection(const LogConnection& connection);
  // A packet of a connection added before. It is left out and counted in unwrittenPackets()
  // when the bytes waiting would pass the queue limit, when the writer has failed, or once
  // autosave stopped. Packets of connections never added are ignored.
  void addPacket(const LogConnection& connection, const PacketToWrite& packet);

  // Hands what was added since the last flush to the writer; never waits on the disk.
  void flush();
  // False once, with the reason, when the writer has failed; autosave is then stopped.
  bool poll(std::string& error);
  // Flushes, waits for the writer to write the queue (at most the stop wait; what is left
  // then is dropped and counted) and ends the writer. Autosave is off afterwards.
  void stop();
  // Waits until everything flushed is written, at most `wait`; true when so.
  bool waitWritten(std::chrono::milliseconds wait) { return m_writer.waitWritten(wait); }

  [[nodiscard]] bool pending() const { return !m_buffer.empty(); }
  // Started, and neither stopped nor told of a failure by poll.
  [[nodiscard]] bool active() const { return m_started && !m_stopped; }
  // The file being written, and all the files of the series so far, the first one first.
  [[nodiscard]] std::string path() const;
  [[nodiscard]] std::vector<std::string> paths() const { return m_writer.paths(); }
  // Bytes added and not yet written (the buffer included); any thread may read it.
  [[nodiscard]] std::uint64_t queuedBytes() const { return m_writer.queuedBytes(); }
  // Packets that are not in the files: left out, dropped or lost in a failed write.
  [[nodiscard]] std::uint64_t unwrittenPackets() const {
    return m_leftOut + m_writer.lostPackets();
  }

  // For tests: while paused, the writer takes nothing from its queue.
  void pauseWriter(bool paused) { m_writer.setPaused(paused); }

 private:
  // Ends the current file: its last blocks go to the writer, the next file begins with the
  // section header and every interface.
  void rotate();
  // Appends blocks for the current file to the buffer and counts them as waiting.
  void append(ByteView blocks, std::uint64_t packets);

  std::uint64_t m_queueLimit = kAutosaveQueueLimit;
  std::uint64_t m_rotationBytes = kAutosaveRotationBytes;
  std::chrono::milliseconds m_stopWait = kAutosaveStopWait;
  AutosaveMemoryHook m_hook;

  AutosaveWriter m_writer;
  bool m_started = false;
  bool m_stopped = false;
  ByteString m_header;  // the section header and every interface so far
  ByteString m_buffer;  // blocks not yet handed to the writer
  ByteString m_block;   // the packet block being added
  std::uint64_t m_bufferPackets = 0;
  std::uint32_t m_file = 0;         // the file the buffer belongs to
  std::uint64_t m_fileBytes = 0;    // bytes of that file, the buffer's included
  std::uint64_t m_filePackets = 0;  // packets of that file
  std::uint64_t m_leftOut = 0;
  // Each connection's interface. A connection made at the address of one that was removed
  // replaces its entry: interfaces are numbered by how many were written, not by the map.
  std::unordered_map<const LogConnection*, std::uint32_t> m_interfaces;
  std::uint32_t m_interfaceCount = 0;
};

}  // namespace qarnolog
