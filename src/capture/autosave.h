// Crash-safe autosave of a log: every connection and packet is appended as whole pcapng blocks
// to a buffer as it arrives, and the buffer goes to the file at each flush (the window flushes
// once per event-loop turn). A process that is killed leaves a file that ends with a whole
// block, up to the last flush. When the file cannot be written, autosave stops and says why
// once; the log goes on without it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "capture/output_file.h"
#include "log/packet_log.h"
#include "wire/bytes.h"

namespace qarnolog {

class CaptureAutosave {
 public:
  // Creates the file and writes its section header. False with the reason in `error`.
  bool start(const std::string& utf8Path, std::string_view comment, std::string& error);

  // A connection's interface; its packets follow.
  void addConnection(const LogConnection& connection);
  // A packet of a connection added before, as it was stored (record of its store).
  void addPacket(const LogConnection& connection, RecordIndex record);

  // Writes what was added since the last flush. False (once, with the reason) when the file
  // could not take it: autosave then stops.
  bool flush(std::string& error);
  [[nodiscard]] bool pending() const { return !m_buffer.empty(); }
  [[nodiscard]] bool active() const { return m_file.isOpen(); }
  [[nodiscard]] const std::string& path() const { return m_path; }

 private:
  OutputFile m_file;
  std::string m_path;
  ByteString m_buffer;
  std::array<std::u16string, 4> m_texts;  // widened Latin-1 texts of the packet being added
  // Each connection's interface. A connection made at the address of one that was removed
  // replaces its entry: interfaces are numbered by how many were written, not by the map.
  std::unordered_map<const LogConnection*, std::uint32_t> m_interfaces;
  std::uint32_t m_interfaceCount = 0;
};

// "<window name>-<YYYYmmdd-HHMMSS>-<pid>.pcapng" in `directory`: the window name with the
// characters that file names cannot hold replaced by '_', the local time of `timeUs`.
[[nodiscard]] std::string AutosaveFileName(const std::string& directory,
                                           std::u16string_view windowName, std::int64_t timeUs,
                                           std::int64_t processId);

}  // namespace qarnolog
