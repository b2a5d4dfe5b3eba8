// Autosave on the host's side: the blocks of each event-loop turn gathered in a buffer, the
// queue limit, and where one file of the series ends and the next begins.
#include "capture/autosave.h"

#include "capture/log_save.h"
#include "capture/pcapng_writer.h"

namespace qarnolog {

bool CaptureAutosave::start(const std::string& utf8Path, std::string_view comment,
                            std::string& error) {
  stop();
  if (!m_writer.start(utf8Path, m_hook, error)) return false;
  m_started = true;
  m_stopped = false;
  m_header.clear();
  m_buffer.clear();
  m_bufferPackets = 0;
  m_file = 0;
  m_fileBytes = 0;
  m_filePackets = 0;
  m_leftOut = 0;
  m_interfaces.clear();
  m_interfaceCount = 0;
  AppendSectionHeader(m_header, comment);
  append(m_header, 0);
  return true;
}

void CaptureAutosave::append(ByteView blocks, std::uint64_t packets) {
  m_buffer.insert(m_buffer.end(), blocks.begin(), blocks.end());
  m_writer.charge(blocks.size());
  m_bufferPackets += packets;
  m_fileBytes += blocks.size();
  m_filePackets += packets;
}

void CaptureAutosave::addConnection(const LogConnection& connection) {
  if (!active()) return;
  m_interfaces.insert_or_assign(&connection, m_interfaceCount++);
  const std::size_t start = m_header.size();
  AppendInterface(m_header, CaptureConnectionOf(connection));
  append(ByteView(m_header).subspan(start), 0);
}

void CaptureAutosave::addPacket(const LogConnection& connection, const PacketToWrite& packet) {
  if (!m_started) return;
  const auto it = m_interfaces.find(&connection);
  if (it == m_interfaces.end()) return;
  if (m_stopped || m_writer.failed()) {
    ++m_leftOut;
    return;
  }
  m_block.clear();
  AppendPacket(m_block, it->second, packet);
  if (m_writer.queuedBytes() + m_block.size() > m_queueLimit) {
    ++m_leftOut;
    return;
  }
  // A file that holds packets and has reached its size ends before this packet; one that holds
  // none goes on, or a header larger than the size would begin file after file.
  if (m_fileBytes >= m_rotationBytes && m_filePackets > 0) rotate();
  append(m_block, 1);
}

void CaptureAutosave::rotate() {
  flush();
  ++m_file;
  m_fileBytes = 0;
  m_filePackets = 0;
  append(m_header, 0);
}

void CaptureAutosave::flush() {
  if (m_buffer.empty()) return;
  AutosaveChunk chunk;
  chunk.bytes = std::move(m_buffer);
  chunk.file = m_file;
  chunk.packets = m_bufferPackets;
  m_buffer.clear();
  m_bufferPackets = 0;
  m_writer.push(std::move(chunk));
}

bool CaptureAutosave::poll(std::string& error) {
  if (!m_started || m_stopped || !m_writer.failed()) return true;
  error = m_writer.failure();
  stop();
  return false;
}

void CaptureAutosave::stop() {
  if (!m_started || m_stopped) return;
  flush();
  m_writer.stop(m_stopWait);
  m_stopped = true;
}

std::string CaptureAutosave::path() const {
  std::vector<std::string> all = m_writer.paths();
  return all.empty() ? std::string() : std::move(all.back());
}

}  // namespace qarnolog
