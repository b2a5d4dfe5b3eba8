// Loading a capture file into a log, a few packets per step.
#include "capture/log_load.h"

namespace qarnolog {

CaptureLoader::CaptureLoader(ByteView file, PacketLog& log)
    : m_file(file), m_log(log), m_reader(file) {}

double CaptureLoader::progress() const {
  if (m_file.empty()) return 1.0;
  return double(m_reader.position()) / double(m_file.size());
}

LogConnection& CaptureLoader::connectionOf(std::uint32_t index) {
  // Connections are made in the order of their interfaces, however the packets interleave.
  const std::vector<CaptureConnection>& known = m_reader.connections();
  while (m_connections.size() <= index && m_connections.size() < known.size()) {
    const CaptureConnection& c = known[m_connections.size()];
    ConnectionInfo info;
    info.connId = c.connId;
    info.caption = c.caption;
    for (std::size_t k = 0; k < 4; ++k) info.titles[k] = c.titles[k];
    info.widths = c.widths;
    LogConnection& connection = m_log.create(info);
    if (c.closed) m_log.close(connection);
    m_connections.push_back(&connection);
  }
  return *m_connections[index];
}

CaptureLoader::Status CaptureLoader::step(std::size_t maxPackets, const Each& each) {
  if (m_finished) return m_reader.error().message.empty() ? Status::Done : Status::Failed;
  for (std::size_t n = 0; n < maxPackets; ++n) {
    const PcapngReader::Result result = m_reader.next(m_packet);
    if (result != PcapngReader::Result::Packet) {
      // Interfaces after the last packet still become connections.
      if (!m_reader.connections().empty())
        connectionOf(std::uint32_t(m_reader.connections().size() - 1));
      finish();
      return result == PcapngReader::Result::End ? Status::Done : Status::Failed;
    }
    ++m_frames;
    LogConnection& connection = connectionOf(m_packet.connection);
    const CaptureConnection& interface = m_reader.connections()[m_packet.connection];
    LogPacket packet;
    packet.direction = m_packet.direction;
    packet.bytes = m_packet.bytes;
    packet.timeUs = m_packet.timeUs;
    for (std::size_t k = 0; k < 4; ++k) packet.texts[k] = m_packet.texts[k];
    const bool qarno = interface.linkType == kLinkTypeQarno;
    // A saved row of ours that does not parse keeps the notes it was saved with; a packet of
    // another link type shows none.
    packet.keepTextsUnparsed = qarno && m_packet.hasTexts;
    if (!m_log.store(connection, packet, qarno)) {
      ++m_dropped;
      continue;
    }
    if (each)
      each({&connection, connection.store().size() - 1, m_frames, &m_packet, &interface, qarno});
  }
  return Status::More;
}

void CaptureLoader::finish() {
  m_finished = true;
  for (LogConnection* connection : m_connections)
    if (connection->Closed() && connection->store().empty()) m_log.remove(*connection);
  m_connections.clear();
}

}  // namespace qarnolog
